/*
 * Tests MultiShape by rendering it offscreen into images that are prefilled with pure green, so
 * any pixel still green was not painted by the control. The tests cover the helper arithmetic, the
 * defaults, the frames from ComputeFrame, repaint timing, captions, outlines, gradient fills, tiny
 * sizes and OutOfSight. The helpers render, at, boxOf and count are shared by every test. An image
 * is made with render and then probed at chosen points, through bounding boxes of one colour, or
 * through pixel counts under a predicate. PaintCounter, installed as an event filter, counts the
 * paint events a control receives.
 */
#include "mainwindow/QVXFrame_Object.h"
#include "mainwindow/mtShape.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

// The shape control rendered offscreen into images: pixels where the outline, the fill, the
// gradient and the caption must and must not be.

namespace {

// Pure green: no test sets it on a pen, brush or caption, so it can only come from the fill below.
const QRgb kBackground = qRgb(0, 255, 0); // what the control leaves unpainted
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

QImage render(QWidget& w, QRgb background = kBackground)
{
    // Filled first, then rendered with no flags. The widget's background and its children are not
    // drawn, so only what its own paint event draws changes the image.
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(background);
    w.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
}

QRgb at(const QImage& img, int x, int y)
{
    // Forces the alpha byte to opaque, so results compare equal to qRgb values, which always carry
    // alpha 255.
    return (img.pixel(x, y) & 0xFFFFFF) | 0xFF000000;
}

// The bounding box of the pixels of one colour.
QRect boxOf(const QImage& img, QRgb colour)
{
    // Starts as a null rectangle. Uniting a null rectangle with a pixel gives that pixel, so a
    // colour that is absent leaves the result empty, which the tests read as none.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (at(img, x, y) == colour)
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

int count(const QImage& img, const std::function<bool(QRgb)>& which)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += which(at(img, x, y)) ? 1 : 0;
    return n;
}

// Counts the paints of a control as they happen.
struct PaintCounter : QObject
{
    int paints = 0;
    // Returns false so that every paint still reaches the control; the filter only counts.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

TEST(ShapeArithmetic, MulDivRoundsHalvesAwayFromZeroInSixtyFourBits)
{
    const struct
    {
        int a, b, c, result;
    } cases[] = {
        {1, 2, 3, 1},  {1, 1, 2, 1},       {-1, 1, 2, -1},
        {3, 5, 2, 8},  {-3, 5, 2, -8},     {7, -3, -2, 11},
        {1, 1, 3, 0},  {100, 65, 256, 25}, {1 << 30, 6, 4, 1610612736}, // the product needs more than 32 bits
        {5, 7, 0, -1}, {0, 0, 0, -1},                                   // a zero divisor gives -1
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << " * " << c.b << " / " << c.c;
}

TEST(ShapeArithmetic, ColoursAndSystemColoursResolveToRGB)
{
    QPalette pal;
    pal.setColor(QPalette::Button, QColor(1, 2, 3));
    pal.setColor(QPalette::Base, QColor(4, 5, 6));
    pal.setColor(QPalette::WindowText, QColor(7, 8, 9));
    pal.setColor(QPalette::Highlight, QColor(10, 11, 12));
    pal.setColor(QPalette::ButtonText, QColor(13, 14, 15));
    const struct
    {
        TColor colour;
        QColor rgb;
    } cases[] = {
        {clRed, QColor(255, 0, 0)},        {clBlue, QColor(0, 0, 255)},     {0x203040, QColor(0x40, 0x30, 0x20)},
        {clBtnFace, QColor(1, 2, 3)},      {clWindow, QColor(4, 5, 6)},     {clWindowText, QColor(7, 8, 9)},
        {clHighlight, QColor(10, 11, 12)}, {clBtnText, QColor(13, 14, 15)},
    };
    // Plain colours keep red in the low byte, so 0x203040 gives red 0x40 and blue 0x20. Negative
    // system colours are looked up in the palette that is passed in, not in the application's.
    for (const auto& c : cases)
        EXPECT_EQ(ColorToRGB(c.colour, &pal), c.rgb) << std::hex << c.colour;
    EXPECT_LT(clBtnFace, 0); // system colours are negative
}

TEST(ShapeDefaultsAndFrames, ANewControlAndItsDrawingFrames)
{
    MultiShape s;
    EXPECT_EQ(s.size(), QSize(65, 65));
    EXPECT_EQ(s.Shape(), jstRectangle);
    EXPECT_FALSE(s.Gradient());
    EXPECT_EQ(s.GradientColor(), clBlack);
    EXPECT_EQ(s.FillDirection(), jgdUp);
    EXPECT_TRUE(s.Caption().isEmpty());
    EXPECT_TRUE(s.CaptionCentered());
    EXPECT_EQ(s.CaptionX(), 5);
    EXPECT_EQ(s.CaptionY(), 5);
    EXPECT_EQ(s.CaptionAngle(), 0);
    EXPECT_FALSE(s.byUser());
    EXPECT_EQ(s.Pen()->Color(), clBlack);
    EXPECT_EQ(s.Pen()->Width(), 1);
    EXPECT_EQ(s.Pen()->Style(), psSolid);
    EXPECT_EQ(s.Brush()->Color(), clWhite);
    EXPECT_EQ(s.Brush()->Style(), bsSolid);

    const struct
    {
        int w, h, pw;
        TmtShapeType kind;
        int X, Y, W, H, S, R, B;
    } frames[] = {
        {65, 65, 0, jstRectangle, 0, 0, 65, 65, 65, 64, 64}, {65, 65, 1, jstRectangle, 0, 0, 65, 65, 65, 64, 64},
        {65, 40, 4, jstRectangle, 2, 2, 62, 37, 37, 63, 38}, {100, 60, 1, jstCircle, 20, 0, 60, 60, 60, 79, 59},
        {70, 50, 3, jstCircle, 11, 1, 48, 48, 48, 58, 48},   {60, 100, 1, jstSquare, 0, 20, 60, 60, 60, 59, 79},
        {15, 86, 1, jstArrowDown, 0, 0, 15, 86, 15, 14, 85},
    };
    // For 65x40 with pen 4 the frame starts at 2,2 and is 62x37, with right 63 and bottom 38; S is
    // the smaller side, 37. A circle on 100x60 takes the centred 60 square, from x 20 to x 79. The
    // arrow keeps the whole 15x86 box.
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << f.w << "x" << f.h << " pen " << f.pw << " kind " << int(f.kind));
        const TShapeFrame r = MultiShape::ComputeFrame(f.w, f.h, f.pw, f.kind);
        EXPECT_EQ((std::vector<int>{r.X, r.Y, r.W, r.H, r.S, r.R, r.B}),
                  (std::vector<int>{f.X, f.Y, f.W, f.H, f.S, f.R, f.B}));
    }
    const TShapeFrame arrow = MultiShape::ComputeFrame(15, 86, 1, jstArrowDown);
    // The arrow's parts of 15x86: 15 / 2 = 7, 15 / 16 = 0 and 86 / 4 = 21, all in integer
    // division.
    EXPECT_EQ((std::vector<int>{arrow.W2, arrow.W16, arrow.H4}), (std::vector<int>{7, 0, 21}));
}

TEST(ShapeDefaultsAndFrames, RectangleBorderAndFillFollowPenAndBrush)
{
    // A 10x8 control is probed at its top-left corner (0,0), its far corner (9,7) and an inner
    // pixel (5,4).
    const QRgb red = qRgb(255, 0, 0);
    const struct
    {
        const char* name;
        std::function<void(MultiShape&)> set;
        QRgb corner, farCorner, inside;
    } cases[] = {
        {"defaults", [](MultiShape&) {}, kBlack, kBlack, kWhite},
        {"pen width 0", [](MultiShape& s) { s.Pen()->SetWidth(0); }, kBlack, kBlack, kWhite},
        {"red pen", [](MultiShape& s) { s.Pen()->SetColor(clRed); }, red, red, kWhite},
        {"red brush", [](MultiShape& s) { s.Brush()->SetColor(clRed); }, kBlack, kBlack, red},
        // Without an outline the fill leaves the last column and row, as the original's did.
        {"clear pen", [](MultiShape& s) { s.Pen()->SetStyle(psClear); }, kWhite, kBackground, kWhite},
        {"clear brush", [](MultiShape& s) { s.Brush()->SetStyle(bsClear); }, kBlack, kBlack, kBackground},
        {"brush assigned",
         [](MultiShape& s) {
             // A whole brush set through SetBrush must give the same fill as changing the
             // control's own brush in place.
             TBrush b;
             b.SetColor(clRed);
             s.SetBrush(b);
         },
         kBlack, kBlack, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MultiShape s;
        s.resize(10, 8);
        c.set(s);
        const QImage img = render(s);
        EXPECT_EQ(at(img, 0, 0), c.corner);
        EXPECT_EQ(at(img, 9, 7), c.farCorner);
        EXPECT_EQ(at(img, 5, 4), c.inside);
    }
}

TEST(ShapeDefaultsAndFrames, GradientWritesRepaintAtOnceOtherWritesLater)
{
    // Shown and left to paint first, so the counter only sees the paints that the writes below
    // cause.
    MultiShape s;
    s.show();
    QApplication::processEvents();
    PaintCounter counter;
    s.installEventFilter(&counter);
    const struct
    {
        const char* name;
        std::function<void()> write;
        int atOnce; // paints before the write returns
        int later;  // paints once the event loop has run
    } cases[] = {
        {"Gradient", [&] { s.SetGradient(true); }, 1, 1},
        {"Gradient again", [&] { s.SetGradient(true); }, 0, 0},
        {"GradientColor", [&] { s.SetGradientColor(clRed); }, 1, 1},
        {"FillDirection", [&] { s.SetFillDirection(jgdNWSE); }, 1, 1},
        {"Shape", [&] { s.SetShape(jstEllipse); }, 0, 1},
        {"Shape again", [&] { s.SetShape(jstEllipse); }, 0, 0},
        {"Caption", [&] { s.SetCaption(QStringLiteral("A")); }, 0, 1},
        {"CaptionAngle", [&] { s.SetCaptionAngle(45); }, 0, 1},
        {"byUser", [&] { s.SetbyUser(true); }, 0, 1},
        {"pen colour", [&] { s.Pen()->SetColor(clBlue); }, 0, 1},
        {"brush style", [&] { s.Brush()->SetStyle(bsClear); }, 0, 1},
    };
    // Gradient settings paint before their setter returns and add nothing later. The other writes
    // paint once, only when the event loop runs. Writing a value the control already holds paints
    // nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, since the expected counts are for that write alone.
        counter.paints = 0;
        c.write();
        EXPECT_EQ(counter.paints, c.atOnce);
        QApplication::processEvents();
        EXPECT_EQ(counter.paints, c.later);
    }
}

TEST(ShapeCaptions, PlacementRotationColourAndUserDrawing)
{
    // The caption's black pixels, on a control whose fill is white and whose border is clear.
    auto captionBox = [](const std::function<void(MultiShape&)>& set, QSize size = QSize(65, 65)) {
        // Each caption is drawn with a clear pen, so no border pixel can be taken for text.
        MultiShape s;
        s.resize(size);
        s.Pen()->SetStyle(psClear);
        s.SetCaption(QStringLiteral("Hg"));
        set(s);
        const QImage img = render(s);
        // Drawn without antialiasing: no blended pixel between the text and the white.
        const QRgb fill = at(img, 1, 1);
        EXPECT_EQ(count(img, [fill](QRgb c) { return c != kBlack && c != fill && c != kBackground; }), 0);
        return boxOf(img, kBlack);
    };
    // The same font as the control but without antialiasing, so the advance and height match the
    // drawn text.
    const QFontMetrics fm([] {
        QFont f = MultiShape().font();
        f.setStyleStrategy(QFont::NoAntialias);
        return f;
    }());
    const int tw = fm.horizontalAdvance(QStringLiteral("Hg")), th = fm.height();

    const QRect centred = captionBox([](MultiShape&) {});
    ASSERT_FALSE(centred.isEmpty());
    // The caption's black pixels must lie inside the box of the text centred on 65x65, starting at
    // ((65 - tw) / 2, (65 - th) / 2).
    EXPECT_TRUE(QRect((65 - tw) / 2, (65 - th) / 2, tw, th).contains(centred)) << centred.x() << "," << centred.y();

    const QRect placed = captionBox([](MultiShape& s) {
        s.SetCaptionCentered(false);
        s.SetCaptionX(3);
        s.SetCaptionY(40);
    });
    ASSERT_FALSE(placed.isEmpty());
    // Not centred, CaptionX and CaptionY set the top-left of the text's box.
    EXPECT_TRUE(QRect(3, 40, tw, th).contains(placed));

    // Wider than the frame: the caption starts at 5.
    const QRect wide = captionBox([](MultiShape& s) { s.SetCaption(QStringLiteral("HHHHHHHHHHHHHHHH")); }, {40, 65});
    ASSERT_FALSE(wide.isEmpty());
    // Centring 16 letters in 40 pixels would start at a negative x. The caption starts at 5, and
    // the glyphs' side bearing allows up to 7.
    EXPECT_GE(wide.left(), 5);
    EXPECT_LE(wide.left(), 7);

    // 90 degrees: the text reads upward from its reference point, whose place the unrotated size decides.
    const QRect up = captionBox([](MultiShape& s) {
        s.SetCaptionCentered(false);
        s.SetCaptionX(10);
        s.SetCaptionY(60);
        s.SetCaptionAngle(90);
    });
    ASSERT_FALSE(up.isEmpty());
    // Rotated by 90 degrees around its reference point (10, 60), the text runs upward from y 60 to
    // 60 - tw, and is th wide.
    EXPECT_TRUE(QRect(10, 60 - tw, th, tw + 1).contains(up))
        << up.x() << "," << up.y() << " " << up.width() << "x" << up.height();
    EXPECT_GT(up.height(), up.width());
    const QRect centredUp = captionBox([](MultiShape& s) { s.SetCaptionAngle(90); });
    // The reference point is still placed from the unrotated width and height, at y (65 - th) / 2,
    // so text that rises from it ends at or above that row.
    EXPECT_LE(centredUp.bottom(), (65 - th) / 2);

    // White is the transparent colour: a white caption shows the fill under it.
    const QRect white = captionBox([](MultiShape& s) {
        s.Brush()->SetColor(clRed);
        QPalette p = s.palette();
        p.setColor(QPalette::WindowText, Qt::white);
        s.setPalette(p);
    });
    // A white caption on a red fill draws nothing, so no black pixel is found.
    EXPECT_TRUE(white.isEmpty());

    // byUser: the handler draws after the outline, and no caption is drawn.
    int calls = 0;
    MultiShape* sender = nullptr;
    MultiShape s;
    s.resize(65, 65);
    s.SetCaption(QStringLiteral("Hg"));
    s.SetbyUser(true);
    // The handler gets the control itself, and its Canvas is set while the handler is called.
    s.SetOnUserDraw([&](MultiShape* m) {
        ++calls;
        sender = m;
        ASSERT_NE(m->Canvas(), nullptr);
        m->Canvas()->fillRect(QRect(0, 0, 3, 3), Qt::red);
    });
    QImage img = render(s);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, &s);
    EXPECT_EQ(at(img, 0, 0), qRgb(255, 0, 0));          // over the border
    EXPECT_EQ(boxOf(img, kBlack), QRect(0, 0, 65, 65)); // the border alone is black
    // The border of 65x65 has 4 * 65 - 4 = 256 = 4 * 64 pixels. The red 3x3 square covers five of
    // them, (0,0), (1,0), (2,0), (0,1) and (0,2), so 251 remain black; no caption pixel adds to
    // them.
    EXPECT_EQ(count(img, [](QRgb c) { return c == kBlack; }), 4 * 64 - 5);
    s.SetOnUserDraw({});
    img = render(s);
    // With the handler cleared and byUser still on, the whole border is black again and the
    // caption is still not drawn.
    EXPECT_EQ(count(img, [](QRgb c) { return c == kBlack; }), 4 * 64);
}

TEST(ShapeOutlines, PixelsOfTheChartsKindsAndTheEdgeCases)
{
    struct Case
    {
        const char* name;
        TmtShapeType kind;
        QSize size;
        std::function<void(MultiShape&)> set;
        // Points that must be black (outline), white (fill) or left green (outside the shape).
        QVector<QPoint> black, white, untouched;
    };
    // The line kinds lie on the first row (20 pixels) or the first column (10 pixels) of a 20x10
    // control.
    QVector<QPoint> row0, column0;
    for (int x = 0; x < 20; ++x)
        row0 << QPoint(x, 0);
    for (int y = 0; y < 10; ++y)
        column0 << QPoint(0, y);
    const Case cases[] = {
        // The shaft has no width: one line at x = 7; the head fills the bottom quarter.
        {"arrow down",
         jstArrowDown,
         {15, 86},
         {},
         {{7, 0}, {7, 30}, {7, 64}, {0, 64}, {14, 64}, {7, 85}},
         {{7, 70}},
         {{3, 30}, {11, 30}, {0, 85}, {14, 85}}},
        {"triangle up", jstTriangleUp, {15, 13}, {}, {{7, 0}, {14, 12}, {0, 12}}, {{7, 8}}, {{0, 0}, {14, 0}}},
        {"horizontal line", jstHorzline, {20, 10}, {}, row0, {}, {{0, 1}, {10, 5}, {19, 9}}},
        {"horizontal line, gradient",
         jstHorzline,
         {20, 10},
         [](MultiShape& s) { s.SetGradient(true); },
         row0,
         {},
         {{0, 1}, {10, 5}, {19, 9}}},
        {"vertical line", jstVertLine, {20, 10}, {}, column0, {}, {{1, 0}, {10, 5}, {19, 9}}},
        {"vertical line, gradient",
         jstVertLine,
         {20, 10},
         [](MultiShape& s) { s.SetGradient(true); },
         column0,
         {},
         {{1, 0}, {10, 5}}},
        // Corners rounded by a 10 x 10 ellipse.
        {"round rectangle",
         jstRoundRect,
         {200, 40},
         {},
         {{100, 0}, {0, 20}, {199, 20}, {100, 39}},
         {{100, 20}, {4, 4}},
         {{0, 0}, {1, 0}, {0, 1}, {199, 0}, {199, 39}}},
        {"circle, pen 3",
         jstCircle,
         {70, 50},
         [](MultiShape& s) { s.Pen()->SetWidth(3); },
         {{34, 1}, {11, 25}},
         {{35, 25}},
         {{5, 25}, {64, 25}, {0, 0}}},
        {"bowl up", jstBowlUp, {40, 30}, {}, {{20, 0}}, {{20, 8}}, {{20, 25}, {0, 0}}},
        {"torus", jstTorus, {60, 60}, {}, {{0, 30}, {15, 30}}, {{30, 30}, {7, 30}}, {{0, 0}}},
        {"frame", jstFrame, {64, 64}, {}, {{0, 0}, {16, 16}}, {{30, 30}, {8, 8}}, {{63, 63}}},
        {"double oval", jstDoubleOval, {64, 32}, {}, {{32, 16}}, {{16, 16}, {48, 16}}, {{0, 0}, {32, 0}}},
        {"one hole", jst1Hole, {64, 64}, {}, {{0, 0}, {16, 32}}, {{32, 32}, {8, 8}}, {{63, 63}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiShape s;
        s.resize(c.size);
        s.SetShape(c.kind);
        // An empty setter is skipped, leaving the control's defaults.
        if (c.set)
            c.set(s);
        const QImage img = render(s);
        for (const QPoint& p : c.black)
            EXPECT_EQ(at(img, p.x(), p.y()), kBlack) << p.x() << "," << p.y();
        for (const QPoint& p : c.white)
            EXPECT_EQ(at(img, p.x(), p.y()), kWhite) << p.x() << "," << p.y();
        for (const QPoint& p : c.untouched)
            EXPECT_EQ(at(img, p.x(), p.y()), kBackground) << p.x() << "," << p.y();
    }
}

TEST(ShapeOutlines, EveryKindDrawsItsOutlineAndClipsItsGradientToIt)
{
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    // Walks every kind from jstRectangle to jstflower by its number, so these values must stay
    // contiguous.
    for (int k = jstRectangle; k <= jstflower; ++k) {
        SCOPED_TRACE(k);
        MultiShape s;
        s.resize(64, 48);
        s.SetShape(TmtShapeType(k));
        s.Brush()->SetColor(clRed);
        const QImage plain = render(s);
        // More than a twentieth of 64 x 48, i.e. over 153 pixels of red fill, and more outline
        // pixels than one row is wide.
        EXPECT_GT(count(plain, [&](QRgb c) { return c == red; }), 64 * 48 / 20);
        EXPECT_GT(count(plain, [](QRgb c) { return c == kBlack; }), 64);
        EXPECT_GT(
            count(plain, [](QRgb c) { return c == kBackground; }) + count(plain, [&](QRgb c) { return c == red; }), 0);

        // A gradient from blue to blue: every blue pixel lies where the plain shape paints, or next to
        // it where the curve of a region and of a drawn arc round apart.
        s.Brush()->SetColor(clBlue);
        s.SetGradientColor(clBlue);
        s.SetGradient(true);
        const QImage filled = render(s);
        int inside = 0, outside = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                if (at(filled, x, y) == blue) {
                    // A blue pixel counts as outside only if the plain shape paints nothing in its
                    // 3x3 neighbourhood. QImage::copy fills the part beyond the image with zero,
                    // which reads as black, so a pixel at the image's edge is never counted as
                    // outside.
                    if (at(plain, x, y) != kBackground)
                        ++inside;
                    else if (count(plain.copy(x - 1, y - 1, 3, 3), [](QRgb c) { return c != kBackground; }) == 0)
                        ++outside;
                }
        EXPECT_GT(inside, 64 * 48 / 20);
        EXPECT_EQ(outside, 0);
        // The outline is drawn over the gradient, with the pen.
        EXPECT_GT(count(filled, [](QRgb c) { return c == kBlack; }), 64);
        // Blue to blue gives one colour, and the outline is not antialiased, so black, blue and
        // green are the only colours allowed.
        EXPECT_EQ(count(filled, [&](QRgb c) { return c != kBlack && c != blue && c != kBackground; }), 0);
    }
}

TEST(ShapeOutlines, HolesAreFilledPlainAndOpenUnderAGradient)
{
    const struct
    {
        TmtShapeType kind;
        QSize size;
        QPoint hole;
    } cases[] = {{jstTorus, {60, 60}, {30, 30}},       {jstFrame, {64, 64}, {32, 32}},
                 {jstFrameNarrow, {64, 64}, {32, 32}}, {jst1Hole, {64, 64}, {32, 32}},
                 {jst1HoleBig, {64, 64}, {32, 32}},    {jst2HoleHoriz, {64, 40}, {16, 20}},
                 {jst2HoleVert, {40, 64}, {20, 16}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        MultiShape s;
        s.resize(c.size);
        s.SetShape(c.kind);
        s.Brush()->SetColor(clRed);
        // A plain fill paints over the hole in the brush colour; the gradient is clipped to the
        // outline's region, which leaves the hole unpainted.
        EXPECT_EQ(at(render(s), c.hole.x(), c.hole.y()), qRgb(255, 0, 0));
        s.SetGradient(true);
        EXPECT_EQ(at(render(s), c.hole.x(), c.hole.y()), kBackground);
    }
}

TEST(ShapeOutlines, TheGradientIsClippedAtTheControlsOwnPlaceInItsParent)
{
    QWidget parent;
    parent.resize(200, 150);
    MultiShape s(&parent);
    // Placed at 100,50 in its parent, so a clip computed in the parent's coordinates rather than
    // the control's would show up offset.
    s.setGeometry(100, 50, 40, 40);
    s.SetShape(jstEllipse);
    s.Pen()->SetStyle(psClear);
    s.Brush()->SetColor(clBlue);
    s.SetGradientColor(clBlue);
    s.SetGradient(true);
    QImage img(parent.size(), QImage::Format_RGB32);
    img.fill(kBackground);
    parent.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(at(img, 120, 70), qRgb(0, 0, 255));
    // The blue box must lie entirely within the control's 40x40 rectangle. Its corners, outside
    // the ellipse, and points elsewhere in the parent must not be blue.
    EXPECT_EQ(boxOf(img, qRgb(0, 0, 255)).intersected(QRect(100, 50, 40, 40)), boxOf(img, qRgb(0, 0, 255)));
    for (const QPoint& p : {QPoint(100, 50), QPoint(139, 50), QPoint(100, 89), QPoint(20, 20), QPoint(120, 20)})
        EXPECT_NE(at(img, p.x(), p.y()), qRgb(0, 0, 255)) << p.x() << "," << p.y();
}

TEST(ShapeFills, EveryDirectionRunsBetweenItsTwoColours)
{
    // Brush black and gradient colour white: a pixel's grey level is the step that painted it
    // (or 255 minus it where the gradient colour comes first).
    struct Probe
    {
        QPoint at;
        int lo, hi; // the grey level expected, inclusive; -1: unpainted
    };
    struct Case
    {
        TmtFillDirection dir;
        QSize size;
        QVector<Probe> probes;
    };
    // One grey level per row on 256 rows: with jgdUp, row 0 is 0, row 100 is 100 and row 255 is
    // 255. jgdDown reverses this, so row 100 is 255 - 100 = 155. The ranges allow for rounding in
    // the other directions.
    const Case cases[] = {
        {jgdUp, {8, 256}, {{{0, 0}, 0, 0}, {{3, 100}, 100, 100}, {{7, 255}, 255, 255}}},
        // Step 0 is empty on 65 rows; row 0 gets step 1.
        {jgdUp, {8, 65}, {{{0, 0}, 1, 1}, {{0, 64}, 254, 254}}},
        {jgdDown, {8, 256}, {{{0, 0}, 255, 255}, {{3, 100}, 155, 155}, {{7, 255}, 0, 0}}},
        {jgdLeft, {256, 8}, {{{0, 0}, 0, 0}, {{200, 4}, 200, 200}, {{255, 7}, 255, 255}}},
        {jgdRight, {256, 8}, {{{0, 0}, 255, 255}, {{255, 7}, 0, 0}}},
        {jgdRectIn, {64, 48}, {{{0, 0}, 0, 10}, {{32, 24}, 240, 255}}},
        {jgdRectOut, {64, 48}, {{{0, 0}, 245, 255}, {{32, 24}, 0, 15}}},
        {jgdHorizCenter, {64, 8}, {{{0, 4}, 0, 0}, {{63, 4}, 0, 0}, {{32, 4}, 255, 255}, {{16, 4}, 120, 135}}},
        {jgdVertCenter, {8, 64}, {{{4, 0}, 0, 0}, {{4, 63}, 0, 0}, {{4, 32}, 255, 255}}},
        // The corners outside the largest ellipse are left.
        {jgdCircIn, {64, 48}, {{{0, 0}, -1, -1}, {{63, 47}, -1, -1}, {{32, 24}, 230, 255}, {{1, 24}, 0, 20}}},
        {jgdCircOut, {64, 48}, {{{0, 0}, -1, -1}, {{32, 24}, 0, 25}, {{1, 24}, 235, 255}}},
        {jgdNWSE, {64, 48}, {{{0, 0}, 0, 5}, {{60, 44}, 220, 254}, {{32, 0}, 60, 90}}},
        {jgdNESW, {64, 48}, {{{62, 0}, 0, 5}, {{2, 45}, 220, 254}}},
        {jgdSENW, {64, 48}, {{{62, 46}, 0, 5}, {{2, 2}, 220, 254}}},
        {jgdSWNE, {64, 48}, {{{0, 46}, 0, 5}, {{61, 2}, 220, 254}}},
        {jgdUright, {64, 48}, {{{0, 24}, 0, 10}, {{0, 0}, 0, 10}, {{32, 0}, 0, 10}, {{61, 24}, 230, 255}}},
        {jgdULeft, {64, 48}, {{{62, 24}, 0, 10}, {{62, 0}, 0, 10}, {{1, 24}, 230, 255}}},
        {jgdUUp, {64, 48}, {{{0, 10}, 0, 10}, {{32, 46}, 0, 10}, {{32, 1}, 230, 255}}},
        {jgdUDown, {64, 48}, {{{0, 40}, 0, 10}, {{32, 0}, 0, 10}, {{32, 46}, 230, 255}}},
        // A plain rectangle at step 0: the corners have the first colour.
        {jgdRCMix, {64, 48}, {{{0, 0}, 0, 0}, {{32, 23}, 230, 255}}},
        {jgdRCModulo, {64, 48}, {{{0, 0}, 0, 0}, {{32, 23}, 230, 255}}},
        {jgdQuatro, {64, 48}, {{{0, 0}, 0, 20}, {{63, 47}, -1, -1}, {{16, 12}, 180, 255}, {{48, 36}, 180, 255}}},
        {jgdDuo, {64, 48}, {{{0, 0}, 0, 20}, {{16, 23}, 180, 255}, {{48, 23}, 180, 255}}},
        {jgdLNE, {64, 48}, {{{0, 0}, 0, 10}, {{0, 46}, 0, 10}, {{62, 1}, 230, 255}}},
        {jgdLNW, {64, 48}, {{{62, 0}, 0, 10}, {{62, 46}, 0, 10}, {{1, 1}, 230, 255}}},
        // Left half from the top down, right half from the bottom up.
        {jgdUpDown, {64, 48}, {{{10, 0}, 0, 10}, {{40, 46}, 0, 10}, {{10, 46}, 230, 255}, {{40, 1}, 230, 255}}},
        {jgdLeftRight, {64, 48}, {{{0, 10}, 0, 10}, {{62, 40}, 0, 10}, {{62, 10}, 230, 255}, {{1, 40}, 230, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << int(c.dir) << " on " << c.size.width() << "x"
                                        << c.size.height());
        MultiShape s;
        s.resize(c.size);
        // A clear pen, so every probed pixel belongs to the fill, which runs from black to white.
        s.Pen()->SetStyle(psClear);
        s.Brush()->SetColor(clBlack);
        s.SetGradientColor(clWhite);
        s.SetFillDirection(c.dir);
        s.SetGradient(true);
        const QImage img = render(s);
        for (const Probe& p : c.probes) {
            const QRgb px = at(img, p.at.x(), p.at.y());
            // A negative bound marks a probe that must stay green.
            if (p.lo < 0) {
                EXPECT_EQ(px, kBackground) << p.at.x() << "," << p.at.y();
                continue;
            }
            // A pixel painted between black and white must be pure grey, with all three channels
            // equal.
            EXPECT_TRUE(qRed(px) == qGreen(px) && qGreen(px) == qBlue(px)) << p.at.x() << "," << p.at.y();
            EXPECT_GE(qRed(px), p.lo) << p.at.x() << "," << p.at.y();
            EXPECT_LE(qRed(px), p.hi) << p.at.x() << "," << p.at.y();
        }
    }
}

TEST(ShapeFills, TwoEqualColoursPaintOneColourInEveryDirection)
{
    for (int d = jgdUp; d <= jgdLeftRight; ++d) {
        SCOPED_TRACE(d);
        MultiShape s;
        s.resize(50, 40);
        s.Pen()->SetStyle(psClear);
        s.Brush()->SetColor(clRed);
        s.SetGradientColor(clRed);
        s.SetFillDirection(TmtFillDirection(d));
        s.SetGradient(true);
        const QImage img = render(s);
        // More than half of the 2000 pixels are red, and nothing else but green appears, so no
        // step blends toward another colour.
        EXPECT_GT(count(img, [](QRgb c) { return c == qRgb(255, 0, 0); }), 50 * 40 / 2);
        EXPECT_EQ(count(img, [](QRgb c) { return c != qRgb(255, 0, 0) && c != kBackground; }), 0);
    }
}

TEST(ShapeOnePixel, TinyControlsPaintWithoutDividingByZero)
{
    // The centre fills paint nothing where their half is 0 pixels.
    const struct
    {
        TmtFillDirection dir;
        QSize size;
    } empty[] = {{jgdVertCenter, {20, 1}}, {jgdHorizCenter, {1, 20}}, {jgdVertCenter, {1, 1}}};
    for (const auto& c : empty) {
        SCOPED_TRACE(int(c.dir));
        MultiShape s;
        s.resize(c.size);
        s.Pen()->SetStyle(psClear);
        s.Brush()->SetColor(clRed);
        s.SetGradientColor(clBlue);
        s.SetFillDirection(c.dir);
        s.SetGradient(true);
        const QImage img = render(s);
        EXPECT_EQ(count(img, [](QRgb c) { return c != kBackground; }), 0);
    }

    // Every kind and every direction on controls one pixel wide or high: only the control's own pixels
    // change, and a one-pixel rectangle is its outline.
    for (const QSize size : {QSize(1, 1), QSize(1, 7), QSize(7, 1)})
        for (int k = jstRectangle; k <= jstHorzline; ++k)
            for (int d = jgdUp; d <= jgdLeftRight; d += 5) {
                // The 9x9 parent with the control at 1,1 shows any pixel painted outside the
                // control's own rectangle.
                QWidget parent;
                parent.resize(9, 9);
                MultiShape s(&parent);
                s.setGeometry(1, 1, size.width(), size.height());
                s.SetShape(TmtShapeType(k));
                s.SetFillDirection(TmtFillDirection(d));
                // Stepping by 5 samples every fifth direction, and the gradient is on for even
                // numbers only, so both fill paths run on every size.
                s.SetGradient(d % 2 == 0);
                QImage img(parent.size(), QImage::Format_RGB32);
                img.fill(kBackground);
                parent.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
                // Pixels changed to black or white must fall inside the control's rectangle, or be
                // none at all.
                const QRect changed = boxOf(img, kBlack).united(boxOf(img, kWhite));
                EXPECT_TRUE(QRect(1, 1, size.width(), size.height()).contains(changed) || changed.isEmpty())
                    << k << " " << d << " " << size.width() << "x" << size.height();
            }
    MultiShape dot;
    dot.resize(1, 1);
    // A default 1x1 rectangle is its outline alone: one black pixel.
    EXPECT_EQ(at(render(dot), 0, 0), kBlack);
}

// A bowl is the half of the ellipse with the same bounds: on its own side of the diameter, away
// from the radii, every pixel is the ellipse's, up to the rightmost column and the bottom row.
TEST(ShapeOutlines, BowlsAreHalvesOfTheEllipseWithTheSameBounds)
{
    const struct
    {
        TmtShapeType kind;
        // Whether a pixel lies on the bowl's side of the diameter, more than the pen's width from it.
        std::function<bool(const TShapeFrame&, int pw, int x, int y)> side;
    } bowls[] = {
        {jstBowlLeft, [](const TShapeFrame& f, int pw, int x, int) { return x < f.X + f.W2 - pw; }},
        {jstBowlRight, [](const TShapeFrame& f, int pw, int x, int) { return x > f.X + f.W2 + pw; }},
        {jstBowlDown, [](const TShapeFrame& f, int pw, int, int y) { return y > f.Y + f.H2 + pw; }},
        {jstBowlUp, [](const TShapeFrame& f, int pw, int, int y) { return y < f.Y + f.H2 - pw; }},
    };
    const QSize sizes[] = {{41, 31}, {65, 65}, {40, 30}, {64, 47}, {21, 60}};
    for (const auto& b : bowls) {
        for (const QSize& size : sizes) {
            // Pen 1 and pen 3 without a gradient, and pen 1 with a gradient across the width.
            for (const auto& variant : {std::pair{1, false}, std::pair{3, false}, std::pair{1, true}}) {
                const int penWidth = variant.first;
                const bool gradient = variant.second;
                SCOPED_TRACE(testing::Message() << "kind " << int(b.kind) << " on " << size.width() << "x"
                                                << size.height() << " pen " << penWidth << " gradient " << gradient);
                auto draw = [&](TmtShapeType kind) {
                    MultiShape s;
                    s.resize(size);
                    s.Pen()->SetWidth(penWidth);
                    s.SetShape(kind);
                    s.Brush()->SetColor(clBlue);
                    s.SetGradientColor(clRed);
                    s.SetFillDirection(jgdLeftRight);
                    s.SetGradient(gradient);
                    return render(s);
                };
                // The bowl and the ellipse are drawn with identical settings, so any differing
                // pixel on the bowl's side comes from the bowl's own shape.
                const QImage bowl = draw(b.kind), ellipse = draw(jstEllipse);
                const TShapeFrame f = MultiShape::ComputeFrame(size.width(), size.height(), penWidth, b.kind);
                int compared = 0, differing = 0;
                for (int y = 0; y < size.height(); ++y)
                    for (int x = 0; x < size.width(); ++x)
                        if (b.side(f, penWidth, x, y)) {
                            ++compared;
                            differing += at(bowl, x, y) != at(ellipse, x, y) ? 1 : 0;
                        }
                EXPECT_GT(compared, 0);
                EXPECT_EQ(differing, 0);
                // The extreme points of the bowl's thin arc are the ellipse's.
                const QRect bowlBox = boxOf(bowl, kBlack), ellipseBox = boxOf(ellipse, kBlack);
                // The right edge is skipped for the left bowl and the bottom edge for the upper
                // one, because on those sides the bowl ends at its diameter.
                if (penWidth == 1 && b.kind != jstBowlLeft)
                    EXPECT_EQ(bowlBox.right(), ellipseBox.right());
                if (penWidth == 1 && b.kind != jstBowlUp)
                    EXPECT_EQ(bowlBox.bottom(), ellipseBox.bottom());
            }
        }
    }
}

// The largest ellipse of the circular fills covers the control up to its edges: the middle of
// every edge is painted, the corners are not.
TEST(ShapeFills, CircularFillsReachEveryEdge)
{
    for (TmtFillDirection dir : {jgdCircIn, jgdCircOut}) {
        for (const QSize& size : {QSize(64, 48), QSize(65, 65), QSize(30, 80)}) {
            SCOPED_TRACE(testing::Message()
                         << "direction " << int(dir) << " on " << size.width() << "x" << size.height());
            MultiShape s;
            s.resize(size);
            s.Pen()->SetStyle(psClear);
            s.Brush()->SetColor(clBlack);
            s.SetGradientColor(clWhite);
            s.SetFillDirection(dir);
            s.SetGradient(true);
            const QImage img = render(s);
            const int w = size.width(), h = size.height();
            auto paintedIn = [&](QRect line) {
                int n = 0;
                for (int y = line.top(); y <= line.bottom(); ++y)
                    for (int x = line.left(); x <= line.right(); ++x)
                        n += at(img, x, y) != kBackground ? 1 : 0;
                return n;
            };
            // Painted pixels in the first and last row and in the first and last column.
            const int top = paintedIn(QRect(0, 0, w, 1)), bottom = paintedIn(QRect(0, h - 1, w, 1));
            const int left = paintedIn(QRect(0, 0, 1, h)), right = paintedIn(QRect(w - 1, 0, 1, h));
            EXPECT_GT(top, 0);
            EXPECT_GT(left, 0);
            // The bounds reach one past the control, so the far edges are covered too, and as
            // widely as the near ones.
            EXPECT_EQ(bottom, top);
            EXPECT_EQ(right, left);
            // The middle of each near edge is painted, and the loop below leaves all four corners
            // unpainted.
            EXPECT_NE(at(img, w / 2, 0), kBackground);
            EXPECT_NE(at(img, 0, h / 2), kBackground);
            for (const QPoint& corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
                EXPECT_EQ(at(img, corner.x(), corner.y()), kBackground) << corner.x() << "," << corner.y();
        }
    }
}

// The caption is drawn with the control's font but never struck out.
TEST(ShapeCaptions, StrikeOutIsAlwaysOff)
{
    auto draw = [](bool strikeOut, bool underline) {
        MultiShape s;
        s.resize(80, 40);
        s.Pen()->SetStyle(psClear);
        s.SetCaption(QStringLiteral("Hg Hg"));
        QFont f = s.font();
        f.setStrikeOut(strikeOut);
        f.setUnderline(underline);
        s.setFont(f);
        return render(s);
    };
    // Strike-out set or not, the two images match pixel for pixel.
    EXPECT_TRUE(draw(true, false) == draw(false, false));
    // Underline, unlike strike-out, comes from the font.
    EXPECT_FALSE(draw(false, true) == draw(false, false));
}

TEST(ShapeInSight, ShapesAndChartBoxesShownInAShownWindowPaintWhereTheyCanBeSeen)
{
    // A window, a view in it and a page in the view that scrolls: the widget is shown after the window, so
    // only its own repaint request paints it.
    QWidget window;
    window.resize(200, 150);
    QWidget view(&window);
    QWidget page(&view);
    page.resize(100, 1000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const struct
    {
        const char* name;
        QPoint viewAt;
        int pageTop;
        QRect widget; // on the page
        bool outOfSight;
    } cases[] = {
        {"in the view", {10, 10}, 0, {10, 10, 30, 30}, false},
        {"partly in the view", {10, 10}, 0, {90, 90, 30, 30}, false},
        {"below the view", {10, 10}, 0, {10, 200, 30, 30}, true},
        {"scrolled into the view", {10, 10}, -180, {10, 200, 30, 30}, false},
        {"scrolled past", {10, 10}, -400, {10, 200, 30, 30}, true},
        {"in the view, beyond the window", {180, 140}, 0, {10, 10, 30, 30}, true},
    };
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<QWidget>(QWidget*)> make;
    } kinds[] = {
        {"shape", [](QWidget* parent) { return std::make_unique<MultiShape>(parent); }},
        {"chart box",
         [](QWidget* parent) { return std::make_unique<TFRSchedObj>(parent, TFRSchedObj::Controls::WhenNeeded); }},
    };
    for (const auto& kind : kinds)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " " + c.name);
            // The 100x100 view in the 200x150 window. At 180,140 only 20x10 of it lies inside the
            // window, so a widget at page 10,10 is in the view but outside the window.
            view.setGeometry(QRect(c.viewAt, QSize(100, 100)));
            // Negative tops scroll the page: at -180 a widget at page y 200 sits at view y 20; at
            // -400 it sits at -200, above the view.
            page.move(0, c.pageTop);
            // A window repaints on its next update tick, a few milliseconds on.
            QTest::qWait(30);
            std::unique_ptr<QWidget> w = kind.make(&page);
            w->setGeometry(c.widget);
            PaintCounter counter;
            w->installEventFilter(&counter);
            // Shown after its window, so only the control's own repaint request can paint it; the
            // counter checks that it painted when in sight and did not when out of sight.
            w->show();
            EXPECT_EQ(OutOfSight(w.get()), c.outOfSight);
            QTest::qWait(30);
            if (c.outOfSight)
                EXPECT_EQ(counter.paints, 0);
            else
                EXPECT_GE(counter.paints, 1);
        }
    // The shown window itself is never out of sight.
    EXPECT_FALSE(OutOfSight(&window));
}
