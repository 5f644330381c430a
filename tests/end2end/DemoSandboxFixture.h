#pragma once

#include "mainwindow/QVXMainForm.h"

#include "core/QVXMisc.h"
#include "core/QVXOraErrorDialog.h"
#include "platform/Modal.h"
#include "platform/db/SQLConnection.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

// The demo schema a new sandbox is seeded with, the main window (it keeps the grids' column widths
// and the status line) and connections as the demo's users.
class DemoSandboxFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sandbox::registerSandboxDriver();
        QDir(QFileInfo(GetIniFileName()).absolutePath()).removeRecursively();
        sandbox::ServerOptions o;
        o.seedDemo = true;
        server = sandbox::Server::create(o);
        server->registerAs(kName);
        window = std::make_unique<TQVXFormMain>();
        QVXFormMain = window.get();
    }
    void TearDown() override
    {
        window.reset();
        connections.clear();
        sandbox::Server::unregister(kName);
    }

    // A connection as a demo user; the demo's users take the password of their first logon.
    TSQLConnection* connectAs(const QString& user)
    {
        auto c = std::make_unique<TSQLConnection>();
        c->Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:") + kName);
        c->Params.SetValues(QStringLiteral("User_Name"), user);
        c->Params.SetValues(QStringLiteral("Password"), user.toLower());
        c->Open();
        connections.push_back(std::move(c));
        return connections.back().get();
    }

    static ModalAnswer recordError(QString* headline, QString* detail = nullptr)
    {
        ModalAnswer a;
        a.action = [headline, detail](QDialog* d) {
            auto* e = qobject_cast<TOraErrorDialog*>(d);
            *headline = e->LBText()->text();
            if (detail)
                *detail = e->MErrTextDetail()->toPlainText();
        };
        return a;
    }

    inline static const QString kName = QStringLiteral("statsdemo");
    std::shared_ptr<sandbox::Server> server;
    std::unique_ptr<TQVXFormMain> window;
    std::vector<std::unique_ptr<TSQLConnection>> connections;
};
