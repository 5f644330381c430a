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
