/*
 * Builds, for each outline kind, a list of figures to draw and a list of region steps, all from
 * the frame's coordinates and fractions. Small helpers pack coordinates into TShapeFigure values
 * by kind. unionOf and xorOf turn a figure list into region steps whose first step is always
 * rgnOr. MultiShape::Outline switches on the kind, and most kinds reuse their single drawn figure
 * as the region. Cubes, roofs and the pyramid draw a path that retraces inner edges, so they get a
 * separate outer polygon as their region. The two line kinds use the control's width and height
 * instead of the frame and leave the region empty.
 */
#include "mtShape.h"

// The geometry of every outline kind: the figures drawn in order and the clipping region of the
// gradient, in the control's client space.

namespace {

// Sets kind and copies args into f.a from index 0 in the order given, leaving points as
// constructed. The list length decides how many slots are written: four for Rect, Ellipse and
// Line, six for RoundRect, eight for Pie.
TShapeFigure figure(TShapeFigure::Kind kind, std::initializer_list<int> args)
{
    TShapeFigure f;
    f.kind = kind;
    int i = 0;
    for (int v : args)
        f.a[i++] = v;
    return f;
}

TShapeFigure RectFigure(int x1, int y1, int x2, int y2)
{
    return figure(TShapeFigure::Rect, {x1, y1, x2, y2});
}

TShapeFigure EllipseFigure(int x1, int y1, int x2, int y2)
{
    return figure(TShapeFigure::Ellipse, {x1, y1, x2, y2});
}

TShapeFigure RoundRectFigure(int x1, int y1, int x2, int y2, int cw, int ch)
{
    return figure(TShapeFigure::RoundRect, {x1, y1, x2, y2, cw, ch});
}

TShapeFigure PieFigure(int x1, int y1, int x2, int y2, int xs, int ys, int xe, int ye)
{
    return figure(TShapeFigure::Pie, {x1, y1, x2, y2, xs, ys, xe, ye});
}

// Polygons keep their corners in points rather than in a; the order of the list is the order in
// which the corners are visited.
TShapeFigure PolyFigure(std::initializer_list<QPoint> points)
{
    TShapeFigure f;
    f.kind = TShapeFigure::Polygon;
    f.points = QPolygon(QList<QPoint>(points));
    return f;
}

TShapeFigure LineFigure(int x1, int y1, int x2, int y2)
{
    return figure(TShapeFigure::Line, {x1, y1, x2, y2});
}

// Every figure enters with rgnOr, in list order; an empty list gives an empty region.
std::vector<std::pair<TRegionOp, TShapeFigure>> unionOf(const std::vector<TShapeFigure>& figures)
{
    std::vector<std::pair<TRegionOp, TShapeFigure>> r;
    for (const TShapeFigure& f : figures)
        r.emplace_back(rgnOr, f);
    return r;
}

// The first figure enters with rgnOr because r is still empty at that point, and every later one
// with rgnXor; {outer, inner} becomes {rgnOr outer, rgnXor inner}.
std::vector<std::pair<TRegionOp, TShapeFigure>> xorOf(const std::vector<TShapeFigure>& figures)
{
    std::vector<std::pair<TRegionOp, TShapeFigure>> r;
    for (const TShapeFigure& f : figures)
        r.emplace_back(r.empty() ? rgnOr : rgnXor, f);
    return r;
}

} // namespace

TShapeOutline MultiShape::Outline(TmtShapeType kind, const TShapeFrame& f, int width, int height)
{
    // Copied into locals so the cases read as plain formulas; only the two line kinds read width
    // and height instead.
    const int X = f.X, Y = f.Y, R = f.R, B = f.B, S = f.S;
    const int W2 = f.W2, W3 = f.W3, W4 = f.W4, W8 = f.W8, W16 = f.W16;
    const int H2 = f.H2, H3 = f.H3, H4 = f.H4, H8 = f.H8, H16 = f.H16;
    TShapeOutline o;
    switch (kind) {
    case jstRectangle: // 0
        // The far corner is one past R and B; the one figure is also the whole region.
        o.figures = {RectFigure(X, Y, R + 1, B + 1)};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstSquare: // 1
        // Same geometry as jstRectangle, so whatever makes this kind square has to come from f.
        o.figures = {RectFigure(X, Y, R + 1, B + 1)};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstRoundRect: // 2
        // The corner size is S / 4 both ways, by integer division: S = 42 gives 10 by 10.
        o.figures = {RoundRectFigure(X, Y, R + 1, B + 1, S / 4, S / 4)};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstRoundSquare: // 3
        o.figures = {RoundRectFigure(X, Y, R + 1, B + 1, S / 4, S / 4)};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstEllipse: // 4
        o.figures = {EllipseFigure(X, Y, R + 1, B + 1)};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstCircle: // 5
        // Same geometry as jstEllipse, so any difference from it comes through f.
        o.figures = {EllipseFigure(X, Y, R + 1, B + 1)};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstValve: // 6
        // The corners run X,Y to R,B to R,Y to X,B, so the two diagonals cross at the centre: two
        // triangles with their bases on the left and right edges and their tips meeting in the
        // middle.
        o.figures = {PolyFigure({{X, Y}, {R, B}, {R, Y}, {X, B}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstValveUp: // 7
        // The same crossing path turned a quarter: the bases lie on the top and bottom edges.
        o.figures = {PolyFigure({{X, Y}, {R, Y}, {X, B}, {R, B}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstHouse: // 8
        // The apex is at X + W2 on the top edge, and the walls start H2 below Y.
        o.figures = {PolyFigure({{X + W2, Y}, {R, Y + H2}, {R, B}, {X, B}, {X, Y + H2}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstTriangleRight: // 9
        // The tip sits at R, Y + H2, and the base is the whole left edge; the three cases below
        // turn the same triangle.
        o.figures = {PolyFigure({{X, Y}, {R, Y + H2}, {X, B}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstTriangleUp: // 10
        o.figures = {PolyFigure({{X + W2, Y}, {R, B}, {X, B}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstTriangleLeft: // 11
        o.figures = {PolyFigure({{R, Y}, {R, B}, {X, Y + H2}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstTriangleDown: // 12
        o.figures = {PolyFigure({{X, Y}, {R, Y}, {X + W2, B}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstArrowRight: // 13
        // The shaft runs from X to R - W4, from H2 - H16 to H2 + H16 below Y, and the head fills R
        // - W4 to R over the full height. With X = 0, R = 100 and W4 = 25, the head starts at x =
        // 75.
        o.figures = {PolyFigure({{X, Y + H2 - H16},
                                 {R - W4, Y + H2 - H16},
                                 {R - W4, Y},
                                 {R, Y + H2},
                                 {R - W4, B},
                                 {R - W4, Y + H2 + H16},
                                 {X, Y + H2 + H16}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstArrowUp: // 14
        // The head spans Y to Y + H4 over the full width, and the shaft is X + W2 ± W16 wide down
        // to B.
        o.figures = {PolyFigure({{X + W2 - W16, B},
                                 {X + W2 - W16, Y + H4},
                                 {X, Y + H4},
                                 {X + W2, Y},
                                 {R, Y + H4},
                                 {X + W2 + W16, Y + H4},
                                 {X + W2 + W16, B}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstArrowLeft: // 15
        // Mirror of jstArrowRight: the head spans X to X + W4.
        o.figures = {PolyFigure({{R, Y + H2 - H16},
                                 {X + W4, Y + H2 - H16},
                                 {X + W4, Y},
                                 {X, Y + H2},
                                 {X + W4, B},
                                 {X + W4, Y + H2 + H16},
                                 {R, Y + H2 + H16}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstArrowDown: // 16
        // Mirror of jstArrowUp: the head spans B - H4 to B.
        o.figures = {PolyFigure({{X + W2 - W16, Y},
                                 {X + W2 - W16, B - H4},
                                 {X, B - H4},
                                 {X + W2, B},
                                 {R, B - H4},
                                 {X + W2 + W16, B - H4},
                                 {X + W2 + W16, Y}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstDiamond: // 17
        // The corners are the midpoints of the four edges of the frame.
        o.figures = {PolyFigure({{X + W2, Y}, {R, Y + H2}, {X + W2, B}, {X, Y + H2}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstOctagon: // 18
        // Each corner of the frame is cut off W3 across and H3 down.
        o.figures = {PolyFigure(
            {{X + W3, Y}, {R - W3, Y}, {R, Y + H3}, {R, B - H3}, {R - W3, B}, {X + W3, B}, {X, B - H3}, {X, Y + H3}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstHexagon: // 19
        // Points at the top and bottom, with the side edges running from H4 below Y to H4 above B.
        o.figures = {PolyFigure({{X + W2, Y}, {R, Y + H4}, {R, B - H4}, {X + W2, B}, {X, B - H4}, {X, Y + H4}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstHexagonFlat: // 20
        // Flat top and bottom, W4 in from each side, with points at the left and right midpoints.
        o.figures = {PolyFigure({{X + W4, Y}, {R - W4, Y}, {R, Y + H2}, {R - W4, B}, {X + W4, B}, {X, Y + H2}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstUBarUp: // 21
        // Walls W4 wide and a base H4 high, with the opening at the top between X + W4 and R - W4;
        // the next three cases turn the opening left, down and right.
        o.figures = {
            PolyFigure({{X, Y}, {X, B}, {R, B}, {R, Y}, {R - W4, Y}, {R - W4, B - H4}, {X + W4, B - H4}, {X + W4, Y}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstUBarLeft: // 22
        o.figures = {
            PolyFigure({{X, Y}, {R, Y}, {R, B}, {X, B}, {X, B - H4}, {R - W4, B - H4}, {R - W4, Y + H4}, {X, Y + H4}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstUBarDown: // 23
        o.figures = {
            PolyFigure({{X, Y}, {X, B}, {X + W4, B}, {X + W4, Y + H4}, {R - W4, Y + H4}, {R - W4, B}, {R, B}, {R, Y}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstUBarRight: // 24
        o.figures = {
            PolyFigure({{X, Y}, {X, B}, {R, B}, {R, B - H4}, {X + W4, B - H4}, {X + W4, Y + H4}, {R, Y + H4}, {R, Y}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstChairLeft: // 25
        // A W4-wide post on the right for the full height, a seat from Y + H2 down, and legs W4
        // wide at both ends below B - H4.
        o.figures = {PolyFigure({{R, Y},
                                 {R - W4, Y},
                                 {R - W4, Y + H2},
                                 {X, Y + H2},
                                 {X, B},
                                 {X + W4, B},
                                 {X + W4, B - H4},
                                 {R - W4, B - H4},
                                 {R - W4, B},
                                 {R, B}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstChairRight: // 26
        // Mirror of jstChairLeft: the post is on the left.
        o.figures = {PolyFigure({{X, Y},
                                 {X + W4, Y},
                                 {X + W4, Y + H2},
                                 {R, Y + H2},
                                 {R, B},
                                 {R - W4, B},
                                 {R - W4, B - H4},
                                 {X + W4, B - H4},
                                 {X + W4, B},
                                 {X, B}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstBowlLeft: // 27
        // The pie's start and end points both lie on x = X + W2, at Y and at B + 1, so the arc is
        // cut along the vertical centre line. The region takes the full ellipse and then the
        // rectangle from X to X + W2 with rgnAnd, giving the left half.
        o.figures = {PieFigure(X, Y, R + 1, B + 1, X + W2, Y, X + W2, B + 1)};
        o.region = {{rgnOr, EllipseFigure(X, Y, R + 1, B + 1)}, {rgnAnd, RectFigure(X, Y, X + W2, B + 1)}};
        break;
    case jstBowlRight: // 28
        // The start and end points are swapped relative to jstBowlLeft, and the rgnAnd rectangle
        // is the right half, from X + W2 to R + 1.
        o.figures = {PieFigure(X, Y, R + 1, B + 1, X + W2, B + 1, X + W2, Y)};
        o.region = {{rgnOr, EllipseFigure(X, Y, R + 1, B + 1)}, {rgnAnd, RectFigure(X + W2, Y, R + 1, B + 1)}};
        break;
    case jstBowlDown: // 29
        // The cut runs along y = Y + H2, and the rgnAnd rectangle keeps the lower half.
        o.figures = {PieFigure(X, Y, R + 1, B + 1, X, Y + H2, R + 1, Y + H2)};
        o.region = {{rgnOr, EllipseFigure(X, Y, R + 1, B + 1)}, {rgnAnd, RectFigure(X, Y + H2, R + 1, B + 1)}};
        break;
    case jstBowlUp: // 30
        // The start and end points are swapped relative to jstBowlDown, and the rectangle keeps
        // the upper half, from Y to Y + H2.
        o.figures = {PieFigure(X, Y, R + 1, B + 1, R + 1, Y + H2, X, Y + H2)};
        o.region = {{rgnOr, EllipseFigure(X, Y, R + 1, B + 1)}, {rgnAnd, RectFigure(X, Y, R + 1, Y + H2)}};
        break;
    case jstIBar: // 31
        // Full-width bars H4 high at top and bottom, joined by a stem between X + W4 and R - W4.
        o.figures = {PolyFigure({{X, Y},
                                 {R, Y},
                                 {R, Y + H4},
                                 {R - W4, Y + H4},
                                 {R - W4, B - H4},
                                 {R, B - H4},
                                 {R, B},
                                 {X, B},
                                 {X, B - H4},
                                 {X + W4, B - H4},
                                 {X + W4, Y + H4},
                                 {X, Y + H4}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstHBar: // 32
        // The same shape turned a quarter: posts W4 wide at both sides, joined by a bar between Y
        // + H4 and B - H4.
        o.figures = {PolyFigure({{X, Y},
                                 {X + W4, Y},
                                 {X + W4, Y + H4},
                                 {R - W4, Y + H4},
                                 {R - W4, Y},
                                 {R, Y},
                                 {R, B},
                                 {R - W4, B},
                                 {R - W4, B - H4},
                                 {X + W4, B - H4},
                                 {X + W4, B},
                                 {X, B}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jst4Point: // 33
        // Four tips at the corners of the frame, with notches at the middle of each side: H4 in
        // from the top and bottom, W4 in from the left and right.
        o.figures = {PolyFigure(
            {{X, Y}, {X + W2, Y + H4}, {R, Y}, {R - W4, Y + H2}, {R, B}, {X + W2, B - H4}, {X, B}, {X + W4, Y + H2}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstWaggle: // 34
        // Sixteen corners: tips at the corners and at the midpoints of the sides, with notches H8
        // deep on the top and bottom edges and W8 deep on the side edges.
        o.figures = {PolyFigure({{X, Y},
                                 {X + W4, Y + H8},
                                 {X + W2, Y},
                                 {R - W4, Y + H8},
                                 {R, Y},
                                 {R - W8, Y + H4},
                                 {R, Y + H2},
                                 {R - W8, B - H4},
                                 {R, B},
                                 {R - W4, B - H8},
                                 {X + W2, B},
                                 {X + W4, B - H8},
                                 {X, B},
                                 {X + W8, B - H4},
                                 {X, Y + H2},
                                 {X + W8, Y + H4}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstCloudLeft: // 35
        // Two ellipses, each pulled W4 and H4 away from an opposite corner so that they overlap in
        // the middle. Unlike the single-figure cases, the far corners here are R and B with no +
        // 1.
        o.figures = {EllipseFigure(X, Y, R - W4, B - H4), EllipseFigure(X + W4, Y + H4, R, B)};
        o.region = unionOf(o.figures);
        break;
    case jstCloudRight: // 36
        o.figures = {EllipseFigure(X + W4, Y, R, B - H4), EllipseFigure(X, Y + H4, R - W4, B)};
        o.region = unionOf(o.figures);
        break;
    case jstDoubleOval: // 37
        // Two ellipses side by side, split at X + W2; the next case splits them at Y + H2 instead.
        o.figures = {EllipseFigure(X, Y, X + W2, B), EllipseFigure(X + W2, Y, R, B)};
        o.region = unionOf(o.figures);
        break;
    case jstDoubleOvalV: // 38
        o.figures = {EllipseFigure(X, Y, R, Y + H2), EllipseFigure(X, Y + H2, R, B)};
        o.region = unionOf(o.figures);
        break;
    case jstTorus: // 39
        // The inner ellipse is inset by W4 and H4 on every side and enters the region with rgnXor
        // after the outer one.
        o.figures = {EllipseFigure(X, Y, R, B), EllipseFigure(X + W4, Y + H4, R - W4, B - H4)};
        o.region = xorOf(o.figures);
        break;
    case jstFrame: // 40
        // The inner rectangle is inset by W4 and H4; jstFrameNarrow below uses W8 and H8.
        o.figures = {RectFigure(X, Y, R, B), RectFigure(X + W4, Y + H4, R - W4, B - H4)};
        o.region = xorOf(o.figures);
        break;
    case jstFrameNarrow: // 41
        o.figures = {RectFigure(X, Y, R, B), RectFigure(X + W8, Y + H8, R - W8, B - H8)};
        o.region = xorOf(o.figures);
        break;
    case jstLBarUpLeft: // 42
        // Arms H4 high along the top and W4 wide down the left side; the next three cases move the
        // corner of the L.
        o.figures = {PolyFigure({{X, Y}, {R, Y}, {R, Y + H4}, {X + W4, Y + H4}, {X + W4, B}, {X, B}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstLBarUpRight: // 43
        o.figures = {PolyFigure({{X, Y}, {R, Y}, {R, B}, {R - W4, B}, {R - W4, Y + H4}, {X, Y + H4}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstLBarLeft: // 44
        o.figures = {PolyFigure({{X, Y}, {X, B}, {R, B}, {R, B - H4}, {X + W4, B - H4}, {X + W4, Y}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstLBarRight: // 45
        o.figures = {PolyFigure({{R, Y}, {R, B}, {X, B}, {X, B - H4}, {R - W4, B - H4}, {R - W4, Y}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jst2HoleHoriz: // 46
        // One hole in each half of the outer ellipse, both inset H4 from the top and bottom. With
        // X = 0, R = 160, W2 = 80 and W8 = 20, the holes span x = 20..60 and 100..140.
        o.figures = {EllipseFigure(X, Y, R, B), EllipseFigure(X + W8, Y + H4, X + W2 - W8, B - H4),
                     EllipseFigure(X + W2 + W8, Y + H4, R - W8, B - H4)};
        o.region = xorOf(o.figures);
        break;
    case jst2HoleVert: // 47
        // The same layout turned upright: the holes are inset W4 from the sides and split at Y +
        // H2, each inset H8 from its end.
        o.figures = {EllipseFigure(X, Y, R, B), EllipseFigure(X + W4, Y + H8, R - W4, Y + H2 - H8),
                     EllipseFigure(X + W4, Y + H2 + H8, R - W4, B - H8)};
        o.region = xorOf(o.figures);
        break;
    case jstCubeUpRight: // 48
        // One path draws the front face, then the side face, then the top face. It revisits the
        // shared corners R - W3, Y + H3 and R - W3, B, so the inner edges are drawn too.
        o.figures = {PolyFigure({{R - W3, Y + H3},
                                 {X, Y + H3},
                                 {X, B},
                                 {R - W3, B},
                                 {R - W3, Y + H3},
                                 {R, Y},
                                 {R, B - H3},
                                 {R - W3, B},
                                 {R - W3, Y + H3},
                                 {X, Y + H3},
                                 {X + W3, Y},
                                 {R, Y}})};
        // The region is only the outer hexagon, because the drawn path crosses back over the
        // shape's interior.
        o.region = {{rgnOr, PolyFigure({{X, B}, {R - W3, B}, {R, B - H3}, {R, Y}, {X + W3, Y}, {X, Y + H3}})}};
        break;
    case jstCubeUpLeft: // 49
        // Mirror of jstCubeUpRight: the front face sits at the lower right, and the side face is
        // on the left.
        o.figures = {PolyFigure({{X + W3, Y + H3},
                                 {R, Y + H3},
                                 {R, B},
                                 {X + W3, B},
                                 {X + W3, Y + H3},
                                 {X, Y},
                                 {X, B - H3},
                                 {X + W3, B},
                                 {X + W3, Y + H3},
                                 {R, Y + H3},
                                 {R - W3, Y},
                                 {X, Y}})};
        o.region = {{rgnOr, PolyFigure({{X, Y}, {X, B - H3}, {X + W3, B}, {R, B}, {R, Y + H3}, {R - W3, Y}})}};
        break;
    case jstCubeDownRight: // 50
        o.figures = {PolyFigure({{R - W3, B - H3},
                                 {X, B - H3},
                                 {X, Y},
                                 {R - W3, Y},
                                 {R - W3, B - H3},
                                 {R - W3, Y},
                                 {R, Y + H3},
                                 {R, B},
                                 {R - W3, B - H3},
                                 {X, B - H3},
                                 {X + W3, B},
                                 {R, B}})};
        // The same outer hexagon as jstCubeUpLeft's region, listed from the same six corners.
        o.region = {{rgnOr, PolyFigure({{X, Y}, {X, B - H3}, {X + W3, B}, {R, B}, {R, Y + H3}, {R - W3, Y}})}};
        break;
    case jstCubeDownLeft: // 51
        // Mirror of jstCubeDownRight: the front face sits at the upper right, and the side face is
        // on the left.
        o.figures = {PolyFigure({{X + W3, B - H3},
                                 {R, B - H3},
                                 {R, Y},
                                 {X + W3, Y},
                                 {X + W3, B - H3},
                                 {X + W3, Y},
                                 {X, Y + H3},
                                 {X, B},
                                 {X + W3, B - H3},
                                 {R, B - H3},
                                 {R - W3, B},
                                 {X, B}})};
        o.region = {{rgnOr, PolyFigure({{X, Y + H3}, {X, B}, {R - W3, B}, {R, B - H3}, {R, Y}, {X + W3, Y}})}};
        break;
    case jstCubeHalf: // 52
        // Laid out like jstCubeUpRight, but the top of the box is at B - 2 * H3 rather than Y. The
        // box is therefore two H3 tall whatever the frame height: B = 90 and H3 = 30 put the top
        // at 30.
        o.figures = {PolyFigure({{R - W3, B - H3},
                                 {X, B - H3},
                                 {X, B},
                                 {R - W3, B},
                                 {R - W3, B - H3},
                                 {R, B - 2 * H3},
                                 {R, B - H3},
                                 {R - W3, B},
                                 {R - W3, B - H3},
                                 {X, B - H3},
                                 {X + W3, B - 2 * H3},
                                 {R, B - 2 * H3}})};
        o.region = {
            {rgnOr,
             PolyFigure({{X, B}, {R - W3, B}, {R, B - H3}, {R, B - 2 * H3}, {X + W3, B - 2 * H3}, {X, B - H3}})}};
        break;
    case jstRoofRight: // 53
        // The path walks the gable triangle back to R - W3, B and then the sloping side face, so
        // both faces come from one path; the region is the five-corner outer outline.
        o.figures = {
            PolyFigure({{R - W3, B}, {R - W3, Y + H3}, {X, B}, {R - W3, B}, {R, B - H3}, {R, Y}, {R - W3, Y + H3}})};
        o.region = {{rgnOr, PolyFigure({{X, B}, {R - W3, B}, {R, B - H3}, {R, Y}, {R - W3, Y + H3}})}};
        break;
    case jstRoofLeft: // 54
        o.figures = {
            PolyFigure({{X, Y + H3}, {X, B}, {R - W3, B}, {X, Y + H3}, {X + W3, Y}, {R, B - H3}, {R - W3, B}})};
        o.region = {{rgnOr, PolyFigure({{X, Y + H3}, {X, B}, {R - W3, B}, {R, B - H3}, {X + W3, Y}})}};
        break;
    case jstRoofFront: // 55
        // The path walks the front slope as a quadrilateral and then the side triangle up to R, Y,
        // ending on that shared corner.
        o.figures = {PolyFigure({{R - W3, B}, {R, Y}, {X + W3, Y}, {X, B}, {R - W3, B}, {R, B - H3}, {R, Y}})};
        o.region = {{rgnOr, PolyFigure({{X, B}, {R - W3, B}, {R, B - H3}, {R, Y}, {X + W3, Y}})}};
        break;
    case jstRoofBack: // 56
        o.figures = {PolyFigure({{R - W3, B}, {R - W3, Y}, {X, Y}, {X, B}, {R - W3, B}, {R, B - H3}, {R - W3, Y}})};
        o.region = {{rgnOr, PolyFigure({{X, B}, {R - W3, B}, {R, B - H3}, {R - W3, Y}, {X, Y}})}};
        break;
    case jstPyramid: // 57
        // The front triangle has its apex at X + W2, Y; the path then returns to R - W3, B and
        // draws the side triangle up to the same apex.
        o.figures = {PolyFigure({{R - W3, B}, {X + W2, Y}, {X, B}, {R - W3, B}, {R, B - H3}, {X + W2, Y}})};
        o.region = {{rgnOr, PolyFigure({{X, B}, {R - W3, B}, {R, B - H3}, {X + W2, Y}})}};
        break;
    case jstMoret: // 58
        // Twenty corners: the bracket W8 deep on the left and right sides, and the notches H8 deep
        // between X + W4 and R - W4 on the top and bottom.
        o.figures = {PolyFigure({{X, Y}, {X, Y + H4}, {X + W8, Y + H4}, {X + W8, B - H4}, {X, B - H4},
                                 {X, B}, {X + W4, B}, {X + W4, B - H8}, {R - W4, B - H8}, {R - W4, B},
                                 {R, B}, {R, B - H4}, {R - W8, B - H4}, {R - W8, Y + H4}, {R, Y + H4},
                                 {R, Y}, {R - W4, Y}, {R - W4, Y + H8}, {X + W4, Y + H8}, {X + W4, Y}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstZ: // 59
        // Top and bottom bars are H4 high; the diagonal joins R - W3 at the top bar to X at the
        // bottom bar, with its other edge from R at the top bar to X + W3 at the bottom.
        o.figures = {PolyFigure({{X, Y},
                                 {X, Y + H4},
                                 {R - W3, Y + H4},
                                 {X, B - H4},
                                 {X, B},
                                 {R, B},
                                 {R, B - H4},
                                 {X + W3, B - H4},
                                 {R, Y + H4},
                                 {R, Y}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstN: // 60
        // Posts W4 wide on both sides, joined by a diagonal that leaves the left post H3 below Y
        // and meets the right post H3 above B.
        o.figures = {PolyFigure({{X, Y},
                                 {X, B},
                                 {X + W4, B},
                                 {X + W4, Y + H3},
                                 {R - W4, B},
                                 {R, B},
                                 {R, Y},
                                 {R - W4, Y},
                                 {R - W4, B - H3},
                                 {X + W4, Y}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstMatta: // 61
        // Each of the four wedges returns to the centre X + W2, Y + H2, so the polygon touches
        // itself there four times. The openings between the wedges are H4 tall on the sides and W4
        // wide on the top and bottom.
        o.figures = {PolyFigure({{X, Y},
                                 {X, Y + H4},
                                 {X + W2, Y + H2},
                                 {X, B - H4},
                                 {X, B},
                                 {X + W4, B},
                                 {X + W2, Y + H2},
                                 {R - W4, B},
                                 {R, B},
                                 {R, B - H4},
                                 {X + W2, Y + H2},
                                 {R, Y + H4},
                                 {R, Y},
                                 {R - W4, Y},
                                 {X + W2, Y + H2},
                                 {X + W4, Y}})};
        o.region = {{rgnOr, o.figures[0]}};
        break;
    case jstPistacheTop: // 62
        // The ellipse plus a rectangle over the lower half gives a round top and a square bottom;
        // the next three cases square off the other halves.
        o.figures = {EllipseFigure(X, Y, R, B), RectFigure(X, Y + H2, R, B)};
        o.region = unionOf(o.figures);
        break;
    case jstPistacheBottom: // 63
        o.figures = {EllipseFigure(X, Y, R, B), RectFigure(X, Y, R, Y + H2)};
        o.region = unionOf(o.figures);
        break;
    case jstPistacheLeft: // 64
        o.figures = {EllipseFigure(X, Y, R, B), RectFigure(X + W2, Y, R, B)};
        o.region = unionOf(o.figures);
        break;
    case jstPistacheRight: // 65
        o.figures = {EllipseFigure(X, Y, R, B), RectFigure(X, Y, X + W2, B)};
        o.region = unionOf(o.figures);
        break;
    case jst1Hole: // 66
        // The rectangle gets an elliptic hole inset W4 and H4, entered with rgnXor; jst1HoleBig
        // uses W8 and H8 for a larger hole.
        o.figures = {RectFigure(X, Y, R, B), EllipseFigure(X + W4, Y + H4, R - W4, B - H4)};
        o.region = xorOf(o.figures);
        break;
    case jst1HoleBig: // 67
        o.figures = {RectFigure(X, Y, R, B), EllipseFigure(X + W8, Y + H8, R - W8, B - H8)};
        o.region = xorOf(o.figures);
        break;
    case jstflower: // 68
        // Four petals around the centre: the left and right ones span half the width and the
        // middle third of the height, while the top and bottom ones span the middle third of the
        // width and half the height. Each petal is added to the region with rgnOr.
        o.figures = {EllipseFigure(X, Y + H3, X + W2, B - H3), EllipseFigure(X + W3, Y, R - W3, Y + H2),
                     EllipseFigure(X + W2, Y + H3, R, B - H3), EllipseFigure(X + W3, Y + H2, R - W3, B)};
        o.region = {{rgnOr, o.figures[0]},
                    {rgnOr, o.figures[1]},
                    {rgnOr, o.figures[2]},
                    {rgnOr, EllipseFigure(X + W3, Y + H2, R - W3, B + 1)}};
        break;
    case jstVertLine: // 69
        // Lines ignore the frame and run from 0, 0 along the left or top edge for the control's
        // height or width. No region is set here, so o.region stays empty.
        o.figures = {LineFigure(0, 0, 0, height)};
        break;
    case jstHorzline: // 70
        o.figures = {LineFigure(0, 0, width, 0)};
        break;
    }
    // A kind that has no case in the switch returns an outline with no figures and no region.
    return o;
}
