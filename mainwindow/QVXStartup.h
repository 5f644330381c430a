#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QApplication;

struct StartupOptions
{
    // How long the splash stays after the windows were created; tests set 0.
    int SplashWaitMs = 2000;
    // Run the message loop; false returns right after start-up (tests).
    bool RunMessageLoop = true;
};

// The program's main block: prepares the process, shows the splash, creates every window once and
// runs the message loop. Returns the process's exit status.
int StartApplication(QApplication& app, const StartupOptions& options = {});

// A termination request (SIGTERM, SIGINT, SIGHUP) closes the main window as the user would, so
// that the column widths are saved and the process ends with status 0.
void InstallTerminationHandler();
