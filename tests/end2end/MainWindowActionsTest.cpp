#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QFrame>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {
class MainWindowActions : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        conn = addConnection(QStringLiteral("Main"), db(QStringLiteral("mw_main")), QStringLiteral("SCOTT"));
        select(conn);
        connectSelected(QStringLiteral("tiger"));
        node = window->FindNodeByObject(conn);
    }

    TTreeNode* folder(const char* text) { return child(node, QString::fromLatin1(text)); }
    TTreeNode* item(const char* folderText, const char* name)
    {
        return child(folder(folderText), QString::fromLatin1(name));
    }

    QString dictionary(const QString& sql)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn->DBEXPConnection());
        q.SQL = QStringList{sql};
        q.Open();
        return q.Fields(0).AsString();
    }

    // The blocks the window sent since the last call.
    QStringList sentBlocks()
    {
        QStringList r;
        for (const auto& e : server->statementLog())
            if (e.text.startsWith(QLatin1String("BEGIN")))
                r.append(e.text);
        server->clearStatementLog();
        return r;
    }

    TORAConnection* conn = nullptr;
    TTreeNode* node = nullptr;
};

ModalAnswer answer(int result, bool checked = false)
{
    ModalAnswer a;
    a.result = result;
    a.checked = checked;
    return a;
}
} // namespace

TEST_F(MainWindowActions, JobActionsWithEveryAnswer)
{
    struct Case
    {
        const char* label;
        void (TQVXFormMain::*action)(const QString&);
        const char* job;
        QVector<ModalAnswer> answers; // the question, then the success box when it goes on
        QString block;                // empty: nothing sent
        QString stateAfter;
        QString successText;
    };
    const QVector<Case> cases = {
        {"enable cancelled", &TQVXFormMain::EnableJob, "J2", {answer(mrCancel)}, QString(), "DISABLED", QString()},
        {"enable",
         &TQVXFormMain::EnableJob,
         "J2",
         {answer(mrYes), answer(mrOk)},
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.enable( name => '\"SCOTT\".\"J2\"');\r\nEND;\r\n"),
         "SCHEDULED",
         QStringLiteral("job has been successfully enabled.")},
        {"disable without force",
         &TQVXFormMain::DisableJob,
         "J2",
         {answer(mrNo), answer(mrOk)},
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.disable( name => '\"SCOTT\".\"J2\"');\r\nEND;\r\n"),
         "DISABLED",
         QStringLiteral("Job has been successfully disabled.")},
        {"disable cancelled", &TQVXFormMain::DisableJob, "J1", {answer(mrCancel)}, QString(), "SCHEDULED", QString()},
        {"disable forced",
         &TQVXFormMain::DisableJob,
         "J1",
         {answer(mrYes), answer(mrOk)},
         QStringLiteral(
             "BEGIN\r\n  sys.dbms_scheduler.disable( name => '\"SCOTT\".\"J1\"', force => TRUE);\r\nEND;\r\n"),
         "DISABLED",
         QStringLiteral("Job has been successfully disabled.")},
        {"run in current session",
         &TQVXFormMain::RunJob,
         "J2",
         {answer(mrYes, true), answer(mrOk)},
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.run_job(job_name=> '\"SCOTT\".\"J2\"' , \r\nuse_current_session "
                        "=> True \r\n); \r\nEND;\r\n"),
         "DISABLED",
         QStringLiteral("Job has been finished")},
        {"run answered No", &TQVXFormMain::RunJob, "J2", {answer(mrNo)}, QString(), "DISABLED", QString()},
    };
    for (const Case& c : cases) {
        window->TVMain()->SetSelected(folder("Jobs"));
        server->clearStatementLog();
        for (const ModalAnswer& a : c.answers)
            ModalService::pushAnswer(a);
        ModalService::clearAsked();
        (window.get()->*c.action)(QString::fromLatin1(c.job));
        const QStringList blocks = sentBlocks();
        if (c.block.isEmpty()) {
            EXPECT_TRUE(blocks.isEmpty()) << c.label;
        } else {
            ASSERT_EQ(blocks.size(), 1) << c.label;
            EXPECT_EQ(blocks[0], c.block) << c.label;
            EXPECT_EQ(ModalService::asked().last().text, c.successText) << c.label;
            EXPECT_EQ(ModalService::asked().last().caption, QStringLiteral("OK")) << c.label;
        }
        EXPECT_EQ(dictionary(QStringLiteral("select STATE from USER_SCHEDULER_JOBS where JOB_NAME = '%1'")
                                 .arg(QString::fromLatin1(c.job))),
                  c.stateAfter)
            << c.label;
    }
    // The questions themselves.
    ModalService::clearAsked();
    ModalService::pushAnswer(answer(mrNo));
    window->DropJob(QStringLiteral("J1"));
    ModalService::pushAnswer(answer(mrCancel));
    window->StopJob(QStringLiteral("J1"));
    const auto& asked = ModalService::asked();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, QStringLiteral("Are You sure to drop job \"J1\"?"));
    EXPECT_EQ(asked[0].caption, QStringLiteral("Drop Job"));
    EXPECT_EQ(asked[0].checkCaption,
              QStringLiteral("Force (Scheduler first attempts to stop the running job instance)"));
    EXPECT_EQ(asked[1].checkCaption, QStringLiteral("Stop with force option"));
}

// Run Job in the current session: the running panel sits on the page the user sees, centred on the
// part of the detail grid that is in sight, also in a window whose pages were never laid out.
TEST_F(MainWindowActions, TheRunningPanelIsCentredOnWhatTheUserSees)
{
    auto* panel = window->findChild<QFrame*>(QStringLiteral("PInfoJobIsRunning"));
    ASSERT_NE(panel, nullptr);
    for (const bool shown : {false, true}) {
        if (shown) {
            window->resize(1280, 800);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        window->TVMain()->SetSelected(item("Jobs", "J2"));
        QWidget* page = window->PGMain()->ActivePage();
        ASSERT_EQ(page, window->Page("TBJobDetail"));
        auto* grid = window->findChild<QTableWidget*>(QStringLiteral("SGJobDetail"));
        QRect at;
        QWidget* parent = nullptr;
        bool showing = false;
        QRect seenGrid;
        QTimer::singleShot(0, window.get(), [&] {
            at = panel->geometry();
            parent = panel->parentWidget();
            showing = !panel->isHidden();
            seenGrid = QRect(grid->mapTo(page, QPoint(0, 0)), grid->size()).intersected(page->rect());
        });
        ModalService::pushAnswer(answer(mrYes, true));
        ModalService::pushAnswer(answer(mrOk));
        window->RunJob(QStringLiteral("J2"));
        const char* label = shown ? "laid out" : "never shown";
        EXPECT_TRUE(showing) << label;
        EXPECT_EQ(parent, page) << label;
        EXPECT_GE(at.left(), 0) << label;
        EXPECT_GE(at.top(), 0) << label;
        EXPECT_TRUE(panel->isHidden()) << label;
        if (shown) {
            EXPECT_TRUE(page->rect().contains(at)) << label;
            EXPECT_LE(std::abs(at.center().x() - seenGrid.center().x()), 1) << label;
            EXPECT_LE(std::abs(at.center().y() - seenGrid.center().y()), 1) << label;
        }
    }
}

// An auto-drop job that runs as soon as it is enabled is gone when the window refreshes: the folder
// no longer lists it and nobody tries to read it (no error dialog, which the script would refuse).
TEST_F(MainWindowActions, AJobThatEndsItselfLeavesNoErrorBehind)
{
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("ONCE"),
                   {{QStringLiteral("JOB_TYPE"), QStringLiteral("PLSQL_BLOCK")},
                    {QStringLiteral("JOB_ACTION"), QStringLiteral("begin null; end;")},
                    {QStringLiteral("ENABLED"), QStringLiteral("FALSE")},
                    {QStringLiteral("STATE"), QStringLiteral("DISABLED")},
                    {QStringLiteral("AUTO_DROP"), QStringLiteral("TRUE")},
                    {QStringLiteral("SCHEDULE_TYPE"), QStringLiteral("ONCE")},
                    {QStringLiteral("START_DATE"), kalyx::toQDateTime(server->now() - 1.0 / 24)}});
    window->RefreshListNode<TQVXJobs>(QString(), conn->DBEXPConnection());
    window->TVMain()->SetSelected(item("Jobs", "ONCE"));
    ASSERT_NE(window->ActualJobObject, nullptr);
    ASSERT_EQ(window->PGMain()->ActivePage(), window->Page("TBJobDetail"));

    ModalService::clearAsked();
    ModalService::pushAnswer(answer(mrYes));
    ModalService::pushAnswer(answer(mrOk));
    window->EnableJob(QStringLiteral("ONCE"));
    EXPECT_EQ(dictionary(QStringLiteral("select count(*) from USER_SCHEDULER_JOBS where JOB_NAME = 'ONCE'")),
              QStringLiteral("0"));
    ASSERT_EQ(ModalService::asked().size(), 2);
    EXPECT_EQ(ModalService::asked()[1].text, QStringLiteral("job has been successfully enabled."));
    EXPECT_EQ(item("Jobs", "ONCE"), nullptr);
    EXPECT_EQ(window->ActualJobObject, nullptr);
}

TEST_F(MainWindowActions, DroppingTheShownJobRereadsTheFolderAndAFailedDropShowsTheError)
{
    window->TVMain()->SetSelected(item("Jobs", "J1"));
    ASSERT_NE(window->ActualJobObject, nullptr);
    ModalService::pushAnswer(answer(mrYes));
    ModalService::pushAnswer(answer(mrOk));
    window->DropJob(QStringLiteral("J1"));
    EXPECT_EQ(childTexts(folder("Jobs")), QStringList{QStringLiteral("J2")});
    EXPECT_EQ(window->ActualJobObject, nullptr);
    EXPECT_EQ(dictionary(QStringLiteral("select count(*) from USER_SCHEDULER_JOBS")), QStringLiteral("1"));
    EXPECT_TRUE(window->StatusPanelText(2).endsWith(QStringLiteral("Job \"J1\" successfully droped from ") +
                                                    db(QStringLiteral("mw_main")) + QStringLiteral("/SCOTT")));

    // The same job again: the server says it does not exist.
    QString headline;
    ModalService::pushAnswer(answer(mrYes));
    ModalService::pushAnswer(recordError(&headline));
    window->DropJob(QStringLiteral("J1"));
    EXPECT_EQ(headline, QStringLiteral("DBMS_SCHEDULER.DROP_JOB call Error!"));
}

TEST_F(MainWindowActions, ProgramAndScheduleActions)
{
    window->TVMain()->SetSelected(folder("Programs"));
    ModalService::pushAnswer(answer(mrNo));
    ModalService::pushAnswer(answer(mrOk));
    window->DisableProgram(QStringLiteral("P1"));
    EXPECT_EQ(dictionary(QStringLiteral("select ENABLED from USER_SCHEDULER_PROGRAMS where PROGRAM_NAME = 'P1'")),
              QStringLiteral("FALSE"));
    EXPECT_EQ(item("Programs", "P1")->ImageIndex(), 22);
    ModalService::pushAnswer(answer(mrYes));
    ModalService::pushAnswer(answer(mrOk));
    window->EnableProgram(QStringLiteral("P1"));
    EXPECT_EQ(dictionary(QStringLiteral("select ENABLED from USER_SCHEDULER_PROGRAMS where PROGRAM_NAME = 'P1'")),
              QStringLiteral("TRUE"));

    window->TVMain()->SetSelected(folder("Schedules"));
    server->clearStatementLog();
    ModalService::pushAnswer(answer(mrYes));
    ModalService::pushAnswer(answer(mrOk));
    window->DropSchedule(QStringLiteral("S1"));
    EXPECT_EQ(sentBlocks(), QStringList{QStringLiteral(
                                "BEGIN\r\n  sys.dbms_scheduler.drop_schedule( schedule_name => '\"SCOTT\".\"S1\"'\r\n);"
                                "\r\n\r\nEND;\r\n")});
    EXPECT_EQ(folder("Schedules")->Count(), 0);
    EXPECT_EQ(ModalService::asked().last().text, QStringLiteral("Schedule has been successfully droped."));
}

TEST_F(MainWindowActions, EnabledStatesFollowSelectionPageAndRows)
{
    struct Case
    {
        const char* label;
        std::function<TTreeNode*()> select;
        QStringList enabled;
        QStringList disabled;
    };
    const QVector<Case> cases = {
        {"root",
         [&] { return window->GetRootNode(); },
         {"SBAddConnection", "SBRefreshConnection"},
         {"SBConnectDB", "SBDisconnectDB", "PMINewItem", "SBNewJobByWizard", "PMEdit", "PMRunJob", "PMJobStat",
          "PMItemRefresh"}},
        {"connected connection",
         [&] { return node; },
         {"SBConnectDB", "SBDisconnectDB", "SBDeleteConnection", "PMINewItem", "PMINewJob", "PMItemRefresh"},
         {"SBRefreshConnection", "PMEdit", "PMRunJob"}},
        {"jobs folder with rows",
         [&] { return folder("Jobs"); },
         {"SBEditjob", "SBRunJob", "PMIRunJob", "PMRunJob", "PMJobStat", "PMShowJobErrors", "PMPurgeLog",
          "PMCheckIntervals", "PMEdit", "PMStopJob", "SBEditJobFromDetail"}, // detail buttons follow the row too
         {"SBConnectDB", "SBDropProgram", "PMIEnableProgram"}},
        {"shown job",
         [&] { return item("Jobs", "J1"); },
         {"SBRunJobFromDetail", "PMIRunJob", "PMRunJob", "PMiJobGotoDetail", "PMEnable"},
         {"SBRunJob", "SBEditProgram"}},
        {"programs folder",
         [&] { return folder("Programs"); },
         {"SBDropProgram", "PMIEnableProgram", "PMEnable", "PMShowDependencies"},
         {"PMRunJob", "PMJobStat", "SBRunJob", "PMCheckIntervals"}},
        {"shown schedule",
         [&] { return item("Schedules", "S1"); },
         {"SBDropSheduleFromDetail", "PMItemDropSchedule", "PMCheckIntervals", "PMDrop"},
         {"PMEnable", "PMRunJob", "SBDropSchedules"}},
    };
    for (const Case& c : cases) {
        window->TVMain()->SetSelected(c.select());
        for (const QString& n : c.enabled)
            EXPECT_TRUE(window->IsCommandEnabled(n)) << c.label << ": " << n.toStdString();
        for (const QString& n : c.disabled)
            EXPECT_FALSE(window->IsCommandEnabled(n)) << c.label << ": " << n.toStdString();
    }

    // An empty jobs grid disables every job command but keeps the log and dependencies items.
    server->execStorage(QStringLiteral("delete from SB_JOBS"));
    window->TVMain()->SetSelected(folder("Programs"));
    window->TVMain()->SetSelected(folder("Jobs"));
    for (const char* n : {"SBEditjob", "SBRunJob", "PMIRunJob", "PMRunJob"})
        EXPECT_FALSE(window->IsCommandEnabled(QString::fromLatin1(n))) << n;
    for (const char* n : {"PMIJobLog", "PMiJobShowDepend", "SBNewJob"})
        EXPECT_TRUE(window->IsCommandEnabled(QString::fromLatin1(n))) << n;
    EXPECT_FALSE(window->ExecuteObjectAction(2, true));
}

TEST_F(MainWindowActions, TheMainMenuRunsTheActionOnTheSelection)
{
    window->TVMain()->SetSelected(item("Schedules", "S1"));
    EXPECT_FALSE(window->ExecuteObjectAction(2, false)); // enabling a schedule does not apply
    EXPECT_TRUE(sentBlocks().isEmpty());

    window->TVMain()->SetSelected(item("Jobs", "J2"));
    server->clearStatementLog();
    ModalService::pushAnswer(answer(mrYes));
    ModalService::pushAnswer(answer(mrOk));
    window->Action(QStringLiteral("PMEnable"))->trigger();
    EXPECT_EQ(sentBlocks().size(), 1);
    EXPECT_EQ(dictionary(QStringLiteral("select ENABLED from USER_SCHEDULER_JOBS where JOB_NAME = 'J2'")),
              QStringLiteral("TRUE"));
}
