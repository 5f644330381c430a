#include "QVXFrameExecutableWizard.h"

#include "ui_QVXFrameExecutableWizard.h"

#include "platform/Guard.h"
#include "platform/Modal.h"
#include "platform/widgets/RadioGroup.h"
#include "views/QVXHelpDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

TFrmExecWizard* FrmExecWizard = nullptr;

namespace {

const QString kShellSystem32 = QStringLiteral("c:\\windows\\system32\\cmd.exe");
const QString kShellSysWOW64 = QStringLiteral("c:\\windows\\SysWOW64\\cmd.exe");
constexpr int kOtherShell = 2;
// Linux names need no dot, so "*" stands for all files.
const QString kOpenFilter = QStringLiteral("All (*);;*.exe (Executable File) (*.exe);;*.bat (Batch file) (*.bat)");

bool hasText(const QLineEdit* edit)
{
    return !edit->text().trimmed().isEmpty();
}

} // namespace

TFrmExecWizard::TFrmExecWizard(QWidget* parent) : TEditorDialog(parent), m_ui(std::make_unique<Ui::FrmExecWizard>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FrmExecWizard"));
    m_ui->LBInfo1->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    m_ui->RGShellType->SetItems({kShellSystem32 + QStringLiteral(" /c"), kShellSysWOW64 + QStringLiteral(" /c"),
                                 QStringLiteral("Other shell: ")});
    SetDialogButtons(m_ui->BitBtn1, m_ui->BitBtn2);
    FormCreate();

    auto guarded = [this](void (TFrmExecWizard::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(m_ui->CheckBox1, &QCheckBox::toggled, this, guarded(&TFrmExecWizard::CheckBox1Click));
    connect(m_ui->CheckBox2, &QCheckBox::toggled, this, guarded(&TFrmExecWizard::CheckBox2Click));
    const std::pair<QLineEdit*, void (TFrmExecWizard::*)()> edits[] = {
        {m_ui->EDExecPath, &TFrmExecWizard::EDExecPathChange},
        {m_ui->EDBatchFile, &TFrmExecWizard::EDBatchFileChange},
        {m_ui->EDCustomShell, &TFrmExecWizard::EDCustomShellChange},
        {m_ui->EDSW2, &TFrmExecWizard::EDSW2Change},
        {m_ui->EDSW3, &TFrmExecWizard::EDSW3Change},
        {m_ui->EDPar1, &TFrmExecWizard::EDPar1Change},
        {m_ui->EDPar2, &TFrmExecWizard::EDPar2Change},
        {m_ui->EDPar3, &TFrmExecWizard::EDPar3Change},
        {m_ui->EDPar4, &TFrmExecWizard::EDPar4Change},
        {m_ui->EDPar5, &TFrmExecWizard::EDPar5Change}};
    for (const auto& [edit, handler] : edits)
        connect(edit, &QLineEdit::textChanged, this, guarded(handler));
    // The first switch edit reacts to a click, not to typing.
    m_ui->EDSW1->installEventFilter(this);
    connect(m_ui->RGShellType, &TRadioGroup::Click, this, guarded(&TFrmExecWizard::RGShellTypeClick));
    connect(m_ui->SBBrowseExec, &QToolButton::clicked, this, guarded(&TFrmExecWizard::SBBrowseExecClick));
    connect(m_ui->SBBrowsebatch, &QToolButton::clicked, this, guarded(&TFrmExecWizard::SBBrowsebatchClick));
    connect(m_ui->LBInfo1, &QToolButton::clicked, this, guarded(&TFrmExecWizard::LBInfo1Click));

    setFixedSize(575, 647);
    ResetControls();
    SetControls();
}

TFrmExecWizard::~TFrmExecWizard()
{
    if (FrmExecWizard == this)
        FrmExecWizard = nullptr;
}

void TFrmExecWizard::FormCreate()
{
    FParEdits = {m_ui->EDPar1, m_ui->EDPar2, m_ui->EDPar3, m_ui->EDPar4, m_ui->EDPar5};
}

bool TFrmExecWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->EDSW1 && event->type() == QEvent::MouseButtonRelease)
        RunGuarded([this] { EDSW1Click(); });
    return TEditorDialog::eventFilter(watched, event);
}

void TFrmExecWizard::ResetControls()
{
    m_ui->CheckBox1->setChecked(false);
    m_ui->CheckBox2->setChecked(false);
    for (QLineEdit* edit : {m_ui->EDExecPath, m_ui->EDCustomShell, m_ui->EDSW1, m_ui->EDSW2, m_ui->EDSW3})
        edit->clear();
    for (QLineEdit* edit : FParEdits)
        edit->clear();
    m_ui->EDBatchFile->clear();
    m_ui->RGShellType->SetItemIndex(0);
}

void TFrmExecWizard::SetControls()
{
    const bool exec = m_ui->CheckBox1->isChecked();
    const bool batch = m_ui->CheckBox2->isChecked();
    const bool otherShell = m_ui->RGShellType->ItemIndex() == kOtherShell;
    m_ui->SBBrowseExec->setEnabled(exec);
    m_ui->EDExecPath->setEnabled(exec);
    for (QWidget* w : {static_cast<QWidget*>(m_ui->SBBrowsebatch), static_cast<QWidget*>(m_ui->EDBatchFile),
                       static_cast<QWidget*>(m_ui->RGShellType)})
        w->setEnabled(batch);
    for (QLineEdit* edit : {m_ui->EDCustomShell, m_ui->EDSW1, m_ui->EDSW2, m_ui->EDSW3})
        edit->setEnabled(batch && otherShell);
    const bool execReady = exec && hasText(m_ui->EDExecPath);
    const bool batchReady = batch && hasText(m_ui->EDBatchFile) && (!otherShell || hasText(m_ui->EDCustomShell));
    m_ui->BitBtn1->setEnabled(execReady || batchReady);
}

QString TFrmExecWizard::GetCommand() const
{
    if (m_ui->CheckBox1->isChecked())
        return m_ui->EDExecPath->text();
    switch (m_ui->RGShellType->ItemIndex()) {
    case 0:
        return kShellSystem32;
    case 1:
        return kShellSysWOW64;
    case kOtherShell:
        return m_ui->EDCustomShell->text();
    default:
        return QString();
    }
}

void TFrmExecWizard::GetArg(TArgArray& A) const
{
    A.clear();
    if (!m_ui->CheckBox1->isChecked()) {
        const int shell = m_ui->RGShellType->ItemIndex();
        if (shell == 0 || shell == 1) {
            A.append(QStringLiteral("/c"));
        } else {
            for (const QLineEdit* edit : {m_ui->EDSW1, m_ui->EDSW2, m_ui->EDSW3})
                if (hasText(edit))
                    A.append(edit->text());
        }
        A.append(m_ui->EDBatchFile->text());
    }
    AddParameterArgs(A);
}

void TFrmExecWizard::AddParameterArgs(TArgArray& A) const
{
    for (const QLineEdit* edit : FParEdits)
        if (hasText(edit))
            A.append(edit->text().trimmed());
}

void TFrmExecWizard::CheckBox1Click()
{
    if (m_ui->CheckBox1->isChecked())
        m_ui->CheckBox2->setChecked(false);
    SetControls();
}

void TFrmExecWizard::CheckBox2Click()
{
    if (m_ui->CheckBox2->isChecked())
        m_ui->CheckBox1->setChecked(false);
    SetControls();
}

void TFrmExecWizard::EDExecPathChange()
{
    SetControls();
}

void TFrmExecWizard::EDBatchFileChange()
{
    SetControls();
}

void TFrmExecWizard::EDCustomShellChange()
{
    SetControls();
}

void TFrmExecWizard::EDSW1Click()
{
    SetControls();
}

void TFrmExecWizard::EDSW2Change()
{
    SetControls();
}

void TFrmExecWizard::EDSW3Change()
{
    SetControls();
}

void TFrmExecWizard::EDPar1Change()
{
    SetControls();
}

void TFrmExecWizard::EDPar2Change()
{
    SetControls();
}

void TFrmExecWizard::EDPar3Change()
{
    SetControls();
}

void TFrmExecWizard::EDPar4Change()
{
    SetControls();
}

void TFrmExecWizard::EDPar5Change()
{
    SetControls();
}

void TFrmExecWizard::RGShellTypeClick()
{
    SetControls();
}

QString TFrmExecWizard::OPDExecute()
{
    return ModalService::getOpenFileName(this, QString(), QString(), kOpenFilter);
}

void TFrmExecWizard::SBBrowseExecClick()
{
    const QString name = OPDExecute();
    if (!name.isEmpty())
        m_ui->EDExecPath->setText(name);
}

void TFrmExecWizard::SBBrowsebatchClick()
{
    const QString name = OPDExecute();
    if (!name.isEmpty())
        m_ui->EDBatchFile->setText(name);
}

void TFrmExecWizard::LBInfo1Click()
{
    ShowHelpRTF(QStringLiteral("About-Local-External-Jobs.rtf"));
}
