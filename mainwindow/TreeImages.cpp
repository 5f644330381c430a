#include "TreeImages.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <optional>

namespace {
enum class Glyph
{
    Blank,
    Database,
    Folder,
    Clock,
    Gear,
    Dot,
    Cross,
    Play,
    Check,
    Calendar,
    Pause,
    Stack
};

QPixmap draw(Glyph glyph, QColor main, QColor accent = QColor())
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(main.darker(150), 1));
    g.setBrush(main);
    switch (glyph) {
    case Glyph::Blank:
        break;
    case Glyph::Database:
        g.drawRect(QRectF(2.5, 4, 11, 9));
        g.drawEllipse(QRectF(2.5, 1.5, 11, 5));
        g.drawEllipse(QRectF(2.5, 10.5, 11, 4));
        if (accent.isValid()) {
            g.setBrush(accent);
            g.setPen(Qt::NoPen);
            g.drawEllipse(QRectF(9, 9, 6.5, 6.5));
        }
        break;
    case Glyph::Folder: {
        QPainterPath path;
        path.moveTo(1, 4);
        path.lineTo(6, 4);
        path.lineTo(7.5, 5.5);
        path.lineTo(15, 5.5);
        path.lineTo(15, 14);
        path.lineTo(1, 14);
        path.closeSubpath();
        g.drawPath(path);
        if (accent.isValid()) {
            g.setBrush(accent);
            g.drawEllipse(QRectF(8, 7.5, 5.5, 5.5));
        }
        break;
    }
    case Glyph::Clock:
        g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        g.setPen(QPen(accent.isValid() ? accent : Qt::black, 1.5));
        g.drawLine(QPointF(8, 8), QPointF(8, 4));
        g.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        break;
    case Glyph::Gear:
        for (int i = 0; i < 8; ++i) {
            g.save();
            g.translate(8, 8);
            g.rotate(45 * i);
            g.drawRect(QRectF(-1.5, -7.5, 3, 3));
            g.restore();
        }
        g.drawEllipse(QRectF(3, 3, 10, 10));
        g.setBrush(Qt::white);
        g.drawEllipse(QRectF(6, 6, 4, 4));
        break;
    case Glyph::Dot:
        g.drawEllipse(QRectF(3, 3, 10, 10));
        break;
    case Glyph::Cross:
        g.setPen(QPen(main, 3, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(4, 4), QPointF(12, 12));
        g.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case Glyph::Play: {
        QPainterPath path;
        path.moveTo(4, 2.5);
        path.lineTo(13, 8);
        path.lineTo(4, 13.5);
        path.closeSubpath();
        g.drawPath(path);
        break;
    }
    case Glyph::Check:
        g.setPen(QPen(main, 3, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(3, 8.5), QPointF(6.5, 12));
        g.drawLine(QPointF(6.5, 12), QPointF(13, 4));
        break;
    case Glyph::Calendar:
        g.setBrush(Qt::white);
        g.drawRect(QRectF(2, 3, 12, 11));
        g.setBrush(main);
        g.drawRect(QRectF(2, 3, 12, 3));
        g.setPen(QPen(accent.isValid() ? accent : main, 1));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                g.drawPoint(QPointF(4.5 + 3.5 * c, 8.5 + 3 * r));
        break;
    case Glyph::Pause:
        g.drawRect(QRectF(4, 3, 3, 10));
        g.drawRect(QRectF(9, 3, 3, 10));
        break;
    case Glyph::Stack:
        for (int i = 0; i < 3; ++i)
            g.drawRect(QRectF(2 + i * 2, 2 + i * 3, 9, 6));
        break;
    }
    return p;
}

QVector<QIcon> createTreeImages()
{
    const QColor blue(68, 157, 223), green(0, 150, 60), red(210, 40, 40), grey(150, 150, 150), amber(230, 160, 20),
        violet(130, 80, 170);
    QVector<QPixmap> px(kTreeImageCount, draw(Glyph::Blank, grey));
    px[0] = draw(Glyph::Stack, blue);            // connections root
    px[1] = draw(Glyph::Database, grey);         // disconnected connection
    px[2] = draw(Glyph::Database, blue, green);  // connected connection
    px[3] = draw(Glyph::Folder, amber, blue);    // jobs folder
    px[4] = draw(Glyph::Clock, violet);          // remote, chain stalled; job detail page
    px[5] = draw(Glyph::Pause, grey);            // disabled job
    px[6] = draw(Glyph::Cross, red.darker(130)); // broken job
    px[7] = draw(Glyph::Cross, red);             // failed job
    px[8] = draw(Glyph::Folder, amber, violet);  // schedules folder
    px[9] = draw(Glyph::Calendar, violet, blue); // schedule
    px[10] = draw(Glyph::Folder, amber, green);  // programs folder
    px[11] = draw(Glyph::Gear, green);           // enabled program
    px[12] = draw(Glyph::Dot, blue);
    px[13] = draw(Glyph::Dot, amber);
    px[14] = draw(Glyph::Play, green);  // running job
    px[15] = draw(Glyph::Clock, blue);  // scheduled job
    px[16] = draw(Glyph::Check, green); // completed or succeeded job
    px[17] = draw(Glyph::Dot, grey);    // unknown state
    px[18] = draw(Glyph::Clock, amber);
    px[19] = draw(Glyph::Calendar, blue);
    px[20] = draw(Glyph::Gear, blue);
    px[21] = draw(Glyph::Database, amber);
    px[22] = draw(Glyph::Gear, grey); // disabled program
    px[23] = draw(Glyph::Dot, red);
    QVector<QIcon> icons;
    for (const QPixmap& p : px)
        icons.append(QIcon(p));
    return icons;
}

// The shared pictures live until the application object goes, never past it.
struct SharedPictures
{
    QVector<QIcon> treeImages;
    std::optional<ObjectBoxPictures> boxPictures;
};
SharedPictures* g_shared = nullptr;

SharedPictures& shared()
{
    if (!g_shared) {
        g_shared = new SharedPictures{createTreeImages(), std::nullopt};
        qAddPostRoutine([] {
            delete g_shared;
            g_shared = nullptr;
        });
    }
    return *g_shared;
}

// As a label that stretches its picture draws it, so the boxes look as they did when each stretched
// its own copy.
QPixmap stretched(const QIcon& icon, QSize shown)
{
    return QPixmap::fromImage(
        icon.pixmap(shown).toImage().scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
} // namespace

const QVector<QIcon>& SharedTreeImages()
{
    return shared().treeImages;
}

const ObjectBoxPictures& SharedObjectBoxPictures()
{
    SharedPictures& s = shared();
    if (!s.boxPictures) {
        const QVector<QIcon>& images = s.treeImages;
        s.boxPictures = ObjectBoxPictures{stretched(images[15], QSize(24, 24)), stretched(images[9], QSize(24, 24)),
                                          stretched(images[11], QSize(24, 20))};
    }
    return *s.boxPictures;
}

QPixmap WelcomePicture()
{
    QPixmap p(420, 260);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor blue(68, 157, 223);
    // A clock face over a stack of databases: scheduled work on a server.
    g.setPen(QPen(blue.darker(130), 3));
    g.setBrush(QColor(235, 245, 252));
    for (int i = 2; i >= 0; --i) {
        const QRectF r(60, 40 + i * 55, 300, 70);
        g.drawRoundedRect(r, 30, 30);
    }
    g.setBrush(Qt::white);
    g.drawEllipse(QPointF(210, 130), 70, 70);
    g.setPen(QPen(blue.darker(150), 6, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(210, 130), QPointF(210, 85));
    g.drawLine(QPointF(210, 130), QPointF(245, 150));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(28);
    f.setBold(true);
    g.setFont(f);
    g.setPen(blue.darker(120));
    g.drawText(QRectF(0, 215, 420, 40), Qt::AlignCenter, QStringLiteral("Kalyx"));
    return p;
}
