#include "DemoSandboxFixture.h"

#include "mainwindow/QVXPurgeLogDialog.h"
#include "ui_QVXPurgeLogDialog.h"

#include "platform/db/DataSet.h"
#include "platform/db/StatementMonitor.h"
#include "platform/widgets/SpinEdit.h"

#include <QTest>
#include <QTimer>
#include <QToolButton>

// The purge-log dialog on the demo schema: the nightly load has 28 log entries in BATCH_CLASS, the
// statistics job none, and a job in a class SCOTT may not see is added.
class PurgeLogDemo : public DemoSandboxFixture
{
protected:
    void SetUp() override
    {
        DemoSandboxFixture::SetUp();
        server->storageExec(QStringLiteral(
            "UPDATE SB_JOBS SET JOB_CLASS = 'ADMIN_CLASS' WHERE OWNER = 'SCOTT' AND JOB_NAME = 'J_FAILING'"));
        scott = connectAs(QStringLiteral("SCOTT"));
        FrmPurgeLog = new TFrmPurgeLog();
        dlg = FrmPurgeLog;
    }
    void TearDown() override
    {
        delete FrmPurgeLog;
        DemoSandboxFixture::TearDown();
    }

    // The job's information as the dialog shows it once its start timer has fired.
    QStringList read(const QString& job)
    {
        dlg->PrepareJobInfo(job, scott);
        dlg->TMStartTimer();
        return shown();
    }
    QStringList shown()
    {
        const auto* u = dlg->ui();
        return {u->LBJobName->text(), u->LBJobClassName->text(), u->LBDefaultLength->text(), u->LBCountLog->text(),
                u->LBActualLength->text()};
    }
    int logEntries(const QString& job)
    {
        TSQLQuery q;
        q.SetSQLConnection(scott);
        q.SQL = QStringList{QStringLiteral("select count(*) N from USER_SCHEDULER_JOB_LOG where JOB_NAME = :J")};
        q.ParamByName(QStringLiteral("J")).SetAsString(job);
        q.Open();
        return int(q.FieldByName(QStringLiteral("N")).AsInteger());
    }

    TSQLConnection* scott = nullptr;
    TFrmPurgeLog* dlg = nullptr;
};

TEST_F(PurgeLogDemo, InformationOfTheDemoJobs)
{
    const QString unknown = QStringLiteral("?");
    struct Case
    {
        const char* job;
        const char* jobClass;
        const char* history;
        const char* count;
        const char* length; // nullptr: any number of days
        bool purge;
    };
    const std::vector<Case> cases = {
        // A class without a history of its own.
        {"J_LOAD", "BATCH_CLASS", "Default Length", "28", nullptr, true},
        // No entries: the count 0 and "0 days".
        {"J_STATS", "BATCH_CLASS", "Default Length", "0", "0 days", true},
        // A class SCOTT cannot see: the purge is off, the entries are still counted.
        {"J_FAILING", "?", "?", "3", nullptr, false},
        {"NO_SUCH_JOB", "?", "?", "0", "0 days", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        const QStringList s = read(QLatin1String(c.job));
        EXPECT_EQ(s.value(0), QLatin1String(c.job));
        EXPECT_EQ(s.value(1), QLatin1String(c.jobClass));
        EXPECT_EQ(s.value(2), QLatin1String(c.history));
        EXPECT_EQ(s.value(3), QLatin1String(c.count));
        if (c.length)
            EXPECT_EQ(s.value(4), QLatin1String(c.length));
        else
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+ days$")).match(s.value(4)).hasMatch())
                << s.value(4).toStdString();
        EXPECT_EQ(dlg->ui()->SBPurge->isEnabled(), c.purge);
        EXPECT_TRUE(dlg->ui()->PProgressLog->isHidden());
    }
    // A class's own history is shown as its number of days.
    server->storageExec(
        QStringLiteral("UPDATE SB_JOB_CLASSES SET LOG_HISTORY = 45 WHERE JOB_CLASS_NAME = 'BATCH_CLASS'"));
    EXPECT_EQ(read(QStringLiteral("J_LOAD")).value(2), QStringLiteral("45"));
}

TEST_F(PurgeLogDemo, PurgingKeepsTheChosenDaysAndReadsTheCountsAgain)
{
    read(QStringLiteral("J_LOAD"));
    ASSERT_TRUE(dlg->ui()->SBPurge->isEnabled());
    struct Case
    {
        int days;
    };
    for (const Case c : {Case{10}, Case{0}}) {
        SCOPED_TRACE(c.days);
        const int before = logEntries(QStringLiteral("J_LOAD"));
        dlg->ui()->SPEditDays->SetValue(c.days);
        dlg->ui()->SBPurge->click();
        const int after = logEntries(QStringLiteral("J_LOAD"));
        EXPECT_LT(after, before);
        EXPECT_EQ(dlg->ui()->LBCountLog->text(), QString::number(after));
        const int age = dlg->ui()->LBActualLength->text().section(QLatin1Char(' '), 0, 0).toInt();
        EXPECT_LE(age, c.days);
        EXPECT_TRUE(dlg->ui()->PProgressLog->isHidden());
        EXPECT_TRUE(window->StatusPanelText(2).endsWith(
            QStringLiteral("Log of job \"J_LOAD\" successfully purged on sandbox:statsdemo/SCOTT")))
            << window->StatusPanelText(2).toStdString();
    }
    EXPECT_EQ(logEntries(QStringLiteral("J_LOAD")), 0);
    EXPECT_EQ(dlg->ui()->LBCountLog->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg->ui()->LBActualLength->text(), QStringLiteral("0 days"));
    // Nothing of another job went.
    EXPECT_EQ(logEntries(QStringLiteral("J_CLEANUP")), 3);
}

TEST_F(PurgeLogDemo, ThePurgeButtonFollowsTheJobShown)
{
    read(QStringLiteral("J_LOAD"));
    ASSERT_TRUE(dlg->ui()->SBPurge->isEnabled());
    // A new job: off at once, before anything of it was read.
    dlg->PrepareJobInfo(QStringLiteral("J_FAILING"), scott);
    EXPECT_FALSE(dlg->ui()->SBPurge->isEnabled());
    EXPECT_EQ(shown().mid(1), QStringList(4, QStringLiteral("?")));
    dlg->TMStartTimer();
    EXPECT_FALSE(dlg->ui()->SBPurge->isEnabled());
    // The next job whose class is visible turns it on again.
    read(QStringLiteral("J_STATS"));
    EXPECT_TRUE(dlg->ui()->SBPurge->isEnabled());

    // While a reading runs the button is off.
    bool enabledDuringRead = false;
    const int listener = StatementMonitor::addListener(
        [&](const StatementEvent&) { enabledDuringRead = enabledDuringRead || dlg->ui()->SBPurge->isEnabled(); });
    dlg->ReadJobInfo(QStringLiteral("J_STATS"), scott);
    StatementMonitor::removeListener(listener);
    EXPECT_FALSE(enabledDuringRead);
    EXPECT_TRUE(dlg->ui()->SBPurge->isEnabled());
}

TEST_F(PurgeLogDemo, TheReadingStartsOnceShownAndNotAfterTheDialogHides)
{
    // Shown modally: the start timer runs while the dialog is open and stops when it closes.
    bool timerRunning = false;
    ModalAnswer a;
    a.action = [&](QDialog*) { timerRunning = dlg->TMStart()->isActive(); };
    ModalService::pushAnswer(a);
    dlg->PrepareJobInfo(QStringLiteral("J_LOAD"), scott);
    dlg->Execute();
    EXPECT_TRUE(timerRunning);
    EXPECT_FALSE(dlg->TMStart()->isActive());
    EXPECT_EQ(dlg->TMStart()->interval(), 100);

    // On screen, the tick reads the job once; a hidden dialog reads nothing more.
    dlg->show();
    dlg->TMStart()->start();
    // However busy the machine, the tick comes within a few seconds.
    for (int waited = 0; dlg->ui()->LBCountLog->text() != QLatin1String("28") && waited < 5000; waited += 20)
        QTest::qWait(20);
    EXPECT_EQ(dlg->ui()->LBCountLog->text(), QStringLiteral("28"));
    dlg->PrepareJobInfo(QStringLiteral("J_STATS"), scott);
    dlg->TMStart()->start();
    dlg->hide();
    EXPECT_FALSE(dlg->TMStart()->isActive());
    QTest::qWait(250);
    EXPECT_EQ(dlg->ui()->LBCountLog->text(), QStringLiteral("?"));
}

TEST_F(PurgeLogDemo, AReadErrorClosesTheDialogAPurgeErrorKeepsItOpen)
{
    // Reading fails: the headline of the dialog, and the dialog closes itself.
    QString headline, detail;
    ModalAnswer run;
    int resultAfterRead = -1;
    run.action = [&](QDialog* d) {
        server->failNext(QRegularExpression(QStringLiteral("ALL_SCHEDULER_JOB_CLASSES")),
                         QStringLiteral("ORA-00942: table or view does not exist"));
        ModalService::pushAnswer(recordError(&headline, &detail));
        dlg->TMStartTimer();
        resultAfterRead = d->result();
    };
    ModalService::pushAnswer(run);
    dlg->PrepareJobInfo(QStringLiteral("J_LOAD"), scott);
    dlg->Execute();
    EXPECT_EQ(headline, QStringLiteral("Can't read USER_SCHEDULER_JOB_LOG view!"));
    EXPECT_TRUE(detail.contains(QStringLiteral("ORA-00942")));
    EXPECT_EQ(resultAfterRead, mrCancel);
    EXPECT_FALSE(dlg->ui()->SBPurge->isEnabled());
    EXPECT_TRUE(dlg->ui()->PProgressLog->isHidden());

    // The purge fails: its own headline; the dialog stays with the last reading.
    headline.clear();
    int resultAfterPurge = -1;
    QStringList afterPurge;
    run.action = [&](QDialog* d) {
        dlg->TMStartTimer();
        server->failNext(QRegularExpression(QStringLiteral("purge_log")),
                         QStringLiteral("ORA-27486: insufficient privileges"));
        ModalService::pushAnswer(recordError(&headline));
        dlg->ui()->SBPurge->click();
        resultAfterPurge = d->result();
        afterPurge = shown();
    };
    ModalService::pushAnswer(run);
    dlg->PrepareJobInfo(QStringLiteral("J_LOAD"), scott);
    dlg->Execute();
    EXPECT_EQ(headline, QStringLiteral("DBMS_SCHEDULER.PURGE_LOG call Error!"));
    EXPECT_EQ(resultAfterPurge, mrNone);
    EXPECT_EQ(afterPurge.value(3), QStringLiteral("28"));
    EXPECT_TRUE(dlg->ui()->PProgressLog->isHidden());
    EXPECT_EQ(logEntries(QStringLiteral("J_LOAD")), 28);
}

TEST_F(PurgeLogDemo, DaysToKeepRangeFromZeroToNineHundredNinetyNine)
{
    TSpinEdit* days = dlg->ui()->SPEditDays;
    EXPECT_EQ(days->Value(), 30);
    struct Case
    {
        int written, read;
    };
    for (const Case c : {Case{-5, 0}, Case{0, 0}, Case{999, 999}, Case{1000, 999}, Case{12, 12}}) {
        days->SetValue(c.written);
        EXPECT_EQ(days->Value(), c.read) << c.written;
    }
    // The days chosen stay for the next job.
    read(QStringLiteral("J_STATS"));
    EXPECT_EQ(days->Value(), 12);
}
