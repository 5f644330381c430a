#include "QVXForm_Tns.h"

#include "ui_QVXForm_Tns.h"

#include "ZVK_Ora_Support.h"
#include "platform/Guard.h"
#include "platform/Modal.h"
#include "platform/widgets/ScreenFit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

TFormTNSNames* FormTNSNames = nullptr;

namespace {
OpenUrlHook& openUrlHook()
{
    static OpenUrlHook hook;
    return hook;
}

bool openUrl(const QUrl& url)
{
    if (openUrlHook())
        return openUrlHook()(url);
    return QDesktopServices::openUrl(url);
}
} // namespace

void setOpenUrlHook(OpenUrlHook hook)
{
    openUrlHook() = std::move(hook);
}

TFormTNSNames::TFormTNSNames(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFormTNSNames>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FormTNSNames"));
    ScreenFit::Install(this);
    setFixedSize(size());
    // A borderless memo in the button face colour reads as a caption that can still be copied.
    QPalette pal = m_ui->MTnsName->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    m_ui->MTnsName->setPalette(pal);

    connect(m_ui->LBTnsNames, &QListWidget::itemSelectionChanged, this, &TFormTNSNames::LBTnsNamesClick);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &TFormTNSNames::BitBtn1Click);
    // A double-click on an alias chooses it.
    connect(m_ui->LBTnsNames, &QListWidget::itemDoubleClicked, this, &TFormTNSNames::BitBtn1Click);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->SpeedButton1, &QToolButton::clicked, this, &TFormTNSNames::SpeedButton1Click);
}

TFormTNSNames::~TFormTNSNames()
{
    if (FormTNSNames == this)
        FormTNSNames = nullptr;
}

QPlainTextEdit* TFormTNSNames::MTnsName() const
{
    return m_ui->MTnsName;
}

QToolButton* TFormTNSNames::SpeedButton1() const
{
    return m_ui->SpeedButton1;
}

QLabel* TFormTNSNames::Label1() const
{
    return m_ui->Label1;
}

QListWidget* TFormTNSNames::LBTnsNames() const
{
    return m_ui->LBTnsNames;
}

QPushButton* TFormTNSNames::BitBtn1() const
{
    return m_ui->BitBtn1;
}

QPushButton* TFormTNSNames::BitBtn2() const
{
    return m_ui->BitBtn2;
}

void TFormTNSNames::PrepareForm(const QString& TnsFileName)
{
    m_ui->MTnsName->setPlainText(TnsFileName);
    if (!TnsFileName.isEmpty()) {
        QStringList aliases;
        ReadTnsAliases(TnsFileName, aliases);
        // Alphabetical without regard to case; equal names all stay.
        std::stable_sort(aliases.begin(), aliases.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        m_ui->LBTnsNames->clear();
        m_ui->LBTnsNames->addItems(aliases);
    }
    m_ui->SpeedButton1->setEnabled(!TnsFileName.isEmpty());
}

int TFormTNSNames::selectedRow() const
{
    const QList<QListWidgetItem*> selected = m_ui->LBTnsNames->selectedItems();
    return selected.isEmpty() ? -1 : m_ui->LBTnsNames->row(selected.first());
}

void TFormTNSNames::SetControls()
{
    m_ui->BitBtn1->setEnabled(m_ui->LBTnsNames->count() > 0 && selectedRow() >= 0);
}

void TFormTNSNames::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the window that opens the picker, which is the active one at that moment.
    ScreenFit::CentreOn(this, ScreenFit::Opener(this));
}

void TFormTNSNames::LBTnsNamesClick()
{
    RunGuarded([this] { SetControls(); });
}

void TFormTNSNames::BitBtn1Click()
{
    RunGuarded([this] {
        const int row = selectedRow();
        if (row >= 0)
            SelectedAlias = m_ui->LBTnsNames->item(row)->text();
        accept();
    });
}

void TFormTNSNames::SpeedButton1Click()
{
    RunGuarded([this] {
        const QString file = m_ui->MTnsName->toPlainText();
        if (file.isEmpty())
            return;
        // The desktop has no portable "select this file", so the file manager opens its folder.
        const QString folder = QFileInfo(file).absolutePath();
        if (!openUrl(QUrl::fromLocalFile(folder)))
            ModalService::messageBox(this,
                                     QStringLiteral("The folder %1 could not be opened: the desktop offers no program "
                                                    "that opens folders.")
                                         .arg(QDir::toNativeSeparators(folder)),
                                     QStringLiteral("Open Folder"), MsgIcon::Error, mbOK);
    });
}
