#include "mainwindow/QVXDependenciDialog.h"
#include "mainwindow/QVXMainForm.h"
#include "mainwindow/QVXPages.h"
#include "mainwindow/QVXPreferences.h"
#include "mainwindow/QVXPurgeLogDialog.h"
#include "mainwindow/QVXSplash.h"
#include "mainwindow/QVXStartup.h"
#include "mainwindow/QVX_JobStatistics.h"
#include "views/QVXHelpDialog.h"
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
#include "core/QVXConst.h"
#include "core/QVXForm_Tns.h"
#include "core/QVXMisc.h"
#include "core/QVXOraErrorDialog.h"

#include "platform/IniFile.h"
#include "platform/widgets/PageControl.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {
// What happens to windows without a parent while the program starts: each creation, and the
// splash being shown and hidden, in the order the application sees them.
class WindowWatch : public QObject
{
public:
    struct Seen
    {
        QEvent::Type type;
        const QObject* window;
    };
    WindowWatch() { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t == QEvent::Create || t == QEvent::Show || t == QEvent::Hide)
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->parentWidget())
                seen.push_back({t, w});
        return false;
    }
    // The position of an event; -1 when it did not happen. A creation is found at its last
    // occurrence, so a window made twice is caught by the count of windows instead.
    int at(QEvent::Type type, const QObject* window) const
    {
        for (int i = int(seen.size()) - 1; i >= 0; --i)
            if (seen[i].type == type && seen[i].window == window)
                return i;
        return -1;
    }
    int first(QEvent::Type type, const QObject* window) const
    {
        for (int i = 0; i < int(seen.size()); ++i)
            if (seen[i].type == type && seen[i].window == window)
                return i;
        return -1;
    }

    std::vector<Seen> seen;
};
} // namespace

TEST(Startup, CreatesEveryWindowOnceInOrderAndSavesWidthsAtClose)
{
    QDir(QFileInfo(GetIniFileName()).absolutePath()).removeRecursively();
    const QString before = QDir::currentPath();
    StartupOptions options;
    options.SplashWaitMs = 300;
    options.RunMessageLoop = false;
    WindowWatch watch;
    const QWidgetList earlier = QApplication::topLevelWidgets();
    // The wait after the windows were created keeps the message loop going: the splash is shown
    // and painted meanwhile, above a main window that is not shown yet.
    bool splashShownWhileWaiting = false;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The last window made means the wait has begun.
        if (FormSplash && FormSplash->isVisible() && QVXFormMain && !QVXFormMain->isVisible() && FormTNSNames)
            splashShownWhileWaiting = true;
    });
    tick.start();
    ASSERT_EQ(StartApplication(*qApp, options), 0);
    tick.stop();
    EXPECT_TRUE(splashShownWhileWaiting);

    // The global windows in the order they are to be made, with their classes.
    const struct
    {
        const char* instance;
        const char* className;
        std::function<QWidget*()> window;
    } windows[] = {
        {"QVXFormMain", "TQVXFormMain", [] { return QVXFormMain; }},
        {"ConnectionDialog", "TConnectionDialog", [] { return ConnectionDialog; }},
        {"OraErrorDialog", "TOraErrorDialog", [] { return OraErrorDialog; }},
        {"QvxProgramForm", "TQvxProgramForm", [] { return QvxProgramForm; }},
        {"QvxScheduleForm", "TQvxScheduleForm", [] { return QvxScheduleForm; }},
        {"QVXScheduleRepeatinDialog", "TQVXScheduleRepeatinDialog", [] { return QVXScheduleRepeatinDialog; }},
        {"QVXJobForm", "TQVXJobForm", [] { return QVXJobForm; }},
        {"QVXJobWizardForm", "TQVXJobWizardForm", [] { return QVXJobWizardForm; }},
        {"FormIntervalCheck", "TFormIntervalCheck", [] { return FormIntervalCheck; }},
        {"FormSQLView", "TFormSQLView", [] { return FormSQLView; }},
        {"DialogSchedDepend", "TDialogSchedDepend", [] { return DialogSchedDepend; }},
        {"FormJobStat", "TFormJobStat", [] { return FormJobStat; }},
        {"Form1", "TForm1", [] { return Form1; }},
        {"FormHelp", "TFormHelp", [] { return FormHelp; }},
        {"FrmPurgeLog", "TFrmPurgeLog", [] { return FrmPurgeLog; }},
        {"FrmExecWizard", "TFrmExecWizard", [] { return FrmExecWizard; }},
        {"FormTNSNames", "TFormTNSNames", [] { return FormTNSNames; }},
    };
    ASSERT_NE(FormSplash, nullptr);
    QWidgetList topLevel = QApplication::topLevelWidgets(); // the windows start-up made
    topLevel.removeIf([&](QWidget* w) { return earlier.contains(w); });
    int previous = watch.at(QEvent::Create, FormSplash);
    EXPECT_GE(previous, 0);
    // The splash was on screen before the first window was made, and went before the main window showed.
    EXPECT_GT(watch.first(QEvent::Show, FormSplash), previous);
    EXPECT_LT(watch.first(QEvent::Show, FormSplash), watch.at(QEvent::Create, QVXFormMain));
    for (const auto& w : windows) {
        SCOPED_TRACE(w.instance);
        QWidget* instance = w.window();
        ASSERT_NE(instance, nullptr);
        EXPECT_STREQ(instance->metaObject()->className(), w.className);
        EXPECT_EQ(instance->parentWidget(), nullptr);
        const int created = watch.at(QEvent::Create, instance);
        EXPECT_GT(created, previous);
        previous = created;
        EXPECT_EQ(std::count_if(topLevel.begin(), topLevel.end(),
                                [&](QWidget* t) { return t->metaObject() == instance->metaObject(); }),
                  1);
    }
    const int splashHidden = watch.at(QEvent::Hide, FormSplash);
    EXPECT_GT(splashHidden, previous);
    EXPECT_LT(splashHidden, watch.first(QEvent::Show, QVXFormMain));
    EXPECT_FALSE(FormSplash->AllowClose());

    EXPECT_EQ(QDir::currentPath(), QCoreApplication::applicationDirPath());
    EXPECT_TRUE(qEnvironmentVariable("PATH").split(QLatin1Char(':')).contains(QCoreApplication::applicationDirPath()));
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Kalyx - Vantrel"));
    ASSERT_NE(QVXFormMain, nullptr);
    EXPECT_EQ(CoreHost::MainWindow(), QVXFormMain);
    EXPECT_EQ(QVXFormMain->windowTitle(), QStringLiteral("Kalyx - Vantrel ver 1.0"));
    EXPECT_TRUE(QVXFormMain->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(FormSplash->isVisible());
    EXPECT_EQ(QVXFormMain->OwnerScope, osUser);
    EXPECT_EQ(QVXFormMain->GetRootNode()->Count(), 0); // no qvx.ini
    EXPECT_TRUE(QVXFormMain->PGMain()->isHidden());
    auto box = [](const char* name) {
        return QVXFormMain->JobsPage()->findChild<QComboBox*>(QString::fromLatin1(name));
    };
    for (const char* name : {"CBFilterByState", "CBFilterByType", "CBFilterByScheduleType"})
        EXPECT_EQ(box(name)->currentText(), QStringLiteral("All")) << name;
    EXPECT_EQ(box("CBFilterByState")->count(), 11);
    EXPECT_EQ(box("CBFilterByState")->itemText(2), QStringLiteral("RETRY_SCHEDULED"));
    EXPECT_EQ(box("CBFilterByScheduleType")->count(), 9);

    JobsColumnDescs[2].ColSize = 222; // as if the user widened JOB_NAME
    QVXFormMain->close();
    const TIniFile settings(GetSettingsFileName());
    EXPECT_EQ(settings.ReadSection(QStringLiteral("SCHEDULER_JOBS_COLUMNS")).size(), 53);
    EXPECT_EQ(settings.ReadSection(QStringLiteral("SCHEDULER_PROGRAMS_COLUMNS")).size(), 14);
    EXPECT_EQ(settings.ReadSection(QStringLiteral("SCHEDULER_SCHEDULES_COLUMNS")).size(), 13);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("SCHEDULER_JOBS_COLUMNS"), QStringLiteral("JOB_NAME"), 0), 222);

    // The next start reads them back.
    JobsColumnDescs[2].ColSize = 91;
    QVXFormMain->LoadColumsSizeToInifile(nullptr);
    EXPECT_EQ(JobsColumnDescs[2].ColSize, 222);
    JobsColumnDescs[2].ColSize = 91;
    QDir::setCurrent(before);
}
