#include "mainwindow/QVXMainForm.h"
#include "mainwindow/QVXPages.h"
#include "mainwindow/QVXSplash.h"
#include "mainwindow/QVXStartup.h"

#include "core/CoreHost.h"
#include "core/QVXConst.h"
#include "core/QVXMisc.h"

#include "platform/IniFile.h"
#include "platform/widgets/PageControl.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

TEST(Startup, CreatesEveryWindowOnceInOrderAndSavesWidthsAtClose)
{
    QDir(QFileInfo(GetIniFileName()).absolutePath()).removeRecursively();
    const QString before = QDir::currentPath();
    StartupOptions options;
    options.SplashWaitMs = 300;
    options.RunMessageLoop = false;
    // The wait after the windows were created keeps the message loop going: the splash is shown
    // and painted meanwhile, above a main window that is not shown yet.
    bool splashShownWhileWaiting = false;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (FormSplash && FormSplash->isVisible() && QVXFormMain && !QVXFormMain->isVisible() &&
            CreatedForms() == StartupFormOrder())
            splashShownWhileWaiting = true;
    });
    tick.start();
    ASSERT_EQ(StartApplication(*qApp, options), 0);
    tick.stop();
    EXPECT_TRUE(splashShownWhileWaiting);

    EXPECT_EQ(CreatedForms(), StartupFormOrder());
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
