#include "CoreHost.h"

namespace {
IScriptRecorder* g_recorder = nullptr;
IMainWindowHost* g_mainWindow = nullptr;
} // namespace

namespace CoreHost {
void SetScriptRecorder(IScriptRecorder* recorder)
{
    g_recorder = recorder;
}

IScriptRecorder* ScriptRecorder()
{
    return g_recorder;
}

void SetMainWindow(IMainWindowHost* host)
{
    g_mainWindow = host;
}

IMainWindowHost* MainWindow()
{
    return g_mainWindow;
}
} // namespace CoreHost
