#include "mainwindow/QVXStartup.h"

#include "platform/FileReplace.h"
#include "platform/Secrets.h"
#include "platform/db/oci/OciDriver.h"
#include "sandbox/SandboxDriver.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Before anything can hold a password: no core file of this process, no peeking by others.
    DisableCoreDumps();
    // A file-size limit makes a save fail and say so, instead of ending the program.
    IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    // The built-in sandbox answers "sandbox:" databases; every other value goes to the Oracle client.
    sandbox::registerSandboxDriver();
    registerOciDriver();
    InstallTerminationHandler();
    return StartApplication(app);
}
