#include "MainWindowFixture.h"

#include "platform/IniFile.h"

#include <QRegularExpression>
#include <QToolButton>

TEST_F(MainWindowFixture, ConnectingBuildsTheFoldersAfterTheVersionWasRead)
{
    TORAConnection* c = addConnection(QStringLiteral("Main"), db(QStringLiteral("mw_main")), QStringLiteral("scott"));
    select(c);
    server->clearStatementLog();
    connectSelected(QStringLiteral("tiger"));
    ASSERT_TRUE(c->IsConnected());
    EXPECT_EQ(c->OraVersion, 12);
    EXPECT_FALSE(c->XE);
    EXPECT_TRUE(c->ServerProductName.startsWith(QStringLiteral("Oracle Database 12c")));

    TTreeNode* node = window->FindNodeByObject(c);
    EXPECT_EQ(node->Text(), QStringLiteral("Main (as scott)"));
    EXPECT_EQ(node->ImageIndex(), 2);
    EXPECT_TRUE(node->Expanded());
    EXPECT_EQ(childTexts(node), (QStringList{"Programs", "Schedules", "Jobs"}));
    EXPECT_EQ(childTexts(child(node, QStringLiteral("Jobs"))).size(), 2);

    // The product text is read on the new session before any scheduler view.
    int version = -1, firstList = -1;
    const auto log = server->statementLog();
    for (int i = 0; i < log.size(); ++i) {
        if (version < 0 && log[i].text.contains(QStringLiteral("product_component_version")))
            version = i;
        if (firstList < 0 && log[i].text.contains(QStringLiteral("_SCHEDULER_")))
            firstList = i;
    }
    ASSERT_GE(version, 0);
    ASSERT_GE(firstList, 0);
    EXPECT_LT(version, firstList);

    EXPECT_EQ(window->StatusPanelText(0), QStringLiteral("Alive connections: 1"));
    EXPECT_EQ(window->StatusPanelText(1),
              QStringLiteral("Schema: ") + db(QStringLiteral("mw_main")) + QStringLiteral("/scott"));
    EXPECT_TRUE(
        window->StatusPanelText(2).endsWith(QStringLiteral("] last operation: Successfully connected to database ") +
                                            db(QStringLiteral("mw_main")) + QStringLiteral("/scott")));
    EXPECT_FALSE(window->PInfoConneting()->isVisible());
}

TEST_F(MainWindowFixture, PageDispatchForEveryNodeKind)
{
    TORAConnection* c = addConnection(QStringLiteral("Main"), db(QStringLiteral("mw_main")), QStringLiteral("SCOTT"));
    select(c);
    EXPECT_EQ(window->PGMain()->ActivePage(), window->Page("TBConnectionInfo")); // disconnected
    EXPECT_EQ(window->GetActualSQLConnection(), c->DBEXPConnection());
    EXPECT_EQ(window->GetDescOfConnectionInfo(), QString()); // never opened yet
    connectSelected(QStringLiteral("tiger"));

    TTreeNode* node = window->FindNodeByObject(c);
    TTreeNode* jobs = child(node, QStringLiteral("Jobs"));
    TTreeNode* job = child(jobs, QStringLiteral("J1"));
    TTreeNode* schedules = child(node, QStringLiteral("Schedules"));
    TTreeNode* schedule = child(schedules, QStringLiteral("S1"));
    TTreeNode* programs = child(node, QStringLiteral("Programs"));
    TTreeNode* program = child(programs, QStringLiteral("P1"));
    ASSERT_TRUE(job && schedule && program);

    struct Case
    {
        TTreeNode* node;
        const char* page;
        QMenu* popup;
    };
    const Case cases[] = {
        {jobs, "TBJobs", window->PMTreeJobs()},
        {job, "TBJobDetail", window->PMTreeJob()},
        {schedules, "TBSchedules", window->PMTreeSchedules()},
        {schedule, "TBScheduleDetail", window->PMTreeSchedule()},
        {programs, "TBPrograms", window->PMTreePrograms()},
        {program, "TBProgramDetail", window->PMTreeProgram()},
        {node, "TBConnectionInfo", window->PMTreeConn()},
    };
    for (const Case& k : cases) {
        window->TVMain()->SetSelected(k.node);
        EXPECT_FALSE(window->PGMain()->isHidden()) << k.page;
        EXPECT_EQ(window->PGMain()->ActivePage(), window->Page(k.page)) << k.page;
        for (int i = 0; i < window->PGMain()->count(); ++i)
            EXPECT_EQ(window->PGMain()->TabVisible(window->PGMain()->widget(i)),
                      window->PGMain()->widget(i) == window->Page(k.page))
                << k.page;
        EXPECT_EQ(window->TreePopupMenu(), k.popup) << k.page;
        EXPECT_EQ(window->LastSelectedObject, k.node->Data()) << k.page;
        EXPECT_EQ(window->GetActualSQLConnection(), c->DBEXPConnection()) << k.page;
        EXPECT_EQ(window->StatusPanelText(1),
                  QStringLiteral("Schema: ") + db(QStringLiteral("mw_main")) + QStringLiteral("/SCOTT"))
            << k.page;
    }
    // Each selection sets only its own field.
    EXPECT_EQ(window->ActualJobsObject, jobs->Data());
    EXPECT_EQ(window->ActualJobObject, job->Data());
    EXPECT_EQ(window->ActualScheduleObject, schedule->Data());
    EXPECT_EQ(window->ActualProgramObject, program->Data());

    window->TVMain()->SetSelected(window->GetRootNode());
    EXPECT_TRUE(window->PGMain()->isHidden());
    EXPECT_EQ(window->TreePopupMenu(), window->PMTreeConn());
    EXPECT_EQ(window->StatusPanelText(1), QStringLiteral("Schema: "));
    EXPECT_EQ(window->GetActualSQLConnection(), nullptr);
}

TEST_F(MainWindowFixture, TheDetailAndListPagesShowTheObjects)
{
    TORAConnection* c = addConnection(QStringLiteral("Main"), db(QStringLiteral("mw_main")), QStringLiteral("SCOTT"));
    select(c);
    connectSelected(QStringLiteral("tiger"));
    TTreeNode* node = window->FindNodeByObject(c);
    window->TVMain()->SetSelected(child(node, QStringLiteral("Jobs")));
    TDataSet* ds = window->ActualJobsObject->JobsDataset();
    ASSERT_TRUE(ds->Active());
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->FieldNames().value(0), QStringLiteral("X"));

    TTreeNode* j2 = child(child(node, QStringLiteral("Jobs")), QStringLiteral("J2"));
    window->TVMain()->SetSelected(j2);
    EXPECT_EQ(j2->ImageIndex(), 5); // disabled
    ASSERT_NE(window->ActualJobObject, nullptr);
    EXPECT_TRUE(window->ActualJobObject->SuccessfullyRead());
}

TEST_F(MainWindowFixture, DisconnectingFreesTheFoldersAndForgetsTheirObjects)
{
    TORAConnection* c = addConnection(QStringLiteral("Main"), db(QStringLiteral("mw_main")), QStringLiteral("SCOTT"));
    select(c);
    connectSelected(QStringLiteral("tiger"));
    TTreeNode* node = window->FindNodeByObject(c);
    window->TVMain()->SetSelected(child(child(node, QStringLiteral("Schedules")), QStringLiteral("S1")));
    window->TVMain()->SetSelected(child(child(node, QStringLiteral("Jobs")), QStringLiteral("J1")));
    ASSERT_NE(window->ActualJobObject, nullptr);
    ASSERT_NE(window->ActualScheduleObject, nullptr);
    select(c);
    window->DisconnectSelectedDB();
    EXPECT_FALSE(c->IsConnected());
    EXPECT_EQ(node->Count(), 0);
    EXPECT_EQ(node->ImageIndex(), 1);
    EXPECT_EQ(window->ActualJobObject, nullptr);
    EXPECT_EQ(window->ActualScheduleObject, nullptr);
    EXPECT_EQ(window->ActualJobsObject, nullptr);
    window->RefreshJobDetail(); // nothing to do
    EXPECT_TRUE(window->StatusPanelText(2).endsWith(QStringLiteral("last operation: Disconnected from database ") +
                                                    db(QStringLiteral("mw_main")) + QStringLiteral("/SCOTT")));
}

// The node follows the connection's own notifications, also where no tree command refreshes it.
TEST_F(MainWindowFixture, TheConnectionNodeFollowsEveryConnectAndDisconnect)
{
    TORAConnection* c = addConnection(QStringLiteral("Main"), db(QStringLiteral("mw_main")), QStringLiteral("SCOTT"));
    select(c);
    connectSelected(QStringLiteral("tiger"));
    TTreeNode* node = window->FindNodeByObject(c);
    ASSERT_EQ(node->Text(), QStringLiteral("Main (as SCOTT)"));

    // Edit, Test, Cancel: the test connects and disconnects again.
    ModalAnswer edit;
    edit.useDialogResult = true;
    edit.action = [](QDialog* d) {
        auto* cd = static_cast<TConnectionDialog*>(d);
        ASSERT_TRUE(cd->SBTestCon()->isEnabled());
        cd->SBTestCon()->click();
        cd->reject();
    };
    ModalService::pushAnswer(edit);
    ModalService::pushAnswer(ModalAnswer{mrOk}); // "Successfully connected to SCOTT"
    window->EditConnection();
    ASSERT_FALSE(c->IsConnected());
    EXPECT_EQ(node->Text(), QStringLiteral("Main"));
    EXPECT_EQ(node->ImageIndex(), 1);
    EXPECT_EQ(node->SelectedIndex(), 1);
    EXPECT_EQ(node->Count(), 0);

    // Connecting and disconnecting the object itself.
    c->ConnectDB();
    EXPECT_EQ(node->Text(), QStringLiteral("Main (as SCOTT)"));
    EXPECT_EQ(node->ImageIndex(), 2);
    EXPECT_EQ(node->Count(), 3);
    c->DisconnectDB();
    EXPECT_EQ(node->Text(), QStringLiteral("Main"));
    EXPECT_EQ(node->ImageIndex(), 1);
}

TEST_F(MainWindowFixture, GoToDetailPrefersTheCurrentConnection)
{
    auto other = makeServer(QStringLiteral("mw_other"), 11, false);
    TORAConnection* first =
        addConnection(QStringLiteral("First"), db(QStringLiteral("mw_other")), QStringLiteral("SCOTT"));
    TORAConnection* second =
        addConnection(QStringLiteral("Second"), db(QStringLiteral("mw_main")), QStringLiteral("SCOTT"));
    select(first);
    connectSelected(QStringLiteral("tiger"));
    select(second);
    connectSelected(QStringLiteral("tiger"));
    select(second);

    struct Case
    {
        TqvxType type;
        const char* name;
        const char* owner;
        bool found;
    };
    const Case cases[] = {
        {qvxJob, "J1", "scott", true},  // owner compared ignoring case
        {qvxJob, "j1", "SCOTT", false}, // names exactly
        {qvxProgram, "P1", "SCOTT", true},   {qvxSchedule, "S1", "SCOTT", true},
        {qvxSchedule, "J1", "SCOTT", false}, // the kind must match
    };
    for (const Case& k : cases) {
        select(second);
        EXPECT_EQ(window->ShowObjectDetail(k.type, QString::fromLatin1(k.name), QString::fromLatin1(k.owner)), k.found)
            << k.name;
        if (k.found) {
            // Found under the selected connection, not under the first one in the tree.
            EXPECT_EQ(window->GetActualSQLConnection(), second->DBEXPConnection()) << k.name;
            EXPECT_EQ(dynamic_cast<TTreeObject*>(window->TVMain()->Selected()->Data())->ObjectName(),
                      QString::fromLatin1(k.name));
        }
    }
    // From the root the first match in the tree wins.
    window->TVMain()->SetSelected(window->GetRootNode());
    EXPECT_TRUE(window->ShowObjectDetail(qvxJob, QStringLiteral("J1"), QStringLiteral("SCOTT")));
    EXPECT_EQ(window->GetActualSQLConnection(), first->DBEXPConnection());
}

TEST_F(MainWindowFixture, ConnectFailuresAreReported)
{
    TORAConnection* c = addConnection(QStringLiteral("Main"), db(QStringLiteral("mw_main")), QStringLiteral("SCOTT"));
    select(c);
    QString headline, detail;
    connectSelected(QStringLiteral("wrong"), {recordError(&headline, &detail)});
    EXPECT_EQ(headline, QStringLiteral("DB Connection Error!"));
    EXPECT_TRUE(detail.contains(QStringLiteral("ORA-01017")));
    EXPECT_FALSE(c->IsConnected());
    EXPECT_EQ(window->FindNodeByObject(c)->Text(), QStringLiteral("Main"));
    EXPECT_FALSE(window->PInfoConneting()->isVisible());

    // A server whose version cannot be read is not kept connected, and the user is told why.
    headline.clear();
    server->failNext(QRegularExpression(QStringLiteral("product_component_version")),
                     QStringLiteral("ORA-00942: table or view does not exist"));
    connectSelected(QStringLiteral("tiger"), {recordError(&headline, &detail)});
    EXPECT_EQ(headline, QStringLiteral("DB Connection Error!"));
    EXPECT_TRUE(detail.contains(QStringLiteral("ORA-00942")));
    EXPECT_FALSE(c->IsConnected());
    EXPECT_EQ(window->FindNodeByObject(c)->Count(), 0);
}

TEST(ServerVersion, ProductTexts)
{
    struct Case
    {
        const char* text;
        int version;
    };
    const Case cases[] = {
        {"Oracle Database 10g Express Edition Release 10.2.0.1.0 - Product", 10},
        {"Oracle Database 11g Enterprise Edition Release 11.2.0.4.0 - 64bit Production", 11},
        {"Oracle Database 12c Enterprise Edition Release 12.1.0.2.0 - 64bit Production", 12},
        {"Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production", 12},
        {"Oracle Database 19c Enterprise Edition Release 19.10.0.0.0 - Production", 12},
        {"Oracle Database 23ai Free Release 23.0.0.0.0 - Develop, Learn, and Run for Free", 12},
        {"Oracle Database 21c Express Edition Release 21.0.0.0.0 - Production", 12},
        {"Oracle Database Server", 10},
        {"Oracle Database 12c with 10 options", 10}, // both numbers: 10 is tested first
    };
    for (const Case& c : cases)
        EXPECT_EQ(TQVXFormMain::VersionFromProductText(QString::fromLatin1(c.text)), c.version) << c.text;
}

TEST_F(MainWindowFixture, StoredConnectionsAddEditDelete)
{
    QDir().mkpath(QFileInfo(GetIniFileName()).absolutePath());
    {
        QFile f(GetIniFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[SQLConn Prod]\r\nDatabase=" + db(QStringLiteral("mw_main")).toUtf8() +
                "\r\nUser_Name=SCOTT\r\n"
                "[sqlconn Test]\r\nDatabase=TESTDB\r\nUser_Name=hr\r\n"
                "[Other]\r\nx=1\r\n");
    }
    window->ReadAndAddConnectionToTree();
    EXPECT_EQ(childTexts(window->GetRootNode()), (QStringList{"Prod", "Test"}));
    EXPECT_TRUE(window->GetRootNode()->Expanded());

    // Add: a name that differs only in case is refused, a new one is stored.
    ModalAnswer add;
    add.useDialogResult = true;
    add.action = [](QDialog* d) {
        auto* cd = static_cast<TConnectionDialog*>(d);
        cd->EDConnectionName()->setText(QStringLiteral("PROD"));
        cd->EDAlias()->setText(QStringLiteral("X"));
        cd->EDUserName()->setText(QStringLiteral("u"));
        cd->BOk()->click();
        cd->EDConnectionName()->setText(QStringLiteral("Third"));
        cd->BOk()->click();
    };
    ModalService::pushAnswer(add);
    ModalService::pushAnswer(ModalAnswer{mrOk}); // "Already Exists! Can't Save"
    window->AddNewConnection();
    EXPECT_EQ(childTexts(window->GetRootNode()), (QStringList{"Prod", "Test", "Third"}));
    EXPECT_TRUE(TIniFile(GetIniFileName()).SectionExists(QStringLiteral("SQLConn Third")));

    // Edit: renaming onto another connection is refused; a plain rename moves the section.
    window->TVMain()->SetSelected(child(window->GetRootNode(), QStringLiteral("Test")));
    ModalAnswer edit;
    edit.useDialogResult = true;
    edit.action = [](QDialog* d) {
        auto* cd = static_cast<TConnectionDialog*>(d);
        cd->EDConnectionName()->setText(QStringLiteral("third"));
        cd->BOk()->click();
        cd->EDConnectionName()->setText(QStringLiteral("Renamed"));
        cd->BOk()->click();
    };
    ModalService::pushAnswer(edit);
    ModalService::pushAnswer(ModalAnswer{mrOk});
    window->EditConnection();
    TIniFile ini(GetIniFileName());
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("SQLConn Test")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SQLConn Renamed"), QStringLiteral("Database"), QString()),
              QStringLiteral("TESTDB"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SQLConn Third"), QStringLiteral("Database"), QString()),
              QStringLiteral("X"));
    EXPECT_EQ(childTexts(window->GetRootNode()), (QStringList{"Prod", "Renamed", "Third"}));

    // Delete: only Yes goes on; the section and the node go.
    window->TVMain()->SetSelected(child(window->GetRootNode(), QStringLiteral("Third")));
    ModalService::pushAnswer(ModalAnswer{mrNo});
    window->DeleteSQLConnection();
    EXPECT_EQ(window->GetRootNode()->Count(), 3);
    ModalService::pushAnswer(ModalAnswer{mrYes});
    window->DeleteSQLConnection();
    EXPECT_EQ(childTexts(window->GetRootNode()), (QStringList{"Prod", "Renamed"}));
    ini.Reload();
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("SQLConn Third")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Other")));
}

TEST_F(MainWindowFixture, ConnectionInfoShowsThePrivileges)
{
    TORAConnection* c = addConnection(QStringLiteral("Main"), db(QStringLiteral("mw_main")), QStringLiteral("SCOTT"));
    select(c);
    connectSelected(QStringLiteral("tiger"));
    select(c);
    QWidget* page = window->ConnectionInfoPage();
    auto label = [&](const char* n) { return page->findChild<QLabel*>(QString::fromLatin1(n)); };
    EXPECT_EQ(label("LBConnState")->text(), QStringLiteral("Connected"));
    EXPECT_EQ(label("LBPrivCreateJob")->text(), QStringLiteral("You are granted to create new jobs."));
    EXPECT_EQ(label("LBPrivManageScheduler")->text(),
              QStringLiteral("You are not granted to manage Oracle Scheduler."));
    window->DisconnectSelectedDB();
    EXPECT_EQ(label("LBConnState")->text(), QStringLiteral("Disconnected"));
    EXPECT_EQ(label("LBPrivCreateJob")->text(), QString());
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("GBSsysprv"))->isEnabled());
}

TEST_F(MainWindowFixture, DeletingTheSelectedConnectionMovesTheSelectionBeforeItsNodeGoes)
{
    TORAConnection* first =
        addConnection(QStringLiteral("First"), db(QStringLiteral("mw_main")), QStringLiteral("SCOTT"));
    TORAConnection* doomed =
        addConnection(QStringLiteral("Doomed"), db(QStringLiteral("mw_main")), QStringLiteral("SCOTT"));
    first->SaveToIniFile();
    doomed->SaveToIniFile();
    select(doomed);
    connectSelected(QStringLiteral("tiger"));
    window->TVMain()->SetSelected(
        child(child(window->FindNodeByObject(doomed), QStringLiteral("Jobs")), QStringLiteral("J1")));
    select(doomed);

    // Every node the tree reports as left must still be a whole node: the reports reach code that
    // works on the node (its icon), and a node half destroyed is no node any more.
    QStringList reported;
    QObject::connect(window->TVMain(), &QTreeWidget::currentItemChanged, window.get(),
                     [&](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                         if (previous && !dynamic_cast<TTreeNode*>(previous))
                             reported.append(QStringLiteral("a node being destroyed"));
                         if (current && !dynamic_cast<TTreeNode*>(current))
                             reported.append(QStringLiteral("a current node being destroyed"));
                     });
    ModalService::pushAnswer(ModalAnswer{mrYes});
    window->findChild<QAction*>(QStringLiteral("PMItemDeleteConnection"))->trigger();

    EXPECT_EQ(reported, QStringList());
    EXPECT_EQ(childTexts(window->GetRootNode()), QStringList{QStringLiteral("First")});
    EXPECT_FALSE(TIniFile(GetIniFileName()).SectionExists(QStringLiteral("SQLConn Doomed")));
    // The selection moved to the neighbour, and the page dispatch ran for it.
    ASSERT_NE(window->TVMain()->Selected(), nullptr);
    EXPECT_EQ(window->TVMain()->Selected()->Data(), first);
    EXPECT_EQ(window->LastSelectedObject, first);
    EXPECT_EQ(window->PGMain()->ActivePage(), window->Page("TBConnectionInfo"));
    EXPECT_EQ(window->ActualJobObject, nullptr);
    EXPECT_EQ(window->ActualJobsObject, nullptr);
}
