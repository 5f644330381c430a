#include "mtShape.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

// The two-colour gradients: bands, rectangles, ellipses and polygons in 256 steps (255 for the
// diagonals), each step in its own colour, painted over the whole control under the outline's clip.

namespace {

int toInt(double v)
{
    return int(std::trunc(v));
}

class GradientPainter
{
public:
    GradientPainter(QPainter& p, QColor c0, QColor c1) : m_p(p), m_c0(c0)
    {
        m_dr = c1.red() - c0.red();
        m_dg = c1.green() - c0.green();
        m_db = c1.blue() - c0.blue();
    }

    void colour(int i, int d = 255)
    {
        m_colour = QColor((m_c0.red() + MulDiv(i, m_dr, d)) & 0xFF, (m_c0.green() + MulDiv(i, m_dg, d)) & 0xFF,
                          (m_c0.blue() + MulDiv(i, m_db, d)) & 0xFF);
        m_p.setBrush(m_colour);
    }

    // l <= x < r, t <= y < b, no pen.
    void fillRect(int l, int t, int r, int b)
    {
        if (r > l && b > t)
            m_p.fillRect(QRect(l, t, r - l, b - t), m_colour);
    }

    // The figures with the clear pen cover their bounds without the last column and row, as the
    // original canvas's figures without an outline did.
    void rectangle(int l, int t, int r, int b)
    {
        if (r - l > 1 && b - t > 1)
            m_p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
    }
    void ellipse(int l, int t, int r, int b)
    {
        // Filled as a path: an outline-less ellipse from a rectangle leaves its top row out.
        if (r - l > 1 && b - t > 1) {
            QPainterPath path;
            path.addEllipse(QRectF(l, t, r - l - 1, b - t - 1));
            m_p.fillPath(path, m_colour);
        }
    }
    void roundRect(int l, int t, int r, int b, int cw, int ch)
    {
        if (r - l > 1 && b - t > 1)
            m_p.drawRoundedRect(QRect(l, t, r - l - 1, b - t - 1), cw / 2.0, ch / 2.0);
    }
    void polygon(std::initializer_list<QPointF> points)
    {
        QPolygon poly;
        for (const QPointF& pt : points)
            poly << QPoint(toInt(pt.x()), toInt(pt.y()));
        m_p.drawPolygon(poly, Qt::OddEvenFill);
    }

    void clearPen() { m_p.setPen(Qt::NoPen); }
    void solidPen() { m_p.setPen(QPen(m_colour, 1, Qt::SolidLine)); }

private:
    QPainter& m_p;
    QColor m_c0, m_colour;
    int m_dr = 0, m_dg = 0, m_db = 0;
};

} // namespace

void MultiShape::PaintGradient(QPainter& p)
{
    const TmtFillDirection dir = FFillDirection;
    const bool fromGradientColour = dir == jgdDown || dir == jgdRight || dir == jgdRectOut || dir == jgdCircOut;
    const QColor brushColour = rgb(FBrush->Color()), gradientColour = rgb(FGradientColor);
    GradientPainter g(p, fromGradientColour ? gradientColour : brushColour,
                      fromGradientColour ? brushColour : gradientColour);
    const int W = width(), H = height();
    p.setPen(QPen(brushColour, 1, Qt::SolidLine));

    switch (dir) {
    case jgdUp:
    case jgdDown:
        for (int i = 0; i <= 255; ++i) {
            g.colour(i);
            g.fillRect(0, MulDiv(i, H, 256), W, MulDiv(i + 1, H, 256));
        }
        break;
    case jgdLeft:
    case jgdRight:
        for (int i = 0; i <= 255; ++i) {
            g.colour(i);
            g.fillRect(MulDiv(i, W, 256), 0, MulDiv(i + 1, W, 256), H);
        }
        break;
    case jgdRectOut:
    case jgdRectIn:
    case jgdCircOut:
    case jgdCircIn: {
        const bool rect = dir == jgdRectOut || dir == jgdRectIn;
        g.clearPen();
        double l = 0, t = 0, r = W + 2, b = H + 2;
        const double dx = W / 2.0 / 255, dy = H / 2.0 / 255;
        for (int i = 0; i <= 255; ++i) {
            l += dx;
            r -= dx;
            t += dy;
            b -= dy;
            g.colour(i);
            if (rect)
                g.fillRect(toInt(l), toInt(t), toInt(r), toInt(b));
            else
                g.ellipse(toInt(l), toInt(t), toInt(r), toInt(b));
        }
        g.solidPen();
        break;
    }
    case jgdHorizCenter: {
        const int w = W / 2;
        if (w < 0)
            break;
        for (int i = 0; i <= w; ++i) {
            g.colour(i, w);
            g.fillRect(MulDiv(i, w, w), 0, MulDiv(i + 1, w, w), H);
            g.fillRect(W - MulDiv(i + 1, w, w), 0, W - MulDiv(i, w, w), H);
        }
        break;
    }
    case jgdVertCenter: {
        const int h = H / 2;
        if (h < 0)
            break;
        for (int i = 0; i <= h; ++i) {
            g.colour(i, h);
            g.fillRect(0, MulDiv(i, h, h), W, MulDiv(i + 1, h, h));
            g.fillRect(0, H - MulDiv(i + 1, h, h), W, H - MulDiv(i, h, h));
        }
        break;
    }
    case jgdNWSE:
    case jgdNESW:
    case jgdSENW:
    case jgdSWNE: {
        g.clearPen();
        const double s = (W + H) / 255.0;
        auto path1 = [&](double t) -> QPointF {
            switch (dir) {
            case jgdNWSE: // A
                return t < W ? QPointF(t, 0) : QPointF(W - 1, t - W);
            case jgdNESW: // D
                return t < H ? QPointF(W - 1, t) : QPointF(W - 1 - (t - H), H - 1);
            case jgdSENW: // F
                return H - 1 - t > 0 ? QPointF(W - 1, H - 1 - t) : QPointF(W - 1 - (t - (H - 1)), 0);
            default: // J
                return H - 1 - t > 0 ? QPointF(0, H - 1 - t) : QPointF(t - (H - 1), 0);
            }
        };
        auto path2 = [&](double t) -> QPointF {
            switch (dir) {
            case jgdNWSE: // C
                return t < H ? QPointF(0, t) : QPointF(t - H, H - 1);
            case jgdNESW: // E
                return W - 1 - t > 0 ? QPointF(W - 1 - t, 0) : QPointF(0, t - (W - 1));
            case jgdSENW: // G
                return W - 1 - t > 0 ? QPointF(W - 1 - t, H - 1) : QPointF(0, H - 1 - (t - (W - 1)));
            default: // K
                return t < W ? QPointF(t, H - 1) : QPointF(W - 1, H - 1 - (t - W));
            }
        };
        for (int i = 0; i <= 254; ++i) {
            const double a = i * s, b = (i + 1) * s;
            g.colour(i);
            g.polygon({path1(a), path1(b), path2(b), path2(a)});
        }
        g.solidPen();
        break;
    }
    case jgdUright:
    case jgdULeft: {
        g.clearPen();
        const double dx = W / 255.0, dy = H / 2.0 / 255;
        for (int i = 0; i <= 255; ++i) {
            const double x = i * dx, y = i * dy;
            g.colour(i);
            if (dir == jgdUright)
                g.polygon({{W - 1.0, y},
                           {x, y},
                           {x, H - 1 - y},
                           {W - 1.0, H - 1 - y},
                           {W - 1.0, H - 1 - y - dy},
                           {x + dx, H - 1 - y - dy},
                           {x + dx, y + dy},
                           {W - 1.0, y + dy}});
            else
                g.polygon({{0, y},
                           {W - 1 - x, y},
                           {W - 1 - x, H - 1 - y},
                           {0, H - 1 - y},
                           {0, H - 1 - y - dy},
                           {W - 1 - x - dx, H - 1 - y - dy},
                           {W - 1 - x - dx, y + dy},
                           {0, y + dy}});
        }
        g.solidPen();
        break;
    }
    case jgdUUp:
    case jgdUDown: {
        g.clearPen();
        const double dx = W / 2.0 / 255, dy = H / 255.0;
        for (int i = 0; i <= 255; ++i) {
            const double x = i * dx, y = i * dy;
            g.colour(i);
            if (dir == jgdUUp)
                g.polygon({{x, 0},
                           {x, H - 1 - y},
                           {W - 1 - x, H - 1 - y},
                           {W - 1 - x, 0},
                           {W - 1 - x - dx, 0},
                           {W - 1 - x - dx, H - 1 - y - dy},
                           {x + dx, H - 1 - y - dy},
                           {x + dx, 0}});
            else
                g.polygon({{x, H - 1.0},
                           {x, y},
                           {W - 1 - x, y},
                           {W - 1 - x, H - 1.0},
                           {W - 1 - x - dx, H - 1.0},
                           {W - 1 - x - dx, y + dy},
                           {x + dx, y + dy},
                           {x + dx, H - 1.0}});
        }
        g.solidPen();
        break;
    }
    case jgdRCMix:
    case jgdRCModulo: {
        g.clearPen();
        const double dx = W / 2.0 / 255, dy = H / 2.0 / 255;
        bool roundRects = false;
        for (int i = 0; i <= 255; ++i) {
            const int l = toInt(i * dx), t = toInt(i * dy), r = toInt(W - i * dx), b = toInt(H - 1 - i * dy);
            const int cw = i == 0 ? 0 : toInt(W - 2 * i * dx) / 4, ch = i == 0 ? 0 : toInt(H - 2 * i * dy) / 4;
            g.colour(i);
            if (dir == jgdRCModulo && i % 10 == 0)
                roundRects = !roundRects;
            const bool round = dir == jgdRCMix ? i <= 62 : roundRects;
            if (round)
                g.roundRect(l, t, r, b, cw, ch);
            else
                g.ellipse(l, t, r, b);
        }
        g.solidPen();
        break;
    }
    case jgdQuatro:
    case jgdDuo: {
        g.clearPen();
        const bool four = dir == jgdQuatro;
        const double dx = W / 4.0 / 255, dy = four ? H / 4.0 / 255 : H / 2.0 / 255;
        const int w2 = W / 2, h2 = H / 2;
        for (int i = 0; i <= 255; ++i) {
            const double x = i * dx, y = i * dy;
            g.colour(i);
            if (four) {
                g.rectangle(toInt(x), toInt(y), toInt(w2 + 1 - x), toInt(h2 + 1 - y));
                g.rectangle(toInt(x + w2 - 1), toInt(y), toInt(W - 1 - x), toInt(h2 + 1 - y));
                g.rectangle(toInt(x), toInt(y + h2 - 1), toInt(w2 + 1 - x), toInt(H - 1 - y));
                g.rectangle(toInt(x + w2 - 1), toInt(y + h2 - 1), toInt(W - 1 - x), toInt(H - 1 - y));
            } else {
                g.rectangle(toInt(x), toInt(y), toInt(w2 + 1 - x), toInt(H - 1 - y));
                g.rectangle(toInt(x + w2 - 1), toInt(y), toInt(W - 1 - x), toInt(H - 1 - y));
            }
        }
        g.solidPen();
        break;
    }
    case jgdLNE:
    case jgdLNW: {
        g.clearPen();
        const double dx = W / 255.0, dy = H / 255.0;
        for (int i = 0; i <= 255; ++i) {
            const double x = i * dx, y = i * dy;
            g.colour(i);
            if (dir == jgdLNE)
                g.polygon({{x, 0},
                           {x, H - 1 - y},
                           {W - 1.0, H - 1 - y},
                           {W - 1.0, H - 1 - y - dy},
                           {x + dx, H - 1 - y - dy},
                           {x + dx, 0}});
            else
                g.polygon({{W - 1 - x, 0},
                           {W - 1 - x, H - 1 - y},
                           {0, H - 1 - y},
                           {0, H - 1 - y - dy},
                           {W - 1 - x - dx, H - 1 - y - dy},
                           {W - 1 - x - dx, 0}});
        }
        g.solidPen();
        break;
    }
    case jgdUpDown: {
        const double dy = H / 255.0;
        for (int i = 0; i <= 255; ++i) {
            const double y = i * dy;
            g.colour(i);
            g.fillRect(0, toInt(y), W / 2, toInt(y + dy));
            g.fillRect(W / 2, toInt(H - 1 - y - dy), W - 1, toInt(H - 1 - y));
        }
        break;
    }
    case jgdLeftRight: {
        const double dx = W / 255.0;
        for (int i = 0; i <= 255; ++i) {
            const double x = i * dx;
            g.colour(i);
            g.fillRect(toInt(x), 0, toInt(x + dx), H / 2);
            g.fillRect(toInt(W - 1 - x - dx), H / 2, toInt(W - 1 - x), H - 1);
        }
        break;
    }
    }
}
