#pragma once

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

// The generated jobs the job dialog's tests edit: what they run and when, in every kind a DBA leaves
// behind, the blocks that make them, and the suite that seeds the demo with them.

namespace {

using Kind = EditedKind;

inline QString lit(const QString& text)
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
inline QString programsAndSchedules()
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

inline void seedOtherOwners(sandbox::Server& s)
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
inline QList<int> shownPositions(const Job& j)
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

inline QString spelledMoment(const Moment& m)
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
inline QString made(const Job& j)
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

inline QString describe(const Job& j)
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

inline void choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

inline TFrameStartEndDate* dates()
{
    return QVXJobForm->FrameSchedule1->FrameStartEndDate1;
}

inline QDateTime wallOf(const QString& wall)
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
