/*
 * A gtest fixture that runs the real main form against sandbox database servers and drives it
 * through the connection tree and the connect dialog. SetUp registers the driver, deletes the
 * directory of the ini file, creates server "mw_main" (version 12, not XE) and the form, and
 * publishes the form through the global QVXFormMain. TearDown releases the form and then
 * unregisters every server name recorded in names. Modal dialogs are answered in advance:
 * ModalAnswer entries are pushed onto ModalService before the call that opens them. The tree
 * helpers find nodes by their displayed text.
 */
#pragma once

#include "mainwindow/QVXMainForm.h"
#include "mainwindow/QVXPages.h"

#include "core/QVXConnDialog.h"
#include "core/QVXConnections.h"
#include "core/QVXMisc.h"
#include "core/QVXOraErrorDialog.h"
#include "core/QVX_Job.h"
#include "core/QVX_Jobs.h"
#include "core/QVX_Program.h"
#include "core/QVX_Programs.h"
#include "core/QVX_Schedule.h"
#include "core/QVX_Schedules.h"

#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/PageControl.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#ifdef KALYX_E2E_OCI
#include "platform/db/oci/OciDriver.h"
#endif

// The real main window on sandboxes: SCOTT owns two jobs, a program and a schedule.
class MainWindowFixture : public ::testing::Test
{
protected:
    // The same tests run on the sandbox driver and, through the Oracle client driver, on a stand-in
    // client library over the same sandboxes: there a database is named by its bare connect string.
    static QString db(const QString& name)
    {
#ifdef KALYX_E2E_OCI
        // For example db("mw_main") gives "mw_main" here and "sandbox:mw_main" in the sandbox
        // build.
        return name;
#else
        return QStringLiteral("sandbox:") + name;
#endif
    }

    void SetUp() override
    {
        sandbox::registerSandboxDriver();
#ifdef KALYX_E2E_OCI
        // The variable is set before the driver is registered, and it points at the home
        // configured for the build.
        qputenv("ORACLE_HOME", KALYX_FAKE_ORACLE_HOME);
        registerOciDriver();
#endif
        // The whole settings directory goes, so a test never reads connections or column widths
        // that an earlier test saved.
        QDir(QFileInfo(GetIniFileName()).absolutePath()).removeRecursively();
        server = makeServer(QStringLiteral("mw_main"), 12, false);
        window = std::make_unique<TQVXFormMain>();
        // Code outside the fixture reaches the form through this global, so it must be set before
        // any test drives the window.
        QVXFormMain = window.get();
    }
    void TearDown() override
    {
        // The form is released while the servers are still registered; the fixture's server
        // pointer keeps "mw_main" itself alive until the fixture is destroyed.
        window.reset();
        for (const QString& n : names)
            sandbox::Server::unregister(n);
    }

    // In memory, or in the file at path.
    std::shared_ptr<sandbox::Server> makeServer(const QString& name, int version, bool xe,
                                                const QString& path = QString())
    {
        sandbox::ServerOptions o;
        o.version = version;
        o.xe = xe;
        auto s = sandbox::Server::create(o, path);
        // The password "tiger" is the one the tests type into the connect dialog, and CREATE JOB
        // is granted to the same user.
        s->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        s->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
        s->addProgram(QStringLiteral("SCOTT"), QStringLiteral("P1"),
                      {{QStringLiteral("PROGRAM_TYPE"), QStringLiteral("PLSQL_BLOCK")},
                       {QStringLiteral("PROGRAM_ACTION"), QStringLiteral("begin null; end;")},
                       {QStringLiteral("ENABLED"), QStringLiteral("TRUE")}});
        s->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("S1"),
                       {{QStringLiteral("REPEAT_INTERVAL"), QStringLiteral("FREQ=DAILY;BYHOUR=2")}});
        s->addJob(QStringLiteral("SCOTT"), QStringLiteral("J1"),
                  {{QStringLiteral("JOB_TYPE"), QStringLiteral("PLSQL_BLOCK")},
                   {QStringLiteral("JOB_ACTION"), QStringLiteral("begin null; end;")},
                   {QStringLiteral("ENABLED"), QStringLiteral("TRUE")},
                   {QStringLiteral("STATE"), QStringLiteral("SCHEDULED")}});
        s->addJob(QStringLiteral("SCOTT"), QStringLiteral("J2"),
                  {{QStringLiteral("JOB_TYPE"), QStringLiteral("PLSQL_BLOCK")},
                   {QStringLiteral("JOB_ACTION"), QStringLiteral("begin null; end;")},
                   {QStringLiteral("ENABLED"), QStringLiteral("FALSE")},
                   {QStringLiteral("STATE"), QStringLiteral("DISABLED")}});
        // Registering under the name is what lets a connection string built by db(name) reach this
        // server.
        s->registerAs(name);
        // The name is kept so that TearDown can unregister it, one entry for each server made.
        names.append(name);
        return s;
    }

    // A stored connection node (as read from qvx.ini at start-up).
    TORAConnection* addConnection(const QString& name, const QString& database, const QString& user)
    {
        auto* c = new TORAConnection();
        c->ConnectionName = name;
        c->DBAliasName = database;
        c->DBUserName = user;
        // The connection is stored as the node's object, so FindNodeByObject(c) finds this node
        // later.
        window->TVMain()->AddChild(window->GetRootNode(), c->GetTreeText(), c, true);
        c->SetTreeIcon(window->TVMain());
        return c;
    }

    void select(TTreeNodeData* object)
    {
        window->TVMain()->SetSelected(window->FindNodeByObject(object));
    }

    // Connects the selected connection through the connect dialog with the password typed.
    void connectSelected(const QString& password, const QVector<ModalAnswer>& later = {})
    {
        ModalAnswer a;
        a.useDialogResult = true;
        a.action = [password](QDialog* d) {
            // The answer is used only for the connect dialog, so the static cast relies on the
            // dialog that opens being that one.
            auto* cd = static_cast<TConnectionDialog*>(d);
            cd->EDPass()->setText(password);
            cd->BOk()->click();
        };
        // The password answer is queued first because ConnectSelectedDB opens the dialog inside
        // the call; later answers serve the dialogs that follow it.
        ModalService::pushAnswer(a);
        for (const ModalAnswer& l : later)
            ModalService::pushAnswer(l);
        window->ConnectSelectedDB();
    }

    TTreeNode* child(TTreeNode* node, const QString& text)
    {
        // Returns the first child whose text matches exactly, or nullptr; a null node gives
        // nullptr, so nested child(child(...)) calls tolerate a missing level.
        for (int i = 0; node && i < node->Count(); ++i)
            if (node->Item(i)->Text() == text)
                return node->Item(i);
        return nullptr;
    }

    // The node at a path of texts below a connection ("" the connection, "/" the root).
    TTreeNode* nodeBelow(TORAConnection* connection, const QString& path)
    {
        // "" splits into no parts and returns the connection's node; "Jobs/J1" descends two
        // levels; once a part is missing n stays null.
        if (path == QLatin1String("/"))
            return window->GetRootNode();
        TTreeNode* n = window->FindNodeByObject(connection);
        for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            n = child(n, part);
        return n;
    }

    QStringList childTexts(TTreeNode* node)
    {
        QStringList r;
        // A null node gives an empty list.
        for (int i = 0; node && i < node->Count(); ++i)
            r.append(node->Item(i)->Text());
        return r;
    }

    static ModalAnswer recordError(QString* headline, QString* detail = nullptr)
    {
        ModalAnswer a;
        // This answer does not set useDialogResult: it only copies the error dialog's headline,
        // plus its detail text when a pointer is given.
        a.action = [headline, detail](QDialog* d) {
            auto* e = qobject_cast<TOraErrorDialog*>(d);
            *headline = e->LBText()->text();
            if (detail)
                *detail = e->MErrTextDetail()->toPlainText();
        };
        return a;
    }

    std::shared_ptr<sandbox::Server> server;
    std::unique_ptr<TQVXFormMain> window;
    QStringList names;
};
