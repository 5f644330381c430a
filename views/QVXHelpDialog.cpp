#include "QVXHelpDialog.h"

#include "ui_QVXHelpDialog.h"

#include "core/QVXMisc.h"
#include "platform/Exception.h"
#include "platform/Guard.h"
#include "platform/RtfReader.h"
#include "platform/widgets/EnterKey.h"
#include "platform/widgets/ScreenFit.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QShowEvent>
#include <QTextCursor>

TFormHelp* FormHelp = nullptr;

TFormHelp::TFormHelp(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFormHelp>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FormHelp"));
    ScreenFit::Install(this);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(479, 373);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    m_ui->RE->setFont(font);
    // Close is of the close kind: it, Esc and the title bar only hide the window.
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { close(); }); });
    // Close is no default: Enter closes the window only on the button itself.
    EnterKey::Install(this);
    FormCreate();
}

TFormHelp::~TFormHelp()
{
    if (FormHelp == this)
        FormHelp = nullptr;
}

QTabWidget* TFormHelp::PG() const
{
    return m_ui->PG;
}

QWidget* TFormHelp::TBRtf() const
{
    return m_ui->TBRtf;
}

QWidget* TFormHelp::TBWeb() const
{
    return m_ui->TBWeb;
}

QTextEdit* TFormHelp::RE() const
{
    return m_ui->RE;
}

QPushButton* TFormHelp::BitBtn1() const
{
    return m_ui->BitBtn1;
}

void TFormHelp::FormCreate()
{
    m_ui->PG->setCurrentWidget(m_ui->TBRtf);
    m_ui->PG->setTabVisible(m_ui->PG->indexOf(m_ui->TBWeb), false);
}

void TFormHelp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        ScreenFit::CentreOnScreenOf(this, ScreenFit::Opener(this));
    }
}

bool TFormHelp::LoadRTF(const QString& FileName)
{
    try {
        RtfReader::readFile(GetHelpDir() + FileName, m_ui->RE->document());
        m_ui->RE->moveCursor(QTextCursor::Start);
        return true;
    } catch (const std::exception& e) {
        LogException(QStringLiteral("function TFormHelp.LoadRTF"), &e, QStringLiteral("pokus nacteni help dokumentu"));
        // An empty or stale window would leave the user guessing; say what went wrong instead.
        m_ui->RE->setPlainText(QStringLiteral("The help file \"%1\" could not be shown.\n\n%2\n\nHelp folder: %3")
                                   .arg(FileName, ExceptionMessage(&e), QDir::toNativeSeparators(GetHelpDir())));
        return false;
    }
}

void ShowHelpRTF(const QString& FileName)
{
    if (!FormHelp)
        FormHelp = new TFormHelp();
    TFormHelp* form = FormHelp;
    form->LoadRTF(FileName); // on failure the window shows why
    // A window outside an open modal dialog would be blocked; as the dialog's own tool window it
    // stays usable beside it.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != form && form->parentWidget() != modal)
        form->setParent(modal, form->windowFlags());
    form->show();
    form->raise();
    form->activateWindow();
}
