#pragma once

class QString;
class TORAConnection;
class TSQLConnection;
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

class IMainWindowHost
{
public:
    virtual ~IMainWindowHost() = default;
    // Sent by a connection after its database connection has connected or disconnected.
    virtual void OnDBConnected(TORAConnection* Sender) = 0;
    virtual void OnDBDisconnected(TORAConnection* Sender) = 0;
    // True when a stored connection has this name, compared ignoring case.
    virtual bool ConnNameExists(const QString& ConnName) = 0;
    // The database connection of the current selection, or none.
    virtual TSQLConnection* GetActualSQLConnection() = 0;
};

namespace CoreHost {
void SetScriptRecorder(IScriptRecorder* recorder);
IScriptRecorder* ScriptRecorder();
// None while no main window exists; callers then skip their notifications.
void SetMainWindow(IMainWindowHost* host);
IMainWindowHost* MainWindow();
} // namespace CoreHost
