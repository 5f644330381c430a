#include "mtShape.h"

#include "platform/Guard.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>
#include <cstdlib>

QColor ColorToRGB(TColor color, const QPalette* palette)
{
    const auto bits = std::uint32_t(color);
    if ((bits & 0x80000000u) == 0)
        return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
    const QPalette pal = palette ? *palette : QApplication::palette();
    // The system colour indexes of the original platform and the palette roles that stand for them.
    switch (bits & 0xFF) {
    case 1:  // background
    case 4:  // menu
    case 15: // button face
    case 25: // gradient active caption
        return pal.color(QPalette::Button);
    case 2:  // active caption
    case 13: // highlight
    case 26: // hot light
    case 29: // menu highlight
        return pal.color(QPalette::Highlight);
    case 3:  // inactive caption
    case 17: // grey text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 5: // window
        return pal.color(QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return pal.color(QPalette::Shadow);
    case 7: // menu text
    case 8: // window text
        return pal.color(QPalette::WindowText);
    case 9:  // caption text
    case 14: // highlight text
        return pal.color(QPalette::HighlightedText);
    case 16: // button shadow
        return pal.color(QPalette::Dark);
    case 18: // button text
        return pal.color(QPalette::ButtonText);
    case 19: // inactive caption text
        return pal.color(QPalette::Disabled, QPalette::WindowText);
    case 20: // button highlight
        return pal.color(QPalette::Light);
    case 22: // 3D light
        return pal.color(QPalette::Midlight);
    case 23: // info text
        return pal.color(QPalette::ToolTipText);
    case 24: // info background
        return pal.color(QPalette::ToolTipBase);
    default:
        return pal.color(QPalette::Window);
    }
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t n = std::int64_t(a) * std::int64_t(b);
    const std::int64_t d = c;
    std::int64_t q = n / d;
    const std::int64_t r = n % d;
    // Halves away from zero: the remainder counts when it is at least half the divisor.
    if (2 * std::llabs(r) >= std::llabs(d))
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    return int(q);
}

void TPen::SetColor(TColor c)
{
    if (c == m_color)
        return;
    m_color = c;
    emit OnChange();
}

void TPen::SetWidth(int w)
{
    if (w == m_width)
        return;
    m_width = w;
    emit OnChange();
}

void TPen::SetStyle(TPenStyle s)
{
    if (s == m_style)
        return;
    m_style = s;
    emit OnChange();
}

void TPen::Assign(const TPen& other)
{
    m_color = other.m_color;
    m_width = other.m_width;
    m_style = other.m_style;
    emit OnChange();
}

void TBrush::SetColor(TColor c)
{
    if (c == m_color)
        return;
    m_color = c;
    emit OnChange();
}

void TBrush::SetStyle(TBrushStyle s)
{
    if (s == m_style)
        return;
    m_style = s;
    emit OnChange();
}

void TBrush::Assign(const TBrush& other)
{
    m_color = other.m_color;
    m_style = other.m_style;
    emit OnChange();
}

bool OutOfSight(const QWidget* w)
{
    QRect r = w->rect();
    for (const QWidget* c = w; !c->isWindow() && c->parentWidget(); c = c->parentWidget()) {
        r = r.translated(c->pos()) & c->parentWidget()->rect();
        if (r.isEmpty())
            return true;
    }
    return false;
}

bool IsNeedlessRepaintRequest(const QWidget* w, const QEvent* event)
{
    return event->type() == QEvent::UpdateLater && OutOfSight(w);
}

MultiShape::MultiShape(QWidget* parent) : QWidget(parent), FPen(new TPen), FBrush(new TBrush)
{
    resize(65, 65);
    connect(FPen, &TPen::OnChange, this, &MultiShape::StyleChanged);
    connect(FBrush, &TBrush::OnChange, this, &MultiShape::StyleChanged);
}

MultiShape::~MultiShape()
{
    delete FPen;
    delete FBrush;
}

bool MultiShape::event(QEvent* event)
{
    if (IsNeedlessRepaintRequest(this, event))
        return true;
    return QWidget::event(event);
}

void MultiShape::StyleChanged()
{
    update();
}

void MultiShape::SetGradientColor(TColor c)
{
    if (c == FGradientColor)
        return;
    FGradientColor = c;
    repaint();
}

void MultiShape::SetGradient(bool on)
{
    if (on == FGradient)
        return;
    FGradient = on;
    repaint();
}

void MultiShape::SetFillDirection(TmtFillDirection d)
{
    if (d == FFillDirection)
        return;
    FFillDirection = d;
    repaint();
}

void MultiShape::SetShape(TmtShapeType s)
{
    if (s == FShape)
        return;
    FShape = s;
    update();
}

void MultiShape::SetCaption(const QString& c)
{
    if (c == FCaption)
        return;
    FCaption = c;
    update();
}

void MultiShape::SetCaptionX(int x)
{
    if (x == FCaptionX)
        return;
    FCaptionX = x;
    update();
}

void MultiShape::SetCaptionY(int y)
{
    if (y == FCaptionY)
        return;
    FCaptionY = y;
    update();
}

void MultiShape::SetCaptionCentered(bool on)
{
    if (on == FCaptionCentered)
        return;
    FCaptionCentered = on;
    update();
}

void MultiShape::SetCaptionAngle(int degrees)
{
    if (degrees == FCaptionAngle)
        return;
    FCaptionAngle = degrees;
    update();
}

void MultiShape::SetbyUser(bool on)
{
    if (on == FbyUser)
        return;
    FbyUser = on;
    update();
}

QColor MultiShape::rgb(TColor c) const
{
    const QPalette pal = palette();
    return ColorToRGB(c, &pal);
}

TShapeFrame MultiShape::ComputeFrame(int width, int height, int penWidth, TmtShapeType kind)
{
    TShapeFrame f;
    f.pw = penWidth;
    f.X = f.Y = penWidth / 2;
    if (penWidth == 0) {
        f.W = width;
        f.H = height;
    } else {
        f.W = width - penWidth + 1;
        f.H = height - penWidth + 1;
    }
    f.S = f.W < f.H ? f.W : f.H;
    if (kind == jstSquare || kind == jstRoundSquare || kind == jstCircle || kind == jstVertLine ||
        kind == jstHorzline) {
        f.X += (f.W - f.S) / 2;
        f.Y += (f.H - f.S) / 2;
        f.W = f.H = f.S;
    }
    f.W2 = f.W / 2;
    f.W3 = f.W / 3;
    f.W4 = f.W / 4;
    f.W8 = f.W / 8;
    f.W16 = f.W / 16;
    f.H2 = f.H / 2;
    f.H3 = f.H / 3;
    f.H4 = f.H / 4;
    f.H8 = f.H / 8;
    f.H16 = f.H / 16;
    f.R = f.X + f.W - 1;
    f.B = f.Y + f.H - 1;
    return f;
}

namespace {

Qt::PenStyle penStyle(TPenStyle s)
{
    switch (s) {
    case psDash:
        return Qt::DashLine;
    case psDot:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psDashDotDot:
        return Qt::DashDotDotLine;
    case psClear:
        return Qt::NoPen;
    case psSolid:
    case psInsideFrame:
        break;
    }
    return Qt::SolidLine;
}

Qt::BrushStyle brushStyle(TBrushStyle s)
{
    switch (s) {
    case bsClear:
        return Qt::NoBrush;
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern;
    case bsBDiagonal:
        return Qt::BDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    case bsSolid:
        break;
    }
    return Qt::SolidPattern;
}

// The box QPainter outlines so that a one-pixel pen covers x1 .. x2 - 1 and y1 .. y2 - 1: its
// stroked figures are one pixel larger than their rectangle.
QRect inclusive(const TShapeFigure& f)
{
    return QRect(f.a[0], f.a[1], f.a[2] - f.a[0] - 1, f.a[3] - f.a[1] - 1);
}

QRect bounds(const TShapeFigure& f)
{
    return QRect(f.a[0], f.a[1], f.a[2] - f.a[0], f.a[3] - f.a[1]);
}

// The angle, in the ellipse's own parameter, of the ray from its centre through a point.
double rayAngle(const QRect& box, int x, int y)
{
    const double cx = box.x() + box.width() / 2.0, cy = box.y() + box.height() / 2.0;
    const double rx = box.width() > 0 ? box.width() / 2.0 : 1.0, ry = box.height() > 0 ? box.height() / 2.0 : 1.0;
    return std::atan2(-(y - cy) / ry, (x - cx) / rx) * 180.0 / M_PI;
}

// A pie is drawn as the ellipse with the same bounds, clipped to the wedge between its rays, and
// the two radii: so its arc has exactly the ellipse's pixels (a drawn pie's arc rounds apart from
// the ellipse's and stops short of its rightmost column and bottom row). The rays start at the
// centre of the ellipse as it is drawn.
void drawPie(QPainter& p, const TShapeFigure& f)
{
    const QRect box = inclusive(f);
    const QPointF centre(box.x() + box.width() / 2.0, box.y() + box.height() / 2.0);
    const double start = rayAngle(box, f.a[4], f.a[5]);
    double span = rayAngle(box, f.a[6], f.a[7]) - start;
    while (span <= 0)
        span += 360.0;
    auto along = [&](double degrees, double rx, double ry) {
        const double a = degrees * M_PI / 180.0;
        return QPointF(centre.x() + rx * std::cos(a), centre.y() - ry * std::sin(a));
    };
    // Far beyond the control, in small steps, so that the wedge's outer edge never cuts the ellipse.
    const double far = 4.0 * (box.width() + box.height()) + 16;
    // The radii meet where the original's did, at the middle of the bounds (x1 + x2) div 2.
    const QPoint middle((f.a[0] + f.a[2]) / 2, (f.a[1] + f.a[3]) / 2);
    QPolygon wedge;
    wedge << middle;
    constexpr int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const QPointF q = along(start + span * i / steps, far, far);
        wedge << QPoint(int(std::lround(q.x())), int(std::lround(q.y())));
    }
    p.save();
    p.setClipRegion(QRegion(wedge, Qt::WindingFill));
    p.drawEllipse(box);
    p.restore();
    const double rx = box.width() / 2.0, ry = box.height() / 2.0;
    const QPoint first = along(start, rx, ry).toPoint(), last = along(start + span, rx, ry).toPoint();
    p.drawLine(first, middle);
    p.drawLine(middle, last);
}

QRegion regionOf(const TShapeFigure& f)
{
    switch (f.kind) {
    case TShapeFigure::Rect:
        return bounds(f).isValid() ? QRegion(bounds(f)) : QRegion();
    case TShapeFigure::Ellipse:
    case TShapeFigure::RoundRect: {
        // The curve the outline follows, so the gradient never shows outside the drawn line.
        if (!bounds(f).isValid())
            return QRegion();
        QPainterPath path;
        if (f.kind == TShapeFigure::Ellipse)
            path.addEllipse(QRectF(inclusive(f)));
        else
            path.addRoundedRect(QRectF(inclusive(f)), f.a[4] / 2.0, f.a[5] / 2.0);
        return QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
    }
    case TShapeFigure::Polygon:
        return QRegion(f.points, Qt::WindingFill);
    case TShapeFigure::Pie:
    case TShapeFigure::Line:
        break;
    }
    return QRegion();
}

} // namespace

void MultiShape::drawFigures(QPainter& p, const std::vector<TShapeFigure>& figures)
{
    for (const TShapeFigure& f : figures) {
        if (f.kind == TShapeFigure::Rect || f.kind == TShapeFigure::Ellipse || f.kind == TShapeFigure::RoundRect ||
            f.kind == TShapeFigure::Pie) {
            // A figure one pixel wide or high is its outline alone; none at all is nothing.
            const QRect box = inclusive(f);
            if (box.width() < 0 || box.height() < 0)
                continue;
            if (box.width() == 0 || box.height() == 0) {
                p.drawLine(box.topLeft(), QPoint(f.a[2] - 1, f.a[3] - 1));
                continue;
            }
        }
        switch (f.kind) {
        case TShapeFigure::Rect:
            p.drawRect(inclusive(f));
            break;
        case TShapeFigure::Ellipse:
            p.drawEllipse(inclusive(f));
            break;
        case TShapeFigure::RoundRect:
            p.drawRoundedRect(inclusive(f), f.a[4] / 2.0, f.a[5] / 2.0);
            break;
        case TShapeFigure::Pie:
            drawPie(p, f);
            break;
        case TShapeFigure::Polygon: {
            // Filled first, then outlined segment by segment, so that every vertex is drawn (the
            // joined outline of a one-pixel pen may skip a corner pixel).
            const QPen pen = p.pen();
            p.setPen(Qt::NoPen);
            p.drawPolygon(f.points, Qt::OddEvenFill);
            p.setPen(pen);
            for (int i = 0; pen.style() != Qt::NoPen && i < f.points.size(); ++i)
                p.drawLine(f.points[i], f.points[(i + 1) % f.points.size()]);
            break;
        }
        case TShapeFigure::Line: {
            // The end point is not drawn.
            const QPoint from(f.a[0], f.a[1]), to(f.a[2], f.a[3]);
            if (from == to)
                break;
            const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
            p.drawLine(from, to - step);
            break;
        }
        }
    }
}

void MultiShape::paintEvent(QPaintEvent*)
{
    RunGuarded([this] {
        QPainter p(this);
        m_canvas = &p;
        try {
            paintShape(p);
        } catch (...) {
            m_canvas = nullptr;
            throw;
        }
        m_canvas = nullptr;
    });
}

void MultiShape::paintShape(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(rgb(FPen->Color()), FPen->Width(), penStyle(FPen->Style()), Qt::FlatCap, Qt::MiterJoin);
    // One-pixel lines cover both end points, as the original's did for the segments of a figure.
    pen.setCosmetic(FPen->Width() <= 1);
    if (pen.isCosmetic())
        pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    QBrush brush(rgb(FBrush->Color()), brushStyle(FBrush->Style()));
    p.setBrush(brush);

    m_frame = ComputeFrame(width(), height(), FPen->Width(), FShape);
    const TShapeOutline o = Outline(FShape, m_frame, width(), height());
    if (FGradient && !o.region.empty()) {
        QRegion clip;
        for (const auto& [op, f] : o.region) {
            const QRegion r = regionOf(f);
            clip = op == rgnOr ? clip.united(r) : op == rgnAnd ? clip.intersected(r) : clip.xored(r);
        }
        p.setClipRegion(clip);
        PaintGradient(p);
        p.setClipping(false);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
    }
    drawFigures(p, o.figures);

    if (FbyUser) {
        if (FonUserDraw)
            FonUserDraw(this);
        return;
    }
    PaintCaption(p);
}

void MultiShape::PaintCaption(QPainter& p)
{
    if (width() <= 0 || height() <= 0)
        return;
    QImage bmp(width(), height(), QImage::Format_ARGB32);
    bmp.fill(Qt::white);
    QFont f = font();
    f.setStyleStrategy(QFont::NoAntialias);
    // The caption's font takes weight, italic and underline from the control's; strike-out never.
    f.setStrikeOut(false);
    const QFontMetrics fm(f);
    const int tw = fm.horizontalAdvance(FCaption), th = fm.height();
    int x = FCaptionX, y = FCaptionY;
    if (FCaptionCentered) {
        x = tw > m_frame.R ? 5 : (width() - tw) / 2;
        y = th > m_frame.B ? 5 : (height() - th) / 2;
    }
    {
        QPainter bp(&bmp);
        bp.setRenderHint(QPainter::TextAntialiasing, false);
        bp.setFont(f);
        bp.setPen(palette().color(QPalette::WindowText));
        bp.translate(x, y);
        bp.rotate(-FCaptionAngle);
        bp.drawText(0, fm.ascent(), FCaption);
    }
    // White is the transparent colour: the shape shows through it, white text included.
    for (int row = 0; row < bmp.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(bmp.scanLine(row));
        for (int col = 0; col < bmp.width(); ++col)
            if ((line[col] & 0xFFFFFF) == 0xFFFFFF)
                line[col] = 0;
    }
    p.drawImage(0, 0, bmp);
}
