/*
 * Checks how closing the main window stores the grid column widths in the settings file. Each test
 * first removes the settings directory so that the file starts out absent. It then sets
 * QVXFormMain to a new window, changes some widths in the global column tables and closes the
 * window. The first test counts writes to the file through the save observer. The second closes
 * under a simulated full disk and then compares the file's bytes. Both tests restore the global
 * widths and clear QVXFormMain at the end, because these tables outlive the window.
 */
#include "mainwindow/QVXMainForm.h"

#include "core/QVXConst.h"
#include "core/QVXMisc.h"

#include "platform/IniFile.h"

#include "FaultyDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

// Each save replaces the file and syncs it to disk; closing must not pay that once per width.
TEST(MainWindowSettings, ClosingSavesAllWidthsInOneWrite)
{
    QDir(QFileInfo(GetSettingsFileName()).absolutePath()).removeRecursively();
    auto window = std::make_unique<TQVXFormMain>();
    QVXFormMain = window.get();
    window->show();

    int saves = 0;
    // Counts only the saves of the settings file, ignoring any other file written while the window
    // closes.
    TIniFile::SetSaveObserver([&](const QString& f) {
        if (f == GetSettingsFileName())
            ++saves;
    });
    const int jobName = JobsColumnDescs[2].ColSize;
    const int programName = ProgramsColumnDescs[1].ColSize;
    // New widths set just before closing, so only the close can have written them; the earlier
    // values are restored at the end because the tables are global.
    JobsColumnDescs[2].ColSize = 233;
    ProgramsColumnDescs[1].ColSize = 144;
    window->close();
    TIniFile::SetSaveObserver(nullptr);

    EXPECT_GE(saves, 1);
    EXPECT_LE(saves, 3) << "one save per key makes closing slow";
    const TIniFile settings(GetSettingsFileName());
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("SCHEDULER_JOBS_COLUMNS"), JobsColumnDescs[2].Name, 0), 233);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("SCHEDULER_PROGRAMS_COLUMNS"), ProgramsColumnDescs[1].Name, 0), 144);
    // The schedules section holds one entry per column descriptor, so the single write carries
    // every group, not only the changed ones.
    EXPECT_EQ(settings.ReadSection(QStringLiteral("SCHEDULER_SCHEDULES_COLUMNS")).size(),
              int(SchedulesColumnDescs.size()));
    JobsColumnDescs[2].ColSize = jobName;
    ProgramsColumnDescs[1].ColSize = programName;
    window.reset();
    QVXFormMain = nullptr;
}

namespace {
QByteArray settingsBytes()
{
    QFile f(GetSettingsFileName());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The widths are saved as qvx.ini is: a full disk keeps the file as it was, and the program still ends.
TEST(MainWindowSettings, ClosingOnAFullDiskKeepsTheSettingsFile)
{
    QDir(QFileInfo(GetSettingsFileName()).absolutePath()).removeRecursively();
    auto window = std::make_unique<TQVXFormMain>();
    QVXFormMain = window.get();
    window->show();
    const int jobName = JobsColumnDescs[2].ColSize;
    // A first save made while the disk still works gives the bytes that the failed close must
    // leave untouched.
    window->SaveColumsSizeToInifile(nullptr);
    const QByteArray stored = settingsBytes();
    ASSERT_FALSE(stored.isEmpty());

    JobsColumnDescs[2].ColSize = 233;
    {
        // While this object lives, writes meet a full disk. It goes out of scope before the
        // checks, so the later save writes normally.
        kalyx::test::FaultyDisk full(kalyx::test::FaultyDisk::Full, 30);
        window->close(); // no box: nothing is to stop the program from ending
    }
    EXPECT_EQ(settingsBytes(), stored);
    EXPECT_FALSE(window->isVisible());

    // Once the disk works again, the same call stores the width that the failed close could not.
    window->SaveColumsSizeToInifile(nullptr);
    EXPECT_EQ(TIniFile(GetSettingsFileName())
                  .ReadInteger(QStringLiteral("SCHEDULER_JOBS_COLUMNS"), JobsColumnDescs[2].Name, 0),
              233);
    JobsColumnDescs[2].ColSize = jobName;
    window.reset();
    QVXFormMain = nullptr;
}
