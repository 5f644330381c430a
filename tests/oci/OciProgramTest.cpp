#include "OciFixture.h"

#include "core/CoreHost.h"
#include "core/QVXConnections.h"
#include "core/QVX_DBMS_Scheduler_Util.h"

namespace {

class Host : public IMainWindowHost
{
public:
    void OnDBConnected(TORAConnection*) override {}
    void OnDBDisconnected(TORAConnection*) override {}
    bool ConnNameExists(const QString&) override { return false; }
    TSQLConnection* GetActualSQLConnection() override { return nullptr; }
};

// The program's own objects on an OCI connection.
class OciProgramTest : public OciFixture
{
protected:
    void SetUp() override
    {
        OciFixture::SetUp();
        CoreHost::SetMainWindow(&host);
    }
    void TearDown() override
    {
        DBMSScheduler->SetSQLConnection(nullptr);
        for (auto& c : owned)
            c->DisconnectDB();
        owned.clear();
        CoreHost::SetMainWindow(nullptr);
        OciFixture::TearDown();
    }
    TORAConnection* connectObject(const QString& database, const QString& user, const QString& password)
    {
        owned.push_back(std::make_unique<TORAConnection>());
        TORAConnection* c = owned.back().get();
        c->ConnectionName = QStringLiteral("Test");
        c->DBAliasName = database;
        c->DBUserName = user;
        c->DBPass = password;
        c->ConnectDB();
        return c;
    }

    Host host;
    std::vector<std::unique_ptr<TORAConnection>> owned;
};

} // namespace

TEST_F(OciProgramTest, ConnectionObjectReadsThePrivilegesAndPreparesTheSession)
{
    sandbox::UserOptions expiring;
    expiring.expiring = true;
    server->addUser(QStringLiteral("OLDPW"), QStringLiteral("old"), expiring);
    server->grantSystemPrivilege(QStringLiteral("OLDPW"), QStringLiteral("MANAGE SCHEDULER"));
    server->addRole(QStringLiteral("JOBBERS"));
    server->grantSystemPrivilege(QStringLiteral("JOBBERS"), QStringLiteral("CREATE EXTERNAL JOB"));
    server->grantRole(QStringLiteral("SYSTEM"), QStringLiteral("JOBBERS"));
    struct Case
    {
        const char *user, *password;
    };
    const Case cases[] = {{"scott", "tiger"}, {"OLDPW", "old"}, {"system", "manager"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.user);
        // The expiry warning is swallowed by the connection object, as on the sandbox driver.
        TORAConnection* viaOci = connectObject(alias, QString::fromUtf8(k.user), QString::fromUtf8(k.password));
        TORAConnection* viaSandbox =
            connectObject(QStringLiteral("sandbox:") + alias, QString::fromUtf8(k.user), QString::fromUtf8(k.password));
        ASSERT_TRUE(viaOci->IsConnected());
        EXPECT_EQ(viaOci->SystemPrivileges.bits(), viaSandbox->SystemPrivileges.bits());
        EXPECT_NE(viaOci->SystemPrivileges.bits(), 0u);
    }
    // The session statement went through and did not fail.
    bool sessionStatement = false;
    for (const auto& e : server->statementLog())
        if (e.text.startsWith(QLatin1String("alter session set NLS_NUMERIC_CHARACTERS")))
            sessionStatement = e.error.isEmpty();
    EXPECT_TRUE(sessionStatement);
}

TEST_F(OciProgramTest, SchedulerCallsAndCalendarEvaluationRunOnTheOciSession)
{
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("NIGHTLY"),
                   {{"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY")},
                    {"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                    {"START_DATE", QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0), QTimeZone(3600))}});
    server->setNextRunFunction([](const QString& expression, qint64, qint64 after) -> std::optional<qint64> {
        if (expression != QLatin1String("FREQ=DAILY"))
            return std::nullopt;
        return after + 86400000000LL;
    });
    TORAConnection* c = connectObject(alias, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    DBMSScheduler->SetSQLConnection(c->DBEXPConnection());

    EXPECT_TRUE(DBMSScheduler->Sched_Enable(QStringLiteral("NIGHTLY"), true, false));
    auto q =
        query(c->DBEXPConnection(), QStringLiteral("select ENABLED from USER_SCHEDULER_JOBS where JOB_NAME = :NAME"));
    q->ParamByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("NIGHTLY"));
    q->Open();
    EXPECT_EQ(q->FieldByName(QStringLiteral("ENABLED")).AsString(), QStringLiteral("TRUE"));

    struct Case
    {
        TEvaluateObjectType type;
        const char* argument;
        TDateTime start;
    };
    const Case cases[] = {
        {teotExpression, "FREQ=DAILY", kalyx::encodeDateTime(2024, 3, 5, 8, 0, 0)},
        {teotJob, "NIGHTLY", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.argument);
        QString argument = QString::fromUtf8(k.argument), errText, derived;
        TDateTime start = k.start;
        TArrayOfDateTime stamps;
        EXPECT_TRUE(DBMSScheduler->sched_Evaluate_Calendar_String(k.type, argument, 0, 3, start, stamps, errText,
                                                                  derived, false))
            << errText.toStdString();
        ASSERT_EQ(stamps.size(), 3);
        EXPECT_GT(stamps[0], kalyx::encodeDateTime(2024, 3, 5, 8, 0, 0));
        EXPECT_NEAR(stamps[2] - stamps[0], 2.0, 1e-9);
    }
}
