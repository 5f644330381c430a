#pragma once

class QAbstractItemView;
class QModelIndex;
class QTableView;
class QWidget;

// How grids show texts longer than their cells: a column may grow to its content up to a limit, and a
// cell that still cuts its text shows the whole text as its tool tip.
namespace GridText {

// From now on a cell of the view whose text (and icon) does not fit shows its whole text as its tool
// tip; a cell whose model gives a tool tip of its own keeps that one.
void ShowCutTextAsToolTip(QAbstractItemView* view);

// True when the cell needs more width than the view gives it.
bool IsCut(const QAbstractItemView* view, const QModelIndex& index);

// The widest a column grows by itself to show its content: eighty average characters of the view's
// font. Wider texts are read in the tool tip, or by widening the column by hand.
int MaxFitWidth(const QWidget* view);

// What a column's cells need, as the view's own hint for the column says, with each look of cell measured
// once (texts alike but for digits of one width, with or without an icon).
int ContentWidth(const QTableView* view, int column);

// The column widths the design gives in pixels were chosen for the 8-point MS Sans Serif of the original
// desktop at 96 dots per inch, whose letters A-Z and a-z are 6 pixels wide on average (its dialog base
// unit). A design width in the widget's font: scaled by the ratio of that font's average letter width to
// those 6 pixels, so that a column shows what it showed there; never narrower than designed.
double DesignScale(const QWidget* widget);
int DesignWidth(const QWidget* widget, int designWidth);

// Widens the column to what its cells and caption need, up to MaxFitWidth; it never narrows it.
void WidenToContent(QTableView* view, int column);

} // namespace GridText
