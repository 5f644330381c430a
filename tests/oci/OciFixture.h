#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/oci/OciDriver.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <dlfcn.h>

#include <memory>

// The same columns (names and, where the sandbox knows it, types) and the same values.
inline void expectSameResult(const TSQLQuery& expected, const TSQLQuery& actual)
{
    ASSERT_EQ(actual.Columns().size(), expected.Columns().size());
    for (int i = 0; i < expected.Columns().size(); ++i) {
        const DbColumn& e = expected.Columns()[i];
        const DbColumn& a = actual.Columns()[i];
        EXPECT_EQ(a.name, e.name);
        if (e.type != ftBoolean && e.type != ftUnknown)
            EXPECT_EQ(a.type, e.type) << e.name.toStdString();
    }
    ASSERT_EQ(actual.Rows().size(), expected.Rows().size());
    for (int r = 0; r < expected.Rows().size(); ++r) {
        for (int i = 0; i < expected.Columns().size(); ++i) {
            const DbValue& e = expected.Rows()[r][i];
            const DbValue& a = actual.Rows()[r][i];
            const std::string where = expected.Columns()[i].name.toStdString() + " row " + std::to_string(r);
            EXPECT_EQ(a.kind, e.kind) << where;
            EXPECT_EQ(a.text(), e.text()) << where;
            EXPECT_EQ(a.integer, e.integer) << where;
            EXPECT_DOUBLE_EQ(a.number, e.number) << where;
            EXPECT_NEAR(a.dateTime, e.dateTime, 1e-10) << where;
        }
    }
}

// A sandbox reached twice: through the OCI driver and the fake client (Database = the name) and
// directly through the sandbox driver (Database = "sandbox:" + name), so that both can be compared.
class OciFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("ORACLE_HOME", KALYX_FAKE_ORACLE_HOME);
        sandbox::registerSandboxDriver();
        registerOciDriver();
    }

    void SetUp() override
    {
        sandbox::ServerOptions o;
        o.version = 12;
        server = sandbox::Server::create(o);
        server->setTimeZoneOffset(60);
        server->setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone(3600)));
        server->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        server->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
        server->addUser(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
        server->grantRole(QStringLiteral("SYSTEM"), QStringLiteral("DBA"));
        alias = QStringLiteral("FAKEORCL%1").arg(++s_counter);
        server->registerAs(alias);
    }

    void TearDown() override
    {
        connections.clear();
        sandbox::Server::unregister(alias);
    }

    // Open() as the program calls it; an exception is the test's to catch.
    TSQLConnection* open(const QString& database, const QString& user = QStringLiteral("SCOTT"),
                         const QString& password = QStringLiteral("tiger"))
    {
        auto c = std::make_unique<TSQLConnection>();
        c->Params.SetValues(QStringLiteral("Database"), database);
        c->Params.SetValues(QStringLiteral("User_Name"), user);
        c->Params.SetValues(QStringLiteral("Password"), password);
        connections.push_back(std::move(c));
        connections.back()->Open();
        return connections.back().get();
    }
    TSQLConnection* oci(const QString& user = QStringLiteral("SCOTT"),
                        const QString& password = QStringLiteral("tiger"))
    {
        return open(alias, user, password);
    }
    TSQLConnection* direct(const QString& user = QStringLiteral("SCOTT"),
                           const QString& password = QStringLiteral("tiger"))
    {
        return open(QStringLiteral("sandbox:") + alias, user, password);
    }

    // A query through the layer, opened.
    std::unique_ptr<TSQLQuery> query(TSQLConnection* c, const QString& text, bool paramCheck = true)
    {
        auto q = std::make_unique<TSQLQuery>();
        q->SetSQLConnection(c);
        q->ParamCheck = paramCheck;
        q->SQL << text;
        return q;
    }

    // The fake client's own counters, from the library the driver loaded.
    static int fakeCounter(const char* name)
    {
        void* lib = dlopen(KALYX_FAKE_ORACLE_HOME "/lib/libclntsh.so", RTLD_NOW | RTLD_NOLOAD);
        if (!lib)
            return -1;
        auto f = reinterpret_cast<int (*)()>(dlsym(lib, name));
        const int v = f ? f() : -1;
        dlclose(lib);
        return v;
    }

    std::shared_ptr<sandbox::Server> server;
    QString alias;
    std::vector<std::unique_ptr<TSQLConnection>> connections;
    static inline int s_counter = 0;
};
