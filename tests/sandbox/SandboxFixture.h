#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <map>
#include <memory>

// Readable failure messages for Qt strings come from the test support's printers.
// A sandbox registered under a name of its own, with SCOTT (scheduler privileges), HR and SYSTEM
// (dictionary access), opened through the program's own database layer.
class SandboxFixture : public ::testing::Test
{
protected:
    void SetUp() override { sandbox::registerSandboxDriver(); }
    void TearDown() override
    {
        m_connections.clear();
        for (const QString& n : m_names)
            sandbox::Server::unregister(n);
    }

    std::shared_ptr<sandbox::Server> makeServer(int version = 12, bool xe = false, bool demo = false)
    {
        sandbox::ServerOptions o;
        o.version = version;
        o.xe = xe;
        auto s = sandbox::Server::create(o);
        s->setTimeZoneOffset(60);
        s->setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone(3600)));
        if (demo) {
            s->seedDemo();
        } else {
            s->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
            s->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
            s->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE EXTERNAL JOB"));
            s->addUser(QStringLiteral("HR"), QStringLiteral("hr"));
            s->addUser(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
            s->grantRole(QStringLiteral("SYSTEM"), QStringLiteral("DBA"));
        }
        const QString name = QStringLiteral("fixture%1").arg(++s_counter);
        s->registerAs(name);
        m_names << name;
        m_databases[s.get()] = QStringLiteral("sandbox:") + name;
        return s;
    }

    TSQLConnection* connect(const std::shared_ptr<sandbox::Server>& s, const QString& user, const QString& password)
    {
        auto c = std::make_unique<TSQLConnection>();
        c->Params.SetValues(QStringLiteral("Database"), m_databases[s.get()]);
        c->Params.SetValues(QStringLiteral("User_Name"), user);
        c->Params.SetValues(QStringLiteral("Password"), password);
        c->Open();
        m_connections.push_back(std::move(c));
        return m_connections.back().get();
    }

    // Opens a query with named binds and returns it positioned on the first row.
    std::unique_ptr<TSQLQuery> open(TSQLConnection* c, const QString& text,
                                    const QVector<QPair<QString, QVariant>>& binds = {})
    {
        auto q = std::make_unique<TSQLQuery>();
        q->SetSQLConnection(c);
        q->SQL << text;
        for (const auto& [name, value] : binds) {
            TParam& p = q->ParamByName(name);
            if (value.typeId() == QMetaType::Double)
                p.SetAsDateTime(value.toDouble());
            else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
                p.SetAsInteger(value.toLongLong());
            else
                p.SetAsString(value.toString());
        }
        q->Open();
        return q;
    }

    // Runs a text raw (as the scheduler-call object sends its blocks); returns the error or empty.
    QString execRaw(TSQLConnection* c, const QString& text)
    {
        TSQLQuery q;
        q.SetSQLConnection(c);
        q.ParamCheck = false;
        q.SQL << text;
        try {
            q.ExecSQL();
        } catch (const EDatabaseError& e) {
            return e.Message();
        }
        return QString();
    }

    QString errorOf(TSQLConnection* c, const QString& text)
    {
        try {
            open(c, text);
        } catch (const EDatabaseError& e) {
            return e.Message();
        }
        return QString();
    }

    // The first column of the first row as text.
    QString scalar(TSQLConnection* c, const QString& text, const QVector<QPair<QString, QVariant>>& binds = {})
    {
        auto q = open(c, text, binds);
        return q->Eof() ? QStringLiteral("<no row>") : q->Fields(0).AsString();
    }

private:
    inline static int s_counter = 0;
    QStringList m_names;
    std::map<sandbox::Server*, QString> m_databases;
    std::vector<std::unique_ptr<TSQLConnection>> m_connections;
};
