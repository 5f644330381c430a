#include "editors/QVXJobDialog.h"
#include "editors/QVXJobWizard.h"
#include "editors/QVXProgramFrame.h"
#include "editors/QVXRepeatingFrame.h"
#include "platform/widgets/PageControl.h"

#include "EditorSandboxFixture.h"

#include "core/QVXOraErrorDialog.h"
#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/SpinEdit.h"
#include "views/QVXSQLScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The call of a block as one line.
QString call(const QString& text)
{
    QString s = text.simplified();
    if (s.startsWith(QLatin1String("BEGIN ")) && s.endsWith(QLatin1String(" END;")))
        s = s.mid(6, s.size() - 11);
    return s;
}

QString disableCall(const char* job)
{
    return QStringLiteral("sys.dbms_scheduler.disable( name => '\"SCOTT\".\"%1\"');").arg(QString::fromLatin1(job));
}
QString attributeCall(const char* job, const char* attribute)
{
    return QStringLiteral("sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"%1\"' , attribute => '%2'")
        .arg(QString::fromLatin1(job), QString::fromLatin1(attribute));
}

QString createCall(const char* job)
{
    return QStringLiteral("sys.dbms_scheduler.create_job(job_name => '\"SCOTT\".\"%1\"'").arg(QString::fromLatin1(job));
}

// The user picks an entry of a drop-down list.
void pick(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// What happens to a job, or to what a new job names, while its dialog is open, and what OK then meets first.
struct DropCase
{
    const char* title;
    // The job edited in the job dialog; none: the job wizard makes J_NEW.
    const char* job;
    // The user's input in the dialog, before OK.
    std::function<void(TQVXJobForm*)> change;
    // Run by another session of SCOTT while the dialog is open; or, with fault set, a storage
    // failure the server reports for the first call whose text holds this.
    const char* meanwhile;
    const char* fault;
    // The call that fails (its start) and the server's error its box must name; with no call, the
    // check before the first call refuses the save and its box names what happened meanwhile.
    QString failedCall;
    const char* error;
    // The job was enabled when read (or ticked so in the wizard) and the failure comes after the save had
    // disabled (or created) it: it stays disabled.
    bool leftDisabled;
};

void PrintTo(const DropCase& c, std::ostream* os)
{
    *os << c.title;
}

const char* const kFullDisk = "ORA-01653: unable to extend table SCOTT.SB_JOBS by 8 in tablespace USERS";

const DropCase kCases[] = {
    {"JobDropped", "J_STATS", [](TQVXJobForm* f) { f->EDJobDesc->setText(QStringLiteral("Changed")); },
     "begin dbms_scheduler.drop_job('J_STATS'); end;", nullptr, QString(), "The job J_STATS does not exist any more",
     false},
    {"JobDroppedWithForceWhileItsAttributesWereChanged", "J_CLEANUP",
     [](TQVXJobForm* f) {
         f->EDJobDesc->setText(QStringLiteral("Changed meanwhile"));
         f->SPMaxRuns->SetValue(7);
         f->CHBrestartable->setChecked(!f->CHBrestartable->isChecked());
     },
     "begin dbms_scheduler.drop_job(job_name => 'J_CLEANUP', force => true); end;", nullptr, QString(),
     "The job J_CLEANUP does not exist any more", false},
    {"ItsScheduleDropped", "J_CLEANUP", [](TQVXJobForm* f) { f->EDJobDesc->setText(QStringLiteral("Changed")); },
     "begin dbms_scheduler.drop_schedule(schedule_name => 'S_NIGHTLY', force => true); end;", nullptr, QString(),
     "Another session changed the job J_CLEANUP after this dialog read it: ", false},
    {"ItsProgramDropped", "J_CLEANUP", [](TQVXJobForm* f) { f->EDJobDesc->setText(QStringLiteral("Changed")); },
     "begin dbms_scheduler.drop_program(program_name => 'P_CLEANUP', force => true); end;", nullptr, QString(),
     "Another session changed the job J_CLEANUP after this dialog read it: ", false},
    {"ADisabledJobTickedEnabledThenDropped", "J_ADHOC", [](TQVXJobForm* f) { f->CHBJobEnabled->setChecked(true); },
     "begin dbms_scheduler.drop_job('J_ADHOC'); end;", nullptr, QString(), "The job J_ADHOC does not exist any more",
     false},
    {"AnEnabledJobUntickedThenDropped", "J_STATS", [](TQVXJobForm* f) { f->CHBJobEnabled->setChecked(false); },
     "begin dbms_scheduler.drop_job('J_STATS'); end;", nullptr, QString(), "The job J_STATS does not exist any more",
     false},
    // The save had disabled the enabled job to change when it runs when a later call failed: it is not
    // enabled again.
    {"AnEnabledJobWhoseSaveFailsPartWay", "J_STATS",
     [](TQVXJobForm* f) {
         f->EDJobDesc->setText(QStringLiteral("Changed"));
         f->FrameRepeat1->PGCPeriod->setCurrentWidget(f->FrameRepeat1->TBComplex);
         f->FrameRepeat1->MComplex->setPlainText(QStringLiteral("FREQ=HOURLY;INTERVAL=4"));
     },
     nullptr, "'repeat_interval'", attributeCall("J_STATS", "repeat_interval"), kFullDisk, true},
    {"ItsProgramDroppedWhileTheWizardIsOpen", nullptr,
     [](TQVXJobForm* f) {
         pick(f->CBJobType, QStringLiteral("Named Program"));
         pick(f->CBProgramName, QStringLiteral("\"SCOTT\".\"P_CLEANUP\""));
         pick(f->CBScheduleType, QStringLiteral("Immediate"));
     },
     "begin dbms_scheduler.drop_program(program_name => 'P_CLEANUP', force => true); end;", nullptr,
     createCall("J_NEW"), "ORA-27476: \"SCOTT\".\"P_CLEANUP\" does not exist", false},
    {"ItsScheduleDroppedWhileTheWizardIsOpen", nullptr,
     [](TQVXJobForm* f) {
         pick(f->CBScheduleType, QStringLiteral("Named Schedule"));
         pick(f->CBNamedSchedules, QStringLiteral("\"SCOTT\".\"S_NIGHTLY\""));
     },
     "begin dbms_scheduler.drop_schedule(schedule_name => 'S_NIGHTLY', force => true); end;", nullptr,
     createCall("J_NEW"), "ORA-27476: \"SCOTT\".\"S_NIGHTLY\" does not exist", false},
    // The job is made; the enable that would follow is not sent.
    {"ACallAfterTheWizardsCreateFails", nullptr,
     [](TQVXJobForm* f) {
         f->CHBJobEnabled->setChecked(true);
         pick(f->CBScheduleType, QStringLiteral("Immediate"));
     },
     nullptr, "'restartable'", attributeCall("J_NEW", "restartable"), kFullDisk, true},
};

// The job dialog and the wizard on the demo sandbox of SCOTT, and a second session of SCOTT on the same server.
template <class Base> class JobDialogSessions : public EditorSandboxFixture<Base>
{
public:
    void SetUp() override
    {
        this->openDemoSandbox(QStringLiteral("jobdropped"));
        QVXJobForm = new TQVXJobForm();
        QVXJobWizardForm = new TQVXJobWizardForm();
        this->recordSchedulerCalls(call);
    }
    void TearDown() override
    {
        delete QVXJobWizardForm;
        delete QVXJobForm;
        QVXJobWizardForm = nullptr;
        QVXJobForm = nullptr;
        other.reset();
        EditorSandboxFixture<Base>::TearDown();
    }

    void inAnotherSession(const QString& block)
    {
        if (!other) {
            other = std::make_unique<TSQLConnection>();
            other->Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:") + this->sandboxName);
            other->Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("SCOTT"));
            other->Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
            other->Open();
        }
        TSQLQuery q;
        q.SetSQLConnection(other.get());
        q.ParamCheck = false;
        q.SQL = QStringList{block};
        q.ExecSQL();
    }
    QString storedEnabled(const QString& job)
    {
        TSQLQuery q;
        q.SetSQLConnection(this->conn);
        q.SQL = QStringList{QStringLiteral("select ENABLED from USER_SCHEDULER_JOBS where JOB_NAME = :N")};
        q.ParamByName(QStringLiteral("N")).SetAsString(job);
        q.Open();
        return q.IsEmpty() ? QStringLiteral("<gone>") : q.FieldByName(QStringLiteral("ENABLED")).AsString();
    }
    static int errorBoxes()
    {
        int n = 0;
        for (const ModalRequest& r : ModalService::asked())
            n += r.kind == ModalRequest::Dialog && r.dialogName == QLatin1String("OraErrorDialog");
        return n;
    }
    // The error box answered with OK, its headline and text kept.
    static ModalAnswer readBox(QString* text)
    {
        ModalAnswer a;
        a.action = [text](QDialog* d) {
            auto* e = qobject_cast<TOraErrorDialog*>(d);
            *text = e->LBText()->text() + QLatin1Char('\n') + e->MErrTextDetail()->toPlainText();
            text->replace(QLatin1String("\r\n"), QLatin1String("\n"));
        };
        return a;
    }
    // What OK did with the dialog: still open (OK refused, the close button too), and what Cancel then made of it.
    struct AfterOk
    {
        bool open = false;
        bool closedByCancel = false;
        int result = mrNone;
        QString box;
    };
    AfterOk okThenCancel(TEditorDialog* dialog, QPushButton* okButton, QPushButton* cancelButton)
    {
        AfterOk after;
        ModalService::pushAnswer(clicking([&](QDialog*) {
            ModalService::pushAnswer(readBox(&after.box));
            okButton->click();
            QCloseEvent close;
            QApplication::sendEvent(dialog, &close);
            after.open = dialog->result() == mrNone && !close.isAccepted() && !dialog->AllowCloseWindow;
            cancelButton->click();
            after.closedByCancel = dialog->result() == mrCancel;
        }));
        after.result = dialog->Execute();
        return after;
    }

    std::unique_ptr<TSQLConnection> other;
};

using JobDroppedMeanwhile = JobDialogSessions<::testing::TestWithParam<DropCase>>;
using JobSaveRetry = JobDialogSessions<::testing::Test>;

} // namespace

// OK on a job changed under the dialog stops at the first call that fails: one box with the server's
// error, nothing sent after it, the dialog still open until Cancel. "SQL.." shows the refusal OK meets
// before the first call in the same box, and otherwise records the whole save.
TEST_P(JobDroppedMeanwhile, OkStopsAtTheFirstFailedCall)
{
    const DropCase& c = GetParam();
    const QString job = QString::fromLatin1(c.job ? c.job : "J_NEW");
    TQVXJobForm* form = c.job ? QVXJobForm : QVXJobWizardForm;
    form->SetSQLConnection(conn);
    if (c.job) {
        form->SetDialogMode(gdmEdit);
        ASSERT_TRUE(form->ReadJobData(job));
    } else {
        form->SetDialogMode(gdmNew);
        form->Frameprogram1->SetTextSQLBlockToNew();
        QVXJobWizardForm->SetStartOfWizard();
        form->EDJobName->setText(job);
        form->CHBJobEnabled->setChecked(false);
    }
    if (c.change)
        c.change(form);
    if (!c.job) {
        QVXJobWizardForm->NextStep();
        QVXJobWizardForm->NextStep();
    }
    ASSERT_TRUE(form->BOk->isEnabled());
    if (c.meanwhile)
        inAnotherSession(QString::fromLatin1(c.meanwhile));
    const QString enabledBefore = storedEnabled(job);

    // The preview sends nothing.
    sent.clear();
    ModalService::clearAsked();
    QString previewBox;
    ModalService::pushAnswer(c.failedCall.isEmpty() ? readBox(&previewBox) : ok());
    form->BShowSQL->click();
    const QStringList recorded = TSQLScript::instance().SQLLog();
    if (c.failedCall.isEmpty()) {
        EXPECT_TRUE(recorded.isEmpty()) << recorded.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(errorBoxes(), 1);
        EXPECT_TRUE(previewBox.contains(QString::fromLatin1(c.error))) << previewBox.toStdString();
    } else {
        ASSERT_FALSE(recorded.isEmpty());
        EXPECT_EQ(errorBoxes(), 0);
    }
    if (!c.job)
        EXPECT_TRUE(call(recorded.first()).startsWith(createCall("J_NEW"))) << call(recorded.first()).toStdString();
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedEnabled(job), enabledBefore);

    if (c.fault)
        server->failNext(QRegularExpression(QRegularExpression::escape(QString::fromLatin1(c.fault))),
                         QString::fromLatin1(kFullDisk));
    ModalService::clearAsked();
    sent.clear();
    const AfterOk after = okThenCancel(form, form->BOk, form->BitBtn2);
    const std::string calls = sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(errorBoxes(), 1) << calls;
    EXPECT_TRUE(after.box.contains(QString::fromLatin1(c.error))) << after.box.toStdString();
    EXPECT_TRUE(after.open) << calls;
    EXPECT_TRUE(after.closedByCancel);
    EXPECT_EQ(after.result, mrCancel);
    if (c.failedCall.isEmpty()) {
        // Refused before the first call: nothing sent, the job as the other session left it.
        EXPECT_TRUE(sent.isEmpty()) << calls;
        EXPECT_TRUE(after.box.contains(QLatin1String("Nothing was sent."))) << after.box.toStdString();
        EXPECT_EQ(storedEnabled(job), enabledBefore);
        return;
    }
    EXPECT_TRUE(form->LastSaveFailed());
    // The failed call is the last one sent.
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.last().startsWith(QStringLiteral("failed: ") + c.failedCall)) << calls;
    for (int i = 0; i + 1 < sent.size(); ++i)
        EXPECT_FALSE(sent[i].startsWith(QLatin1String("failed: "))) << calls;
    // The box says what of the save holds.
    const QString applied = sent.size() == 1
                                ? QStringLiteral("No call was applied before this one.")
                                : QStringLiteral("Already applied (not undone):\n  ") +
                                      (c.job ? QStringLiteral("disable") : QStringLiteral("create_job (not enabled)"));
    EXPECT_TRUE(after.box.contains(applied)) << after.box.toStdString();
    if (c.leftDisabled) {
        EXPECT_EQ(storedEnabled(job), QStringLiteral("FALSE"));
    }
    if (c.leftDisabled && c.job) {
        // The box says so first.
        EXPECT_TRUE(after.box.startsWith(QStringLiteral("The job %1 is now DISABLED: ").arg(job)))
            << after.box.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, JobDroppedMeanwhile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.title); });

// After a save that stopped part-way, OK again sends only what is still missing: the call that failed
// and the enable of the job the first attempt left disabled; the dialog then closes.
TEST_F(JobSaveRetry, OkAgainAfterAFailureCompletesTheSave)
{
    QVXJobForm->SetSQLConnection(conn);
    QVXJobForm->SetDialogMode(gdmEdit);
    ASSERT_TRUE(QVXJobForm->ReadJobData(QStringLiteral("J_STATS")));
    QVXJobForm->EDJobDesc->setText(QStringLiteral("Changed"));
    QVXJobForm->FrameRepeat1->PGCPeriod->setCurrentWidget(QVXJobForm->FrameRepeat1->TBComplex);
    QVXJobForm->FrameRepeat1->MComplex->setPlainText(QStringLiteral("FREQ=HOURLY;INTERVAL=4"));
    server->failNext(QRegularExpression(QStringLiteral("'repeat_interval'")), QString::fromLatin1(kFullDisk));
    bool openAfterFirst = false;
    QString enabledBetween;
    bool boxOnRetry = true;
    ModalService::pushAnswer(clicking([&](QDialog*) {
        ModalService::pushAnswer(ok()); // the box of the failed call
        QVXJobForm->BOk->click();
        openAfterFirst = QVXJobForm->result() == mrNone;
        enabledBetween = storedEnabled(QStringLiteral("J_STATS"));
        ModalService::clearAsked();
        sent.clear();
        QVXJobForm->BOk->click();
        boxOnRetry = errorBoxes() > 0;
    }));
    EXPECT_EQ(QVXJobForm->Execute(), mrOk);
    EXPECT_TRUE(openAfterFirst);
    EXPECT_EQ(enabledBetween, QStringLiteral("FALSE"));
    EXPECT_FALSE(boxOnRetry);
    EXPECT_FALSE(QVXJobForm->LastSaveFailed());
    EXPECT_EQ(sent, (QStringList{attributeCall("J_STATS", "repeat_interval") +
                                     QStringLiteral(", value=>'FREQ=HOURLY;INTERVAL=4');"),
                                 QStringLiteral("sys.dbms_scheduler.enable( name => '\"SCOTT\".\"J_STATS\"');")}));
    EXPECT_EQ(storedEnabled(QStringLiteral("J_STATS")), QStringLiteral("TRUE"));
}
