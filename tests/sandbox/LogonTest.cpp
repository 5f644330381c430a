#include "SandboxFixture.h"

#include <QDirIterator>
#include <QFile>

#include <sqlite3.h>

class LogonTest : public SandboxFixture
{};

TEST_F(LogonTest, OracleLogonErrorsAndWarnings)
{
    auto server = makeServer();
    server->addUser(QStringLiteral("LOCKY"), QStringLiteral("pw"), {true, false, false});
    server->addUser(QStringLiteral("OLDIE"), QStringLiteral("pw"), {false, true, false});
    struct Case
    {
        const char* user;
        const char* password;
        const char* error; // empty: the logon succeeds
        bool warning;
    };
    const Case cases[] = {
        {"scott", "tiger", "", false},
        {"SCOTT", "tiger", "", false},
        {"scott", "TIGER", "ORA-01017: invalid username/password; logon denied", false},
        {"nobody", "tiger", "ORA-01017: invalid username/password; logon denied", false},
        {"locky", "pw", "ORA-28000: the account is locked", false},
        {"oldie", "pw", "ORA-28002: the password will expire within 7 days", true},
    };
    for (const Case& c : cases) {
        QString error;
        bool warning = false;
        try {
            connect(server, QLatin1String(c.user), QLatin1String(c.password));
        } catch (const EDatabaseError& e) {
            error = e.Message();
            warning = e.IsWarning();
        }
        EXPECT_EQ(error.toStdString(), c.error) << c.user;
        EXPECT_EQ(warning, c.warning) << c.user;
    }
}

TEST_F(LogonTest, FirstLogonSetsThePasswordAndItIsNeverStoredInTheClear)
{
    sandbox::registerSandboxDriver();
    // A new sandbox file holds the demo users without passwords.
    TSQLConnection first;
    first.Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:logontest"));
    first.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("scott"));
    first.Params.SetValues(QStringLiteral("Password"), QStringLiteral("Secret#4711"));
    first.Open();
    first.Close();
    TSQLConnection again;
    again.Params = first.Params;
    again.Params.SetValues(QStringLiteral("Password"), QStringLiteral("other"));
    EXPECT_THROW(again.Open(), EDatabaseError);
    again.Params.SetValues(QStringLiteral("Password"), QStringLiteral("Secret#4711"));
    EXPECT_NO_THROW(again.Open());

    const QString path = sandbox::Server::folder() + QStringLiteral("logontest.db");
    ASSERT_TRUE(QFile::exists(path));
    auto server = sandbox::Server::lastOpened();
    ASSERT_TRUE(server);
    sqlite3_wal_checkpoint(server->db(), nullptr);
    for (const QString& file : {path, path + QStringLiteral("-wal")}) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(f.readAll().contains("Secret#4711")) << file.toStdString();
        }
    }
    for (const auto& entry : server->statementLog())
        EXPECT_FALSE(entry.text.contains(QStringLiteral("Secret#4711")));
    again.Close();
}

TEST_F(LogonTest, SessionDropAndFaultInjection)
{
    auto server = makeServer();
    TSQLConnection* c = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
    server->failNext(QRegularExpression(QStringLiteral("from dual")),
                     QStringLiteral("ORA-01013: user requested cancel"));
    EXPECT_EQ(errorOf(c, QStringLiteral("select 1 from dual")), QStringLiteral("ORA-01013: user requested cancel"));
    EXPECT_EQ(errorOf(c, QStringLiteral("select 1 from dual")), QString());
    server->failNext(QRegularExpression(QStringLiteral("dual")),
                     QStringLiteral("ORA-03113: end-of-file on communication channel"), true);
    EXPECT_EQ(errorOf(c, QStringLiteral("select 1 from dual")),
              QStringLiteral("ORA-03113: end-of-file on communication channel"));
    EXPECT_EQ(errorOf(c, QStringLiteral("select 2 from dual")), QStringLiteral("ORA-03114: not connected to ORACLE"));
    const auto log = server->statementLog();
    ASSERT_GE(log.size(), 4);
    EXPECT_EQ(log.last().error, QStringLiteral("ORA-03114: not connected to ORACLE"));
}
