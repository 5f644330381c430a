#include "editors/QVXFrameExecutableWizard.h"
#include "editors/QVXJobDialog.h"
#include "editors/QVXProgramDialog.h"
#include "editors/QVXProgramFrame.h"
#include "editors/QVXRepeatingFrame.h"

#include "EditorSandboxFixture.h"

#include "core/QVXMisc.h"
#include "platform/Modal.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/PageControl.h"
#include "views/QVXSQLScript.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The program and job dialogs on values a damaged or hand-edited sandbox file holds and a real server
// refuses: SCOTT's executable program P_BACKUP with two argument definitions, the job J_DAMAGED that
// runs it with a value for each and the job J_INLINE that runs an executable of its own with two
// values. The damage is written straight into the storage.
class DamagedStore : public EditorSandboxFixture<>
{
public:
    void SetUp() override
    {
        openDemoSandbox(QStringLiteral("damaged"));
        for (int p : {1, 2})
            server->addProgramArgument(QStringLiteral("SCOTT"), QStringLiteral("P_BACKUP"), p,
                                       {{QStringLiteral("ARGUMENT_NAME"), QStringLiteral("A%1").arg(p)},
                                        {QStringLiteral("ARGUMENT_TYPE"), QStringLiteral("VARCHAR2")},
                                        {QStringLiteral("DEFAULT_VALUE"), QStringLiteral("d%1").arg(p)}});
        server->execStorage(QStringLiteral("UPDATE SB_PROGRAMS SET NUMBER_OF_ARGUMENTS = 2 WHERE PROGRAM_NAME = "
                                           "'P_BACKUP'"));
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_DAMAGED"),
                       {{QStringLiteral("PROGRAM_OWNER"), QStringLiteral("SCOTT")},
                        {QStringLiteral("PROGRAM_NAME"), QStringLiteral("P_BACKUP")},
                        {QStringLiteral("NUMBER_OF_ARGUMENTS"), 2},
                        {QStringLiteral("ENABLED"), QStringLiteral("FALSE")},
                        {QStringLiteral("STATE"), QStringLiteral("DISABLED")}});
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_INLINE"),
                       {{QStringLiteral("JOB_TYPE"), QStringLiteral("EXECUTABLE")},
                        {QStringLiteral("JOB_ACTION"), QStringLiteral("/bin/true")},
                        {QStringLiteral("NUMBER_OF_ARGUMENTS"), 2},
                        {QStringLiteral("ENABLED"), QStringLiteral("FALSE")},
                        {QStringLiteral("STATE"), QStringLiteral("DISABLED")}});
        for (const char* job : {"J_DAMAGED", "J_INLINE"})
            for (int p : {1, 2})
                server->execStorage(QStringLiteral("INSERT INTO SB_JOB_ARGS (OWNER, JOB_NAME, ARGUMENT_POSITION, "
                                                   "ARGUMENT_TYPE, VALUE) VALUES ('SCOTT', '%1', %2, 'VARCHAR2', "
                                                   "'v%2')")
                                        .arg(QLatin1String(job))
                                        .arg(p));
        QvxProgramForm = new TQvxProgramForm();
        QVXJobForm = new TQVXJobForm();
        FrmExecWizard = new TFrmExecWizard();
        recordSchedulerCalls();
        // Every prompt is answered with Cancel and counted.
        ModalService::beginScript([this](const ModalRequest&) { ++boxes; });
    }
    void TearDown() override
    {
        ModalService::endScript();
        delete FrmExecWizard;
        delete QVXJobForm;
        delete QvxProgramForm;
        FrmExecWizard = nullptr;
        QVXJobForm = nullptr;
        QvxProgramForm = nullptr;
        closeSandbox();
    }

    // Opens the editor as the main window's launcher does: connection, mode, then the load.
    void openProgram()
    {
        QvxProgramForm->SetSQLConnection(conn);
        QvxProgramForm->SetDialogMode(gdmEdit);
        QvxProgramForm->ReadNamedProgramData(QStringLiteral("P_BACKUP"));
    }
    void openJob(const QString& name = QStringLiteral("J_DAMAGED"))
    {
        QVXJobForm->SetSQLConnection(conn);
        QVXJobForm->SetDialogMode(gdmEdit);
        QVXJobForm->ReadJobData(name);
        QVXJobForm->FrameRepeat1->SqlConn = conn;
    }
    // The blocks "SQL.." shows, then the calls OK sends; the dialog is left when OK keeps it open.
    void previewAndSave(TEditorDialog* form, QPushButton* okButton, QToolButton* showSql)
    {
        ModalAnswer a;
        a.useDialogResult = true;
        a.action = [this, form, okButton, showSql](QDialog*) {
            ASSERT_TRUE(showSql->isEnabled());
            ModalService::pushAnswer(ok());
            showSql->click();
            EXPECT_EQ(ModalService::pendingAnswers(), 0);
            previewed = TSQLScript::instance().SQLLog();
            sent.clear();
            okButton->click();
            if (form->result() != QDialog::Accepted)
                form->reject();
        };
        ModalService::pushAnswer(a);
        form->Execute();
    }
    QStringList stored(const QString& sql)
    {
        QStringList r;
        for (const QVariantList& row : server->storageQuery(sql)) {
            QStringList values;
            for (const QVariant& v : row)
                values << v.toString();
            r << values.join(QLatin1Char('|'));
        }
        return r;
    }

    int boxes = 0;
    QStringList previewed;
};

} // namespace

// A declared count near 2^31 (or below zero, or no number) once made the job dialog add a row per
// position and the saves send as many calls: no list and no save goes past the 255 a server keeps.
TEST_F(DamagedStore, ArgumentCountsBeyondTheLimitLoadAndSaveBounded)
{
    const char* counts[] = {"2147483647", "2147483648", "1000", "-5", "1e308", "'many'"};
    for (const char* count : counts) {
        SCOPED_TRACE(count);
        for (const char* table : {"SB_PROGRAMS", "SB_JOBS"})
            server->execStorage(
                QStringLiteral("UPDATE %1 SET NUMBER_OF_ARGUMENTS = %2 WHERE OWNER = 'SCOTT' AND "
                               "%3 IN ('P_BACKUP', 'J_INLINE')")
                    .arg(QLatin1String(table), QLatin1String(count),
                         QLatin1String(table == QLatin1String("SB_JOBS") ? "JOB_NAME" : "PROGRAM_NAME")));
        boxes = 0;
        openProgram();
        EXPECT_EQ(boxes, 0);
        EXPECT_TRUE(QvxProgramForm->BOk->isEnabled());
        EXPECT_EQ(QvxProgramForm->Frameprogram1->SDExecArgList()->RecordCount(), 2);
        // The user adds a third argument: it is defined, the count follows the list.
        QvxProgramForm->Frameprogram1->SBAddExecArgument->click();
        previewAndSave(QvxProgramForm, QvxProgramForm->BOk, QvxProgramForm->BShowSQL);
        EXPECT_LE(previewed.size(), 3) << previewed.join(QLatin1Char('\n')).toStdString();
        EXPECT_LE(sent.size(), 3) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(sent.filter(QStringLiteral("argument_position => 3")).isEmpty())
            << previewed.join(QLatin1Char('\n')).toStdString() << sent.join(QLatin1Char('\n')).toStdString();

        boxes = 0;
        openJob(QStringLiteral("J_INLINE"));
        EXPECT_LE(QVXJobForm->Frameprogram1->SDExecArgList()->RecordCount(), kMaxArguments);
        EXPECT_GE(QVXJobForm->Frameprogram1->SDExecArgList()->RecordCount(), 2);
        EXPECT_LE(boxes, 1);
        previewAndSave(QVXJobForm, QVXJobForm->BOk, QVXJobForm->BShowSQL);
        EXPECT_LE(previewed.size(), 20);
        EXPECT_LE(sent.size(), 20);
        // Back to the program as seeded for the next count.
        server->execStorage(QStringLiteral("DELETE FROM SB_PROGRAM_ARGS WHERE PROGRAM_NAME = 'P_BACKUP' AND "
                                           "ARGUMENT_POSITION > 2"));
    }
}

// A stored position that is no number once failed the whole load (the dialog could not be saved) and
// the next opening threw: the damaged row is said once per opening and kept as stored, the rest loads
// and saves, and no opening lets an exception out.
TEST_F(DamagedStore, APositionThatIsNoNumberIsKeptAsStoredAndSaidOnce)
{
    server->execStorage(QStringLiteral("UPDATE SB_PROGRAM_ARGS SET ARGUMENT_POSITION = 'two' WHERE PROGRAM_NAME = "
                                       "'P_BACKUP' AND ARGUMENT_POSITION = 2"));
    server->execStorage(QStringLiteral("UPDATE SB_JOB_ARGS SET ARGUMENT_POSITION = 'two' WHERE JOB_NAME = "
                                       "'J_DAMAGED' AND ARGUMENT_POSITION = 2"));
    const QString programArgs = QStringLiteral("SELECT ARGUMENT_POSITION, ARGUMENT_NAME, DEFAULT_VALUE FROM "
                                               "SB_PROGRAM_ARGS WHERE PROGRAM_NAME = 'P_BACKUP' ORDER BY rowid");
    const QString jobArgs = QStringLiteral("SELECT ARGUMENT_POSITION, VALUE FROM SB_JOB_ARGS WHERE JOB_NAME = "
                                           "'J_DAMAGED' ORDER BY rowid");
    const QStringList programBefore = stored(programArgs);
    const QStringList jobBefore = stored(jobArgs);
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        boxes = 0;
        ASSERT_NO_THROW(openProgram());
        EXPECT_EQ(boxes, 1);
        EXPECT_TRUE(QvxProgramForm->BOk->isEnabled());
        boxes = 0;
        previewAndSave(QvxProgramForm, QvxProgramForm->BOk, QvxProgramForm->BShowSQL);
        EXPECT_EQ(boxes, 0);
        EXPECT_TRUE(sent.filter(QStringLiteral("argument")).isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(stored(programArgs), programBefore);

        boxes = 0;
        ASSERT_NO_THROW(openJob());
        EXPECT_EQ(boxes, 1);
        EXPECT_TRUE(QVXJobForm->BOk->isEnabled());
        EXPECT_EQ(QVXJobForm->Frameprogram1->ArgumentValues().value(1), QStringLiteral("v1"));
        previewAndSave(QVXJobForm, QVXJobForm->BOk, QVXJobForm->BShowSQL);
        EXPECT_TRUE(sent.filter(QStringLiteral("argument_value")).isEmpty())
            << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(stored(jobArgs), jobBefore);
    }
}

// Damage in the job's row and in its argument values is said in the one box of the opening.
TEST_F(DamagedStore, DamagedValuesOfOneJobAreSaidInOneBox)
{
    server->execStorage(QStringLiteral("UPDATE SB_JOB_ARGS SET ARGUMENT_POSITION = 'twoJ8' WHERE JOB_NAME = "
                                       "'J_DAMAGED' AND ARGUMENT_POSITION = 2"));
    const struct
    {
        const char* priority;
        bool loads;
    } cases[] = {{"abc", false}, {"2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.priority);
        server->execStorage(QStringLiteral("UPDATE SB_JOBS SET JOB_PRIORITY = '%1' WHERE JOB_NAME = 'J_DAMAGED'")
                                .arg(QLatin1String(c.priority)));
        boxes = 0;
        ModalService::clearAsked();
        openJob();
        EXPECT_EQ(boxes, 1);
        ASSERT_EQ(ModalService::asked().size(), 1);
        EXPECT_TRUE(ModalService::asked().first().text.contains(QLatin1String("twoJ8")))
            << ModalService::asked().first().text.toStdString();
        EXPECT_EQ(QVXJobForm->BOk->isEnabled(), c.loads);
    }
}
