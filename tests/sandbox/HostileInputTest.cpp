#include "SandboxFixture.h"

// Requests a user can type that must end in Oracle's errors: never a crash of the program, a wrong value,
// or a look into what the session may not see. The sandbox clock stands at 05.03.2024 14:30:00 +01:00.
class HostileInputTest : public SandboxFixture
{
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        server = makeServer();
        scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
    }
    // A block that assigns the expression to a text variable.
    QString assign(const QString& expression)
    {
        return execRaw(scott, QStringLiteral("DECLARE\n  v VARCHAR2(4000);\nBEGIN\n  v := %1;\nEND;").arg(expression));
    }
    QString createSchedule(const QString& name, const QString& repeatInterval)
    {
        return execRaw(scott, QStringLiteral("BEGIN\n  sys.dbms_scheduler.create_schedule(schedule_name => '%1', "
                                             "repeat_interval => '%2');\nEND;")
                                  .arg(name, QString(repeatInterval).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }
    static QString nested(int depth, const QString& inner) { return QString(depth, '(') + inner + QString(depth, ')'); }

    std::shared_ptr<sandbox::Server> server;
    TSQLConnection* scott = nullptr;
};

TEST_F(HostileInputTest, FunctionsCalledWithTooFewOrTooManyArguments)
{
    struct Case
    {
        const char* call;
        const char* error;
    };
    const char* fewer = "ORA-00938: not enough arguments for function";
    const char* more = "ORA-00939: too many arguments for function";
    const char* fixed = "ORA-00909: invalid number of arguments";
    const Case cases[] = {
        {"to_char()", fewer},
        {"to_date()", fewer},
        {"to_timestamp()", fewer},
        {"to_timestamp_tz()", fewer},
        {"to_number()", fewer},
        {"substr('x')", fewer},
        {"replace('x')", fewer},
        {"lpad('x')", fewer},
        {"rpad('x')", fewer},
        {"greatest()", fewer},
        {"least()", fewer},
        {"round()", fewer},
        {"trunc()", fewer},
        {"dbms_lob.substr()", fewer},
        {"decode(1, 2)", fewer},
        {"substr('x', 1, 2, 3)", more},
        {"to_char(1, '9', 'NLS_NUMERIC_CHARACTERS=''.,''', 'x')", more},
        {"round(1, 2, 3)", more},
        {"nvl(1)", fixed},
        {"nvl(1, 2, 3)", fixed},
        {"upper()", fixed},
        {"mod(1)", fixed},
        {"count()", fixed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(scott, QStringLiteral("select %1 from dual").arg(QLatin1String(c.call))),
                  QLatin1String(c.error))
            << c.call;
    // Every count a function takes still works.
    EXPECT_EQ(scalar(scott, QStringLiteral("select substr('abc', 2) || substr('abc', 1, 1) || replace('abc', 'b') || "
                                           "to_char(to_date('05.03.2024', 'dd.mm.yyyy', 'NLS_DATE_LANGUAGE=AMERICAN'), "
                                           "'yyyy') || round(1.5) || trunc(1.5, 0) from dual")),
              QStringLiteral("bcaac202421"));

    // In PL/SQL the compiler names the function.
    for (const char* call : {"substr('x')", "trunc()", "to_char(1, '9', 'a', 'b')", "nvl(1)"}) {
        const QString name = QString::fromLatin1(call).section(QLatin1Char('('), 0, 0).toUpper();
        EXPECT_TRUE(
            assign(QLatin1String(call))
                .contains(QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(name)))
            << call;
    }
    // A PL/SQL repeat interval is refused when the schedule is made, not when it first runs.
    EXPECT_TRUE(createSchedule(QStringLiteral("S_BAD"), QStringLiteral("trunc() + 1"))
                    .startsWith(QStringLiteral("ORA-27465: invalid value trunc() + 1 for attribute REPEAT_INTERVAL")));
    EXPECT_EQ(createSchedule(QStringLiteral("S_GOOD"), QStringLiteral("trunc(sysdate) + 1")), QString());
}

TEST_F(HostileInputTest, NestingBeyondTheLimitFailsAndNormalNestingWorks)
{
    const QString tooDeep = QStringLiteral("ORA-03095: expression level is too deep, maximum 255");
    // Some 5 KB of parentheses, in every place that parses expressions or queries.
    EXPECT_EQ(errorOf(scott, QStringLiteral("select %1 from dual").arg(nested(2500, QStringLiteral("1")))), tooDeep);
    EXPECT_EQ(errorOf(scott, QStringLiteral("select 1 from dual where %1").arg(nested(2500, QStringLiteral("1 = 1")))),
              tooDeep);
    EXPECT_EQ(
        errorOf(scott,
                QStringLiteral("select %1 from dual").arg(QStringLiteral("- ").repeated(5000) + QStringLiteral("1"))),
        tooDeep);
    EXPECT_EQ(errorOf(scott, QStringLiteral("select 1 from dual where ") + QStringLiteral("not ").repeated(3000) +
                                 QStringLiteral("1 = 1")),
              tooDeep);
    QString query = QStringLiteral("select 1 from dual");
    for (int i = 0; i < 2500; ++i)
        query = QStringLiteral("select * from (") + query + QLatin1Char(')');
    EXPECT_EQ(errorOf(scott, query), tooDeep);
    EXPECT_TRUE(assign(nested(2500, QStringLiteral("'x'"))).contains(tooDeep));
    EXPECT_TRUE(
        createSchedule(QStringLiteral("S_DEEP"), nested(2500, QStringLiteral("sysdate")) + QStringLiteral(" + 1"))
            .startsWith(QStringLiteral("ORA-27465: invalid value")));
    // What the storage's own parser cannot take is refused the same way, never as an invalid statement.
    EXPECT_TRUE(errorOf(scott, QStringLiteral("select %1 from dual")
                                   .arg(QStringLiteral("nvl(").repeated(60) + QStringLiteral("1") +
                                        QStringLiteral(", 2)").repeated(60)))
                    .startsWith(QStringLiteral("ORA-03095: expression level is too deep")));

    EXPECT_EQ(scalar(scott, QStringLiteral("select %1 from dual").arg(nested(40, QStringLiteral("2 + 3")))),
              QStringLiteral("5"));
    EXPECT_EQ(scalar(scott, QStringLiteral("select nvl(nvl(nvl(null, null), null), 'x') from dual")),
              QStringLiteral("x"));
}

TEST_F(HostileInputTest, StorageTablesAreRefusedLikeUnknownTables)
{
    server->addJob(QStringLiteral("HR"), QStringLiteral("HR_SECRET"));
    const QString missing = QStringLiteral("ORA-00942: table or view does not exist");
    for (const char* query : {
             "select USERNAME, HASH from SB_USERS",
             "select * from SB_JOBS",
             "select * from \"sb_users\"",
             "select * from sys.SB_USERS",
             "select name from sqlite_master",
             "select * from pragma_table_list",
             "select (select max(HASH) from SB_USERS) from dual",
             "select 1 from dual where exists (select 1 from SB_JOBS where OWNER = 'HR')",
             "select * from USER_SCHEDULER_JOBS, SB_META",
         })
        EXPECT_EQ(errorOf(scott, QLatin1String(query)), missing) << query;
    // The dictionary is what a session reads, by the rules of its views.
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from ALL_SCHEDULER_JOBS where JOB_NAME = 'HR_SECRET'")),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from ALL_USERS where USERNAME = 'HR'")),
              QStringLiteral("1"));
    EXPECT_EQ(errorOf(scott, QStringLiteral("select count(*) from DBA_SCHEDULER_JOBS")), missing);
    TSQLConnection* system = connect(server, QStringLiteral("system"), QStringLiteral("manager"));
    EXPECT_EQ(scalar(system, QStringLiteral("select count(*) from DBA_SCHEDULER_JOBS where OWNER = 'HR'")),
              QStringLiteral("1"));

    // Nor through PL/SQL or a repeat interval.
    EXPECT_TRUE(assign(QStringLiteral("(select max(HASH) from SB_USERS)")).contains(missing));
    EXPECT_TRUE(createSchedule(QStringLiteral("S_PEEK"), QStringLiteral("(select max(CREATED) from SB_USERS) + 1"))
                    .startsWith(QStringLiteral("ORA-27465: invalid value")));
}

TEST_F(HostileInputTest, NamesHoldNoQuoteOrNulAndQuotedNamesKeepTheirCase)
{
    auto createJob = [&](const QString& name) {
        return execRaw(scott, QStringLiteral("BEGIN\n  sys.dbms_scheduler.create_job(job_name => '%1', job_type => "
                                             "'PLSQL_BLOCK', job_action => 'null;');\nEND;")
                                  .arg(QString(name).replace(QLatin1Char('\''), QStringLiteral("''"))));
    };
    ASSERT_EQ(createJob(QStringLiteral("J1")), QString());
    ASSERT_EQ(createJob(QStringLiteral("VICTIM")), QString());
    const QString typed = QStringLiteral("J1\",\"SCOTT\".\"VICTIM");
    for (const QString& name : {typed, QStringLiteral("\"SCOTT\".\"J1\"\",\"\"SCOTT\"\".\"\"VICTIM\""),
                                QStringLiteral("ab\"cd\""), QStringLiteral("\"ab\"cd"), QStringLiteral("\"A\"\"B\""),
                                QStringLiteral("\"A") + QChar(0) + QStringLiteral("B\""), QStringLiteral("\"\""),
                                QStringLiteral("\"SCOTT\".\"J1\".X")}) {
        const QString dropped =
            execRaw(scott, QStringLiteral("BEGIN\n  sys.dbms_scheduler.drop_job(job_name => '%1');\nEND;").arg(name));
        EXPECT_TRUE(dropped.startsWith(QStringLiteral("ORA-27452: ")))
            << name.toStdString() << ": " << dropped.toStdString();
        EXPECT_TRUE(createJob(name).startsWith(QStringLiteral("ORA-27452: "))) << name.toStdString();
    }
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from USER_SCHEDULER_JOBS")), QStringLiteral("2"));

    // Quoted parts keep their case and may hold what unquoted ones cannot; blanks around the dot are allowed.
    ASSERT_EQ(createJob(QStringLiteral("\"scott_job\"")), QString());
    ASSERT_EQ(createJob(QStringLiteral("SCOTT . \"A.B, c\"")), QString());
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from USER_SCHEDULER_JOBS where JOB_NAME in ('scott_job', "
                                           "'A.B, c')")),
              QStringLiteral("2"));
    EXPECT_EQ(execRaw(scott, QStringLiteral("BEGIN\n  sys.dbms_scheduler.drop_job(job_name => '\"SCOTT\".\"A.B, c\", "
                                            "\"scott_job\"');\nEND;")),
              QString());
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from USER_SCHEDULER_JOBS")), QStringLiteral("2"));
}

TEST_F(HostileInputTest, OverflowsGiveExactValuesOrErrors)
{
    struct Case
    {
        const char* expression;
        const char* expected; // the value as text, or the error
    };
    const Case cases[] = {
        {"to_char(9000000000000000000 + 9000000000000000000)", "18000000000000000000"},
        {"to_char(-9000000000000000000 - 9000000000000000000)", "-18000000000000000000"},
        {"to_char(3037000500 * 3037000500)", "9223372037000250000"},
        {"to_char(9223372036854775807 - 1)", "9223372036854775806"},
        // Through SQLite's own arithmetic too.
        {"to_char(abs(-9223372036854775807 - 1))", "ORA-01426: numeric overflow"},
        // A number outside the integer range is no position or length.
        {"length(lpad('x', 1e10))", "4000"},
        {"nvl(substr('abc', 1e30), 'none')", "none"},
        {"substr('abc', -1e30)", ""},
        {"round(1.25, 1e30)", "1.25"},
        // Date-times and intervals beyond their range.
        {"sysdate + 1e7", "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"systimestamp - numtodsinterval(1e6, 'DAY')",
         "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"numtodsinterval(1e12, 'DAY')", "ORA-01873: the leading precision of the interval is too small"},
        {"numtodsinterval(90000000, 'DAY') + numtodsinterval(90000000, 'DAY')",
         "ORA-01873: the leading precision of the interval is too small"},
        {"numtodsinterval(1, 'DAY') * 1e20", "ORA-01873: the leading precision of the interval is too small"},
        {"to_char(systimestamp + numtodsinterval(2, 'DAY'), 'dd.mm.yyyy')", "07.03.2024"},
        {"(select sum(N) from (select 9000000000000000000 N from dual union all select 9000000000000000000 from "
         "dual))",
         "ORA-01426: numeric overflow"},
    };
    for (const Case& c : cases) {
        const QString text = QStringLiteral("select %1 from dual").arg(QLatin1String(c.expression));
        const QString error = errorOf(scott, text);
        EXPECT_EQ(error.isEmpty() ? scalar(scott, text) : error, QLatin1String(c.expected)) << c.expression;
    }
    // A scheduler argument too large for an integer is refused, not wrapped into another number.
    EXPECT_EQ(execRaw(scott, QStringLiteral("BEGIN\n  sys.dbms_scheduler.create_program(program_name => 'P', "
                                            "program_type => 'STORED_PROCEDURE', program_action => 'X', "
                                            "number_of_arguments => 1e30);\nEND;"))
                  .section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("ORA-01426: numeric overflow"));
    // An interval typed as text with more days than the sandbox keeps is an invalid value.
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_LIMIT"));
    EXPECT_TRUE(
        execRaw(scott, QStringLiteral("BEGIN\n  sys.dbms_scheduler.set_attribute('J_LIMIT', 'max_run_duration', "
                                      "'+999999999 00:00:00.000000');\nEND;"))
            .startsWith(QStringLiteral("ORA-27465: invalid value +999999999 00:00:00.000000")));
}
