#include "mainwindow/QVXStartup.h"

#include "sandbox/SandboxDriver.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The built-in sandbox answers "sandbox:" databases; every other value goes to the Oracle client.
    sandbox::registerSandboxDriver();
    InstallTerminationHandler();
    return StartApplication(app);
}
