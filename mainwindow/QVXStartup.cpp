#include "QVXStartup.h"

#include "QVXDependenciDialog.h"
#include "QVXMainForm.h"
#include "QVXPreferences.h"
#include "QVXPurgeLogDialog.h"
#include "QVXSplash.h"
#include "QVX_JobStatistics.h"
#include "views/QVXHelpDialog.h"
#include "views/QVXSQLScript.h"
#include "views/QVXSQLViewDialog.h"

#include "editors/QVXFrameExecutableWizard.h"
#include "editors/QVXIntervalCheck.h"
#include "editors/QVXJobDialog.h"
#include "editors/QVXJobWizard.h"
#include "editors/QVXProgramDialog.h"
#include "editors/QVXRepeatingDialog.h"
#include "editors/QVXScheduleDialog.h"

#include "core/CoreHost.h"
#include "core/QVXConnDialog.h"
#include "core/QVXForm_Tns.h"
#include "core/QVXMisc.h"
#include "core/QVXOraErrorDialog.h"
#include "core/QVX_DBMS_Scheduler_Util.h"

#include "platform/Exception.h"
#include "platform/Modal.h"

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A global window is set only after its constructor has returned.
template <class T> void create(T*& instance)
{
    instance = new T();
}
} // namespace

namespace {
int g_signalPipe[2] = {-1, -1};
// A termination request that arrives while the windows are still being made (the splash waits with
// the message loop running) is carried out once start-up has finished.
bool g_startingUp = false;
bool g_terminationPending = false;

void onSignal(int)
{
    const char c = 1;
    // Only async-signal-safe work here: the loop picks the request up.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &c, 1);
}
} // namespace

void InstallTerminationHandler()
{
    if (g_signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[1], &c, 1);
        if (g_startingUp)
            g_terminationPending = true;
        else if (QVXFormMain)
            QVXFormMain->close();
        else
            QCoreApplication::quit();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

int StartApplication(QApplication& app, const StartupOptions& options)
{
    // The scheduler-call object exists before any window.
    (void)DBMSScheduler;
    CoreHost::SetScriptRecorder(&TSQLScript::instance());

    const QString folder = QCoreApplication::applicationDirPath();
    AddDirToPath(folder);
    QDir::setCurrent(folder); // a failure is ignored

    g_startingUp = true;
    struct StartedUp
    {
        ~StartedUp() { g_startingUp = false; }
    } startedUp;
    FormSplash = new TFormSplash();
    FormSplash->DoSplash(false);
    QApplication::processEvents();

    try {
        QApplication::setApplicationName(QStringLiteral("Kalyx - Vantrel"));
        create(QVXFormMain);
        create(ConnectionDialog);
        create(OraErrorDialog);
        create(QvxProgramForm);
        create(QvxScheduleForm);
        create(QVXScheduleRepeatinDialog);
        create(QVXJobForm);
        create(QVXJobWizardForm);
        create(FormIntervalCheck);
        create(FormSQLView);
        create(DialogSchedDepend);
        create(FormJobStat);
        create(Form1);
        create(FormHelp);
        create(FrmPurgeLog);
        create(FrmExecWizard);
        create(FormTNSNames);
        // The splash is painted and stays responsive to the system while it waits.
        if (options.SplashWaitMs > 0)
            DelayWithMessages(options.SplashWaitMs);
    } catch (const std::exception& e) {
        // A program without one of its windows is not started.
        FormSplash->close();
        LogException(QStringLiteral("StartApplication"), &e, QStringLiteral("creating the windows"));
        ModalService::messageBox(nullptr, ExceptionMessage(&e), QStringLiteral("Kalyx - Vantrel"), MsgIcon::Error,
                                 mbOK);
        return 1;
    }
    FormSplash->close();
    g_startingUp = false;
    if (g_terminationPending) {
        // Ended as the user would end it, so that the column widths are saved.
        g_terminationPending = false;
        QVXFormMain->close();
        return 0;
    }
    QVXFormMain->showMaximized();
    if (!options.RunMessageLoop)
        return 0;
    return app.exec();
}
