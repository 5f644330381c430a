#include "core/CoreHost.h"
#include "core/QVXConnDialog.h"
#include "core/QVXConnections.h"
#include "core/QVXForm_Tns.h"

#include "platform/Modal.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
class FakeMainWindow : public IMainWindowHost
{
public:
    void OnDBConnected(TORAConnection*) override { ++connected; }
    void OnDBDisconnected(TORAConnection*) override { ++disconnected; }
    bool ConnNameExists(const QString& name) override
    {
        for (const QString& n : stored)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    TSQLConnection* GetActualSQLConnection() override { return nullptr; }
    QStringList stored;
    int connected = 0;
    int disconnected = 0;
};

class ConnDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.stored = {QStringLiteral("PROD"), QStringLiteral("Test")};
        CoreHost::SetMainWindow(&host);
        qunsetenv("TNS_ADMIN");
        qunsetenv("ORACLE_HOME");
    }
    void TearDown() override { CoreHost::SetMainWindow(nullptr); }

    // Opens the dialog for the connection in the mode; the action runs while it is "shown".
    // Answers for prompts the dialog raises while shown follow its own answer in the queue.
    int open(TORAConnection& c, TConnectDialogMode mode, std::function<void(TConnectionDialog*)> action,
             const QVector<ModalAnswer>& later = {})
    {
        if (!ConnectionDialog)
            ConnectionDialog = new TConnectionDialog();
        ConnectionDialog->SetDialogEditMode(mode);
        c.FillEditDialog();
        ModalAnswer a;
        a.useDialogResult = true;
        a.action = [action](QDialog* d) { action(static_cast<TConnectionDialog*>(d)); };
        ModalService::pushAnswer(a);
        for (const ModalAnswer& l : later)
            ModalService::pushAnswer(l);
        return ConnectionDialog->Execute();
    }

    FakeMainWindow host;
};

void fill(TConnectionDialog* d, const char* name, const char* alias, const char* user, const char* pass)
{
    d->EDConnectionName()->setText(QString::fromUtf8(name));
    d->EDAlias()->setText(QString::fromUtf8(alias));
    d->EDUserName()->setText(QString::fromUtf8(user));
    d->EDPass()->setText(QString::fromUtf8(pass));
}
} // namespace

TEST_F(ConnDialogTest, ModesSetCaptionsAndControls)
{
    struct Case
    {
        TConnectDialogMode mode;
        QString caption;
        bool editable;
    };
    const Case cases[] = {{dmNew, QStringLiteral("New Oracle Connection"), true},
                          {dmEdit, QStringLiteral("Edit Oracle Connection"), true},
                          {dmConnect, QStringLiteral("Connect to DB"), false}};
    for (const Case& c : cases) {
        TORAConnection conn;
        conn.ConnectionName = QStringLiteral("X");
        open(conn, c.mode, [&](TConnectionDialog* d) {
            EXPECT_EQ(d->windowTitle(), c.caption);
            EXPECT_EQ(d->EDConnectionName()->isEnabled(), c.editable);
            EXPECT_EQ(d->EDAlias()->isEnabled(), c.editable);
            EXPECT_EQ(d->SBTestCon()->isHidden(), !c.editable);
            EXPECT_FALSE(d->SBTnsNameDialog()->isEnabled()); // no tnsnames.ora here
            EXPECT_EQ(d->EDPass()->echoMode(), QLineEdit::Password);
            d->reject();
        });
    }
}

TEST_F(ConnDialogTest, EnabledStatesFollowTheEdits)
{
    struct Case
    {
        const char *name, *alias, *user, *pass;
        bool ok, test;
    };
    const Case cases[] = {
        {"Prod2", "PRODDB", "scott", "", true, false}, // an empty password may be sent
        {"Prod2", "PRODDB", "scott", "tiger", true, true},
        {"", "PRODDB", "scott", "tiger", false, true},
        {"Prod2", "", "scott", "tiger", false, false},
        {"Prod2", "PRODDB", "", "tiger", false, false},
        // Names that cannot come back unchanged from the connections file.
        {" Prod2", "PRODDB", "scott", "tiger", false, true},
        {"Prod2 ", "PRODDB", "scott", "tiger", false, true},
        {"Prod\n2", "PRODDB", "scott", "tiger", false, true},
        {"Prod\r2", "PRODDB", "scott", "tiger", false, true},
        // Brackets come back as they were.
        {"Prod [RAC]", "PRODDB", "scott", "tiger", true, true},
        {"My Prod", "PRODDB", "scott", "tiger", true, true},
        // A line break in alias or user would split the section (a descriptor pasted from
        // tnsnames.ora); blanks at the ends are dropped when stored, blanks alone are no value.
        {"Prod2", "PROD =\n  (DESCRIPTION = (ADDRESS = (HOST = db)))", "scott", "tiger", false, true},
        {"Prod2", "PRODDB\r\n", "scott", "tiger", false, true},
        {"Prod2", "PRODDB", "sc\nott", "tiger", false, true},
        {"Prod2", " PRODDB ", "scott ", "tiger", true, true},
        {"Prod2", "   ", "scott", "tiger", false, false},
    };
    TORAConnection conn;
    open(conn, dmNew, [&](TConnectionDialog* d) {
        for (const Case& c : cases) {
            fill(d, c.name, c.alias, c.user, c.pass);
            EXPECT_EQ(d->BOk()->isEnabled(), c.ok) << c.name << "/" << c.alias << "/" << c.user << "/" << c.pass;
            EXPECT_EQ(d->SBTestCon()->isEnabled(), c.test) << c.name << "/" << c.alias << "/" << c.user;
        }
        d->reject();
    });
}

TEST_F(ConnDialogTest, AStoredNameIsConnectableAndValuesAreStoredTrimmed)
{
    // Connecting takes the name as the file gave it; it cannot be edited there.
    TORAConnection conn;
    conn.ConnectionName = QStringLiteral("Prod [RAC]");
    conn.DBAliasName = QStringLiteral("RAC");
    conn.DBUserName = QStringLiteral("scott");
    EXPECT_EQ(open(conn, dmConnect,
                   [&](TConnectionDialog* d) {
                       d->EDPass()->setText(QStringLiteral("tiger"));
                       EXPECT_TRUE(d->BOk()->isEnabled());
                       d->BOk()->click();
                   }),
              QDialog::Accepted);
    EXPECT_EQ(conn.DBPass, QStringLiteral("tiger"));

    // The connection holds what qvx.ini will give back; the password is kept as typed.
    TORAConnection added;
    EXPECT_EQ(open(added, dmNew,
                   [&](TConnectionDialog* d) {
                       fill(d, "New", "  NEWDB\t", " hr ", " pw ");
                       d->BOk()->click();
                   }),
              QDialog::Accepted);
    EXPECT_EQ(added.DBAliasName, QStringLiteral("NEWDB"));
    EXPECT_EQ(added.DBUserName, QStringLiteral("hr"));
    EXPECT_EQ(added.DBPass, QStringLiteral(" pw "));
}

TEST_F(ConnDialogTest, DuplicateNamesAreRefusedInBothModes)
{
    struct Case
    {
        TConnectDialogMode mode;
        QString original;
        QString typed;
        bool refused;
    };
    const Case cases[] = {
        {dmNew, QString(), QStringLiteral("prod"), true},
        {dmNew, QString(), QStringLiteral("Prod2"), false},
        {dmEdit, QStringLiteral("Test"), QStringLiteral("PROD"), true},  // would overwrite PROD's section
        {dmEdit, QStringLiteral("Test"), QStringLiteral("TEST"), false}, // its own name in another case
        {dmEdit, QStringLiteral("Test"), QStringLiteral("Renamed"), false},
    };
    for (const Case& c : cases) {
        TORAConnection conn;
        conn.ConnectionName = c.original;
        bool stayedOpen = false;
        QVector<ModalAnswer> later;
        if (c.refused)
            later.append(ModalAnswer{mrOk});
        const int r = open(
            conn, c.mode,
            [&](TConnectionDialog* d) {
                d->setResult(-1);
                fill(d, c.typed.toUtf8().constData(), "DB", "scott", "");
                d->BOk()->click();
                stayedOpen = d->result() != QDialog::Accepted;
                if (stayedOpen)
                    d->reject();
            },
            later);
        EXPECT_EQ(stayedOpen, c.refused) << c.typed.toStdString();
        EXPECT_EQ(r == QDialog::Accepted, !c.refused) << c.typed.toStdString();
        if (c.refused) {
            const ModalRequest& box = ModalService::asked().last();
            EXPECT_EQ(box.caption, QStringLiteral("Already Exists! Can't Save"));
            EXPECT_EQ(
                box.text,
                QStringLiteral("Connection name \"%1\" already exists! Please change Connection name.").arg(c.typed));
            EXPECT_EQ(box.icon, MsgIcon::Error);
        } else {
            EXPECT_EQ(conn.ConnectionName, c.typed);
        }
        ModalService::clearAsked();
    }
}

TEST_F(ConnDialogTest, CancelLeavesTheConnectionAsItWas)
{
    TORAConnection conn;
    conn.ConnectionName = QStringLiteral("Test");
    conn.DBAliasName = QStringLiteral("TESTDB");
    conn.DBUserName = QStringLiteral("hr");
    conn.DBPass = QStringLiteral("pw");
    const int r = open(conn, dmEdit, [&](TConnectionDialog* d) {
        fill(d, "Other", "OTHERDB", "scott", "tiger");
        d->BitBtn2()->click();
    });
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_EQ(conn.ConnectionName, QStringLiteral("Test"));
    EXPECT_EQ(conn.DBAliasName, QStringLiteral("TESTDB"));
    EXPECT_EQ(conn.DBUserName, QStringLiteral("hr"));
    EXPECT_EQ(conn.DBPass, QStringLiteral("pw"));

    // OK writes the edits into the connection.
    open(conn, dmConnect, [&](TConnectionDialog* d) {
        EXPECT_EQ(d->EDConnectionName()->text(), QStringLiteral("Test"));
        d->EDPass()->setText(QStringLiteral("typed"));
        d->BOk()->click();
    });
    EXPECT_EQ(conn.DBPass, QStringLiteral("typed"));
}

TEST_F(ConnDialogTest, TheTnsButtonOffersTheClientsAliases)
{
    QTemporaryDir admin;
    {
        QFile f(admin.filePath(QStringLiteral("tnsnames.ora")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ORCL =\n  (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = db)(PORT = 1521)))\n"
                "PROD.WORLD =\n  (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = p)(PORT = 1521)))\n");
    }
    qputenv("TNS_ADMIN", admin.path().toLocal8Bit());
    TORAConnection conn;
    open(conn, dmConnect, [&](TConnectionDialog* d) {
        EXPECT_FALSE(d->SBTnsNameDialog()->isEnabled()); // never in the connect mode
        d->reject();
    });
    QStringList offered;
    open(conn, dmNew,
         [&](TConnectionDialog* d) {
             EXPECT_TRUE(d->SBTnsNameDialog()->isEnabled());
             d->SBTnsNameDialog()->click();
             EXPECT_EQ(d->EDAlias()->text(), QStringLiteral("PROD.WORLD"));
             d->reject();
         },
         {[&] {
             ModalAnswer pick;
             pick.useDialogResult = true;
             pick.action = [&](QDialog* dlg) {
                 auto* tns = static_cast<TFormTNSNames*>(dlg);
                 for (int i = 0; i < tns->LBTnsNames()->count(); ++i)
                     offered.append(tns->LBTnsNames()->item(i)->text());
                 tns->LBTnsNames()->setCurrentRow(1);
                 tns->BitBtn1()->click();
             };
             return pick;
         }()});
    EXPECT_EQ(offered, (QStringList{"ORCL", "PROD.WORLD"}));
    qunsetenv("TNS_ADMIN");
}
