#include "OciFixture.h"

#include "core/QVX_Jobs.h"
#include "core/QVX_Programs.h"
#include "core/QVX_Schedules.h"

// The folders' list and tree statements of every server kind read the same through the OCI driver
// as through the sandbox driver.

namespace {

struct ServerKind
{
    int version;
    bool xe;
};

void PrintTo(const ServerKind& k, std::ostream* os)
{
    *os << k.version << (k.xe ? " XE" : "");
}

class OciListTest : public ::testing::TestWithParam<ServerKind>
{
protected:
    void SetUp() override
    {
        qputenv("ORACLE_HOME", KALYX_FAKE_ORACLE_HOME);
        sandbox::registerSandboxDriver();
        registerOciDriver();
        sandbox::ServerOptions o;
        o.version = GetParam().version;
        o.xe = GetParam().xe;
        server = sandbox::Server::create(o);
        server->setClock(QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0)));
        server->seedDemo();
        alias = QStringLiteral("FAKELIST%1").arg(++s_counter);
        server->registerAs(alias);
    }
    void TearDown() override { sandbox::Server::unregister(alias); }

    std::unique_ptr<TSQLConnection> open(const QString& database, const QString& user)
    {
        auto c = std::make_unique<TSQLConnection>();
        c->Params.SetValues(QStringLiteral("Database"), database);
        c->Params.SetValues(QStringLiteral("User_Name"), user);
        c->Params.SetValues(QStringLiteral("Password"), QStringLiteral("pw"));
        c->Open();
        return c;
    }

    std::shared_ptr<sandbox::Server> server;
    QString alias;
    static inline int s_counter = 0;
};

} // namespace

TEST_P(OciListTest, ListAndTreeStatementsReadAsOnTheSandboxDriver)
{
    const ServerKind k = GetParam();
    QStringList statements;
    for (TOwnerScope scope : {osUser, osAll, osDBA}) {
        for (int columns = 0; columns < 8; ++columns) {
            statements << jobsListStatement(k.version, k.xe, scope, columns, jtALL, jsALL, schtALL)
                       << programsListStatement(k.version, k.xe, scope, columns, QStringLiteral("PROGRAM_NAME"))
                       << schedulesListStatement(k.version, k.xe, scope, columns, QStringLiteral("SCHEDULE_NAME"));
        }
        statements << jobsTreeStatement(scope) << programsTreeStatement(scope) << schedulesTreeStatement(scope);
    }
    statements << jobsListStatement(k.version, k.xe, osUser, 0, jtPLSQL_BLOCK, jsSCHEDULED, schtCALENDAR);
    const auto viaOci = open(alias, QStringLiteral("SYSTEM"));
    const auto viaSandbox = open(QStringLiteral("sandbox:") + alias, QStringLiteral("SYSTEM"));
    int withRows = 0;
    for (const QString& text : statements) {
        SCOPED_TRACE(text.toStdString());
        TSQLQuery e, a;
        e.SetSQLConnection(viaSandbox.get());
        a.SetSQLConnection(viaOci.get());
        e.SQL << text;
        a.SQL << text;
        QString expectedError, actualError;
        try {
            e.Open();
        } catch (const EDatabaseError& x) {
            expectedError = x.Message();
        }
        try {
            a.Open();
        } catch (const EDatabaseError& x) {
            actualError = x.Message();
        }
        EXPECT_EQ(actualError, expectedError);
        if (expectedError.isEmpty() && actualError.isEmpty()) {
            expectSameResult(e, a);
            withRows += e.RecordCount() > 0;
        }
    }
    // The comparison saw real rows, not only empty lists.
    EXPECT_GT(withRows, 10);
}

INSTANTIATE_TEST_SUITE_P(Servers, OciListTest,
                         ::testing::Values(ServerKind{10, true}, ServerKind{10, false}, ServerKind{11, false},
                                           ServerKind{12, false}),
                         [](const auto& info) {
                             return QStringLiteral("V%1%2")
                                 .arg(info.param.version)
                                 .arg(info.param.xe ? QStringLiteral("XE") : QString())
                                 .toStdString();
                         });
