/*
 * Checks that a job scheduled in a time zone other than the desktop's shows its wall times with
 * that zone's name in the main window's overview, the interval check and the job statistics. SetUp
 * picks a region unlike the desktop's and uses a separate session to create a daily job there and
 * run it once. It then connects the main window to the same database and creates both forms. Each
 * test selects the job in the tree first. A test that drives a modal form pushes a ModalAnswer
 * before the call that opens the form; the answer's action runs while the form is open and copies
 * its texts out for the checks made afterwards.
 */
#include "MainWindowFixture.h"

#include "editors/QVXIntervalCheck.h"
#include "mainwindow/QVX_JobStatistics.h"
#include "ui_QVXIntervalCheck.h"
#include "ui_QVX_JobStatistics.h"

#include "core/QVXMisc.h"
#include "platform/DateTime.h"
#include "platform/widgets/SpinEdit.h"

#include <QApplication>
#include <QListWidget>
#include <QTimeZone>

// A job whose dates are in a region that is not the desktop's: every wall time of it shown outside the
// grids names that region, so that it reads true beside the desktop's clock.
class ZonedTimes : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A region whose clock is not the desktop's, whatever the desktop is set to.
        region = QTimeZone::systemTimeZoneId() == "America/New_York" ? QStringLiteral("ASIA/TOKYO")
                                                                     : QStringLiteral("AMERICA/NEW_YORK");
        // A session of its own, closed before the main window connects: it creates the job and
        // runs it once, so the window later finds a job that has both a next run and a last run.
        TSQLConnection scott;
        scott.Params.SetValues(QStringLiteral("Database"), db(QStringLiteral("mw_main")));
        scott.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("SCOTT"));
        scott.Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
        scott.Open();
        // It runs daily at 08:00 of its region from a start to come, and it has run once already.
        for (const QString& block :
             {QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_ZONED', job_type => 'PLSQL_BLOCK', "
                             "job_action => 'begin null; end;', start_date => TO_TIMESTAMP_TZ('2030-07-01 08:00:00 "
                             "%1', 'YYYY-MM-DD HH24:MI:SS TZR'), repeat_interval => 'FREQ=DAILY;BYHOUR=8;BYMINUTE=0;"
                             "BYSECOND=0', enabled => TRUE); end;")
                  .arg(region),
              QStringLiteral("begin sys.dbms_scheduler.run_job('J_ZONED'); end;")}) {
            // Each block runs as a separate statement on the same session, the creation before the
            // run, since the run needs the job to exist.
            TSQLQuery q;
            q.SetSQLConnection(&scott);
            q.ParamCheck = false;
            q.SQL = QStringList{block};
            q.ExecSQL();
        }
        scott.Close();
        // The window's own connection to the same database and user; ASSERT_TRUE in SetUp stops
        // the test here if it fails to connect.
        conn = addConnection(QStringLiteral("Demo"), db(QStringLiteral("mw_main")), QStringLiteral("SCOTT"));
        select(conn);
        connectSelected(QStringLiteral("tiger"));
        ASSERT_TRUE(conn->IsConnected());
        // Created only after the connection and deleted in TearDown, in the reverse order, before
        // the base fixture tears down the window.
        FormIntervalCheck = new TFormIntervalCheck();
        FormJobStat = new TFormJobStat();
    }
    void TearDown() override
    {
        delete FormJobStat;
        delete FormIntervalCheck;
        MainWindowFixture::TearDown();
    }

    // Selecting the node and running the event loop lets the window fill its detail page before a
    // test reads it. ASSERT_TRUE inside a void helper only returns from the helper, so the calling
    // test goes on after a missing node and fails later on its own checks.
    void selectNode(const QString& path)
    {
        TTreeNode* n = nodeBelow(conn, path);
        ASSERT_TRUE(n) << path.toStdString();
        window->TVMain()->SetSelected(n);
        QApplication::processEvents();
    }
    // The text every checked label must hold: the wall time as DateTimeText formats it, a space,
    // then the region exactly as it was given to the scheduler, so an 08:00 start reads as its
    // formatted time followed by the region's name.
    QString zoned(TDateTime wall) const { return DateTimeText(wall) + QLatin1Char(' ') + region; }

    QString region;
    TORAConnection* conn = nullptr;
};

TEST_F(ZonedTimes, TheQuickOverviewNamesTheJobsZone)
{
    selectNode(QStringLiteral("Jobs/J_ZONED"));
    // A missing label yields a placeholder text, so the comparison fails with a readable value
    // instead of dereferencing null.
    auto label = [this](const char* name) {
        auto* l = window->JobDetailPage()->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("(no label)");
    };
    // The start lies ahead, so the next run is the start itself. The last run's time depends on
    // when SetUp ran, so only its zone suffix is checked.
    EXPECT_EQ(label("LBQONextRun"), zoned(kalyx::encodeDateTime(2030, 7, 1, 8, 0, 0)));
    // The run a moment ago: the wall time of the region, named.
    EXPECT_TRUE(label("LBQOLastRun").endsWith(QLatin1Char(' ') + region)) << label("LBQOLastRun").toStdString();
}

TEST_F(ZonedTimes, TheIntervalCheckListsTheRunsInTheJobsZone)
{
    selectNode(QStringLiteral("Jobs/J_ZONED"));
    QStringList listed, ofDay;
    QString first, last;
    ModalAnswer a;
    // Runs while the interval check is open: it asks for a three-day period, evaluates, and copies
    // the list, the first and last stamps and the times of day before the dialog closes.
    a.action = [&](QDialog*) {
        Ui::FormIntervalCheck* ui = FormIntervalCheck->ui();
        ui->SPMaxPeriod->SetValue(3);
        FormIntervalCheck->SBevalClick();
        listed = ui->EDListOfDates->toPlainText().split(QLatin1Char('\n'));
        first = ui->LBFirstStamp->text();
        last = ui->LBLastStamp->text();
        for (int i = 0; i < ui->LBStampOfDay->count(); ++i)
            ofDay << ui->LBStampOfDay->item(i)->text();
    };
    ModalService::pushAnswer(a);
    window->CheckJobIntervals(QStringLiteral("J_ZONED"));
    // Adding 1 to a TDateTime moves it by one day, so the three days hold the daily 08:00 runs at
    // start, start + 1 and start + 2. Every run falls at the same wall time, so the time-of-day
    // list has the single entry of the start.
    const TDateTime start = kalyx::encodeDateTime(2030, 7, 1, 8, 0, 0);
    EXPECT_EQ(listed, QStringList({zoned(start), zoned(start + 1), zoned(start + 2)}));
    EXPECT_EQ(first, zoned(start));
    EXPECT_EQ(last, zoned(start + 2));
    EXPECT_EQ(ofDay, QStringList{zoned(start)});
}

TEST_F(ZonedTimes, TheStatisticsNameTheZoneOfTheLastRun)
{
    selectNode(QStringLiteral("Jobs/J_ZONED"));
    QString lastRun;
    ModalAnswer a;
    a.action = [&](QDialog*) {
        // The analysis runs inside the open statistics form, and its last-run label is read there;
        // only its zone suffix is checked, since the run's time varies.
        FormJobStat->RunAnalyze();
        lastRun = FormJobStat->ui()->LBLastRundate->text();
    };
    ModalService::pushAnswer(a);
    window->ShowJobStatistics(0);
    EXPECT_TRUE(lastRun.endsWith(QLatin1Char(' ') + region)) << lastRun.toStdString();
}
