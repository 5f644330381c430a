#include "QVXOraErrorDialog.h"

#include "ui_QVXOraErrorDialog.h"

#include "platform/Exception.h"
#include "platform/Modal.h"
#include "platform/db/DbTypes.h"
#include "platform/widgets/ScreenFit.h"

#include <QStyle>
#include <QTimer>

TOraErrorDialog* OraErrorDialog = nullptr;

TOraErrorDialog::TOraErrorDialog(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TOraErrorDialog>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("OraErrorDialog"));
    // Its details grow it while it is open.
    ScreenFit::Install(this);
    m_ui->IMErrIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TOraErrorDialog::TMUpTimer);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &TOraErrorDialog::BitBtn1Click);
}

TOraErrorDialog::~TOraErrorDialog()
{
    if (OraErrorDialog == this)
        OraErrorDialog = nullptr;
}

QLabel* TOraErrorDialog::LBText() const
{
    return m_ui->LBText;
}

QPlainTextEdit* TOraErrorDialog::MErrTextDetail() const
{
    return m_ui->MErrTextDetail;
}

void TOraErrorDialog::Report(const QString& headline, const QString& detail, bool fromServer)
{
    if (m_open) {
        // A report raised while another is open (a timer, a nested call) must not take the open
        // one's text away from the user nor end its modal loop: it goes below it.
        m_ui->MErrTextDetail->appendPlainText(QStringLiteral("\r\n") + headline + QStringLiteral("\r\n") +
                                              LfToCrLf(detail));
        return;
    }
    m_ui->LBText->setText(headline);
    m_ui->Label1->setVisible(fromServer);
    m_ui->MErrTextDetail->setPlainText(LfToCrLf(detail));
    m_open = true;
    struct Closed
    {
        TOraErrorDialog* d;
        ~Closed()
        {
            d->m_open = false;
            d->m_timer->stop();
        }
    } closed{this};
    ModalService::execDialog(this, headline + QLatin1Char('\n') + detail);
}

void TOraErrorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TOraErrorDialog::closeEvent(QCloseEvent* event)
{
    m_timer->stop(); // the close query always allows closing
    QDialog::closeEvent(event);
    FormClose();
}

void TOraErrorDialog::done(int r)
{
    m_timer->stop();
    QDialog::done(r);
}

void TOraErrorDialog::FormShow()
{
    m_timer->start();
}

void TOraErrorDialog::TMUpTimer()
{
    raise();
    activateWindow();
}

void TOraErrorDialog::BitBtn1Click()
{
    m_timer->stop();
    accept();
}

void TOraErrorDialog::FormClose()
{
    m_timer->stop();
}

QString LfToCrLf(const QString& text)
{
    QString r;
    r.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == QLatin1Char('\n'))
            r += QLatin1String("\r\n");
        else
            r += c;
    }
    return r;
}

namespace {
TOraErrorDialog* dialog()
{
    if (!OraErrorDialog)
        OraErrorDialog = new TOraErrorDialog();
    return OraErrorDialog;
}
} // namespace

void ShowOraError(const QString& headline, const std::exception& e)
{
    ShowErrorText(headline, ExceptionMessage(&e), e);
}

void ShowErrorText(const QString& headline, const QString& detail)
{
    dialog()->Report(headline, detail);
}

void ShowErrorText(const QString& headline, const QString& detail, const std::exception& cause)
{
    dialog()->Report(headline, detail, dynamic_cast<const EDatabaseError*>(&cause) != nullptr);
}

void ShowRefusalText(const QString& headline, const QString& detail)
{
    dialog()->Report(headline, detail, false);
}

void ShowErrorTextFrom(bool fromServer, const QString& headline, const QString& detail)
{
    dialog()->Report(headline, detail, fromServer);
}
