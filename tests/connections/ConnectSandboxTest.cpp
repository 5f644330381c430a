#include "core/CoreHost.h"
#include "core/QVXConnDialog.h"
#include "core/QVXConnections.h"
#include "core/QVXMisc.h"
#include "core/QVXOraErrorDialog.h"

#include "platform/Modal.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
class Notifications : public IMainWindowHost
{
public:
    void OnDBConnected(TORAConnection* s) override { log.append(QStringLiteral("connected ") + s->ConnectionName); }
    void OnDBDisconnected(TORAConnection* s) override
    {
        log.append(QStringLiteral("disconnected ") + s->ConnectionName);
    }
    bool ConnNameExists(const QString&) override { return false; }
    TSQLConnection* GetActualSQLConnection() override { return nullptr; }
    QStringList log;
};

class ConnectSandboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sandbox::registerSandboxDriver();
        server = sandbox::Server::create();
        server->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        server->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
        server->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("MANAGE SCHEDULER"));
        server->addRole(QStringLiteral("JOBBERS"));
        server->grantSystemPrivilege(QStringLiteral("JOBBERS"), QStringLiteral("CREATE JOB"));
        server->grantSystemPrivilege(QStringLiteral("JOBBERS"), QStringLiteral("CREATE EXTERNAL JOB"));
        server->addUser(QStringLiteral("ROLEONLY"), QStringLiteral("pw"));
        server->grantRole(QStringLiteral("ROLEONLY"), QStringLiteral("JOBBERS"));
        server->addUser(QStringLiteral("ROLEDBA"), QStringLiteral("pw"));
        server->grantRole(QStringLiteral("ROLEDBA"), QStringLiteral("JOBBERS"));
        server->grantRole(QStringLiteral("ROLEDBA"), QStringLiteral("DBA"));
        sandbox::UserOptions expiring;
        expiring.expiring = true;
        server->addUser(QStringLiteral("OLDPW"), QStringLiteral("old"), expiring);
        sandbox::UserOptions locked;
        locked.locked = true;
        server->addUser(QStringLiteral("LOCKED"), QStringLiteral("x"), locked);
        server->registerAs(QStringLiteral("conntest"));
        CoreHost::SetMainWindow(&host);
    }
    void TearDown() override
    {
        CoreHost::SetMainWindow(nullptr);
        sandbox::Server::unregister(QStringLiteral("conntest"));
    }

    TORAConnection* make(const char* user, const char* pass)
    {
        auto* c = new TORAConnection();
        owned.emplace_back(c);
        c->ConnectionName = QStringLiteral("Test");
        c->DBAliasName = QStringLiteral("sandbox:conntest");
        c->DBUserName = QString::fromLatin1(user);
        c->DBPass = QString::fromLatin1(pass);
        return c;
    }

    std::shared_ptr<sandbox::Server> server;
    Notifications host;
    std::vector<std::unique_ptr<TORAConnection>> owned;
};
} // namespace

TEST_F(ConnectSandboxTest, LogonOutcomes)
{
    struct Case
    {
        const char *user, *pass;
        bool connected;
        const char* error; // part of the raised message
    };
    const Case cases[] = {
        {"scott", "tiger", true, nullptr},
        {"SCOTT", "wrong", false, "ORA-01017: invalid username/password; logon denied"},
        {"NOBODY", "x", false, "ORA-01017: invalid username/password; logon denied"},
        {"OLDPW", "old", true, nullptr}, // the expiry warning is swallowed
        {"LOCKED", "x", false, "ORA-28000: the account is locked"},
    };
    for (const Case& c : cases) {
        TORAConnection* conn = make(c.user, c.pass);
        host.log.clear();
        if (c.error) {
            try {
                conn->ConnectDB();
                ADD_FAILURE() << c.user << " connected";
            } catch (const EDatabaseError& e) {
                EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.error))) << e.Message().toStdString();
            }
        } else {
            EXPECT_NO_THROW(conn->ConnectDB()) << c.user;
        }
        EXPECT_EQ(conn->IsConnected(), c.connected) << c.user;
        EXPECT_EQ(host.log, c.connected ? QStringList{QStringLiteral("connected Test")} : QStringList()) << c.user;
        EXPECT_EQ(conn->GetTreeText(), c.connected ? QStringLiteral("Test (as %1)").arg(QString::fromLatin1(c.user))
                                                   : QStringLiteral("Test"));
        conn->DisconnectDB();
    }
}

TEST_F(ConnectSandboxTest, PrivilegesDirectlyAndThroughRoles)
{
    struct Case
    {
        const char* user;
        QVector<TSchedSystemPriv> privs;
    };
    const Case cases[] = {
        {"SCOTT", {sspCreateJob, sspManageSched}},
        // Through a role without dictionary access the role query fails silently.
        {"ROLEONLY", {}},
        {"ROLEDBA", {sspCreateJob, sspCreateExternalJob}},
    };
    for (const Case& c : cases) {
        TORAConnection* conn = make(c.user, c.user == QLatin1String("SCOTT") ? "tiger" : "pw");
        conn->ConnectDB();
        TSchedSystemPrivs expected;
        for (TSchedSystemPriv p : c.privs)
            expected.include(p);
        EXPECT_EQ(conn->SystemPrivileges.bits(), expected.bits()) << c.user;
        conn->DisconnectDB();
        EXPECT_EQ(conn->SystemPrivileges.bits(), expected.bits()) << "kept after disconnect";
    }
    EXPECT_TRUE(ModalService::asked().isEmpty());
}

TEST_F(ConnectSandboxTest, TheSessionStatementRunsAfterThePrivileges)
{
    server->clearStatementLog();
    TORAConnection* conn = make("scott", "tiger");
    conn->ConnectDB();
    QStringList texts;
    for (const auto& e : server->statementLog())
        texts.append(e.text.trimmed());
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("select * from USER_SYS_PRIVS"));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("select distinct   SP.PRIVILEGE, RP.GRANTEE USR from")));
    EXPECT_EQ(texts[2], QStringLiteral("alter session set NLS_NUMERIC_CHARACTERS='. '"));
}

namespace {
struct DialogSeen
{
    QString headline, detail;
};
ModalAnswer errorAnswer(DialogSeen* seen)
{
    ModalAnswer a;
    a.action = [seen](QDialog* d) {
        auto* e = qobject_cast<TOraErrorDialog*>(d);
        seen->headline = e->LBText()->text();
        seen->detail = e->MErrTextDetail()->toPlainText();
    };
    return a;
}
} // namespace

TEST_F(ConnectSandboxTest, DialogTestConnectsAndDisconnectsAndCancelRestores)
{
    TORAConnection* conn = make("SCOTT", "tiger");
    conn->ConnectDB(); // connected in the tree
    if (!ConnectionDialog)
        ConnectionDialog = new TConnectionDialog();
    ConnectionDialog->SetDialogEditMode(dmEdit);
    conn->FillEditDialog();

    DialogSeen wrong;
    ModalAnswer dialog;
    dialog.action = [&](QDialog* d) {
        auto* cd = static_cast<TConnectionDialog*>(d);
        cd->EDPass()->setText(QStringLiteral("tiger"));
        cd->SBTestCon()->click(); // success box answered below
        cd->EDPass()->setText(QStringLiteral("bad"));
        cd->SBTestCon()->click(); // error dialog answered below
        cd->BitBtn2()->click();
    };
    dialog.useDialogResult = true;
    ModalService::pushAnswer(dialog);
    ModalService::pushAnswer(ModalAnswer{mrOk});
    ModalService::pushAnswer(errorAnswer(&wrong));
    host.log.clear();
    EXPECT_EQ(ConnectionDialog->Execute(), QDialog::Rejected);

    const auto& asked = ModalService::asked();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[1].caption, QStringLiteral("Connected"));
    EXPECT_EQ(asked[1].text, QStringLiteral("Successfully connected to SCOTT"));
    EXPECT_EQ(asked[1].icon, MsgIcon::Information);
    EXPECT_EQ(wrong.headline, QStringLiteral("DB Connection Error!"));
    EXPECT_TRUE(wrong.detail.contains(QStringLiteral("ORA-01017")));
    EXPECT_FALSE(conn->IsConnected()); // testing leaves it disconnected
    EXPECT_EQ(host.log, (QStringList{"disconnected Test", "connected Test", "disconnected Test"}));
    EXPECT_EQ(conn->DBPass, QStringLiteral("tiger")); // Cancel gave the password back
}

TEST_F(ConnectSandboxTest, NoFileEverHoldsThePassword)
{
    const QString secret = QStringLiteral("Pw-9f3e7c-secret");
    server->addUser(QStringLiteral("KEEPER"), secret);
    TORAConnection* conn = make("KEEPER", "");
    conn->ConnectionName = QStringLiteral("Keeper");
    if (!ConnectionDialog)
        ConnectionDialog = new TConnectionDialog();
    ConnectionDialog->SetDialogEditMode(dmNew);
    conn->FillEditDialog();
    ModalAnswer dialog;
    dialog.action = [&](QDialog* d) {
        auto* cd = static_cast<TConnectionDialog*>(d);
        cd->EDPass()->setText(secret);
        cd->SBTestCon()->click();
        cd->BOk()->click();
    };
    dialog.useDialogResult = true;
    ModalService::pushAnswer(dialog);
    ModalService::pushAnswer(ModalAnswer{mrOk});
    ASSERT_EQ(ConnectionDialog->Execute(), QDialog::Accepted);
    conn->SaveToIniFile();
    conn->ConnectDB();
    const Exception e(QStringLiteral("logged"));
    LogException(QStringLiteral("Test"), &e, QStringLiteral("after a connect"));
    conn->DisconnectDB();

    int scanned = 0;
    for (const QString& root : {GetSpecialFolder(), QFileInfo(GetLogFileName()).absolutePath()}) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            ++scanned;
            EXPECT_FALSE(f.readAll().contains(secret.toUtf8())) << f.fileName().toStdString();
        }
    }
    EXPECT_GT(scanned, 1); // at least qvx.ini and qvx.log were looked at
}
