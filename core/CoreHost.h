#pragma once

class TSQLQuery;

// What the core calls in the main window. The window implements these and registers itself at
// start-up, so that the core never includes a window class.
class IScriptRecorder
{
public:
    virtual ~IScriptRecorder() = default;
    // Appends the query's whole text as one entry of the recorded SQL script.
    virtual void AddSelectToSQLScript(TSQLQuery* Q) = 0;
};

namespace CoreHost {
void SetScriptRecorder(IScriptRecorder* recorder);
IScriptRecorder* ScriptRecorder();
} // namespace CoreHost
