#include "QVXConnDialog.h"

#include "ui_QVXConnDialog.h"

#include "CoreHost.h"
#include "QVXConnections.h"
#include "QVXForm_Tns.h"
#include "QVXOraErrorDialog.h"
#include "ZVK_Ora_Support.h"

#include "platform/Guard.h"
#include "platform/Modal.h"
#include "platform/widgets/ScreenFit.h"

#include <QShowEvent>

TConnectionDialog* ConnectionDialog = nullptr;

TConnectionDialog::TConnectionDialog(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConnectionDialog>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ConnectionDialog"));
    ScreenFit::Install(this);
    FORAConnection = nullptr; // FormCreate
    for (QLineEdit* e : {m_ui->EDConnectionName, m_ui->EDAlias, m_ui->EDUserName, m_ui->EDPass})
        connect(e, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { SetControls(); }); });
    connect(m_ui->SBTestCon, &QToolButton::clicked, this, [this] { RunGuarded([this] { SBTestConClick(); }); });
    connect(m_ui->SBTnsNameDialog, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { SBTnsNameDialogClick(); }); });
    connect(m_ui->BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TConnectionDialog::~TConnectionDialog()
{
    if (ConnectionDialog == this)
        ConnectionDialog = nullptr;
}

QLineEdit* TConnectionDialog::EDConnectionName() const
{
    return m_ui->EDConnectionName;
}
QLineEdit* TConnectionDialog::EDAlias() const
{
    return m_ui->EDAlias;
}
QLineEdit* TConnectionDialog::EDUserName() const
{
    return m_ui->EDUserName;
}
QLineEdit* TConnectionDialog::EDPass() const
{
    return m_ui->EDPass;
}
QPushButton* TConnectionDialog::BOk() const
{
    return m_ui->BOk;
}
QPushButton* TConnectionDialog::BitBtn2() const
{
    return m_ui->BitBtn2;
}
QToolButton* TConnectionDialog::SBTestCon() const
{
    return m_ui->SBTestCon;
}
QToolButton* TConnectionDialog::SBTnsNameDialog() const
{
    return m_ui->SBTnsNameDialog;
}

void TConnectionDialog::SetDialogEditMode(TConnectDialogMode mode)
{
    FDialogEditMode = mode;
    switch (mode) {
    case dmNew:
        setWindowTitle(QStringLiteral("New Oracle Connection"));
        break;
    case dmEdit:
        setWindowTitle(QStringLiteral("Edit Oracle Connection"));
        break;
    case dmConnect:
        setWindowTitle(QStringLiteral("Connect to DB"));
        break;
    }
    const bool editable = mode != dmConnect;
    m_ui->EDConnectionName->setEnabled(editable);
    m_ui->EDAlias->setEnabled(editable);
    m_ui->SBTestCon->setHidden(!editable);
}

void TConnectionDialog::FillEdits(const QString& name, const QString& alias, const QString& user, const QString& pass)
{
    m_ui->EDConnectionName->setText(name);
    m_ui->EDAlias->setText(alias);
    m_ui->EDUserName->setText(user);
    m_ui->EDPass->setText(pass);
}

bool TConnectionDialog::HasLineBreak(const QString& text)
{
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\n':
        case '\r':
        case '\v':
        case '\f':
        case 0x85:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            break;
        }
    }
    return false;
}

bool TConnectionDialog::IsStorableConnectionName(const QString& name)
{
    return name.trimmed() == name && !HasLineBreak(name);
}

int TConnectionDialog::Execute()
{
    FormShow();
    SetControls(); // on activation
    m_shownByExecute = true;
    const int r = ModalService::execDialog(this, windowTitle());
    m_shownByExecute = false;
    return r;
}

void TConnectionDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        ScreenFit::CentreOn(this, ScreenFit::Opener(this));
    if (!m_shownByExecute)
        RunGuarded([this] {
            FormShow();
            SetControls();
        });
}

void TConnectionDialog::FormShow()
{
    if (FORAConnection) {
        FillEdits(FORAConnection->ConnectionName, FORAConnection->DBAliasName, FORAConnection->DBUserName,
                  FORAConnection->DBPass);
        m_original = {FORAConnection->ConnectionName, FORAConnection->DBAliasName, FORAConnection->DBUserName,
                      FORAConnection->DBPass};
    }
    m_tnsFile = FindTnsNamesFile();
    m_ui->SBTnsNameDialog->setEnabled(!m_tnsFile.isEmpty() && m_ui->EDAlias->isEnabled());
    // Connecting asks for the password only.
    if (FDialogEditMode == dmConnect)
        m_ui->EDPass->setFocus();
    else
        m_ui->EDConnectionName->setFocus();
}

void TConnectionDialog::SetControls()
{
    const QString aliasText = m_ui->EDAlias->text();
    const QString userText = m_ui->EDUserName->text();
    // Alias and user are stored trimmed: blanks alone are no value.
    const bool alias = !aliasText.trimmed().isEmpty();
    const bool user = !userText.trimmed().isEmpty();
    const QString name = m_ui->EDConnectionName->text();
    m_ui->SBTestCon->setEnabled(alias && user && !m_ui->EDPass->text().isEmpty());
    // Only values that qvx.ini gives back as they were may be stored; connecting a stored
    // connection takes its name as the file gave it.
    const bool storable = FDialogEditMode == dmConnect || IsStorableConnectionName(name);
    m_ui->BOk->setEnabled(alias && user && !name.isEmpty() && storable && !HasLineBreak(name) &&
                          !HasLineBreak(aliasText) && !HasLineBreak(userText));
    m_ui->SBTnsNameDialog->setEnabled(!m_tnsFile.isEmpty() && m_ui->EDAlias->isEnabled());
}

void TConnectionDialog::CopyEditsToConnection()
{
    if (!FORAConnection)
        return;
    // Trimmed as qvx.ini gives them back (a pasted alias often ends in a blank).
    FORAConnection->DBAliasName = m_ui->EDAlias->text().trimmed();
    FORAConnection->DBUserName = m_ui->EDUserName->text().trimmed();
    FORAConnection->DBPass = m_ui->EDPass->text();
    FORAConnection->ConnectionName = m_ui->EDConnectionName->text();
}

void TConnectionDialog::SBTestConClick()
{
    if (!FORAConnection)
        return;
    CopyEditsToConnection();
    TORAConnection* const tested = FORAConnection;
    try {
        tested->DisconnectDB();
        const QString warning = tested->ConnectDB();
        // The server's logon warning goes in the same box, which then shows the warning icon.
        QString text = QStringLiteral("Successfully connected to ") + m_ui->EDUserName->text();
        if (!warning.isEmpty())
            text += QStringLiteral("\n\n") + warning;
        ModalService::messageBox(this, text, QStringLiteral("Connected"),
                                 warning.isEmpty() ? MsgIcon::Information : MsgIcon::Warning, mbOK);
        // The box let pending messages run: a connection freed meanwhile has been detached.
        if (FORAConnection == tested)
            tested->DisconnectDB();
    } catch (const std::exception& e) {
        ShowOraError(QStringLiteral("DB Connection Error!"), e);
    }
}

void TConnectionDialog::SBTnsNameDialogClick()
{
    if (!FormTNSNames)
        FormTNSNames = new TFormTNSNames();
    FormTNSNames->PrepareForm(m_tnsFile);
    FormTNSNames->SetControls();
    if (ModalService::execDialog(FormTNSNames, FormTNSNames->windowTitle()) == QDialog::Accepted)
        m_ui->EDAlias->setText(FormTNSNames->SelectedAlias);
}

bool TConnectionDialog::FormCloseQuery(int result)
{
    if (result != QDialog::Accepted) {
        // Cancel gives the connection back as it was when the dialog opened (also after a Test).
        if (FORAConnection) {
            FORAConnection->ConnectionName = m_original.name;
            FORAConnection->DBAliasName = m_original.alias;
            FORAConnection->DBUserName = m_original.user;
            FORAConnection->DBPass = m_original.pass;
        }
        return true;
    }
    const QString name = m_ui->EDConnectionName->text();
    bool taken = false;
    if (FDialogEditMode == dmNew || FDialogEditMode == dmEdit) {
        // An edited connection is in the tree itself: it is compared under the name it is stored
        // with, so it never clashes with itself.
        if (FDialogEditMode == dmEdit && FORAConnection)
            FORAConnection->ConnectionName = m_original.name;
        IMainWindowHost* host = CoreHost::MainWindow();
        taken = host && host->ConnNameExists(name);
        // Renaming a connection to its own name in another letter case is no clash.
        if (FDialogEditMode == dmEdit && name.compare(m_original.name, Qt::CaseInsensitive) == 0)
            taken = false;
    }
    CopyEditsToConnection();
    if (taken) {
        ModalService::messageBox(
            this, QStringLiteral("Connection name \"%1\" already exists! Please change Connection name.").arg(name),
            QStringLiteral("Already Exists! Can't Save"), MsgIcon::Error, mbOK);
        return false;
    }
    return true;
}

void TConnectionDialog::done(int r)
{
    bool allow = true;
    RunGuarded([&] { allow = FormCloseQuery(r); });
    if (allow)
        QDialog::done(r);
}
