/*
 * These tests check how the schedule and job editors treat a repeat interval made of named
 * schedules. The fixture pins the local clock and the sandbox server to one instant, seeds the
 * demo data, connects as SCOTT and creates the repeat, schedule and job dialogs. It also records
 * every statement containing "CAST(" into plsqlQueries. The tests drive the modal dialogs by
 * queueing answers with ModalService before each click or Execute. They then compare the boxes
 * shown, the stored REPEAT_INTERVAL and the recorded statements with what is expected.
 */
#include "editors/QVXIntervalCheck.h"
#include "editors/QVXJobDialog.h"
#include "editors/QVXProgramFrame.h"
#include "editors/QVXRepeatingDialog.h"
#include "editors/QVXRepeatingFrame.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXScheduleDialog.h"
#include "ui_QVXIntervalCheck.h"

#include "EditorSandboxFixture.h"

#include "core/QVXCalendarSyntaxParser.h"
#include "core/QVXMisc.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/db/StatementMonitor.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kalyx;

// A repeat interval that names schedules (a list, perhaps with INCLUDE, EXCLUDE or INTERSECT) is a
// calendaring expression: the server's calendar evaluation judges it, never a PL/SQL query.
namespace {

// A Monday at noon with a one-hour UTC offset. SetUp gives it both to the local Clock and to the
// server, and the interval-check test starts its evaluation from the same instant.
const QDateTime kNow(QDate(2024, 3, 4), QTime(12, 0, 0), QTimeZone(3600));

// SCOTT's demo schedules: S_NIGHTLY daily at two, S_WORKDAYS Monday to Friday at seven.
const char* const kCombined[] = {
    "S_NIGHTLY",
    "S_NIGHTLY,S_WORKDAYS",
    "S_NIGHTLY, S_WORKDAYS;EXCLUDE=S_WORKDAYS",
    "scott.s_workdays;INCLUDE=S_NIGHTLY",
    "S_NIGHTLY;INTERSECT=S_NIGHTLY",
    "S_WORKDAYS+OFFSET:1D",
};

// Each test gets fresh dialogs and a fresh sandbox. The dialogs are deleted in TearDown, in
// reverse order of creation.
class NamedScheduleInterval : public EditorSandboxFixture<>
{
protected:
    void SetUp() override
    {
        // The clock source is set before the sandbox starts, so anything read during start-up
        // already sees kNow.
        Clock::setSource([] { return kNow; });
        startSandbox(QStringLiteral("namedinterval"));
        stopServerClock(kNow);
        server->seedDemo();
        connectAsScott();
        // The three dialogs are created only after connecting. Tests still call SetSQLConnection
        // on them before use.
        QVXScheduleRepeatinDialog = new TQVXScheduleRepeatinDialog();
        QvxScheduleForm = new TQvxScheduleForm();
        QVXJobForm = new TQVXJobForm();
        recordSchedulerCalls();
        // What reaches the server besides the scheduler calls: a PL/SQL evaluation would be a query.
        queries = StatementMonitor::addListener([this](const StatementEvent& e) {
            // A statement is counted as a PL/SQL evaluation when it contains "CAST(". Scheduler
            // calls and other statements are not recorded here.
            if (e.text.contains(QLatin1String("CAST(")))
                plsqlQueries << e.text;
        });
    }
    void TearDown() override
    {
        // The listener captures this, so it is removed before the forms and the sandbox are torn
        // down.
        StatementMonitor::removeListener(queries);
        delete QVXJobForm;
        delete QvxScheduleForm;
        delete QVXScheduleRepeatinDialog;
        EditorSandboxFixture::TearDown();
    }
    // The message and error boxes asked since the last clear, headline and text.
    static QStringList boxes()
    {
        // Only message boxes and the dialog named "OraErrorDialog" are collected. Line breaks are
        // normalised to "\n", so tests can match a headline such as "Invalid Calendar Syntax\n".
        QStringList r;
        for (const ModalRequest& q : ModalService::asked())
            if (q.kind == ModalRequest::MessageBox ||
                (q.kind == ModalRequest::Dialog && q.dialogName == QLatin1String("OraErrorDialog")))
                r << QString(q.text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        return r;
    }
    // A block as the server takes it; the error's text, empty when it succeeds.
    QString execRaw(const QString& text)
    {
        // Runs the text once and turns any std::exception into its message. A caller checks
        // success by comparing the result with an empty QString.
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.ParamCheck = false;
        q.SQL << text;
        try {
            q.ExecSQL();
        } catch (const std::exception& e) {
            return ExceptionMessage(&e);
        }
        return QString();
    }
    QString storedRepeat(const char* view, const char* column, const QString& name)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.SQL = QStringList{QStringLiteral("select REPEAT_INTERVAL R from %1 where %2 = :N")
                                .arg(QLatin1String(view), QLatin1String(column))};
        q.ParamByName(QStringLiteral("N")).SetAsString(name);
        q.Open();
        return q.IsEmpty() ? QStringLiteral("<none>") : q.FieldByName(QStringLiteral("R")).AsString();
    }
    // A new schedule whose interval the user types on the repeat dialog's expression page.
    void newScheduleTyping(const QString& name, const QString& interval)
    {
        QvxScheduleForm->SetSQLConnection(conn);
        QvxScheduleForm->SetDialogMode(gdmNew);
        QvxScheduleForm->EDScheduleName->setText(name);
        // The answer is queued before the click because the click opens the repeat dialog modally.
        // The queued callback switches it to the expression page, types the interval and presses
        // OK.
        ModalService::pushAnswer(clicking([interval](QDialog* d) {
            auto* dlg = static_cast<TQVXScheduleRepeatinDialog*>(d);
            dlg->FrameRepeat1->PGCPeriod->setCurrentWidget(dlg->FrameRepeat1->TBComplex);
            dlg->FrameRepeat1->MComplex->setPlainText(interval);
            dlg->BOk->click();
        }));
        QvxScheduleForm->FrameSchedule1->SBShowRepeatIntervaldialog->click();
    }
    void newJobTyping(const QString& name, const QString& interval)
    {
        // Unlike the schedule form, the job form embeds the repeat frame, so the interval is typed
        // straight into its expression page. Choosing "Repeating" comes before the page switch,
        // and the job is left disabled.
        QVXJobForm->SetSQLConnection(conn);
        QVXJobForm->SetDialogMode(gdmNew);
        QVXJobForm->Frameprogram1->SetTextSQLBlockToNew();
        QVXJobForm->EDJobName->setText(name);
        QVXJobForm->CHBJobEnabled->setChecked(false);
        userPick(QVXJobForm->CBScheduleType, QStringLiteral("Repeating"));
        TFrameRepeat* repeat = QVXJobForm->FrameRepeat1;
        repeat->PGCPeriod->setCurrentWidget(repeat->TBComplex);
        repeat->MComplex->setPlainText(interval);
    }

    // Holds the listener id returned by addListener; it stays -1 until SetUp has run.
    int queries = -1;
    QStringList plsqlQueries;
};

} // namespace

TEST_F(NamedScheduleInterval, CombinedSchedulesAreCalendaringSyntax)
{
    // True cases are lists of schedule names, with optional schema, quoting, spacing, trailing
    // separators, INCLUDE/EXCLUDE/INTERSECT clauses or an OFFSET. False cases are date
    // expressions, FREQ rules, a name mixed with FREQ or BY parts, and the empty string.
    const struct
    {
        const char* text;
        bool combined;
    } cases[] = {
        {"S_NIGHTLY", true},
        {" s_nightly , scott.S_WORKDAYS ; ", true},
        {"S_NIGHTLY;EXCLUDE=S_WORKDAYS;INTERSECT=S_A,S_B", true},
        {"\"Mixed Case\"", true},
        {"S_WORKDAYS-OFFSET:2D", true},
        {"SYSDATE", false},
        {"systimestamp", false},
        {"null", false},
        {"SYSDATE + 1", false},
        {"trunc(sysdate) + 1/24", false},
        {"FREQ=DAILY", false},
        {"S_NIGHTLY;FREQ=DAILY", false},
        {"S_NIGHTLY;BYHOUR=3", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TOraCalendarParser::IsCombinedSchedule(QString::fromLatin1(c.text)), c.combined);
    }
}

// A stored job on combined schedules, edited: "Check Syntax" asks the calendar evaluation.
TEST_F(NamedScheduleInterval, CheckSyntaxOfAStoredJobAsksTheCalendarEvaluation)
{
    // For each interval the job is created through the server, so it stands as the server's own
    // accepted form. It is then read back in edit mode, and the editor must open it on the
    // expression page with the text unchanged.
    for (const char* interval : kCombined) {
        SCOPED_TRACE(interval);
        // The server takes the combined schedule as a job's repeat interval.
        ASSERT_EQ(execRaw(QStringLiteral("BEGIN\n  DBMS_SCHEDULER.CREATE_JOB(job_name => 'J_COMBINED', job_type => "
                                         "'PLSQL_BLOCK', job_action => 'begin null; end;', repeat_interval => '%1');\n"
                                         "END;")
                              .arg(QString::fromLatin1(interval))),
                  QString());
        QVXJobForm->SetSQLConnection(conn);
        QVXJobForm->SetDialogMode(gdmEdit);
        ASSERT_TRUE(QVXJobForm->ReadJobData(QStringLiteral("J_COMBINED")));
        TFrameRepeat* repeat = QVXJobForm->FrameRepeat1;
        EXPECT_EQ(repeat->PGCPeriod->currentWidget(), repeat->TBComplex);
        EXPECT_EQ(repeat->MComplex->toPlainText(), QString::fromLatin1(interval));
        // Both records are cleared just before the click, so only the check's own box and queries
        // are judged. The queued ok() closes the message box.
        plsqlQueries.clear();
        ModalService::clearAsked();
        ModalService::pushAnswer(ok());
        repeat->SBCheckSyntax->click();
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("syntax seems OK")});
        EXPECT_TRUE(plsqlQueries.isEmpty()) << plsqlQueries.join(QLatin1Char('\n')).toStdString();
        // The job is dropped so the next interval can create J_COMBINED again. The result of the
        // drop is not checked.
        execRaw(QStringLiteral("BEGIN\n  DBMS_SCHEDULER.DROP_JOB('J_COMBINED');\nEND;"));
    }
}

// Typed on the expression page of a new job or schedule: checked by the server before the first call,
// and stored as typed.
TEST_F(NamedScheduleInterval, ATypedCombinedScheduleIsCheckedAndStoredAsTyped)
{
    // Nothing created here is dropped, so round gives each interval its own names, J_TYPED_1 to
    // J_TYPED_6 and S_TYPED_1 to S_TYPED_6.
    int round = 0;
    for (const char* interval : kCombined) {
        SCOPED_TRACE(interval);
        ++round;
        const QString job = QStringLiteral("J_TYPED_%1").arg(round);
        plsqlQueries.clear();
        ModalService::clearAsked();
        // Execute runs the job form modally, and the queued callback fills the form and presses
        // OK. Returning mrOk and storing the text unchanged are both required.
        ModalService::pushAnswer(clicking([&](QDialog*) {
            newJobTyping(job, QString::fromLatin1(interval));
            QVXJobForm->BOk->click();
        }));
        EXPECT_EQ(QVXJobForm->Execute(), mrOk);
        EXPECT_EQ(storedRepeat("USER_SCHEDULER_JOBS", "JOB_NAME", job), QString::fromLatin1(interval));
        EXPECT_TRUE(plsqlQueries.isEmpty()) << plsqlQueries.join(QLatin1Char('\n')).toStdString();

        const QString schedule = QStringLiteral("S_TYPED_%1").arg(round);
        ModalService::pushAnswer(clicking([&](QDialog*) {
            newScheduleTyping(schedule, QString::fromLatin1(interval));
            QvxScheduleForm->BOk->click();
        }));
        EXPECT_EQ(QvxScheduleForm->Execute(), mrOk);
        EXPECT_EQ(storedRepeat("USER_SCHEDULER_SCHEDULES", "SCHEDULE_NAME", schedule), QString::fromLatin1(interval));
        // Covers both the job pass and the schedule pass, since clearAsked ran only at the start
        // of the round.
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('\n')).toStdString();
    }
}

// A combined schedule the server refuses is refused in one box before anything is sent, by OK of the
// job and of the schedule dialog, and named by "Check Syntax".
TEST_F(NamedScheduleInterval, ACombinedScheduleTheServerRefusesSendsNothing)
{
    // The first case names a schedule that does not exist, and the second excludes a schedule from
    // itself. Each is expected to be reported with the listed server error code.
    const struct
    {
        const char* interval;
        const char* error;
    } cases[] = {
        {"S_NIGHTLY,S_NONE", "ORA-27412"},
        {"S_NIGHTLY;EXCLUDE=S_NIGHTLY", "ORA-27419"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        sent.clear();
        ModalService::clearAsked();
        // The form's result is still mrNone after OK only when the refusal left the dialog open.
        bool openAfterOk = false;
        ModalService::pushAnswer(clicking([&](QDialog*) {
            newJobTyping(QStringLiteral("J_REFUSED"), QString::fromLatin1(c.interval));
            // One ok() is queued for the error box raised by OK, and another for the box raised by
            // Check Syntax. That is why exactly two boxes are expected afterwards.
            ModalService::pushAnswer(ok());
            QVXJobForm->BOk->click();
            openAfterOk = QVXJobForm->result() == mrNone;
            // "Check Syntax" says the same.
            ModalService::pushAnswer(ok());
            QVXJobForm->FrameRepeat1->SBCheckSyntax->click();
            // BitBtn2 closes the form, so Execute returns mrCancel and the refused job is never
            // stored.
            QVXJobForm->BitBtn2->click();
        }));
        EXPECT_EQ(QVXJobForm->Execute(), mrCancel);
        EXPECT_TRUE(openAfterOk);
        ASSERT_EQ(boxes().size(), 2) << boxes().join(QLatin1Char('\n')).toStdString();
        for (int i : {0, 1}) {
            EXPECT_TRUE(boxes()[i].startsWith(QLatin1String("Invalid Calendar Syntax\n"))) << boxes()[i].toStdString();
            EXPECT_TRUE(boxes()[i].contains(QLatin1String(c.error))) << boxes()[i].toStdString();
        }
        EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(storedRepeat("USER_SCHEDULER_JOBS", "JOB_NAME", QStringLiteral("J_REFUSED")),
                  QStringLiteral("<none>"));

        // The schedule dialog is exercised only through OK, so exactly one box is expected.
        ModalService::clearAsked();
        ModalService::pushAnswer(clicking([&](QDialog*) {
            newScheduleTyping(QStringLiteral("S_REFUSED"), QString::fromLatin1(c.interval));
            ModalService::pushAnswer(ok());
            QvxScheduleForm->BOk->click();
            openAfterOk = QvxScheduleForm->result() == mrNone;
            QvxScheduleForm->BitBtn2->click();
        }));
        EXPECT_EQ(QvxScheduleForm->Execute(), mrCancel);
        EXPECT_TRUE(openAfterOk);
        ASSERT_EQ(boxes().size(), 1) << boxes().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(boxes()[0].startsWith(QLatin1String("Invalid Calendar Syntax\n"))) << boxes()[0].toStdString();
        EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
    }
}

// The interval check lists a combined schedule's runs as the server's calendar evaluation gives them.
TEST_F(NamedScheduleInterval, TheIntervalCheckListsTheRunsOfACombinedSchedule)
{
    // The scheduler helper needs a connection and a schema before PrepareData can evaluate
    // anything.
    DBMSScheduler->SetSQLConnection(conn);
    DBMSScheduler->SetSchema(QStringLiteral("SCOTT"));
    auto dlg = std::make_unique<TFormIntervalCheck>();
    dlg->resize(600, 600);
    dlg->show();
    Ui::FormIntervalCheck* ui = dlg->ui();
    // Evaluating an expression rather than a stored object makes the dialog judge the typed list
    // itself.
    dlg->EvaluateType = teotExpression;
    dlg->ObjectOrExpression = QStringLiteral("S_NIGHTLY,S_WORKDAYS");
    ASSERT_TRUE(dlg->PrepareData());
    dlg->FormShow();
    // From Monday 04.03.2024 at noon: the workday runs at seven and the nightly ones at two.
    ui->DTDate->setDate(QDate(2024, 3, 4));
    ui->DTTime->setTime(QTime(12, 0, 0));
    ui->SPMaxPeriod->SetValue(4);
    plsqlQueries.clear();
    ui->SBeval->click();
    QStringList expected;
    // Starting at noon skips that day's two-o'clock and seven-o'clock runs. The expected list is
    // therefore the next two days, each with the nightly run at two before the workday run at
    // seven, in time order.
    for (const auto& [day, hour] : {std::pair{5, 2}, {5, 7}, {6, 2}, {6, 7}})
        expected << DateTimeText(toDateTime(QDate(2024, 3, day), QTime(hour, 0, 0)));
    EXPECT_EQ(ui->EDListOfDates->toPlainText().split(QLatin1Char('\n')), expected);
    EXPECT_TRUE(plsqlQueries.isEmpty());
}
