/*
 * Drives the schedule editor dialog, its schedule frame and the repeat-interval dialog against a
 * sandbox server, checking which controls are enabled, the SQL blocks the dialog records for
 * preview and sends on OK, and what the server stores afterwards. The fixture fixes the locale and
 * the clock, seeds the demo schedules, connects as SCOTT and creates both dialogs as globals. Each
 * modal step is scripted by queueing an answer on ModalService before the call that shows the
 * dialog, and the texts collected in `sent` are compared with whole expected blocks. A second
 * fixture creates generated schedules under one session zone, saves each one untouched under
 * another zone, and compares every column of the scheduler views before and after.
 */
#include "editors/QVXIntervalCheck.h"
#include "editors/QVXRepeatingDialog.h"
#include "editors/QVXRepeatingFrame.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXScheduleDialog.h"
#include "editors/QVXStartEndFrame.h"

#include "EditorSandboxFixture.h"

#include "core/CoreHost.h"
#include "core/QVXOraErrorDialog.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/StatementMonitor.h"
#include "platform/widgets/CheckListBox.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/SpinEdit.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"
#include "ui_QVXIntervalCheck.h"
#include "views/QVXSQLScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QTimeZone>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kalyx;

namespace {

// One instant serves as the client Clock and as the server's held clock, in UTC. Stored dates,
// run-time evaluations and ends counted from now all derive from it, so the expected texts hold on
// every run.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone::utc());

// The dialog, the repeat dialog and the frame of both on a sandbox with the demo objects. SCOTT
// owns S_NIGHTLY (daily at two), S_WORKDAYS, S_ONCE (a one-off) and S_ON_FILE (event-based).
class ScheduleDialog : public EditorSandboxFixture<>
{
protected:
    // Builds a fresh sandbox and two dialogs for each test. The dialogs are created after the
    // connection and the demo data exist, and call recording starts last.
    void SetUp() override
    {
        // Texts formatted through the default QLocale then read the same on any host, which the
        // exact SQL and time strings below depend on.
        QLocale::setDefault(QLocale::c());
        // Every Clock read returns kNow. The lambda captures nothing, so it stays valid for the
        // whole test.
        Clock::setSource([] { return kNow; });
        startSandbox(QStringLiteral("sched"));
        // The server's clock is held at the same instant as the client's.
        stopServerClock(kNow);
        server->seedDemo();
        connectAsScott();
        // Both dialogs are stored in the globals of those names, through which the tests read the
        // repeat dialog's frame.
        QVXScheduleRepeatinDialog = new TQVXScheduleRepeatinDialog();
        QvxScheduleForm = new TQvxScheduleForm();
        // form and frame are short aliases for the form global and its schedule frame. They own
        // nothing and are never deleted through these pointers.
        form = QvxScheduleForm;
        frame = form->FrameSchedule1;
        // From here on, the scheduler calls made are collected in `sent`, which tests clear and
        // compare as whole SQL texts. A call the server refused is kept with a 'failed: ' prefix.
        recordSchedulerCalls();
    }
    void TearDown() override
    {
        // The form is deleted before the repeat dialog, and both before the base TearDown runs.
        // The globals keep their old values until the next SetUp assigns them.
        delete QvxScheduleForm;
        delete QVXScheduleRepeatinDialog;
        EditorSandboxFixture::TearDown();
    }

    // Sets up a new schedule in the order connection, mode, controls, so SetControls sees gdmNew.
    // Unlike prepareEdit, it leaves the frame's SqlConn as it was.
    void prepareNew()
    {
        form->SetSQLConnection(conn);
        form->SetDialogMode(gdmNew);
        form->SetControls();
    }
    // Loads the named schedule in edit mode and returns ReadScheduleData's result. That result is
    // false when the read failed, but true when no row matched, as the S_GONE case shows.
    bool prepareEdit(const QString& name)
    {
        form->SetSQLConnection(conn);
        frame->SqlConn = conn;
        form->SetDialogMode(gdmEdit);
        return form->ReadScheduleData(name);
    }
    // Shows the dialog; the action plays the user, then OK is clicked.
    int executeWithOk(std::function<void()> action = {})
    {
        // The answer is queued before Execute because the modal call takes it from the queue when
        // the dialog is shown. The action then runs inside the open dialog and OK is clicked last,
        // so Execute returns whatever result that click left.
        ModalService::pushAnswer(clicking([this, action](QDialog*) {
            if (action)
                action();
            form->BOk->click();
        }));
        return form->Execute();
    }
    // The block texts "SQL.." records, read from the view it shows.
    QStringList preview()
    {
        // Returns the log TSQLScript holds after BShowSQL, which is the list of blocks built for
        // the preview. The dialog itself stays open, so this helper can run inside a shown dialog.
        QStringList recorded;
        // Queued before the click, because the SQL view opens modally during it.
        ModalService::pushAnswer(ok());
        form->BShowSQL->click();
        // Read after the view has closed. The list is returned by value, so later previews do not
        // alter it.
        recorded = TSQLScript::instance().SQLLog();
        return recorded;
    }
    // Changes the repeat interval through the repeat dialog, confirmed with OK.
    void confirmRepeatDialog(std::function<void(TFrameRepeat*)> change = {})
    {
        // The dialog passed to the answer is the repeat dialog, so the static_cast is exact. With
        // no change given, OK alone still writes the repeat frame's text back into the memo, which
        // StoredIntervalsKeepTheirRunTimes uses.
        ModalService::pushAnswer(clicking([change](QDialog* d) {
            auto* dlg = static_cast<TQVXScheduleRepeatinDialog*>(d);
            if (change)
                change(dlg->FrameRepeat1);
            dlg->BOk->click();
        }));
        // This click shows the repeat dialog modally, and the dialog takes the queued answer.
        frame->SBShowRepeatIntervaldialog->click();
    }

    // Reads one schedule's row through the test's own connection; an empty map means no row. Three
    // text columns are kept as strings and the two dates as QDateTime, or as an invalid QVariant
    // when null, so two maps compare equal only when all five values match.
    QVariantMap stored(const QString& name)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        // Bound as :N so names need no quoting.
        q.SQL = QStringList{QStringLiteral("select * from USER_SCHEDULER_SCHEDULES where SCHEDULE_NAME = :N")};
        q.ParamByName(QStringLiteral("N")).SetAsString(name);
        q.Open();
        QVariantMap r;
        if (q.IsEmpty())
            return r;
        for (const char* f : {"SCHEDULE_TYPE", "REPEAT_INTERVAL", "COMMENTS"})
            r[QString::fromLatin1(f)] = q.FieldByName(QString::fromLatin1(f)).AsString();
        for (const char* f : {"START_DATE", "END_DATE"})
            r[QString::fromLatin1(f)] = q.FieldByName(QString::fromLatin1(f)).IsNull()
                                            ? QVariant()
                                            : QVariant(q.FieldByName(QString::fromLatin1(f)).AsDateTime());
        return r;
    }

    // The server's next 20 run times of the schedule, from its own start.
    TArrayOfDateTime next20(const QString& name)
    {
        // Evaluates the stored schedule by name in SCOTT's schema on the server and returns up to
        // 20 run times. A failed evaluation marks the test failed with the server's message, but
        // still returns the stamps that were filled.
        DBMSScheduler->SetSQLConnection(conn);
        DBMSScheduler->SetSchema(QStringLiteral("SCOTT"));
        QString object = name;
        TDateTime start = 0;
        TArrayOfDateTime stamps;
        QString err, derived;
        EXPECT_TRUE(DBMSScheduler->sched_Evaluate_Calendar_String(teotSchedule, object, 0, 20, start, stamps, err,
                                                                  derived, false))
            << name.toStdString() << ": " << err.toStdString();
        return stamps;
    }

    TQvxScheduleForm* form = nullptr;
    TFrameSchedule* frame = nullptr;
};

// Wraps a call exactly as the dialog formats its blocks: CRLF line ends, two spaces before the
// call and a CRLF after END;. Every expected text is built through it, so the texts match byte for
// byte.
QString block(const QString& call)
{
    return QStringLiteral("BEGIN\r\n  ") + call + QStringLiteral("\r\nEND;\r\n");
}

// The value is inserted verbatim, so strings carry their own quotes. For example,
// setAttr("S_NIGHTLY", "comments", "'Nightly'") yields value=>'Nightly'); with the name quoted as
// '"SCOTT"."S_NIGHTLY"'.
QString setAttr(const char* name, const char* attribute, const QString& value)
{
    return block(QStringLiteral("sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"%1\"' , attribute => '%2', "
                                "value=>%3); ")
                     .arg(QString::fromLatin1(name), QString::fromLatin1(attribute), value));
}

// The set_attribute_null form sent when a field is cleared, e.g. setNull("S_NIGHTLY",
// "start_date") after the start is unticked.
QString setNull(const char* name, const char* attribute)
{
    return block(QStringLiteral("sys.dbms_scheduler.set_attribute_null( name=> '\"SCOTT\".\"%1\"' , attribute => "
                                "'%2'); ")
                     .arg(QString::fromLatin1(name), QString::fromLatin1(attribute)));
}

} // namespace

// Item 0 of RGRepeating is Run Once and item 1 is Repeat. The frame is driven on its own here,
// without a dialog mode.
TEST_F(ScheduleDialog, RunOnceHidesTheEndAndTheExpression)
{
    QList<bool> notified;
    // Records every validity the frame reports. Each report must name the frame itself as its
    // sender.
    frame->OnControlsChanged = [&](QObject* sender, bool isOk) {
        EXPECT_EQ(sender, frame);
        notified.append(isOk);
    };
    TFrameStartEndDate* dates = frame->FrameStartEndDate1;
    frame->RGRepeating->SetItemIndex(1);
    frame->MRepeatCalendarExpression->setPlainText(QStringLiteral("FREQ=DAILY"));
    dates->CHBStop()->setChecked(true);
    dates->CHBStart()->setChecked(false);
    // With Repeat, an expression and an end, a missing start is still valid, unlike with Run Once
    // below; the end group shows and checking is enabled.
    frame->SetControls();
    EXPECT_TRUE(frame->IsOk_ForDialogSchedule());
    EXPECT_FALSE(dates->GBEnd()->isHidden());
    EXPECT_TRUE(frame->SBCheckInterval->isEnabled());

    // Cleared so that only the reports caused by the switch to Run Once are examined.
    notified.clear();
    // The switch alone, without SetControls, unticks and hides the end, hides the memo and
    // disables the interval controls. The last report is false because a one-off without a start
    // is incomplete.
    frame->RGRepeating->SetItemIndex(0);
    EXPECT_FALSE(dates->CHBStop()->isChecked());
    EXPECT_TRUE(dates->GBEnd()->isHidden());
    EXPECT_TRUE(frame->MRepeatCalendarExpression->isHidden());
    EXPECT_FALSE(frame->SBShowRepeatIntervaldialog->isEnabled());
    EXPECT_FALSE(frame->LBRepeatInterval->isEnabled());
    EXPECT_FALSE(frame->SBCheckInterval->isEnabled());
    ASSERT_FALSE(notified.isEmpty());
    EXPECT_FALSE(notified.last());
    // Ticking the start alone triggers a new report, which is now true.
    dates->CHBStart()->setChecked(true);
    EXPECT_TRUE(notified.last());
    EXPECT_TRUE(frame->IsOk_ForDialogSchedule());
}

TEST_F(ScheduleDialog, RepeatNeedsAnExpressionAndCheckingNeedsOneNotBlank)
{
    // Expected results per memo text. The frame's validity only needs a non-empty memo, while the
    // check button needs text other than blanks, so '   ' is valid but cannot be checked.
    const struct
    {
        const char* memo;
        bool frameOk;
        bool checkEnabled;
    } cases[] = {{"", false, false}, {"   ", true, false}, {"FREQ=DAILY", true, true}};
    // Repeat is set once for all cases; each case sets the memo and calls SetControls before
    // reading the states.
    frame->RGRepeating->SetItemIndex(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo);
        frame->MRepeatCalendarExpression->setPlainText(QString::fromLatin1(c.memo));
        frame->SetControls();
        EXPECT_EQ(frame->IsOk_ForDialogSchedule(), c.frameOk);
        EXPECT_EQ(frame->SBCheckInterval->isEnabled(), c.checkEnabled);
    }
}

TEST_F(ScheduleDialog, RepeatDialogOkTakesTheTextAndCancelKeepsTheMemo)
{
    prepareNew();
    frame->MRepeatCalendarExpression->setPlainText(QStringLiteral("FREQ=HOURLY"));
    // A Cancel answer with no action closes the repeat dialog without changes, so the memo keeps
    // the typed FREQ=HOURLY.
    ModalAnswer cancel;
    cancel.result = mrCancel;
    ModalService::pushAnswer(cancel);
    frame->SBShowRepeatIntervaldialog->click();
    EXPECT_EQ(frame->MRepeatCalendarExpression->toPlainText(), QStringLiteral("FREQ=HOURLY"));

    // A page's controls come back built; the expression page as typed.
    confirmRepeatDialog([](TFrameRepeat* f) {
        // Weekly page: 08:30, every second week, with one more day ticked. The built text lists
        // MON and FRI and writes the seconds as 0.
        f->PGCPeriod->setCurrentWidget(f->TBWeekly);
        f->TPWeekly->setTime(QTime(8, 30));
        f->SEWeeklyRepeatInterval->SetValue(2);
        f->CHBLWeekDays->item(4)->setCheckState(Qt::Checked);
    });
    // For this page the parts come in the order FREQ, INTERVAL, BYDAY, BYHOUR, BYMINUTE, BYSECOND,
    // each followed by '; '.
    EXPECT_EQ(frame->MRepeatCalendarExpression->toPlainText(),
              QStringLiteral("FREQ=WEEKLY; INTERVAL=2; BYDAY=MON,FRI; BYHOUR=8; BYMINUTE=30; BYSECOND=0;"));
    confirmRepeatDialog([](TFrameRepeat* f) {
        // The complex page's text goes back verbatim, keeping lower case and the line break in the
        // memo.
        f->PGCPeriod->setCurrentWidget(f->TBComplex);
        f->MComplex->setPlainText(QStringLiteral("freq=daily;\nbyhour=3"));
    });
    EXPECT_EQ(frame->MRepeatCalendarExpression->toPlainText(), QStringLiteral("freq=daily;\nbyhour=3"));
    // An expression taken verbatim, in lower case and over two lines, still makes the frame valid.
    EXPECT_TRUE(frame->IsOk_ForDialogSchedule());
}

// Checks the name rule for each case: 1 to 30 characters with no blank at either end, while inner
// blanks are allowed. An invalid name turns the edit's background red and disables both OK and
// SQL...
TEST_F(ScheduleDialog, InvalidNamesTurnTheEditRedAndDisableSaving)
{
    const struct
    {
        QString name;
        bool valid;
    } cases[] = {{QString(), false},
                 {QString(31, QLatin1Char('S')), false},
                 {QStringLiteral(" S1"), false},
                 {QStringLiteral("S1 "), false},
                 {QStringLiteral("MY SCHEDULE"), true},
                 {QString(30, QLatin1Char('S')), true}};
    // A valid interval is set once, so only the name decides whether OK is enabled.
    prepareNew();
    frame->MRepeatCalendarExpression->setPlainText(QStringLiteral("FREQ=DAILY"));
    frame->SetControls();
    const QColor red(253, 190, 181);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Setting X first makes every case a real text change, so the check runs even when a
        // case's text equals the current one.
        form->EDScheduleName->setText(QStringLiteral("X"));
        form->EDScheduleName->setText(c.name);
        // Only the invalid state is tied to this exact colour; a valid name may show any other
        // base colour.
        EXPECT_EQ(form->EDScheduleName->palette().color(QPalette::Base) == red, !c.valid);
        EXPECT_EQ(form->BOk->isEnabled(), c.valid);
        EXPECT_EQ(form->BShowSQL->isEnabled(), c.valid);
    }
}

TEST_F(ScheduleDialog, RunOnceNeedsAStartDate)
{
    // Run Once with an unticked start disables OK. Ticking the start enables OK and SQL.. again,
    // without an explicit SetControls.
    prepareNew();
    form->EDScheduleName->setText(QStringLiteral("S_NEW"));
    frame->RGRepeating->SetItemIndex(0);
    frame->FrameStartEndDate1->CHBStart()->setChecked(false);
    EXPECT_FALSE(form->BOk->isEnabled());
    frame->FrameStartEndDate1->CHBStart()->setChecked(true);
    EXPECT_TRUE(form->BOk->isEnabled());
    EXPECT_TRUE(form->BShowSQL->isEnabled());
}

// While OK is disabled, the line beside it says what the user still has to do; it goes once OK is enabled.
TEST_F(ScheduleDialog, TheLineBesideOkSaysWhyItIsDisabled)
{
    // The steps run in order on one dialog, each building on the state the previous one left. A
    // step's reason is the line's exact text; a null reason means OK is enabled and the line is
    // hidden and empty.
    prepareNew();
    // Found by object name; the test stops if the label is missing.
    const QLabel* line = form->findChild<QLabel*>(QStringLiteral("LBSaveBlocked"));
    ASSERT_NE(line, nullptr);
    TFrameStartEndDate* dates = frame->FrameStartEndDate1;
    const struct
    {
        const char* title;
        std::function<void()> input;
        const char* reason; // nullptr: OK is enabled and the line hidden
    } steps[] = {
        {"a name with a leading blank", [this] { form->EDScheduleName->setText(QStringLiteral(" S_NEW")); },
         "Type a schedule name of 1 to 30 characters without leading or trailing blanks."},
        // A new schedule repeats, by an interval still to be given.
        {"a name", [this] { form->EDScheduleName->setText(QStringLiteral("S_NEW")); }, "Complete the repeat interval."},
        {"an interval", [this] { frame->MRepeatCalendarExpression->setPlainText(QStringLiteral("FREQ=DAILY")); },
         nullptr},
        {"once, without a start",
         [this, dates] {
             frame->RGRepeating->SetItemIndex(0);
             dates->CHBStart()->setChecked(false);
         },
         "Set the start date of a schedule that runs once."},
        {"once, with a start", [dates] { dates->CHBStart()->setChecked(true); }, nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.title);
        s.input();
        // SetControls after each input makes sure the line is recomputed even if the input did not
        // trigger that itself.
        frame->SetControls();
        EXPECT_EQ(form->BOk->isEnabled(), s.reason == nullptr);
        EXPECT_EQ(line->isHidden(), s.reason == nullptr);
        EXPECT_EQ(line->text(), s.reason ? QString::fromLatin1(s.reason) : QString());
    }
}

TEST_F(ScheduleDialog, NewScheduleIsPresetAndCreatedWithTheExactCall)
{
    // Checks a new dialog's defaults, then fills the dialog inside Execute and compares the single
    // create_schedule block that is sent.
    prepareNew();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Create New Schedule"));
    EXPECT_TRUE(form->EDScheduleName->isEnabled());
    // A new schedule starts as Repeat with an empty memo and no end, and with the repeat dialog on
    // its Daily page.
    EXPECT_EQ(frame->RGRepeating->ItemIndex(), 1);
    EXPECT_TRUE(frame->MRepeatCalendarExpression->toPlainText().isEmpty());
    EXPECT_FALSE(frame->FrameStartEndDate1->CHBStop()->isChecked());
    EXPECT_EQ(QVXScheduleRepeatinDialog->FrameRepeat1->PGCPeriod->currentWidget(),
              QVXScheduleRepeatinDialog->FrameRepeat1->TBDaily);

    // All input happens inside the shown dialog, through the action that runs before OK.
    const int result = executeWithOk([this] {
        form->EDScheduleName->setText(QStringLiteral("S_EVENING"));
        form->EDScheduleDesc->setText(QStringLiteral("Don't wait"));
        // Typed over two lines: sent on one.
        confirmRepeatDialog([](TFrameRepeat* f) {
            f->PGCPeriod->setCurrentWidget(f->TBComplex);
            f->MComplex->setPlainText(QStringLiteral("FREQ=DAILY;\nBYHOUR=19"));
        });
        // The start is set to 6 March 2024 at midnight and ticked. The end stays unticked, so
        // end_date is sent as null.
        frame->FrameStartEndDate1->SetStartDate(encodeDateTime(2024, 3, 6, 0, 0, 0));
        frame->FrameStartEndDate1->CHBStart()->setChecked(true);
    });
    EXPECT_EQ(result, mrOk);
    // Traced: the two-line complex text is sent with its line break turned into a blank, as
    // 'FREQ=DAILY; BYHOUR=19'. The comment's apostrophe is doubled in the literal, and the start
    // goes through TO_TIMESTAMP with the 'dd.mm.YYYY, HH24:MI:SS' mask.
    EXPECT_EQ(sent, QStringList{block(QStringLiteral(
                        "sys.dbms_scheduler.create_schedule(schedule_name=> '\"SCOTT\".\"S_EVENING\"' , \r\n"
                        "start_date => TO_TIMESTAMP('06.03.2024 00:00:00', 'dd.mm.YYYY, HH24:MI:SS' ), \r\n"
                        "end_date => null, \r\nrepeat_interval => 'FREQ=DAILY; BYHOUR=19', \r\n"
                        "comments => 'Don''t wait' \r\n); "))});
    // The server then stores the interval as sent and the comment with a single apostrophe.
    const QVariantMap s = stored(QStringLiteral("S_EVENING"));
    EXPECT_EQ(s.value("REPEAT_INTERVAL").toString(), QStringLiteral("FREQ=DAILY; BYHOUR=19"));
    EXPECT_EQ(s.value("COMMENTS").toString(), QStringLiteral("Don't wait"));
}

TEST_F(ScheduleDialog, DemoSchedulesLoadAsStored)
{
    // Edit mode loads S_NIGHTLY: the title, the locked name, the description, Repeat with the
    // expression exactly as stored, a ticked start and no end.
    ASSERT_TRUE(prepareEdit(QStringLiteral("S_NIGHTLY")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Edit Schedule"));
    EXPECT_FALSE(form->EDScheduleName->isEnabled());
    EXPECT_EQ(form->EDScheduleName->text(), QStringLiteral("S_NIGHTLY"));
    EXPECT_EQ(form->EDScheduleDesc->text(), QStringLiteral("Every night at two"));
    EXPECT_EQ(frame->RGRepeating->ItemIndex(), 1);
    EXPECT_EQ(frame->MRepeatCalendarExpression->toPlainText(),
              QStringLiteral("FREQ=DAILY;BYHOUR=2;BYMINUTE=0;BYSECOND=0"));
    EXPECT_TRUE(frame->FrameStartEndDate1->CHBStart()->isChecked());
    EXPECT_FALSE(frame->FrameStartEndDate1->CHBStop()->isChecked());
    // Loading also sets up the repeat dialog: the stored daily expression opens its Daily page at
    // 02:00.
    TFrameRepeat* repeat = QVXScheduleRepeatinDialog->FrameRepeat1;
    EXPECT_EQ(repeat->PGCPeriod->currentWidget(), repeat->TBDaily);
    EXPECT_EQ(repeat->TPDaily->time(), QTime(2, 0));
    EXPECT_TRUE(form->BOk->isEnabled());

    // A one-off loads as Run Once with the memo hidden and the start ticked. The same form is
    // reused, reloaded by prepareEdit.
    ASSERT_TRUE(prepareEdit(QStringLiteral("S_ONCE")));
    EXPECT_EQ(form->EDScheduleName->text(), QStringLiteral("S_ONCE"));
    EXPECT_EQ(frame->RGRepeating->ItemIndex(), 0);
    EXPECT_TRUE(frame->MRepeatCalendarExpression->isHidden());
    EXPECT_TRUE(frame->FrameStartEndDate1->CHBStart()->isChecked());
    EXPECT_TRUE(form->BOk->isEnabled());
}

// Only what the user changed is recorded, and nothing is sent.
TEST_F(ScheduleDialog, PreviewInEditModeRecordsTheChangeAndSendsNothing)
{
    // The changes are made inside the shown dialog. The preview runs while the dialog is open, and
    // BitBtn2 then closes it with mrCancel.
    ASSERT_TRUE(prepareEdit(QStringLiteral("S_NIGHTLY")));
    QStringList recorded;
    ModalService::pushAnswer(clicking([&](QDialog*) {
        form->EDScheduleDesc->setText(QStringLiteral("Nightly"));
        frame->FrameStartEndDate1->CHBStart()->setChecked(false);
        recorded = preview();
        // The preview leaves the dialog open, with no modal result set.
        EXPECT_EQ(form->result(), mrNone);
        form->BitBtn2->click();
    }));
    EXPECT_EQ(form->Execute(), mrCancel);
    // Only the two changed fields are recorded: comments first, then the cleared start as
    // set_attribute_null. The unchanged interval and end produce no calls.
    EXPECT_EQ(recorded, (QStringList{setAttr("S_NIGHTLY", "comments", QStringLiteral("'Nightly'")),
                                     setNull("S_NIGHTLY", "start_date")}));
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
    // Recording-only mode is off again after the preview, so a later OK would send its calls.
    EXPECT_FALSE(DBMSScheduler->LogSQLOnly());
    // The preview window showed the same text.
    ASSERT_FALSE(ModalService::asked().isEmpty());
}

TEST_F(ScheduleDialog, PreviewIsWhatOkSends)
{
    // Covers a new, a changed and an untouched schedule. For each, what the preview records is
    // exactly what OK then sends, in the same order.
    const struct
    {
        const char* name;
        bool create;
        // Changes the dialog before the preview; an empty function leaves the schedule as loaded.
        std::function<void(TQvxScheduleForm*, TFrameSchedule*)> change;
    } cases[] = {
        {"S_NEW", true,
         [](TQvxScheduleForm* f, TFrameSchedule* fr) {
             f->EDScheduleName->setText(QStringLiteral("S_NEW"));
             fr->MRepeatCalendarExpression->setPlainText(QStringLiteral("FREQ=WEEKLY;BYDAY=SAT"));
             fr->FrameStartEndDate1->CHBStart()->setChecked(true);
             fr->FrameStartEndDate1->CHBStop()->setChecked(true);
             fr->SetControls();
         }},
        {"S_NIGHTLY", false,
         [](TQvxScheduleForm* f, TFrameSchedule* fr) {
             f->EDScheduleDesc->setText(QStringLiteral("Later"));
             fr->FrameStartEndDate1->SetEnddate(encodeDateTime(2025, 1, 1, 0, 0, 0));
             fr->FrameStartEndDate1->CHBStop()->setChecked(true);
         }},
        {"S_WORKDAYS", false, {}},
    };
    // The same form serves every case; prepareNew or prepareEdit resets its mode and values at the
    // start of each one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.create)
            prepareNew();
        else
            ASSERT_TRUE(prepareEdit(QString::fromLatin1(c.name)));
        if (c.change)
            c.change(form, frame);
        // The preview comes before OK, and it sends nothing itself.
        const QStringList recorded = preview();
        // A schedule left as it was is not sent at all.
        EXPECT_EQ(recorded.isEmpty(), !c.change);
        EXPECT_TRUE(sent.isEmpty());
        EXPECT_EQ(executeWithOk(), mrOk);
        EXPECT_EQ(sent, recorded);
        // Cleared so the next case compares only its own calls.
        sent.clear();
    }
}

// For each interval, a schedule RT_n is stored with a start of 1 March 2024 and its next 20 run
// times are taken. It is then saved twice: once untouched and once after OK in the repeat dialog.
// Neither save may change the 20 run times, and the untouched save may change no stored value at
// all.
TEST_F(ScheduleDialog, StoredIntervalsKeepTheirRunTimes)
{
    const char* const expressions[] = {
        "FREQ=DAILY; BYDAY=MON,TUE,WED,THU,FRI; BYHOUR=6; BYMINUTE=0; BYSECOND=0;",
        "FREQ=MONTHLY; BYDAY=-1FRI; BYHOUR=6; BYMINUTE=0; BYSECOND=0;",
        "FREQ=MONTHLY; BYDAY=2 MON; BYHOUR=6; BYMINUTE=0; BYSECOND=0;",
        "FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=1",
        "FREQ=WEEKLY; BYMONTH=DEC; BYDAY=MON; BYHOUR=9; BYMINUTE=0; BYSECOND=0;",
        "FREQ=MONTHLY; BYDAY=MON,TUE,WED,THU,FRI; BYHOUR=7; BYMINUTE=0; BYSECOND=0; BYSETPOS=1;",
        "FREQ=MONTHLY; BYMONTHDAY=-1; BYHOUR=23; BYMINUTE=0; BYSECOND=0;",
        "FREQ=MONTHLY; BYMONTH=JAN,JUL; BYDAY=FRI; BYHOUR=6; BYMINUTE=0; BYSECOND=0; BYSETPOS=-1;",
        "FREQ=WEEKLY; INTERVAL=2; BYDAY=MON,FRI; BYHOUR=8; BYMINUTE=30; BYSECOND=0;",
        "FREQ=WEEKLY; BYHOUR=9; BYMINUTE=0; BYSECOND=0;",
        "FREQ=DAILY; BYHOUR=10; BYMINUTE=15; BYSECOND=0;",
        "FREQ=HOURLY; INTERVAL=4;",
        // Examples of the server's documentation.
        "FREQ=DAILY; BYDAY=FRI;",
        "FREQ=WEEKLY; INTERVAL=2; BYDAY=FRI;",
        "FREQ=MONTHLY; BYMONTHDAY=-1;",
        "FREQ=YEARLY; BYMONTH=MAR; BYMONTHDAY=10;",
        "FREQ=DAILY; INTERVAL=10",
        "FREQ=DAILY; BYHOUR=16,17,18",
        "FREQ=MONTHLY; BYMONTHDAY=29",
        "FREQ=YEARLY; BYDAY=-1FRI",
        "FREQ=HOURLY; INTERVAL=50",
        "FREQ=YEARLY; BYMONTH=MAR,JUN,SEP,DEC; BYMONTHDAY=30",
        "FREQ=WEEKLY; BYDAY=MON,WED,FRI",
    };
    // n numbers the schedules RT_1, RT_2 and so on, in list order.
    int n = 0;
    for (const char* e : expressions) {
        SCOPED_TRACE(e);
        const QString name = QStringLiteral("RT_%1").arg(++n);
        server->addSchedule(QStringLiteral("SCOTT"), name,
                            {{QStringLiteral("START_DATE"), QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
                             {QStringLiteral("REPEAT_INTERVAL"), QString::fromLatin1(e)}});
        // The reference run times; getting fewer than 20 stops the test.
        const TArrayOfDateTime before = next20(name);
        ASSERT_EQ(before.size(), 20u);
        const QVariantMap storedBefore = stored(name);

        // Saved unchanged: what was stored stays.
        ASSERT_TRUE(prepareEdit(name));
        // An untouched OK must leave all five stored values as they were.
        EXPECT_EQ(executeWithOk(), mrOk);
        EXPECT_EQ(stored(name), storedBefore);
        EXPECT_EQ(next20(name), before);

        // Through the repeat dialog's OK: the frame writes back what keeps the run times.
        ASSERT_TRUE(prepareEdit(name));
        // OK in the repeat dialog may rewrite the stored text, but only into one with the same 20
        // run times; on failure the message shows the stored text.
        EXPECT_EQ(executeWithOk([this] { confirmRepeatDialog(); }), mrOk);
        EXPECT_EQ(next20(name), before) << stored(name).value("REPEAT_INTERVAL").toString().toStdString();
    }
}

TEST_F(ScheduleDialog, AFailedCallKeepsTheDialogOpenAndLeavesTheRestUntouched)
{
    // A refused set_attribute call keeps the dialog open, refuses the close button, reports the
    // error and ends the sequence before the start_date call.
    ASSERT_TRUE(prepareEdit(QStringLiteral("S_NIGHTLY")));
    const QVariantMap before = stored(QStringLiteral("S_NIGHTLY"));
    // The server fails the next call whose text matches attribute => 'comments', with the given
    // message.
    server->failNext(QRegularExpression(QStringLiteral("attribute => 'comments'")),
                     QStringLiteral("ORA-27486: insufficient privileges"));
    bool openAfterOk = false;
    ModalService::pushAnswer(clicking([&](QDialog*) {
        form->EDScheduleDesc->setText(QStringLiteral("Changed"));
        frame->FrameStartEndDate1->CHBStart()->setChecked(false);
        // Queued before OK, because the error dialog is shown modally during the click.
        ModalService::pushAnswer(ok()); // the error dialog
        form->BOk->click();
        // The window's close button is refused too.
        QCloseEvent close;
        // A close event sent straight to the form after the failed OK is not accepted, and no
        // result has been set.
        QApplication::sendEvent(form, &close);
        openAfterOk = form->result() == mrNone && !close.isAccepted();
        form->BitBtn2->click();
    }));
    EXPECT_EQ(form->Execute(), mrCancel);
    EXPECT_TRUE(openAfterOk);
    // Exactly one call was made, and it is marked failed. The comments call comes first, so the
    // start_date call after it is never made.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith(QLatin1String("failed: "))) << sent[0].toStdString();
    // The refused call changed nothing on the server.
    EXPECT_EQ(stored(QStringLiteral("S_NIGHTLY")), before);
    bool reported = false;
    // The box is searched for among all modal requests; one must carry the SET_ATTRIBUTE headline.
    for (const ModalRequest& r : ModalService::asked())
        reported = reported || r.text.contains(QLatin1String("DBMS_SCHEDULER.SET_ATTRIBUTE call Error!"));
    EXPECT_TRUE(reported);
}

TEST_F(ScheduleDialog, RunOnceOnARepeatingScheduleIsRefusedBeforeAnythingIsSent)
{
    // Switching a stored repeating schedule to Run Once is caught before any call is made, even
    // though the changed comment would otherwise be sent first.
    ASSERT_TRUE(prepareEdit(QStringLiteral("S_NIGHTLY")));
    bool openAfterOk = false;
    ModalService::pushAnswer(clicking([&](QDialog*) {
        // A changed comment would otherwise go first.
        form->EDScheduleDesc->setText(QStringLiteral("changed"));
        frame->RGRepeating->SetItemIndex(0);
        // The answer for the single message box shown during OK.
        ModalService::pushAnswer(ok()); // the error dialog
        form->BOk->click();
        openAfterOk = form->result() == mrNone;
        form->BitBtn2->click();
    }));
    EXPECT_EQ(form->Execute(), mrCancel);
    EXPECT_TRUE(openAfterOk);
    // The server refuses to clear the interval of a named schedule: nothing is sent, and one box says why.
    EXPECT_EQ(sent, QStringList());
    // Counts the boxes that carry the refusal text; exactly one must appear.
    int boxes = 0;
    for (const ModalRequest& r : ModalService::asked())
        boxes += r.text.contains(QLatin1String("A repeating schedule cannot be made to run once.")) ? 1 : 0;
    EXPECT_EQ(boxes, 1);
    // Neither the comment nor the interval changed on the server.
    EXPECT_NE(stored(QStringLiteral("S_NIGHTLY")).value("COMMENTS").toString(), QStringLiteral("changed"));
    EXPECT_EQ(stored(QStringLiteral("S_NIGHTLY")).value("REPEAT_INTERVAL").toString(),
              QStringLiteral("FREQ=DAILY;BYHOUR=2;BYMINUTE=0;BYSECOND=0"));
}

// A one-off schedule with a stored end: Run Once hides the end and keeps it as stored; choosing Repeat shows
// it again ticked, with its stored wall time, and it goes back as stored unless the user clears it.
TEST_F(ScheduleDialog, AStoredEndHiddenByRunOnceShowsAgainWithRepeat)
{
    // A one-off schedule with a stored end is recreated for each case. Each case compares the
    // calls sent and the full text of the stored end.
    const QString name = QStringLiteral("S_ONCE_ENDED");
    const QString interval = QStringLiteral("FREQ=WEEKLY;BYDAY=MON");
    const struct
    {
        const char* what;
        bool repeat;
        bool clearEnd;
        QStringList sent;
        bool endKept;
    } cases[] = {
        {"untouched", false, false, {}, true},
        {"repeat chosen", true, false, {setAttr("S_ONCE_ENDED", "repeat_interval", "'" + interval + "'")}, true},
        {"repeat chosen, end cleared",
         true,
         true,
         {setAttr("S_ONCE_ENDED", "repeat_interval", "'" + interval + "'"), setNull("S_ONCE_ENDED", "end_date")},
         false},
    };
    // Reads END_DATE as text with six fraction digits and its region, so any change to the
    // fraction or the zone shows. A cleared end reads back as an empty string.
    auto endText = [&] {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.SQL = QStringList{
            QStringLiteral("select to_char(END_DATE, 'YYYY-MM-DD HH24:MI:SS.FF6 TZR') E from USER_SCHEDULER_SCHEDULES "
                           "where SCHEDULE_NAME = :N")};
        q.ParamByName(QStringLiteral("N")).SetAsString(name);
        q.Open();
        return q.FieldByName(QStringLiteral("E")).AsString();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The row is removed from the sandbox's storage directly, so each case starts from the
        // same stored one-off.
        server->execStorage(QStringLiteral("DELETE FROM SB_SCHEDULES WHERE SCHEDULE_NAME = 'S_ONCE_ENDED'"));
        server->addSchedule(
            QStringLiteral("SCOTT"), name,
            {{QStringLiteral("SCHEDULE_TYPE"), QStringLiteral("ONCE")},
             {QStringLiteral("REPEAT_INTERVAL"), QVariant()},
             {QStringLiteral("START_DATE"), QStringLiteral("2024-04-01 08:00:00.250000 +02:00 Europe/Berlin")},
             {QStringLiteral("END_DATE"), QStringLiteral("2024-10-30 18:30:00.500000 +01:00 Europe/Berlin")}});
        // The end is stored as 18:30:00.5 at +01:00 in Europe/Berlin; the next check makes sure
        // the fraction survived storing.
        const QString storedEnd = endText();
        ASSERT_TRUE(storedEnd.startsWith(QLatin1String("2024-10-30 18:30:00.500000"))) << storedEnd.toStdString();
        ASSERT_TRUE(prepareEdit(name));
        TFrameStartEndDate* dates = frame->FrameStartEndDate1;
        // The schedule loads as Run Once, with the end group hidden.
        EXPECT_EQ(frame->RGRepeating->ItemIndex(), 0);
        EXPECT_TRUE(dates->GBEnd()->isHidden());
        // Calls made while loading are not compared.
        sent.clear();
        EXPECT_EQ(executeWithOk([&] {
                      if (!c.repeat)
                          return;
                      // Switching to Repeat shows the end again, on 30 October at 18:30: the
                      // stored wall time, not a converted one.
                      frame->RGRepeating->SetItemIndex(1);
                      // Shown again as stored: ticked, at its own wall time.
                      EXPECT_FALSE(dates->GBEnd()->isHidden());
                      EXPECT_TRUE(dates->CHBStop()->isChecked());
                      EXPECT_EQ(dates->DPEnd()->date(), QDate(2024, 10, 30));
                      EXPECT_EQ(dates->TPEnd()->time().toString(QStringLiteral("HH:mm")), QStringLiteral("18:30"));
                      confirmRepeatDialog([&](TFrameRepeat* r) {
                          r->PGCPeriod->setCurrentWidget(r->TBComplex);
                          r->MComplex->setPlainText(interval);
                      });
                      // With the end cleared by a click, set_attribute_null end_date follows the
                      // repeat_interval call.
                      if (c.clearEnd)
                          dates->CHBStop()->click();
                  }),
                  mrOk);
        // The untouched case sends nothing. The repeat_interval value is sent as a quoted text.
        EXPECT_EQ(sent, c.sent);
        // A kept end reads back with the same text, fraction and zone; a cleared one reads back
        // empty.
        EXPECT_EQ(endText(), c.endKept ? storedEnd : QString());
    }
}

TEST_F(ScheduleDialog, ADialogWhoseLoadFailedSavesNothing)
{
    // A failed read leaves the form refusing to save until a later load succeeds. A missing row is
    // not a failure, but it leaves nothing to save either.
    ASSERT_TRUE(prepareEdit(QStringLiteral("S_NIGHTLY")));
    // The read of the next schedule fails: the dialog still holds S_NIGHTLY's values.
    server->failNext(QRegularExpression(QStringLiteral("USER_SCHEDULER_SCHEDULES")),
                     QStringLiteral("ORA-03113: end-of-file on communication channel"));
    // The answer for the error box that the failed read shows.
    ModalService::pushAnswer(ok());
    // The read of S_WORKDAYS fails, so prepareEdit returns false. Exactly one box has been shown,
    // and it names the schedule.
    EXPECT_FALSE(prepareEdit(QStringLiteral("S_WORKDAYS")));
    ASSERT_EQ(ModalService::asked().size(), 1);
    EXPECT_TRUE(ModalService::asked()[0].text.startsWith(
        QStringLiteral("Can not read an Existing scheduler Calendar S_WORKDAYS")))
        << ModalService::asked()[0].text.toStdString();
    // Both OK and SQL.. are disabled, and the line beside OK says the schedule could not be read.
    EXPECT_FALSE(form->BOk->isEnabled());
    EXPECT_FALSE(form->BShowSQL->isEnabled());
    const QLabel* line = form->findChild<QLabel*>(QStringLiteral("LBSaveBlocked"));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->text(), QStringLiteral("The schedule could not be read."));
    // Typing does not enable it either.
    form->EDScheduleDesc->setText(QStringLiteral("x"));
    // Typing followed by SetControls does not lift the block.
    frame->SetControls();
    EXPECT_FALSE(form->BOk->isEnabled());

    // A schedule dropped meanwhile: no row is no failure, but nothing to save.
    EXPECT_TRUE(prepareEdit(QStringLiteral("S_GONE")));
    // S_GONE has no row, so no new box appears. The fields are emptied to Run Once without a
    // start, and OK stays disabled.
    EXPECT_EQ(ModalService::asked().size(), 1);
    EXPECT_TRUE(form->EDScheduleName->text().isEmpty());
    EXPECT_EQ(frame->RGRepeating->ItemIndex(), 0);
    EXPECT_FALSE(frame->FrameStartEndDate1->CHBStart()->isChecked());
    EXPECT_FALSE(form->BOk->isEnabled());

    // Opened again, it loads and saves.
    EXPECT_TRUE(prepareEdit(QStringLiteral("S_WORKDAYS")));
    // A later successful load lifts the block.
    EXPECT_TRUE(form->BOk->isEnabled());
    EXPECT_TRUE(form->BShowSQL->isEnabled());
}

TEST_F(ScheduleDialog, ASaveThatCannotBeBuiltIsReportedAndKeepsTheDialogOpen)
{
    // A name holding a double quote: the create call cannot be built, so nothing is sent. A box
    // carries the CREATE_SCHEDULE headline, and the dialog stays open.
    prepareNew();
    bool openAfterOk = false;
    ModalService::pushAnswer(clicking([&](QDialog*) {
        form->EDScheduleName->setText(QStringLiteral("A\"B"));
        frame->MRepeatCalendarExpression->setPlainText(QStringLiteral("FREQ=DAILY"));
        frame->SetControls();
        ModalService::pushAnswer(ok()); // the error dialog
        form->BOk->click();
        openAfterOk = form->result() == mrNone;
        form->BitBtn2->click();
    }));
    EXPECT_EQ(form->Execute(), mrCancel);
    EXPECT_TRUE(openAfterOk);
    EXPECT_TRUE(sent.isEmpty());
    bool reported = false;
    for (const ModalRequest& r : ModalService::asked())
        reported = reported || r.text.contains(QLatin1String("DBMS_SCHEDULER.CREATE_SCHEDULE call Error!"));
    EXPECT_TRUE(reported);
    // Recording-only mode is off again after the failed build.
    EXPECT_FALSE(DBMSScheduler->LogSQLOnly());
}

TEST(RecordOnlyScope, SwitchesRecordingOffAlsoWhenAnExceptionPasses)
{
    try {
        // TRecordOnlyScope turns LogSQLOnly on when it is constructed and off when it is
        // destroyed, here during the unwinding of the exception. This test uses the DBMSScheduler
        // global without the sandbox fixture.
        const TRecordOnlyScope scope(*DBMSScheduler);
        EXPECT_TRUE(DBMSScheduler->LogSQLOnly());
        throw std::runtime_error("preview failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(DBMSScheduler->LogSQLOnly());
}

TEST_F(ScheduleDialog, CheckRepeatIntervalsOpensTheCheckForTheFramesExpressionAndStart)
{
    // The check form is a global that the frame opens; it is created here and deleted at the end
    // of this test.
    FormIntervalCheck = new TFormIntervalCheck();
    frame->RGRepeating->SetItemIndex(1);
    frame->MRepeatCalendarExpression->setPlainText(QStringLiteral("FREQ=DAILY;BYHOUR=9"));
    frame->FrameStartEndDate1->SetStartDate(encodeDateTime(2024, 4, 1, 7, 45, 0));
    frame->FrameStartEndDate1->CHBStart()->setChecked(true);
    frame->SetControls();
    ASSERT_TRUE(frame->SBCheckInterval->isEnabled());

    // Without a current connection nothing opens.
    frame->SBCheckInterval->click();
    // Clicking without a main window that provides the current connection shows no modal at all.
    EXPECT_TRUE(ModalService::asked().isEmpty());

    // A host holding the sandbox connection is set as the main window only around the click that
    // should open the check.
    CurrentConnection host(conn);
    CoreHost::SetMainWindow(&host);
    QString expression;
    QDate date;
    QTime time;
    ModalAnswer look;
    // Reads what the check form shows once it is open; the answer's mrCancel then closes it.
    look.action = [&](QDialog*) {
        expression = FormIntervalCheck->ui()->EDCalndrExpr->toPlainText();
        date = FormIntervalCheck->ui()->DTDate->date();
        time = FormIntervalCheck->ui()->DTTime->time();
    };
    look.result = mrCancel;
    ModalService::pushAnswer(look);
    frame->SBCheckInterval->click();
    // Unset right after the click, because host lives on this test's stack.
    CoreHost::SetMainWindow(nullptr);
    // Exactly one form was shown: the check in expression mode, with the memo's text, the frame's
    // start date and time, and the scheduler set to SCOTT's schema.
    EXPECT_EQ(ModalService::asked().size(), 1);
    EXPECT_EQ(FormIntervalCheck->EvaluateType, teotExpression);
    EXPECT_EQ(expression, QStringLiteral("FREQ=DAILY;BYHOUR=9"));
    EXPECT_EQ(date, QDate(2024, 4, 1));
    EXPECT_EQ(time, QTime(7, 45));
    EXPECT_EQ(DBMSScheduler->Schema(), QStringLiteral("SCOTT"));
    delete FormIntervalCheck;
}

namespace {

// One schedule created directly on the server, as a DBA or a script would.
struct GeneratedSchedule
{
    // The name the block creates: G_000 to G_209, or G_OVERLAP_CEST and G_OVERLAP_CET.
    QString name;
    // A complete BEGIN ... END; block holding one CREATE_SCHEDULE call, executed raw.
    QString block;
};

// A stored date: its wall time and its zone as the create call gives them.
QString dateLiteral(const QString& wall, const QString& zone)
{
    // Builds the SQL for one date. A dot after index 10 lies in the time part, so a fraction gets
    // the .FF mask. For example, '06.03.2024 09:00:00.5' has its last dot at 19 and takes
    // HH24:MI:SS.FF, while the last dot of '01.06.1850 12:00:00' is at 5, so it takes HH24:MI:SS.
    const QString clock = wall.contains(QLatin1Char('.'), Qt::CaseSensitive) && wall.lastIndexOf(QLatin1Char('.')) > 10
                              ? QStringLiteral("HH24:MI:SS.FF")
                              : QStringLiteral("HH24:MI:SS");
    // SYSTIMESTAMP stands alone, and the wall time is ignored.
    if (zone == QLatin1String("SYSTIMESTAMP"))
        return zone;
    // No zone: the session's.
    if (zone.isEmpty())
        return QStringLiteral("TO_TIMESTAMP('%1', 'DD.MM.YYYY %2')").arg(wall, clock);
    // A zone with a blank holds a region and an abbreviation, read with TZR TZD, e.g.
    // 'Europe/Prague CET'. An offset or a region alone uses TZR.
    const QString mask = zone.contains(QLatin1Char(' ')) ? QStringLiteral("TZR TZD") : QStringLiteral("TZR");
    // Example: ('27.10.2024 02:30:00', '+05:45') gives TO_TIMESTAMP_TZ('27.10.2024 02:30:00
    // +05:45', 'DD.MM.YYYY HH24:MI:SS TZR').
    return QStringLiteral("TO_TIMESTAMP_TZ('%1 %2', 'DD.MM.YYYY %3 %4')").arg(wall, zone, clock, mask);
}

// Quotes a text as an SQL literal, doubling each apostrophe, so Don't wait becomes 'Don''t wait'.
QString sqlText(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// A variety of schedules nobody tuned the dialog to: every kind of interval, dates in zones from
// -09:30 to +14:00 with and without fractions, far in the past and near the end of time, only a
// start, only an end or none, and comments of every kind. The dimensions step at different rates
// so that their values meet in many combinations.
QVector<GeneratedSchedule> generateSchedules()
{
    // The two empty entries make one-off schedules. The others vary case, blanks, line breaks and
    // frequency.
    const QStringList intervals = {
        QString(), // a one-off schedule
        QStringLiteral("FREQ=YEARLY; BYMONTH=MAR; BYMONTHDAY=10; BYHOUR=6"),
        QStringLiteral("freq=monthly;bymonthday=-1;byhour=23"),
        QStringLiteral("FREQ=WEEKLY; INTERVAL=2; BYDAY=MON,FRI; BYHOUR=8; BYMINUTE=30; BYSECOND=0;"),
        QStringLiteral("  FREQ=DAILY;BYHOUR=2;BYMINUTE=0;BYSECOND=0  "),
        QStringLiteral("Freq=Hourly;Interval=4"),
        QStringLiteral("FREQ=MINUTELY;INTERVAL=15"),
        QString(),
        QStringLiteral("FREQ=SECONDLY;INTERVAL=30"),
        QStringLiteral("FREQ=DAILY;\nBYHOUR=3"),
        QStringLiteral("FREQ=MONTHLY; BYDAY=2 MON; BYHOUR=6"),
        QStringLiteral("FREQ = DAILY ; BYDAY = mon,wed,fri ; BYHOUR = 7,19"),
        QStringLiteral("FREQ=WEEKLY;BYDAY=SAT;BYHOUR=22;BYMINUTE=45"),
        QStringLiteral("FREQ=YEARLY;BYDATE=0310,0615;BYHOUR=12"),
        QStringLiteral("FREQ=MONTHLY; BYMONTH=JAN,JUL; BYDAY=FRI; BYSETPOS=-1"),
    };
    // Start and end, the end later in every pair of zones.
    const QVector<QPair<QString, QString>> periods = {
        {QStringLiteral("06.03.2024 09:00:00.5"), QStringLiteral("23.12.2026 18:00:00")},
        {QStringLiteral("05.05.2024 05:05:05.123456"), QStringLiteral("05.05.2034 05:05:05.654321")},
        {QStringLiteral("01.06.1850 12:00:00"), QStringLiteral("01.01.1900 00:00:00")},
        {QStringLiteral("30.12.1899 00:00:00"), QStringLiteral("31.12.1899 00:00:00.25")},
        {QStringLiteral("28.12.1899 18:00:00"), QStringLiteral("30.12.1899 00:00:00")},
        {QStringLiteral("25.12.9999 00:00:00"), QStringLiteral("31.12.9999 12:00:00")},
        {QStringLiteral("01.07.2024 08:00:00"), QStringLiteral("15.01.2025 23:59:59.999999")},
        {QStringLiteral("15.01.2024 08:00:00"), QStringLiteral("27.10.2024 02:30:00")},
    };
    // An end alone counts from now: it lies ahead.
    const QStringList endsAhead = {QStringLiteral("23.12.2026 18:00:00"), QStringLiteral("05.05.2034 05:05:05.654321"),
                                   QStringLiteral("31.12.9999 12:00:00"), QStringLiteral("15.01.2025 23:59:59.999999")};
    // Fixed offsets, an empty zone meaning the session's, SYSTIMESTAMP, and two regions.
    const QStringList zones = {QStringLiteral("-09:30"),        QStringLiteral("-05:00"),
                               QStringLiteral("-03:30"),        QStringLiteral("+00:00"),
                               QStringLiteral("+01:00"),        QStringLiteral("+05:45"),
                               QStringLiteral("+08:45"),        QStringLiteral("+12:45"),
                               QStringLiteral("+14:00"),        QString(),
                               QStringLiteral("+05:30"),        QStringLiteral("SYSTIMESTAMP"),
                               QStringLiteral("Europe/Prague"), QStringLiteral("America/New_York")};
    // The comments include texts that read as null in several letter cases, quotes, a line break
    // and non-Latin characters, all stored as text.
    const QStringList comments = {
        QString(),
        QStringLiteral("null"),
        QStringLiteral("NULL"),
        QStringLiteral("Don't wait"),
        QStringLiteral("two\nlines"),
        QStringLiteral("Zürich – 東京 ✓"),
        QStringLiteral("  blanks around  "),
        QStringLiteral("\"quoted\""),
        QStringLiteral("Null"),
    };
    // Which of start and end are present. presences is the count of the four values and serves as
    // the modulus.
    enum Presence
    {
        startOnly,
        startAndEnd,
        endOnly,
        neither,
        presences
    };
    QVector<GeneratedSchedule> result;
    // One schedule for each index below count: 15 intervals times 14 zones gives 210, named G_000
    // to G_209.
    const int count = int(intervals.size() * zones.size());
    for (int i = 0; i < count; ++i) {
        const QString& interval = intervals[i % intervals.size()];
        // Each dimension steps by its own formula. Trace for i = 1: interval 1 (yearly); period (0
        // + 1) % 8 = 1; start zone (7 + 0) % 14 = 7 (+12:45); end zone (5 + 0) % 14 = 5 (+05:45);
        // presence 3 (neither); comment (5 + 0) % 9 = 5.
        const auto& period = periods[(i / intervals.size() + i) % periods.size()];
        const QString& startZone = zones[(i * 7 + i / 3) % zones.size()];
        // An end of now would lie before the start.
        QString endZone = zones[(i * 5 + i / 4) % zones.size()];
        if (endZone == QLatin1String("SYSTIMESTAMP"))
            endZone.clear();
        // Trace for i = 7: the interval is empty and presence is (21 + 1) % 4 = 2 (endOnly), which
        // the next lines turn into startAndEnd so that the one-off has a start.
        int presence = (i * 3 + i / 5) % presences;
        // A one-off schedule runs at its start.
        if (interval.isEmpty() && (presence == endOnly || presence == neither))
            presence = presence == endOnly ? startAndEnd : startOnly;
        // A missing start or end appears as the SQL word NULL in the block.
        const QString start = presence == startOnly || presence == startAndEnd ? dateLiteral(period.first, startZone)
                                                                               : QStringLiteral("NULL");
        // An end on its own takes one of endsAhead, cycling by i, instead of the period's end.
        const QString end = presence == startAndEnd ? dateLiteral(period.second, endZone)
                            : presence == endOnly   ? dateLiteral(endsAhead[i % endsAhead.size()], endZone)
                                                    : QStringLiteral("NULL");
        GeneratedSchedule s;
        // Zero-padded to three digits, e.g. G_007.
        s.name = QStringLiteral("G_%1").arg(i, 3, 10, QLatin1Char('0'));
        // The interval and the comment pass through sqlText; an empty interval becomes NULL.
        s.block = QStringLiteral("BEGIN\n  DBMS_SCHEDULER.CREATE_SCHEDULE(schedule_name => '%1', start_date => %2, "
                                 "repeat_interval => %3, end_date => %4, comments => %5);\nEND;")
                      .arg(s.name, start, interval.isEmpty() ? QStringLiteral("NULL") : sqlText(interval), end,
                           sqlText(comments[(i * 5 + i / 2) % comments.size()]));
        result.append(s);
    }
    // The hour that repeats when summer time ends, told apart by the zone's abbreviation.
    for (const char* abbreviation : {"CEST", "CET"}) {
        GeneratedSchedule s;
        s.name = QStringLiteral("G_OVERLAP_") + QString::fromLatin1(abbreviation);
        s.block = QStringLiteral("BEGIN\n  DBMS_SCHEDULER.CREATE_SCHEDULE(schedule_name => '%1', start_date => %2, "
                                 "repeat_interval => 'FREQ=DAILY');\nEND;")
                      .arg(s.name, dateLiteral(QStringLiteral("27.10.2024 02:30:00"),
                                               QStringLiteral("Europe/Prague ") + QString::fromLatin1(abbreviation)));
        result.append(s);
    }
    return result;
}

// Saved with OK untouched under the session zone of the parameter (minutes east of UTC), after the
// schedules were created under +00:00.
class ScheduleSavedUnchanged : public ScheduleDialog, public ::testing::WithParamInterface<int>
{
protected:
    // Executes a text that returns no result set and gives back the error message, or an empty
    // string on success, so each caller decides whether a failure matters.
    QString execRaw(const QString& text)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        // ParamCheck is off so that the colons in the masks, as in HH24:MI:SS, are not taken for
        // parameters.
        q.ParamCheck = false;
        q.SQL << text;
        // Only std::exception is caught, and its message comes through ExceptionMessage.
        try {
            q.ExecSQL();
        } catch (const std::exception& e) {
            return ExceptionMessage(&e);
        }
        return QString();
    }
    // Every column of every row, dates also with their fractions and zone, keyed by the object.
    QMap<QString, QString> snapshot(const QString& view, const QString& nameColumn, const QStringList& dates,
                                    const QString& where)
    {
        // Two more columns are added for each date column: its full text with fraction and zone as
        // <col>_TZR, and its offset as <col>_TZH. A change of fraction, zone or offset therefore
        // shows even where the plain value reads the same.
        QString select = QStringLiteral("select v.*");
        for (const QString& d : dates)
            select += QStringLiteral(", to_char(v.%1, 'DD.MM.YYYY HH24:MI:SS.FF TZR') %1_TZR, to_char(v.%1, "
                                     "'TZH:TZM') %1_TZH")
                          .arg(d);
        TSQLQuery q;
        q.SetSQLConnection(conn);
        // where is appended as given and refers to the view through the alias v.
        q.SQL << select + QStringLiteral(" from %1 v").arg(view) + where;
        q.Open();
        QMap<QString, QString> rows;
        // Rows are keyed OWNER.name. Each row becomes lines of COL=value in column order, with
        // <null> for nulls, so the positions line up between two snapshots of the same view.
        for (; !q.Eof(); q.Next()) {
            QStringList row;
            for (int c = 0; c < q.FieldCount(); ++c)
                row << q.FieldNames()[c] + QLatin1Char('=') +
                           (q.Fields(c).IsNull() ? QStringLiteral("<null>") : q.Fields(c).AsString());
            rows[q.FieldByName(QStringLiteral("OWNER")).AsString() + QLatin1Char('.') +
                 q.FieldByName(nameColumn).AsString()] = row.join(QLatin1String("\n"));
        }
        return rows;
    }
    // Every schedule and job, or only the schedule named and the jobs on it.
    QMap<QString, QString> state(const QString& schedule = QString())
    {
        // The filter is on SCHEDULE_NAME in both views, so the jobs on the named schedule are
        // included.
        const QString where =
            schedule.isEmpty() ? QString() : QStringLiteral(" where v.SCHEDULE_NAME = '%1'").arg(schedule);
        QMap<QString, QString> all;
        // Keys are prefixed with schedule or job, so a job and a schedule with the same owner and
        // name stay apart.
        const auto schedules = snapshot(QStringLiteral("ALL_SCHEDULER_SCHEDULES"), QStringLiteral("SCHEDULE_NAME"),
                                        {QStringLiteral("START_DATE"), QStringLiteral("END_DATE")}, where);
        for (auto it = schedules.begin(); it != schedules.end(); ++it)
            all[QStringLiteral("schedule ") + it.key()] = it.value();
        const auto jobs = snapshot(
            QStringLiteral("ALL_SCHEDULER_JOBS"), QStringLiteral("JOB_NAME"),
            {QStringLiteral("START_DATE"), QStringLiteral("END_DATE"), QStringLiteral("NEXT_RUN_DATE")}, where);
        for (auto it = jobs.begin(); it != jobs.end(); ++it)
            all[QStringLiteral("job ") + it.key()] = it.value();
        return all;
    }
    // For each row in after, lists the columns whose line differs from the same position in
    // before, as key: old -> new. A new row is compared with an empty old line, and rows found
    // only in before are not listed.
    static QString differences(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
    {
        QString out;
        for (auto it = after.begin(); it != after.end(); ++it) {
            const QStringList was = before.value(it.key()).split(QLatin1Char('\n'));
            const QStringList is = it.value().split(QLatin1Char('\n'));
            for (int c = 0; c < is.size(); ++c)
                if (c >= was.size() || was[c] != is[c])
                    out += it.key() + QStringLiteral(": ") + (c < was.size() ? was[c] : QString()) +
                           QStringLiteral(" -> ") + is[c] + QLatin1Char('\n');
        }
        return out;
    }
    // The generated schedules, each with an enabled job on it; the session then takes the zone of
    // the parameter.
    QVector<GeneratedSchedule> createAll()
    {
        // A block that fails records a test failure and is left out, so no job is created on it.
        const QVector<GeneratedSchedule> all = generateSchedules();
        QVector<GeneratedSchedule> created;
        for (const GeneratedSchedule& s : all) {
            const QString error = execRaw(s.block);
            EXPECT_TRUE(error.isEmpty()) << s.block.toStdString() << "\n" << error.toStdString();
            if (!error.isEmpty())
                continue;
            // Each created schedule gets an enabled job J_<name> with the action null;, so the
            // comparison also covers the job's dates, including its next run.
            const QString jobError =
                execRaw(QStringLiteral("BEGIN\n  DBMS_SCHEDULER.CREATE_JOB(job_name => 'J_%1', schedule_name => '%1', "
                                       "job_type => 'PLSQL_BLOCK', job_action => 'null;', enabled => TRUE);\nEND;")
                            .arg(s.name));
            EXPECT_TRUE(jobError.isEmpty()) << s.block.toStdString() << "\n" << jobError.toStdString();
            created.append(s);
        }
        // The same moment of the clock in the new zone.
        server->setTimeZoneOffset(GetParam());
        server->setClock(kNow);
        return created;
    }
    // Opened the way the main window's launcher opens it.
    void open(const QString& name)
    {
        // Unlike prepareEdit, this ignores the read's result; the test checks instead that no box
        // was shown.
        form->SetSQLConnection(conn);
        frame->SqlConn = conn;
        form->SetDialogMode(gdmEdit);
        form->ReadScheduleData(name);
    }
};

} // namespace

// All generated schedules and four demo schedules are saved untouched, one by one, under the
// parameter's zone. Each save must send what the preview showed and leave its schedule, its jobs
// and every other object unchanged.
TEST_P(ScheduleSavedUnchanged, ComesBackAsStoredAndMovesNoJob)
{
    QVector<GeneratedSchedule> schedules = createAll();
    // The demo entries carry only a readable text in block, for the trace.
    for (const char* demo : {"S_NIGHTLY", "S_WORKDAYS", "S_ONCE", "S_PRAGUE_MORNING"})
        schedules.append({QString::fromLatin1(demo), QStringLiteral("the demo's ") + QString::fromLatin1(demo)});
    // A snapshot of every schedule and job before any save, compared at the end.
    const QMap<QString, QString> everything = state();
    for (const GeneratedSchedule& s : schedules) {
        SCOPED_TRACE(s.block.toStdString());
        const QMap<QString, QString> before = state(s.name);
        open(s.name);
        // Loading must show no box; otherwise the last box's message is printed.
        ASSERT_TRUE(ModalService::asked().isEmpty()) << ModalService::asked().last().text.toStdString();
        // What "SQL.." shows is what OK sends.
        const QStringList recorded = preview();
        // Cleared after the preview, so only this OK's calls are compared.
        sent.clear();
        ASSERT_EQ(executeWithOk(), mrOk);
        EXPECT_EQ(sent, recorded);
        const QString changed = differences(before, state(s.name));
        EXPECT_TRUE(changed.isEmpty()) << changed.toStdString();
        // asked collects each modal shown, including the SQL view and the dialog, so it is emptied
        // before the next schedule's check.
        ModalService::clearAsked();
    }
    // Nor did any other object change on the way.
    const QString changed = differences(everything, state());
    EXPECT_TRUE(changed.isEmpty()) << changed.toStdString();
}

// Runs with the session at +00:00, the zone the schedules were created in, and at +01:00.
INSTANTIATE_TEST_SUITE_P(SessionZones, ScheduleSavedUnchanged, ::testing::Values(0, 60));

namespace {
// The columns of the schedule's row whose values differ, each as it reads now.
QStringList changedColumns(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    // Like differences, but returns only the new line of each changed column, in key order and
    // then column order, so tests can compare exact lists.
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it) {
        const QStringList was = before.value(it.key()).split(QLatin1Char('\n'));
        const QStringList is = it.value().split(QLatin1Char('\n'));
        for (int c = 0; c < is.size(); ++c)
            if (c >= was.size() || was[c] != is[c])
                changed << is[c];
    }
    return changed;
}
} // namespace

// Each case edits one field of one schedule and checks that exactly the listed columns changed,
// read through the extra date columns of state. createAll is not called here, so only the demo
// schedules and S_ZONED exist.
TEST_F(ScheduleSavedUnchanged, AnEditedFieldIsTheOnlyOneThatChanges)
{
    // S_ZONED starts at 09:00:00.5 at -05:00, with its comment stored as the text null, which an
    // untouched save must keep.
    const QString zoned = QStringLiteral(
        "BEGIN\n  DBMS_SCHEDULER.CREATE_SCHEDULE(schedule_name => 'S_ZONED', start_date => "
        "TO_TIMESTAMP_TZ('06.03.2024 09:00:00.5 -05:00', 'DD.MM.YYYY HH24:MI:SS.FF TZR'), repeat_interval => "
        "'FREQ=DAILY; BYHOUR=9', comments => 'null');\nEND;");
    // changed lists the new COL=value lines in column order; date columns are followed by their
    // _TZR and _TZH lines when those change too.
    const struct
    {
        const char* name;
        std::function<void(TQvxScheduleForm*, TFrameSchedule*)> edit;
        QStringList changed;
    } cases[] = {
        // A one-off schedule has no interval to clear.
        {"S_ONCE",
         [](TQvxScheduleForm* f, TFrameSchedule*) { f->EDScheduleDesc->setText(QStringLiteral("Friday")); },
         {QStringLiteral("COMMENTS=Friday")}},
        {"S_ZONED",
         [](TQvxScheduleForm* f, TFrameSchedule*) { f->EDScheduleDesc->setText(QStringLiteral("Daily")); },
         {QStringLiteral("COMMENTS=Daily")}},
        // Only a typed null clears the description.
        {"S_ZONED",
         [](TQvxScheduleForm* f, TFrameSchedule*) { f->EDScheduleDesc->setText(QStringLiteral("NULL")); },
         {QStringLiteral("COMMENTS=<null>")}},
        // A changed start keeps the zone it was stored in, and its fraction.
        {"S_ZONED",
         [](TQvxScheduleForm*, TFrameSchedule* fr) { fr->FrameStartEndDate1->TPStart()->setTime(QTime(10, 0)); },
         {QStringLiteral("START_DATE=06-MAR-24 10.00.00.500000 AM -05:00"),
          QStringLiteral("START_DATE_TZR=06.03.2024 10:00:00.500000 -05:00")}},
        // A region stays the region, also for a changed date.
        {"S_PRAGUE_MORNING",
         [](TQvxScheduleForm*, TFrameSchedule* fr) {
             // In July Prague's offset is +02:00, so START_DATE_TZH is among the changed lines.
             fr->FrameStartEndDate1->SetStartDate(encodeDateTime(2024, 7, 1, 8, 0, 0));
             fr->FrameStartEndDate1->TPStart()->setTime(QTime(8, 0, 1));
         },
         {QStringLiteral("START_DATE=01-JUL-24 08.00.01.000000 AM EUROPE/PRAGUE"),
          QStringLiteral("START_DATE_TZR=01.07.2024 08:00:01.000000 EUROPE/PRAGUE"),
          QStringLiteral("START_DATE_TZH=+02:00")}},
        // A new end has no stored zone: it takes the start's.
        {"S_ZONED",
         [](TQvxScheduleForm*, TFrameSchedule* fr) {
             // The new end has no zone of its own and takes -05:00 from the start, so all three
             // end columns change from <null>.
             fr->FrameStartEndDate1->SetEnddate(encodeDateTime(2025, 1, 1, 6, 0, 0));
             fr->FrameStartEndDate1->CHBStop()->setChecked(true);
         },
         {QStringLiteral("END_DATE=01-JAN-25 06.00.00.000000 AM -05:00"),
          QStringLiteral("END_DATE_TZR=01.01.2025 06:00:00.000000 -05:00"), QStringLiteral("END_DATE_TZH=-05:00")}},
        {"S_ZONED",
         [](TQvxScheduleForm*, TFrameSchedule* fr) {
             // Only the interval column changes.
             fr->MRepeatCalendarExpression->setPlainText(QStringLiteral("FREQ=HOURLY"));
         },
         {QStringLiteral("REPEAT_INTERVAL=FREQ=HOURLY")}},
        // An event schedule's condition and queue are kept; its description is edited like any other.
        {"S_ON_FILE",
         [](TQvxScheduleForm* f, TFrameSchedule* fr) {
             // Inside the dialog, the event note shows, and Run Once or Repeat cannot be chosen.
             EXPECT_FALSE(f->LBKeptEvent->isHidden());
             EXPECT_FALSE(fr->RGRepeating->isEnabled());
             f->EDScheduleDesc->setText(QStringLiteral("Files"));
         },
         {QStringLiteral("COMMENTS=Files")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // S_ZONED is dropped and recreated before every case, so each case starts from the same
        // row; the drop's error when the schedule is absent is ignored.
        execRaw(QStringLiteral("BEGIN\n  DBMS_SCHEDULER.DROP_SCHEDULE('S_ZONED');\nEND;"));
        ASSERT_EQ(execRaw(zoned), QString());
        // The state before is taken after the recreate, for the schedule this case edits.
        const QMap<QString, QString> before = state(QString::fromLatin1(c.name));
        open(QString::fromLatin1(c.name));
        // Only an event schedule says what it keeps.
        EXPECT_EQ(form->LBKeptEvent->isHidden(), QLatin1String(c.name) != QLatin1String("S_ON_FILE"));
        // The edit runs inside the shown dialog, then OK saves.
        EXPECT_EQ(executeWithOk([&] { c.edit(form, frame); }), mrOk);
        EXPECT_EQ(changedColumns(before, state(QString::fromLatin1(c.name))), c.changed);
    }
}

TEST_F(ScheduleDialog, ASaveThatStopsPartWaySaysWhatWasAlreadyApplied)
{
    // Each case fails a different set_attribute call of the same four-call save. It then checks
    // the error dialog: the headline, the server's message first, and the list of calls applied
    // and not applied at the end.
    const struct
    {
        const char* failing;
        const char* headline;
        const char* applied;
    } cases[] = {
        {"comments", "DBMS_SCHEDULER.SET_ATTRIBUTE call Error!",
         "No call was applied before this one.\nNot applied:\n  set_attribute comments\n  set_attribute start_date\n"
         "  set_attribute repeat_interval\n  set_attribute end_date"},
        {"start_date", "DBMS_SCHEDULER.SET_ATTRIBUTE call Error!",
         "Already applied (not undone):\n  set_attribute comments\nNot applied:\n  set_attribute start_date\n"
         "  set_attribute repeat_interval\n  set_attribute end_date"},
        {"repeat_interval", "DBMS_SCHEDULER.SET_ATTRIBUTE call Error!",
         "Already applied (not undone):\n  set_attribute comments\n  set_attribute start_date\nNot applied:\n"
         "  set_attribute repeat_interval\n  set_attribute end_date"},
        {"end_date", "DBMS_SCHEDULER.SET_ATTRIBUTE call Error!",
         "Already applied (not undone):\n  set_attribute comments\n  set_attribute start_date\n"
         "  set_attribute repeat_interval\nNot applied:\n  set_attribute end_date"},
    };
    // round gives every field a value of its own in each case, so all four calls are needed again
    // even after an earlier round applied some of them.
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        // Each round changes every field to a value of its own: what an earlier round applied stays applied.
        ++round;
        ASSERT_TRUE(prepareEdit(QStringLiteral("S_NIGHTLY")));
        // Fails the next call for this attribute. The calls go comments, start_date,
        // repeat_interval, end_date, as the expected lists show.
        server->failNext(QRegularExpression(QStringLiteral("attribute => '%1'").arg(QString::fromLatin1(c.failing))),
                         QStringLiteral("ORA-27486: insufficient privileges"));
        QString headline, detail;
        bool openAfterOk = false;
        ModalService::pushAnswer(clicking([&](QDialog*) {
            form->EDScheduleDesc->setText(QStringLiteral("Changed %1").arg(round));
            frame->FrameStartEndDate1->SetStartDate(encodeDateTime(2029, 1, round, 0, 0, 0));
            frame->FrameStartEndDate1->CHBStart()->setChecked(true);
            frame->MRepeatCalendarExpression->setPlainText(QStringLiteral("FREQ=DAILY;BYHOUR=%1").arg(round));
            frame->FrameStartEndDate1->SetEnddate(encodeDateTime(2030, 1, round, 0, 0, 0));
            frame->FrameStartEndDate1->CHBStop()->setChecked(true);
            ModalAnswer error;
            // Reads the error dialog's headline and detail, with CRLF turned into LF so that the
            // expected texts compare with plain line feeds.
            error.action = [&](QDialog* d) {
                auto* e = qobject_cast<TOraErrorDialog*>(d);
                ASSERT_NE(e, nullptr);
                headline = e->LBText()->text();
                detail = e->MErrTextDetail()->toPlainText().replace(QLatin1String("\r\n"), QLatin1String("\n"));
            };
            ModalService::pushAnswer(error);
            form->BOk->click();
            // The failed save leaves the dialog open; BitBtn2 then closes it with mrCancel.
            openAfterOk = form->result() == mrNone;
            form->BitBtn2->click();
        }));
        EXPECT_EQ(form->Execute(), mrCancel);
        EXPECT_TRUE(openAfterOk);
        EXPECT_EQ(headline, QString::fromLatin1(c.headline));
        EXPECT_TRUE(detail.startsWith(QLatin1String("ORA-27486: insufficient privileges"))) << detail.toStdString();
        EXPECT_TRUE(detail.endsWith(QString::fromLatin1(c.applied))) << detail.toStdString();
        // The note belongs to that save only.
        EXPECT_TRUE(DBMSScheduler->ErrorNote().isEmpty());
    }
}
