#pragma once

#include <QColor>
#include <QObject>
#include <QPolygon>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

// A colour as the class library wrote it: 0x00BBGGRR, or a system colour (the high bit set and a
// system colour index in the low byte), which is negative as a signed 32-bit value.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor systemColor(int index)
{
    return TColor(0x80000000u | std::uint32_t(index));
}
constexpr TColor clWindow = systemColor(5);
constexpr TColor clWindowText = systemColor(8);
constexpr TColor clHighlight = systemColor(13);
constexpr TColor clHighlightText = systemColor(14);
constexpr TColor clBtnFace = systemColor(15);
constexpr TColor clBtnShadow = systemColor(16);
constexpr TColor clGrayText = systemColor(17);
constexpr TColor clBtnText = systemColor(18);
constexpr TColor clBtnHighlight = systemColor(20);
constexpr TColor clInfoText = systemColor(23);
constexpr TColor clInfoBk = systemColor(24);

// The RGB value of a colour; a system colour is looked up in the palette (the application's when
// none is given).
QColor ColorToRGB(TColor color, const QPalette* palette = nullptr);

// True when no part of the widget lies within every ancestor up to its window, so none of it can be seen.
bool OutOfSight(const QWidget* w);

// Qt answers each widget shown in a shown window with a repaint request of its own and weighs each
// request against every sibling above the widget: a chart column of thousands of shapes shown again
// would cost its square. A widget out of sight needs no paint; scrolling or moving it into sight
// paints it. Shapes and the chart's boxes drop such requests through this.
bool IsNeedlessRepaintRequest(const QWidget* w, const QEvent* event);

// a * b / c in 64 bits, rounded to the nearest integer with halves away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

enum TPenStyle
{
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame
};

enum TBrushStyle
{
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

// The outline pen: every change is announced, so the control that owns it repaints.
class TPen : public QObject
{
    Q_OBJECT
public:
    TColor Color() const { return m_color; }
    void SetColor(TColor c);
    int Width() const { return m_width; }
    void SetWidth(int w);
    TPenStyle Style() const { return m_style; }
    void SetStyle(TPenStyle s);
    // Copies every property of another pen; announced once.
    void Assign(const TPen& other);

signals:
    void OnChange();

private:
    TColor m_color = clBlack;
    int m_width = 1;
    TPenStyle m_style = psSolid;
};

// The fill brush, announced like the pen.
class TBrush : public QObject
{
    Q_OBJECT
public:
    TColor Color() const { return m_color; }
    void SetColor(TColor c);
    TBrushStyle Style() const { return m_style; }
    void SetStyle(TBrushStyle s);
    void Assign(const TBrush& other);

signals:
    void OnChange();

private:
    TColor m_color = clWhite;
    TBrushStyle m_style = bsSolid;
};

enum TmtShapeType : std::uint8_t
{
    jstRectangle,
    jstSquare,
    jstRoundRect,
    jstRoundSquare,
    jstEllipse,
    jstCircle,
    jstValve,
    jstValveUp,
    jstHouse,
    jstTriangleRight,
    jstTriangleUp,
    jstTriangleLeft,
    jstTriangleDown,
    jstArrowRight,
    jstArrowUp,
    jstArrowLeft,
    jstArrowDown,
    jstDiamond,
    jstOctagon,
    jstHexagon,
    jstHexagonFlat,
    jstUBarUp,
    jstUBarLeft,
    jstUBarDown,
    jstUBarRight,
    jstChairLeft,
    jstChairRight,
    jstBowlLeft,
    jstBowlRight,
    jstBowlDown,
    jstBowlUp,
    jstIBar,
    jstHBar,
    jst4Point,
    jstWaggle,
    jstCloudLeft,
    jstCloudRight,
    jstDoubleOval,
    jstDoubleOvalV,
    jstTorus,
    jstFrame,
    jstFrameNarrow,
    jstLBarUpLeft,
    jstLBarUpRight,
    jstLBarLeft,
    jstLBarRight,
    jst2HoleHoriz,
    jst2HoleVert,
    jstCubeUpRight,
    jstCubeUpLeft,
    jstCubeDownRight,
    jstCubeDownLeft,
    jstCubeHalf,
    jstRoofRight,
    jstRoofLeft,
    jstRoofFront,
    jstRoofBack,
    jstPyramid,
    jstMoret,
    jstZ,
    jstN,
    jstMatta,
    jstPistacheTop,
    jstPistacheBottom,
    jstPistacheLeft,
    jstPistacheRight,
    jst1Hole,
    jst1HoleBig,
    jstflower,
    jstVertLine,
    jstHorzline
};

enum TmtFillDirection : std::uint8_t
{
    jgdUp,
    jgdDown,
    jgdLeft,
    jgdRight,
    jgdRectOut,
    jgdRectIn,
    jgdHorizCenter,
    jgdVertCenter,
    jgdCircOut,
    jgdCircIn,
    jgdNWSE,
    jgdNESW,
    jgdSENW,
    jgdSWNE,
    jgdUright,
    jgdULeft,
    jgdUUp,
    jgdUDown,
    jgdRCMix,
    jgdRCModulo,
    jgdQuatro,
    jgdDuo,
    jgdLNE,
    jgdLNW,
    jgdUpDown,
    jgdLeftRight
};

class MultiShape;
using TonUserDraw = std::function<void(MultiShape* sender)>;

// One figure of an outline, in the conventions of the original canvas: rectangles, ellipses and
// round rectangles exclude their right and bottom edge, a line excludes its end point.
struct TShapeFigure
{
    enum Kind
    {
        Rect,
        Ellipse,
        RoundRect,
        Pie,
        Polygon,
        Line
    };
    Kind kind = Rect;
    int a[8] = {};
    QPolygon points;
};

enum TRegionOp
{
    rgnOr,
    rgnAnd,
    rgnXor
};

// What an outline kind draws and where its gradient may go.
struct TShapeOutline
{
    std::vector<TShapeFigure> figures;
    // Combined in order from an empty region; empty for the lines (no gradient).
    std::vector<std::pair<TRegionOp, TShapeFigure>> region;
};

// The drawing frame of one paint.
struct TShapeFrame
{
    int pw = 1, X = 0, Y = 0, W = 0, H = 0, S = 0;
    int W2 = 0, W3 = 0, W4 = 0, W8 = 0, W16 = 0;
    int H2 = 0, H3 = 0, H4 = 0, H8 = 0, H16 = 0;
    int R = 0, B = 0;
};

// The shape control: one of 71 outlines with its own pen and brush, optionally filled with a
// two-colour gradient clipped to the outline, then a caption at any angle or a user drawing.
//
// It paints with QPainter on its own surface where the original drew with GDI on its parent's
// device context. What that changes, and how the original's pixels are kept:
// - GDI rectangles, ellipses and round rectangles exclude their right and bottom edge, and a line
//   excludes its end point; the figures here are shrunk by one pixel to match (Qt's aliased outline
//   covers both ends).
// - GDI polygons fill with the alternate (odd-even) rule, polygon regions with the winding rule;
//   both rules are chosen explicitly here.
// - GDI writes text with its reference point at the top-left of the text cell; QPainter writes at
//   the baseline, so the font's ascent is added in the rotated system.
// - GDI regions are in the parent's device coordinates (hence the original's move by Left and Top);
//   the widget's painter has its origin at the control, so the regions are built in place.
// - Painting happens only inside paintEvent: a write that repaints at once calls repaint(), which
//   paints before it returns.
// - The caption goes on a white bitmap whose white is then made transparent; it is drawn without
//   antialiasing, so no blended edge pixels survive the masking as a halo.
class MultiShape : public QWidget
{
    Q_OBJECT
public:
    explicit MultiShape(QWidget* parent = nullptr);
    ~MultiShape() override;

    TonUserDraw onUserDraw() const { return FonUserDraw; }
    void SetOnUserDraw(TonUserDraw handler) { FonUserDraw = std::move(handler); }
    TBrush* Brush() const { return FBrush; }
    void SetBrush(const TBrush& brush) { FBrush->Assign(brush); }
    TPen* Pen() const { return FPen; }
    void SetPen(const TPen& pen) { FPen->Assign(pen); }
    TColor GradientColor() const { return FGradientColor; }
    void SetGradientColor(TColor c);
    bool Gradient() const { return FGradient; }
    void SetGradient(bool on);
    TmtShapeType Shape() const { return FShape; }
    void SetShape(TmtShapeType s);
    TmtFillDirection FillDirection() const { return FFillDirection; }
    void SetFillDirection(TmtFillDirection d);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& c);
    int CaptionX() const { return FCaptionX; }
    void SetCaptionX(int x);
    int CaptionY() const { return FCaptionY; }
    void SetCaptionY(int y);
    bool CaptionCentered() const { return FCaptionCentered; }
    void SetCaptionCentered(bool on);
    int CaptionAngle() const { return FCaptionAngle; }
    void SetCaptionAngle(int degrees);
    bool byUser() const { return FbyUser; }
    void SetbyUser(bool on);

    // The original's Tag: the dependency chart marks its shapes with it.
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // The frame of the last paint (the user-draw handler may read it).
    const TShapeFrame& Frame() const { return m_frame; }
    // The painter of the running paint, for the user-draw handler; null outside a paint.
    QPainter* Canvas() const { return m_canvas; }

    // The drawing frame for a control of this size, pen width and kind.
    static TShapeFrame ComputeFrame(int width, int height, int penWidth, TmtShapeType kind);
    // The figures and clipping region of a kind in a frame.
    static TShapeOutline Outline(TmtShapeType kind, const TShapeFrame& f, int width, int height);

public slots:
    void StyleChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintShape(QPainter& p);
    void drawFigures(QPainter& p, const std::vector<TShapeFigure>& figures);
    void PaintGradient(QPainter& p);
    void PaintCaption(QPainter& p);
    QColor rgb(TColor c) const;

    TPen* FPen;
    TBrush* FBrush;
    TmtShapeType FShape = jstRectangle;
    TmtFillDirection FFillDirection = jgdUp;
    TColor FGradientColor = clBlack;
    bool FGradient = false;
    QString FCaption;
    int FCaptionAngle = 0;
    int FCaptionY = 5;
    int FCaptionX = 5;
    bool FCaptionCentered = true;
    TonUserDraw FonUserDraw;
    bool FbyUser = false;

    int m_tag = 0;
    TShapeFrame m_frame;
    QPainter* m_canvas = nullptr;
};
