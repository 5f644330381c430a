#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

// The built program itself: it starts on an empty home folder and ends cleanly when closed.
TEST(ProgramProcess, StartsOnAnEmptyHomeAndEndsCleanly)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("TMPDIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KALYX_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    // The splash stays two seconds; the main window exists once the settings can be written.
    const QString settings = home.filePath(QStringLiteral("data/Kalyx/settings.ini"));
    QThread::msleep(3500);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    // The process writes no core file, whatever the shell's limit was.
    QFile limits(QStringLiteral("/proc/%1/limits").arg(program.processId()));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    const QString coreLine = QString::fromLatin1(limits.readAll())
                                 .split(QLatin1Char('\n'))
                                 .filter(QStringLiteral("Max core file size"))
                                 .value(0);
    EXPECT_EQ(coreLine.simplified(), QStringLiteral("Max core file size 0 0 bytes"));
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    // Closing the main window saved the grid widths.
    EXPECT_TRUE(QFile::exists(settings));
}
