#include "editors/QVXFrameExecutableWizard.h"

#include "ui_QVXFrameExecutableWizard.h"

#include "platform/Modal.h"
#include "platform/widgets/RadioGroup.h"
#include "views/QVXHelpDialog.h"

#include <QLayout>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

enum class Mode
{
    None,
    Exec,
    Batch
};

// What the user enters, in the order a user would: the mode first, then the shell, then the texts,
// so that every change after the mode has to bring the controls up to date itself.
struct Input
{
    Mode mode = Mode::None;
    int shell = 0;
    const char* exec = "";
    const char* customShell = "";
    const char* sw[3] = {"", "", ""};
    const char* batch = "";
    const char* par[5] = {"", "", "", "", ""};
};

QStringList list(std::initializer_list<const char*> items)
{
    QStringList r;
    for (const char* s : items)
        r << QString::fromLatin1(s);
    return r;
}

} // namespace

class ExecWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dlg = std::make_unique<TFrmExecWizard>();
        ui = dlg->ui();
        dlg->ResetControls();
        dlg->SetControls();
    }
    void TearDown() override
    {
        dlg.reset();
        delete FormHelp;
    }

    void enter(const Input& in)
    {
        if (in.mode == Mode::Exec)
            ui->CheckBox1->click();
        if (in.mode == Mode::Batch)
            ui->CheckBox2->click();
        ui->RGShellType->SetItemIndex(in.shell);
        ui->EDExecPath->setText(QString::fromLatin1(in.exec));
        ui->EDCustomShell->setText(QString::fromLatin1(in.customShell));
        QLineEdit* sw[] = {ui->EDSW1, ui->EDSW2, ui->EDSW3};
        for (int i = 0; i < 3; ++i)
            sw[i]->setText(QString::fromLatin1(in.sw[i]));
        ui->EDBatchFile->setText(QString::fromLatin1(in.batch));
        QLineEdit* par[] = {ui->EDPar1, ui->EDPar2, ui->EDPar3, ui->EDPar4, ui->EDPar5};
        for (int i = 0; i < 5; ++i)
            par[i]->setText(QString::fromLatin1(in.par[i]));
    }

    std::unique_ptr<TFrmExecWizard> dlg;
    Ui::FrmExecWizard* ui = nullptr;
};

TEST_F(ExecWizard, CommandAndArgumentsFollowTheModeAndTheShell)
{
    struct Case
    {
        const char* what;
        Input in;
        const char* command;
        QStringList args;
    };
    const Case cases[] = {
        {"executable with arguments in edits 1 and 3",
         {Mode::Exec, 0, "/opt/tools/run.sh", "", {"", "", ""}, "", {"alpha", "", " beta ", "", ""}},
         "/opt/tools/run.sh",
         list({"alpha", "beta"})},
        {"executable: the path as typed, the batch inputs left out",
         {Mode::Exec, 2, " C:\\app\\x.exe ", "C:\\sh.exe", {"/k", "", ""}, "C:\\jobs\\n.bat", {}},
         " C:\\app\\x.exe ",
         {}},
        {"system32 shell",
         {Mode::Batch, 0, "", "", {"", "", ""}, "C:\\jobs\\night.bat", {}},
         "c:\\windows\\system32\\cmd.exe",
         list({"/c", "C:\\jobs\\night.bat"})},
        {"SysWOW64 shell ignores the other shell's switches",
         {Mode::Batch, 1, "", "C:\\sh.exe", {"/k", "/q", ""}, "C:\\jobs\\night.bat", {"", "one", "", "", "two"}},
         "c:\\windows\\SysWOW64\\cmd.exe",
         list({"/c", "C:\\jobs\\night.bat", "one", "two"})},
        {"other shell with a switch in the second edit only",
         {Mode::Batch, 2, "", "C:\\tools\\sh.exe", {"", "/x", ""}, "C:\\jobs\\night.bat", {}},
         "C:\\tools\\sh.exe",
         list({"/x", "C:\\jobs\\night.bat"})},
        {"other shell without switches",
         {Mode::Batch, 2, "", "C:\\tools\\sh.exe", {"", "", ""}, "C:\\jobs\\night.bat", {"p", "", "", "", ""}},
         "C:\\tools\\sh.exe",
         list({"C:\\jobs\\night.bat", "p"})},
        {"switches as typed, blank ones left out; shell and batch file as typed",
         {Mode::Batch, 2, "", " sh ", {" /a ", "   ", "/b"}, " n.bat ", {}},
         " sh ",
         list({" /a ", "/b", " n.bat "})},
        {"blank parameters left out, the others trimmed, in edit order",
         {Mode::Exec, 0, "x", "", {"", "", ""}, "", {"y", "   ", "", "\tq", " z "}},
         "x",
         list({"y", "q", "z"})},
        {"no shell chosen: the switches, not /c",
         {Mode::Batch, -1, "", "C:\\sh.exe", {"/s", "", ""}, "n.bat", {}},
         "",
         list({"/s", "n.bat"})},
    };
    for (const Case& c : cases) {
        dlg->ResetControls();
        enter(c.in);
        EXPECT_EQ(dlg->GetCommand(), QString::fromLatin1(c.command)) << c.what;
        TArgArray args{QStringLiteral("left over")};
        dlg->GetArg(args);
        EXPECT_EQ(args, c.args) << c.what;
    }
}

TEST_F(ExecWizard, TheModesExcludeEachOtherAndMayBothBeOff)
{
    struct Case
    {
        const char* what;
        std::vector<int> clicks; // 1: CheckBox1, 2: CheckBox2
        bool exec, batch;
    };
    const Case cases[] = {
        {"executable", {1}, true, false},
        {"batch", {2}, false, true},
        {"executable, then batch", {1, 2}, false, true},
        {"batch, then executable", {2, 1}, true, false},
        {"executable off again", {1, 1}, false, false},
        {"batch off again", {2, 2}, false, false},
    };
    for (const Case& c : cases) {
        dlg->ResetControls();
        // Both modes have what they need, so only the check boxes decide OK.
        enter({Mode::None, 0, "/bin/run", "", {"", "", ""}, "n.bat", {}});
        for (int box : c.clicks)
            (box == 1 ? ui->CheckBox1 : ui->CheckBox2)->click();
        EXPECT_EQ(ui->CheckBox1->isChecked(), c.exec) << c.what;
        EXPECT_EQ(ui->CheckBox2->isChecked(), c.batch) << c.what;
        EXPECT_EQ(ui->BitBtn1->isEnabled(), c.exec || c.batch) << c.what;
        EXPECT_EQ(ui->EDExecPath->isEnabled(), c.exec) << c.what;
        EXPECT_EQ(ui->EDBatchFile->isEnabled(), c.batch) << c.what;
    }
}

TEST_F(ExecWizard, OkNeedsWhatTheChosenModeNeeds)
{
    struct Case
    {
        const char* what;
        Input in;
        bool ok;
    };
    const Case cases[] = {
        {"no mode", {Mode::None, 2, "/bin/run", "sh", {}, "n.bat", {"a", "", "", "", ""}}, false},
        {"executable without path", {Mode::Exec, 0, "", "", {}, "n.bat", {"a", "", "", "", ""}}, false},
        {"executable with a blank path", {Mode::Exec, 0, "   ", "", {}, "", {}}, false},
        {"executable with a path", {Mode::Exec, 0, "/bin/run", "", {}, "", {}}, true},
        {"batch without file", {Mode::Batch, 0, "/bin/run", "", {}, "", {"a", "", "", "", ""}}, false},
        {"batch with a blank file", {Mode::Batch, 0, "", "", {}, "  ", {}}, false},
        {"batch with a file", {Mode::Batch, 0, "", "", {}, "n.bat", {}}, true},
        {"batch, SysWOW64 shell, no other shell needed", {Mode::Batch, 1, "", "", {}, "n.bat", {}}, true},
        {"batch, other shell empty", {Mode::Batch, 2, "", "", {"/c", "", ""}, "n.bat", {}}, false},
        {"batch, other shell blank", {Mode::Batch, 2, "", "  ", {}, "n.bat", {}}, false},
        {"batch, other shell given", {Mode::Batch, 2, "", "sh", {}, "n.bat", {}}, true},
        {"batch, other shell given, no file", {Mode::Batch, 2, "", "sh", {}, "", {}}, false},
    };
    for (const Case& c : cases) {
        dlg->ResetControls();
        enter(c.in);
        EXPECT_EQ(ui->BitBtn1->isEnabled(), c.ok) << c.what;
    }
}

TEST_F(ExecWizard, OnlyTheInputsOfTheChosenModeAreEnabled)
{
    struct Case
    {
        const char* what;
        Mode mode;
        int shell;
        bool exec, batch, other;
    };
    const Case cases[] = {
        {"no mode", Mode::None, 2, false, false, false},
        {"executable", Mode::Exec, 2, true, false, false},
        {"batch, system32", Mode::Batch, 0, false, true, false},
        {"batch, SysWOW64", Mode::Batch, 1, false, true, false},
        {"batch, other shell", Mode::Batch, 2, false, true, true},
    };
    for (const Case& c : cases) {
        dlg->ResetControls();
        Input in;
        in.mode = c.mode;
        in.shell = c.shell;
        enter(in);
        for (QWidget* w : {static_cast<QWidget*>(ui->SBBrowseExec), static_cast<QWidget*>(ui->EDExecPath)})
            EXPECT_EQ(w->isEnabled(), c.exec) << c.what << ' ' << w->objectName().toStdString();
        for (QWidget* w : {static_cast<QWidget*>(ui->SBBrowsebatch), static_cast<QWidget*>(ui->EDBatchFile),
                           static_cast<QWidget*>(ui->RGShellType)})
            EXPECT_EQ(w->isEnabled(), c.batch) << c.what << ' ' << w->objectName().toStdString();
        for (QWidget* w : {ui->EDCustomShell, ui->EDSW1, ui->EDSW2, ui->EDSW3})
            EXPECT_EQ(w->isEnabled(), c.other) << c.what << ' ' << w->objectName().toStdString();
    }
}

TEST_F(ExecWizard, ResetControlsEmptiesEverything)
{
    enter({Mode::Batch, 2, "/bin/run", "sh", {"/a", "/b", "/c"}, "n.bat", {"1", "2", "3", "4", "5"}});
    ui->CheckBox1->setChecked(true);
    dlg->ResetControls();
    dlg->SetControls();
    EXPECT_FALSE(ui->CheckBox1->isChecked());
    EXPECT_FALSE(ui->CheckBox2->isChecked());
    EXPECT_EQ(ui->RGShellType->ItemIndex(), 0);
    for (QLineEdit* e : {ui->EDExecPath, ui->EDCustomShell, ui->EDSW1, ui->EDSW2, ui->EDSW3, ui->EDPar1, ui->EDPar2,
                         ui->EDPar3, ui->EDPar4, ui->EDPar5, ui->EDBatchFile})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_FALSE(ui->BitBtn1->isEnabled());
}

TEST_F(ExecWizard, BrowseFillsItsOwnEditWithTheChosenFile)
{
    struct Case
    {
        const char* what;
        Mode mode;
        QToolButton* (*button)(Ui::FrmExecWizard*);
        QLineEdit* (*edit)(Ui::FrmExecWizard*);
        QLineEdit* (*other)(Ui::FrmExecWizard*);
    };
    const Case cases[] = {
        {"executable", Mode::Exec, [](Ui::FrmExecWizard* u) { return u->SBBrowseExec; },
         [](Ui::FrmExecWizard* u) { return u->EDExecPath; }, [](Ui::FrmExecWizard* u) { return u->EDBatchFile; }},
        {"batch", Mode::Batch, [](Ui::FrmExecWizard* u) { return u->SBBrowsebatch; },
         [](Ui::FrmExecWizard* u) { return u->EDBatchFile; }, [](Ui::FrmExecWizard* u) { return u->EDExecPath; }},
    };
    for (const Case& c : cases) {
        for (bool chosen : {true, false}) {
            const std::string what = std::string(c.what) + (chosen ? ", file chosen" : ", cancelled");
            dlg->ResetControls();
            Input in;
            in.mode = c.mode;
            enter(in);
            c.edit(ui)->setText(QStringLiteral("/kept/before"));
            c.other(ui)->setText(QStringLiteral("/other/edit"));
            ModalService::clearAsked();
            ModalAnswer a;
            a.result = chosen ? mrOk : mrCancel;
            a.text = chosen ? QStringLiteral("/home/ops/jobs/nightly run") : QString();
            ModalService::pushAnswer(a);
            c.button(ui)->click();
            ASSERT_EQ(ModalService::asked().size(), 1) << what;
            EXPECT_EQ(ModalService::asked().first().kind, ModalRequest::OpenFile) << what;
            EXPECT_EQ(c.edit(ui)->text(),
                      chosen ? QStringLiteral("/home/ops/jobs/nightly run") : QStringLiteral("/kept/before"))
                << what;
            EXPECT_EQ(c.other(ui)->text(), QStringLiteral("/other/edit")) << what;
            EXPECT_TRUE(ui->BitBtn1->isEnabled()) << what;
        }
    }
}

TEST_F(ExecWizard, ABrowsedFileEnablesOk)
{
    ui->CheckBox1->click();
    ASSERT_FALSE(ui->BitBtn1->isEnabled());
    ModalAnswer a;
    a.text = QStringLiteral("/usr/local/bin/report");
    ModalService::pushAnswer(a);
    ui->SBBrowseExec->click();
    EXPECT_TRUE(ui->BitBtn1->isEnabled());
    EXPECT_EQ(dlg->GetCommand(), QStringLiteral("/usr/local/bin/report"));
}

TEST_F(ExecWizard, OkAndCancelEndTheDialog)
{
    struct Case
    {
        const char* what;
        std::function<void(TFrmExecWizard*)> end;
        int result;
    };
    const Case cases[] = {
        {"OK", [](TFrmExecWizard* d) { d->ui()->BitBtn1->click(); }, mrOk},
        {"Cancel", [](TFrmExecWizard* d) { d->ui()->BitBtn2->click(); }, mrCancel},
        {"Esc", [](TFrmExecWizard* d) { QTest::keyClick(d, Qt::Key_Escape); }, mrCancel},
    };
    for (const Case& c : cases) {
        dlg->ResetControls();
        dlg->SetControls();
        ModalService::clearAsked();
        ModalAnswer a;
        a.useDialogResult = true;
        a.action = [&c](QDialog* d) {
            auto* w = static_cast<TFrmExecWizard*>(d);
            w->ui()->CheckBox2->click();
            w->ui()->EDBatchFile->setText(QStringLiteral("C:\\jobs\\n.bat"));
            c.end(w);
        };
        ModalService::pushAnswer(a);
        EXPECT_EQ(dlg->Execute(), c.result) << c.what;
        ASSERT_EQ(ModalService::asked().size(), 1) << c.what;
        EXPECT_EQ(ModalService::asked().first().dialogName, QStringLiteral("FrmExecWizard")) << c.what;
    }
    // The caller reads the wizard after OK.
    EXPECT_EQ(dlg->GetCommand(), QStringLiteral("c:\\windows\\system32\\cmd.exe"));
}

TEST_F(ExecWizard, TheInfoButtonShowsTheExternalJobsHelp)
{
    ui->LBInfo1->click();
    ASSERT_NE(FormHelp, nullptr);
    EXPECT_FALSE(FormHelp->isHidden());
    TFormHelp expected;
    expected.LoadRTF(QStringLiteral("About-Local-External-Jobs.rtf"));
    EXPECT_FALSE(expected.RE()->toPlainText().isEmpty());
    EXPECT_EQ(FormHelp->RE()->toPlainText(), expected.RE()->toPlainText());
}

TEST_F(ExecWizard, Captions)
{
    const std::pair<QString, const char*> texts[] = {
        {dlg->windowTitle(), "Executable File Wizard"},
        {ui->Label1->text(), "Please specify what type of external file will be executed. Executable file or batch?"},
        {ui->Label4->text(), "Please take into account that Oracle Scheduler will search for file on the same system "
                             "where an instance of Oracle is run."},
        {ui->CheckBox1->text(), "Run external executable file"},
        {ui->Label3->text(), "Executable file with full path: (browse or type executable file)"},
        {ui->SBBrowseExec->text(), "Browse.."},
        {ui->Label2->text(), "OR"},
        {ui->CheckBox2->text(), "Run external Batch file (Windows only)"},
        {ui->Label5->text(), "Batch file have to always run with using Shell command on Windows Systems.  There always "
                             "have to exists switch /c at the end of cmd command. (/c = switch to terminate after "
                             "completing the specified command)."},
        {ui->RGShellType->title(), " Use Shell command  "},
        {ui->Label7->text(), "Switchs:"},
        {ui->Label10->text(), "Include switch character like /"},
        {ui->Label6->text(), "Batch file with full path: (browse or type BAT file)"},
        {ui->SBBrowsebatch->text(), "Browse.."},
        {ui->Label8->text(), "Has Executable file or Batch some arguments?"},
        {ui->Label9->text(), "Arguments:"},
    };
    for (const auto& [actual, expected] : texts)
        EXPECT_EQ(actual, QString::fromLatin1(expected));
    EXPECT_EQ(ui->RGShellType->Items(),
              list({"c:\\windows\\system32\\cmd.exe /c", "c:\\windows\\SysWOW64\\cmd.exe /c", "Other shell: "}));
}

TEST_F(ExecWizard, FixedSizeWithRoomForEveryControl)
{
    EXPECT_EQ(dlg->size(), QSize(575, 647));
    EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize());
    const QSize needed = dlg->layout()->minimumSize();
    EXPECT_LE(needed.width(), 575);
    EXPECT_LE(needed.height(), 647);
}
