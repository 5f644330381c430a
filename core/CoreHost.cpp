#include "CoreHost.h"

namespace {
IScriptRecorder* g_recorder = nullptr;
}

namespace CoreHost {
void SetScriptRecorder(IScriptRecorder* recorder)
{
    g_recorder = recorder;
}

IScriptRecorder* ScriptRecorder()
{
    return g_recorder;
}
} // namespace CoreHost
