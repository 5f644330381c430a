#include "QVXSplash.h"

#include "ui_QVXSplash.h"

#include "platform/Guard.h"
#include "platform/widgets/ScreenFit.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>

#include <cmath>

TFormSplash* FormSplash = nullptr;

namespace {
constexpr int kPictureWidth = 500;
constexpr int kPictureHeight = 300;

// Our own artwork: a night-blue field with a clock face over a month sheet, the program's name on a
// white band that also carries the version label.
QPixmap DrawSplashPicture()
{
    QPixmap pixmap(kPictureWidth, kPictureHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kPictureHeight);
    sky.setColorAt(0.0, QColor(22, 44, 84));
    sky.setColorAt(1.0, QColor(36, 104, 128));
    p.fillRect(pixmap.rect(), sky);

    // The white band behind the name and the version.
    p.fillRect(QRect(0, 28, kPictureWidth, 58), Qt::white);
    p.fillRect(QRect(0, 86, kPictureWidth, 3), QColor(204, 0, 0));
    QFont title(QStringLiteral("Tahoma"));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(22, 44, 84));
    p.drawText(QRect(18, 28, 170, 58), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Kalyx"));
    QFont subtitle(QStringLiteral("Tahoma"));
    subtitle.setPixelSize(12);
    p.setFont(subtitle);
    p.setPen(QColor(70, 70, 70));
    p.drawText(QRect(193, 64, 300, 18), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Oracle scheduler administration"));

    // A month sheet: a header strip and a grid of days, a few of them marked as run days.
    const QRect sheet(36, 122, 200, 140);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRoundedRect(sheet, 6, 6);
    p.setBrush(QColor(204, 0, 0));
    p.drawRoundedRect(QRect(sheet.left(), sheet.top(), sheet.width(), 22), 6, 6);
    p.drawRect(QRect(sheet.left(), sheet.top() + 12, sheet.width(), 10));
    const int cellW = 26;
    const int cellH = 18;
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 7; ++col) {
            const QRect cell(sheet.left() + 9 + col * cellW, sheet.top() + 28 + row * cellH, cellW - 4, cellH - 4);
            const bool marked = (row * 7 + col) % 9 == 3;
            p.setBrush(marked ? QColor(243, 156, 53) : QColor(200, 212, 226));
            p.drawRoundedRect(cell, 3, 3);
        }
    }

    // A clock face in front of the sheet's right edge.
    const QPointF centre(330, 190);
    const double radius = 78;
    QRadialGradient face(centre, radius);
    face.setColorAt(0.0, Qt::white);
    face.setColorAt(1.0, QColor(214, 226, 238));
    p.setBrush(face);
    p.setPen(QPen(QColor(22, 44, 84), 5));
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(QColor(22, 44, 84), 3, Qt::SolidLine, Qt::RoundCap));
    for (int hour = 0; hour < 12; ++hour) {
        const double a = hour * M_PI / 6.0;
        const double inner = hour % 3 == 0 ? radius - 18 : radius - 11;
        p.drawLine(QPointF(centre.x() + inner * std::sin(a), centre.y() - inner * std::cos(a)),
                   QPointF(centre.x() + (radius - 5) * std::sin(a), centre.y() - (radius - 5) * std::cos(a)));
    }
    auto hand = [&](double angle, double length, const QPen& pen) {
        p.setPen(pen);
        p.drawLine(centre, QPointF(centre.x() + length * std::sin(angle), centre.y() - length * std::cos(angle)));
    };
    hand(10.0 * M_PI / 6.0, radius * 0.5, QPen(QColor(22, 44, 84), 6, Qt::SolidLine, Qt::RoundCap));
    hand(2.0 * M_PI * 10.0 / 60.0, radius * 0.75, QPen(QColor(22, 44, 84), 4, Qt::SolidLine, Qt::RoundCap));
    hand(2.0 * M_PI * 38.0 / 60.0, radius * 0.8, QPen(QColor(204, 0, 0), 2, Qt::SolidLine, Qt::RoundCap));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(204, 0, 0));
    p.drawEllipse(centre, 5, 5);

    // A run line across the lower edge, like the chart of job runs.
    QPainterPath runs;
    runs.moveTo(0, 286);
    const int heights[] = {6, 14, 4, 18, 9, 22, 7, 12, 5, 16, 10, 20, 6};
    for (int i = 0; i < int(std::size(heights)); ++i)
        runs.lineTo(20 + i * 36, 290 - heights[i]);
    p.setPen(QPen(QColor(243, 156, 53), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(runs);

    p.setFont(subtitle);
    p.setPen(QColor(230, 236, 242));
    p.drawText(QRect(400, 120, 90, 18), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Vantrel"));
    return pixmap;
}
} // namespace

QString SplashVersionText(const QLocale& locale, int wordSize)
{
    QString text = QStringLiteral("Ver ") + locale.toString(1.0, 'f', 2);
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text[comma] = QLatin1Char('.');
    return text + (wordSize == 64 ? QStringLiteral(" (x64)") : QStringLiteral(" (x86)"));
}

TFormSplash::TFormSplash(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_ui(std::make_unique<Ui::TFormSplash>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FormSplash"));
    setFixedSize(502, 302);
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(grey);

    m_ui->Image1->setPixmap(DrawSplashPicture());
    QFont versionFont = m_ui->LBVer->font();
    versionFont.setPixelSize(13);
    versionFont.setBold(true);
    m_ui->LBVer->setFont(versionFont);
    QPalette version = m_ui->LBVer->palette();
    version.setColor(QPalette::WindowText, QColor(204, 0, 0));
    version.setColor(QPalette::Window, Qt::white);
    m_ui->LBVer->setPalette(version);
    // Close stands on the dark part of the picture: its caption is drawn light to be read there.
    QPalette close = m_ui->SBClose->palette();
    close.setColor(QPalette::ButtonText, Qt::white);
    m_ui->SBClose->setPalette(close);
    m_ui->SBClose->hide();

    m_timerClose = new QTimer(this);
    m_timerClose->setInterval(10000);
    connect(m_timerClose, &QTimer::timeout, this, [this] { RunGuarded([this] { TimerCloseTimer(); }); });
    connect(m_ui->SBClose, &QToolButton::clicked, this, [this] { RunGuarded([this] { SBCloseClick(); }); });

    // None of the controls takes a key for itself, so every key reaches the form.
    m_ui->Image1->installEventFilter(this);
    FormCreate();
}

TFormSplash::~TFormSplash()
{
    if (FormSplash == this)
        FormSplash = nullptr;
}

QLabel* TFormSplash::Image1() const
{
    return m_ui->Image1;
}

QLabel* TFormSplash::LBVer() const
{
    return m_ui->LBVer;
}

QToolButton* TFormSplash::SBClose() const
{
    return m_ui->SBClose;
}

void TFormSplash::SetAllowClose(bool value)
{
    FAllowClose = value;
    m_ui->SBClose->setVisible(value);
}

void TFormSplash::DoSplash(bool AllowClose)
{
    m_ui->LBVer->setText(SplashVersionText(QLocale(), QSysInfo::WordSize));
    m_ui->LBVer->adjustSize();
    SetAllowClose(AllowClose);
    ScreenFit::CentreOnScreenOf(this, ScreenFit::Opener(this));
    show();
    raise();
}

void TFormSplash::RunAutoclose()
{
    m_timerClose->start();
}

bool TFormSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->Image1 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_ui->Image1->rect().contains(mouse->position().toPoint()))
            RunGuarded([this] { Image1Click(); });
    }
    return QWidget::eventFilter(watched, event);
}

void TFormSplash::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    RunGuarded([&] { FormKeyUp(key); });
    QWidget::keyReleaseEvent(event);
}

void TFormSplash::FormCreate()
{
    m_ui->Image1->move(1, 1);
}

void TFormSplash::FormKeyUp(int key)
{
    if (key == Qt::Key_Escape && FAllowClose)
        close();
}

void TFormSplash::Image1Click()
{
    if (FAllowClose)
        close();
}

void TFormSplash::SBCloseClick()
{
    close();
}

void TFormSplash::TimerCloseTimer()
{
    m_timerClose->stop();
    close();
}
