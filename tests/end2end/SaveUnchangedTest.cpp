#include "EditorSaveFixture.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// What a DBA made outside the program, with DBMS_SCHEDULER calls: odd names, every calendar clause,
// dates written every way Oracle takes them, texts full of what a generated block must keep intact.
using Kind = EditedKind;

struct Made
{
    Kind kind;
    QString name;       // as the dictionary holds it
    QStringList blocks; // run in order
};

QString lit(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// A name as a call gives it: quoted when it keeps its case or holds odd characters; a plain name of odd
// length typed in lower case, which the server stores upper-cased.
QString spelled(const QString& stored)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
    if (!plain.match(stored).hasMatch())
        return QLatin1Char('"') + stored + QLatin1Char('"');
    return stored.size() % 2 ? stored.toLower() : stored;
}

// Names: plain, mixed case, blanks, thirty characters.
QString nameFor(const char* prefix, int i)
{
    const QString base = QString::fromLatin1(prefix) + QString::number(i);
    switch (i % 6) {
    case 1:
        return QStringLiteral("Mixed") + base;
    case 3:
        return base.toLower() + QStringLiteral(" x");
    case 5:
        return (base + QStringLiteral("_ABCDEFGHIJKLMNOPQRSTUVWXYZ0123")).left(30);
    default:
        return base;
    }
}

// Moments in time as a create call spells them. Years 1 to 9999, zones from -12:00 to +14:00 and regions
// of both hemispheres at their clock changes, fractions of one to nine digits, the server's clock, and
// literals and masks of every kind.
const char* const kMoments[] = {
    "TO_TIMESTAMP_TZ('2031-03-09 07:15:00.1 -12:00', 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM')",
    "TIMESTAMP '2030-06-30 23:59:59.123456789 +14:00'",
    "TO_TIMESTAMP_TZ('2024-10-27 01:30:00.12 Europe/London BST', 'YYYY-MM-DD HH24:MI:SS.FF TZR TZD')",
    "TO_TIMESTAMP_TZ('2024-10-27 01:30:00.12 Europe/London GMT', 'YYYY-MM-DD HH24:MI:SS.FF TZR TZD')",
    "TO_TIMESTAMP_TZ('07-APR-2030 02:30:00.250 AM Australia/Sydney', 'DD-MON-YYYY HH:MI:SS.FF3 AM TZR')",
    "TO_TIMESTAMP_TZ('2030-10-06 03:00:00 Australia/Sydney', 'YYYY-MM-DD HH24:MI:SS TZR')",
    "TIMESTAMP '2030-02-16 23:30:00.1234 America/Sao_Paulo'",
    "TO_TIMESTAMP_TZ('20300101 000000.12345 Asia/Kolkata', 'YYYYMMDD HH24MISS.FF TZR')",
    "TIMESTAMP '2030-01-01 09:00:00 UTC'",
    "SYSTIMESTAMP",
    "SYSDATE",
    "TO_TIMESTAMP_TZ('0001-01-01 00:00:00 +00:00', 'YYYY-MM-DD HH24:MI:SS TZH:TZM')",
    "TO_TIMESTAMP_TZ('1899-12-30 00:00:00.000001 -03:00', 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM')",
    "TO_TIMESTAMP_TZ('31.12.9998 12:00:00.5555555 +09:30', 'DD.MM.YYYY HH24:MI:SS.FF TZH:TZM')",
    "TO_TIMESTAMP('2030-05-05 05:05:05.1234567', 'YYYY-MM-DD HH24:MI:SS.FF')",
    "TO_TIMESTAMP_TZ('2030-08-01T12:00:00.123 +05:30', 'YYYY-MM-DD\"T\"HH24:MI:SS.FF TZH:TZM')",
    "TO_DATE('2029-12-31 22:00', 'YYYY-MM-DD HH24:MI')",
    "TIMESTAMP '1850-07-14 12:00:00 Europe/London'",
    "FROM_TZ(TIMESTAMP '2030-03-30 02:30:00', 'America/Sao_Paulo')",
    "FROM_TZ(CAST(TO_DATE('2030-04-07 02:30', 'YYYY-MM-DD HH24:MI') AS TIMESTAMP), 'Australia/Sydney')",
    "SYSTIMESTAMP AT TIME ZONE 'Asia/Kolkata'",
    "TIMESTAMP '2030-01-15 08:00:00.75 Pacific/Chatham'",
    "TO_TIMESTAMP_TZ('15-JAN-30 08.00.00.000000 AM +01:00', 'DD-MON-RR HH.MI.SSXFF AM TZR')",
};

// Ends that lie after every start above and after the clock.
const char* const kEnds[] = {
    "TO_TIMESTAMP_TZ('9999-12-31 23:59:59.999999 +14:00', 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM')",
    "TIMESTAMP '9999-06-01 00:00:00.1 -12:00'",
    "TO_TIMESTAMP_TZ('2099-03-28 01:30:00.123456789 Europe/London', 'YYYY-MM-DD HH24:MI:SS.FF TZR')",
    "TIMESTAMP '9000-01-01 00:00:00 Australia/Sydney'",
    "SYSTIMESTAMP + INTERVAL '30000' DAY(5)",
};

// Calendars: every BYxxx clause, combinations with INCLUDE, EXCLUDE and INTERSECT, schedule lists, and
// spellings with blanks, lower case and trailing separators.
const char* const kCalendars[] = {
    "FREQ=YEARLY;BYWEEKNO=1,-1;BYDAY=MON;BYHOUR=4",
    "FREQ=YEARLY;BYYEARDAY=-1,1,100;BYHOUR=0;BYMINUTE=0;BYSECOND=0",
    "FREQ=YEARLY;BYDATE=0101,0704,1225",
    "FREQ=MONTHLY;BYMONTHDAY=1,15,-1;BYHOUR=12",
    "FREQ=MONTHLY;BYDAY=1MON,-1FRI",
    "FREQ=WEEKLY;BYDAY=SAT,SUN;BYHOUR=9,21;BYMINUTE=15,45;BYSECOND=30",
    "FREQ=MONTHLY;BYDAY=MON,TUE,WED,THU,FRI;BYSETPOS=-1",
    "FREQ=YEARLY;BYMONTH=FEB;BYMONTHDAY=29",
    "FREQ=DAILY;INCLUDE=S_NIGHTLY",
    "FREQ=DAILY;BYHOUR=6;EXCLUDE=S_WORKDAYS",
    "FREQ=HOURLY;INTERSECT=S_WORKDAYS",
    "S_NIGHTLY,S_WORKDAYS",
    "freq = hourly ; interval = 3 ;",
    " Freq=Minutely;Interval=90 ",
    "FREQ=SECONDLY;INTERVAL=999",
    "FREQ=MONTHLY;BYMONTH=1,4,7,10;BYMONTHDAY=-3",
    "FREQ=DAILY;INTERVAL=999",
    "FREQ=WEEKLY;INTERVAL=52;BYDAY=WED",
};

// Comments: a quote, statement separators, comment marks, tabs, CR LF, unicode, "null" texts, a long one.
QString commentFor(int i)
{
    static const QStringList comments = {
        QString(),
        QStringLiteral("it's; -- not a comment /* nor this */ end;"),
        QStringLiteral("tab\there\r\nCR LF line"),
        QStringLiteral("null"),
        QStringLiteral("Sydney ☀ São Paulo ❄ कोलकाता"),
        QStringLiteral("NuLl "),
        QString(1200, QLatin1Char('w')) + QStringLiteral("'"),
        QStringLiteral("begin null; end;"),
        QStringLiteral(" "),
        QStringLiteral("''quoted twice''"),
        QStringLiteral("line\nline\n"),
    };
    return comments[i % comments.size()];
}

// The schedules, varied along dimensions that step at different rates.
QVector<Made> schedules()
{
    QVector<Made> r;
    const int count = 160;
    for (int i = 0; i < count; ++i) {
        Made m{Kind::Schedule, nameFor("SV", i), {}};
        const int shape = i % 5; // start and calendar, start, calendar alone, start calendar end, calendar end
        const QString calendar = QString::fromLatin1(kCalendars[(i * 7 + i / 11) % std::size(kCalendars)]);
        const QString start = QString::fromLatin1(kMoments[(i * 5 + i / 3) % std::size(kMoments)]);
        // The one start late in 9998 is followed only by the ends in 9999.
        const QString end =
            QString::fromLatin1(kEnds[start.contains(QLatin1String("9998")) ? i % 2 : i / 2 % std::size(kEnds)]);
        QStringList args{QStringLiteral("schedule_name => ") + lit(spelled(m.name))};
        if (shape != 2 && shape != 4)
            args << QStringLiteral("start_date => ") + start;
        if (shape != 1)
            args << QStringLiteral("repeat_interval => ") + lit(calendar);
        if (shape >= 3)
            args << QStringLiteral("end_date => ") + end;
        const QString comment = commentFor(i);
        if (!comment.isNull() || i % 4 == 0)
            args << QStringLiteral("comments => ") + (comment.isNull() ? QStringLiteral("NULL") : lit(comment));
        // Positional notation for some: the first two arguments.
        QString call = args.join(QStringLiteral(", "));
        if (i % 9 == 4 && args.size() >= 2 && args[1].startsWith(QLatin1String("start_date")))
            call = lit(spelled(m.name)) + QStringLiteral(", ") + start +
                   (args.size() > 2 ? QStringLiteral(", ") + args.mid(2).join(QStringLiteral(", ")) : QString());
        m.blocks << QStringLiteral("BEGIN\n\tDBMS_SCHEDULER.CREATE_SCHEDULE(%1);\nEND;").arg(call);
        r << m;
    }
    // Event schedules: a condition and a queue, with and without a start and an end.
    for (int i = 0; i < 6; ++i) {
        Made m{Kind::Schedule, nameFor("SE", i), {}};
        QStringList args{QStringLiteral("schedule_name => ") + lit(spelled(m.name)),
                         QStringLiteral("event_condition => ") +
                             lit(QStringLiteral("tab.user_data.event_name = 'FILE_%1'").arg(i)),
                         QStringLiteral("queue_spec => 'SCOTT.FILE_EVENTS_Q'")};
        if (i % 2)
            args << QStringLiteral("start_date => ") + QString::fromLatin1(kMoments[i * 3]);
        if (i % 3 == 2)
            args << QStringLiteral("end_date => ") + QString::fromLatin1(kEnds[i % std::size(kEnds)]);
        args << QStringLiteral("comments => ") + lit(commentFor(i + 1));
        m.blocks << QStringLiteral("begin sys.dbms_scheduler.create_event_schedule(%1); end;")
                        .arg(args.join(QStringLiteral(", ")));
        r << m;
    }
    return r;
}

// Jobs: what they run, when, in which class, with which attributes, arguments and state.
struct What
{
    const char* create;                 // the create_job arguments
    int arguments;                      // positions the job may give values to
    bool canRun;                        // enabling it is valid
    const char* argumentName = nullptr; // a program argument a value may be set by name
};

const What kWhats[] = {
    {"job_type => 'PLSQL_BLOCK', job_action => 'begin\r\n\tnull; -- it''s /* done */\r\nend;'", 0, true},
    {"job_type => 'plsql_block', job_action => 'null'", 0, true},
    {"job_type => 'PLSQL_BLOCK', job_action => 'declare x varchar2(10) := ''a;b''; begin null; end;'", 0, true},
    {"job_type => 'PLSQL_BLOCK', job_action => 'begin null; /* Sydney ☀ */ end;   '", 0, true},
    {"job_type => 'STORED_PROCEDURE', job_action => 'SCOTT.REFRESH_STATS'", 0, true},
    {"job_type => 'STORED_PROCEDURE', job_action => 'archive_orders', number_of_arguments => 2", 2, true},
    {"job_type => 'STORED_PROCEDURE', job_action => 'PKG_REPORTS.SEND_MAIL', number_of_arguments => 3", 3, true},
    {"job_type => 'STORED_PROCEDURE', job_action => '\"SCOTT\".\"ARCHIVE_ORDERS\"', number_of_arguments => 1", 1, true},
    {"job_type => 'STORED_PROCEDURE', job_action => 'HR.PAYROLL_RUN', number_of_arguments => 1", 1, true},
    {"job_type => 'STORED_PROCEDURE', job_action => 'DBMS_STATS.GATHER_SCHEMA_STATS'", 0, true},
    {"job_type => 'EXECUTABLE', job_action => '/usr/bin/env', number_of_arguments => 4", 4, true},
    {"job_type => 'EXECUTABLE', job_action => 'C:\\Program Files\\Tool\\run it.exe'", 0, true},
    {"job_type => 'CHAIN', job_action => 'NIGHTLY_CHAIN'", 0, false},
    {"program_name => 'P_ARCHIVE'", 2, true, "P_TARGET"},
    {"program_name => 'scott.p_cleanup'", 0, true},
    {"program_name => 'HR.P_PAYROLL'", 1, true, "P_MONTH"},
    {"program_name => 'PV4'", 3, true, "MODE"},
    {"program_name => '\"MixedPV1\"'", 2, true},
};

// Values of job arguments: texts that look like nothing, quotes, blanks, a long one, NULL.
const char* const kArgValues[] = {"10",         nullptr,         "null",   "NULL",  "",
                                  "O'Neil; --", "  two  words ", "x\r\ny", nullptr, "ÿ€"};

QString jobWhen(int k, int i)
{
    const QString start = QString::fromLatin1(kMoments[(i * 3 + i / 7) % std::size(kMoments)]);
    const QString end = QString::fromLatin1(kEnds[start.contains(QLatin1String("9998")) ? 0 : i % std::size(kEnds)]);
    const QString calendar = lit(QString::fromLatin1(kCalendars[(i * 5 + i / 13) % std::size(kCalendars)]));
    switch (k) {
    case 0: // immediate
        return QString();
    case 1: // once
        return QStringLiteral("start_date => ") + start;
    case 2: // once, with an end
        return QStringLiteral("start_date => %1, end_date => %2").arg(start, end);
    case 3: // an end alone
        return QStringLiteral("end_date => ") + end;
    case 4: // calendar
        return QStringLiteral("start_date => %1, repeat_interval => %2").arg(start, calendar);
    case 5: // calendar without a start, with an end
        return QStringLiteral("repeat_interval => %1, end_date => %2").arg(calendar, end);
    case 6: // PL/SQL expressions
        return QStringLiteral("start_date => %1, repeat_interval => %2")
            .arg(start, lit(i % 2 ? QStringLiteral("SYSTIMESTAMP + INTERVAL '90' MINUTE")
                                  : QStringLiteral("trunc(sysdate) + 1 + 6/24")));
    case 7: // a generated schedule
        return QStringLiteral("schedule_name => ") + lit(spelled(nameFor("SV", i % 160)));
    case 8: // a demo schedule, named with its owner
        return QStringLiteral("schedule_name => ") +
               lit(i % 2 ? QStringLiteral("SCOTT.S_NIGHTLY") : QStringLiteral("\"SCOTT\".\"S_ONCE\""));
    case 9: // its own event
        return QStringLiteral("event_condition => %1, queue_spec => 'SCOTT.FILE_EVENTS_Q'")
            .arg(lit(QStringLiteral("tab.user_data.event_name = 'J%1'").arg(i)));
    case 10: // an event with a start and an end
        return QStringLiteral("start_date => %1, event_condition => 'tab.user_data.n > 1', queue_spec => "
                              "'FILE_EVENTS_Q', end_date => %2")
            .arg(start, end);
    default: // an event schedule
        return QStringLiteral("schedule_name => ") + lit(spelled(nameFor("SE", i % 6)));
    }
}
constexpr int kJobWhens = 12;

const char* const kClasses[] = {nullptr, "BATCH_CLASS", "SYS.BATCH_CLASS", "DEFAULT_JOB_CLASS", "\"BATCH_CLASS\""};
const char* const kLevels[] = {"DBMS_SCHEDULER.LOGGING_OFF", "DBMS_SCHEDULER.LOGGING_RUNS",
                               "DBMS_SCHEDULER.LOGGING_FULL", "DBMS_SCHEDULER.LOGGING_FAILED_RUNS"};

QVector<Made> jobs()
{
    QVector<Made> r;
    int i = 0;
    for (int w = 0; w < int(std::size(kWhats)); ++w)
        for (int k = 0; k < kJobWhens; ++k, ++i) {
            if ((w + k) % 7 == 6) // not every pairing: a few hundred jobs
                continue;
            const What& what = kWhats[w];
            Made m{Kind::Job, nameFor("JV", i), {}};
            const QString name = lit(spelled(m.name));
            QStringList args{QStringLiteral("job_name => ") + name, QString::fromUtf8(what.create)};
            const QString when = jobWhen(k, i);
            if (!when.isEmpty())
                args << when;
            if (const char* c = kClasses[i % std::size(kClasses)])
                args << QStringLiteral("job_class => ") + lit(QString::fromLatin1(c));
            const QString comment = commentFor(i + 3);
            if (!comment.isNull())
                args << QStringLiteral("comments => ") + lit(comment);
            if (i % 3)
                args << QStringLiteral("auto_drop => ") +
                            (i % 3 == 1 ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
            m.blocks
                << QStringLiteral("BEGIN DBMS_SCHEDULER.CREATE_JOB(%1); END;").arg(args.join(QStringLiteral(",\n  ")));
            QStringList sets;
            auto set = [&](const char* attribute, const QString& value) {
                sets << QStringLiteral("dbms_scheduler.set_attribute(%1, '%2', %3);")
                            .arg(name, QLatin1String(attribute), value);
            };
            if (i % 4 == 1)
                set("max_runs", QString::number(i % 5 ? 1 + i : 1000000));
            if (i % 5 == 2)
                set("max_failures", QString::number(1 + i % 4));
            if (i % 3 == 0)
                set("job_priority", QString::number(1 + i % 5));
            if (i % 2)
                set("logging_level", QString::fromLatin1(kLevels[i / 2 % std::size(kLevels)]));
            if (i % 7 == 3)
                set("restartable", QStringLiteral("TRUE"));
            if (i % 11 == 5)
                set("restartable", QStringLiteral("FALSE"));
            // Attributes the dialog does not show: they stay as set.
            if (i % 13 == 4)
                set("max_run_duration", QStringLiteral("INTERVAL '90' MINUTE"));
            if (i % 17 == 6)
                set("schedule_limit", QStringLiteral("INTERVAL '1 12:00:00' DAY TO SECOND"));
            if (i % 19 == 7)
                set("job_weight", QStringLiteral("3"));
            if (i % 23 == 8)
                set("stop_on_window_close", QStringLiteral("TRUE"));
            // Argument values: a few positions, some left out, one by name.
            bool complete = true;
            for (int p = 1; p <= what.arguments; ++p) {
                if ((i + p) % 3 == 0) {
                    complete = false;
                    continue;
                }
                const char* v = kArgValues[(i * 3 + p) % std::size(kArgValues)];
                sets << QStringLiteral("dbms_scheduler.set_job_argument_value(%1, %2, %3);")
                            .arg(name)
                            .arg(p)
                            .arg(v ? lit(QString::fromUtf8(v)) : QStringLiteral("NULL"));
            }
            if (what.argumentName && i % 2)
                sets << QStringLiteral("dbms_scheduler.set_job_argument_value(job_name => %1, argument_name => '%2', "
                                       "argument_value => 'by name');")
                            .arg(name, QLatin1String(what.argumentName));
            if (!sets.isEmpty())
                m.blocks << QStringLiteral("begin\n  ") + sets.join(QStringLiteral("\n  ")) + QStringLiteral("\nend;");
            // Enabled where it is valid and does not run at once: a start ahead, an event or a named schedule.
            const bool waits = k == 1 || k == 2 || k == 4 || k >= 7;
            // Starts before the clock (it stands in 2026) would run and end the job at once.
            static const QRegularExpression past(QStringLiteral("'(0001|1850|1899|2024)-|SYSDATE|SYSTIMESTAMP"));
            const bool pastStart = past.match(when).hasMatch();
            // A job runs only with a value for each argument.
            if (what.canRun && waits && !pastStart && i % 4 != 3 && complete)
                m.blocks << QStringLiteral("begin sys.dbms_scheduler.enable(%1); end;").arg(name);
            r << m;
        }
    // Jobs that run in the hours the clock moves on after they are made: to the end of their runs, broken by
    // failures, once with success or failure, past their end.
    for (int n = 0; n < 10; ++n) {
        Made m{Kind::Job, nameFor("JR", n), {}};
        const QString name = lit(spelled(m.name));
        const int shape = n % 5;
        const bool failing = shape == 1 || shape == 3;
        const bool once = shape == 2 || shape == 3;
        QStringList args{QStringLiteral("job_name => ") + name,
                         QStringLiteral("job_type => 'PLSQL_BLOCK'"),
                         QStringLiteral("job_action => ") +
                             lit(failing ? QStringLiteral("begin raise_application_error(-20001, 'boom'); end;")
                                         : QStringLiteral("begin null; end;")),
                         QStringLiteral("start_date => SYSTIMESTAMP + INTERVAL '%1' MINUTE").arg(n + 1),
                         QStringLiteral("auto_drop => FALSE"),
                         QStringLiteral("comments => ") + lit(commentFor(n))};
        if (!once)
            args << QStringLiteral("repeat_interval => ") +
                        lit(n < 5 ? QStringLiteral("FREQ=MINUTELY;INTERVAL=10") : QStringLiteral("FREQ=HOURLY"));
        if (shape == 4)
            args << QStringLiteral("end_date => SYSTIMESTAMP + INTERVAL '2' HOUR");
        m.blocks << QStringLiteral("begin dbms_scheduler.create_job(%1); end;").arg(args.join(QStringLiteral(", ")));
        QString attributes;
        if (shape == 0)
            attributes = QStringLiteral("dbms_scheduler.set_attribute(%1, 'max_runs', %2); ").arg(name).arg(2 + n);
        if (shape == 1)
            attributes =
                QStringLiteral("dbms_scheduler.set_attribute(%1, 'max_failures', %2); ").arg(name).arg(1 + n / 5);
        m.blocks << QStringLiteral("begin %1dbms_scheduler.enable(%2); end;").arg(attributes, name);
        r << m;
    }
    return r;
}

// Programs: every type, arguments with every oddity a definition allows.
struct ArgDef
{
    int position;
    const char* name; // nullptr: left out
    const char* type;
    const char* defaultValue; // nullptr: left out
};

// Programs, and in runOn jobs that run every other one that declares arguments, with values at some of its
// positions, NULL and texts that look like nothing among them.
QVector<Made> programs(QVector<Made>* runOn)
{
    const char* const actions[][2] = {
        {"PLSQL_BLOCK", "begin\r\n  null; -- it''s\r\nend;"},
        {"PLSQL_BLOCK", "NULL;"},
        {"STORED_PROCEDURE", "SCOTT.ARCHIVE_ORDERS"},
        {"STORED_PROCEDURE", "archive_orders"},
        {"STORED_PROCEDURE", "pkg_reports.send_mail"},
        {"STORED_PROCEDURE", "HR.PAYROLL_RUN"},
        {"STORED_PROCEDURE", "SCOTT.NOT_THERE"},
        {"EXECUTABLE", "/usr/bin/env"},
        {"EXECUTABLE", "C:\\Windows\\system32\\cmd.exe"},
        {"executable", "/opt/tool/bin/run it"},
    };
    const char* const names[] = {"MODE",   nullptr,    "mode2", "\"MixedArg\"", "A_THIRTY_CHARACTER_ARGUMENT_NM",
                                 "P_DAYS", "P_TARGET", nullptr};
    const char* const types[] = {"VARCHAR2", "NUMBER", "DATE", "varchar2", "TIMESTAMP WITH TIME ZONE", "CHAR"};
    const char* const defaults[] = {nullptr, "30", "null", "NULL", "", "it''s", " padded ", "a\r\nb", "Ω≈ç", "Null"};
    QVector<Made> r;
    for (int i = 0; i < 112; ++i) {
        Made m{Kind::Program, nameFor("PV", i), {}};
        const char* const* action = actions[i == 1 ? 7 : (i + i / 10) % std::size(actions)];
        const bool block =
            QString::fromLatin1(action[0]).compare(QLatin1String("PLSQL_BLOCK"), Qt::CaseInsensitive) == 0;
        // PV4 and MixedPV1 are run by jobs: they have three and two arguments.
        const int declared = block ? 0 : i == 4 ? 3 : i == 1 ? 2 : i % 6;
        const QString name = lit(spelled(m.name));
        QStringList args{QStringLiteral("program_name => ") + name,
                         QStringLiteral("program_type => '%1'").arg(QLatin1String(action[0])),
                         QStringLiteral("program_action => '%1'").arg(QString::fromUtf8(action[1]))};
        if (declared || i % 4 == 0)
            args << QStringLiteral("number_of_arguments => %1").arg(declared);
        // Enabled by the create call itself where nothing is left to define.
        const bool enabledAtOnce =
            declared == 0 && i % 3 == 1 && !QString::fromLatin1(action[1]).contains(QLatin1String("NOT_THERE"));
        if (enabledAtOnce)
            args << QStringLiteral("enabled => TRUE");
        const QString comment = commentFor(i + 5);
        if (!comment.isNull())
            args << QStringLiteral("comments => ") + lit(comment);
        m.blocks
            << QStringLiteral("begin dbms_scheduler.create_program(%1); end;").arg(args.join(QStringLiteral(", ")));
        QStringList defs;
        bool complete = true;
        QSet<QString> used;
        for (int p = 1; p <= declared; ++p) {
            // Gaps: a position left undefined now and then.
            if (i != 4 && i != 1 && (i + p) % 5 == 0) {
                complete = false;
                continue;
            }
            QStringList d{QStringLiteral("program_name => ") + name, QStringLiteral("argument_position => %1").arg(p)};
            const char* an = i == 4 && p == 1 ? "MODE" : names[(i + p * 3) % std::size(names)];
            if (an && !used.contains(QString::fromLatin1(an).toUpper())) {
                used.insert(QString::fromLatin1(an).toUpper());
                d << QStringLiteral("argument_name => '%1'").arg(QLatin1String(an));
            }
            d << QStringLiteral("argument_type => '%1'").arg(QLatin1String(types[(i + p) % std::size(types)]));
            if (const char* dv = defaults[(i * 2 + p) % std::size(defaults)])
                d << QStringLiteral("default_value => '%1'").arg(QString::fromUtf8(dv));
            defs << QStringLiteral("sys.dbms_scheduler.define_program_argument(%1);").arg(d.join(QStringLiteral(", ")));
        }
        if (!defs.isEmpty())
            m.blocks << QStringLiteral("begin\n") + defs.join(QLatin1Char('\n')) + QStringLiteral("\nend;");
        const bool enabled = !enabledAtOnce && complete && i % 3 != 2 &&
                             !QString::fromLatin1(action[1]).contains(QLatin1String("NOT_THERE"));
        if (enabled)
            m.blocks << QStringLiteral("begin dbms_scheduler.enable(%1); end;").arg(name);
        r << m;
        if (declared == 0 || i % 2)
            continue;
        Made job{Kind::Job, nameFor("JP", i), {}};
        const QString jobName = lit(spelled(job.name));
        job.blocks << QStringLiteral("begin dbms_scheduler.create_job(job_name => %1, program_name => %2, %3, "
                                     "comments => %4); end;")
                          .arg(jobName, name,
                               i % 4 ? QStringLiteral("schedule_name => 'S_NIGHTLY'")
                                     : QStringLiteral("start_date => %1, repeat_interval => 'FREQ=WEEKLY'")
                                           .arg(QString::fromLatin1(kMoments[i % std::size(kMoments)])),
                               lit(commentFor(i)));
        QStringList values;
        bool allGiven = true;
        for (int p = 1; p <= declared; ++p) {
            if ((i / 2 + p) % 4 == 0) {
                allGiven = false;
                continue;
            }
            const char* v = kArgValues[(i + p * 5) % std::size(kArgValues)];
            values << QStringLiteral("dbms_scheduler.set_job_argument_value(%1, %2, %3);")
                          .arg(jobName)
                          .arg(p)
                          .arg(v ? lit(QString::fromUtf8(v)) : QStringLiteral("NULL"));
        }
        if (!values.isEmpty())
            job.blocks << QStringLiteral("begin\n  ") + values.join(QStringLiteral("\n  ")) + QStringLiteral("\nend;");
        if (enabled && allGiven && i % 8 == 0)
            job.blocks << QStringLiteral("begin dbms_scheduler.enable(%1); end;").arg(jobName);
        *runOn << job;
    }
    return r;
}

struct Run
{
    Kind kind;
    int sessionZone; // minutes east of UTC
};

// The demo schema of a new sandbox, SCOTT connected in the main window, every object above made with
// the session at -05:00; hours later the session takes the zone of the run and the clock stands still.
class SaveUnchanged : public EditorSaveFixture, public ::testing::WithParamInterface<Run>
{
protected:
    SaveUnchanged() : EditorSaveFixture(QStringLiteral("unchanged_demo")) {}

    void seed(sandbox::Server& server) override
    {
        // Made in a session of another zone than either session that saves.
        server.setTimeZoneOffset(-5 * 60);
        server.setClock(kMade);
    }

    inline static const QDateTime kMade = QDateTime(QDate(2026, 6, 15), QTime(9, 4, 5, 6), QTimeZone::utc());
    inline static const QDateTime kNow = QDateTime(QDate(2026, 6, 15), QTime(12, 34, 56, 789), QTimeZone::utc());
};

} // namespace

TEST_P(SaveUnchanged, EveryObjectComesBackAsItWasAndNoOtherChanges)
{
    const Kind kind = GetParam().kind;
    // Made in this order: jobs use the schedules and programs.
    QVector<Made> onPrograms;
    QVector<Made> made = schedules() + programs(&onPrograms) + jobs() + onPrograms;
    QVector<Made> mine;
    for (const Made& m : made) {
        bool createdAll = true;
        for (const QString& block : m.blocks) {
            const QString error = exec(block);
            EXPECT_TRUE(error.isEmpty()) << block.toStdString() << "\n" << error.toStdString();
            createdAll = createdAll && error.isEmpty();
            if (!error.isEmpty())
                break;
        }
        if (createdAll && m.kind == kind)
            mine << m;
    }
    // Hours later, the session in another zone: the jobs due meanwhile have run. Then the clock stands.
    demo->setTimeZoneOffset(GetParam().sessionZone);
    demo->setClock(kNow);
    const QMap<QString, QString> everything = snapshot();
    for (const Made& m : mine) {
        SCOPED_TRACE(m.blocks.join(QLatin1Char('\n')).toStdString());
        const QMap<QString, QString> before = snapshot(m.name, kind);
        ASSERT_FALSE(before.isEmpty()) << m.name.toStdString();
        const QString blocked = saveThroughTheLauncher(kind, m.name);
        EXPECT_TRUE(blocked.isEmpty()) << blocked.toStdString() << "\n" << sent.join(QLatin1Char('\n')).toStdString();
        if (!blocked.isEmpty())
            continue;
        // What "SQL.." shows is what OK sends.
        EXPECT_EQ(sent, recorded);
        const QString changed = described(differences(before, snapshot(m.name, kind), Broken::MayEndDisabled));
        EXPECT_TRUE(changed.isEmpty()) << changed.toStdString() << "sent:\n"
                                       << sent.join(QLatin1Char('\n')).toStdString();
    }
    // No save changed another object on the way.
    const QString changed = described(differences(everything, snapshot(), Broken::MayEndDisabled));
    EXPECT_TRUE(changed.isEmpty()) << changed.toStdString();
}

namespace {
std::string runName(const ::testing::TestParamInfo<Run>& info)
{
    const char* const kinds[] = {"Schedules", "Jobs", "Programs"};
    return std::string(kinds[int(info.param.kind)]) + "_Session" +
           (info.param.sessionZone ? "Plus" + std::to_string(info.param.sessionZone / 60) : std::string("Utc"));
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Objects, SaveUnchanged,
                         ::testing::Values(Run{Kind::Schedule, 0}, Run{Kind::Schedule, 60}, Run{Kind::Job, 0},
                                           Run{Kind::Job, 60}, Run{Kind::Program, 0}, Run{Kind::Program, 60}),
                         runName);
