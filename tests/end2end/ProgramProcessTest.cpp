#include "core/QVXConst.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {
// The built program itself on a home folder of its own: started, left until its main window is up,
// and closed as the desktop closes it.
void runAndClose(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("TMPDIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KALYX_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    // The splash stays two seconds; the main window exists after it.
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
}

QString settingsFile(const QTemporaryDir& home)
{
    return home.filePath(QStringLiteral("data/Kalyx/settings.ini"));
}

// The file as written: its sections in file order, each with its lines "key=value" in order.
using Sections = QVector<QPair<QString, QStringList>>;

Sections readSections(const QString& path)
{
    Sections r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            r.append({line.mid(1, line.size() - 2), {}});
        else if (!r.isEmpty())
            r.last().second.append(line);
    }
    return r;
}

void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// The three column sections with the widths of the column tables, in table order; a width given in
// changed replaces the table's.
Sections columnSections(const QMap<QString, int>& changed = {})
{
    auto section = [&](const QString& name, const auto& table) {
        QStringList lines;
        for (const auto& row : table)
            lines.append(row.Name + QLatin1Char('=') + QString::number(changed.value(row.Name, row.ColSize)));
        return QPair<QString, QStringList>(name, lines);
    };
    return {section(QStringLiteral("SCHEDULER_JOBS_COLUMNS"), JobsColumnDescs),
            section(QStringLiteral("SCHEDULER_PROGRAMS_COLUMNS"), ProgramsColumnDescs),
            section(QStringLiteral("SCHEDULER_SCHEDULES_COLUMNS"), SchedulesColumnDescs)};
}
} // namespace

TEST(ProgramProcess, ClosingWritesTheColumnWidthsItReadAtStartUp)
{
    QTemporaryDir home;
    const Sections defaults = columnSections();
    ASSERT_EQ(defaults[0].second.size(), 53);
    ASSERT_EQ(defaults[1].second.size(), 14);
    ASSERT_EQ(defaults[2].second.size(), 13);

    // First start on an empty home: the tables' widths.
    runAndClose(home);
    EXPECT_EQ(readSections(settingsFile(home)), defaults);

    // Widths the user left last time come back; a width that is no number and a missing section
    // leave the tables' widths; a grid's own section is not the main window's to touch.
    writeFile(settingsFile(home), "[SCHEDULER_JOBS_COLUMNS]\r\nJOB_NAME=222\r\nSTATE=61\r\n"
                                  "[SCHEDULER_PROGRAMS_COLUMNS]\r\nPROGRAM_NAME=wide\r\nENABLED=70\r\n"
                                  "[DBGRID_DBGLog1]\r\nC0=40\r\n");
    runAndClose(home);
    Sections expected = columnSections({{QStringLiteral("JOB_NAME"), 222}, {QStringLiteral("STATE"), 61}});
    for (QString& line : expected[1].second)
        if (line.startsWith(QLatin1String("ENABLED=")))
            line = QStringLiteral("ENABLED=70");
    // The grid's section stays where it was; the missing section is added after it.
    expected.insert(2, {QStringLiteral("DBGRID_DBGLog1"), {QStringLiteral("C0=40")}});
    // Keys already in the file keep their places, so only the sections' contents are compared here.
    auto contents = [](Sections sections) {
        for (auto& s : sections)
            s.second.sort();
        return sections;
    };
    EXPECT_EQ(contents(readSections(settingsFile(home))), contents(expected));
}
