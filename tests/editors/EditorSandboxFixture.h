#pragma once

#include "core/CoreHost.h"
#include "core/QVXConnections.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Clock.h"
#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/StatementMonitor.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"
#include "views/QVXSQLScript.h"

#include <QComboBox>
#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A scripted answer that plays the user in the shown dialog; the dialog's own result is the answer.
inline ModalAnswer clicking(std::function<void(QDialog*)> action)
{
    ModalAnswer a;
    a.action = std::move(action);
    a.useDialogResult = true;
    return a;
}

inline ModalAnswer ok()
{
    ModalAnswer a;
    a.result = mrOk;
    return a;
}

// The main window as the frame sees it: only its current connection.
class CurrentConnection : public IMainWindowHost
{
public:
    explicit CurrentConnection(TSQLConnection* c) : connection(c) {}
    void OnDBConnected(TORAConnection*) override {}
    void OnDBDisconnected(TORAConnection*) override {}
    bool ConnNameExists(const QString&) override { return false; }
    TSQLConnection* GetActualSQLConnection() override { return connection; }
    TSQLConnection* connection;
};

// An editor on a sandbox server of its own: registered under a name, SCOTT connected, the previews
// recorded as the program records them. Base is the gtest class the suite needs (plain or with a parameter).
template <class Base = ::testing::Test> class EditorSandboxFixture : public Base
{
public:
    void TearDown() override { closeSandbox(); }

    // A server of its own under the name; its content is for the caller to give before connecting.
    void startSandbox(const QString& name, const sandbox::ServerOptions& options = {})
    {
        closeSandbox();
        sandbox::registerSandboxDriver();
        server = sandbox::Server::create(options);
        sandboxName = name;
        server->registerAs(name);
        CoreHost::SetScriptRecorder(&TSQLScript::instance());
    }
    // The server's wall clock stands still at the time, in the time's zone.
    void stopServerClock(const QDateTime& at)
    {
        server->setTimeZoneOffset(at.offsetFromUtc() / 60);
        server->setClock(at);
    }
    void connectAsScott()
    {
        ora = std::make_unique<TORAConnection>();
        ora->DBAliasName = QStringLiteral("sandbox:") + sandboxName;
        ora->DBUserName = QStringLiteral("SCOTT");
        ora->DBPass = QStringLiteral("tiger");
        ora->ConnectDB();
        conn = ora->DBEXPConnection();
    }
    // The demo objects, SCOTT connected.
    void openDemoSandbox(const QString& name, const sandbox::ServerOptions& options = {})
    {
        startSandbox(name, options);
        server->seedDemo();
        connectAsScott();
    }
    // Every scheduler call the editor sends lands in sent, shaped for comparing; a failed one is marked.
    void recordSchedulerCalls(std::function<QString(const QString&)> shape = {})
    {
        listener = StatementMonitor::addListener([this, shape](const StatementEvent& e) {
            if (!e.text.contains(QLatin1String("sys.dbms_scheduler.")))
                return;
            const QString text = shape ? shape(e.text) : e.text;
            sent.append(e.ok ? text : QStringLiteral("failed: ") + text);
        });
    }
    // The dialogs of the test are gone before this runs.
    void closeSandbox()
    {
        if (listener >= 0)
            StatementMonitor::removeListener(listener);
        listener = -1;
        if (!server)
            return;
        CoreHost::SetScriptRecorder(nullptr);
        DBMSScheduler->SetSQLConnection(nullptr);
        conn = nullptr;
        ora.reset();
        sandbox::Server::unregister(sandboxName);
        server.reset();
        sent.clear();
        kalyx::Clock::setSource({});
    }

    void exec(const QString& sql)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.SQL = QStringList{sql};
        q.ExecSQL();
    }
    // The user picks an entry of a drop-down list.
    void userPick(QComboBox* box, const QString& text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }

    std::shared_ptr<sandbox::Server> server;
    QString sandboxName;
    std::unique_ptr<TORAConnection> ora;
    TSQLConnection* conn = nullptr;
    int listener = -1;
    QStringList sent;
};
