#include "TestDriver.h"

#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/StatementMonitor.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
class DataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        driver = TestDriver::install();
        conn.DriverName = QStringLiteral("Oracle");
        conn.Params.SetValues(QStringLiteral("Database"), QStringLiteral("test:db"));
        conn.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("scott"));
        conn.Open();
    }
    void TearDown() override { TestDriver::uninstall(); }

    std::shared_ptr<TestDriver> driver;
    TSQLConnection conn;
};
} // namespace

TEST(BindNames, MarkersOutsideLiteralsAndComments)
{
    struct Case
    {
        const char* text;
        QStringList names;
    };
    const Case cases[] = {
        {"select * from t where a = :usr and b = :USR", {"usr"}},
        {"select ':x' from dual where c = :c", {"c"}},
        {"begin x := 1; end;", {}},
        {"select \"A:B\" from t -- :notme\n where d = :d /* :nor */", {"d"}},
        {"select 'it''s :no' || :yes from dual", {"yes"}},
        {"select a::b from t", {}},
        {"TO_DATE('05.03.2024 14:30:00', 'dd.mm.YYYY, HH24:MI:SS')", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindBindNames(QString::fromLatin1(c.text)), c.names) << c.text;
}

TEST_F(DataSetTest, RawTextGoesUnchangedAndBindsGoByName)
{
    TSQLQuery raw;
    raw.SetSQLConnection(&conn);
    raw.ParamCheck = false;
    raw.SQL = QStringList{QStringLiteral("BEGIN"), QStringLiteral("  x := ':y';"), QStringLiteral("END;")};
    raw.ExecSQL();
    ASSERT_EQ(driver->requests().size(), 1);
    EXPECT_EQ(driver->requests()[0].text, QStringLiteral("BEGIN\r\n  x := ':y';\r\nEND;\r\n"));
    EXPECT_TRUE(driver->requests()[0].raw);
    EXPECT_TRUE(driver->requests()[0].binds.isEmpty());

    TSQLQuery q;
    q.SetSQLConnection(&conn);
    q.SQL = QStringList{QStringLiteral("select * from t where a = :usr or b = :USR")};
    q.ParamByName(QStringLiteral("USR")).SetAsString(QStringLiteral("SCOTT"));
    q.Open();
    const DbRequest& r = driver->requests().last();
    EXPECT_FALSE(r.raw);
    ASSERT_EQ(r.binds.size(), 1);
    EXPECT_EQ(r.binds[0].name, QStringLiteral("usr"));
    EXPECT_EQ(r.binds[0].value.text(), QStringLiteral("SCOTT"));
    EXPECT_THROW(q.ParamByName(QStringLiteral("other")), EDatabaseError);
}

TEST_F(DataSetTest, FieldsByNameIgnoringCaseAndEmptyResultsKeepTheirFields)
{
    driver->addResult(QStringLiteral("from jobs"), TextResult({QStringLiteral("JOB_NAME"), QStringLiteral("STATE")},
                                                              {{QStringLiteral("J1"), QStringLiteral("SCHEDULED")},
                                                               {QStringLiteral("J2"), QStringLiteral("DISABLED")}}));
    driver->addResult(QStringLiteral("from empty"), TextResult({QStringLiteral("N")}, {}));

    TSQLQuery q;
    q.SetSQLConnection(&conn);
    q.SQL = QStringList{QStringLiteral("select * from jobs")};
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("job_name")).AsString(), QStringLiteral("J1"));
    EXPECT_TRUE(q.Locate(QStringLiteral("JOB_NAME"), QStringLiteral("j2"), true));
    EXPECT_EQ(q.FieldByName(QStringLiteral("STATE")).AsString(), QStringLiteral("DISABLED"));
    EXPECT_FALSE(q.Locate(QStringLiteral("JOB_NAME"), QStringLiteral("j2")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("JOB_NAME")).AsString(), QStringLiteral("J2"));
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_THROW(q.FieldByName(QStringLiteral("MISSING")), EDatabaseError);

    q.SQL = QStringList{QStringLiteral("select n from empty")};
    q.Open();
    EXPECT_TRUE(q.Eof());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("n")).IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsString(), QString());
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 0);
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsDateTime(), 0.0);
}

TEST_F(DataSetTest, AFailedOpenRaisesTheServerMessageAndLeavesNoFields)
{
    driver->addError(QStringLiteral("bad"), QStringLiteral("ORA-00942: table or view does not exist\nORA-06512: x"));
    TSQLQuery q;
    q.SetSQLConnection(&conn);
    q.SQL = QStringList{QStringLiteral("select * from bad")};
    try {
        q.Open();
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ORA-00942: table or view does not exist\nORA-06512: x"));
    }
    EXPECT_FALSE(q.Active());
    EXPECT_THROW(q.FieldByName(QStringLiteral("X")), EDatabaseError);
}

TEST_F(DataSetTest, EveryStatementIsAnnouncedOnceWithItsOutcome)
{
    QVector<StatementEvent> seen;
    const int id = StatementMonitor::addListener([&](const StatementEvent& e) { seen.append(e); });
    driver->addError(QStringLiteral("fails"), QStringLiteral("ORA-01031: insufficient privileges"));
    TSQLQuery q;
    q.SetSQLConnection(&conn);
    q.SQL = QStringList{QStringLiteral("select 1 from dual")};
    q.Open();
    q.SQL = QStringList{QStringLiteral("select fails from dual")};
    EXPECT_THROW(q.Open(), EDatabaseError);
    StatementMonitor::removeListener(id);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].ok);
    EXPECT_FALSE(seen[1].ok);
    EXPECT_EQ(seen[1].error, QStringLiteral("ORA-01031: insufficient privileges"));
    EXPECT_EQ(seen[1].database, QStringLiteral("test:db"));
}

TEST_F(DataSetTest, ConnectionStatesWarningsAndNoSilentReconnect)
{
    int afterConnect = 0, afterDisconnect = 0;
    TSQLConnection c;
    c.Params.SetValues(QStringLiteral("database"), QStringLiteral("test:other"));
    c.AfterConnect = [&](TSQLConnection*) { ++afterConnect; };
    c.AfterDisconnect = [&](TSQLConnection*) { ++afterDisconnect; };

    driver->warnNextConnect(QStringLiteral("ORA-28002: the password will expire within 7 days"));
    try {
        c.Open();
        FAIL() << "the warning was not reported";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.IsWarning());
        EXPECT_TRUE(e.Message().contains(QStringLiteral("ORA-28002")));
    }
    EXPECT_TRUE(c.Connected());
    EXPECT_EQ(afterConnect, 1);

    c.Close();
    c.Close();
    EXPECT_EQ(afterDisconnect, 1);
    EXPECT_FALSE(c.Connected());

    TSQLQuery q;
    q.SetSQLConnection(&c);
    q.SQL = QStringList{QStringLiteral("select 1 from dual")};
    EXPECT_THROW(q.Open(), EDatabaseError);
    EXPECT_FALSE(c.Connected());

    TSQLQuery none;
    none.SQL = QStringList{QStringLiteral("select 1 from dual")};
    EXPECT_THROW(none.Open(), EDatabaseError);

    driver->failNextConnect(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    EXPECT_THROW(c.Open(), EDatabaseError);
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(afterConnect, 1);

    TSQLConnection nowhere;
    nowhere.Params.SetValues(QStringLiteral("Database"), QStringLiteral("nodriver:x"));
    EXPECT_THROW(nowhere.Open(), EDatabaseError);
}

// Numbers of a damaged store: a date column's 1e308 or nan reads as no date, and an integer column's
// number beyond 64 bits is refused as a text that is no number is.
TEST_F(DataSetTest, NumbersNoDateOrIntegerCanHoldAreRefusedOrNoDate)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        DbValue value;
        TDateTime date;
        bool integer;
    } cases[] = {
        {DbValue::fromFloat(1e308), 0.0, false},
        {DbValue::fromFloat(-1e308), 0.0, false},
        {DbValue::fromFloat(nan), 0.0, false},
        {DbValue::fromFloat(inf), 0.0, false},
        {DbValue::fromFloat(9.3e18), 0.0, false},
        {DbValue::fromFloat(45000.5), 45000.5, true},
        {DbValue::fromFloat(-9.2e18), 0.0, true},
        {DbValue::fromInteger(std::numeric_limits<qint64>::max()), 0.0, true},
        {DbValue::fromDateTime(1e300), 0.0, false},
        {DbValue::fromDateTime(45000.75), 45000.75, true},
    };
    DbResult r;
    r.columns = {{QStringLiteral("D"), ftDateTime, 0}};
    for (const auto& c : cases)
        r.rows.append({c.value});
    driver->addResult(QStringLiteral("from damaged"), r);
    TSQLQuery q;
    q.SetSQLConnection(&conn);
    q.SQL = QStringList{QStringLiteral("select d from damaged")};
    q.Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(q.RecNo());
        const TField f = q.FieldByName(QStringLiteral("D"));
        EXPECT_EQ(f.AsDateTime(), c.date);
        if (c.integer)
            EXPECT_NO_THROW(f.AsInteger());
        else
            EXPECT_THROW(f.AsInteger(), EConvertError);
        q.Next();
    }
    // An interval is a length of days, longer than any date may be.
    DbResult spans;
    spans.columns = {{QStringLiteral("S"), ftInterval, 0}};
    spans.rows = {{DbValue::fromDateTime(5e8)}, {DbValue::fromDateTime(1e300)}};
    driver->addResult(QStringLiteral("from spans"), spans);
    q.SQL = QStringList{QStringLiteral("select s from spans")};
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("S")).AsDateTime(), 5e8);
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("S")).AsDateTime(), 0.0);
}
