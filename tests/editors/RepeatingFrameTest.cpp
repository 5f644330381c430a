#include "EditorSandboxFixture.h"
#include "editors/QVXIntervalCheck.h"
#include "editors/QVXJobDialog.h"
#include "editors/QVXJobWizard.h"
#include "editors/QVXRepeatingDialog.h"
#include "editors/QVXRepeatingFrame.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXScheduleDialog.h"
#include "editors/QVXStartEndFrame.h"

#include "core/CoreHost.h"
#include "core/QVXCalendarSyntaxParser.h"
#include "core/QVXMisc.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Clock.h"
#include "platform/Modal.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/StatementMonitor.h"
#include "platform/widgets/CheckListBox.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/SpinEdit.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kalyx;

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone::utc());

QStringList tabs(const TFrameRepeat& f)
{
    QStringList r;
    for (int i = 0; i < f.PGCPeriod->count(); ++i)
        r << f.PGCPeriod->tabText(i);
    return r;
}

QList<int> checked(const TCheckListBox* list)
{
    QList<int> r;
    for (int i = 0; i < list->Count(); ++i)
        if (list->Checked(i))
            r << i;
    return r;
}

const char* const kNoExpression = "Invalid PLSQL Expression\nThe text is no single PL/SQL date expression";

// A check the user makes: the list reports it.
void userCheck(TCheckListBox* list, int index, bool on)
{
    list->item(index)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

} // namespace

class RepeatFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        Clock::setSource([] { return kNow; });
        frame = std::make_unique<TFrameRepeat>(TRepeatFrameHost::Other);
        frame->OnControlsChanged = [this](QObject* sender, bool ok) {
            EXPECT_EQ(sender, frame.get());
            notified.append(ok);
        };
        frame->PresetAsNewInterval();
    }
    void TearDown() override
    {
        frame.reset();
        Clock::setSource({});
    }
    void load(const QString& text)
    {
        TOraCalendarParser p;
        p.ParseClndrExpression(text);
        frame->SetControlsByClndrSyntaxParser(p);
    }
    std::unique_ptr<TFrameRepeat> frame;
    QList<bool> notified;
};

TEST_F(RepeatFrame, ExpressionPageCaptionsFollowTheOwner)
{
    // Only the job dialog takes PL/SQL expressions; its wizard, whose frame it owns itself, does not say so.
    TQVXScheduleRepeatinDialog dialog;
    TQVXJobForm job;
    TQVXJobWizardForm wizard;
    const struct
    {
        const char* owner;
        TFrameRepeat* frame;
        const char* tab;
        const char* label;
    } cases[] = {
        {"job dialog", job.FrameRepeat1, "Calendar or PLSQL Expression",
         "Calendar Syntax Expression or PLSQL Expression:"},
        {"job wizard", wizard.FrameRepeat1, "Calendar Expression", "Calendar Syntax Expression:"},
        {"repeat dialog", dialog.FrameRepeat1, "Calendar Expression", "Calendar Syntax Expression:"},
        {"any other", frame.get(), "Calendar Expression", "Calendar Syntax Expression:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        EXPECT_EQ(c.frame->PGCPeriod->tabText(c.frame->PGCPeriod->indexOf(c.frame->TBComplex)),
                  QString::fromLatin1(c.tab));
        EXPECT_EQ(c.frame->LBCapExpression->text(), QString::fromLatin1(c.label));
    }
    EXPECT_EQ(tabs(*frame), (QStringList{"Daily", "Weekly", "Monthly", "Simple Period", "Calendar Expression"}));
    EXPECT_EQ(frame->RFSimpleFreq->title(), QStringLiteral(" Frequency "));
}

TEST_F(RepeatFrame, PagesAreOkOnlyWhenComplete)
{
    // Weekly without a weekday.
    frame->PGCPeriod->setCurrentWidget(frame->TBWeekly);
    ASSERT_FALSE(notified.isEmpty());
    EXPECT_TRUE(notified.last());
    userCheck(frame->CHBLWeekDays, 0, false);
    EXPECT_FALSE(notified.last());
    EXPECT_FALSE(frame->IsOK());
    userCheck(frame->CHBLWeekDays, 3, true);
    EXPECT_TRUE(notified.last());

    // Monthly with months but no day in the visible list; the hidden list does not count.
    frame->PGCPeriod->setCurrentWidget(frame->TBMonthly);
    EXPECT_TRUE(frame->IsOK());
    userCheck(frame->CHBLDayOfMonth, 0, false);
    EXPECT_FALSE(frame->IsOK());
    frame->ChbDayOf->SetItemIndex(0); // Day of Week: Monday is checked there
    EXPECT_TRUE(frame->CHBLDayOfMonth->isHidden());
    EXPECT_FALSE(frame->CHBLDayOfWeek->isHidden());
    EXPECT_FALSE(frame->RGMonthlyEverOrLast->isHidden());
    EXPECT_TRUE(notified.last());
    userCheck(frame->CHBByMonth, 0, false);
    EXPECT_FALSE(frame->IsOK());

    // 1000 typed is read as typed until corrected; a non-number left in the edit becomes 1.
    frame->PGCPeriod->setCurrentWidget(frame->TBDaily);
    frame->SEDailyRepeatInterval->SetText(QStringLiteral("1000"));
    EXPECT_FALSE(notified.last());
    frame->SEDailyRepeatInterval->SetText(QStringLiteral("999"));
    EXPECT_TRUE(notified.last());
    frame->SEDailyRepeatInterval->SetText(QStringLiteral("x"));
    emit frame->SEDailyRepeatInterval->Exit();
    EXPECT_EQ(frame->SEDailyRepeatInterval->Text(), QStringLiteral("1"));
    frame->SEDailyRepeatInterval->SetText(QStringLiteral("1000"));
    emit frame->SEDailyRepeatInterval->Exit();
    EXPECT_EQ(frame->SEDailyRepeatInterval->Text(), QStringLiteral("1000"));

    // Simple Period without a frequency.
    frame->PGCPeriod->setCurrentWidget(frame->TBSimplePeriod);
    EXPECT_TRUE(frame->IsOK());
    frame->RFSimpleFreq->SetItemIndex(-1);
    EXPECT_FALSE(notified.last());
}

TEST_F(RepeatFrame, BlankMemoIsOkButCannotBeChecked)
{
    frame->PGCPeriod->setCurrentWidget(frame->TBComplex);
    EXPECT_FALSE(frame->IsOK());
    frame->MComplex->setPlainText(QStringLiteral("   "));
    EXPECT_TRUE(notified.last());
    EXPECT_FALSE(frame->SBCheckSyntax->isEnabled());
    frame->MComplex->setPlainText(QStringLiteral(" FREQ=DAILY "));
    EXPECT_TRUE(frame->SBCheckSyntax->isEnabled());
}

TEST_F(RepeatFrame, WeeklyPageWritesItsExpression)
{
    frame->PGCPeriod->setCurrentWidget(frame->TBWeekly);
    frame->TPWeekly->setTime(QTime(8, 30, 0));
    frame->SEWeeklyRepeatInterval->SetValue(2);
    frame->CHBLWeekDays->SetChecked(4, true);
    EXPECT_EQ(frame->GetRepeatInternalAsText(),
              QStringLiteral("FREQ=WEEKLY; INTERVAL=2; BYDAY=MON,FRI; BYHOUR=8; BYMINUTE=30; BYSECOND=0;"));
}

TEST_F(RepeatFrame, MonthlyLastFridayLoadsAndWritesBackTheSameText)
{
    const QString text =
        QStringLiteral("FREQ=MONTHLY; BYMONTH=JAN,JUL; BYDAY=FRI; BYHOUR=6; BYMINUTE=0; BYSECOND=0; BYSETPOS=-1;");
    load(text);
    EXPECT_EQ(frame->PGCPeriod->currentWidget(), frame->TBMonthly);
    EXPECT_EQ(checked(frame->CHBByMonth), (QList<int>{0, 6}));
    EXPECT_EQ(frame->ChbDayOf->ItemIndex(), 0);
    EXPECT_EQ(checked(frame->CHBLDayOfWeek), (QList<int>{4}));
    EXPECT_EQ(frame->RGMonthlyEverOrLast->ItemIndex(), 1);
    EXPECT_EQ(frame->TPMonthly->time(), QTime(6, 0));
    EXPECT_EQ(frame->GetRepeatInternalAsText(), text);
}

TEST_F(RepeatFrame, TheMarkerMovesToTheLoadedPage)
{
    load(QStringLiteral("FREQ=WEEKLY; BYDAY=TUE; BYHOUR=7; BYMINUTE=0; BYSECOND=0;"));
    EXPECT_EQ(tabs(*frame), (QStringList{"Daily", "Weekly*", "Monthly", "Simple Period", "Calendar Expression"}));
    EXPECT_EQ(checked(frame->CHBLWeekDays), (QList<int>{1}));
    load(QStringLiteral("FREQ=YEARLY; BYWEEKNO=10;"));
    EXPECT_EQ(tabs(*frame), (QStringList{"Daily", "Weekly", "Monthly", "Simple Period", "Calendar Expression*"}));
    EXPECT_EQ(frame->PGCPeriod->currentWidget(), frame->TBComplex);
    EXPECT_TRUE(checked(frame->CHBLWeekDays).isEmpty());
    // An empty interval shows an empty expression page, which is not complete.
    load(QString());
    EXPECT_EQ(frame->PGCPeriod->currentWidget(), frame->TBComplex);
    EXPECT_TRUE(frame->MComplex->toPlainText().isEmpty());
    EXPECT_FALSE(frame->IsOK());
    // Preset leaves the marker alone.
    frame->PresetAsNewInterval();
    EXPECT_EQ(frame->PGCPeriod->currentWidget(), frame->TBDaily);
    EXPECT_EQ(frame->PGCPeriod->tabText(4), QStringLiteral("Calendar Expression*"));
}

// Dates with an offset or a span load without a parse error (none is scripted: one would fail the
// test) and stay on the expression page as typed.
TEST_F(RepeatFrame, ShiftedDatesLoadAsTyped)
{
    for (const char* text : {"FREQ=YEARLY;BYDATE=0310+SPAN:3D", "FREQ=YEARLY;BYDATE=0301-OFFSET:1D",
                             "FREQ=DAILY; BYDATE=1224^SPAN:3D; BYHOUR=8; BYMINUTE=0; BYSECOND=0;"}) {
        SCOPED_TRACE(text);
        load(QString::fromLatin1(text));
        EXPECT_EQ(frame->PGCPeriod->currentWidget(), frame->TBComplex);
        EXPECT_EQ(frame->MComplex->toPlainText(), QString::fromLatin1(text));
        EXPECT_EQ(frame->GetRepeatInternalAsText(), QString::fromLatin1(text));
        EXPECT_TRUE(ModalService::asked().isEmpty());
    }
}

// The sandbox answers for the coming run times of an expression.
class RepeatFrameServer : public RepeatFrame
{
protected:
    void SetUp() override
    {
        RepeatFrame::SetUp();
        sandbox::registerSandboxDriver();
        server = sandbox::Server::create();
        server->setTimeZoneOffset(0);
        server->setClock(kNow);
        server->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        server->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
        server->registerAs(QStringLiteral("repeat"));
        conn.Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:repeat"));
        conn.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("SCOTT"));
        conn.Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
        conn.Open();
        DBMSScheduler->SetSQLConnection(&conn);
    }
    void TearDown() override
    {
        DBMSScheduler->SetSQLConnection(nullptr);
        RepeatFrame::TearDown();
        sandbox::Server::unregister(QStringLiteral("repeat"));
    }
    TArrayOfDateTime next20(const QString& text)
    {
        QString expression = text;
        TDateTime start = toDateTime(kNow);
        TArrayOfDateTime stamps;
        QString err, derived;
        EXPECT_TRUE(DBMSScheduler->sched_Evaluate_Calendar_String(teotExpression, expression, start + 3650, 20, start,
                                                                  stamps, err, derived, false))
            << text.toStdString() << ": " << err.toStdString();
        return stamps;
    }
    std::shared_ptr<sandbox::Server> server;
    TSQLConnection conn;
};

TEST_F(RepeatFrameServer, StoredIntervalsKeepTheirRunTimes)
{
    const struct
    {
        const char* text;
        bool structured; // shown on a page of its own
    } cases[] = {
        {"FREQ=DAILY; BYDAY=MON,TUE,WED,THU,FRI; BYHOUR=6; BYMINUTE=0; BYSECOND=0;", false},
        {"FREQ=MONTHLY; BYDAY=-1FRI; BYHOUR=6; BYMINUTE=0; BYSECOND=0;", false},
        {"FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=1", false},
        {"FREQ=WEEKLY; BYMONTH=DEC; BYDAY=MON; BYHOUR=9; BYMINUTE=0; BYSECOND=0;", false},
        {"FREQ=MONTHLY; BYMONTH=JAN,FEB,MAR,APR,MAY,JUN,JUL,AUG,SEP,OCT,NOV,DEC; BYDAY=MON,TUE,WED,THU,FRI; "
         "BYHOUR=7; BYMINUTE=0; BYSECOND=0; BYSETPOS=1;",
         false},
        {"FREQ=MONTHLY; BYMONTH=MAR,JUN; BYMONTHDAY=-1; BYHOUR=23; BYMINUTE=0; BYSECOND=0;", false},
        // No weekday to tick: the page would not be complete.
        {"FREQ=WEEKLY; BYHOUR=9; BYMINUTE=0; BYSECOND=0;", false},
        {"FREQ=DAILY; BYHOUR=10; BYMINUTE=15; BYSECOND=0;", true},
        {"FREQ=DAILY;INTERVAL=2", true},
        {"FREQ=MONTHLY; BYMONTH=JAN,JUL; BYDAY=FRI; BYHOUR=6; BYMINUTE=0; BYSECOND=0; BYSETPOS=-1;", true},
        {"FREQ=WEEKLY; INTERVAL=2; BYDAY=MON,FRI; BYHOUR=8; BYMINUTE=30; BYSECOND=0;", true},
        {"FREQ=HOURLY; INTERVAL=4;", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        load(text);
        const QString back = frame->GetRepeatInternalAsText();
        EXPECT_EQ(frame->PGCPeriod->currentWidget() != frame->TBComplex, c.structured);
        if (!c.structured) {
            EXPECT_EQ(back, text);
            EXPECT_TRUE(frame->PGCPeriod->tabText(4).endsWith(QLatin1Char('*')));
        }
        const TArrayOfDateTime before = next20(text);
        EXPECT_EQ(before.size(), 20u);
        EXPECT_EQ(next20(back), before) << back.toStdString();
    }
}

TEST_F(RepeatFrameServer, CheckSyntaxReportsInItsBoxes)
{
    frame->PGCPeriod->setCurrentWidget(frame->TBComplex);
    frame->MComplex->setPlainText(QStringLiteral("FREQ=DAILY; BYHOUR=6"));
    // Without a connection nothing happens.
    frame->SBCheckSyntax->click();
    EXPECT_TRUE(ModalService::asked().isEmpty());

    frame->SqlConn = &conn;
    ModalService::pushAnswer({});
    frame->SBCheckSyntax->click();
    ASSERT_EQ(ModalService::asked().size(), 1);
    EXPECT_EQ(ModalService::asked()[0].text, QStringLiteral("syntax seems OK"));
    EXPECT_EQ(ModalService::asked()[0].caption, QStringLiteral("OK"));
    EXPECT_EQ(ModalService::asked()[0].icon, MsgIcon::Information);

    ModalService::clearAsked();
    frame->MComplex->setPlainText(QStringLiteral("FREQ=SOMETIMES"));
    ModalService::pushAnswer({});
    frame->SBCheckSyntax->click();
    ASSERT_EQ(ModalService::asked().size(), 1);
    EXPECT_EQ(ModalService::asked()[0].dialogName, QStringLiteral("OraErrorDialog"));
    EXPECT_TRUE(ModalService::asked()[0].text.startsWith(QStringLiteral("Invalid Calendar Syntax\n")))
        << ModalService::asked()[0].text.toStdString();
    EXPECT_EQ(frame->MComplex->toPlainText(), QStringLiteral("FREQ=SOMETIMES"));

    // Anything that fails on the way to the server has a box of its own.
    ModalService::clearAsked();
    Clock::setSource([]() -> QDateTime { throw std::runtime_error("the clock cannot be read"); });
    ModalService::pushAnswer({});
    frame->SBCheckSyntax->click();
    Clock::setSource([] { return kNow; });
    ASSERT_EQ(ModalService::asked().size(), 1);
    EXPECT_EQ(ModalService::asked()[0].text, QStringLiteral("Can't check syntax of expression"));
    EXPECT_EQ(ModalService::asked()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(ModalService::asked()[0].icon, MsgIcon::Error);
    EXPECT_EQ(frame->MComplex->toPlainText(), QStringLiteral("FREQ=SOMETIMES"));
}

TEST_F(RepeatFrame, DialogEnablesOkFromTheFrame)
{
    TQVXScheduleRepeatinDialog dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Repeating Interval"));
    EXPECT_EQ(dlg.FrameRepeat1->PGCPeriod->tabText(4), QStringLiteral("Calendar Expression"));
    dlg.FrameRepeat1->PresetAsNewInterval();
    dlg.FrameRepeat1->PGCPeriod->setCurrentWidget(dlg.FrameRepeat1->TBWeekly);
    userCheck(dlg.FrameRepeat1->CHBLWeekDays, 0, false);
    EXPECT_FALSE(dlg.BOk->isEnabled());
    userCheck(dlg.FrameRepeat1->CHBLWeekDays, 2, true);
    EXPECT_TRUE(dlg.BOk->isEnabled());
    ModalService::pushAnswer(
        {mrOk, false, {}, [](QDialog* d) { static_cast<TQVXScheduleRepeatinDialog*>(d)->BOk->click(); }, true});
    EXPECT_EQ(dlg.Execute(), mrOk);
}

// The repeat dialog as the schedule dialog uses it, on the demo schedules: SCOTT owns S_NIGHTLY
// (daily at two) and S_ONCE (a one-off without repeat interval).
class RepeatDialogInScheduleDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        Clock::setSource([] { return kNow; });
        sandbox::registerSandboxDriver();
        server = sandbox::Server::create();
        server->setTimeZoneOffset(0);
        server->setClock(kNow);
        server->seedDemo();
        server->registerAs(QStringLiteral("repeatdlg"));
        conn.Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:repeatdlg"));
        conn.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("scott"));
        conn.Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
        conn.Open();
        QVXScheduleRepeatinDialog = new TQVXScheduleRepeatinDialog();
        QvxScheduleForm = new TQvxScheduleForm();
        frame = QvxScheduleForm->FrameSchedule1;
    }
    void TearDown() override
    {
        delete QvxScheduleForm;
        delete QVXScheduleRepeatinDialog;
        DBMSScheduler->SetSQLConnection(nullptr);
        sandbox::Server::unregister(QStringLiteral("repeatdlg"));
        Clock::setSource({});
    }
    bool edit(const QString& name)
    {
        QvxScheduleForm->SetSQLConnection(&conn);
        QvxScheduleForm->SetDialogMode(gdmEdit);
        return QvxScheduleForm->ReadScheduleData(name);
    }
    std::shared_ptr<sandbox::Server> server;
    TSQLConnection conn;
    TFrameSchedule* frame = nullptr;
};

TEST_F(RepeatDialogInScheduleDialog, CheckRepeatIntervalsFollowsTheExpressionLoadedAfterAOneOff)
{
    ASSERT_TRUE(edit(QStringLiteral("S_ONCE")));
    EXPECT_FALSE(frame->SBCheckInterval->isEnabled());
    ASSERT_TRUE(edit(QStringLiteral("S_NIGHTLY")));
    EXPECT_EQ(frame->RGRepeating->ItemIndex(), 1);
    EXPECT_EQ(frame->MRepeatCalendarExpression->toPlainText(),
              QStringLiteral("FREQ=DAILY;BYHOUR=2;BYMINUTE=0;BYSECOND=0"));
    EXPECT_TRUE(frame->SBCheckInterval->isEnabled());
    ASSERT_TRUE(edit(QStringLiteral("S_ONCE")));
    EXPECT_FALSE(frame->SBCheckInterval->isEnabled());
}

TEST_F(RepeatDialogInScheduleDialog, AnExpressionThatFailsToParseKeepsTheDialogOpen)
{
    ASSERT_TRUE(edit(QStringLiteral("S_NIGHTLY")));
    const QString stored = frame->MRepeatCalendarExpression->toPlainText();
    const struct
    {
        const char* typed;
        bool closes;
        const char* error; // the parser's dialog, or none
    } cases[] = {
        {"FREQ=DAILY;BYHOUR=25", false, "Calendar Syntax Error!\nHour must be in 0..23!"},
        {"FREQ=DAILY;INTERVAL=x", false, "Calendar Syntax Error!\nInvalid INTERVAL value. It must be in 1..999!"},
        {"FREQ=DAILY;BYHOUR=23", true, nullptr},
        {"FREQ=YEARLY;BYDATE=0310+SPAN:3D", true, nullptr},
        {"FREQ=YEARLY;BYDATE=0301-OFFSET:1D", true, nullptr},
        // Not calendaring syntax: the server judges it.
        {"SYSTIMESTAMP + 1", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ModalService::clearAsked();
        bool openAfterOk = false;
        ModalAnswer a;
        a.useDialogResult = true;
        a.action = [&](QDialog* d) {
            auto* dlg = static_cast<TQVXScheduleRepeatinDialog*>(d);
            dlg->FrameRepeat1->PGCPeriod->setCurrentWidget(dlg->FrameRepeat1->TBComplex);
            dlg->FrameRepeat1->MComplex->setPlainText(QString::fromLatin1(c.typed));
            if (c.error)
                ModalService::pushAnswer({}); // the error dialog
            dlg->BOk->click();
            openAfterOk = dlg->result() == mrNone;
            if (openAfterOk) {
                // The text stays to be corrected.
                EXPECT_EQ(dlg->FrameRepeat1->MComplex->toPlainText(), QString::fromLatin1(c.typed));
                dlg->BitBtn2->click();
            }
        };
        ModalService::pushAnswer(a);
        frame->SBShowRepeatIntervaldialog->click();
        EXPECT_EQ(openAfterOk, !c.closes);
        QStringList errors;
        for (const ModalRequest& r : ModalService::asked())
            if (r.dialogName == QLatin1String("OraErrorDialog"))
                errors << r.text;
        EXPECT_EQ(errors, c.error ? QStringList{QString::fromLatin1(c.error)} : QStringList());
        // Only a text that parses is taken over.
        EXPECT_EQ(frame->MRepeatCalendarExpression->toPlainText(), c.closes ? QString::fromLatin1(c.typed) : stored);
    }
}

TEST_F(RepeatDialogInScheduleDialog, CheckRepeatIntervalsStopsWhereTheEditedScheduleEnds)
{
    FormIntervalCheck = new TFormIntervalCheck();
    CurrentConnection host(&conn);
    CoreHost::SetMainWindow(&host);
    ASSERT_TRUE(edit(QStringLiteral("S_NIGHTLY")));
    const TDateTime end = encodeDateTime(2024, 3, 8, 12, 0, 0);
    const struct
    {
        bool stop;
        TDateTime expected;
    } cases[] = {{true, end}, {false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop);
        frame->FrameStartEndDate1->SetEnddate(end);
        frame->FrameStartEndDate1->CHBStop()->setChecked(c.stop);
        TDateTime shown = -1;
        ModalAnswer look;
        look.result = mrCancel;
        look.action = [&](QDialog*) { shown = FormIntervalCheck->EndDate; };
        ModalService::pushAnswer(look);
        frame->SBCheckInterval->click();
        EXPECT_EQ(shown, c.expected);
    }
    CoreHost::SetMainWindow(nullptr);
    delete FormIntervalCheck;
}

// On the job dialog's page a text without calendaring syntax is a PL/SQL date expression: the
// server computes its next run, or says what is wrong with it.
TEST_F(RepeatFrameServer, CheckSyntaxOfAPlsqlExpressionShowsTheServersNextRun)
{
    TFrameRepeat job(TRepeatFrameHost::JobDialog);
    job.SqlConn = &conn;
    job.PGCPeriod->setCurrentWidget(job.TBComplex);
    QStringList statements;
    const int listener = StatementMonitor::addListener([&](const StatementEvent& e) { statements << e.text; });
    const struct
    {
        const char* expression;
        const char* dialog; // the error dialog's text, or empty for the message box
        const char* text;
        bool sent;
    } cases[] = {
        {"SYSTIMESTAMP + 1", "", "syntax seems OK\nNext run date: 06.03.2024 14:30:00", true},
        {"sysdate + 1/24", "", "syntax seems OK\nNext run date: 05.03.2024 15:30:00", true},
        {"null", "", "syntax seems OK\nThe expression gives no next run date.", true},
        // The server's own errors.
        {"1 + 1", "Invalid PLSQL Expression\nORA-00932: inconsistent datatypes: expected DATE got NUMBER", "", true},
        {"sysdate + :days", "Invalid PLSQL Expression\nORA-01008: not all variables bound", "", true},
        // Texts that could end the statement early are not sent.
        {"sysdate) AS DATE) X from dual union select CAST((sysdate", kNoExpression, "", false},
        {"sysdate; drop table x", kNoExpression, "", false},
        {"sysdate -- (", kNoExpression, "", false},
        {"sysdate /* ) */", kNoExpression, "", false},
        {"q'[)]' || sysdate", kNoExpression, "", false},
        {"'unclosed", kNoExpression, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        ModalService::clearAsked();
        statements.clear();
        job.MComplex->setPlainText(QString::fromLatin1(c.expression));
        ModalService::pushAnswer({});
        job.SBCheckSyntax->click();
        ASSERT_EQ(ModalService::asked().size(), 1);
        const ModalRequest& r = ModalService::asked().first();
        if (*c.dialog) {
            EXPECT_EQ(r.dialogName, QStringLiteral("OraErrorDialog"));
            EXPECT_TRUE(r.text.startsWith(QString::fromLatin1(c.dialog))) << r.text.toStdString();
        } else {
            EXPECT_EQ(r.text, QString::fromLatin1(c.text));
            EXPECT_EQ(r.caption, QStringLiteral("OK"));
            EXPECT_EQ(r.icon, MsgIcon::Information);
        }
        EXPECT_EQ(!statements.isEmpty(), c.sent) << statements.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(job.MComplex->toPlainText(), QString::fromLatin1(c.expression));
    }
    StatementMonitor::removeListener(listener);

    // Calendaring syntax on the same page is still the calendar evaluation's.
    ModalService::clearAsked();
    job.MComplex->setPlainText(QStringLiteral("FREQ=DAILY; BYHOUR=6"));
    ModalService::pushAnswer({});
    job.SBCheckSyntax->click();
    ASSERT_EQ(ModalService::asked().size(), 1);
    EXPECT_EQ(ModalService::asked()[0].text, QStringLiteral("syntax seems OK"));
}
