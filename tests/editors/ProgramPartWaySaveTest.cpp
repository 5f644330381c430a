/*
 * Tests that when a program edit's save is refused part-way, the error box lists which scheduler
 * calls were applied and which were not, the dialog stays open, and the next OK sends only the
 * calls still missing. The fixture gives each case a fresh demo sandbox, new program and
 * executable-wizard forms, and records every scheduler block in `sent` through `call`.
 * `procedures` reduces recorded calls to short names such as "define_program_argument 2" for
 * comparison. Each case sets the stored enabled flag, reads the program, arms `failNext` with a
 * pattern, then drives the dialog from a queued modal answer: edit, OK with the error box
 * answered, OK again, and cancel if still open. Stored comments, enabled flag, arguments and the
 * cleared `ErrorNote` are checked afterwards.
 */
#include "editors/QVXFrameExecutableWizard.h"
#include "editors/QVXProgramDialog.h"
#include "editors/QVXProgramFrame.h"

#include "EditorSandboxFixture.h"

#include "core/QVXOraErrorDialog.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Modal.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/PageControl.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

// An edit of a program whose save stops part-way: the box says what was applied and what was not,
// and the next OK sends only what is still missing.
namespace {

// The call of a block as one line.
QString call(const QString& text)
{
    // `simplified` collapses the block to single spaces. Then "BEGIN " (6 chars) and " END;" (5
    // chars) are cut, so "BEGIN x; END;" (13 chars) becomes mid(6, 2) = "x;". The test is
    // case-sensitive, so a lowercase "begin ... end;" block is kept whole.
    QString s = text.simplified();
    if (s.startsWith(QLatin1String("BEGIN ")) && s.endsWith(QLatin1String(" END;")))
        s = s.mid(6, s.size() - 11);
    return s;
}

// The procedure each call runs, as "define_program_argument 2" reads in a box: its name and position.
QStringList procedures(const QStringList& calls)
{
    // Captures the procedure after "sys.dbms_scheduler.". A call without that prefix yields an
    // empty name, which still adds an entry so the lists keep one item per call.
    static const QRegularExpression name(QStringLiteral("^sys\\.dbms_scheduler\\.(\\w+)"));
    static const QRegularExpression attribute(QStringLiteral("attribute => '(\\w+)'"));
    static const QRegularExpression position(QStringLiteral("argument_position => (\\d+)"));
    QStringList r;
    for (const QString& text : calls) {
        // Recorded refused calls may carry a "failed: " prefix (8 chars), which is dropped so they
        // reduce to the same name as a sent call.
        const QString c = text.startsWith(QLatin1String("failed: ")) ? text.mid(8) : text;
        QString p = name.match(c).captured(1);
        // Attribute then position are appended when present: a set_attribute with attribute =>
        // 'comments' gives "set_attribute comments", and a call with argument_position => 2 gives
        // "define_program_argument 2".
        if (const QRegularExpressionMatch m = attribute.match(c); m.hasMatch())
            p += QLatin1Char(' ') + m.captured(1);
        if (const QRegularExpressionMatch m = position.match(c); m.hasMatch())
            p += QLatin1Char(' ') + m.captured(1);
        r << p;
    }
    return r;
}

// The sandbox is opened and closed per case by open/close rather than SetUp, so each case of the
// table starts from the same stored programs.
class ProgramPartWaySave : public EditorSandboxFixture<>
{
public:
    void open()
    {
        openDemoSandbox(QStringLiteral("programpartway"));
        QvxProgramForm = new TQvxProgramForm();
        FrmExecWizard = new TFrmExecWizard();
        form = QvxProgramForm;
        frame = form->Frameprogram1;
        // From here every scheduler block the forms send is recorded in `sent`, normalized by
        // `call`.
        recordSchedulerCalls(call);
    }
    void close()
    {
        delete QvxProgramForm;
        delete FrmExecWizard;
        closeSandbox();
    }
    // Closes only while `server` is set, which covers a case whose failed ASSERT left the loop
    // before its own close().
    void TearDown() override
    {
        if (server)
            close();
    }
    // Reads one column of the program's USER_SCHEDULER_PROGRAMS row. The column name is spliced
    // into the SQL; the program name is bound. Used for COMMENTS and ENABLED.
    QString column(const QString& program, const char* name)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.SQL = QStringList{
            QStringLiteral("select %1 from USER_SCHEDULER_PROGRAMS where PROGRAM_NAME = :N").arg(QLatin1String(name))};
        q.ParamByName(QStringLiteral("N")).SetAsString(program);
        q.Open();
        return q.Fields(0).AsString();
    }
    // Returns one "position|name|default" string per argument in position order, with a null
    // default shown as "<null>", e.g. "2|P_TARGET|ARCH".
    QStringList storedArguments(const QString& program)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.SQL = QStringList{QStringLiteral("select ARGUMENT_POSITION, ARGUMENT_NAME, DEFAULT_VALUE from "
                                           "USER_SCHEDULER_PROGRAM_ARGS where PROGRAM_NAME = :N order by "
                                           "ARGUMENT_POSITION")};
        q.ParamByName(QStringLiteral("N")).SetAsString(program);
        q.Open();
        QStringList r;
        for (q.First(); !q.Eof(); q.Next())
            r << QStringList{q.Fields(0).AsString(), q.Fields(1).AsString(),
                             q.Fields(2).IsNull() ? QStringLiteral("<null>") : q.Fields(2).AsString()}
                     .join(QLatin1Char('|'));
        return r;
    }
    void setValue(TClientDataSet* list, int position, const QString& value)
    {
        ASSERT_TRUE(list->Locate(QStringLiteral("POSITION"), QString::number(position)));
        // Edit is started only from browse state; a row already in edit or insert state is written
        // as it is.
        if (list->State() == dsBrowse)
            list->Edit();
        list->FieldByName(QStringLiteral("DEFAULT_VALUE")).SetAsString(value);
        list->Post();
    }

    TQvxProgramForm* form = nullptr;
    TFrameprogram* frame = nullptr;
};

} // namespace

TEST_F(ProgramPartWaySave, TheBoxSaysWhatHoldsAndTheNextOkSendsWhatIsMissing)
{
    // Each case pairs an edit and a refused call with the expected box ending, the calls of both
    // OKs, and the stored state after the retry.
    const struct
    {
        const char* title;
        const char* program;
        bool enabledBefore;
        std::function<void(ProgramPartWaySave*)> edit;
        const char* failing; // the call the server refuses
        const char* note;    // the end of the box
        QStringList first;   // the calls of the first OK, the refused one last
        QStringList second;  // the calls of the next OK
        QStringList arguments;
        const char* comments;
        const char* enabled;
    } cases[] = {
        {"comment stored, then a definition refused",
         "P_ARCHIVE",
         true,
         [](ProgramPartWaySave* t) {
             t->form->EDProgramDesc->setText(QStringLiteral("Archives old orders"));
             t->setValue(t->frame->SDSPArgList(), 2, QStringLiteral("ARCH"));
         },
         "define_program_argument",
         "Already applied (not undone):\n  set_attribute comments\nNot applied:\n  define_program_argument 2\n"
         "  enable",
         {"set_attribute comments", "define_program_argument 2"},
         {"define_program_argument 2", "enable"},
         {"1|P_DAYS|30", "2|P_TARGET|ARCH"},
         "Archives old orders",
         "TRUE"},
        {"everything but the enable applied",
         "P_BACKUP",
         false,
         [](ProgramPartWaySave* t) {
             t->form->EDProgramDesc->setText(QStringLiteral("Nightly backup"));
             // Adding an argument yields a raised number_of_arguments and a definition of argument
             // 1, as the expected call lists show.
             t->frame->SBAddExecArgument->click();
             t->form->CHBEnabled->setChecked(true);
         },
         "dbms_scheduler\\.enable",
         "Already applied (not undone):\n  set_attribute comments\n  set_attribute number_of_arguments\n"
         "  define_program_argument 1\nNot applied:\n  enable",
         {"set_attribute comments", "set_attribute number_of_arguments", "define_program_argument 1", "enable"},
         {"enable"},
         {"1|ARG1|<null>"},
         "Nightly backup",
         "TRUE"},
        {"the count raised, the definition refused",
         "P_BACKUP",
         false,
         [](ProgramPartWaySave* t) {
             t->form->EDProgramDesc->setText(QStringLiteral("Nightly backup"));
             t->frame->SBAddExecArgument->click();
         },
         "define_program_argument",
         "Already applied (not undone):\n  set_attribute comments\n  set_attribute number_of_arguments\n"
         "Not applied:\n  define_program_argument 1",
         {"set_attribute comments", "set_attribute number_of_arguments", "define_program_argument 1"},
         {"define_program_argument 1"},
         {"1|ARG1|<null>"},
         "Nightly backup",
         "FALSE"},
        {"the first call refused",
         "P_CLEANUP",
         false,
         [](ProgramPartWaySave* t) {
             // The changed block is sent first as set_attribute program_action; refusing it means
             // nothing was applied, so the comment is retried too.
             t->frame->EDSQLBlock->setPlainText(QStringLiteral("begin null; end;"));
             t->form->EDProgramDesc->setText(QStringLiteral("Does nothing"));
         },
         "program_action",
         "No call was applied before this one.\nNot applied:\n  set_attribute program_action\n"
         "  set_attribute comments",
         {"set_attribute program_action"},
         {"set_attribute program_action", "set_attribute comments"},
         {},
         "Does nothing",
         "FALSE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        open();
        const QString program = QString::fromLatin1(c.program);
        // The starting enabled flag is written straight into sandbox storage before the form reads
        // the program.
        server->storageExec(QStringLiteral("UPDATE SB_PROGRAMS SET ENABLED = '%1' WHERE PROGRAM_NAME = '%2'")
                                .arg(QLatin1String(c.enabledBefore ? "TRUE" : "FALSE"), program));
        form->SetSQLConnection(conn);
        form->SetDialogMode(gdmEdit);
        ASSERT_TRUE(form->ReadNamedProgramData(program));
        // The pattern is matched against the next calls; the second case escapes the dot of
        // "dbms_scheduler.enable".
        server->failNext(QRegularExpression(QString::fromLatin1(c.failing)),
                         QStringLiteral("ORA-27361: program argument refused"));
        QString detail;
        bool openAfterFirst = false;
        QStringList first, second;
        // The answer runs inside form->Execute's modal loop, so the edits and both OKs happen
        // while the dialog is shown.
        ModalService::pushAnswer(clicking([&](QDialog*) {
            c.edit(this);
            ModalAnswer error;
            error.action = [&](QDialog* d) {
                auto* e = qobject_cast<TOraErrorDialog*>(d);
                ASSERT_NE(e, nullptr);
                // CRLF is turned into LF so the detail can be compared with the case's
                // "\n"-separated note.
                detail = e->MErrTextDetail()->toPlainText().replace(QLatin1String("\r\n"), QLatin1String("\n"));
            };
            ModalService::pushAnswer(error);
            form->BOk->click();
            // mrNone here means the first OK did not close the dialog.
            openAfterFirst = form->result() == mrNone;
            first = procedures(sent);
            // Cleared so `second` holds only the retry's calls.
            sent.clear();
            form->BOk->click();
            second = procedures(sent);
            // Cancels only if the retry left the dialog open; the test expects the retry to close
            // it with mrOk.
            if (form->result() == mrNone)
                form->BitBtn2->click();
        }));
        EXPECT_EQ(form->Execute(), mrOk);
        EXPECT_TRUE(openAfterFirst);
        EXPECT_TRUE(detail.startsWith(QLatin1String("ORA-27361: program argument refused"))) << detail.toStdString();
        EXPECT_TRUE(detail.endsWith(QString::fromLatin1(c.note))) << detail.toStdString();
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        // An empty expected list (the fourth case) skips the argument check.
        if (!c.arguments.isEmpty())
            EXPECT_EQ(storedArguments(program), c.arguments);
        EXPECT_EQ(column(program, "COMMENTS"), QString::fromLatin1(c.comments));
        EXPECT_EQ(column(program, "ENABLED"), QString::fromLatin1(c.enabled));
        // The note belongs to that save only.
        EXPECT_TRUE(DBMSScheduler->ErrorNote().isEmpty());
        // Deletes both forms and closes the sandbox before the next case reopens them.
        close();
    }
}
