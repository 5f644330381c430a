#include "EditorSaveFixture.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

// Objects as a DBA finds them after years of hand work: programs changed after their jobs were made,
// values set by name, other owners' programs and schedules, names that differ only in case, texts with
// blanks, line ends and letters outside Latin-1, and the demo after it has run for days. Each is saved
// through the main window's launchers in the one reused dialog, untouched or with one field changed.

namespace {

using Kind = EditedKind;

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The blocks that make the objects, in order, each run as SCOTT the way a user runs a script.
QStringList madeByHand()
{
    const QString long4000 = QString(3990, QLatin1Char('y')) + QStringLiteral("0123456789");
    const QString crlf = QStringLiteral("first line\r\nsecond line\r\n");
    const QString unicode = QStringLiteral("Příliš žluťoučký kůň — 日本語 ✓");
    return {
        // A program whose jobs give values by name; later its count is raised and an argument added.
        QStringLiteral("begin sys.dbms_scheduler.create_program(program_name => 'PM_RAISE', program_type => "
                       "'EXECUTABLE', program_action => '/opt/tools/export', number_of_arguments => 2, enabled => "
                       "FALSE, comments => 'Export, trailing blank ');\n"
                       "sys.dbms_scheduler.define_program_argument(program_name => 'PM_RAISE', argument_position => "
                       "1, argument_name => 'MODE', argument_type => 'VARCHAR2', default_value => 'full');\n"
                       "sys.dbms_scheduler.define_program_argument(program_name => 'PM_RAISE', argument_position => "
                       "2, argument_name => 'TARGET', argument_type => 'VARCHAR2');\n"
                       "sys.dbms_scheduler.enable('PM_RAISE');\n"
                       "sys.dbms_scheduler.create_job(job_name => 'JM_BYNAME', program_name => 'PM_RAISE', "
                       "start_date => SYSTIMESTAMP, repeat_interval => 'FREQ=HOURLY;INTERVAL=6', enabled => FALSE);\n"
                       "sys.dbms_scheduler.set_job_argument_value('JM_BYNAME', 'TARGET', '/data/out  ');\n"
                       "sys.dbms_scheduler.set_job_argument_value(job_name => 'JM_BYNAME', argument_name => 'MODE', "
                       "argument_value => 'partial');\n"
                       "sys.dbms_scheduler.enable('JM_BYNAME');\n"
                       "sys.dbms_scheduler.create_job(job_name => 'JM_TEXTS', program_name => 'PM_RAISE', "
                       "schedule_name => 'S_NIGHTLY', comments => %1);\n"
                       "sys.dbms_scheduler.set_job_argument_value('JM_TEXTS', 1, %2);\n"
                       "sys.dbms_scheduler.set_job_argument_value('JM_TEXTS', 2, %3);\n"
                       "sys.dbms_scheduler.disable('PM_RAISE', force => TRUE);\n"
                       "sys.dbms_scheduler.set_attribute('PM_RAISE', 'number_of_arguments', 3);\n"
                       "sys.dbms_scheduler.define_program_argument(program_name => 'PM_RAISE', argument_position => "
                       "3, argument_name => 'LEVEL', argument_type => 'NUMBER', default_value => '5');\n"
                       "sys.dbms_scheduler.enable('PM_RAISE');\n"
                       "end;")
            .arg(quoted(unicode), quoted(crlf), quoted(long4000)),
        // A program whose count is lowered below its definitions, another whose last argument is dropped.
        QStringLiteral("begin sys.dbms_scheduler.create_program(program_name => 'PM_LOWER', program_type => "
                       "'EXECUTABLE', program_action => '/opt/tools/lower', number_of_arguments => 3);\n"
                       "sys.dbms_scheduler.define_program_argument('PM_LOWER', 1, 'A', 'VARCHAR2', 'a');\n"
                       "sys.dbms_scheduler.define_program_argument('PM_LOWER', 2, 'B', 'VARCHAR2', 'b');\n"
                       "sys.dbms_scheduler.define_program_argument('PM_LOWER', 3, 'C', 'VARCHAR2', 'c');\n"
                       "sys.dbms_scheduler.enable('PM_LOWER');\n"
                       "sys.dbms_scheduler.create_job(job_name => 'JM_LOWER', program_name => 'PM_LOWER', "
                       "repeat_interval => 'FREQ=DAILY', enabled => TRUE);\n"
                       "sys.dbms_scheduler.set_job_argument_value('JM_LOWER', 1, 'one');\n"
                       "sys.dbms_scheduler.set_job_argument_value('JM_LOWER', 3, 'three');\n"
                       "sys.dbms_scheduler.disable('PM_LOWER', TRUE);\n"
                       "sys.dbms_scheduler.set_attribute('PM_LOWER', 'number_of_arguments', 2);\n"
                       "sys.dbms_scheduler.create_program(program_name => 'PM_DROPARG', program_type => "
                       "'EXECUTABLE', program_action => '/opt/tools/droparg', number_of_arguments => 2);\n"
                       "sys.dbms_scheduler.define_program_argument('PM_DROPARG', 1, 'KEEP', 'VARCHAR2', 'k');\n"
                       "sys.dbms_scheduler.define_program_argument('PM_DROPARG', 2, 'GOES', 'VARCHAR2', 'g');\n"
                       "sys.dbms_scheduler.create_job(job_name => 'JM_DROPARG', program_name => 'PM_DROPARG');\n"
                       "sys.dbms_scheduler.set_job_argument_value('JM_DROPARG', 'GOES', 'value of the gone one');\n"
                       "sys.dbms_scheduler.drop_program_argument('PM_DROPARG', 2);\n"
                       "sys.dbms_scheduler.set_attribute('PM_DROPARG', 'number_of_arguments', 1);\n"
                       "end;"),
        // An argument renamed after a job gave it a value by its old name.
        QStringLiteral("begin sys.dbms_scheduler.create_program(program_name => 'PM_RENAME', program_type => "
                       "'STORED_PROCEDURE', program_action => 'SCOTT.ARCHIVE_ORDERS', number_of_arguments => 2);\n"
                       "sys.dbms_scheduler.define_program_argument('PM_RENAME', 1, 'OLD_DAYS', 'NUMBER', '7');\n"
                       "sys.dbms_scheduler.define_program_argument('PM_RENAME', 2, 'P_TARGET', 'VARCHAR2', 'T');\n"
                       "sys.dbms_scheduler.enable('PM_RENAME');\n"
                       "sys.dbms_scheduler.create_job(job_name => 'JM_RENAME', program_name => 'PM_RENAME', "
                       "schedule_name => 'S_WORKDAYS', enabled => TRUE, comments => 'null');\n"
                       "sys.dbms_scheduler.set_job_argument_value('JM_RENAME', 'OLD_DAYS', '14');\n"
                       "sys.dbms_scheduler.define_program_argument('PM_RENAME', 1, 'NEW_DAYS', 'NUMBER', '7');\n"
                       "end;"),
        // A program disabled under an enabled job, and one dropped from under a job.
        QStringLiteral("begin sys.dbms_scheduler.create_program('PM_OFF', 'PLSQL_BLOCK', "
                       "'begin null; end;', 0, TRUE, 'switched off later');\n"
                       "sys.dbms_scheduler.create_job(job_name => 'JM_OFF', program_name => 'PM_OFF', "
                       "repeat_interval => 'FREQ=WEEKLY;BYDAY=MON', enabled => TRUE);\n"
                       "sys.dbms_scheduler.disable('PM_OFF', force => TRUE);\n"
                       "sys.dbms_scheduler.create_program('PM_GONE', 'PLSQL_BLOCK', 'begin null; end;', 0, TRUE);\n"
                       "sys.dbms_scheduler.create_job(job_name => 'JM_GONE', program_name => 'PM_GONE', "
                       "repeat_interval => 'FREQ=DAILY', comments => 'its program is gone');\n"
                       "sys.dbms_scheduler.drop_program('PM_GONE', force => TRUE);\n"
                       "end;"),
        // Counts above and below the definitions; procedures in another schema's package and quoted in
        // mixed case.
        QStringLiteral("begin sys.dbms_scheduler.create_program(program_name => 'PM_ABOVE', program_type => "
                       "'EXECUTABLE', program_action => '/opt/tools/above', number_of_arguments => 4);\n"
                       "sys.dbms_scheduler.define_program_argument('PM_ABOVE', 1, 'ONE', 'VARCHAR2', '  ');\n"
                       "sys.dbms_scheduler.define_program_argument('PM_ABOVE', 2, NULL, 'VARCHAR2', NULL);\n"
                       "sys.dbms_scheduler.create_program(program_name => 'PM_HRPKG', program_type => "
                       "'STORED_PROCEDURE', program_action => 'HR.PKG_HR.SYNC_EMPLOYEES', enabled => TRUE);\n"
                       "sys.dbms_scheduler.create_program(program_name => 'PM_MIXED', program_type => "
                       "'STORED_PROCEDURE', program_action => '\"SCOTT\".\"MixedCase\"', number_of_arguments => 1);\n"
                       "sys.dbms_scheduler.define_program_argument('PM_MIXED', 1, 'P_TEXT', 'VARCHAR2', 'Null');\n"
                       "sys.dbms_scheduler.enable('PM_MIXED');\n"
                       "sys.dbms_scheduler.create_program(program_name => '\"Pm_Mixed\"', program_type => "
                       "'STORED_PROCEDURE', program_action => 'pkg_reports.send_mail', number_of_arguments => 2);\n"
                       "sys.dbms_scheduler.define_program_argument('\"Pm_Mixed\"', 1, 'TO', 'VARCHAR2', "
                       "'dba@example.com');\n"
                       "end;"),
        // Jobs on procedures named every way, and on other owners' programs and schedules.
        QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'JM_OVERLOAD', job_type => "
                       "'STORED_PROCEDURE', job_action => 'PKG_LOAD.LOAD_ORDERS', number_of_arguments => 1, "
                       "start_date => SYSTIMESTAMP, repeat_interval => 'FREQ=DAILY;BYHOUR=1');\n"
                       "sys.dbms_scheduler.set_job_argument_value('JM_OVERLOAD', 1, '2026-01-01');\n"
                       "sys.dbms_scheduler.create_job(job_name => 'JM_PROC_MIXED', job_type => 'STORED_PROCEDURE', "
                       "job_action => '\"MixedCase\"', number_of_arguments => 1, schedule_name => 'S_NIGHTLY', "
                       "enabled => FALSE);\n"
                       "sys.dbms_scheduler.set_job_argument_value('JM_PROC_MIXED', 1, %1);\n"
                       "sys.dbms_scheduler.enable('JM_PROC_MIXED');\n"
                       "sys.dbms_scheduler.create_job(job_name => 'JM_HR_BOTH', program_name => 'HR.P_PAYROLL', "
                       "schedule_name => 'HR.S_MONTH_END', enabled => FALSE);\n"
                       "sys.dbms_scheduler.set_job_argument_value('JM_HR_BOTH', 'P_MONTH', '3');\n"
                       "sys.dbms_scheduler.enable('JM_HR_BOTH');\n"
                       "sys.dbms_scheduler.create_job(job_name => 'JM_SYSTEM', program_name => 'SYSTEM.P_SYS_PURGE', "
                       "schedule_name => 'SYSTEM.S_SYS_WEEKLY', enabled => TRUE, comments => 'on SYSTEM''s objects');\n"
                       "sys.dbms_scheduler.create_job(job_name => 'JM_HRPKG', program_name => 'PM_HRPKG', "
                       "start_date => SYSTIMESTAMP + 1, enabled => TRUE);\n"
                       "end;")
            .arg(quoted(unicode)),
        // Same names in another case; a job whose declared count was cut to 0 under its values.
        QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => '\"Jm_Case\"', job_type => 'EXECUTABLE', "
                       "job_action => '/bin/echo', number_of_arguments => 2, repeat_interval => 'FREQ=MINUTELY;"
                       "INTERVAL=30');\n"
                       "sys.dbms_scheduler.set_job_argument_value('\"Jm_Case\"', 1, 'lower');\n"
                       "sys.dbms_scheduler.set_job_argument_value('\"Jm_Case\"', 2, ' ');\n"
                       "sys.dbms_scheduler.create_job(job_name => 'JM_CASE', job_type => 'EXECUTABLE', job_action => "
                       "'/bin/echo', number_of_arguments => 1, repeat_interval => 'FREQ=MINUTELY;INTERVAL=30');\n"
                       "sys.dbms_scheduler.set_job_argument_value('JM_CASE', 1, 'UPPER');\n"
                       "sys.dbms_scheduler.create_job(job_name => 'JM_ZERO', job_type => 'EXECUTABLE', job_action => "
                       "'/bin/zero', number_of_arguments => 2, repeat_interval => 'FREQ=DAILY');\n"
                       "sys.dbms_scheduler.set_job_argument_value('JM_ZERO', 1, 'kept');\n"
                       "sys.dbms_scheduler.set_job_argument_value('JM_ZERO', 2, 'also');\n"
                       "sys.dbms_scheduler.set_attribute('JM_ZERO', 'number_of_arguments', 0);\n"
                       "sys.dbms_scheduler.create_schedule(schedule_name => '\"s_nightly\"', start_date => "
                       "TO_TIMESTAMP_TZ('2026-03-29 01:30:00.250 Europe/Prague', 'YYYY-MM-DD HH24:MI:SS.FF TZR'), "
                       "repeat_interval => 'FREQ=DAILY;BYHOUR=1;BYMINUTE=30', comments => 'lower-case twin');\n"
                       "sys.dbms_scheduler.create_job(job_name => 'JM_ON_TWIN', job_type => 'PLSQL_BLOCK', job_action "
                       "=> 'begin null; end;', schedule_name => '\"s_nightly\"', enabled => TRUE);\n"
                       "end;"),
    };
}

// Jobs on the programs above and on another owner's program of the same name as one of SCOTT's, with
// values set by name or by position, none, or texts of every kind.
QStringList generatedJobs()
{
    const struct
    {
        const char* program;
        QStringList names; // the program's argument names by position; empty: an unnamed one
        bool canRun;       // the program is enabled
        QList<int> needed; // the positions without a default
    } programs[] = {
        {"PM_RAISE", {"MODE", "TARGET", "LEVEL"}, true, {2}},
        {"HR.PM_RAISE", {"MODE"}, true, {}},
        {"PM_RENAME", {"NEW_DAYS", "P_TARGET"}, true, {}},
        {"\"Pm_Mixed\"", {"TO", ""}, false, {}},
        {"PM_ABOVE", {"ONE", ""}, false, {}},
        {"PM_DROPARG", {"KEEP"}, false, {}},
    };
    const QString texts[] = {QStringLiteral("trailing  "),    QStringLiteral("a\r\nb"),
                             QStringLiteral("Žluťoučký ✓"),   QStringLiteral("null"),
                             QString(4000, QLatin1Char('z')), QStringLiteral("O'Neil")};
    QStringList r;
    int n = 0, t = 0;
    for (const auto& p : programs) {
        // None, each position by name or number, all positions by number.
        QList<QList<std::pair<int, bool>>> patterns{{}};
        for (int i = 0; i < p.names.size(); ++i)
            patterns << QList<std::pair<int, bool>>{{i + 1, !p.names[i].isEmpty()}};
        QList<std::pair<int, bool>> all;
        for (int i = 0; i < p.names.size(); ++i)
            all << std::pair{i + 1, false};
        patterns << all;
        for (const auto& pattern : patterns) {
            const QString job = QStringLiteral("JG_%1").arg(++n, 2, 10, QLatin1Char('0'));
            QString b = QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => '%1', program_name => %2, "
                                       "repeat_interval => 'FREQ=DAILY;BYHOUR=%3', enabled => FALSE);\n")
                            .arg(job, quoted(QString::fromLatin1(p.program)))
                            .arg(n % 24);
            bool complete = p.canRun;
            for (const int needed : p.needed)
                complete = complete && std::any_of(pattern.cbegin(), pattern.cend(),
                                                   [needed](const auto& v) { return v.first == needed; });
            for (const auto& [position, byName] : pattern)
                b += QStringLiteral("sys.dbms_scheduler.set_job_argument_value('%1', %2, %3);\n")
                         .arg(job, byName ? quoted(p.names[position - 1]) : QString::number(position),
                              quoted(texts[t++ % std::size(texts)]));
            if (complete)
                b += QStringLiteral("sys.dbms_scheduler.enable('%1');\n").arg(job);
            r << b + QStringLiteral("end;");
        }
    }
    return r;
}

// The objects other owners keep, some of the same names as SCOTT's.
void seedOtherOwners(sandbox::Server& s)
{
    const QString scott = QStringLiteral("SCOTT"), hr = QStringLiteral("HR"), system = QStringLiteral("SYSTEM");
    s.addProgram(system, QStringLiteral("P_SYS_PURGE"),
                 {{"PROGRAM_TYPE", QStringLiteral("PLSQL_BLOCK")},
                  {"PROGRAM_ACTION", QStringLiteral("begin null; end;")},
                  {"COMMENTS", QStringLiteral("SYSTEM's purge")}});
    s.grantObject(system, QStringLiteral("P_SYS_PURGE"), scott);
    s.addSchedule(system, QStringLiteral("S_SYS_WEEKLY"),
                  {{"START_DATE", QStringLiteral("2026-01-04 03:00:00.000000 +02:00")},
                   {"REPEAT_INTERVAL", QStringLiteral("FREQ=WEEKLY;BYDAY=SUN")}});
    s.grantObject(system, QStringLiteral("S_SYS_WEEKLY"), scott);
    s.addProgram(hr, QStringLiteral("PM_RAISE"),
                 {{"PROGRAM_TYPE", QStringLiteral("EXECUTABLE")},
                  {"PROGRAM_ACTION", QStringLiteral("/opt/hr/raise")},
                  {"NUMBER_OF_ARGUMENTS", 1}});
    s.addProgramArgument(hr, QStringLiteral("PM_RAISE"), 1,
                         {{"ARGUMENT_NAME", QStringLiteral("MODE")}, {"DEFAULT_VALUE", QStringLiteral("hr")}});
    s.grantObject(hr, QStringLiteral("PM_RAISE"), scott);
    s.addSchedule(hr, QStringLiteral("S_NIGHTLY"),
                  {{"START_DATE", QStringLiteral("2026-01-01 23:00:00.000000 -03:30")},
                   {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY;BYHOUR=23")}});
    s.grantObject(hr, QStringLiteral("S_NIGHTLY"), scott);
    s.addJob(hr, QStringLiteral("JM_BYNAME"),
             {{"PROGRAM_OWNER", hr},
              {"PROGRAM_NAME", QStringLiteral("PM_RAISE")},
              {"JOB_TYPE", QVariant()},
              {"JOB_ACTION", QVariant()},
              {"NUMBER_OF_ARGUMENTS", 1},
              {"SCHEDULE_OWNER", hr},
              {"SCHEDULE_NAME", QStringLiteral("S_NIGHTLY")},
              {"SCHEDULE_TYPE", QStringLiteral("NAMED")}});
    s.grantObject(hr, QStringLiteral("JM_BYNAME"), scott, QStringLiteral("ALTER"));
    s.addProcedure(scott, QString(), QStringLiteral("MixedCase"),
                   {{QStringLiteral("P_TEXT"), QStringLiteral("VARCHAR2")}});
}

// One save: the object, what the user changes in the open dialog (nothing when empty), and the columns
// that change with it, as "VIEW OWNER.NAME: COLUMN".
struct Save
{
    QString title;
    Kind kind;
    QString name;
    std::function<void()> change;
    QSet<QString> changes;
};

void typeJobArgument(int position, const QString& value)
{
    typeArgument(QVXJobForm->Frameprogram1, position, value);
}

// Every SCOTT object untouched, then A, B, A in the reused dialogs, then one-field edits.
QVector<Save> saves(const QVector<std::pair<Kind, QString>>& mine)
{
    QVector<Save> r;
    // Enabled jobs whose program was disabled under them are not saved: the save disables a job before
    // altering it, and the scheduler does not enable a job whose program is disabled.
    const QStringList onDisabledPrograms{QStringLiteral("JM_LOWER"), QStringLiteral("JM_OFF")};
    for (const auto& [kind, name] : mine)
        if (kind != Kind::Job || !onDisabledPrograms.contains(name))
            r << Save{QStringLiteral("untouched"), kind, name, {}, {}};
    // A job with values on a named program, one with its own executable, the first again: nothing of the
    // second may stay behind; the same for programs of both kinds.
    for (const char* job : {"JM_BYNAME", "\"Jm_Case\"", "JM_BYNAME", "JM_CASE", "Jm_Case", "JM_PROC_MIXED",
                            "JM_HR_BOTH", "JM_PROC_MIXED", "JM_TEXTS", "JM_TEXTS"})
        r << Save{QStringLiteral("again"), Kind::Job, QString::fromLatin1(job).remove(QLatin1Char('"')), {}, {}};
    for (const char* program : {"PM_RAISE", "PM_MIXED", "PM_RAISE", "Pm_Mixed", "PM_MIXED", "PM_ABOVE", "PM_ABOVE"})
        r << Save{QStringLiteral("again"), Kind::Program, QString::fromLatin1(program), {}, {}};
    for (const char* schedule : {"s_nightly", "S_NIGHTLY", "s_nightly"})
        r << Save{QStringLiteral("again"), Kind::Schedule, QString::fromLatin1(schedule), {}, {}};

    const auto jobComment = [](const char* name) {
        return Save{QStringLiteral("comment only"),
                    Kind::Job,
                    QString::fromLatin1(name),
                    [] { QVXJobForm->EDJobDesc->setText(QStringLiteral("changed by hand")); },
                    {QStringLiteral("ALL_SCHEDULER_JOBS SCOTT.%1: COMMENTS").arg(QString::fromLatin1(name))}};
    };
    r << jobComment("JM_BYNAME") << jobComment("JM_TEXTS") << jobComment("Jm_Case") << jobComment("JM_HR_BOTH")
      << jobComment("JM_GONE") << jobComment("J_ARCHIVE") << jobComment("JM_ZERO") << jobComment("JM_DROPARG");
    // Disabling a job also takes its next run.
    const auto jobDisabled = [](const char* name) {
        QSet<QString> columns;
        for (const char* c : {"ENABLED", "STATE", "NEXT_RUN_DATE", "NEXT_RUN_DATE_TZR", "NEXT_RUN_DATE_TZH"})
            columns << QStringLiteral("ALL_SCHEDULER_JOBS SCOTT.%1: %2").arg(QLatin1String(name), QLatin1String(c));
        return Save{QStringLiteral("enabled box only"), Kind::Job, QString::fromLatin1(name),
                    [] { QVXJobForm->CHBJobEnabled->setChecked(false); }, columns};
    };
    r << jobDisabled("JM_BYNAME") << jobDisabled("JM_PROC_MIXED") << jobDisabled("JM_HR_BOTH");
    const auto oneValue = [](const char* name, int position, QStringList also = {}) {
        QSet<QString> columns{
            QStringLiteral("ALL_SCHEDULER_JOB_ARGS SCOTT.%1#%2: VALUE").arg(QString::fromLatin1(name)).arg(position)};
        for (const QString& c : also)
            columns << c.arg(QString::fromLatin1(name), QString::number(position));
        return Save{QStringLiteral("one argument value"), Kind::Job, QString::fromLatin1(name),
                    [position] { typeJobArgument(position, QStringLiteral("typed")); }, columns};
    };
    r << oneValue("JM_BYNAME", 2) << oneValue("JM_TEXTS", 1) << oneValue("Jm_Case", 2) << oneValue("JM_PROC_MIXED", 1)
      << oneValue("JM_OVERLOAD", 1) << oneValue("JM_HR_BOTH", 1);
    // On HR's program of the same name as SCOTT's, and on one with an unnamed argument.
    r << oneValue("JG_07", 1) << oneValue("JG_15", 2);
    // A value set again takes the name the program now gives its position; one beyond the declared count
    // raises the count to take it.
    r << oneValue("JM_RENAME", 1, {QStringLiteral("ALL_SCHEDULER_JOB_ARGS SCOTT.%1#%2: ARGUMENT_NAME")})
      << oneValue("JM_ZERO", 2, {QStringLiteral("ALL_SCHEDULER_JOBS SCOTT.%1: NUMBER_OF_ARGUMENTS")});
    // A position the program gained after the job was made: the value is new, nothing else moves.
    r << Save{QStringLiteral("one argument value"),
              Kind::Job,
              QStringLiteral("JM_TEXTS"),
              [] { typeJobArgument(3, QStringLiteral("9")); },
              {QStringLiteral("ALL_SCHEDULER_JOB_ARGS SCOTT.JM_TEXTS#3: new")}};
    const auto programComment = [](const char* name) {
        return Save{QStringLiteral("comment only"),
                    Kind::Program,
                    QString::fromLatin1(name),
                    [] { QvxProgramForm->EDProgramDesc->setText(QStringLiteral("changed by hand")); },
                    {QStringLiteral("ALL_SCHEDULER_PROGRAMS SCOTT.%1: COMMENTS").arg(QString::fromLatin1(name))}};
    };
    r << programComment("PM_RAISE") << programComment("PM_LOWER") << programComment("PM_ABOVE")
      << programComment("Pm_Mixed") << programComment("P_ARCHIVE") << programComment("PM_RENAME")
      << programComment("PM_DROPARG") << programComment("PM_HRPKG");
    // One default of a program whose count is above or below its definitions, or whose procedure is
    // named in quotes.
    const auto oneDefault = [](const char* name, int position) {
        return Save{QStringLiteral("one argument default"),
                    Kind::Program,
                    QString::fromLatin1(name),
                    [position] { typeArgument(QvxProgramForm->Frameprogram1, position, QStringLiteral("typed")); },
                    {QStringLiteral("ALL_SCHEDULER_PROGRAM_ARGS SCOTT.%1#%2: DEFAULT_VALUE")
                         .arg(QString::fromLatin1(name))
                         .arg(position)}};
    };
    r << oneDefault("PM_ABOVE", 2) << oneDefault("PM_LOWER", 2) << oneDefault("PM_MIXED", 1)
      << oneDefault("PM_RAISE", 3) << oneDefault("Pm_Mixed", 1);
    r << Save{QStringLiteral("enabled box only"),
              Kind::Program,
              QStringLiteral("PM_LOWER"),
              [] { QvxProgramForm->CHBEnabled->setChecked(true); },
              {QStringLiteral("ALL_SCHEDULER_PROGRAMS SCOTT.PM_LOWER: ENABLED")}};
    r << Save{QStringLiteral("enabled box only"),
              Kind::Program,
              QStringLiteral("PM_MIXED"),
              [] { QvxProgramForm->CHBEnabled->setChecked(false); },
              {QStringLiteral("ALL_SCHEDULER_PROGRAMS SCOTT.PM_MIXED: ENABLED")}};
    r << Save{QStringLiteral("comment only"),
              Kind::Schedule,
              QStringLiteral("s_nightly"),
              [] { QvxScheduleForm->EDScheduleDesc->setText(QStringLiteral("changed by hand")); },
              {QStringLiteral("ALL_SCHEDULER_SCHEDULES SCOTT.s_nightly: COMMENTS")}};
    r << Save{QStringLiteral("comment only"),
              Kind::Schedule,
              QStringLiteral("S_PRAGUE_MORNING"),
              [] { QvxScheduleForm->EDScheduleDesc->setText(QStringLiteral("changed by hand")); },
              {QStringLiteral("ALL_SCHEDULER_SCHEDULES SCOTT.S_PRAGUE_MORNING: COMMENTS")}};
    return r;
}

class MessyObjectsSave : public EditorSaveFixture, public ::testing::WithParamInterface<int>
{
protected:
    MessyObjectsSave() : EditorSaveFixture(QStringLiteral("messy_demo")) {}

    void seed(sandbox::Server& server) override
    {
        // Made in a session of a zone neither saving session has; the clock stands between the steps.
        server.setTimeZoneOffset(-7 * 60);
        server.setClock(server.now());
        seedOtherOwners(server);
    }

    // SCOTT's own objects, schedules and programs first.
    QVector<std::pair<Kind, QString>> mine()
    {
        QVector<std::pair<Kind, QString>> r;
        for (const auto& [kind, sql] :
             {std::pair{Kind::Schedule, "select SCHEDULE_NAME from USER_SCHEDULER_SCHEDULES order by 1"},
              std::pair{Kind::Program, "select PROGRAM_NAME from USER_SCHEDULER_PROGRAMS order by 1"},
              std::pair{Kind::Job, "select JOB_NAME from USER_SCHEDULER_JOBS order by 1"}}) {
            TSQLQuery q;
            q.SetSQLConnection(conn->DBEXPConnection());
            q.SQL = QStringList{QString::fromLatin1(sql)};
            q.Open();
            for (q.First(); !q.Eof(); q.Next())
                r << std::pair{kind, q.Fields(0).AsString()};
        }
        return r;
    }
};

} // namespace

TEST_P(MessyObjectsSave, EachSaveChangesWhatTheUserChangedAndNothingElse)
{
    for (const QString& block : madeByHand() + generatedJobs())
        ASSERT_EQ(exec(block), QString()) << block.toStdString();
    // The demo and the jobs above run for four days; then the session takes the zone of the run and the
    // clock stands still.
    demo->advanceClock(4 * 86400.0);
    demo->setTimeZoneOffset(GetParam());
    demo->setClock(demo->now());
    for (const Save& s : saves(mine())) {
        SCOPED_TRACE((s.title + QLatin1Char(' ') + s.name).toStdString());
        const QMap<QString, QString> before = snapshot();
        const QString blocked = saveThroughTheLauncher(s.kind, s.name, s.change);
        EXPECT_EQ(blocked, QString()) << sent.join(QLatin1Char('\n')).toStdString();
        if (!blocked.isEmpty())
            continue;
        // What "SQL.." shows is what OK sends.
        EXPECT_EQ(sent, recorded);
        const QMap<QString, QString> changed = differences(before, snapshot(), Broken::MayEndDisabled);
        QStringList unexpected, missing;
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            if (!s.changes.contains(it.key()))
                unexpected << it.key() + QStringLiteral(": ") + it.value();
        for (const QString& c : s.changes)
            if (!changed.contains(c))
                missing << c;
        EXPECT_EQ(unexpected, QStringList()) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(missing, QStringList()) << sent.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(SessionZones, MessyObjectsSave, ::testing::Values(0, 60),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? std::string("SessionPlus1") : std::string("SessionUtc");
                         });
