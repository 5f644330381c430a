#include "EditorSaveFixture.h"

#include "editors/QVXRepeatingFrame.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXStartEndFrame.h"
#include "platform/widgets/CheckListBox.h"
#include "platform/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <random>

// Jobs of every kind a DBA leaves behind, made by a seeded generator: own actions and named programs
// with gaps in their arguments, named schedules of several owners, calendar and PL/SQL intervals or none,
// dates in offsets and regions next to their clock changes, with fractions, an end alone or no date,
// every option and odd texts. Each is saved untouched through the job dialog, then with one control
// changed the way a user changes it: exactly the columns of that change may move.

namespace {

using Kind = EditedKind;

QString lit(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

enum class What
{
    Block,
    Procedure,
    Executable,
    Program
};

enum class When
{
    Immediate, // no dates, no interval
    Once,      // a start only
    EndOnly,   // an end, no start, no interval
    Calendar,  // a calendaring interval
    Plsql,     // a PL/SQL date expression
    Named,     // a named schedule
};

// A stored date: wall time, the six digits of its fraction and its zone; the zone may be empty for a date
// spelled without one (the creating session's).
struct Moment
{
    QString wall; // YYYY-MM-DD HH24:MI:SS; empty: no date
    QString fraction = QStringLiteral("000000");
    QString zone;
    QString abbreviation; // of a region whose wall time repeats, else empty
    bool plain = false;   // spelled as a TIMESTAMP without a zone
    Moment() = default;
    Moment(QString w, QString f, QString z, QString a = QString(), bool p = false)
        : wall(std::move(w)), fraction(std::move(f)), zone(std::move(z)), abbreviation(std::move(a)), plain(p)
    {}
    bool isSet() const { return !wall.isEmpty(); }
};

// Named programs the jobs run, with the argument positions each defines.
struct NamedProgram
{
    const char* listed; // as the dialog's list shows it
    const char* owner;
    const char* name;
    QList<int> defined;     // positions with a definition
    QList<int> withDefault; // of those, the ones with a default
    QStringList argNames;   // by defined position, in order; empty: unnamed
    bool enabled;
    int args; // NUMBER_OF_ARGUMENTS: a value is set at a position up to it only
};

const NamedProgram kPrograms[] = {
    {"\"SCOTT\".\"PG_EXEC_GAP\"", "SCOTT", "PG_EXEC_GAP", {1, 3}, {1}, {"FIRST", "THIRD"}, false, 3},
    {"\"SCOTT\".\"PG_PROC\"", "SCOTT", "PG_PROC", {1, 2}, {1, 2}, {"P_DAYS", "P_TARGET"}, true, 2},
    {"\"SCOTT\".\"PG_BLOCK\"", "SCOTT", "PG_BLOCK", {}, {}, {}, true, 0},
    {"\"SCOTT\".\"PG_ABOVE\"", "SCOTT", "PG_ABOVE", {1}, {}, {""}, false, 3},
    {"\"SCOTT\".\"P_ARCHIVE\"", "SCOTT", "P_ARCHIVE", {1, 2}, {1}, {"P_DAYS", "P_TARGET"}, true, 2},
    {"\"SCOTT\".\"P_CLEANUP\"", "SCOTT", "P_CLEANUP", {}, {}, {}, true, 0},
    {"\"HR\".\"P_PAYROLL\"", "HR", "P_PAYROLL", {1}, {}, {"P_MONTH"}, true, 1},
    {"\"HR\".\"PG_HR_EXEC\"", "HR", "PG_HR_EXEC", {1, 2}, {1, 2}, {"MODE", "LEVEL"}, true, 2},
    {"\"SCOTT\".\"Pg_Mixed\"", "SCOTT", "Pg_Mixed", {1, 2}, {1}, {"P_DAYS", "P_TARGET"}, true, 2},
    // A count lowered below the definitions.
    {"\"SCOTT\".\"PG_LOWER\"", "SCOTT", "PG_LOWER", {1, 2, 3}, {1, 2, 3}, {"A", "B", "C"}, true, 2},
};

// The blocks that make the programs and schedules above.
QString programsAndSchedules()
{
    return QStringLiteral(
        "begin sys.dbms_scheduler.create_program(program_name => 'PG_EXEC_GAP', program_type => 'EXECUTABLE', "
        "program_action => '/opt/gen/gap', number_of_arguments => 3, comments => 'positions 1 and 3 only');\n"
        "sys.dbms_scheduler.define_program_argument('PG_EXEC_GAP', 1, 'FIRST', 'VARCHAR2', 'one ');\n"
        "sys.dbms_scheduler.define_program_argument(program_name => 'PG_EXEC_GAP', argument_position => 3, "
        "argument_name => 'THIRD', argument_type => 'VARCHAR2');\n"
        "sys.dbms_scheduler.create_program(program_name => 'PG_PROC', program_type => 'STORED_PROCEDURE', "
        "program_action => 'SCOTT.ARCHIVE_ORDERS', number_of_arguments => 2);\n"
        "sys.dbms_scheduler.define_program_argument('PG_PROC', 1, 'P_DAYS', 'NUMBER', '7');\n"
        "sys.dbms_scheduler.define_program_argument('PG_PROC', 2, 'P_TARGET', 'VARCHAR2', 'ARCHIVE');\n"
        "sys.dbms_scheduler.enable('PG_PROC');\n"
        "sys.dbms_scheduler.create_program('PG_BLOCK', 'PLSQL_BLOCK', 'begin null; end;', 0, TRUE, 'block');\n"
        "sys.dbms_scheduler.create_program(program_name => 'PG_ABOVE', program_type => 'EXECUTABLE', "
        "program_action => '/opt/gen/above', number_of_arguments => 3);\n"
        "sys.dbms_scheduler.define_program_argument('PG_ABOVE', 1, NULL, 'VARCHAR2', NULL);\n"
        "sys.dbms_scheduler.create_program(program_name => '\"Pg_Mixed\"', program_type => 'STORED_PROCEDURE', "
        "program_action => 'SCOTT.ARCHIVE_ORDERS', number_of_arguments => 2, comments => 'mixed case');\n"
        "sys.dbms_scheduler.define_program_argument('\"Pg_Mixed\"', 1, 'P_DAYS', 'NUMBER', '30');\n"
        "sys.dbms_scheduler.define_program_argument('\"Pg_Mixed\"', 2, 'P_TARGET', 'VARCHAR2');\n"
        "sys.dbms_scheduler.enable('\"Pg_Mixed\"');\n"
        "sys.dbms_scheduler.create_program(program_name => 'PG_LOWER', program_type => 'EXECUTABLE', "
        "program_action => '/opt/gen/lower', number_of_arguments => 3);\n"
        "sys.dbms_scheduler.define_program_argument('PG_LOWER', 1, 'A', 'VARCHAR2', 'a');\n"
        "sys.dbms_scheduler.define_program_argument('PG_LOWER', 2, 'B', 'VARCHAR2', 'b');\n"
        "sys.dbms_scheduler.define_program_argument('PG_LOWER', 3, 'C', 'VARCHAR2', 'c');\n"
        "sys.dbms_scheduler.enable('PG_LOWER');\n"
        "sys.dbms_scheduler.disable('PG_LOWER');\n"
        "sys.dbms_scheduler.set_attribute('PG_LOWER', 'number_of_arguments', 2);\n"
        "sys.dbms_scheduler.create_schedule(schedule_name => 'SG_PRAGUE', start_date => "
        "TO_TIMESTAMP_TZ('2030-03-30 02:30:00.125 Europe/Prague', 'YYYY-MM-DD HH24:MI:SS.FF TZR'), "
        "repeat_interval => 'FREQ=DAILY;BYHOUR=2;BYMINUTE=30', comments => 'Prague nights');\n"
        "sys.dbms_scheduler.create_schedule(schedule_name => '\"sg_lower\"', start_date => "
        "TO_TIMESTAMP_TZ('2030-01-01 00:00:00 -09:30', 'YYYY-MM-DD HH24:MI:SS TZH:TZM'), repeat_interval => "
        "'FREQ=WEEKLY;BYDAY=SAT');\n"
        "end;");
}

void seedOtherOwners(sandbox::Server& s)
{
    const QString scott = QStringLiteral("SCOTT"), hr = QStringLiteral("HR"), system = QStringLiteral("SYSTEM");
    s.addProgram(hr, QStringLiteral("PG_HR_EXEC"),
                 {{"PROGRAM_TYPE", QStringLiteral("EXECUTABLE")},
                  {"PROGRAM_ACTION", QStringLiteral("/opt/hr/exec")},
                  {"NUMBER_OF_ARGUMENTS", 2}});
    s.addProgramArgument(hr, QStringLiteral("PG_HR_EXEC"), 1,
                         {{"ARGUMENT_NAME", QStringLiteral("MODE")}, {"DEFAULT_VALUE", QStringLiteral("hr")}});
    s.addProgramArgument(hr, QStringLiteral("PG_HR_EXEC"), 2,
                         {{"ARGUMENT_NAME", QStringLiteral("LEVEL")}, {"DEFAULT_VALUE", QStringLiteral("2")}});
    s.grantObject(hr, QStringLiteral("PG_HR_EXEC"), scott);
    s.addSchedule(hr, QStringLiteral("SG_HR_WEEKLY"),
                  {{"START_DATE", QStringLiteral("2030-01-06 23:00:00.000000 -03:30")},
                   {"REPEAT_INTERVAL", QStringLiteral("FREQ=WEEKLY;BYDAY=SUN;BYHOUR=23")}});
    s.addSchedule(system, QStringLiteral("SG_SYS"),
                  {{"START_DATE", QStringLiteral("2030-06-01 03:00:00.500000 AMERICA/NEW_YORK")},
                   {"REPEAT_INTERVAL", QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=1")}});
    s.grantObject(system, QStringLiteral("SG_SYS"), scott);
}

// Schedules a job may name, as the dialog's list shows them.
const char* const kSchedules[] = {
    "\"SCOTT\".\"S_NIGHTLY\"", "\"SCOTT\".\"S_WORKDAYS\"", "\"SCOTT\".\"SG_PRAGUE\"", "\"SCOTT\".\"sg_lower\"",
    "\"HR\".\"SG_HR_WEEKLY\"", "\"HR\".\"S_MONTH_END\"",   "\"SYSTEM\".\"SG_SYS\"",
};

// Dates in zones from -12:00 to +14:00 and in regions on the day before their clock changes (one day
// later the hour repeats), with fractions, and plain ones.
const Moment kStarts[] = {
    {QStringLiteral("2030-07-01 08:00:00"), QStringLiteral("000000"), QStringLiteral("-12:00")},
    {QStringLiteral("2030-03-10 06:00:00"), QStringLiteral("250000"), QStringLiteral("+03:00")},
    {QStringLiteral("2030-02-01 21:30:00"), QStringLiteral("123456"), QStringLiteral("+14:00")},
    {QStringLiteral("2030-09-09 09:09:09"), QStringLiteral("999999"), QStringLiteral("-09:30")},
    {QStringLiteral("2030-05-05 05:05:05"), QStringLiteral("000001"), QStringLiteral("+05:45")},
    {QStringLiteral("2030-01-01 00:00:00"), QStringLiteral("000000"), QStringLiteral("+00:00")},
    {QStringLiteral("2030-11-02 01:30:00"), QStringLiteral("500000"), QStringLiteral("AMERICA/NEW_YORK")},
    {QStringLiteral("2030-10-26 02:30:00"), QStringLiteral("000000"), QStringLiteral("EUROPE/PRAGUE")},
    {QStringLiteral("2030-03-30 01:15:00"), QStringLiteral("750000"), QStringLiteral("EUROPE/PRAGUE")},
    {QStringLiteral("2030-04-06 02:30:00"), QStringLiteral("120000"), QStringLiteral("AUSTRALIA/SYDNEY")},
    {QStringLiteral("2030-10-26 01:30:00"), QStringLiteral("000000"), QStringLiteral("EUROPE/LONDON")},
    // The hour that repeats, stored in its summer-time pass.
    {QStringLiteral("2030-10-27 01:30:00"), QStringLiteral("250000"), QStringLiteral("EUROPE/LONDON"),
     QStringLiteral("BST")},
    {QStringLiteral("2030-08-15 12:00:00"), QStringLiteral("000000"), QString(), QString(), true},
};
const Moment kEnds[] = {
    {QStringLiteral("2033-01-01 00:00:00"), QStringLiteral("000000"), QStringLiteral("+14:00")},
    {QStringLiteral("2032-12-31 23:59:59"), QStringLiteral("500000"), QStringLiteral("-03:00")},
    {QStringLiteral("2033-03-26 01:00:00"), QStringLiteral("123000"), QStringLiteral("EUROPE/PRAGUE")},
    {QStringLiteral("2032-11-06 01:30:00"), QStringLiteral("000000"), QStringLiteral("AMERICA/NEW_YORK")},
    {QStringLiteral("2033-02-03 23:59:59"), QStringLiteral("999000"), QStringLiteral("+05:45")},
};

const QString kOddTexts[] = {
    QStringLiteral("trailing blanks  "),
    QStringLiteral("first line\r\nsecond line\r\n"),
    QStringLiteral("lf\nonly"),
    QStringLiteral("Příliš žluťoučký kůň — 日本語 ✓"),
    QStringLiteral("null"),
    QStringLiteral("O'Neil said \"hi\""),
    QString(3990, QLatin1Char('y')) + QStringLiteral("0123456789"),
    QStringLiteral(" "),
};

const char* const kBlocks[] = {
    "begin null; end;",
    "begin\r\n  null; -- CR LF\r\nend;",
    "BEGIN\n  dbms_output.put_line('it''s ✓');\nEND;  ",
    "declare x varchar2(10) := 'null'; begin null; end;",
};

// A stored procedure the dialog lists, with the count of its arguments.
struct Procedure
{
    const char* action;
    int args;
};
const Procedure kProcedures[] = {
    {"SCOTT.ARCHIVE_ORDERS", 2},
    {"SCOTT.PKG_REPORTS.SEND_MAIL", 2},
    {"SCOTT.REFRESH_STATS", 0},
    {"ARCHIVE_ORDERS", 2},
    {"HR.PAYROLL_RUN", 1},
    // Gone, or never there: the dialog keeps it, and the values at its one argument, as stored.
    {"SCOTT.GONE_PROC", -1}};

const char* const kExecutables[] = {"/bin/echo", "/opt/tools/run it ", "C:\\Program Files\\tool.exe"};

// Calendar intervals; the first two are in the form the Daily and Weekly pages write.
const char* const kCalendars[] = {
    "FREQ=DAILY; INTERVAL=2; BYHOUR=6; BYMINUTE=30; BYSECOND=0;",
    "FREQ=WEEKLY; BYDAY=MON,WED; BYHOUR=7; BYMINUTE=0; BYSECOND=0;",
    "FREQ=DAILY",
    "FREQ=HOURLY;INTERVAL=6",
    "freq=monthly; bymonthday=-1; byhour=22",
    "FREQ=MINUTELY;INTERVAL=30;BYDAY=MON,TUE,WED,THU,FRI",
    // The forms the Simple Period and Monthly pages show.
    "FREQ=HOURLY; INTERVAL=6;",
    "FREQ=MONTHLY; BYMONTH=JAN,JUL; BYMONTHDAY=1,15; BYHOUR=3; BYMINUTE=0; BYSECOND=0;",
};
const int kPageForms[] = {0, 1, 6, 7};
const char* const kPlsqlIntervals[] = {"SYSTIMESTAMP + 1", "sysdate + 1/24", "TRUNC(SYSDATE) + 1 + 2/24"};

const char* const kLogLevels[] = {"OFF", "RUNS", "FAILED RUNS", "FULL"};

enum class Edit
{
    Comment,
    Enabled,
    ToPlsqlBlock,
    Action,
    Procedure,
    Program,
    Argument,
    ToImmediate,
    ToOnce,
    ToRepeating,
    ToNamed,
    NamedSchedule,
    StartDay,
    StartHour,
    StartSet,
    StartCleared,
    EndSet,
    EndDay,
    EndCleared,
    EndBeforeStart,
    RepeatCalendar,
    RepeatPlsql,
    RepeatDailyInterval,
    RepeatDailyTime,
    RepeatWeekday,
    RepeatWeeklyInterval,
    RepeatWeeklyTime,
    RepeatSimpleInterval,
    RepeatMonthDay,
    ArgumentAdded,
    ArgumentDeleted,
    ArgumentUp,
    ArgumentDown,
    EndHour,
    Restartable,
    AutoDrop,
    MaxRuns,
    MaxFailures,
    Priority,
    LogLevel,
};

const char* editName(Edit e)
{
    static const char* const names[] = {
        "comment",          "enabled box",    "to PL/SQL block", "action",      "procedure",
        "program",          "argument",       "to immediate",    "to once",     "to repeating",
        "to named",         "named schedule", "start day",       "start hour",  "start set",
        "start cleared",    "end set",        "end day",         "end cleared", "end before start",
        "repeat calendar",  "repeat PL/SQL",  "daily interval",  "daily time",  "weekday",
        "weekly interval",  "weekly time",    "simple interval", "month day",   "argument added",
        "argument deleted", "argument up",    "argument down",   "end hour",    "restartable",
        "auto drop",        "max runs",       "max failures",    "priority",    "log level"};
    return names[int(e)];
}

// One generated job: how it was made, and what the dialog shows of it.
struct Job
{
    QString name;    // as stored
    QString spelled; // as a call names it
    What what = What::Block;
    When when = When::Immediate;
    QString action;
    int procedureArgs = 0;
    const NamedProgram* program = nullptr;
    int declared = 0;          // NUMBER_OF_ARGUMENTS of an own action
    bool unlisted = false;     // a procedure the dialog's list does not hold
    int lowered = -1;          // the count an executable's was cut to under its values; -1: none
    QMap<int, QString> values; // argument values set
    const char* schedule = nullptr;
    Moment start, end;
    QString repeat;
    QVariant comments;
    QVariant maxRuns, maxFailures;
    int priority = 3;
    QString logLevel = QStringLiteral("RUNS");
    bool restartable = false, autoDrop = false, stopOnClose = false;
    QString jobClass;
    bool wantEnabled = false;
    bool enabled = false; // as it came out
    bool broken = false;
    QString description;
};

// The argument rows the dialog shows for the job.
QList<int> shownPositions(const Job& j)
{
    QList<int> r;
    // A program's definitions up to its count: one beyond it takes no value.
    if (j.what == What::Program) {
        for (const int p : j.program->defined)
            if (p <= j.program->args)
                r << p;
        return r;
    }
    const int n = j.what == What::Procedure    ? j.procedureArgs
                  : j.what == What::Executable ? (j.lowered >= 0 ? j.lowered : j.declared)
                                               : 0;
    for (int i = 1; i <= n; ++i)
        r << i;
    return r;
}

QString spelledMoment(const Moment& m)
{
    if (m.plain)
        return QStringLiteral("TO_TIMESTAMP('%1.%2', 'YYYY-MM-DD HH24:MI:SS.FF')").arg(m.wall, m.fraction);
    if (!m.abbreviation.isEmpty())
        return QStringLiteral("TO_TIMESTAMP_TZ('%1.%2 %3 %4', 'YYYY-MM-DD HH24:MI:SS.FF TZR TZD')")
            .arg(m.wall, m.fraction, m.zone, m.abbreviation);
    return QStringLiteral("TO_TIMESTAMP_TZ('%1.%2 %3', 'YYYY-MM-DD HH24:MI:SS.FF TZR')")
        .arg(m.wall, m.fraction, m.zone);
}

class Generator
{
public:
    explicit Generator(unsigned seed) : m_random(seed) {}
    int below(int n) { return int(m_random() % unsigned(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, size_t N> const T& pick(const T (&a)[N]) { return a[below(int(N))]; }

    Job job(int i)
    {
        Job j;
        // Plain names, quoted mixed-case ones, and pairs that differ only in case.
        if (i % 9 == 3)
            j.name = QStringLiteral("Jg_Mixed_%1").arg(i);
        else if (i % 9 == 5)
            j.name = QStringLiteral("JG_CASE_%1").arg(i);
        else if (i % 9 == 6)
            j.name = QStringLiteral("jg_case_%1").arg(i - 1);
        else if (i % 9 == 7)
            j.name = QStringLiteral("jg blank %1").arg(i);
        else if (i % 9 == 8)
            j.name = QStringLiteral("JG_THIRTY_CHARACTERS_%1").arg(i, 3, 10, QLatin1Char('0')).leftJustified(30, 'X');
        else
            j.name = QStringLiteral("JG_%1").arg(i, 3, 10, QLatin1Char('0'));
        static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
        j.spelled = plain.match(j.name).hasMatch() ? j.name : QLatin1Char('"') + j.name + QLatin1Char('"');

        j.what = What(below(4));
        switch (j.what) {
        case What::Block:
            j.action = QString::fromUtf8(pick(kBlocks));
            break;
        case What::Procedure: {
            const Procedure& p = pick(kProcedures);
            j.action = QString::fromLatin1(p.action);
            j.unlisted = p.args < 0;
            j.procedureArgs = std::max(p.args, 0);
            j.declared = j.unlisted ? 1 : p.args;
            if (j.unlisted)
                j.values[1] = QStringLiteral("kept");
            break;
        }
        case What::Executable:
            j.action = QString::fromLatin1(pick(kExecutables));
            j.declared = below(4);
            break;
        case What::Program:
            j.program = &pick(kPrograms);
            break;
        }
        // Values at some of the positions only.
        const QList<int> positions = j.what == What::Program ? j.program->defined : shownPositions(j);
        for (const int p : positions)
            if ((!j.program || p <= j.program->args) && chance(55))
                j.values[p] = chance(30) ? pick(kOddTexts) : QStringLiteral("v%1").arg(p);
        // An executable's count cut below the values it has.
        if (j.what == What::Executable && j.declared > 0 && !j.values.isEmpty() && chance(30))
            j.lowered = below(j.declared);

        j.when = When(below(6));
        switch (j.when) {
        case When::Immediate:
            break;
        case When::Once:
            j.start = pick(kStarts);
            // A one-time job may keep an end it was given.
            if (chance(30))
                j.end = pick(kEnds);
            break;
        case When::EndOnly:
            j.end = pick(kEnds);
            break;
        case When::Calendar:
        case When::Plsql:
            // Half of the calendars in the forms the pages of the repeat frame show.
            j.repeat = QString::fromLatin1(j.when == When::Plsql ? pick(kPlsqlIntervals)
                                           : chance(50)          ? kCalendars[pick(kPageForms)]
                                                                 : pick(kCalendars));
            if (chance(80))
                j.start = pick(kStarts);
            if (chance(50))
                j.end = pick(kEnds);
            break;
        case When::Named:
            j.schedule = pick(kSchedules);
            break;
        }

        switch (below(5)) {
        case 0:
            break; // no comment at all
        case 1:
            j.comments = QString();
            break;
        default:
            j.comments = pick(kOddTexts);
        }
        if (chance(40))
            j.maxRuns = 1 + below(500);
        if (chance(40))
            j.maxFailures = 1 + below(20);
        j.priority = 1 + below(5);
        j.logLevel = QString::fromLatin1(pick(kLogLevels));
        j.restartable = chance(50);
        j.autoDrop = chance(30);
        j.stopOnClose = chance(20);
        j.jobClass = chance(25) ? QStringLiteral("BATCH_CLASS") : QString();
        // An enabled job waits for a start of its own or of its schedule: one that would start at once runs.
        j.wantEnabled = (j.when == When::Named || j.start.isSet()) && chance(50);
        return j;
    }

    std::mt19937 m_random;
};

// The block that makes the job, disabled; options are set after it.
QString made(const Job& j)
{
    QStringList args{QStringLiteral("job_name => ") + lit(j.spelled)};
    if (j.what == What::Program) {
        args << QStringLiteral("program_name => ") + lit(QString::fromLatin1(j.program->listed));
    } else {
        static const char* const types[] = {"PLSQL_BLOCK", "STORED_PROCEDURE", "EXECUTABLE"};
        args << QStringLiteral("job_type => '%1'").arg(QLatin1String(types[int(j.what)]))
             << QStringLiteral("job_action => ") + lit(j.action);
        if (j.what != What::Block)
            args << QStringLiteral("number_of_arguments => %1").arg(j.declared);
    }
    if (j.schedule) {
        QString s = QString::fromLatin1(j.schedule);
        args << QStringLiteral("schedule_name => ") + lit(s.startsWith(QLatin1String("\"SCOTT\".")) ? s.mid(8) : s);
    } else {
        if (j.start.isSet())
            args << QStringLiteral("start_date => ") + spelledMoment(j.start);
        if (!j.repeat.isEmpty())
            args << QStringLiteral("repeat_interval => ") + lit(j.repeat);
        if (j.end.isSet())
            args << QStringLiteral("end_date => ") + spelledMoment(j.end);
    }
    if (!j.jobClass.isEmpty())
        args << QStringLiteral("job_class => ") + lit(j.jobClass);
    args << QStringLiteral("enabled => FALSE")
         << QStringLiteral("auto_drop => %1").arg(j.autoDrop ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    if (j.comments.isValid())
        args << QStringLiteral("comments => ") + lit(j.comments.toString());
    QString b = QStringLiteral("begin sys.dbms_scheduler.create_job(%1);\n").arg(args.join(QStringLiteral(", ")));
    const auto set = [&](const char* attribute, const QString& value) {
        b += QStringLiteral("sys.dbms_scheduler.set_attribute(%1, '%2', %3);\n")
                 .arg(lit(j.spelled), QLatin1String(attribute), value);
    };
    if (j.maxRuns.isValid())
        set("max_runs", j.maxRuns.toString());
    if (j.maxFailures.isValid())
        set("max_failures", j.maxFailures.toString());
    if (j.priority != 3)
        set("job_priority", QString::number(j.priority));
    if (j.logLevel != QLatin1String("RUNS"))
        set("logging_level", QStringLiteral("dbms_scheduler.LOGGING_") + QString(j.logLevel).replace(' ', '_'));
    if (j.restartable)
        set("restartable", QStringLiteral("TRUE"));
    if (j.stopOnClose)
        set("stop_on_window_close", QStringLiteral("TRUE"));
    for (auto it = j.values.cbegin(); it != j.values.cend(); ++it)
        b += QStringLiteral("sys.dbms_scheduler.set_job_argument_value(%1, %2, %3);\n")
                 .arg(lit(j.spelled), QString::number(it.key()), lit(it.value()));
    if (j.lowered >= 0)
        set("number_of_arguments", QString::number(j.lowered));
    return b + QStringLiteral("end;");
}

QString describe(const Job& j)
{
    static const char* const whats[] = {"block", "procedure", "executable", "program"};
    static const char* const whens[] = {"immediate", "once", "end only", "calendar", "PL/SQL", "named"};
    QString d = QStringLiteral("%1: %2 %3")
                    .arg(j.name, QLatin1String(whats[int(j.what)]),
                         j.program ? QLatin1String(j.program->listed) : j.action.left(40));
    QStringList set;
    for (const int k : j.values.keys())
        set << QString::number(k);
    d += QStringLiteral(", %1 declared, values at %2").arg(j.declared).arg(set.join(QLatin1Char(',')));
    d += QStringLiteral(", %1").arg(QLatin1String(whens[int(j.when)]));
    if (j.schedule)
        d += QLatin1Char(' ') + QLatin1String(j.schedule);
    if (!j.repeat.isEmpty())
        d += QStringLiteral(" '%1'").arg(j.repeat);
    if (j.start.isSet())
        d += QStringLiteral(" from %1.%2 %3%4").arg(j.start.wall, j.start.fraction, j.start.zone, j.start.abbreviation);
    if (j.end.isSet())
        d += QStringLiteral(" to %1.%2 %3").arg(j.end.wall, j.end.fraction, j.end.zone);
    d += j.enabled ? QStringLiteral(", enabled") : j.broken ? QStringLiteral(", broken") : QStringLiteral(", disabled");
    return d;
}

void choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

TFrameStartEndDate* dates()
{
    return QVXJobForm->FrameSchedule1->FrameStartEndDate1;
}

QDateTime wallOf(const QString& wall)
{
    return QDateTime(QDate::fromString(wall.left(10), Qt::ISODate),
                     QTime::fromString(wall.mid(11), QStringLiteral("HH:mm:ss")));
}

} // namespace

class GeneratedJobsEdit : public EditorSaveFixture, public ::testing::WithParamInterface<int>
{
protected:
    GeneratedJobsEdit() : EditorSaveFixture(QStringLiteral("generated_jobs")) {}

    void seed(sandbox::Server& server) override
    {
        // Made in a session of a zone neither editing session has.
        server.setTimeZoneOffset(-7 * 60);
        server.setClock(QDateTime(QDate(2026, 6, 15), QTime(9, 0), QTimeZone::utc()));
        seedOtherOwners(server);
        for (int i = 0; i < 6; ++i)
            seedBroken(server, i);
    }

    // A broken job, which no call makes.
    static void seedBroken(sandbox::Server& server, int i)
    {
        server.addJob(QStringLiteral("SCOTT"), QStringLiteral("JG_BROKEN_%1").arg(i),
                      {{"JOB_ACTION", QString::fromUtf8(kBlocks[i % 4])},
                       {"SCHEDULE_TYPE", i % 2 ? QStringLiteral("PLSQL") : QStringLiteral("CALENDAR")},
                       {"START_DATE", i % 3 ? QVariant(QStringLiteral("2030-01-01 00:00:00.250000 +02:00"))
                                            : QVariant(QDateTime(QDate(2030, 7, 1), QTime(8, 0, 0, 500),
                                                                 QTimeZone("Europe/London")))},
                       {"REPEAT_INTERVAL", i % 2 ? QStringLiteral("SYSTIMESTAMP + 1") : QStringLiteral("FREQ=DAILY")},
                       {"STATE", QStringLiteral("BROKEN")},
                       {"FAILURE_COUNT", 3 + i},
                       {"MAX_FAILURES", i % 2 ? QVariant(3 + i) : QVariant()},
                       {"RUN_COUNT", 5},
                       {"LOGGING_LEVEL", QString::fromLatin1(kLogLevels[i % 4])},
                       {"COMMENTS", i % 3 ? QVariant(kOddTexts[i]) : QVariant()}});
    }

    QString sessionZone() const
    {
        const int m = std::abs(GetParam());
        return QString::asprintf("%c%02d:%02d", GetParam() < 0 ? '-' : '+', m / 60, m % 60);
    }

    // The stored value as the server reads the wall time in the zone: the text and the offset columns.
    QPair<QString, QString> serverReading(const QString& wall, const QString& fraction, const QString& zone)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn->DBEXPConnection());
        q.ParamCheck = false;
        const QString value =
            QStringLiteral("TO_TIMESTAMP_TZ('%1.%2 %3', 'YYYY-MM-DD HH24:MI:SS.FF TZR')").arg(wall, fraction, zone);
        q.SQL = QStringList{QStringLiteral("select to_char(%1, 'YYYY-MM-DD HH24:MI:SS.FF TZR') T, to_char(%1, "
                                           "'TZH:TZM TZD') H from dual")
                                .arg(value)};
        q.Open();
        return {q.FieldByName(QStringLiteral("T")).AsString(), q.FieldByName(QStringLiteral("H")).AsString()};
    }

    // Whether the wall time in the zone lies before the stored moment, as the server compares them.
    bool endsBefore(const QString& wall, const QString& fraction, const QString& zone, const QString& stored)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn->DBEXPConnection());
        q.ParamCheck = false;
        q.SQL = QStringList{
            QStringLiteral("select case when TO_TIMESTAMP_TZ('%1.%2 %3', 'YYYY-MM-DD HH24:MI:SS.FF TZR') < "
                           "TO_TIMESTAMP_TZ('%4', 'YYYY-MM-DD HH24:MI:SS.FF TZR') then 1 else 0 end B from dual")
                .arg(wall, fraction, zone, stored)};
        q.Open();
        return q.FieldByName(QStringLiteral("B")).AsInteger() == 1;
    }

    // A stored column of the job's row in a snapshot.
    static QString column(const QMap<QString, QString>& snap, const QString& key, const char* name)
    {
        return snap.value(key)
            .section(kColumnSeparator + QLatin1String(name) + QLatin1Char('='), 1)
            .section(kColumnSeparator, 0, 0);
    }
};

namespace {

// The captions of the boxes a save showed.
QStringList refusals;

// What one save must and may change: columns of the job row ("COLUMN" -> new value; a null QString: any
// new value), argument rows ("#n: VALUE" or "#n: gone"/"#n: new").
struct Expected
{
    QMap<QString, QString> must;
    QSet<QString> may;
    QMap<QString, QString> is; // columns that must read so afterwards, changed or not
    bool skip = false;
    QString refusal;   // the box a save the program knows will fail shows; it sends nothing
    QString zoneLabel; // the zone the changed date is shown in
};

const QStringList kNextRun{QStringLiteral("NEXT_RUN_DATE"), QStringLiteral("NEXT_RUN_DATE_TZR"),
                           QStringLiteral("NEXT_RUN_DATE_TZH")};

} // namespace

TEST_P(GeneratedJobsEdit, EachControlChangesItsColumnsAndNothingElse)
{
    ASSERT_EQ(exec(programsAndSchedules()), QString());
    Generator g(20261216u);
    QVector<Job> jobs;
    for (int i = 0; i < 200; ++i) {
        Job j = g.job(i);
        const QString block = made(j);
        ASSERT_EQ(exec(block), QString()) << block.toStdString();
        if (j.wantEnabled)
            j.enabled = exec(QStringLiteral("begin sys.dbms_scheduler.enable(%1); end;").arg(lit(j.spelled))).isEmpty();
        jobs << j;
    }
    for (int i = 0; i < 6; ++i) {
        Job j;
        j.name = j.spelled = QStringLiteral("JG_BROKEN_%1").arg(i);
        j.action = QString::fromUtf8(kBlocks[i % 4]);
        j.when = i % 2 ? When::Plsql : When::Calendar;
        j.repeat = i % 2 ? QStringLiteral("SYSTIMESTAMP + 1") : QStringLiteral("FREQ=DAILY");
        j.start =
            i % 3 ? Moment{QStringLiteral("2030-01-01 00:00:00"), QStringLiteral("250000"), QStringLiteral("+02:00")}
                  : Moment{QStringLiteral("2030-07-01 08:00:00"), QStringLiteral("500000"),
                           QStringLiteral("EUROPE/LONDON")};
        j.broken = true;
        j.maxFailures = i % 2 ? QVariant(3 + i) : QVariant();
        j.logLevel = QString::fromLatin1(kLogLevels[i % 4]);
        j.comments = i % 3 ? QVariant(kOddTexts[i]) : QVariant();
        j.priority = 3;
        jobs << j;
    }
    demo->setTimeZoneOffset(GetParam());
    const QMap<Edit, const char*> attributeOf{
        {Edit::Comment, "comments"},
        {Edit::Restartable, "restartable"},
        {Edit::AutoDrop, "auto_drop"},
        {Edit::MaxRuns, "max_runs"},
        {Edit::MaxFailures, "max_failures"},
        {Edit::Priority, "job_priority"},
        {Edit::LogLevel, "logging_level"},
        {Edit::StartDay, "start_date"},
        {Edit::StartHour, "start_date"},
        {Edit::StartCleared, "start_date"},
        {Edit::EndSet, "end_date"},
        {Edit::EndDay, "end_date"},
        {Edit::EndCleared, "end_date"},
        {Edit::EndHour, "end_date"},
        {Edit::RepeatCalendar, "repeat_interval"},
        {Edit::RepeatPlsql, "repeat_interval"},
        {Edit::RepeatDailyInterval, "repeat_interval"},
        {Edit::RepeatDailyTime, "repeat_interval"},
        {Edit::RepeatWeekday, "repeat_interval"},
        {Edit::RepeatWeeklyInterval, "repeat_interval"},
        {Edit::RepeatWeeklyTime, "repeat_interval"},
        {Edit::RepeatSimpleInterval, "repeat_interval"},
        {Edit::RepeatMonthDay, "repeat_interval"},
    };

    for (const Job& j : jobs) {
        const QString desc = describe(j);
        SCOPED_TRACE(desc.toStdString());
        const QString key = QStringLiteral("ALL_SCHEDULER_JOBS SCOTT.") + j.name;
        const QString argKey = QStringLiteral("ALL_SCHEDULER_JOB_ARGS SCOTT.") + j.name + QLatin1Char('#');
        const bool own = j.when != When::Named;
        const bool repeating = j.when == When::Calendar || j.when == When::Plsql;

        // The edits this job offers.
        const QList<Edit> options{Edit::Restartable, Edit::AutoDrop, Edit::MaxRuns,
                                  Edit::MaxFailures, Edit::Priority, Edit::LogLevel};
        // The options count as one choice, so that the other controls are chosen as often.
        QList<Edit> offered{Edit::Comment, Edit::Priority};
        if (!j.broken && (j.enabled || (j.what == What::Block && (j.start.isSet() || j.when == When::Named))))
            offered << Edit::Enabled;
        // Enabling a broken job schedules it again, its failures forgotten.
        if (j.broken)
            offered << Edit::Enabled;
        if (!j.broken) {
            if (j.what != What::Block && !j.enabled)
                offered << Edit::ToPlsqlBlock;
            if (j.what != What::Program)
                offered << Edit::Action;
            if (j.what == What::Procedure && !j.enabled)
                offered << Edit::Procedure;
            if (j.what == What::Program && !j.enabled)
                offered << Edit::Program;
            if (!shownPositions(j).isEmpty())
                offered << Edit::Argument;
            if (!j.enabled && j.when != When::Immediate)
                offered << Edit::ToImmediate;
            if (j.when == When::Immediate || (j.when == When::Named && !j.enabled))
                offered << Edit::ToOnce;
            if (!j.enabled && !repeating)
                offered << Edit::ToRepeating;
            if (j.when != When::Named)
                offered << Edit::ToNamed;
            else
                offered << Edit::NamedSchedule;
        }
        // The server starts a repeating job made without a start when it is made.
        const QMap<QString, QString> asMade = snapshot(j.name, Kind::Job);
        const bool hasStart = column(asMade, key, "START_DATE") != QLatin1String("<null>");
        const bool hasEnd = column(asMade, key, "END_DATE") != QLatin1String("<null>");
        if (own && hasStart)
            offered << Edit::StartDay << Edit::StartHour;
        if ((repeating || j.when == When::EndOnly) && !hasStart && !j.enabled)
            offered << Edit::StartSet;
        if (repeating && hasStart && !j.enabled)
            offered << Edit::StartCleared;
        if (repeating && !hasEnd)
            offered << Edit::EndSet;
        if (repeating && hasEnd)
            offered << Edit::EndDay << Edit::EndHour << Edit::EndCleared;
        if (repeating && hasEnd && hasStart)
            offered << Edit::EndBeforeStart;
        if (repeating)
            offered << Edit::RepeatCalendar << Edit::RepeatPlsql;
        if (j.repeat.startsWith(QLatin1String("FREQ=DAILY; INTERVAL=2")))
            offered << Edit::RepeatDailyInterval << Edit::RepeatDailyTime;
        if (j.repeat.startsWith(QLatin1String("FREQ=WEEKLY; BYDAY")))
            offered << Edit::RepeatWeekday << Edit::RepeatWeeklyInterval << Edit::RepeatWeeklyTime;
        if (j.repeat.startsWith(QLatin1String("FREQ=HOURLY; INTERVAL=6;")))
            offered << Edit::RepeatSimpleInterval;
        if (j.repeat.startsWith(QLatin1String("FREQ=MONTHLY; BYMONTH=JAN,JUL; BYMONTHDAY=1,15;")))
            offered << Edit::RepeatMonthDay;
        // The page's own controls are chosen as often as the rest together.
        for (const Edit pageEdit :
             {Edit::RepeatDailyInterval, Edit::RepeatDailyTime, Edit::RepeatWeekday, Edit::RepeatWeeklyInterval,
              Edit::RepeatWeeklyTime, Edit::RepeatSimpleInterval, Edit::RepeatMonthDay})
            if (offered.contains(pageEdit))
                for (int n = 0; n < 6; ++n)
                    offered << pageEdit;
        // The executable's own list: a row added, the last deleted, the last moved up.
        if (!j.broken && j.what == What::Executable && j.lowered < 0) {
            offered << Edit::ArgumentAdded;
            if (j.declared > 0)
                offered << Edit::ArgumentDeleted;
            if (j.values.contains(j.declared) && j.values.contains(j.declared - 1) &&
                j.values[j.declared] != j.values[j.declared - 1])
                offered << Edit::ArgumentUp << Edit::ArgumentDown;
        }

        QList<std::optional<Edit>> plan{std::nullopt};
        for (int n = 0; n < 3; ++n) {
            const Edit e = offered[g.below(int(offered.size()))];
            plan << (e == Edit::Priority ? options[g.below(int(options.size()))] : e);
        }

        bool edited = false;
        for (const std::optional<Edit>& edit : plan) {
            SCOPED_TRACE(edit ? editName(*edit) : "untouched");
            // Each edit starts from the job as made.
            if (edited && j.broken) {
                ASSERT_EQ(exec(QStringLiteral("begin sys.dbms_scheduler.drop_job(%1, force => TRUE); end;")
                                   .arg(lit(j.spelled))),
                          QString());
                seedBroken(*demo, j.name.right(1).toInt());
            } else if (edited) {
                ASSERT_EQ(exec(QStringLiteral("begin sys.dbms_scheduler.drop_job(%1, force => TRUE); end;")
                                   .arg(lit(j.spelled))),
                          QString());
                ASSERT_EQ(exec(made(j)), QString());
                if (j.enabled) {
                    ASSERT_EQ(exec(QStringLiteral("begin sys.dbms_scheduler.enable(%1); end;").arg(lit(j.spelled))),
                              QString());
                }
            }
            const QMap<QString, QString> before = snapshot(j.name, Kind::Job);
            ASSERT_TRUE(before.contains(key)) << "the job is gone";
            Expected e;
            std::function<void()> change;
            const QString storedRepeat = column(before, key, "REPEAT_INTERVAL");
            const bool enabledNow = column(before, key, "ENABLED") == QLatin1String("TRUE");
            // Dates: what to type, and how the server reads it.
            const auto dateChange = [&](bool onStart, const QString& wall, const QString& fraction,
                                        const QString& zone) {
                const auto [text, offset] = serverReading(wall, fraction, zone);
                const QString c = onStart ? QStringLiteral("START_DATE") : QStringLiteral("END_DATE");
                e.must[c + QStringLiteral("_TZR")] = text;
                e.is[c + QStringLiteral("_TZH")] = offset;
                e.may << c << c + QStringLiteral("_TZH");
                e.zoneLabel = zone;
            };
            const auto dateCleared = [&](bool onStart) {
                const QString c = onStart ? QStringLiteral("START_DATE") : QStringLiteral("END_DATE");
                for (const QString& s : {QString(), QStringLiteral("_TZR"), QStringLiteral("_TZH")})
                    e.must[c + s] = QStringLiteral("<null>");
            };
            const auto argsGone = [&] {
                for (auto it = before.cbegin(); it != before.cend(); ++it)
                    if (it.key().startsWith(argKey))
                        e.must[it.key().mid(argKey.size() - 1) + QStringLiteral(": gone")] = QString();
            };
            // The zone a newly set date takes: the other date's, else the session's.
            const QString endZoneNow = column(before, key, "END_DATE_TZR").section(QLatin1Char(' '), -1);
            const QString startZoneNow = column(before, key, "START_DATE_TZR").section(QLatin1Char(' '), -1);
            const QString newStartZone = endZoneNow != QLatin1String("<null>") ? endZoneNow : sessionZone();
            const QString newEndZone = startZoneNow != QLatin1String("<null>") ? startZoneNow : sessionZone();
            // The stored fraction and wall time of a date.
            const auto storedWall = [&](const char* c) {
                return column(before, key, c).section(QLatin1Char('.'), 0, 0);
            };
            const auto storedFraction = [&](const char* c) {
                return column(before, key, c).section(QLatin1Char('.'), 1).section(QLatin1Char(' '), 0, 0);
            };
            const bool whenChange = edit && *edit >= Edit::ToImmediate && *edit <= Edit::RepeatMonthDay;
            const bool argumentChange = edit && *edit >= Edit::ArgumentAdded && *edit <= Edit::ArgumentDown;
            if (edit && *edit == Edit::EndHour)
                for (const QString& c : kNextRun)
                    e.may << c;
            const bool whatChange = edit && *edit >= Edit::ToPlsqlBlock && *edit <= Edit::Argument;
            if (whenChange || whatChange || argumentChange || (edit && *edit == Edit::Enabled))
                for (const QString& c : kNextRun)
                    e.may << c;
            // An enabled job is disabled while what or when it runs changes, and enabled again.
            if (edit) {
                switch (*edit) {
                case Edit::Comment: {
                    const QString text = kOddTexts[g.below(int(std::size(kOddTexts)))];
                    const QString typed = text == QLatin1String("null") ? QStringLiteral("typed by hand") : text;
                    const QString old = column(before, key, "COMMENTS");
                    // Emptied, now and then.
                    const QString next = old == typed || g.chance(20) ? QString() : typed;
                    change = [next] { QVXJobForm->EDJobDesc->setText(next); };
                    if (next != old && !(next.isEmpty() && old == QLatin1String("<null>")))
                        e.must[QStringLiteral("COMMENTS")] = next.isEmpty() ? QStringLiteral("<null>") : next;
                    break;
                }
                case Edit::Enabled:
                    change = [enabledNow] { QVXJobForm->CHBJobEnabled->setChecked(!enabledNow); };
                    e.must[QStringLiteral("ENABLED")] = enabledNow ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
                    if (j.broken)
                        e.must[QStringLiteral("FAILURE_COUNT")] = QStringLiteral("0");
                    e.must[QStringLiteral("STATE")] =
                        enabledNow ? QStringLiteral("DISABLED") : QStringLiteral("SCHEDULED");
                    break;
                case Edit::ToPlsqlBlock: {
                    const QString block = QStringLiteral("begin\n  null; -- was %1\nend;").arg(j.name);
                    change = [block] {
                        choose(QVXJobForm->CBJobType, QStringLiteral("PL/SQL Block"));
                        QVXJobForm->Frameprogram1->EDSQLBlock->setPlainText(block);
                    };
                    e.must[QStringLiteral("JOB_TYPE")] = QStringLiteral("PLSQL_BLOCK");
                    e.must[QStringLiteral("JOB_ACTION")] = block;
                    e.is[QStringLiteral("NUMBER_OF_ARGUMENTS")] = QStringLiteral("0");
                    e.may << QStringLiteral("NUMBER_OF_ARGUMENTS");
                    if (j.what == What::Program) {
                        e.must[QStringLiteral("PROGRAM_OWNER")] = QStringLiteral("<null>");
                        e.must[QStringLiteral("PROGRAM_NAME")] = QStringLiteral("<null>");
                    }
                    // A block takes no arguments; the values set for the old action are no longer read.
                    for (auto it = before.cbegin(); it != before.cend(); ++it)
                        if (it.key().startsWith(argKey))
                            e.may << it.key().mid(argKey.size() - 1) + QStringLiteral(": gone");
                    break;
                }
                case Edit::Action: {
                    QString next;
                    if (j.what == What::Block) {
                        next = QStringLiteral("begin\n  null; -- edited ✓\nend;");
                        change = [next] { QVXJobForm->Frameprogram1->EDSQLBlock->setPlainText(next); };
                    } else if (j.what == What::Executable) {
                        next = QStringLiteral("/opt/edited/run 'it'");
                        change = [next] { QVXJobForm->Frameprogram1->EDExecuteFile->setText(next); };
                    } else {
                        // The procedure is chosen in its own list.
                        e.skip = true;
                        break;
                    }
                    e.must[QStringLiteral("JOB_ACTION")] = next;
                    break;
                }
                case Edit::Procedure: {
                    // To one without arguments: the values go with the old one.
                    const bool same = j.action.endsWith(QLatin1String("REFRESH_STATS"));
                    const QString next = same ? QStringLiteral("ARCHIVE_ORDERS") : QStringLiteral("REFRESH_STATS");
                    change = [next] {
                        TFrameprogram* f = QVXJobForm->Frameprogram1;
                        choose(f->CBSchema, QStringLiteral("SCOTT"));
                        choose(f->CBProcedure, next);
                    };
                    e.must[QStringLiteral("JOB_ACTION")] = QStringLiteral("\"SCOTT\".") + next;
                    e.must[QStringLiteral("NUMBER_OF_ARGUMENTS")] = same ? QStringLiteral("2") : QStringLiteral("0");
                    argsGone();
                    // The new procedure's arguments are set, empty, as a new job's are.
                    if (same)
                        e.must[QStringLiteral("#1: new")] = e.must[QStringLiteral("#2: new")] = QString();
                    break;
                }
                case Edit::Program: {
                    const bool same = j.program->name == QLatin1String("PG_BLOCK");
                    const QString next = same ? QStringLiteral("P_CLEANUP") : QStringLiteral("PG_BLOCK");
                    change = [next] {
                        choose(QVXJobForm->CBProgramName, QStringLiteral("\"SCOTT\".\"%1\"").arg(next));
                    };
                    e.must[QStringLiteral("PROGRAM_NAME")] = next;
                    if (QLatin1String(j.program->owner) != QLatin1String("SCOTT"))
                        e.must[QStringLiteral("PROGRAM_OWNER")] = QStringLiteral("SCOTT");
                    e.may << QStringLiteral("NUMBER_OF_ARGUMENTS");
                    argsGone();
                    break;
                }
                case Edit::Argument: {
                    const QList<int> shown = shownPositions(j);
                    const int p = shown[g.below(int(shown.size()))];
                    QString value = kOddTexts[g.below(int(std::size(kOddTexts)))];
                    if (value == QLatin1String("null") || value.trimmed().isEmpty())
                        value = QStringLiteral("typed %1").arg(p);
                    const QString k = argKey + QString::number(p);
                    if (column(before, k, "VALUE") == value)
                        value += QLatin1Char('!');
                    change = [p, value] { typeArgument(QVXJobForm->Frameprogram1, p, value); };
                    if (before.contains(k)) {
                        e.must[QStringLiteral("#%1: VALUE").arg(p)] = value;
                        e.may << QStringLiteral("#%1: ARGUMENT_NAME").arg(p);
                    } else {
                        e.must[QStringLiteral("#%1: new").arg(p)] = QString();
                    }
                    break;
                }
                case Edit::ToImmediate:
                    change = [] { choose(QVXJobForm->CBScheduleType, QStringLiteral("Immediate")); };
                    e.is[QStringLiteral("SCHEDULE_TYPE")] = QStringLiteral("IMMEDIATE");
                    e.may << QStringLiteral("SCHEDULE_TYPE");
                    if (j.when == When::Named)
                        e.must[QStringLiteral("SCHEDULE_NAME")] = e.must[QStringLiteral("SCHEDULE_OWNER")] =
                            QStringLiteral("<null>");
                    if (column(before, key, "START_DATE") != QLatin1String("<null>"))
                        dateCleared(true);
                    if (column(before, key, "END_DATE") != QLatin1String("<null>"))
                        dateCleared(false);
                    if (storedRepeat != QLatin1String("<null>"))
                        e.must[QStringLiteral("REPEAT_INTERVAL")] = QStringLiteral("<null>");
                    break;
                case Edit::ToOnce:
                    // A start set on a job that had no date: in the session's zone.
                    change = [] {
                        choose(QVXJobForm->CBScheduleType, QStringLiteral("Once"));
                        dates()->DPStart()->setDate(QDate(2031, 1, 2));
                        dates()->TPStart()->setTime(QTime(10, 20, 30));
                    };
                    e.must[QStringLiteral("SCHEDULE_TYPE")] = QStringLiteral("ONCE");
                    if (j.when == When::Named)
                        e.must[QStringLiteral("SCHEDULE_NAME")] = e.must[QStringLiteral("SCHEDULE_OWNER")] =
                            QStringLiteral("<null>");
                    dateChange(true, QStringLiteral("2031-01-02 10:20:30"), QStringLiteral("000000"), newStartZone);
                    break;
                case Edit::ToRepeating: {
                    const QString next = QStringLiteral("FREQ=HOURLY;INTERVAL=4");
                    change = [next] {
                        choose(QVXJobForm->CBScheduleType, QStringLiteral("Repeating"));
                        TFrameRepeat* r = QVXJobForm->FrameRepeat1;
                        r->PGCPeriod->setCurrentWidget(r->TBComplex);
                        r->MComplex->setPlainText(next);
                    };
                    e.must[QStringLiteral("SCHEDULE_TYPE")] = QStringLiteral("CALENDAR");
                    e.must[QStringLiteral("REPEAT_INTERVAL")] = next;
                    if (j.when == When::Named)
                        e.must[QStringLiteral("SCHEDULE_NAME")] = e.must[QStringLiteral("SCHEDULE_OWNER")] =
                            QStringLiteral("<null>");
                    // The type clears both dates' boxes; the server starts a repeating job without a
                    // start when its interval is set.
                    for (const char* c : {"START_DATE", "START_DATE_TZR", "START_DATE_TZH"})
                        e.may << QLatin1String(c);
                    if (column(before, key, "END_DATE") != QLatin1String("<null>"))
                        dateCleared(false);
                    break;
                }
                case Edit::ToNamed:
                case Edit::NamedSchedule: {
                    QString next;
                    do
                        next = QString::fromLatin1(g.pick(kSchedules));
                    while (j.schedule && next == QLatin1String(j.schedule));
                    change = [next, edit] {
                        if (*edit == Edit::ToNamed)
                            choose(QVXJobForm->CBScheduleType, QStringLiteral("Named Schedule"));
                        choose(QVXJobForm->CBNamedSchedules, next);
                    };
                    const QString owner = next.section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('"'));
                    e.must[QStringLiteral("SCHEDULE_NAME")] =
                        next.section(QLatin1Char('.'), 1).remove(QLatin1Char('"'));
                    if (!j.schedule ||
                        !QString::fromLatin1(j.schedule).startsWith(next.section(QLatin1Char('.'), 0, 0)))
                        e.must[QStringLiteral("SCHEDULE_OWNER")] = owner;
                    if (*edit == Edit::ToNamed) {
                        e.must[QStringLiteral("SCHEDULE_TYPE")] = QStringLiteral("NAMED");
                        if (column(before, key, "START_DATE") != QLatin1String("<null>"))
                            dateCleared(true);
                        if (column(before, key, "END_DATE") != QLatin1String("<null>"))
                            dateCleared(false);
                        if (storedRepeat != QLatin1String("<null>"))
                            e.must[QStringLiteral("REPEAT_INTERVAL")] = QStringLiteral("<null>");
                    }
                    break;
                }
                case Edit::StartDay:
                case Edit::StartHour: {
                    const QDateTime wall = wallOf(storedWall("START_DATE_TZR"));
                    const QDateTime next =
                        *edit == Edit::StartDay ? wall.addDays(1) : QDateTime(wall.date(), wall.time().addSecs(3600));
                    if (next.date() != wall.date() && *edit == Edit::StartHour) {
                        e.skip = true;
                        break;
                    }
                    change = [edit] {
                        if (*edit == Edit::StartDay)
                            dates()->DPStart()->setDate(dates()->DPStart()->date().addDays(1));
                        else
                            dates()->TPStart()->setTime(dates()->TPStart()->time().addSecs(3600));
                    };
                    dateChange(true, next.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                               storedFraction("START_DATE_TZR"), startZoneNow);
                    break;
                }
                case Edit::StartSet:
                    change = [] {
                        dates()->CHBStart()->setChecked(true);
                        dates()->DPStart()->setDate(QDate(2031, 7, 4));
                        dates()->TPStart()->setTime(QTime(4, 5, 6));
                    };
                    dateChange(true, QStringLiteral("2031-07-04 04:05:06"), QStringLiteral("000000"), newStartZone);
                    if (!repeating) {
                        e.is[QStringLiteral("SCHEDULE_TYPE")] = QStringLiteral("ONCE");
                        e.may << QStringLiteral("SCHEDULE_TYPE");
                    }
                    break;
                case Edit::StartCleared:
                    change = [] { dates()->CHBStart()->setChecked(false); };
                    dateCleared(true);
                    break;
                case Edit::EndSet:
                    change = [] {
                        dates()->CHBStop()->setChecked(true);
                        dates()->DPEnd()->setDate(QDate(2034, 1, 15));
                        dates()->TPEnd()->setTime(QTime(18, 45));
                    };
                    dateChange(false, QStringLiteral("2034-01-15 18:45:00"), QStringLiteral("000000"), newEndZone);
                    break;
                case Edit::EndDay: {
                    const QDateTime wall = wallOf(storedWall("END_DATE_TZR"));
                    change = [] { dates()->DPEnd()->setDate(dates()->DPEnd()->date().addDays(1)); };
                    dateChange(false, wall.addDays(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                               storedFraction("END_DATE_TZR"), endZoneNow);
                    break;
                }
                case Edit::EndHour: {
                    const QDateTime wall = wallOf(storedWall("END_DATE_TZR"));
                    const QDateTime next(wall.date(), wall.time().addSecs(3600));
                    if (next.time() < wall.time()) {
                        e.skip = true;
                        break;
                    }
                    change = [] { dates()->TPEnd()->setTime(dates()->TPEnd()->time().addSecs(3600)); };
                    dateChange(false, next.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                               storedFraction("END_DATE_TZR"), endZoneNow);
                    break;
                }
                case Edit::EndCleared:
                    change = [] { dates()->CHBStop()->setChecked(false); };
                    dateCleared(false);
                    break;
                case Edit::EndBeforeStart: {
                    // The end's wall time an hour before the start's, in the end's own zone: before the
                    // start or not as the two zones have it.
                    const QDateTime start = wallOf(storedWall("START_DATE_TZR"));
                    const QString wall = start.addSecs(-3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    const QString fraction = storedFraction("END_DATE_TZR");
                    const bool endFirst = endsBefore(wall, fraction, endZoneNow, column(before, key, "START_DATE_TZR"));
                    change = [endFirst, start] {
                        if (endFirst) {
                            ModalAnswer box;
                            box.action = [](QDialog* d) {
                                auto* error = qobject_cast<TOraErrorDialog*>(d);
                                refusals << (error ? error->LBText()->text() : d->windowTitle());
                            };
                            ModalService::pushAnswer(box);
                        }
                        dates()->DPEnd()->setDate(start.addSecs(-3600).date());
                        dates()->TPEnd()->setTime(start.addSecs(-3600).time());
                    };
                    if (endFirst)
                        e.refusal = QStringLiteral("The end date is before the start date.");
                    else
                        dateChange(false, wall, fraction, endZoneNow);
                    break;
                }
                case Edit::RepeatCalendar:
                case Edit::RepeatPlsql: {
                    const QString next = *edit == Edit::RepeatCalendar
                                             ? QStringLiteral("FREQ=WEEKLY;BYDAY=FRI;BYHOUR=17")
                                             : QStringLiteral("SYSTIMESTAMP + 7");
                    change = [next] {
                        TFrameRepeat* r = QVXJobForm->FrameRepeat1;
                        r->PGCPeriod->setCurrentWidget(r->TBComplex);
                        r->MComplex->setPlainText(next);
                    };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] = next;
                    const QString type =
                        *edit == Edit::RepeatCalendar ? QStringLiteral("CALENDAR") : QStringLiteral("PLSQL");
                    if (column(before, key, "SCHEDULE_TYPE") != type)
                        e.must[QStringLiteral("SCHEDULE_TYPE")] = type;
                    break;
                }
                case Edit::RepeatDailyInterval:
                    change = [] { QVXJobForm->FrameRepeat1->SEDailyRepeatInterval->SetValue(5); };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] =
                        QStringLiteral("FREQ=DAILY; INTERVAL=5; BYHOUR=6; BYMINUTE=30; BYSECOND=0;");
                    break;
                case Edit::RepeatDailyTime:
                    change = [] { QVXJobForm->FrameRepeat1->TPDaily->setTime(QTime(23, 15, 10)); };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] =
                        QStringLiteral("FREQ=DAILY; INTERVAL=2; BYHOUR=23; BYMINUTE=15; BYSECOND=10;");
                    break;
                case Edit::RepeatWeekday:
                    // Friday ticked beside Monday and Wednesday.
                    change = [] {
                        TCheckListBox* days = QVXJobForm->FrameRepeat1->CHBLWeekDays;
                        const QList<QListWidgetItem*> friday =
                            days->findItems(QStringLiteral("Friday"), Qt::MatchExactly);
                        ASSERT_EQ(friday.size(), 1);
                        friday[0]->setCheckState(Qt::Checked);
                    };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] =
                        QStringLiteral("FREQ=WEEKLY; BYDAY=MON,WED,FRI; BYHOUR=7; BYMINUTE=0; BYSECOND=0;");
                    break;
                case Edit::RepeatWeeklyInterval:
                    change = [] { QVXJobForm->FrameRepeat1->SEWeeklyRepeatInterval->SetValue(3); };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] =
                        QStringLiteral("FREQ=WEEKLY; INTERVAL=3; BYDAY=MON,WED; BYHOUR=7; BYMINUTE=0; BYSECOND=0;");
                    break;
                case Edit::RepeatWeeklyTime:
                    change = [] { QVXJobForm->FrameRepeat1->TPWeekly->setTime(QTime(19, 5)); };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] =
                        QStringLiteral("FREQ=WEEKLY; BYDAY=MON,WED; BYHOUR=19; BYMINUTE=5; BYSECOND=0;");
                    break;
                case Edit::RepeatSimpleInterval:
                    change = [] { QVXJobForm->FrameRepeat1->SPSimpleInterval->SetValue(8); };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] = QStringLiteral("FREQ=HOURLY; INTERVAL=8;");
                    break;
                case Edit::RepeatMonthDay:
                    change = [] {
                        TCheckListBox* days = QVXJobForm->FrameRepeat1->CHBLDayOfMonth;
                        const QList<QListWidgetItem*> tenth = days->findItems(QStringLiteral("10"), Qt::MatchExactly);
                        ASSERT_EQ(tenth.size(), 1);
                        tenth[0]->setCheckState(Qt::Checked);
                    };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] = QStringLiteral(
                        "FREQ=MONTHLY; BYMONTH=JAN,JUL; BYMONTHDAY=1,10,15; BYHOUR=3; BYMINUTE=0; BYSECOND=0;");
                    break;
                case Edit::ArgumentAdded: {
                    const int n = j.declared + 1;
                    change = [n] {
                        TFrameprogram* f = QVXJobForm->Frameprogram1;
                        f->SBAddExecArgument->click();
                        typeArgument(f, n, QStringLiteral("added ✓"));
                    };
                    e.must[QStringLiteral("NUMBER_OF_ARGUMENTS")] = QString::number(n);
                    e.must[QStringLiteral("#%1: new").arg(n)] = QString();
                    break;
                }
                case Edit::ArgumentDeleted: {
                    const int n = j.declared;
                    change = [] {
                        TFrameprogram* f = QVXJobForm->Frameprogram1;
                        f->SDExecArgList()->Last();
                        f->SBDeleteExecArgument->click();
                    };
                    e.must[QStringLiteral("NUMBER_OF_ARGUMENTS")] = QString::number(n - 1);
                    if (before.contains(argKey + QString::number(n)))
                        e.must[QStringLiteral("#%1: gone").arg(n)] = QString();
                    break;
                }
                case Edit::ArgumentUp:
                case Edit::ArgumentDown: {
                    // The last two rows trade places, from either of them.
                    const int n = j.declared;
                    change = [edit, n] {
                        TFrameprogram* f = QVXJobForm->Frameprogram1;
                        ASSERT_TRUE(f->SDExecArgList()->Locate(QStringLiteral("ARGUMENT_POSITION"),
                                                               QString::number(*edit == Edit::ArgumentUp ? n : n - 1)));
                        (*edit == Edit::ArgumentUp ? f->SBUp : f->SBDown)->click();
                    };
                    e.must[QStringLiteral("#%1: VALUE").arg(n - 1)] = j.values[n];
                    e.must[QStringLiteral("#%1: VALUE").arg(n)] = j.values[n - 1];
                    break;
                }
                case Edit::Restartable:
                case Edit::AutoDrop: {
                    const char* c = *edit == Edit::Restartable ? "RESTARTABLE" : "AUTO_DROP";
                    const bool now = column(before, key, c) == QLatin1String("TRUE");
                    change = [edit, now] {
                        (*edit == Edit::Restartable ? QVXJobForm->CHBrestartable : QVXJobForm->CHBautodrop)
                            ->setChecked(!now);
                    };
                    e.must[QLatin1String(c)] = now ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
                    break;
                }
                case Edit::MaxRuns:
                case Edit::MaxFailures:
                case Edit::Priority: {
                    const char* c = *edit == Edit::MaxRuns       ? "MAX_RUNS"
                                    : *edit == Edit::MaxFailures ? "MAX_FAILURES"
                                                                 : "JOB_PRIORITY";
                    const QString old = column(before, key, c);
                    int next;
                    if (*edit == Edit::Priority) {
                        do
                            next = 1 + g.below(5);
                        while (QString::number(next) == old);
                    } else {
                        // Cleared where one is set, half the time.
                        next = old != QLatin1String("<null>") && g.chance(50) ? 0 : 1 + g.below(1000);
                        if (QString::number(next) == old)
                            ++next;
                    }
                    change = [edit, next] {
                        (*edit == Edit::MaxRuns       ? QVXJobForm->SPMaxRuns
                         : *edit == Edit::MaxFailures ? QVXJobForm->SPMaxFailures
                                                      : QVXJobForm->SPJobPriority)
                            ->SetValue(next);
                    };
                    if (next == 0 && old == QLatin1String("<null>"))
                        break;
                    e.must[QLatin1String(c)] = next == 0 ? QStringLiteral("<null>") : QString::number(next);
                    break;
                }
                case Edit::LogLevel: {
                    const QString old = column(before, key, "LOGGING_LEVEL");
                    QString next;
                    do
                        next = QString::fromLatin1(g.pick(kLogLevels));
                    while (next == old);
                    change = [next] {
                        choose(QVXJobForm->CBLogLevel, QStringLiteral("LOGGING_") + QString(next).replace(' ', '_'));
                    };
                    e.must[QStringLiteral("LOGGING_LEVEL")] = next;
                    break;
                }
                }
            }
            if (e.skip)
                continue;
            edited = edit.has_value();
            QString shownZone;
            const auto userChange = [&] {
                if (!e.zoneLabel.isEmpty())
                    shownZone = e.must.contains(QStringLiteral("START_DATE_TZR")) ? dates()->LBStartZone()->text()
                                                                                  : dates()->LBEndZone()->text();
                if (change)
                    change();
            };
            refusals.clear();
            const QString blocked = saveThroughTheLauncher(Kind::Job, j.name, userChange);
            if (!e.refusal.isEmpty()) {
                // The preview shows the one box and records nothing; OK shows it again and sends nothing.
                EXPECT_EQ(refusals, QStringList{e.refusal});
                EXPECT_EQ(blocked, QStringLiteral("the dialog stayed open after OK"));
                EXPECT_EQ(recorded, QStringList());
                EXPECT_EQ(sent, QStringList());
                const QMap<QString, QString> changed = differences(before, snapshot(j.name, Kind::Job));
                EXPECT_TRUE(changed.isEmpty()) << described(changed).toStdString();
                continue;
            }
            EXPECT_EQ(blocked, QString()) << sent.join(QLatin1Char('\n')).toStdString();
            if (!blocked.isEmpty())
                continue;
            // What "SQL.." shows is what OK sends; an untouched job is sent nothing.
            // A call whose refusal the save ignores is sent as shown.
            QStringList sentTexts = sent;
            for (QString& t : sentTexts)
                if (t.startsWith(QLatin1String("failed: ")))
                    t = t.mid(8);
            EXPECT_EQ(sentTexts, recorded);
            // An edit of one attribute sends that attribute only, beside disabling and enabling the job.
            if (edit && attributeOf.contains(*edit)) {
                static const QRegularExpression attribute(QStringLiteral("attribute => '([a-z_]+)'"));
                QStringList others;
                for (const QString& t : sentTexts) {
                    const QRegularExpressionMatch m = attribute.match(t);
                    if (m.hasMatch() ? m.captured(1) != QLatin1String(attributeOf.value(*edit))
                                     : !t.contains(QLatin1String("dbms_scheduler.enable(")) &&
                                           !t.contains(QLatin1String("dbms_scheduler.disable(")))
                        others << t;
                }
                EXPECT_EQ(others, QStringList());
            }
            if (!edit) {
                EXPECT_EQ(sent, QStringList());
            }
            if (!e.zoneLabel.isEmpty()) {
                EXPECT_EQ(shownZone, e.zoneLabel);
            }

            const QMap<QString, QString> after = snapshot(j.name, Kind::Job);
            const QMap<QString, QString> changed = differences(before, after, Broken::MayEndDisabled);
            QStringList unexpected, wrong;
            QMap<QString, QString> must = e.must;
            for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
                QString c;
                if (it.key().startsWith(key + QStringLiteral(": ")))
                    c = it.key().mid(key.size() + 2);
                else if (it.key().startsWith(argKey))
                    c = it.key().mid(argKey.size() - 1);
                if (must.contains(c)) {
                    const QString want = must.take(c);
                    const QString is = it.value().section(QStringLiteral(" -> "), 1).section(QLatin1Char('='), 1);
                    if (!want.isNull() && is != want)
                        wrong << it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(", wanted ") + want;
                } else if (!e.may.contains(c)) {
                    unexpected << it.key() + QStringLiteral(": ") + it.value();
                }
            }
            EXPECT_EQ(unexpected, QStringList()) << sent.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(wrong, QStringList()) << sent.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(must.keys(), QStringList()) << "did not change\n" << sent.join(QLatin1Char('\n')).toStdString();
            for (auto it = e.is.cbegin(); it != e.is.cend(); ++it)
                EXPECT_EQ(column(after, key, it.key().toLatin1().constData()), it.value()) << it.key().toStdString();
            // An enabled job on a plain start runs first at its start.
            if (edit && (*edit == Edit::StartDay || *edit == Edit::StartHour) &&
                column(after, key, "ENABLED") == QLatin1String("TRUE") &&
                (j.when == When::Once || storedRepeat == QLatin1String("FREQ=DAILY"))) {
                EXPECT_EQ(column(after, key, "NEXT_RUN_DATE_TZR"), column(after, key, "START_DATE_TZR"));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SessionZones, GeneratedJobsEdit, ::testing::Values(60, -5 * 60),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param > 0 ? std::string("SessionPlus1") : std::string("SessionMinus5");
                         });
