#include "EditorSaveFixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// When the jobs run: their own schedule, or a named one.
const char* const kOwnSchedule =
    "start_date => TO_TIMESTAMP_TZ('01.03.2030 07:30:00 +00:00', 'DD.MM.YYYY HH24:MI:SS TZH:TZM'), "
    "repeat_interval => 'FREQ=DAILY'";
const char* const kNamedSchedule = "schedule_name => 'S_NIGHTLY'";

// A job with arguments as a user creates it with DBMS_SCHEDULER: the create call, its argument
// values (a null optional for argument_value => NULL) and the enable.
struct JobCase
{
    QString name;
    QString what; // the create_job arguments that say what the job runs
    QMap<int, std::optional<QString>> values;
    bool enabled = false;
    const char* when = kOwnSchedule;

    QString block() const
    {
        QString b = QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => '%1', %2, %3, auto_drop => FALSE, "
                                   "enabled => FALSE);\n")
                        .arg(name, what, QString::fromLatin1(when));
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QString value = it->has_value() ? QLatin1Char('\'') +
                                                        QString(**it).replace(QLatin1Char('\''), QLatin1String("''")) +
                                                        QLatin1Char('\'')
                                                  : QStringLiteral("NULL");
            b += QStringLiteral("sys.dbms_scheduler.set_job_argument_value('%1', %2, %3);\n")
                     .arg(name)
                     .arg(it.key())
                     .arg(value);
        }
        if (enabled)
            b += QStringLiteral("sys.dbms_scheduler.enable('%1');\n").arg(name);
        return b + QStringLiteral("end;");
    }
};

// What the jobs run: procedures with more arguments than the jobs declare, executables, and named
// programs whose defaults the jobs' values may equal.
struct Runnable
{
    const char* what;
    int arguments;             // the procedure's or the program's own arguments
    QList<int> declaredCounts; // the counts an own action's jobs declare; none: a named program's
    QSet<int> defaults;        // positions a named program gives a default
    bool canRun = true;        // false: the program is disabled
};

// Values of every kind a stored value can hold; "null" in any case is a text like any other.
const std::optional<QString> kValues[] = {QStringLiteral("10"),         std::nullopt,
                                          QStringLiteral("null"),       QStringLiteral("NULL"),
                                          QStringLiteral("O'Brien"),    QString(600, QLatin1Char('x')),
                                          QStringLiteral("  padded  "), QStringLiteral("30"),
                                          QStringLiteral("two\nlines"), QStringLiteral("Null")};

// Which of the declared positions get a value: none, the first, all, the two ends (a gap between),
// the last only.
QList<QList<int>> patterns(int declared)
{
    QList<QList<int>> r{{}};
    if (declared < 1)
        return r;
    QList<int> all;
    for (int i = 1; i <= declared; ++i)
        all << i;
    r << QList<int>{1} << all;
    if (declared > 2)
        r << QList<int>{1, declared};
    if (declared > 1)
        r << QList<int>{declared};
    return r;
}

QList<JobCase> generatedJobs()
{
    const Runnable runnables[] = {
        {"job_type => 'STORED_PROCEDURE', job_action => 'SCOTT.JA_THREE'", 3, {0, 1, 2, 3}, {}},
        {"job_type => 'STORED_PROCEDURE', job_action => 'JA_FOUR'", 4, {1, 2, 4}, {}},
        {"job_type => 'STORED_PROCEDURE', job_action => 'SCOTT.JA_PKG.RUN_IT'", 3, {1, 3}, {}},
        {"job_type => 'STORED_PROCEDURE', job_action => 'SCOTT.ARCHIVE_ORDERS'", 2, {1, 2, 3}, {}},
        {"job_type => 'STORED_PROCEDURE', job_action => 'scott.ja_three'", 3, {2}, {}},
        // A procedure without arguments, and packaged procedures named with and without the owner.
        {"job_type => 'STORED_PROCEDURE', job_action => 'SCOTT.REFRESH_STATS'", 0, {0, 1}, {}},
        {"job_type => 'STORED_PROCEDURE', job_action => 'PKG_REPORTS.SEND_MAIL'", 2, {2}, {}},
        // Another owner's procedure, granted.
        {"job_type => 'STORED_PROCEDURE', job_action => 'HR.PAYROLL_RUN'", 1, {1, 2}, {}},
        // An OUT argument of the procedure.
        {"job_type => 'STORED_PROCEDURE', job_action => 'SCOTT.JA_OUT'", 2, {1, 2}, {}},
        {"job_type => 'EXECUTABLE', job_action => '/usr/local/bin/tool'", 0, {0, 1, 3, 4}, {}},
        {"program_name => 'PJ_EXEC'", 3, {}, {1, 2, 3}},
        {"program_name => 'PJ_PROC'", 3, {}, {1, 3}},
        {"program_name => 'PJ_OUT'", 2, {}, {1}},
        {"program_name => 'P_ARCHIVE'", 2, {}, {1}},
        {"program_name => 'HR.P_PAYROLL'", 1, {}, {}},
        // A program whose second argument is not defined: it stays disabled.
        {"program_name => 'PJ_GAP'", 3, {}, {1}, false},
    };
    QList<JobCase> jobs;
    int v = 0;
    for (const Runnable& r : runnables) {
        const bool named = r.declaredCounts.isEmpty();
        const QList<int> declaredCounts = named ? QList<int>{r.arguments} : r.declaredCounts;
        for (const int declared : declaredCounts) {
            for (const QList<int>& pattern : patterns(declared)) {
                for (const bool wantEnabled : {false, true}) {
                    JobCase c;
                    c.name = QStringLiteral("JA_%1").arg(jobs.size() + 1, 3, 10, QLatin1Char('0'));
                    c.what = QString::fromLatin1(r.what);
                    if (!named)
                        c.what += QStringLiteral(", number_of_arguments => %1").arg(declared);
                    for (const int p : pattern)
                        c.values.insert(p, kValues[v++ % std::size(kValues)]);
                    // A job runs only when every declared argument has a value or a default.
                    bool complete = true;
                    for (int p = 1; p <= declared; ++p)
                        complete = complete && (c.values.contains(p) || r.defaults.contains(p));
                    if (wantEnabled && !(complete && r.canRun))
                        continue;
                    c.enabled = wantEnabled;
                    if (jobs.size() % 3 == 2)
                        c.when = kNamedSchedule;
                    jobs << c;
                }
            }
        }
    }
    return jobs;
}

class JobArgumentValues : public EditorSaveFixture
{
protected:
    JobArgumentValues() : EditorSaveFixture(QStringLiteral("jobargs_demo")) {}

    void seed(sandbox::Server& server) override
    {
        // Nothing runs between the reads before and after a save.
        server.setClock(server.now());
        const QString scott = QStringLiteral("SCOTT");
        server.addProcedure(scott, QString(), QStringLiteral("JA_THREE"),
                            {{QStringLiteral("A"), QStringLiteral("NUMBER")},
                             {QStringLiteral("B"), QStringLiteral("VARCHAR2")},
                             {QStringLiteral("C"), QStringLiteral("VARCHAR2")}});
        server.addProcedure(scott, QString(), QStringLiteral("JA_FOUR"),
                            {{QStringLiteral("A"), QStringLiteral("NUMBER")},
                             {QStringLiteral("B"), QStringLiteral("VARCHAR2")},
                             {QStringLiteral("C"), QStringLiteral("VARCHAR2")},
                             {QStringLiteral("D"), QStringLiteral("DATE")}});
        server.addProcedure(scott, QStringLiteral("JA_PKG"), QStringLiteral("RUN_IT"),
                            {{QStringLiteral("X"), QStringLiteral("VARCHAR2")},
                             {QStringLiteral("Y"), QStringLiteral("VARCHAR2")},
                             {QStringLiteral("Z"), QStringLiteral("VARCHAR2")}});
        server.addProcedure(scott, QString(), QStringLiteral("JA_OUT"),
                            {{QStringLiteral("P_IN"), QStringLiteral("VARCHAR2")},
                             {QStringLiteral("P_RESULT"), QStringLiteral("NUMBER"), 0, QStringLiteral("OUT")}});
    }

    void SetUp() override
    {
        EditorSaveFixture::SetUp();
        if (HasFatalFailure())
            return;
        const QString scott = QStringLiteral("SCOTT");
        ASSERT_EQ(
            exec(QStringLiteral(
                "begin sys.dbms_scheduler.create_program(program_name => 'PJ_EXEC', program_type => 'EXECUTABLE', "
                "program_action => '/usr/local/bin/pj', number_of_arguments => 3, enabled => FALSE);\n"
                "sys.dbms_scheduler.define_program_argument(program_name => 'PJ_EXEC', argument_position => 1, "
                "argument_name => 'MODE', argument_type => 'VARCHAR2', default_value => '30');\n"
                "sys.dbms_scheduler.define_program_argument(program_name => 'PJ_EXEC', argument_position => 2, "
                "argument_type => 'VARCHAR2', default_value => 'null');\n"
                "sys.dbms_scheduler.define_program_argument(program_name => 'PJ_EXEC', argument_position => 3, "
                "argument_name => 'TARGET', argument_type => 'VARCHAR2', default_value => 'it''s');\n"
                "sys.dbms_scheduler.enable('PJ_EXEC');\n"
                "sys.dbms_scheduler.create_program(program_name => 'PJ_PROC', program_type => 'STORED_PROCEDURE', "
                "program_action => 'SCOTT.JA_THREE', number_of_arguments => 3, enabled => FALSE);\n"
                "sys.dbms_scheduler.define_program_argument(program_name => 'PJ_PROC', argument_position => 1, "
                "argument_name => 'A', argument_type => 'NUMBER', default_value => '30');\n"
                "sys.dbms_scheduler.define_program_argument(program_name => 'PJ_PROC', argument_position => 2, "
                "argument_name => 'B', argument_type => 'VARCHAR2', default_value => NULL);\n"
                "sys.dbms_scheduler.define_program_argument(program_name => 'PJ_PROC', argument_position => 3, "
                "argument_name => 'C', argument_type => 'VARCHAR2', default_value => 'NULL');\n"
                "sys.dbms_scheduler.enable('PJ_PROC');\n"
                "sys.dbms_scheduler.create_program(program_name => 'PJ_GAP', program_type => 'EXECUTABLE', "
                "program_action => '/usr/local/bin/gap', number_of_arguments => 3, enabled => FALSE);\n"
                "sys.dbms_scheduler.define_program_argument(program_name => 'PJ_GAP', argument_position => 1, "
                "argument_name => 'FIRST', argument_type => 'VARCHAR2', default_value => 'one');\n"
                "sys.dbms_scheduler.define_program_argument(program_name => 'PJ_GAP', argument_position => 3, "
                "argument_name => 'THIRD', argument_type => 'VARCHAR2');\n"
                "end;")),
            QString());
        // An OUT argument cannot be defined through the package here; the dictionary holds one.
        demo->addProgram(scott, QStringLiteral("PJ_OUT"),
                         {{"PROGRAM_TYPE", QStringLiteral("STORED_PROCEDURE")},
                          {"PROGRAM_ACTION", QStringLiteral("SCOTT.JA_OUT")},
                          {"NUMBER_OF_ARGUMENTS", 2}});
        demo->addProgramArgument(scott, QStringLiteral("PJ_OUT"), 1,
                                 {{"ARGUMENT_NAME", QStringLiteral("P_IN")}, {"DEFAULT_VALUE", QStringLiteral("in")}});
        demo->addProgramArgument(scott, QStringLiteral("PJ_OUT"), 2,
                                 {{"ARGUMENT_NAME", QStringLiteral("P_RESULT")},
                                  {"ARGUMENT_TYPE", QStringLiteral("NUMBER")},
                                  {"OUT_ARGUMENT", QStringLiteral("TRUE")}});
    }

    // Every row of a view, every column, values exact.
    QStringList rows(const QString& sql)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn->DBEXPConnection());
        q.SQL = QStringList{sql};
        q.Open();
        QStringList r;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i)
                cells << q.Fields(i).FieldName() + QLatin1Char('=') +
                             (q.Fields(i).IsNull() ? QStringLiteral("<null>") : q.Fields(i).AsString());
            r << cells.join(QLatin1Char('|'));
        }
        return r;
    }
    QStringList argumentCalls() const
    {
        QStringList r;
        for (const QString& s : sent)
            if (s.contains(QLatin1String("job_argument_value")))
                r << s;
        return r;
    }
};

// Jobs of every kind with arguments, saved with OK untouched: nothing of any object changes, and no
// argument value is sent.
TEST_F(JobArgumentValues, SavedUnchangedTheyComeBackAsStored)
{
    const QList<JobCase> jobs = generatedJobs();
    for (const JobCase& c : jobs)
        ASSERT_EQ(exec(c.block()), QString()) << c.block().toStdString();
    const QMap<QString, QString> all = snapshot();
    for (const JobCase& c : jobs) {
        SCOPED_TRACE(c.block().toStdString());
        const QString job = QStringLiteral("select * from ALL_SCHEDULER_JOBS where JOB_NAME = '%1'").arg(c.name);
        const QString args =
            QStringLiteral("select * from ALL_SCHEDULER_JOB_ARGS where JOB_NAME = '%1' order by ARGUMENT_POSITION")
                .arg(c.name);
        const QStringList before = rows(job) + rows(args);
        EXPECT_EQ(saveThroughTheLauncher(EditedKind::Job, c.name), QString());
        EXPECT_FALSE(QVXJobForm->LastSaveFailed());
        EXPECT_EQ(sent, recorded);
        EXPECT_EQ(argumentCalls(), QStringList()) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(rows(job) + rows(args), before) << sent.join(QLatin1Char('\n')).toStdString();
    }
    // No save changed another object either.
    EXPECT_EQ(described(differences(all, snapshot())), QString());
}

// One value edited: only it is sent, and only it changes; the rest of the list stays as stored, and
// the declared count only grows to take a value beyond it.
TEST_F(JobArgumentValues, AnEditedValueIsSentAlone)
{
    const struct
    {
        const char* title;
        JobCase job;
        int position;
        const char* typed;
        const char* stored; // the value the server then holds, nullptr for NULL
        int count;          // NUMBER_OF_ARGUMENTS after the save
    } cases[] = {
        {"procedure job, a value beyond the declared count",
         {QStringLiteral("JE_BEYOND"),
          QStringLiteral("job_type => 'STORED_PROCEDURE', job_action => 'SCOTT.JA_THREE', number_of_arguments => 1"),
          {{1, QStringLiteral("10")}},
          true},
         2,
         "next",
         "next",
         2},
        {"executable job with a gap, the gap given a value",
         {QStringLiteral("JE_GAP"),
          QStringLiteral("job_type => 'EXECUTABLE', job_action => '/bin/tool', number_of_arguments => 4"),
          {{1, QStringLiteral("a")}, {4, QStringLiteral("d")}},
          false},
         2,
         "b",
         "b",
         4},
        {"named program job, a NULL value replaced",
         {QStringLiteral("JE_PROGRAM"),
          QStringLiteral("program_name => 'PJ_EXEC'"),
          {{1, QStringLiteral("30")}, {2, std::nullopt}, {3, QStringLiteral("null")}},
          true},
         2,
         "new",
         "new",
         3},
        {"a typed placeholder means no value",
         {QStringLiteral("JE_TYPED_NULL"),
          QStringLiteral("program_name => 'PJ_PROC'"),
          {{1, QStringLiteral("5")}, {2, QStringLiteral("b")}},
          true},
         2,
         " NULL",
         nullptr,
         3},
        {"an OUT argument's value edited",
         {QStringLiteral("JE_OUT"), QStringLiteral("program_name => 'PJ_OUT'"), {{2, QStringLiteral("7")}}, true},
         2,
         "8",
         "8",
         2},
        {"a stored text null edited",
         {QStringLiteral("JE_NULL_TEXT"),
          QStringLiteral("job_type => 'STORED_PROCEDURE', job_action => 'SCOTT.JA_FOUR', number_of_arguments => 3"),
          {{1, QStringLiteral("null")}, {2, QStringLiteral("NULL")}, {3, QStringLiteral("3")}},
          true},
         3,
         "three",
         "three",
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_EQ(exec(c.job.block()), QString());
        const QString job = c.job.name;
        const QString ofJob = QStringLiteral("ALL_SCHEDULER_JOBS SCOTT.%1").arg(job);
        const QString ofJobArgs = QStringLiteral("ALL_SCHEDULER_JOB_ARGS SCOTT.%1#").arg(job);
        const QString otherArgs =
            QStringLiteral("select * from ALL_SCHEDULER_JOB_ARGS where JOB_NAME = '%1' and ARGUMENT_POSITION <> %2 "
                           "order by ARGUMENT_POSITION")
                .arg(job)
                .arg(c.position);
        const QString jobRow = QStringLiteral("select * from ALL_SCHEDULER_JOBS where JOB_NAME = '%1'").arg(job);
        auto others = [&] {
            QMap<QString, QString> r = snapshot();
            r.removeIf([&](QMap<QString, QString>::iterator row) {
                return row.key() == ofJob || row.key().startsWith(ofJobArgs);
            });
            return r;
        };
        const QMap<QString, QString> othersBefore = others();
        const QStringList argsBefore = rows(otherArgs);
        const QString editedRow =
            QStringLiteral("select * from ALL_SCHEDULER_JOB_ARGS where JOB_NAME = '%1' and ARGUMENT_POSITION = %2")
                .arg(job)
                .arg(c.position);
        // A value stored before keeps its name, type and direction.
        QStringList expectedEdited = rows(editedRow);
        for (QString& r : expectedEdited)
            r.replace(
                QRegularExpression(QStringLiteral("\\|VALUE=[^|]*\\|")),
                QStringLiteral("|VALUE=%1|").arg(c.stored ? QString::fromLatin1(c.stored) : QStringLiteral("<null>")));
        QStringList expectedJob = rows(jobRow);
        ASSERT_EQ(expectedJob.size(), 1);
        expectedJob.first().replace(QRegularExpression(QStringLiteral("\\|NUMBER_OF_ARGUMENTS=\\d+\\|")),
                                    QStringLiteral("|NUMBER_OF_ARGUMENTS=%1|").arg(c.count));

        EXPECT_EQ(saveThroughTheLauncher(
                      EditedKind::Job, job,
                      [&c] { typeArgument(QVXJobForm->Frameprogram1, c.position, QString::fromLatin1(c.typed)); }),
                  QString());
        EXPECT_FALSE(QVXJobForm->LastSaveFailed());
        EXPECT_EQ(sent, recorded);
        const QStringList calls = argumentCalls();
        ASSERT_EQ(calls.size(), 1) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(calls.first().contains(QStringLiteral("argument_position => %1,").arg(c.position)))
            << calls.first().toStdString();
        EXPECT_EQ(rows(otherArgs), argsBefore);
        EXPECT_EQ(rows(QStringLiteral("select VALUE from ALL_SCHEDULER_JOB_ARGS where JOB_NAME = '%1' and "
                                      "ARGUMENT_POSITION = %2")
                           .arg(job)
                           .arg(c.position)),
                  QStringList{QStringLiteral("VALUE=") +
                              (c.stored ? QString::fromLatin1(c.stored) : QStringLiteral("<null>"))});
        if (!expectedEdited.isEmpty())
            EXPECT_EQ(rows(editedRow), expectedEdited);
        EXPECT_EQ(rows(jobRow), expectedJob);
        EXPECT_EQ(described(differences(othersBefore, others())), QString());
    }
}

// A row the user deletes takes its value with it: the rows after it move up a position, and the
// job declares one argument less.
TEST_F(JobArgumentValues, ADeletedRowGoesWithItsValue)
{
    const JobCase c{QStringLiteral("JE_DELETE"),
                    QStringLiteral("job_type => 'EXECUTABLE', job_action => '/bin/tool', number_of_arguments => 3"),
                    {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")}},
                    true};
    ASSERT_EQ(exec(c.block()), QString());
    const QString blocked = saveThroughTheLauncher(EditedKind::Job, c.name, [] {
        TFrameprogram* f = QVXJobForm->Frameprogram1;
        ASSERT_TRUE(f->SDExecArgList()->Locate(QStringLiteral("ARGUMENT_POSITION"), QStringLiteral("2")));
        f->SBDeleteExecArgument->click();
    });
    EXPECT_EQ(blocked, QString()) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QVXJobForm->LastSaveFailed()) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sent, recorded);
    EXPECT_EQ(rows(QStringLiteral("select ENABLED, NUMBER_OF_ARGUMENTS from ALL_SCHEDULER_JOBS where JOB_NAME = "
                                  "'JE_DELETE'")),
              QStringList{QStringLiteral("ENABLED=TRUE|NUMBER_OF_ARGUMENTS=2")});
    EXPECT_EQ(
        rows(QStringLiteral("select ARGUMENT_POSITION, VALUE from ALL_SCHEDULER_JOB_ARGS where JOB_NAME = "
                            "'JE_DELETE' order by ARGUMENT_POSITION")),
        (QStringList{QStringLiteral("ARGUMENT_POSITION=1|VALUE=a"), QStringLiteral("ARGUMENT_POSITION=2|VALUE=c")}));
    // The freed position is reset and the moved value set; the first value is not sent.
    const QStringList calls = argumentCalls();
    ASSERT_EQ(calls.size(), 2) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(calls[0].contains(QLatin1String("reset_job_argument_value")) &&
                calls[0].contains(QLatin1String("argument_position => 3 ")))
        << calls[0].toStdString();
    EXPECT_TRUE(calls[1].contains(QLatin1String("argument_position => 2, argument_value => 'c'")))
        << calls[1].toStdString();
}

// A failed read while a job is opened is one failure: it shows one box, the one of the read that
// failed, and OK stays disabled.
TEST_F(JobArgumentValues, AFailedReadShowsOneBox)
{
    const struct
    {
        const char* job;
        const char* read; // the statement made to fail
        const char* box;
    } cases[] = {
        {"J_ARCHIVE", "USER_SCHEDULER_JOB_ARGS", "Can not read job arguments!"},
        {"J_ARCHIVE", "all_arguments a,", "Can not read argument list!"},
        {"J_ARCHIVE", "all_users", "Can not read schemma list "},
        {"J_ARCHIVE", "all_procedures", "Can not read procedure list!"},
        {"J_ARCHIVE", "ALL_SCHEDULER_PROGRAMS where", "Can not read named scheduler program: P_ARCHIVE"},
        {"J_STATS", "all_arguments a,", "Can not read argument list!"},
        {"J_STATS", "all_users", "Can not read schemma list "},
        {"J_STATS", "all_procedures", "Can not read procedure list!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.job) + ": " + c.read);
        QVXJobForm->SetSQLConnection(conn->DBEXPConnection());
        QVXJobForm->SetDialogMode(gdmEdit);
        ModalService::clearAsked();
        ModalService::pushAnswer(ModalAnswer{});
        demo->failNext(QRegularExpression(QRegularExpression::escape(QString::fromLatin1(c.read))),
                       QStringLiteral("ORA-01031: insufficient privileges"));
        EXPECT_FALSE(QVXJobForm->ReadJobData(QString::fromLatin1(c.job)));
        ASSERT_EQ(ModalService::asked().size(), 1);
        EXPECT_TRUE(ModalService::asked().first().text.startsWith(QString::fromLatin1(c.box)))
            << ModalService::asked().first().text.toStdString();
        EXPECT_FALSE(QVXJobForm->BOk->isEnabled());
        EXPECT_FALSE(QVXJobForm->BShowSQL->isEnabled());
    }
}

} // namespace
