/*
 * Drives the job dialog against a sandbox server to check that saving a job changes the stored job
 * only as the user asked. Jobs are made with scheduler calls: generateJobs crosses every action in
 * kWhat with every schedule kind from when(), and kEditJobs and the later tests add fixed ones.
 * Each check follows the same order: snapshot() reads the dictionary rows into a map, open() loads
 * a job, preview() captures the SQL that "SQL.." shows, saveWithOk() presses OK, and the rows are
 * read again and compared. The fixture stops the server clock before seeding, so start dates in
 * 2030 lie in the future. The suite runs once per session offset (0 and 60 minutes east of UTC).
 */
#include "editors/QVXJobDialog.h"
#include "editors/QVXProgramFrame.h"
#include "editors/QVXRepeatingFrame.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXStartEndFrame.h"

#include "EditorSandboxFixture.h"

#include "core/CoreHost.h"
#include "core/QVXConnections.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/StatementMonitor.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/SpinEdit.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"
#include "views/QVXSQLScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Every column of a job as the dictionary shows it; the dates with their fractions and zone.
const char* const kJobRows =
    "select j.*, to_char(j.START_DATE, 'YYYY-MM-DD HH24:MI:SS.FF TZR') START_TZR, to_char(j.START_DATE, "
    "'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM') START_TZH, to_char(j.END_DATE, 'YYYY-MM-DD HH24:MI:SS.FF TZR') END_TZR, "
    "to_char(j.END_DATE, 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM') END_TZH, to_char(j.NEXT_RUN_DATE, 'YYYY-MM-DD "
    "HH24:MI:SS.FF TZH:TZM') NEXT_TZH, to_char(j.LAST_START_DATE, 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM') LAST_TZH "
    "from ALL_SCHEDULER_JOBS j %1 order by j.OWNER, j.JOB_NAME";

// Doubles every embedded quote and wraps the text in quotes, e.g. it's becomes 'it''s'. The copy
// lets replace work without touching the const argument.
QString literal(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The format has FF and TZR, so the fraction and the zone written in the text are both kept, e.g.
// at("2030-01-07 05:05:05.5 +05:45").
QString at(const QString& when)
{
    return QStringLiteral("TO_TIMESTAMP_TZ(%1, 'YYYY-MM-DD HH24:MI:SS.FF TZR')").arg(literal(when));
}

// One job made with DBMS_SCHEDULER calls as a DBA would make it outside the program.
struct GeneratedJob
{
    // The bare name; generateJobs wraps it in double quotes wherever it holds lower case and
    // blanks.
    QString name;
    QStringList blocks; // run in order; the first creates the job
    // Set only where the schedule cannot fire at once. The test ignores a failed enable, so the
    // job then stays disabled.
    bool enable = false;
};

// What a job runs: the create_job arguments for it.
const char* const kWhat[] = {
    "job_type => 'PLSQL_BLOCK', job_action => 'begin null; end;'",
    "job_type => 'PLSQL_BLOCK', job_action => 'null'",
    "job_type => 'PLSQL_BLOCK', job_action => 'NULL'",
    "job_type => 'PLSQL_BLOCK', job_action => 'begin dbms_output.put_line(''it''''s \"so\"''); end;'",
    "job_type => 'PLSQL_BLOCK', job_action => 'begin\n  null;\r\nend;\n'",
    "job_type => 'PLSQL_BLOCK', job_action => 'begin null; /* Příliš žluťoučký kůň 日本 */ end;'",
    "job_type => 'STORED_PROCEDURE', job_action => 'SCOTT.REFRESH_STATS'",
    "job_type => 'STORED_PROCEDURE', job_action => 'refresh_stats'",
    "job_type => 'STORED_PROCEDURE', job_action => 'DBMS_STATS.GATHER_SCHEMA_STATS'",
    "job_type => 'STORED_PROCEDURE', job_action => 'SCOTT.NOT_IN_THE_LIST'",
    "job_type => 'EXECUTABLE', job_action => '/usr/bin/true'",
    "job_type => 'STORED_PROCEDURE', job_action => 'HR.PKG_HR.SYNC_EMPLOYEES'",
    "job_type => 'STORED_PROCEDURE', job_action => '\"SCOTT\".\"ARCHIVE_ORDERS\"'",
    "program_name => 'P_CLEANUP'",
    "program_name => 'P_ON_STATS'",
    "program_name => '\"SCOTT\".\"P_BACKUP\"'",
    "job_type => 'CHAIN', job_action => 'MY_CHAIN'",
};

// A program on a procedure the job dialog cannot list.
const char* const kProgramOnStats =
    "begin sys.dbms_scheduler.create_program(program_name => 'P_ON_STATS', program_type => 'STORED_PROCEDURE', "
    "program_action => 'DBMS_STATS.GATHER_SCHEMA_STATS', number_of_arguments => 1, enabled => FALSE); "
    "sys.dbms_scheduler.define_program_argument(program_name => 'P_ON_STATS', argument_position => 1, "
    "argument_name => 'OWNNAME', argument_type => 'VARCHAR2', default_value => 'SCOTT'); "
    "sys.dbms_scheduler.enable('P_ON_STATS'); end;";

// Fixed offsets and regions with their daylight-saving changes (a half-hour one on Lord Howe).
const char* const kZones[] = {"-09:30", "+05:45",           "-05:00", "Europe/Prague",  "+14:00",
                              "+00:00", "America/New_York", "+03:30", "-03:30",         "Australia/Lord_Howe",
                              "+12:45", "+01:00",           "-00:30", "Asia/Kathmandu", "+09:30"};
// Picked by i, so the same job's start and end usually get different fractions; the empty entry
// gives a time with no fraction part.
const char* const kFractions[] = {"", ".5", ".123456", ".999999", ".000001"};
// A nullptr passes no comments argument at all, which differs from the entries "null" and "NULL"
// that are sent as text.
const char* const kComments[] = {nullptr,      "null",           "NULL",       "It's \"quoted\"",
                                 "two\nlines", "Žluťoučký 日本", "  blanks  ", "Plain words"};
// A nullptr leaves logging_level unset, so the job keeps the server's default.
const char* const kLevels[] = {nullptr, "LOGGING_OFF", "LOGGING_RUNS", "LOGGING_FAILED_RUNS", "LOGGING_FULL"};

// Calendars as a user types them, some beyond what the dialog's pages show, and PL/SQL expressions.
const char* const kCalendars[] = {"FREQ=DAILY;BYHOUR=6;BYMINUTE=30",
                                  "freq=weekly; byday=mon,fri; interval=2",
                                  "FREQ=MONTHLY;BYDAY=-1FRI;BYHOUR=22",
                                  "FREQ=YEARLY;BYDATE=0315,1115",
                                  "FREQ=HOURLY;BYMINUTE=0,30",
                                  "FREQ=MINUTELY;INTERVAL=15",
                                  "FREQ=MONTHLY;BYMONTHDAY=-1",
                                  "FREQ=DAILY;BYDAY=MON,TUE,WED,THU,FRI;BYHOUR=7;BYSETPOS=1",
                                  "S_NIGHTLY",
                                  "FREQ=YEARLY;BYMONTH=JAN,JUL;BYMONTHDAY=1;BYHOUR=0;BYMINUTE=0;BYSECOND=0;"};
// Indexed by i / 2, so two consecutive jobs share one expression.
const char* const kExpressions[] = {"SYSTIMESTAMP + 1", "sysdate + 1/24", "TRUNC(SYSDATE) + 1", "SYSDATE + 30/1440"};

// When it runs: the create_job arguments for schedule kind k, and whether enabling it cannot make it
// run at once (the clock stands in 2026).
QString when(int k, int i, bool* safeToEnable)
{
    // The end zone is taken three places further on, so start and end zones differ within a job,
    // e.g. i = 0 gives "-09:30" and "Europe/Prague".
    const QString zone = QString::fromLatin1(kZones[i % std::size(kZones)]);
    const QString zone2 = QString::fromLatin1(kZones[(i + 3) % std::size(kZones)]);
    const QString fraction = QString::fromLatin1(kFractions[i % std::size(kFractions)]);
    // The month is 1 + i % 12 padded to two digits. For i = 13 this gives "2030-02-07 05:05:05"
    // plus kFractions[3], ".999999".
    const QString start = QStringLiteral("2030-%1-07 05:05:05").arg(1 + i % 12, 2, 10, QLatin1Char('0')) + fraction;
    // The day is 1 + i % 28, so at most the 28th, which every February has. Its fraction comes
    // from (i + 2) % 5.
    const QString end = QStringLiteral("2031-02-%1 23:59:59").arg(1 + i % 28, 2, 10, QLatin1Char('0')) +
                        QString::fromLatin1(kFractions[(i + 2) % std::size(kFractions)]);
    *safeToEnable = true;
    // With the server clock stopped in 2026, a start in 2030 or 9999 cannot fire on enabling.
    // Kinds with no start, a SYSTIMESTAMP start or a pre-1900 start clear safeToEnable.
    switch (k) {
    // An empty string passes no schedule arguments; generateJobs skips it.
    case 0: // immediate
        *safeToEnable = false;
        return QString();
    // A single run at start, in the zone picked for i.
    case 1: // one-off
        return QStringLiteral("start_date => %1").arg(at(start + QLatin1Char(' ') + zone));
    // The end uses zone2, so it is written in a different zone from the start.
    case 2: // one-off that has an end date too
        return QStringLiteral("start_date => %1, end_date => %2")
            .arg(at(start + QLatin1Char(' ') + zone), at(end + QLatin1Char(' ') + zone2));
    // No start date is given, which is why this kind counts as unsafe to enable.
    case 3: // only an end date
        *safeToEnable = false;
        return QStringLiteral("end_date => %1").arg(at(end + QLatin1Char(' ') + zone));
    // Chosen by i / 3, so three consecutive jobs share one calendar.
    case 4: // calendar
        return QStringLiteral("start_date => %1, repeat_interval => %2")
            .arg(at(start + QLatin1Char(' ') + zone),
                 literal(QString::fromLatin1(kCalendars[i / 3 % std::size(kCalendars)])));
    // The lower-case, blank-spaced spelling tests that the stored text comes back exactly as
    // typed.
    case 5: // calendar the parser would spell otherwise, with an end
        return QStringLiteral("start_date => %1, repeat_interval => 'freq=weekly; byday=mon,fri; interval=2', "
                              "end_date => %2")
            .arg(at(start + QLatin1Char(' ') + zone), at(end + QLatin1Char(' ') + zone2));
    // Expressions rather than calendar strings as the repeat interval.
    case 6: // PL/SQL expression
        return QStringLiteral("start_date => %1, repeat_interval => %2")
            .arg(at(start + QLatin1Char(' ') + zone),
                 literal(QString::fromLatin1(kExpressions[i / 2 % std::size(kExpressions)])));
    // The start is the server's current time, so the stored start carries the session's zone,
    // which is the suite's parameter.
    case 7: // started now, with the session's zone and fractions
        *safeToEnable = false;
        // Odd i repeats every four hours. Even i runs once and has an end written in the job's
        // zone.
        return i % 2 ? QStringLiteral("start_date => SYSTIMESTAMP, repeat_interval => 'FREQ=HOURLY;INTERVAL=4'")
                     : QStringLiteral("start_date => SYSTIMESTAMP, end_date => %1")
                           .arg(at(end + QLatin1Char(' ') + zone));
    // A start before 1900 and an end at the last microsecond of 9999, in two zones.
    case 8: // before 1900 and up to the end of the calendar
        *safeToEnable = false;
        return QStringLiteral("start_date => %1, repeat_interval => 'FREQ=YEARLY', end_date => %2")
            .arg(at(QStringLiteral("1850-03-05 07:00:00") + fraction + QLatin1Char(' ') + zone),
                 at(QStringLiteral("9999-12-31 23:59:59.999999 ") + zone2));
    // One run far in the future with no end, so it is safe to enable.
    case 9: // once, late in 9999, no end
        return QStringLiteral("start_date => %1").arg(at(QStringLiteral("9999-12-25 10:00:00 ") + zone));
    case 10: // once on the first day of the calendar's days
        *safeToEnable = false;
        // A fixed +00:00 offset and no fraction, unlike the other kinds.
        return QStringLiteral("start_date => %1").arg(at(QStringLiteral("1899-12-30 00:00:00 +00:00")));
    // These three kinds refer to named schedules by name; the job row then stores only the name.
    case 11:
        return QStringLiteral("schedule_name => 'S_NIGHTLY'");
    case 12:
        return QStringLiteral("schedule_name => 'S_ONCE'");
    case 13: // a named schedule started by an event
        return QStringLiteral("schedule_name => 'S_ON_FILE'");
    // The %1 makes each job's event condition distinct, e.g. 'X14' for i = 14.
    case 14: // its own event
        return QStringLiteral("event_condition => 'tab.user_data.event_name = ''X%1''', queue_spec => "
                              "'SCOTT.FILE_EVENTS_Q'")
            .arg(i);
    // The two .arg calls fill %1 with the start and then %2 with i.
    default: // its own event and a start
        return QStringLiteral("start_date => %1, event_condition => 'tab.user_data.n > %2', queue_spec => "
                              "'SCOTT.FILE_EVENTS_Q'")
            .arg(at(start + QLatin1Char(' ') + zone))
            .arg(i);
    }
}
// Cases 0 to 14 plus the default branch, so k = 15 takes the default.
constexpr int kScheduleKinds = 16;

// 17 actions times 16 kinds gives 272 jobs, named J_GEN_000 to J_GEN_271 and made of one create
// block plus set_attribute blocks.
QVector<GeneratedJob> generateJobs()
{
    QVector<GeneratedJob> jobs;
    // Counts across both loops, so each job gets its own number and the i-based choices below vary
    // from job to job.
    int i = 0;
    for (int w = 0; w < int(std::size(kWhat)); ++w)
        for (int k = 0; k < kScheduleKinds; ++k, ++i) {
            GeneratedJob g;
            // Some have quoted names that keep their case and blanks.
            g.name = i % 10 == 7 ? QStringLiteral("j gen %1").arg(i, 3, 10, QLatin1Char('0'))
                                 : QStringLiteral("J_GEN_%1").arg(i, 3, 10, QLatin1Char('0'));
            // Double quotes make the scheduler keep the case and blanks; the plain name stays in
            // g.name for later lookups.
            const QString quoted = i % 10 == 7 ? QLatin1Char('"') + g.name + QLatin1Char('"') : g.name;
            bool safe = false;
            const QString schedule = when(k, i, &safe);
            // The job name goes first, then the action; the schedule, comment and auto_drop
            // arguments follow only when present.
            QStringList args{QStringLiteral("job_name => '%1'").arg(quoted), QString::fromUtf8(kWhat[w])};
            if (!schedule.isEmpty())
                args << schedule;
            if (const char* c = kComments[i % std::size(kComments)])
                args << QStringLiteral("comments => %1").arg(literal(QString::fromUtf8(c)));
            // Every third job is auto-dropped.
            args << QStringLiteral("auto_drop => %1").arg(i % 3 == 0 ? "TRUE" : "FALSE");
            g.blocks << QStringLiteral("begin sys.dbms_scheduler.create_job(%1); end;").arg(args.join(", "));
            // Appends a set_attribute block after the create block, naming the job the same quoted
            // way.
            auto set = [&](const char* attribute, const QString& value) {
                g.blocks << QStringLiteral("begin sys.dbms_scheduler.set_attribute(name => '%1', attribute => "
                                           "'%2', value => %3); end;")
                                .arg(quoted, QString::fromLatin1(attribute), value);
            };
            // The precedence is 1 + ((i % 7) * 1000), so i = 1 gives 1001 and i = 5 gives 5001. It
            // applies only where i % 4 == 1.
            if (i % 4 == 1)
                set("max_runs", QString::number(1 + i % 7 * 1000));
            // Gives 1 to 3 failures, only where i % 5 == 2.
            if (i % 5 == 2)
                set("max_failures", QString::number(1 + i % 3));
            // Gives priorities 1 to 5; each i that is a multiple of 6 keeps the default.
            if (i % 6 != 0)
                set("job_priority", QString::number(1 + i % 5));
            // Passed as the package constant, not as text, e.g. DBMS_SCHEDULER.LOGGING_FULL.
            if (const char* level = kLevels[i % std::size(kLevels)])
                set("logging_level", QStringLiteral("DBMS_SCHEDULER.") + QLatin1String(level));
            if (i % 2 == 1)
                set("restartable", QStringLiteral("TRUE"));
            // Enabling is tried only where the schedule cannot fire at once; one job in three is
            // skipped anyway, so some safe jobs also stay disabled.
            g.enable = safe && i % 3 != 2;
            jobs << g;
        }
    return jobs;
}

// The job dialog on the demo schema, with the clock standing still and the session in the zone of the
// parameter (minutes east of UTC).
class JobSaveUnchanged : public EditorSandboxFixture<::testing::TestWithParam<int>>
{
public:
    // The clock is stopped before seeding so the demo data and SYSTIMESTAMP starts see a fixed
    // 2026 time. QTimeZone takes seconds, so a parameter of 60 gives +01:00.
    void SetUp() override
    {
        startSandbox(kName);
        stopServerClock(QDateTime(QDate(2026, 6, 15), QTime(12, 34, 56), QTimeZone(GetParam() * 60)));
        server->seedDemo();
        connectAsScott();
        // Both pointers point at one form; TearDown deletes it through QVXJobForm.
        QVXJobForm = new TQVXJobForm();
        form = QVXJobForm;
        // Scheduler calls are recorded whitespace-simplified so they compare equal with preview(),
        // which simplifies the same way.
        recordSchedulerCalls([](const QString& text) { return text.simplified(); });
    }
    void TearDown() override
    {
        // Deleted before the fixture's own teardown.
        delete QVXJobForm;
        EditorSandboxFixture::TearDown();
    }

    // Each job's row, by name; with the other scheduler objects under their own keys. Given a job: its
    // row and its argument values only.
    QMap<QString, QString> snapshot(const QString& job = QString())
    {
        // Each key is the first keyColumns values joined by '.'. Each value lists every column as
        // NAME=value, one per line.
        QMap<QString, QString> r;
        // With a job given, every query filters to it through the bound :N; with none, the clause
        // is empty and every row is read.
        const QString ofJob = job.isEmpty() ? QString() : QStringLiteral("where OWNER = 'SCOTT' and JOB_NAME = :N");
        auto read = [&](const QString& sql, int keyColumns) {
            TSQLQuery q;
            q.SetSQLConnection(conn);
            q.SQL = QStringList{sql};
            // Binds only for queries that contain the filter, so the schedule and program queries
            // run unbound.
            if (sql.contains(QLatin1String(":N")))
                q.ParamByName(QStringLiteral("N")).SetAsString(job);
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                QStringList key;
                QStringList row;
                for (int c = 0; c < q.FieldCount(); ++c) {
                    const TField f = q.Fields(c);
                    // Written as "<null>" so a null column differs from an empty string.
                    const QString v = f.IsNull() ? QStringLiteral("<null>") : f.AsString();
                    if (c < keyColumns)
                        key << v;
                    row << f.FieldName() + QLatin1Char('=') + v;
                }
                // A later row with the same key would overwrite an earlier one, so the key columns
                // must be unique per row.
                r[key.join(QLatin1Char('.'))] = row.join(QLatin1Char('\n'));
            }
        };
        // The job query aliases its table as j, so the filter's column names get the prefix. With
        // two key columns, a job row is keyed like "SCOTT.J_EDIT", the form row() reads.
        read(QString::fromLatin1(kJobRows).arg(QString(ofJob)
                                                   .replace(QLatin1String("OWNER"), QLatin1String("j.OWNER"))
                                                   .replace(QLatin1String("JOB_NAME"), QLatin1String("j.JOB_NAME"))),
             2);
        // The literal 'args' first column prefixes these keys, giving the "args.<owner>.<job>."
        // prefix the first test matches on.
        read(QStringLiteral("select 'args' K, a.* from ALL_SCHEDULER_JOB_ARGS a %1 order by OWNER, JOB_NAME, "
                            "ARGUMENT_POSITION")
                 .arg(ofJob),
             4);
        // A single-job snapshot stops here; schedules and programs are compared only in the full
        // snapshot.
        if (!job.isEmpty())
            return r;
        // The extra S column keeps the schedule's start with its fraction and zone, so a change
        // there shows in the comparison.
        read(QStringLiteral("select 'schedule' K, s.*, to_char(s.START_DATE, 'YYYY-MM-DD HH24:MI:SS.FF TZR') S from "
                            "ALL_SCHEDULER_SCHEDULES s order by OWNER, SCHEDULE_NAME"),
             3);
        read(QStringLiteral("select 'program' K, p.* from ALL_SCHEDULER_PROGRAMS p order by OWNER, PROGRAM_NAME"), 3);
        return r;
    }
    // Opened as the main window's launcher opens it.
    bool open(const QString& job)
    {
        // The connection and edit mode are set before ReadJobData, which returns false when the
        // job cannot be read.
        form->SetSQLConnection(conn);
        form->SetDialogMode(gdmEdit);
        const bool read = form->ReadJobData(job);
        // The repeat frame gets the form's connection only after the read.
        form->FrameRepeat1->SqlConn = form->SQLConnection();
        return read;
    }
    // The queued OK answers the window that "SQL.." opens. The SQL log is then simplified line by
    // line to match the recorded calls.
    QStringList preview()
    {
        ModalService::pushAnswer(ok());
        form->BShowSQL->click();
        QStringList r;
        for (const QString& t : TSQLScript::instance().SQLLog())
            r << t.simplified();
        return r;
    }
    // The queued callback runs while Execute shows the dialog, so the change acts on the live
    // controls before OK. The returned value is the modal result.
    int saveWithOk(std::function<void()> change = {})
    {
        // Cleared so sent holds only this save's calls.
        sent.clear();
        ModalService::pushAnswer(clicking([this, change](QDialog*) {
            if (change)
                change();
            form->BOk->click();
        }));
        return form->Execute();
    }
    // An empty string when the job has no row.
    QString row(const QString& job) { return snapshot(job).value(QStringLiteral("SCOTT.") + job); }
    QLabel* label(const char* name) const { return form->findChild<QLabel*>(QString::fromLatin1(name)); }
    // The label that says why OK is disabled; empty when the form has none.
    QString blocked() const
    {
        auto* l = form->findChild<QLabel*>(QStringLiteral("LBSaveBlocked"));
        return l ? l->text() : QString();
    }

    inline static const QString kName = QStringLiteral("saveunchanged");
    TQVXJobForm* form = nullptr;
};

} // namespace

// Every job of the generated variety and of the demo, opened and saved with OK untouched: its row, and
// every other scheduler object, is what it was; "SQL.." showed what OK sent.
TEST_P(JobSaveUnchanged, EveryJobComesBackAsItWas)
{
    // The program must exist before the jobs that name P_ON_STATS are created.
    exec(QString::fromLatin1(kProgramOnStats));
    // Each block must run; the message names the block that failed.
    for (const GeneratedJob& g : generateJobs()) {
        for (const QString& block : g.blocks)
            ASSERT_NO_THROW(exec(block)) << block.toStdString();
        // Some cannot be enabled (a disabled program, a chain that does not exist): they stay disabled.
        if (g.enable) {
            // The name is double-quoted so lower-case names with blanks are found. A refused
            // enable is swallowed and the job stays disabled.
            try {
                exec(QStringLiteral("begin sys.dbms_scheduler.enable('\"%1\"'); end;").arg(g.name));
            } catch (const std::exception&) {
            }
        }
    }
    // What the scheduler calls cannot make: stored values the dialog's controls cannot show.
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_ODD_VALUES"),
                   {{"JOB_TYPE", QStringLiteral("PLSQL_BLOCK")},
                    {"JOB_ACTION", QStringLiteral("begin null; end;")},
                    {"SCHEDULE_TYPE", QStringLiteral("ONCE")},
                    {"START_DATE", QStringLiteral("2030-03-01 07:30:00.250000 +05:45")},
                    {"MAX_RUNS", 0},
                    {"MAX_FAILURES", 2000000},
                    {"JOB_PRIORITY", QVariant()},
                    {"LOGGING_LEVEL", QStringLiteral("SOMETHING NEW")},
                    {"RESTARTABLE", QVariant()},
                    {"COMMENTS", QStringLiteral("null")}});
    // A repeating job stored without a start date.
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_NO_START"),
                   {{"JOB_TYPE", QStringLiteral("PLSQL_BLOCK")},
                    {"JOB_ACTION", QStringLiteral("begin null; end;")},
                    {"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                    {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY")}});
    // Region dates on the daylight pass of the hour that repeats when summer time ends: the same wall
    // time an hour later is the standard-time pass.
    exec(QStringLiteral(
        "begin sys.dbms_scheduler.create_job(job_name => 'J_PRAGUE_REPEATED_HOUR', job_type => 'PLSQL_BLOCK', "
        "job_action => 'begin null; end;', start_date => TO_TIMESTAMP_TZ('27.10.2024 02:30:00.25 Europe/Prague "
        "CEST', 'DD.MM.YYYY HH24:MI:SS.FF TZR TZD'), repeat_interval => 'FREQ=DAILY', end_date => "
        "TO_TIMESTAMP_TZ('26.10.2025 02:15:00 Europe/Prague CEST', 'DD.MM.YYYY HH24:MI:SS TZR TZD')); end;"));
    // The same repeated hour for a job that runs only once.
    exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_PRAGUE_ONCE_REPEATED_HOUR', job_type => "
                        "'PLSQL_BLOCK', job_action => 'begin null; end;', start_date => "
                        "TO_TIMESTAMP_TZ('27.10.2024 02:30:00 Europe/Prague CEST', 'DD.MM.YYYY HH24:MI:SS TZR TZD')); "
                        "end;"));
    // A quoted name the dialog would not take for a new job: an existing one keeps its name.
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J trailing "),
                   {{"JOB_TYPE", QStringLiteral("PLSQL_BLOCK")}, {"JOB_ACTION", QStringLiteral("begin null; end;")}});
    // Every job of the user: the generated ones and the demo's.
    QStringList names;
    {
        // Lists the user's jobs, both the generated ones and the demo's, in name order.
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.SQL = QStringList{QStringLiteral("select JOB_NAME from USER_SCHEDULER_JOBS order by JOB_NAME")};
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            names << q.Fields(0).AsString();
    }
    // Guards against an empty or partial list, which would make the loop below prove nothing.
    ASSERT_TRUE(names.contains(QStringLiteral("J_GEN_000")) && names.contains(QStringLiteral("J_ON_FILE")));

    // Each job is compared with what it was before any save, so that a save that changed another job
    // shows in that job's own comparison, and everything once more at the end.
    const QMap<QString, QString> before = snapshot();
    QMap<QString, QString> expected = before;
    for (const QString& job : names) {
        SCOPED_TRACE(job.toStdString());
        const QString key = QStringLiteral("SCOTT.") + job;
        ASSERT_TRUE(before.contains(key));
        // For each job, OK must be enabled; otherwise the message gives the reason the dialog
        // shows.
        ASSERT_TRUE(open(job));
        ASSERT_TRUE(form->BOk->isEnabled()) << blocked().toStdString();
        // Taken before OK from the same loaded state, so the preview must list exactly the calls
        // OK then sends.
        const QStringList recorded = preview();
        ASSERT_EQ(saveWithOk(), mrOk);
        EXPECT_EQ(sent, recorded);
        EXPECT_FALSE(form->LastSaveFailed()) << sent.join(QLatin1Char('\n')).toStdString();
        // Only this job's row and argument rows, compared against expected.
        const QMap<QString, QString> after = snapshot(job);
        // A broken job is disabled before it is altered: it may end DISABLED, the one change a save may make.
        if (before.value(key).contains(QLatin1String("\nSTATE=BROKEN\n")) &&
            after.value(key).contains(QLatin1String("\nSTATE=DISABLED\n")))
            expected[key].replace(QLatin1String("\nSTATE=BROKEN\n"), QLatin1String("\nSTATE=DISABLED\n"));
        // Each job's rows are compared with the expected map, which carries any state change
        // already accepted, so a save that touched another job shows up there.
        for (auto it = after.begin(); it != after.end(); ++it)
            EXPECT_EQ(it.value(), expected.value(it.key())) << sent.join(QLatin1Char('\n')).toStdString();
        // Also fails when a save dropped the job's row or one of its argument rows. Keys of other
        // jobs are skipped.
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (it.key() == key || it.key().startsWith(QStringLiteral("args.SCOTT.") + job + QLatin1Char('.'))) {
                EXPECT_TRUE(after.contains(it.key())) << it.key().toStdString();
            }
        }
    }
    // Compares every job, schedule and program once more after all saves.
    SCOPED_TRACE("all objects after every save");
    const QMap<QString, QString> after = snapshot();
    // Equal key lists show that no object was created or dropped.
    EXPECT_EQ(after.keys(), expected.keys());
    for (auto it = after.begin(); it != after.end(); ++it)
        EXPECT_EQ(it.value(), expected.value(it.key())) << it.key().toStdString();
}

namespace {

// The row with the given columns set to new values; the others as they were.
QString withColumns(const QString& row, const QMap<QString, QString>& columns)
{
    // Each line is NAME=value. Only the part before the first '=' is taken as the name, so a value
    // like FREQ=DAILY stays whole. Names that are not in the row are not added.
    QStringList lines = row.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        const QString column = line.section(QLatin1Char('='), 0, 0);
        if (columns.contains(column))
            line = column + QLatin1Char('=') + columns.value(column);
    }
    return lines.join(QLatin1Char('\n'));
}

// Each block creates one job and sets its attributes; the edit test re-runs a block to restore its
// job.
const char* const kEditJobs[] = {
    "begin sys.dbms_scheduler.create_job(job_name => 'J_EDIT', job_type => 'PLSQL_BLOCK', job_action => 'begin "
    "null; end;', start_date => TO_TIMESTAMP_TZ('2030-03-07 05:05:05.123456 +05:45', 'YYYY-MM-DD HH24:MI:SS.FF "
    "TZH:TZM'), end_date => TO_TIMESTAMP_TZ('2031-02-03 23:59:59.5 -03:30', 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM'), "
    "comments => 'Plain', auto_drop => TRUE); sys.dbms_scheduler.set_attribute('J_EDIT', 'job_priority', 2); "
    "sys.dbms_scheduler.set_attribute('J_EDIT', 'max_failures', 3); sys.dbms_scheduler.set_attribute('J_EDIT', "
    "'logging_level', DBMS_SCHEDULER.LOGGING_FULL); end;",
    "begin sys.dbms_scheduler.create_job(job_name => 'J_EDIT_REPEAT', job_type => 'PLSQL_BLOCK', job_action => "
    "'null', start_date => TO_TIMESTAMP_TZ('2030-01-02 03:04:05.75 -09:30', 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM'), "
    "repeat_interval => 'freq=weekly; byday=mon', end_date => TO_TIMESTAMP_TZ('2031-01-02 03:04:05 +14:00', "
    "'YYYY-MM-DD HH24:MI:SS TZH:TZM')); end;",
    "begin sys.dbms_scheduler.create_job(job_name => 'J_EDIT_END_ONLY', job_type => 'PLSQL_BLOCK', job_action => "
    "'begin null; end;', end_date => TO_TIMESTAMP_TZ('2031-01-02 03:04:05.5 +05:45', 'YYYY-MM-DD HH24:MI:SS.FF "
    "TZH:TZM')); end;",
    "begin sys.dbms_scheduler.create_job(job_name => 'J_EDIT_ON', job_type => 'PLSQL_BLOCK', job_action => 'begin "
    "null; end;', start_date => TO_TIMESTAMP_TZ('2030-01-02 03:04:05 +05:45', 'YYYY-MM-DD HH24:MI:SS TZH:TZM'), "
    "repeat_interval => 'FREQ=DAILY', enabled => TRUE); end;",
};

} // namespace

// An edit of one control changes that attribute and nothing else of the job.
TEST_P(JobSaveUnchanged, AnEditChangesOnlyItsField)
{
    // Creates the four jobs once; each case restores its own job afterwards.
    for (const char* block : kEditJobs)
        exec(QString::fromUtf8(block));
    const struct
    {
        const char* title;
        const char* job;
        std::function<void(TQVXJobForm*)> change;
        QMap<QString, QString> columns;
    } cases[] = {
        {"description",
         "J_EDIT",
         [](TQVXJobForm* f) { f->EDJobDesc->setText(QStringLiteral("Edited")); },
         {{"COMMENTS", "Edited"}}},
        // Typed, null is no description.
        {"description typed as NULL",
         "J_EDIT",
         [](TQVXJobForm* f) { f->EDJobDesc->setText(QStringLiteral("NULL")); },
         {{"COMMENTS", "<null>"}}},
        {"max runs", "J_EDIT", [](TQVXJobForm* f) { f->SPMaxRuns->SetValue(7); }, {{"MAX_RUNS", "7"}}},
        {"max failures cleared",
         "J_EDIT",
         [](TQVXJobForm* f) { f->SPMaxFailures->SetValue(0); },
         {{"MAX_FAILURES", "<null>"}}},
        {"priority", "J_EDIT", [](TQVXJobForm* f) { f->SPJobPriority->SetValue(5); }, {{"JOB_PRIORITY", "5"}}},
        {"logging level",
         "J_EDIT",
         [](TQVXJobForm* f) { f->CBLogLevel->setCurrentIndex(0); },
         {{"LOGGING_LEVEL", "OFF"}}},
        {"restartable",
         "J_EDIT",
         [](TQVXJobForm* f) { f->CHBrestartable->setChecked(true); },
         {{"RESTARTABLE", "TRUE"}}},
        {"auto drop", "J_EDIT", [](TQVXJobForm* f) { f->CHBautodrop->setChecked(false); }, {{"AUTO_DROP", "FALSE"}}},
        {"action",
         "J_EDIT",
         [](TQVXJobForm* f) { f->Frameprogram1->EDSQLBlock->setPlainText(QStringLiteral("begin commit; end;")); },
         {{"JOB_ACTION", "begin commit; end;"}}},
        // The end date the one-time job has stays although the page shows none; the changed start keeps
        // its zone and its fraction.
        {"start of a one-time job",
         "J_EDIT",
         [](TQVXJobForm* f) {
             // The new time is given without a zone, yet the expected columns keep +05:45 and the
             // .123456 fraction of the stored start.
             f->FrameSchedule1->FrameStartEndDate1->SetStartDate(kalyx::encodeDateTime(2030, 4, 1, 10, 20, 30));
         },
         {{"START_DATE", "01-APR-30 10.20.30.123456 AM +05:45"},
          {"START_TZR", "2030-04-01 10:20:30.123456 +05:45"},
          {"START_TZH", "2030-04-01 10:20:30.123456 +05:45"}}},
        {"end of a repeating job",
         "J_EDIT_REPEAT",
         [](TQVXJobForm* f) {
             // The new end keeps the +14:00 zone of the stored end.
             f->FrameSchedule1->FrameStartEndDate1->SetEnddate(kalyx::encodeDateTime(2032, 1, 1, 0, 0, 0));
         },
         {{"END_DATE", "01-JAN-32 12.00.00.000000 AM +14:00"},
          {"END_TZR", "2032-01-01 00:00:00.000000 +14:00"},
          {"END_TZH", "2032-01-01 00:00:00.000000 +14:00"}}},
        {"repeat interval",
         "J_EDIT_REPEAT",
         [](TQVXJobForm* f) {
             // The complex page must be current before its text is typed.
             f->FrameRepeat1->PGCPeriod->setCurrentWidget(f->FrameRepeat1->TBComplex);
             f->FrameRepeat1->MComplex->setPlainText(QStringLiteral("FREQ=DAILY;BYHOUR=5"));
         },
         {{"REPEAT_INTERVAL", "FREQ=DAILY;BYHOUR=5"}}},
        // A job with only an end date is given a start, in the end's zone.
        {"start given to a job with an end only",
         "J_EDIT_END_ONLY",
         [](TQVXJobForm* f) {
             // These ASSERTs run inside the callback, so a failure ends only the lambda and the
             // save still goes on.
             TFrameStartEndDate* d = f->FrameSchedule1->FrameStartEndDate1;
             ASSERT_TRUE(d->CHBStart()->isEnabled());
             ASSERT_FALSE(d->CHBStart()->isChecked());
             d->CHBStart()->setChecked(true);
             d->SetStartDate(kalyx::encodeDateTime(2030, 5, 5, 5, 5, 5));
         },
         {{"SCHEDULE_TYPE", "ONCE"},
          {"START_DATE", "05-MAY-30 05.05.05.000000 AM +05:45"},
          {"START_TZR", "2030-05-05 05:05:05.000000 +05:45"},
          {"START_TZH", "2030-05-05 05:05:05.000000 +05:45"}}},
        {"disabled",
         "J_EDIT_ON",
         [](TQVXJobForm* f) { f->CHBJobEnabled->setChecked(false); },
         {{"ENABLED", "FALSE"}, {"STATE", "DISABLED"}, {"NEXT_RUN_DATE", "<null>"}, {"NEXT_TZH", "<null>"}}},
    };
    // For each case, its job is read, edited and saved, then recreated.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QString job = QString::fromLatin1(c.job);
        // Read before open(), so the expectation is the stored row itself.
        const QString before = row(job);
        ASSERT_TRUE(open(job));
        ASSERT_EQ(saveWithOk([this, &c] { c.change(form); }), mrOk);
        EXPECT_FALSE(form->LastSaveFailed()) << sent.join(QLatin1Char('\n')).toStdString();
        // Every column not listed must equal its old value, so any extra change fails.
        EXPECT_EQ(row(job), withColumns(before, c.columns)) << sent.join(QLatin1Char('\n')).toStdString();
        // Back as it was for the next case.
        exec(QStringLiteral("begin sys.dbms_scheduler.drop_job('%1'); end;").arg(job));
        // Matching the name inside single quotes picks only that job's block, e.g. 'J_EDIT' does
        // not match 'J_EDIT_REPEAT'.
        for (const char* block : kEditJobs)
            if (QString::fromLatin1(block).contains(QLatin1Char('\'') + job + QLatin1Char('\'')))
                exec(QString::fromUtf8(block));
        // Every case must start from the same stored row.
        ASSERT_EQ(row(job), before);
    }
}

// What the dialog cannot show is kept as stored and said in a line: read-only where the dialog has no
// page for it; replaced, and sent, once the user chooses something else.
TEST_P(JobSaveUnchanged, AKeptPartIsSentWhenReplacedAndNeverEditedUnsent)
{
    // Each job has a part the dialog has no page for: a chain action, an event, a procedure it
    // cannot list, a named event schedule, and a program on that procedure.
    exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_K_CHAIN', job_type => 'CHAIN', job_action "
                        "=> 'MY_CHAIN', start_date => SYSTIMESTAMP, repeat_interval => 'FREQ=DAILY'); end;"));
    exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_K_EVENT', job_type => 'PLSQL_BLOCK', "
                        "job_action => 'begin null; end;', start_date => TO_TIMESTAMP_TZ('2030-01-02 03:04:05 +05:45', "
                        "'YYYY-MM-DD HH24:MI:SS TZH:TZM'), event_condition => 'tab.user_data.n > 1', queue_spec => "
                        "'SCOTT.FILE_EVENTS_Q'); end;"));
    exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_K_STATS', job_type => 'STORED_PROCEDURE', "
                        "job_action => 'DBMS_STATS.GATHER_SCHEMA_STATS', repeat_interval => 'FREQ=DAILY'); end;"));
    exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_K_FILE', job_type => 'PLSQL_BLOCK', "
                        "job_action => 'begin null; end;', schedule_name => 'S_ON_FILE'); end;"));
    // P_ON_STATS must exist before J_K_PROGRAM is created with it; its argument is then set to
    // 'HR'.
    exec(QString::fromLatin1(kProgramOnStats));
    exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_K_PROGRAM', program_name => 'P_ON_STATS', "
                        "repeat_interval => 'FREQ=DAILY'); sys.dbms_scheduler.set_job_argument_value('J_K_PROGRAM', 1, "
                        "'HR'); end;"));
    const struct
    {
        // The job's name as created above.
        const char* job;
        const char* line;                            // the label that says what is kept
        const char* unsent;                          // an attribute the untouched save does not send
        std::function<void(JobSaveUnchanged*)> kept; // what cannot be edited while it is kept
        // Picks something the dialog can show, which replaces the kept part.
        std::function<void(JobSaveUnchanged*)> replace;
        const char* stored; // a column line the replacement stores
    } cases[] = {
        {"J_K_CHAIN", "LBKeptWhatToRun", "job_action",
         [](JobSaveUnchanged* t) { EXPECT_TRUE(t->form->Frameprogram1->EDSQLBlock->isReadOnly()); },
         [](JobSaveUnchanged* t) {
             t->userPick(t->form->CBJobType, QStringLiteral("PL/SQL Block"));
             EXPECT_FALSE(t->form->Frameprogram1->EDSQLBlock->isReadOnly());
             t->form->Frameprogram1->EDSQLBlock->setPlainText(QStringLiteral("begin null; end;"));
         },
         "JOB_TYPE=PLSQL_BLOCK"},
        {"J_K_EVENT", "LBKeptWhenToRun", "start_date",
         [](JobSaveUnchanged* t) { EXPECT_FALSE(t->form->FrameSchedule1->isEnabled()); },
         [](JobSaveUnchanged* t) {
             t->userPick(t->form->CBScheduleType, QStringLiteral("Repeating"));
             EXPECT_TRUE(t->form->FrameSchedule1->isEnabled());
             t->form->FrameRepeat1->PGCPeriod->setCurrentWidget(t->form->FrameRepeat1->TBComplex);
             t->form->FrameRepeat1->MComplex->setPlainText(QStringLiteral("FREQ=DAILY"));
         },
         "REPEAT_INTERVAL=FREQ=DAILY"},
        {"J_K_STATS",
         "LBKeptWhatToRun",
         "job_action",
         {},
         [](JobSaveUnchanged* t) {
             t->userPick(t->form->Frameprogram1->CBSchema, QStringLiteral("SCOTT"));
             t->userPick(t->form->Frameprogram1->CBProcedure, QStringLiteral("REFRESH_STATS"));
         },
         "JOB_ACTION=\"SCOTT\".REFRESH_STATS"},
        {"J_K_PROGRAM",
         "LBKeptWhatToRun",
         "program_name",
         {},
         [](JobSaveUnchanged* t) { t->userPick(t->form->CBProgramName, QStringLiteral("\"SCOTT\".\"P_CLEANUP\"")); },
         "PROGRAM_NAME=P_CLEANUP"},
        {"J_K_FILE",
         "LBKeptWhenToRun",
         "schedule_name",
         {},
         [](JobSaveUnchanged* t) { t->userPick(t->form->CBNamedSchedules, QStringLiteral("\"SCOTT\".\"S_NIGHTLY\"")); },
         "SCHEDULE_NAME=S_NIGHTLY"},
    };
    // For each case, the job is opened, the kept part checked, the part replaced, and the job
    // saved.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        const QString job = QString::fromLatin1(c.job);
        const QString before = row(job);
        ASSERT_TRUE(open(job));
        form->show();
        // Looked up by object name; the ASSERT below stops the case when no such label exists.
        QLabel* line = label(c.line);
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->isHidden());
        EXPECT_FALSE(line->text().isEmpty());
        // A kept part must not disable OK.
        EXPECT_TRUE(form->BOk->isEnabled()) << blocked().toStdString();
        // The kept check is optional; an empty std::function is skipped.
        if (c.kept)
            c.kept(this);
        // The text searched for in the preview, e.g. "attribute => 'job_action'".
        const QString attribute = QStringLiteral("attribute => '%1'").arg(QString::fromLatin1(c.unsent));
        // An untouched kept part must not appear among the sent calls.
        EXPECT_FALSE(preview().join(QLatin1Char('\n')).contains(attribute));
        // After the replacement the line is hidden and the attribute is in the preview.
        c.replace(this);
        EXPECT_TRUE(line->isHidden());
        EXPECT_TRUE(preview().join(QLatin1Char('\n')).contains(attribute));
        ASSERT_EQ(saveWithOk(), mrOk);
        form->hide();
        EXPECT_FALSE(form->LastSaveFailed()) << sent.join(QLatin1Char('\n')).toStdString();
        // Once saved, the replacement must be stored, so the row differs and holds the expected
        // column line.
        EXPECT_NE(row(job), before);
        EXPECT_TRUE(row(job).split(QLatin1Char('\n')).contains(QString::fromLatin1(c.stored)))
            << row(job).toStdString();
    }
    // The dialog is reused: a new job after a kept one is all editable again.
    exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_K_CHAIN2', job_type => 'CHAIN', "
                        "job_action => 'MY_CHAIN', event_condition => 'tab.user_data.n > 1', queue_spec => "
                        "'SCOTT.FILE_EVENTS_Q'); end;"));
    // This job keeps both what it runs and when, so both lines show.
    ASSERT_TRUE(open(QStringLiteral("J_K_CHAIN2")));
    ASSERT_FALSE(label("LBKeptWhatToRun")->isHidden());
    ASSERT_FALSE(label("LBKeptWhenToRun")->isHidden());
    // Switching the same form to a new job must hide both lines and make both pages editable.
    form->SetDialogMode(gdmNew);
    EXPECT_TRUE(label("LBKeptWhatToRun")->isHidden());
    EXPECT_TRUE(label("LBKeptWhenToRun")->isHidden());
    EXPECT_FALSE(form->Frameprogram1->EDSQLBlock->isReadOnly());
    EXPECT_TRUE(form->FrameSchedule1->isEnabled());
}

// Runs every test with the session at 0 and at 60 minutes east of UTC, named Utc and PlusOneHour.
INSTANTIATE_TEST_SUITE_P(SessionZones, JobSaveUnchanged, ::testing::Values(0, 60),
                         [](const auto& info) { return info.param == 0 ? "Utc" : "PlusOneHour"; });
