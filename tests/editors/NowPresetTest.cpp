/*
 * Checks that a new object's start is preset to the current moment as a wall time in the session's
 * zone, wherever the desktop's zone is. It covers the schedule, job and job-wizard dialogs, an
 * edited schedule with no stored start, and the interval check. For each case, start() pins the
 * desktop clock and the sandbox server's clock to one instant in two zones, seeds the demo,
 * connects and creates the four forms. stop() deletes the forms and closes the sandbox.
 * storedStart reads the saved start back with its offset, and okOn queues the user's actions plus
 * the OK click before Execute opens the dialog modally.
 */
#include "editors/QVXIntervalCheck.h"
#include "editors/QVXJobDialog.h"
#include "editors/QVXJobWizard.h"
#include "editors/QVXProgramFrame.h"
#include "editors/QVXRepeatingDialog.h"
#include "editors/QVXRepeatingFrame.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXScheduleDialog.h"
#include "editors/QVXStartEndFrame.h"

#include "ui_QVXIntervalCheck.h"

#include "EditorSandboxFixture.h"

#include "platform/Clock.h"
#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kalyx;

// A new object's start is preset to now: the current moment as a wall time in the zone its label
// names, the session's, whatever zone the desktop is in.
namespace {

// One instant seen from two zones. desktop and server must name the same moment, so a preset taken
// from the wrong zone shows up as a different wall time or label.
struct NowCase
{
    const char* title;
    QDateTime desktop;   // the desktop's clock, in the desktop's zone
    QDateTime server;    // the same moment in the session's zone
    const char* zone;    // the label beside the start
    const char* started; // the start as stored
};

// The second case shifts the date as well as the hour: 23:30 at +01:00 is 22:30 UTC, which is
// 04:15 on 6 March at +05:45. The third case has equal zones as a control, where desktop and
// session agree.
const NowCase kCases[] = {
    {"desktop in UTC, session five hours behind", QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0), QTimeZone::utc()),
     QDateTime(QDate(2024, 3, 5), QTime(5, 0, 0), QTimeZone(-5 * 3600)), "-05:00", "05.03.2024 05:00:00 -05:00"},
    {"desktop an hour ahead of UTC, session at an odd offset",
     QDateTime(QDate(2024, 3, 5), QTime(23, 30, 0), QTimeZone(3600)),
     QDateTime(QDate(2024, 3, 6), QTime(4, 15, 0), QTimeZone(5 * 3600 + 45 * 60)), "+05:45",
     "06.03.2024 04:15:00 +05:45"},
    {"desktop and session alike", QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone(3600)),
     QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone(3600)), "+01:00", "05.03.2024 14:30:00 +01:00"},
};

class NowPreset : public EditorSandboxFixture<>
{
protected:
    void start(const NowCase& c)
    {
        // The lambda captures this copy, so the installed clock source keeps returning the case's
        // fixed moment.
        const QDateTime desktop = c.desktop;
        Clock::setSource([desktop] { return desktop; });
        startSandbox(QStringLiteral("nowpreset"));
        // The server clock is stopped at the same instant expressed in the session zone, so
        // desktop and server differ only in zone.
        stopServerClock(c.server);
        server->seedDemo();
        connectAsScott();
        // Fresh forms for every case, so nothing preset by an earlier case's clocks carries over.
        // stop() deletes them.
        QVXScheduleRepeatinDialog = new TQVXScheduleRepeatinDialog();
        QvxScheduleForm = new TQvxScheduleForm();
        QVXJobForm = new TQVXJobForm();
        QVXJobWizardForm = new TQVXJobWizardForm();
    }
    void stop()
    {
        // The forms are deleted in reverse order of creation, and before closeSandbox, while the
        // connection they were given still exists.
        delete QVXJobWizardForm;
        delete QVXJobForm;
        delete QvxScheduleForm;
        delete QVXScheduleRepeatinDialog;
        closeSandbox();
    }
    QString storedStart(const char* view, const char* column, const QString& name)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.SQL = QStringList{QStringLiteral("select to_char(START_DATE, 'DD.MM.YYYY HH24:MI:SS TZH:TZM') S from %1 "
                                           "where %2 = :N")
                                .arg(QLatin1String(view), QLatin1String(column))};
        q.ParamByName(QStringLiteral("N")).SetAsString(name);
        q.Open();
        return q.IsEmpty() ? QStringLiteral("<none>") : q.FieldByName(QStringLiteral("S")).AsString();
    }
    // The answer must be queued before Execute, because Execute runs the dialog modally and the
    // modal service hands it the queued click. The click runs the action, presses OK, and
    // Execute's result (expected mrOk) is returned.
    int okOn(TEditorDialog* dialog, QPushButton* okButton, const std::function<void()>& action)
    {
        ModalService::pushAnswer(clicking([action, okButton](QDialog*) {
            action();
            okButton->click();
        }));
        return dialog->Execute();
    }
};

} // namespace

TEST_F(NowPreset, ANewObjectLeftAtItsPresetStartStartsNow)
{
    // Each case opens and closes its own sandbox, so the object names reused across cases never
    // meet an earlier case's rows.
    for (const NowCase& c : kCases) {
        SCOPED_TRACE(c.title);
        start(c);
        // wallNow is the session-zone wall time with no zone attached. In the first case that is
        // 05:00 on 5 March, not the desktop's 10:00.
        const TDateTime wallNow = toDateTime(c.server.date(), c.server.time());

        // Schedule dialog, run once.
        TQvxScheduleForm* schedule = QvxScheduleForm;
        TFrameSchedule* frame = schedule->FrameSchedule1;
        schedule->SetSQLConnection(conn);
        schedule->SetDialogMode(gdmNew);
        // The label beside the start must name the session's offset, for example "-05:00" or
        // "+05:45", not the desktop's.
        EXPECT_TRUE(frame->FrameStartEndDate1->LBStartZone()->text().contains(QLatin1String(c.zone)));
        // Start values are compared as floating TDateTime values, so an exact wall time like 05:00
        // must match, not just the same date.
        EXPECT_DOUBLE_EQ(frame->FrameStartEndDate1->StartDate(), wallNow);
        EXPECT_EQ(okOn(schedule, schedule->BOk,
                       [&] {
                           schedule->EDScheduleName->setText(QStringLiteral("S_NOW_ONCE"));
                           // Item 0 of the repeating group together with a ticked start makes a
                           // run-once schedule whose start is the preset one.
                           frame->RGRepeating->SetItemIndex(0);
                           frame->FrameStartEndDate1->CHBStart()->setChecked(true);
                       }),
                  mrOk);
        EXPECT_EQ(storedStart("USER_SCHEDULER_SCHEDULES", "SCHEDULE_NAME", QStringLiteral("S_NOW_ONCE")),
                  QString::fromLatin1(c.started));

        // Schedule dialog, repeating, the start tick left as preset.
        schedule->SetDialogMode(gdmNew);
        // The same form is reused in new mode, so the preset is taken again before the repeating
        // schedule is filled.
        EXPECT_EQ(okOn(schedule, schedule->BOk,
                       [&] {
                           schedule->EDScheduleName->setText(QStringLiteral("S_NOW_DAILY"));
                           // The repeat interval dialog opens modally from the button click below,
                           // so its answer is queued inside the outer one, just before that click.
                           // It chooses the complex page and types FREQ=DAILY.
                           ModalService::pushAnswer(clicking([](QDialog* d) {
                               auto* dlg = static_cast<TQVXScheduleRepeatinDialog*>(d);
                               dlg->FrameRepeat1->PGCPeriod->setCurrentWidget(dlg->FrameRepeat1->TBComplex);
                               dlg->FrameRepeat1->MComplex->setPlainText(QStringLiteral("FREQ=DAILY"));
                               dlg->BOk->click();
                           }));
                           frame->SBShowRepeatIntervaldialog->click();
                       }),
                  mrOk);
        EXPECT_EQ(storedStart("USER_SCHEDULER_SCHEDULES", "SCHEDULE_NAME", QStringLiteral("S_NOW_DAILY")),
                  QString::fromLatin1(c.started));

        // Job dialog, once.
        TQVXJobForm* job = QVXJobForm;
        job->SetSQLConnection(conn);
        job->SetDialogMode(gdmNew);
        // The job form gets its program block reset as for a new program before each new job. This
        // is repeated for the second job below.
        job->Frameprogram1->SetTextSQLBlockToNew();
        TFrameStartEndDate* dates = job->FrameSchedule1->FrameStartEndDate1;
        EXPECT_TRUE(dates->LBStartZone()->text().contains(QLatin1String(c.zone)));
        EXPECT_DOUBLE_EQ(dates->StartDate(), wallNow);
        EXPECT_EQ(okOn(job, job->BOk,
                       [&] {
                           job->EDJobName->setText(QStringLiteral("J_NOW_ONCE"));
                           job->CHBJobEnabled->setChecked(false);
                           // userPick chooses the schedule type entry as a user would, which
                           // switches the schedule frame to run-once.
                           userPick(job->CBScheduleType, QStringLiteral("Once"));
                       }),
                  mrOk);
        EXPECT_EQ(storedStart("USER_SCHEDULER_JOBS", "JOB_NAME", QStringLiteral("J_NOW_ONCE")),
                  QString::fromLatin1(c.started));

        // Job dialog, repeating, the start tick left as preset.
        job->SetDialogMode(gdmNew);
        // The job form is reused in new mode, so its program block is reset again for the
        // repeating job.
        job->Frameprogram1->SetTextSQLBlockToNew();
        EXPECT_EQ(okOn(job, job->BOk,
                       [&] {
                           job->EDJobName->setText(QStringLiteral("J_NOW_DAILY"));
                           job->CHBJobEnabled->setChecked(false);
                           userPick(job->CBScheduleType, QStringLiteral("Repeating"));
                           job->FrameRepeat1->PGCPeriod->setCurrentWidget(job->FrameRepeat1->TBComplex);
                           job->FrameRepeat1->MComplex->setPlainText(QStringLiteral("FREQ=DAILY"));
                       }),
                  mrOk);
        EXPECT_EQ(storedStart("USER_SCHEDULER_JOBS", "JOB_NAME", QStringLiteral("J_NOW_DAILY")),
                  QString::fromLatin1(c.started));

        // The wizard is a job dialog: the same preset.
        QVXJobWizardForm->SetSQLConnection(conn);
        QVXJobWizardForm->SetDialogMode(gdmNew);
        // The wizard only gets the preset and label checks; nothing is saved through it.
        EXPECT_DOUBLE_EQ(QVXJobWizardForm->FrameSchedule1->FrameStartEndDate1->StartDate(), wallNow);
        EXPECT_TRUE(QVXJobWizardForm->FrameSchedule1->FrameStartEndDate1->LBStartZone()->text().contains(
            QLatin1String(c.zone)));

        // The interval check of a typed expression starts a day from now.
        DBMSScheduler->SetSQLConnection(conn);
        {
            // The check lives in an inner scope so it is destroyed before stop() closes the
            // sandbox it queried.
            TFormIntervalCheck check;
            check.EvaluateType = teotExpression;
            check.ObjectOrExpression = QStringLiteral("FREQ=DAILY");
            ASSERT_TRUE(check.PrepareData());
            // FREQ=DAILY evaluated at the pinned session moment gives one day later at the same
            // wall time. In the second case that is 7 March at 04:15.
            EXPECT_EQ(check.ui()->DTDate->date(), c.server.date().addDays(1));
            EXPECT_EQ(check.ui()->DTTime->time(), c.server.time());
        }
        stop();
    }
}

// An edited object without a start shows now for it, in the zone named beside it.
TEST_F(NowPreset, AnEditedObjectWithoutAStartShowsNowInItsZone)
{
    // Only the first case is used: desktop in UTC, session at -05:00.
    const NowCase& c = kCases[0];
    start(c);
    const TDateTime wallNow = toDateTime(c.server.date(), c.server.time());
    // Stored without a start, as another tool may leave it.
    server->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("S_NO_START"),
                        {{"START_DATE", QVariant()}, {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY")}});
    TQvxScheduleForm* schedule = QvxScheduleForm;
    schedule->SetSQLConnection(conn);
    schedule->SetDialogMode(gdmEdit);
    // The edit-mode read has to cope with a null START_DATE, which the dialogs themselves never
    // store.
    ASSERT_TRUE(schedule->ReadScheduleData(QStringLiteral("S_NO_START")));
    TFrameStartEndDate* dates = schedule->FrameSchedule1->FrameStartEndDate1;
    // With no stored start the start box stays unticked, yet the start field still shows the
    // session-zone now.
    ASSERT_FALSE(dates->CHBStart()->isChecked());
    EXPECT_TRUE(dates->LBStartZone()->text().contains(QLatin1String(c.zone)));
    EXPECT_DOUBLE_EQ(dates->StartDate(), wallNow);
    stop();
}
