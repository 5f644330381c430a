/*
 * Tests what the job and schedule dialogs do on OK when a save cannot fully go through. It covers
 * four situations: an input the program refuses itself (one box, nothing sent, stored rows
 * unchanged), a new job whose later call fails (the job exists disabled, the dialog becomes an
 * edit, and the next OK sends the rest), a save that would disable a running job, and enabling a
 * job that cannot run. The fixture opens a demo sandbox, creates the global job, wizard and
 * schedule forms, and records scheduler blocks into `sent` through `call`. `storedJob` and
 * `storedSchedule` snapshot server rows as "COLUMN=value" text for before/after comparison. Each
 * test queues a `clicking` answer that drives the dialog inside Execute, queues `ok()` answers for
 * the boxes it expects, and reads them back through `errorBoxes`.
 */
#include "editors/QVXJobDialog.h"
#include "editors/QVXJobWizard.h"
#include "editors/QVXProgramFrame.h"
#include "editors/QVXRepeatingFrame.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXScheduleDialog.h"
#include "editors/QVXStartEndFrame.h"

#include "EditorSandboxFixture.h"

#include "core/QVXOraErrorDialog.h"
#include "platform/Modal.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

// What OK does with a save the program can tell will fail, with a new job whose later call fails, and
// with an object another session changed while its dialog was open.
namespace {

// The call of a block as one line.
QString call(const QString& text)
{
    // "BEGIN " is 6 characters and " END;" is 5, hence mid(6, size - 11); the match is
    // case-sensitive, so lowercase blocks stay whole.
    QString s = text.simplified();
    if (s.startsWith(QLatin1String("BEGIN ")) && s.endsWith(QLatin1String(" END;")))
        s = s.mid(6, s.size() - 11);
    return s;
}

// Builds the name as it appears in the dialog's calls: "J_NEW" gives '"SCOTT"."J_NEW"' inside
// single quotes.
QString quotedJob(const char* name)
{
    return QStringLiteral("'\"SCOTT\".\"%1\"'").arg(QString::fromLatin1(name));
}

// The error boxes asked for since the last clear, headline and text.
QStringList errorBoxes()
{
    // Only dialog requests named OraErrorDialog count. Their text has CRLF turned into LF so
    // prefixes and "\n" substrings compare. The list covers requests since the last
    // `ModalService::clearAsked`.
    QStringList r;
    for (const ModalRequest& q : ModalService::asked())
        if (q.kind == ModalRequest::Dialog && q.dialogName == QLatin1String("OraErrorDialog"))
            r << QString(q.text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return r;
}

// The user types an expression on the repeat frame's expression page.
void typeExpression(TFrameRepeat* frame, const QString& text)
{
    // The expression page is made current first, as a user would, before the expression is typed.
    frame->PGCPeriod->setCurrentWidget(frame->TBComplex);
    frame->MComplex->setPlainText(text);
}

class SaveOutcome : public EditorSandboxFixture<>
{
public:
    // The forms are the program's globals, which is why the case lambdas reach them without the
    // fixture pointer.
    void SetUp() override
    {
        openDemoSandbox(QStringLiteral("saveoutcome"));
        QVXJobForm = new TQVXJobForm();
        QVXJobWizardForm = new TQVXJobWizardForm();
        QvxScheduleForm = new TQvxScheduleForm();
        recordSchedulerCalls(call);
    }
    void TearDown() override
    {
        delete QvxScheduleForm;
        delete QVXJobWizardForm;
        delete QVXJobForm;
        // The globals are nulled after deletion so no later code sees a freed form.
        QvxScheduleForm = nullptr;
        QVXJobWizardForm = nullptr;
        QVXJobForm = nullptr;
        EditorSandboxFixture::TearDown();
    }

    // Puts a form into new mode with a fresh SQL block and the given name. The wizard is also
    // reset to its first step.
    void newJob(TQVXJobForm* form, const QString& name)
    {
        form->SetSQLConnection(conn);
        form->SetDialogMode(gdmNew);
        form->Frameprogram1->SetTextSQLBlockToNew();
        form->EDJobName->setText(name);
        if (form == QVXJobWizardForm)
            QVXJobWizardForm->SetStartOfWizard();
    }
    // Only the wizard has steps; two NextStep calls bring it to its last one. Other forms return
    // unchanged.
    void toLastStep(TQVXJobForm* form)
    {
        if (form != QVXJobWizardForm)
            return;
        QVXJobWizardForm->NextStep();
        QVXJobWizardForm->NextStep();
    }
    // Columns of a job as the server keeps them; empty when there is none.
    QString storedJob(const QString& job)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        // Dates are rendered with fractions and time zone region so an equality check compares
        // them to full precision.
        q.SQL = QStringList{QStringLiteral(
            "select ENABLED, STATE, JOB_ACTION, PROGRAM_NAME, SCHEDULE_NAME, REPEAT_INTERVAL, MAX_RUNS, JOB_PRIORITY, "
            "to_char(START_DATE, 'DD.MM.YYYY HH24:MI:SS.FF TZR') S, to_char(END_DATE, 'DD.MM.YYYY HH24:MI:SS.FF "
            "TZR') E, COMMENTS from USER_SCHEDULER_JOBS where JOB_NAME = :N")};
        q.ParamByName(QStringLiteral("N")).SetAsString(job);
        q.Open();
        QStringList r;
        for (int i = 0; !q.IsEmpty() && i < q.FieldCount(); ++i)
            r << q.Fields(i).FieldName() + QLatin1Char('=') + q.Fields(i).AsString();
        TSQLQuery a;
        a.SetSQLConnection(conn);
        a.SQL = QStringList{QStringLiteral("select ARGUMENT_POSITION, VALUE from USER_SCHEDULER_JOB_ARGS where "
                                           "JOB_NAME = :N order by ARGUMENT_POSITION")};
        a.ParamByName(QStringLiteral("N")).SetAsString(job);
        a.Open();
        for (a.First(); !a.Eof(); a.Next())
            r << QStringLiteral("arg%1=%2").arg(a.Fields(0).AsString(), a.Fields(1).AsString());
        return r.join(QLatin1Char(' '));
    }
    // Same "NAME=value" form for a schedule's interval, comments and start; empty when the
    // schedule does not exist.
    QString storedSchedule(const QString& schedule)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.SQL = QStringList{QStringLiteral("select REPEAT_INTERVAL, COMMENTS, to_char(START_DATE, 'DD.MM.YYYY "
                                           "HH24:MI:SS.FF TZR') S from USER_SCHEDULER_SCHEDULES where SCHEDULE_NAME "
                                           "= :N")};
        q.ParamByName(QStringLiteral("N")).SetAsString(schedule);
        q.Open();
        QStringList r;
        for (int i = 0; !q.IsEmpty() && i < q.FieldCount(); ++i)
            r << q.Fields(i).FieldName() + QLatin1Char('=') + q.Fields(i).AsString();
        return r.join(QLatin1Char(' '));
    }
};

} // namespace

// OK on an input the program itself can refuse shows that one box, sends nothing, keeps the dialog open
// with the input, and leaves the object as it was: an enabled job stays enabled.
TEST_F(SaveOutcome, ARefusedInputShowsOneBoxAndSendsNothing)
{
    enum class Editor
    {
        EditJob,
        NewJob,
        Wizard,
        EditSchedule,
        NewSchedule
    };
    const struct
    {
        const char* title;
        Editor editor;
        std::function<void(SaveOutcome*)> input;
        const char* headline;
    } cases[] = {
        {"an hourly expression with minute 61", Editor::EditJob,
         [](SaveOutcome*) {
             typeExpression(QVXJobForm->FrameRepeat1, QStringLiteral("FREQ=HOURLY;INTERVAL=4;BYMINUTE=61"));
         },
         "Calendar Syntax Error!"},
        {"a new job at hour 25", Editor::NewJob,
         [](SaveOutcome* t) {
             t->userPick(QVXJobForm->CBScheduleType, QStringLiteral("Repeating"));
             typeExpression(QVXJobForm->FrameRepeat1, QStringLiteral("FREQ=DAILY;BYHOUR=25"));
         },
         "Calendar Syntax Error!"},
        {"the wizard's job at hour 25", Editor::Wizard,
         [](SaveOutcome* t) {
             t->userPick(QVXJobWizardForm->CBScheduleType, QStringLiteral("Repeating"));
             typeExpression(QVXJobWizardForm->FrameRepeat1, QStringLiteral("FREQ=DAILY;BYHOUR=25"));
         },
         "Calendar Syntax Error!"},
        {"a PL/SQL interval that is no expression", Editor::EditJob,
         [](SaveOutcome*) { typeExpression(QVXJobForm->FrameRepeat1, QStringLiteral("SYSTIMESTAMP + (1")); },
         "Invalid PLSQL Expression"},
        {"an end before the start", Editor::EditJob,
         [](SaveOutcome*) {
             TFrameStartEndDate* d = QVXJobForm->FrameSchedule1->FrameStartEndDate1;
             d->CHBStop()->setChecked(true);
             d->SetEnddate(d->StartDate() - 1);
         },
         "The end date is before the start date."},
        {"a schedule at hour 25", Editor::EditSchedule,
         [](SaveOutcome*) {
             QvxScheduleForm->FrameSchedule1->MRepeatCalendarExpression->setPlainText(
                 QStringLiteral("FREQ=DAILY;BYHOUR=25"));
         },
         "Calendar Syntax Error!"},
        {"a new schedule at hour 25", Editor::NewSchedule,
         [](SaveOutcome*) {
             QvxScheduleForm->EDScheduleName->setText(QStringLiteral("S_NEW"));
             TFrameSchedule* frame = QvxScheduleForm->FrameSchedule1;
             frame->MRepeatCalendarExpression->setPlainText(QStringLiteral("FREQ=DAILY;BYHOUR=25"));
             frame->FrameStartEndDate1->CHBStart()->setChecked(true);
             frame->SetControls();
         },
         "Calendar Syntax Error!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // One case table covers five editors; form, OK and cancel buttons are chosen from the
        // editor kind.
        const bool schedule = c.editor == Editor::EditSchedule || c.editor == Editor::NewSchedule;
        TEditorDialog* form = schedule                     ? static_cast<TEditorDialog*>(QvxScheduleForm)
                              : c.editor == Editor::Wizard ? static_cast<TEditorDialog*>(QVXJobWizardForm)
                                                           : static_cast<TEditorDialog*>(QVXJobForm);
        QPushButton* okButton = schedule                     ? QvxScheduleForm->BOk
                                : c.editor == Editor::Wizard ? QVXJobWizardForm->BOk
                                                             : QVXJobForm->BOk;
        QPushButton* cancelButton = schedule                     ? QvxScheduleForm->BitBtn2
                                    : c.editor == Editor::Wizard ? QVXJobWizardForm->BitBtn2
                                                                 : QVXJobForm->BitBtn2;
        if (c.editor == Editor::EditJob) {
            QVXJobForm->SetSQLConnection(conn);
            QVXJobForm->SetDialogMode(gdmEdit);
            ASSERT_TRUE(QVXJobForm->ReadJobData(QStringLiteral("J_STATS")));
        } else if (c.editor == Editor::NewJob) {
            newJob(QVXJobForm, QStringLiteral("J_NEW"));
        } else if (c.editor == Editor::Wizard) {
            newJob(QVXJobWizardForm, QStringLiteral("J_NEW"));
        } else {
            QvxScheduleForm->SetSQLConnection(conn);
            QvxScheduleForm->SetDialogMode(c.editor == Editor::NewSchedule ? gdmNew : gdmEdit);
            if (c.editor == Editor::EditSchedule)
                ASSERT_TRUE(QvxScheduleForm->ReadScheduleData(QStringLiteral("S_NIGHTLY")));
        }
        // Both J_STATS and S_NIGHTLY are snapshotted whatever the editor, so a stray write to
        // either object fails the case.
        const QString jobBefore = storedJob(QStringLiteral("J_STATS"));
        const QString scheduleBefore = storedSchedule(QStringLiteral("S_NIGHTLY"));
        // J_STATS must start enabled for the check that an enabled job stays enabled to mean
        // anything.
        ASSERT_TRUE(jobBefore.startsWith(QLatin1String("ENABLED=TRUE"))) << jobBefore.toStdString();
        bool openAfterOk = false;
        bool serverCaption = true;
        ModalService::pushAnswer(clicking([&](QDialog*) {
            c.input(this);
            if (c.editor == Editor::Wizard)
                toLastStep(QVXJobWizardForm);
            // OK must be enabled, otherwise the click would send nothing for a reason other than
            // the refusal.
            ASSERT_TRUE(okButton->isEnabled());
            // Boxes and calls from the input and setup are forgotten, so only what this OK
            // produces is counted.
            ModalService::clearAsked();
            sent.clear();
            // The one box: a refusal of the program's own, not captioned as the server's.
            ModalAnswer box = ok();
            box.action = [&serverCaption](QDialog* d) {
                // A visible Label1 marks the box as captioned for the server; a refusal of the
                // program's own must leave it hidden.
                serverCaption = !d->findChild<QLabel*>(QStringLiteral("Label1"))->isHidden();
            };
            ModalService::pushAnswer(box);
            okButton->click();
            // The dialog counts as open only if OK set no result and still forbids closing.
            openAfterOk = form->result() == mrNone && !form->AllowCloseWindow;
            cancelButton->click();
        }));
        EXPECT_EQ(form->Execute(), mrCancel);
        EXPECT_TRUE(openAfterOk);
        const QStringList boxes = errorBoxes();
        ASSERT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral("\n---\n")).toStdString();
        EXPECT_TRUE(boxes.first().startsWith(QLatin1String(c.headline))) << boxes.first().toStdString();
        EXPECT_FALSE(serverCaption);
        // Zero pending answers shows the queued `ok()` was consumed, i.e. the box was actually
        // shown.
        EXPECT_EQ(ModalService::pendingAnswers(), 0);
        EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(storedJob(QStringLiteral("J_STATS")), jobBefore);
        EXPECT_EQ(storedSchedule(QStringLiteral("S_NIGHTLY")), scheduleBefore);
        // Neither the new job nor the new schedule may have been created.
        EXPECT_TRUE(storedJob(QStringLiteral("J_NEW")).isEmpty());
        EXPECT_TRUE(storedSchedule(QStringLiteral("S_NEW")).isEmpty());
    }
}

// A new job whose later call fails exists: the box says so and what was not applied, the dialog goes
// on as an edit of it, and the next OK sends only what is still missing.
TEST_F(SaveOutcome, ANewJobWhoseLaterCallFailsIsFinishedByTheNextOk)
{
    const struct
    {
        const char* title;
        bool wizard;
        // The user's input for the new job, and a failure the server injects (none: its own refusal).
        std::function<void(SaveOutcome*, TQVXJobForm*)> input;
        // A regular expression matched against the next calls; the call it matches is refused with
        // the ORA-01653 text.
        const char* fault;
        const char* error;
        // Typed after the failure, before OK again.
        std::function<void(TQVXJobForm*)> mend;
        QStringList resent;
        const char* storedAfter; // a part of the stored job the second OK leaves
    } cases[] = {
        {"an injected failure of a program argument's value",
         false,
         [](SaveOutcome* t, TQVXJobForm* f) {
             t->userPick(f->CBJobType, QStringLiteral("Named Program"));
             t->userPick(f->CBProgramName, QStringLiteral("\"SCOTT\".\"P_ARCHIVE\""));
             t->userPick(f->CBScheduleType, QStringLiteral("Named Schedule"));
             t->userPick(f->CBNamedSchedules, QStringLiteral("\"SCOTT\".\"S_NIGHTLY\""));
             f->CHBJobEnabled->setChecked(true);
             TClientDataSet* list = f->Frameprogram1->SDSPArgList();
             ASSERT_TRUE(list->Locate(QStringLiteral("POSITION"), QStringLiteral("2")));
             list->Edit();
             list->FieldByName(QStringLiteral("DEFAULT_VALUE")).SetAsString(QStringLiteral("/archive"));
             list->Post();
         },
         "argument_position => 2",
         "ORA-01653",
         {},
         {QStringLiteral("sys.dbms_scheduler.set_job_argument_value(job_name=> %1 , argument_position => 2, "
                         "argument_value => '/archive' );")
              .arg(quotedJob("J_NEW")),
          QStringLiteral("sys.dbms_scheduler.enable( name => %1);").arg(quotedJob("J_NEW"))},
         "arg2=/archive"},
        {"an injected failure of the run limit",
         true,
         [](SaveOutcome* t, TQVXJobForm* f) {
             t->userPick(f->CBScheduleType, QStringLiteral("Immediate"));
             f->CHBJobEnabled->setChecked(true);
             f->SPMaxRuns->SetValue(5);
         },
         "'max_runs'",
         "ORA-01653",
         {},
         {QStringLiteral("sys.dbms_scheduler.set_attribute( name=> %1 , attribute => 'max_runs', value=>5);")
              .arg(quotedJob("J_NEW")),
          QStringLiteral("sys.dbms_scheduler.set_attribute( name=> %1 , attribute => 'job_priority', value=>1);")
              .arg(quotedJob("J_NEW")),
          QStringLiteral("sys.dbms_scheduler.set_attribute( name=> %1 , attribute => 'logging_level', "
                         "value=>dbms_scheduler.LOGGING_OFF);")
              .arg(quotedJob("J_NEW")),
          QStringLiteral("sys.dbms_scheduler.enable( name => %1);").arg(quotedJob("J_NEW"))},
         "MAX_RUNS=5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TQVXJobForm* form = c.wizard ? QVXJobWizardForm : QVXJobForm;
        newJob(form, QStringLiteral("J_NEW"));
        // Both cases set a fault; a case without one would rely on the server's own refusal.
        if (c.fault)
            server->failNext(
                QRegularExpression(QString::fromLatin1(c.fault)),
                QStringLiteral("ORA-01653: unable to extend table SCOTT.SB_JOBS by 8 in tablespace USERS"));
        QStringList firstBoxes;
        QString between;
        bool openAfterFirst = false;
        bool editAfterFirst = false;
        QStringList second;
        ModalService::pushAnswer(clicking([&](QDialog*) {
            c.input(this, form);
            toLastStep(form);
            ASSERT_TRUE(form->BOk->isEnabled());
            ModalService::clearAsked();
            // Answers the single box the failed call raises.
            ModalService::pushAnswer(ok()); // the box of the failed call
            form->BOk->click();
            firstBoxes = errorBoxes();
            openAfterFirst = form->result() == mrNone;
            // After the failure the dialog must have switched to editing the created job: edit
            // mode, name locked, and titled "Edit Job".
            editAfterFirst = form->DialogMode() == gdmEdit && !form->EDJobName->isEnabled() &&
                             form->windowTitle() == QLatin1String("Edit Job");
            // Snapshot taken while the dialog is still open, after the first OK; the job must
            // already exist, disabled.
            between = storedJob(QStringLiteral("J_NEW"));
            if (c.mend)
                c.mend(form);
            // Clears the first OK's boxes and calls so the retry is checked on its own.
            ModalService::clearAsked();
            sent.clear();
            form->BOk->click();
            // Kept as full call texts, compared with `resent` without reduction.
            second = sent;
            if (form->result() == mrNone)
                form->BitBtn2->click();
        }));
        // The retry must close the dialog with mrOk; on failure the boxes shown are printed.
        EXPECT_EQ(form->Execute(), mrOk) << errorBoxes().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(openAfterFirst);
        EXPECT_TRUE(editAfterFirst);
        ASSERT_EQ(firstBoxes.size(), 1);
        EXPECT_TRUE(firstBoxes.first().startsWith(QLatin1String("The job J_NEW was created, disabled")))
            << firstBoxes.first().toStdString();
        EXPECT_TRUE(firstBoxes.first().contains(QLatin1String(c.error))) << firstBoxes.first().toStdString();
        EXPECT_TRUE(firstBoxes.first().contains(QLatin1String("Already applied (not undone):\n  create_job")))
            << firstBoxes.first().toStdString();
        EXPECT_TRUE(firstBoxes.first().contains(QLatin1String("Not applied:\n"))) << firstBoxes.first().toStdString();
        EXPECT_TRUE(between.startsWith(QLatin1String("ENABLED=FALSE"))) << between.toStdString();
        // No box may follow the retry.
        EXPECT_TRUE(errorBoxes().isEmpty()) << errorBoxes().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(second, c.resent);
        const QString after = storedJob(QStringLiteral("J_NEW"));
        EXPECT_TRUE(after.startsWith(QLatin1String("ENABLED=TRUE"))) << after.toStdString();
        EXPECT_TRUE(after.contains(QLatin1String(c.storedAfter))) << after.toStdString();
        // Dropped so the next case can create J_NEW again.
        exec(QStringLiteral("begin dbms_scheduler.drop_job('J_NEW'); end;"));
    }
}

// A running job cannot be disabled without force: a save that would begin so shows one box and sends
// nothing; one that needs no disabling goes through, and once the run is over the refused save does too.
TEST_F(SaveOutcome, ASaveThatWouldDisableARunningJobSendsNothing)
{
    exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_SLEEPER', job_type => 'PLSQL_BLOCK', "
                        "job_action => 'begin dbms_session.sleep(90); end;', start_date => systimestamp + 30, "
                        "repeat_interval => 'FREQ=DAILY', enabled => TRUE); end;"));
    // With FALSE as the second argument, run_job does not run the job in the calling session; the
    // following assert requires state RUNNING.
    exec(QStringLiteral("begin sys.dbms_scheduler.run_job('J_SLEEPER', FALSE); end;"));
    ASSERT_TRUE(storedJob(QStringLiteral("J_SLEEPER")).startsWith(QLatin1String("ENABLED=TRUE STATE=RUNNING")));
    const struct
    {
        const char* title;
        std::function<void()> input;
        // Null means the save is expected to go through with no box.
        const char* box; // nullptr: saved
        QStringList calls;
    } cases[] = {
        {"a new interval",
         [] { typeExpression(QVXJobForm->FrameRepeat1, QStringLiteral("FREQ=HOURLY")); },
         "The job is running!",
         {}},
        {"a new comment",
         [] { QVXJobForm->EDJobDesc->setText(QStringLiteral("still running")); },
         nullptr,
         {QStringLiteral("sys.dbms_scheduler.set_attribute( name=> %1 , attribute => 'comments', value=>'still "
                         "running');")
              .arg(quotedJob("J_SLEEPER"))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QVXJobForm->SetSQLConnection(conn);
        QVXJobForm->SetDialogMode(gdmEdit);
        ASSERT_TRUE(QVXJobForm->ReadJobData(QStringLiteral("J_SLEEPER")));
        const QString before = storedJob(QStringLiteral("J_SLEEPER"));
        bool openAfterOk = false;
        ModalService::pushAnswer(clicking([&](QDialog*) {
            c.input();
            ModalService::clearAsked();
            sent.clear();
            if (c.box)
                ModalService::pushAnswer(ok());
            QVXJobForm->BOk->click();
            openAfterOk = QVXJobForm->result() == mrNone && !QVXJobForm->AllowCloseWindow;
            // Cancels only when OK was refused, so Execute returns in both cases.
            if (openAfterOk)
                QVXJobForm->BitBtn2->click();
        }));
        QVXJobForm->Execute();
        const QStringList boxes = errorBoxes();
        // The dialog stays open exactly when a box is expected.
        EXPECT_EQ(openAfterOk, c.box != nullptr);
        EXPECT_EQ(sent, c.calls);
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral("\n---\n")).toStdString();
            EXPECT_TRUE(boxes.first().startsWith(QLatin1String(c.box))) << boxes.first().toStdString();
            // A refused save must leave the running job's row unchanged.
            EXPECT_EQ(storedJob(QStringLiteral("J_SLEEPER")), before);
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("\n---\n")).toStdString();
        }
        EXPECT_EQ(ModalService::pendingAnswers(), 0);
    }
    // The run over, the new interval is saved: disabled, set and enabled again.
    server->advanceClock(91);
    QVXJobForm->SetSQLConnection(conn);
    QVXJobForm->SetDialogMode(gdmEdit);
    ASSERT_TRUE(QVXJobForm->ReadJobData(QStringLiteral("J_SLEEPER")));
    ModalService::pushAnswer(clicking([&](QDialog*) {
        typeExpression(QVXJobForm->FrameRepeat1, QStringLiteral("FREQ=HOURLY"));
        sent.clear();
        QVXJobForm->BOk->click();
    }));
    QVXJobForm->Execute();
    // The interval save is expected as three calls, the first a disable, as the comment above
    // says.
    ASSERT_EQ(sent.size(), 3) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(sent.first().contains(QLatin1String("disable"))) << sent.first().toStdString();
    EXPECT_TRUE(storedJob(QStringLiteral("J_SLEEPER")).contains(QLatin1String("REPEAT_INTERVAL=FREQ=HOURLY")));
    EXPECT_TRUE(storedJob(QStringLiteral("J_SLEEPER")).startsWith(QLatin1String("ENABLED=TRUE")));
}

// Enabling a job the server would refuse to enable (an argument without a value, a disabled program) is
// refused in one box when the save leaves its arguments as stored; nothing is sent.
TEST_F(SaveOutcome, EnablingAJobThatCannotRunSendsNothing)
{
    // Creates two disabled jobs: J_NO_VALUE on P_ARCHIVE with no value at argument position 2, and
    // J_OFF_PROGRAM on P_BACKUP, which the expected reason calls disabled.
    exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_NO_VALUE', program_name => "
                        "'P_ARCHIVE', repeat_interval => 'FREQ=DAILY', enabled => FALSE); "
                        "sys.dbms_scheduler.create_job(job_name => 'J_OFF_PROGRAM', program_name => 'P_BACKUP', "
                        "repeat_interval => 'FREQ=DAILY', enabled => FALSE); end;"));
    const struct
    {
        const char* job;
        const char* reason;
    } cases[] = {
        {"J_NO_VALUE", "the argument at position 2 has no value"},
        {"J_OFF_PROGRAM", "its program \"SCOTT\".\"P_BACKUP\" is disabled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        QVXJobForm->SetSQLConnection(conn);
        QVXJobForm->SetDialogMode(gdmEdit);
        ASSERT_TRUE(QVXJobForm->ReadJobData(QLatin1String(c.job)));
        const QString before = storedJob(QLatin1String(c.job));
        bool openAfterOk = false;
        ModalService::pushAnswer(clicking([&](QDialog*) {
            QVXJobForm->CHBJobEnabled->setChecked(true);
            // The comment is changed along with the enable, and `sent` must still be empty, so the
            // refusal stops the whole save, not just the enable.
            QVXJobForm->EDJobDesc->setText(QStringLiteral("enabled at last"));
            ModalService::clearAsked();
            sent.clear();
            ModalService::pushAnswer(ok());
            QVXJobForm->BOk->click();
            openAfterOk = QVXJobForm->result() == mrNone && !QVXJobForm->AllowCloseWindow;
            // Cancelled unconditionally; the expected outcome is a refused OK.
            QVXJobForm->BitBtn2->click();
        }));
        QVXJobForm->Execute();
        EXPECT_TRUE(openAfterOk);
        const QStringList boxes = errorBoxes();
        ASSERT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral("\n---\n")).toStdString();
        EXPECT_TRUE(boxes.first().startsWith(QLatin1String("The job can not be enabled!")))
            << boxes.first().toStdString();
        EXPECT_TRUE(boxes.first().contains(QLatin1String(c.reason))) << boxes.first().toStdString();
        EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
        // The stored job must be unchanged, including its disabled state and old comment.
        EXPECT_EQ(storedJob(QLatin1String(c.job)), before);
        EXPECT_EQ(ModalService::pendingAnswers(), 0);
    }
    // Given the value in the same save, the server judges: the job is enabled.
    QVXJobForm->SetSQLConnection(conn);
    QVXJobForm->SetDialogMode(gdmEdit);
    ASSERT_TRUE(QVXJobForm->ReadJobData(QStringLiteral("J_NO_VALUE")));
    ModalService::pushAnswer(clicking([&](QDialog*) {
        QVXJobForm->CHBJobEnabled->setChecked(true);
        // The missing value is supplied in the same save, so the program leaves the judgement to
        // the server, and the job must end enabled.
        TClientDataSet* list = QVXJobForm->Frameprogram1->SDSPArgList();
        ASSERT_TRUE(list->Locate(QStringLiteral("POSITION"), QStringLiteral("2")));
        list->Edit();
        list->FieldByName(QStringLiteral("DEFAULT_VALUE")).SetAsString(QStringLiteral("/archive"));
        list->Post();
        sent.clear();
        QVXJobForm->BOk->click();
    }));
    QVXJobForm->Execute();
    // On failure the calls sent are printed.
    EXPECT_TRUE(storedJob(QStringLiteral("J_NO_VALUE")).startsWith(QLatin1String("ENABLED=TRUE")))
        << sent.join(QLatin1Char('\n')).toStdString();
}
