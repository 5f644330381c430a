// Clicks that were waiting while the program let pending window messages run (the waiting panels are
// painted, a box is up): whatever they do, the work under way touches nothing that is gone.
#include "MainWindowFixture.h"

#include "mainwindow/QVXPurgeLogDialog.h"
#include "mainwindow/QVX_JobStatistics.h"
#include "ui_QVXPurgeLogDialog.h"
#include "ui_QVX_JobStatistics.h"

#include <QAbstractButton>
#include <QTimer>

#include <functional>

namespace {
// Fixture for clicks that fire while the program lets pending messages run. Each test rebuilds the
// window with two stored connections: Main on mw_main and Second on mw_second. `pending` queues
// the clicks, and `ran` records whether they fired.
class PendingClicks : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The mw_second server must exist before restart adds the Second connection that points at
        // its database; the returned pointer is not kept because checks only read `server`.
        makeServer(QStringLiteral("mw_second"), 11, false);
        restart();
    }

    // The asserts make a missing or disabled button fail the test by name; QAbstractButton::click
    // does nothing on a disabled button, so without them the case would pass vacuously. A failed
    // ASSERT returns from this helper only, not from the test.
    void click(const char* name)
    {
        auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }

    // The click runs at the next moment the program lets pending messages run.
    void pending(std::function<void()> clicks)
    {
        // Reset so that a later EXPECT_TRUE(ran) reflects only this scheduling.
        ran = false;
        // A zero-delay single shot runs only when the event loop next processes events, that is,
        // inside whatever the code under test does while waiting. Because the window is the
        // context object, the clicks are dropped if that window is destroyed first.
        QTimer::singleShot(0, window.get(), [this, clicks] {
            clicks();
            // Set after the clicks return, so any box they raise has already been answered.
            ran = true;
        });
    }

    // A scripted modal answer that only returns the given result.
    static ModalAnswer answer(int result)
    {
        ModalAnswer a;
        a.result = result;
        return a;
    }
    static ModalAnswer typePassword(const QString& password)
    {
        ModalAnswer a;
        a.useDialogResult = true;
        // Fills the password and presses OK; the cast holds only if the queued dialog is the
        // connection dialog.
        a.action = [password](QDialog* d) {
            auto* cd = static_cast<TConnectionDialog*>(d);
            cd->EDPass()->setText(password);
            cd->BOk()->click();
        };
        return a;
    }

    // Every connection node as "text|icon", in tree order.
    QStringList tree()
    {
        // Only the root's direct children are listed. In the expectations, icon 1 marks an idle
        // connection and icon 2 a connected one, e.g. "Main (as SCOTT)|2".
        QStringList r;
        TTreeNode* root = window->GetRootNode();
        for (int i = 0; i < root->Count(); ++i)
            r << root->Item(i)->Text() + QLatin1Char('|') + QString::number(root->Item(i)->ImageIndex());
        return r;
    }

    // A fresh window holding the two stored connections.
    void restart()
    {
        // Destroying the old window first keeps two windows from ever existing together. The
        // global is then pointed at the new one.
        window.reset();
        window = std::make_unique<TQVXFormMain>();
        QVXFormMain = window.get();
        main = addConnection(QStringLiteral("Main"), db(QStringLiteral("mw_main")), QStringLiteral("SCOTT"));
        second = addConnection(QStringLiteral("Second"), db(QStringLiteral("mw_second")), QStringLiteral("SCOTT"));
    }

    // Deletes the connection through its node and the toolbar, answering Yes.
    void deleteConnection(TORAConnection* c)
    {
        // The confirmation box this raises is answered by whatever the caller queued, e.g. the
        // `yes` of the cases.
        select(c);
        click("SBDeleteConnection");
    }

    TORAConnection* main = nullptr;
    TORAConnection* second = nullptr;
    // Set by the pending timer once the clicks have fully run.
    bool ran = false;
};
} // namespace

// Each case restarts and may connect Main once so that the next connect is a reconnect. It then
// queues the click and connects Main again with the case's answers, so the click fires during that
// connect.
TEST_F(PendingClicks, AClickWhileConnectingLeavesTheConnectToWhatIsStillThere)
{
    struct Case
    {
        const char* name;
        bool connectedBefore; // a reconnect
        std::function<void()> clicks;
        // Answers for the boxes the pending click itself raises.
        QVector<ModalAnswer> answers;
        // The expected tree afterwards. For example, "delete it" leaves only "Second|1", because
        // Main's node is gone mid-connect.
        QStringList tree;
    };
    const ModalAnswer yes = answer(mrYes);
    const Case cases[] = {
        {"delete it", false, [this] { deleteConnection(main); }, {yes}, {"Second|1"}},
        {"delete it while it reconnects", true, [this] { deleteConnection(main); }, {yes}, {"Second|1"}},
        {"disconnect it while it reconnects",
         true,
         [this] { click("SBDisconnectDB"); },
         {},
         {"Main (as SCOTT)|2", "Second|1"}},
        {"edit it",
         false,
         [this] { click("SBConnectionProp"); },
         {answer(mrCancel)},
         {"Main (as SCOTT)|2", "Second|1"}},
        {"connect another",
         false,
         [this] {
             select(second);
             click("SBConnectDB");
         },
         {typePassword(QStringLiteral("tiger"))},
         {"Main (as SCOTT)|2", "Second (as SCOTT)|2"}},
        {"delete another", true, [this] { deleteConnection(second); }, {yes}, {"Main (as SCOTT)|2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        select(main);
        if (c.connectedBefore) {
            connectSelected(QStringLiteral("tiger"));
            ASSERT_TRUE(main->IsConnected());
        }
        // Cleared per case so only boxes from this connect are checked.
        ModalService::clearAsked();
        pending(c.clicks);
        connectSelected(QStringLiteral("tiger"), c.answers);
        EXPECT_TRUE(ran);
        EXPECT_EQ(tree(), c.tree);
        // No error box, and no box left unanswered.
        for (const ModalRequest& r : ModalService::asked())
            EXPECT_FALSE(r.kind == ModalRequest::Dialog && r.dialogName == QLatin1String("OraErrorDialog"))
                << r.text.toStdString();
        // Zero left means every box the case expected did come up and took its answer.
        EXPECT_EQ(ModalService::pendingAnswers(), 0);
        EXPECT_TRUE(window->PInfoConneting()->isHidden());
        // Every connection left is as its node says, with its folders when connected.
        TTreeNode* root = window->GetRootNode();
        // Each surviving node must have 3 folders when connected and none otherwise; `alive`
        // counts the connected ones for the status text check.
        int alive = 0;
        for (int i = 0; i < root->Count(); ++i) {
            auto* conn = static_cast<TORAConnection*>(root->Item(i)->Data());
            EXPECT_EQ(root->Item(i)->Count(), conn->IsConnected() ? 3 : 0) << conn->ConnectionName.toStdString();
            alive += conn->IsConnected() ? 1 : 0;
        }
        // A window where nothing was ever connected still shows the design text.
        if (window->StatusPanelText(0).startsWith(QLatin1String("Alive")))
            EXPECT_EQ(window->StatusPanelText(0), QStringLiteral("Alive connections: ") + QString::number(alive));
    }
}

// Running J1 from its detail page in the current session paints a panel first. That paint lets the
// pending delete of Main run, and the run must then send no run_job statement.
TEST_F(PendingClicks, AJobRunInTheCurrentSessionStopsWhenItsConnectionWasDeletedMeanwhile)
{
    select(main);
    connectSelected(QStringLiteral("tiger"));
    window->TVMain()->SetSelected(nodeBelow(main, QStringLiteral("Jobs/J1")));
    ASSERT_EQ(window->PGMain()->ActivePage(), window->Page("TBJobDetail"));
    // Cleared so only statements issued by the run are searched.
    server->clearStatementLog();
    pending([this] { deleteConnection(main); });
    ModalAnswer runHere = answer(mrYes);
    runHere.checked = true; // in the current session: the panel is painted first
    ModalService::pushAnswer(runHere);
    // Answers are queued in the order the boxes appear: first the run prompt with its checkbox
    // ticked, then the delete confirmation raised by the pending click.
    ModalService::pushAnswer(answer(mrYes));
    click("SBRunJobFromDetail");
    EXPECT_TRUE(ran);
    EXPECT_EQ(tree(), QStringList{"Second|1"});
    for (const auto& e : server->statementLog())
        EXPECT_FALSE(e.text.contains(QStringLiteral("run_job"), Qt::CaseInsensitive)) << e.text.toStdString();
    EXPECT_EQ(ModalService::pendingAnswers(), 0);
}

// Three phases, each interrupted by deleting Main: the purge dialog's first reading, the
// statistics analysis, and the log reading. The two forms are created once and outlive the
// restarts between phases.
TEST_F(PendingClicks, ThePurgeAndStatisticsWindowsStopWhenTheirConnectionWasDeletedMeanwhile)
{
    select(main);
    connectSelected(QStringLiteral("tiger"));
    // Taken before the deletion, so the dialog holds the connection that is about to go away.
    TSQLConnection* conn = main->DBEXPConnection();
    FrmPurgeLog = new TFrmPurgeLog();
    FormJobStat = new TFormJobStat();
    const auto cleanup = [] {
        delete FrmPurgeLog;
        delete FormJobStat;
    };

    // The purge dialog's first reading, after the dialog was closed and the connection deleted.
    FrmPurgeLog->PrepareJobInfo(QStringLiteral("J1"), conn);
    pending([this] {
        FrmPurgeLog->reject();
        deleteConnection(main);
    });
    ModalService::pushAnswer(answer(mrYes));
    // Called directly to start the first reading; the pending reject and delete fire inside it.
    FrmPurgeLog->TMStartTimer();
    EXPECT_TRUE(ran);
    const auto* p = FrmPurgeLog->ui();
    // The job name was set before the reading; the class and count stay "?" because the reading
    // stopped.
    EXPECT_EQ((QStringList{p->LBJobName->text(), p->LBJobClassName->text(), p->LBCountLog->text()}),
              (QStringList{"J1", "?", "?"}));
    EXPECT_FALSE(p->SBPurge->isEnabled());
    EXPECT_TRUE(p->PProgressLog->isHidden());
    EXPECT_EQ(tree(), QStringList{"Second|1"});

    // The statistics and its log, the same way.
    restart();
    select(main);
    connectSelected(QStringLiteral("tiger"));
    // After restart the form must be pointed at the new window's connection; the old one was
    // destroyed with the old window.
    FormJobStat->SQLCon = main->DBEXPConnection();
    FormJobStat->SetJobName(QStringLiteral("J1"));
    FormJobStat->Prepare(0);
    pending([this] { deleteConnection(main); });
    ModalService::pushAnswer(answer(mrYes));
    FormJobStat->RunAnalyze();
    EXPECT_TRUE(ran);
    EXPECT_EQ(FormJobStat->ui()->LBJobState->text(), QString());
    EXPECT_TRUE(FormJobStat->ui()->PProgress->isHidden());
    // The analysis drops its connection pointer once it sees the connection gone.
    EXPECT_EQ(FormJobStat->SQLCon, nullptr);

    restart();
    select(main);
    connectSelected(QStringLiteral("tiger"));
    FormJobStat->SQLCon = main->DBEXPConnection();
    FormJobStat->Prepare(1);
    pending([this] { deleteConnection(main); });
    ModalService::pushAnswer(answer(mrYes));
    FormJobStat->ReadLog();
    EXPECT_TRUE(ran);
    // The log dataset is left closed rather than reading through a deleted connection.
    EXPECT_FALSE(FormJobStat->SDLog()->Active());
    EXPECT_TRUE(FormJobStat->ui()->PProgressLog->isHidden());
    EXPECT_EQ(ModalService::pendingAnswers(), 0);
    cleanup();
}

#ifdef KALYX_E2E_OCI
#include <dlfcn.h>

// The logon warnings the stand-in client library reports besides the server's own.
class LogonWarnings
{
public:
    // RTLD_NOW resolves every symbol at load. If the library or the setter is missing, m_set stays
    // null and ready() reports false, which the test asserts on.
    LogonWarnings() : m_lib(dlopen(KALYX_FAKE_ORACLE_HOME "/lib/libclntsh.so", RTLD_NOW))
    {
        if (m_lib)
            m_set = reinterpret_cast<void (*)(const char*)>(dlsym(m_lib, "kalyxFakeOciSetLogonWarnings"));
    }
    // Clears any warnings before unloading, so later connects in the process report none.
    ~LogonWarnings()
    {
        set(nullptr);
        if (m_lib)
            dlclose(m_lib);
    }
    bool ready() const { return m_set != nullptr; }
    // A null argument clears the warnings; without the setter this does nothing.
    void set(const char* lines)
    {
        if (m_set)
            m_set(lines);
    }

private:
    void* m_lib;
    void (*m_set)(const char*) = nullptr;
};

// Warnings set before each connect decide whether one Warning box appears. A wrong password must
// instead give an error box and run no after-connect step.
TEST_F(PendingClicks, ALogonWarningIsAConnectShownOnceAndARealErrorLeavesNothingConnected)
{
    LogonWarnings warnings;
    ASSERT_TRUE(warnings.ready());
    const char* expireSoon = "ORA-28011: the account will expire soon; change your password now";
    struct Case
    {
        const char* name;
        const char* warnings;
        const char* password;
        // For the "both" case, only the ORA-28011 line is shown; the ORA-28002 line alone gives no
        // box.
        const char* box; // the one box shown after the connect; nullptr: none
        bool connected;
    };
    const Case cases[] = {
        {"another warning", expireSoon, "tiger", expireSoon, true},
        {"the password expiry alone", "ORA-28002: the password will expire within 7 days", "tiger", nullptr, true},
        {"both",
         "ORA-28002: the password will expire within 7 days\nORA-28011: the account will expire soon; "
         "change your password now",
         "tiger", expireSoon, true},
        {"a wrong password", expireSoon, "wrong", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        select(main);
        // Set just for this connect and cleared right after, so the next case and restart start
        // without warnings.
        warnings.set(c.warnings);
        server->clearStatementLog();
        ModalService::clearAsked();
        QString headline, detail;
        // A box expected after connecting gets an OK answer. A failed connect records the error
        // dialog's headline and detail instead.
        if (c.connected)
            connectSelected(QString::fromUtf8(c.password),
                            c.box ? QVector<ModalAnswer>{answer(mrOk)} : QVector<ModalAnswer>{});
        else
            connectSelected(QString::fromUtf8(c.password), {recordError(&headline, &detail)});
        warnings.set(nullptr);

        EXPECT_EQ(main->IsConnected(), c.connected);
        // value(0) yields an empty string when the tree is empty, so a missing node fails the
        // comparison instead of crashing.
        EXPECT_EQ(tree().value(0), c.connected ? QStringLiteral("Main (as SCOTT)|2") : QStringLiteral("Main|1"));
        EXPECT_EQ(window->FindNodeByObject(main)->Count(), c.connected ? 3 : 0);
        QStringList boxes;
        for (const ModalRequest& r : ModalService::asked())
            if (r.kind == ModalRequest::MessageBox)
                boxes << r.caption + QLatin1Char('|') + r.text + QLatin1Char('|') + QString::number(int(r.icon));
        // Caption, text and icon are joined, e.g. "Connected|ORA-28011: …|" followed by the
        // Warning icon's number.
        EXPECT_EQ(boxes, c.box ? QStringList{QStringLiteral("Connected|") + QString::fromUtf8(c.box) +
                                             QLatin1Char('|') + QString::number(int(MsgIcon::Warning))}
                               : QStringList());
        if (c.connected) {
            EXPECT_TRUE(headline.isEmpty());
            EXPECT_EQ(window->Page("TBConnectionInfo")->findChild<QLabel*>(QStringLiteral("LBConnState"))->text(),
                      QStringLiteral("Connected"));
        } else {
            EXPECT_EQ(headline, QStringLiteral("DB Connection Error!"));
            EXPECT_TRUE(detail.contains(QStringLiteral("ORA-01017"))) << detail.toStdString();
            // No after-connect step ran: no privileges read, no folders, no connect notice.
            EXPECT_TRUE(server->statementLog().isEmpty());
            EXPECT_FALSE(window->StatusPanelText(2).contains(QStringLiteral("Successfully connected")));
        }
        EXPECT_EQ(ModalService::pendingAnswers(), 0);
    }

    // The connection dialog's Test says the same in its one box, and leaves the connection closed.
    restart();
    select(main);
    warnings.set(expireSoon);
    ModalService::clearAsked();
    // The dialog's action presses Test and then returns Cancel, so the connection's settings are
    // not saved. The separately queued OK answers the Test result box.
    ModalAnswer test;
    test.result = mrCancel;
    test.action = [](QDialog* d) {
        auto* cd = static_cast<TConnectionDialog*>(d);
        cd->EDPass()->setText(QStringLiteral("tiger"));
        cd->SBTestCon()->click();
    };
    ModalService::pushAnswer(test);
    ModalService::pushAnswer(answer(mrOk));
    window->EditConnection();
    warnings.set(nullptr);
    QStringList boxes;
    for (const ModalRequest& r : ModalService::asked())
        if (r.kind == ModalRequest::MessageBox)
            boxes << r.caption + QLatin1Char('|') + r.text + QLatin1Char('|') + QString::number(int(r.icon));
    // The Test box puts the success line, a blank line and then the warning together in one
    // Warning box.
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Connected|Successfully connected to SCOTT\n\n") +
                          QString::fromUtf8(expireSoon) + QLatin1Char('|') + QString::number(int(MsgIcon::Warning))});
    EXPECT_FALSE(main->IsConnected());
}
#endif
