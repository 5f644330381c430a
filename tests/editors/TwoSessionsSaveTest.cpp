/*
 * Tests that the job, schedule and program dialogs do not overwrite what another session committed
 * after the dialog read the object. The fixture opens two SCOTT connections on a freshly deleted
 * sandbox file: conn, which the dialogs use, and other, through which inOtherSession runs blocks.
 * okAfter queues a modal answer that runs while the dialog is executing. That answer applies the
 * change, clicks OK, and notes whether the dialog stayed open and which error-box texts were
 * asked; it then cancels if the dialog is still open. Scheduler calls land in sent as call
 * normalises them, and read checks what this session sees.
 */
#include "editors/QVXJobDialog.h"
#include "editors/QVXProgramDialog.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXScheduleDialog.h"

#include "EditorSandboxFixture.h"

#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

// Two sessions of SCOTT on one sandbox file: the dialogs' and another that changes the object while its
// dialog is open. Another session's change is never undone.
namespace {

// Normalises a recorded call so tests can compare bare statements: whitespace is collapsed first,
// then an uppercase BEGIN/END wrapper is cut off; "BEGIN\n  x;\n END;" simplifies to "BEGIN x;
// END;" (13 chars), and mid(6, 13 - 11) gives "x;".
QString call(const QString& text)
{
    QString s = text.simplified();
    // Only when both the "BEGIN " prefix (6 chars) and the " END;" suffix (5 chars) are present,
    // hence the 11; other text, including lowercase begin, passes through simplified only.
    if (s.startsWith(QLatin1String("BEGIN ")) && s.endsWith(QLatin1String(" END;")))
        s = s.mid(6, s.size() - 11);
    return s;
}

class TwoSessions : public EditorSandboxFixture<>
{
public:
    // Each test starts from a new sandbox file, so objects made or dropped by an earlier test
    // cannot leak into this one.
    void SetUp() override
    {
        sandbox::registerSandboxDriver();
        sandboxName = QStringLiteral("saves_two_sessions");
        QDir().mkpath(sandbox::Server::folder());
        // The write-ahead and shared-memory files are removed too; otherwise their content would
        // be replayed into the new database.
        for (const char* suffix : {".db", ".db-wal", ".db-shm"})
            QFile::remove(sandbox::Server::folder() + sandboxName + QLatin1String(suffix));
        // Not registered: each connection opens the file.
        connectAsScott();
        // A second, independent connection to the same file; its changes are made outside the
        // dialog's session, as another user's would be.
        other = std::make_unique<TSQLConnection>();
        other->Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:") + sandboxName);
        other->Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("SCOTT"));
        other->Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
        other->Open();
        // Forms are created only after the script recorder is set; they are owned here and deleted
        // in TearDown.
        CoreHost::SetScriptRecorder(&TSQLScript::instance());
        QVXJobForm = new TQVXJobForm();
        QvxScheduleForm = new TQvxScheduleForm();
        QvxProgramForm = new TQvxProgramForm();
        // From here on, sent holds each scheduler call in the form call returns, which is what the
        // expected strings below are written against.
        recordSchedulerCalls(call);
    }
    // Forms are deleted before the connections they were given, and the scheduler is detached from
    // conn before conn and ora go; the sandbox files are removed last, once no connection holds
    // them.
    void TearDown() override
    {
        delete QvxProgramForm;
        delete QvxScheduleForm;
        delete QVXJobForm;
        QvxProgramForm = nullptr;
        QvxScheduleForm = nullptr;
        QVXJobForm = nullptr;
        other.reset();
        // listener is -1 when none was added, so removal is skipped.
        if (listener >= 0)
            StatementMonitor::removeListener(listener);
        listener = -1;
        CoreHost::SetScriptRecorder(nullptr);
        DBMSScheduler->SetSQLConnection(nullptr);
        conn = nullptr;
        ora.reset();
        for (const char* suffix : {".db", ".db-wal", ".db-shm"})
            QFile::remove(sandbox::Server::folder() + sandboxName + QLatin1String(suffix));
    }

    // ParamCheck is off so the PL/SQL block is sent as written, without being scanned for
    // parameters.
    void inOtherSession(const QString& block)
    {
        TSQLQuery q;
        q.SetSQLConnection(other.get());
        q.ParamCheck = false;
        q.SQL = QStringList{block};
        q.ExecSQL();
    }
    // A column of an object as this session reads it.
    QString read(const QString& sql, const QString& name)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.SQL = QStringList{sql};
        q.ParamByName(QStringLiteral("N")).SetAsString(name);
        q.Open();
        return q.IsEmpty() ? QStringLiteral("<none>") : q.Fields(0).AsString();
    }
    // OK in the opened dialog after the change; whether it stayed open, and what the boxes said.
    struct Outcome
    {
        bool open = false;
        QStringList boxes;
    };
    // The change runs inside the queued answer, i.e. after the dialog has read the object and
    // while it is modal. clearAsked and sent.clear make the outcome reflect only what OK did. When
    // boxExpected, one OK answer is queued for the error box; result() still mrNone means OK kept
    // the dialog open, and cancel then closes it so Execute returns.
    Outcome okAfter(TEditorDialog* form, QPushButton* okButton, QPushButton* cancelButton, bool boxExpected,
                    const std::function<void()>& change)
    {
        Outcome o;
        ModalService::pushAnswer(clicking([&](QDialog*) {
            change();
            ModalService::clearAsked();
            sent.clear();
            if (boxExpected)
                ModalService::pushAnswer(ok());
            okButton->click();
            o.open = form->result() == mrNone;
            for (const ModalRequest& r : ModalService::asked())
                if (r.dialogName == QLatin1String("OraErrorDialog"))
                    o.boxes << r.text;
            if (o.open)
                cancelButton->click();
        }));
        form->Execute();
        // Every queued answer must be used: if a box was expected but none appeared, the extra
        // ok() answer stays pending and this fails.
        EXPECT_EQ(ModalService::pendingAnswers(), 0);
        return o;
    }
    // Reads the current server state into the edit dialog; the test asserts the returned success.
    bool openJob(const QString& name)
    {
        QVXJobForm->SetSQLConnection(conn);
        QVXJobForm->SetDialogMode(gdmEdit);
        return QVXJobForm->ReadJobData(name);
    }

    std::unique_ptr<TSQLConnection> other;
};

} // namespace

// The dialog opens J_TWO; the other session changes one attribute and commits; the dialog changes only the
// comment. OK names what changed and sends nothing; reopened, the dialog shows the new state, and the
// comment alone is sent, with no disable and no enable: the other change and its enabled state stay.
TEST_F(TwoSessions, AJobChangedMeanwhileIsNotOverwritten)
{
    // Each case has one attribute the other session changes, the name the box must use for it, and
    // the column whose value must survive the later save.
    const struct
    {
        const char* title;
        const char* block;
        const char* named;  // in the box
        const char* column; // what the other session set, read back after the second save
        const char* value;
    } cases[] = {
        {"max runs", "begin dbms_scheduler.set_attribute(name => 'J_TWO', attribute => 'max_runs', value => 7); end;",
         "max runs", "MAX_RUNS", "7"},
        {"repeat interval",
         "begin dbms_scheduler.set_attribute(name => 'J_TWO', attribute => 'repeat_interval', value => "
         "'FREQ=HOURLY'); end;",
         "repeat interval", "REPEAT_INTERVAL", "FREQ=HOURLY"},
        {"action",
         "begin dbms_scheduler.set_attribute(name => 'J_TWO', attribute => 'job_action', value => 'begin null; "
         "null; end;'); end;",
         "job action", "JOB_ACTION", "begin null; null; end;"},
        {"priority",
         "begin dbms_scheduler.set_attribute(name => 'J_TWO', attribute => 'job_priority', value => 2); end;",
         "job priority", "JOB_PRIORITY", "2"},
        {"disabled", "begin dbms_scheduler.disable('J_TWO'); end;", "enabled", "ENABLED", "FALSE"},
    };
    // J_TWO is created fresh in each pass and dropped at its end, so cases do not see each other's
    // changes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        inOtherSession(QStringLiteral(
            "begin dbms_scheduler.create_job(job_name => 'J_TWO', job_type => 'PLSQL_BLOCK', job_action => 'begin "
            "null; end;', start_date => systimestamp + 1, repeat_interval => 'FREQ=DAILY', enabled => TRUE, "
            "comments => 'two'); end;"));
        const QString column = QString::fromLatin1(c.column);
        const QString sql = QStringLiteral("select %1 from USER_SCHEDULER_JOBS where JOB_NAME = :N").arg(column);
        ASSERT_TRUE(openJob(QStringLiteral("J_TWO")));
        // The user edits only the comment, yet OK must still refuse, because the object no longer
        // matches what the dialog read.
        const Outcome first = okAfter(QVXJobForm, QVXJobForm->BOk, QVXJobForm->BitBtn2, true, [&] {
            inOtherSession(QString::fromLatin1(c.block));
            QVXJobForm->EDJobDesc->setText(QStringLiteral("mine"));
        });
        EXPECT_TRUE(first.open);
        ASSERT_EQ(first.boxes.size(), 1);
        // The changed name may end the list or be followed by others, hence the check for either
        // "." or ",".
        EXPECT_TRUE(first.boxes.first().contains(QStringLiteral(": %1.").arg(QLatin1String(c.named))) ||
                    first.boxes.first().contains(QStringLiteral(": %1,").arg(QLatin1String(c.named))))
            << first.boxes.first().toStdString();
        EXPECT_TRUE(first.boxes.first().contains(QLatin1String("Nothing was sent.")))
            << first.boxes.first().toStdString();
        EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
        // The comment is still the one it was created with, which confirms that the refused OK
        // wrote nothing.
        EXPECT_EQ(read(QStringLiteral("select COMMENTS from USER_SCHEDULER_JOBS where JOB_NAME = :N"),
                       QStringLiteral("J_TWO")),
                  QStringLiteral("two"));

        // Reopened: the dialog reads the new state, and the comment alone goes.
        ASSERT_TRUE(openJob(QStringLiteral("J_TWO")));
        // The reopened dialog shows the current state: the box is unchecked only in the case where
        // the other session disabled the job.
        EXPECT_EQ(QVXJobForm->CHBJobEnabled->isChecked(), QLatin1String(c.column) != QLatin1String("ENABLED"));
        const Outcome second = okAfter(QVXJobForm, QVXJobForm->BOk, QVXJobForm->BitBtn2, false,
                                       [&] { QVXJobForm->EDJobDesc->setText(QStringLiteral("mine")); });
        EXPECT_FALSE(second.open);
        EXPECT_TRUE(second.boxes.isEmpty()) << second.boxes.join(QLatin1Char('\n')).toStdString();
        // Exactly one call, for the comment alone, with the owner-qualified quoted name; no
        // disable/enable pair wraps it.
        EXPECT_EQ(sent, QStringList{QStringLiteral("sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J_TWO\"' , "
                                                   "attribute => 'comments', value=>'mine');")});
        // The other session's value is still there after this session's save.
        EXPECT_EQ(read(sql, QStringLiteral("J_TWO")), QString::fromLatin1(c.value));
        // Enabled stays as the other session left it: FALSE only in the "disabled" case, TRUE in
        // all others.
        EXPECT_EQ(read(QStringLiteral("select ENABLED from USER_SCHEDULER_JOBS where JOB_NAME = :N"),
                       QStringLiteral("J_TWO")),
                  QLatin1String(c.column) == QLatin1String("ENABLED") ? QStringLiteral("FALSE")
                                                                      : QStringLiteral("TRUE"));
        inOtherSession(QStringLiteral("begin dbms_scheduler.drop_job('J_TWO'); end;"));
    }
}

// The schedule dialog the same way: the other session's new interval stays.
TEST_F(TwoSessions, AScheduleChangedMeanwhileIsNotOverwritten)
{
    // The repeat interval is the value the other session changes and this session must leave
    // alone.
    const QString sql = QStringLiteral("select REPEAT_INTERVAL from USER_SCHEDULER_SCHEDULES where SCHEDULE_NAME = :N");
    auto openSchedule = [this] {
        QvxScheduleForm->SetSQLConnection(conn);
        QvxScheduleForm->SetDialogMode(gdmEdit);
        return QvxScheduleForm->ReadScheduleData(QStringLiteral("S_NIGHTLY"));
    };
    ASSERT_TRUE(openSchedule());
    const Outcome first = okAfter(QvxScheduleForm, QvxScheduleForm->BOk, QvxScheduleForm->BitBtn2, true, [&] {
        inOtherSession(QStringLiteral("begin dbms_scheduler.set_attribute(name => 'S_NIGHTLY', attribute => "
                                      "'repeat_interval', value => 'FREQ=DAILY;BYHOUR=4'); end;"));
        QvxScheduleForm->EDScheduleDesc->setText(QStringLiteral("mine"));
    });
    EXPECT_TRUE(first.open);
    ASSERT_EQ(first.boxes.size(), 1);
    // The box names the changed attribute after a fixed lead-in.
    EXPECT_TRUE(first.boxes.first().contains(QLatin1String("after this dialog read it: repeat interval.")))
        << first.boxes.first().toStdString();
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(openSchedule());
    // After reopening, the calendar expression box holds the other session's interval, so a later
    // save cannot send back the old one.
    EXPECT_EQ(QvxScheduleForm->FrameSchedule1->MRepeatCalendarExpression->toPlainText(),
              QStringLiteral("FREQ=DAILY;BYHOUR=4"));
    const Outcome second = okAfter(QvxScheduleForm, QvxScheduleForm->BOk, QvxScheduleForm->BitBtn2, false,
                                   [&] { QvxScheduleForm->EDScheduleDesc->setText(QStringLiteral("mine")); });
    EXPECT_FALSE(second.open);
    EXPECT_EQ(sent, QStringList{QStringLiteral("sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"S_NIGHTLY\"' , "
                                               "attribute => 'comments', value=>'mine');")});
    EXPECT_EQ(read(sql, QStringLiteral("S_NIGHTLY")), QStringLiteral("FREQ=DAILY;BYHOUR=4"));
}

// The same for a program: a change of another session to a column or to an argument definition is named,
// nothing is sent; an OK that sends nothing says nothing; reopened, only the comment is sent.
TEST_F(TwoSessions, AProgramChangedMeanwhileIsNotOverwritten)
{
    auto openProgram = [this] {
        QvxProgramForm->SetSQLConnection(conn);
        QvxProgramForm->SetDialogMode(gdmEdit);
        return QvxProgramForm->ReadNamedProgramData(QStringLiteral("P_ARCHIVE"));
    };
    // In the first case both sessions change the same comment. In the second, an argument
    // definition changes. In the third, the program is dropped; that case comes last because
    // nothing runs on P_ARCHIVE after it.
    const struct
    {
        const char* otherChange;
        const char* named;
        const char* mine;
    } cases[] = {
        {"begin dbms_scheduler.set_attribute('P_ARCHIVE', 'comments', 'theirs'); end;", ": comments.", "mine"},
        {"begin dbms_scheduler.define_program_argument('P_ARCHIVE', 2, 'P_TARGET', 'VARCHAR2', '/theirs'); end;",
         ": argument definitions.", "mine too"},
        {"begin dbms_scheduler.drop_program('P_ARCHIVE', force => TRUE); end;", "does not exist any more", "last"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.otherChange);
        ASSERT_TRUE(openProgram());
        const Outcome o = okAfter(QvxProgramForm, QvxProgramForm->BOk, QvxProgramForm->BitBtn2, true, [&] {
            inOtherSession(QLatin1String(c.otherChange));
            QvxProgramForm->EDProgramDesc->setText(QLatin1String(c.mine));
        });
        EXPECT_TRUE(o.open);
        ASSERT_EQ(o.boxes.size(), 1);
        EXPECT_TRUE(o.boxes.first().contains(QLatin1String(c.named))) << o.boxes.first().toStdString();
        EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
        // A dropped program cannot be reopened, so the remaining steps apply only to the first two
        // cases.
        if (QLatin1String(c.otherChange).contains(QLatin1String("drop_program")))
            continue;
        // Untouched, OK sends nothing and finds nothing to say.
        ASSERT_TRUE(openProgram());
        // The other session changes the comment again after this read, but the user touches
        // nothing: OK closes without a box and sends nothing, so a conflict matters only when
        // there is something to send.
        const Outcome untouched = okAfter(QvxProgramForm, QvxProgramForm->BOk, QvxProgramForm->BitBtn2, false, [&] {
            inOtherSession(QStringLiteral("begin dbms_scheduler.set_attribute('P_ARCHIVE', 'comments', 'again'); "
                                          "end;"));
        });
        EXPECT_FALSE(untouched.open);
        EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(openProgram());
        // The same value is set again on a fresh read, and only that comment call goes out.
        const Outcome second = okAfter(QvxProgramForm, QvxProgramForm->BOk, QvxProgramForm->BitBtn2, false,
                                       [&] { QvxProgramForm->EDProgramDesc->setText(QLatin1String(c.mine)); });
        EXPECT_FALSE(second.open);
        EXPECT_EQ(sent, QStringList{QStringLiteral("sys.dbms_scheduler.set_attribute( name=> "
                                                   "'\"SCOTT\".\"P_ARCHIVE\"' , attribute => 'comments', "
                                                   "value=>'%1');")
                                        .arg(QLatin1String(c.mine))});
    }
}

// "SQL.." on a program another session changed meanwhile shows the box OK would show, and no script.
TEST_F(TwoSessions, AProgramPreviewSaysWhatOkWouldSay)
{
    QvxProgramForm->SetSQLConnection(conn);
    QvxProgramForm->SetDialogMode(gdmEdit);
    ASSERT_TRUE(QvxProgramForm->ReadNamedProgramData(QStringLiteral("P_ARCHIVE")));
    // The conflicting change lands after the dialog's read and before the user's edit, as in the
    // OK tests.
    inOtherSession(QStringLiteral("begin dbms_scheduler.set_attribute('P_ARCHIVE', 'comments', 'theirs'); end;"));
    QvxProgramForm->EDProgramDesc->setText(QStringLiteral("mine"));
    ModalService::clearAsked();
    sent.clear();
    // One answer is queued, so a second dialog, such as a script window after the box, would find
    // none.
    ModalService::pushAnswer(ok());
    QvxProgramForm->BShowSQL->click();
    QStringList asked;
    for (const ModalRequest& r : ModalService::asked())
        asked << r.dialogName + QStringLiteral(": ") + r.text;
    // Exactly one dialog is asked for, and it must be the error box, not a script preview.
    ASSERT_EQ(asked.size(), 1) << asked.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(asked.first().startsWith(QLatin1String("OraErrorDialog: "))) << asked.first().toStdString();
    EXPECT_TRUE(asked.first().contains(QLatin1String(": comments."))) << asked.first().toStdString();
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ModalService::pendingAnswers(), 0);
    // The preview wrote nothing: the other session's comment is still stored.
    EXPECT_EQ(read(QStringLiteral("select COMMENTS from USER_SCHEDULER_PROGRAMS where PROGRAM_NAME = :N"),
                   QStringLiteral("P_ARCHIVE")),
              QStringLiteral("theirs"));
}
