#pragma once

#include "editors/Calendar.h"
#include "platform/widgets/DBEditGrid.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>

#include <cmath>
#include <functional>

// Which shown controls of a window are narrower or lower than their text needs at the font they
// have, or are cut off by what holds them. One line per fault, naming the control by its path.
namespace readable {

// The protected hints of the tab bar and header, reached the way a subclass may.
struct TabBarHint : QTabBar
{
    static QSize of(const QTabBar* bar, int i) { return (bar->*(&TabBarHint::tabSizeHint))(i); }
};
struct HeaderHint : QHeaderView
{
    static QSize of(const QHeaderView* header, int i) { return (header->*(&HeaderHint::sectionSizeFromContents))(i); }
};

inline QString pathOf(const QWidget* w, const QWidget* root)
{
    QStringList parts;
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        const QString n =
            p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName();
        if (!n.startsWith(QLatin1String("qt_")))
            parts.prepend(n);
        if (p == root)
            break;
    }
    return parts.join(QLatin1Char('/'));
}

inline QString sizeText(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// The part of the control that the holding widgets leave visible; a scrolled viewport counts as
// showing all it holds.
inline bool cutByAncestors(const QWidget* w)
{
    QRect r = w->rect();
    for (const QWidget* p = w; p->parentWidget() && !p->isWindow(); p = p->parentWidget()) {
        r.translate(p->pos());
        const QWidget* holder = p->parentWidget();
        if (qobject_cast<const QAbstractScrollArea*>(holder->parentWidget()) &&
            static_cast<const QAbstractScrollArea*>(holder->parentWidget())->viewport() == holder)
            return false;
        if (!holder->rect().contains(r))
            return true;
    }
    return false;
}

inline void checkTabBar(const QTabBar* bar, const QString& path, QStringList& faults)
{
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const QRect r = bar->tabRect(i);
        const QSize need = TabBarHint::of(bar, i);
        if (r.width() < need.width() || !bar->rect().contains(r))
            faults << QStringLiteral("%1 tab \"%2\": %3 at x %4, needs %5 within %6")
                          .arg(path, bar->tabText(i), sizeText(r.size()))
                          .arg(r.x())
                          .arg(sizeText(need), sizeText(bar->size()));
    }
}

// The cells of an editing grid show their whole text: an argument's value or default is not elided.
// A cell paints its text inside the column less the grid line and the style's text margins, and
// elides it when the text's exact (fractional) width is wider than that.
inline void checkCells(const QAbstractItemView* grid, const QString& path, QStringList& faults)
{
    const auto* table = qobject_cast<const QTableView*>(grid);
    if (!table || !grid->model())
        return;
    const int margin =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + (table->showGrid() ? 1 : 0);
    const QFontMetricsF fm(grid->font());
    // Every column is on show side by side, with its caption: none lies out of sight to the right.
    int columns = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!table->isColumnHidden(c))
            columns += table->columnWidth(c);
    if (columns > grid->viewport()->width() || table->horizontalScrollBar()->value() != 0)
        faults << QStringLiteral("%1: columns %2 wide in %3, scrolled by %4")
                      .arg(path)
                      .arg(columns)
                      .arg(grid->viewport()->width())
                      .arg(table->horizontalScrollBar()->value());
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (table->isColumnHidden(c))
                continue;
            const QString text = grid->model()->index(r, c).data().toString();
            const int need = int(std::ceil(fm.horizontalAdvance(text))) + margin;
            if (table->columnWidth(c) < need)
                faults << QStringLiteral("%1 row %2 column \"%3\": \"%4\" in %5, needs %6")
                              .arg(path)
                              .arg(r)
                              .arg(grid->model()->headerData(c, Qt::Horizontal).toString(), text)
                              .arg(table->columnWidth(c))
                              .arg(need);
        }
}

// The width a cell needs for its whole text in its column: the text's exact width, the style's text
// margins on both sides and the grid line, and an icon with its own margins where the cell has one.
inline int cellNeed(const QTableView* table, const QModelIndex& index)
{
    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    int need = int(std::ceil(QFontMetricsF(table->font()).horizontalAdvance(index.data().toString()))) + margins +
               (table->showGrid() ? 1 : 0);
    if (index.data(Qt::DecorationRole).isValid())
        need += table->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, table) + margins;
    return need;
}

// The tool tip a user sees resting the mouse on the cell, or an empty text when none shows.
inline QString toolTipOf(QTableView* table, const QModelIndex& index)
{
    table->scrollTo(index);
    const QRect cell = table->visualRect(index).intersected(table->viewport()->rect());
    if (cell.isEmpty())
        return QStringLiteral("(cell not on show)");
    QHelpEvent help(QEvent::ToolTip, cell.center(), table->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(table->viewport(), &help);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    // Hidden at once: a tip fades out after a while, and a stale one must not pass for the next cell's.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("qtooltip_label"))
            w->hide();
    return tip;
}

// A grid that may cut a text shows the whole of each cut text as the cell's tool tip; the columns
// named must show their texts whole where they need no more than the given width.
inline void checkCutCells(QTableView* table, const QString& path, const std::function<bool(int column)>& whole,
                          int wholeUpTo, QStringList& faults)
{
    if (!table->model())
        return;
    const int h = table->horizontalScrollBar()->value(), v = table->verticalScrollBar()->value();
    for (int r = 0; r < table->model()->rowCount(); ++r)
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            if (table->isColumnHidden(c))
                continue;
            const QModelIndex index = table->model()->index(r, c);
            const QString text = index.data().toString();
            const int need = cellNeed(table, index);
            if (text.isEmpty() || table->columnWidth(c) >= need)
                continue;
            const QString caption = table->model()->headerData(c, Qt::Horizontal).toString();
            if (whole(c) && need <= wholeUpTo)
                faults << QStringLiteral("%1 row %2 column \"%3\": \"%4\" cut in %5, needs %6")
                              .arg(path)
                              .arg(r)
                              .arg(caption, text)
                              .arg(table->columnWidth(c))
                              .arg(need);
            const QString tip = toolTipOf(table, index);
            if (tip != text)
                faults << QStringLiteral("%1 row %2 column \"%3\": \"%4\" cut, its tool tip \"%5\"")
                              .arg(path)
                              .arg(r)
                              .arg(caption, text, tip);
        }
    table->horizontalScrollBar()->setValue(h);
    table->verticalScrollBar()->setValue(v);
}

// Which columns show their texts whole: a time stamp tells its hour only with AM or PM and its zone,
// a detail page's value is what the page is for, and a log is read to its end.
inline std::function<bool(int)> wholeColumns(QTableView* table)
{
    const QString name = table->objectName();
    if (name == QLatin1String("DBGridLog"))
        return [](int) { return true; };
    if (name == QLatin1String("SGJobDetail") || name == QLatin1String("SGSheduleDetail") ||
        name == QLatin1String("SGProgramDetail"))
        return [](int c) { return c == 1; };
    return [table](int c) {
        return table->model()->headerData(c, Qt::Horizontal).toString().endsWith(QLatin1String("_DATE"));
    };
}

inline void checkHeader(const QHeaderView* header, const QString& path, QStringList& faults)
{
    if (header->orientation() != Qt::Horizontal || !header->isVisible())
        return;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
            continue;
        const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
        if (text.trimmed().isEmpty())
            continue;
        const int need = HeaderHint::of(header, i).width();
        if (header->sectionSize(i) < need)
            faults << QStringLiteral("%1 column \"%2\": %3 wide, needs %4")
                          .arg(path, text)
                          .arg(header->sectionSize(i))
                          .arg(need);
    }
}

// The needed size of the text controls; an empty size means the control is not looked at.
inline QSize neededSize(const QWidget* w)
{
    const QFontMetrics fm = w->fontMetrics();
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || l->pixmap().isNull() == false)
            return {};
        if (l->wordWrap())
            return {0, l->heightForWidth(l->width())};
        return l->minimumSizeHint();
    }
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        if (b->text().isEmpty())
            return {};
        // The style's wish for a wide button is no need of the text: only the text and icon must fit
        // into the button's contents.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        opt.features = b->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
        const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        QSize text = fm.size(Qt::TextShowMnemonic, b->text());
        if (!b->icon().isNull())
            text.rwidth() += b->iconSize().width() + 4;
        return {b->width() - contents.width() + text.width(), b->height() - contents.height() + text.height()};
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) ||
        qobject_cast<const QToolButton*>(w)) {
        if (static_cast<const QAbstractButton*>(w)->text().isEmpty() &&
            static_cast<const QAbstractButton*>(w)->icon().isNull())
            return {};
        return w->minimumSizeHint();
    }
    if (qobject_cast<const QAbstractSpinBox*>(w))
        return w->minimumSizeHint();
    if (auto* c = qobject_cast<const QComboBox*>(w)) {
        if (c->currentText().isEmpty())
            return {0, c->minimumSizeHint().height()};
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        opt.currentText = c->currentText();
        opt.subControls = QStyle::SC_All;
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        return {c->width() - field.width() + fm.horizontalAdvance(c->currentText()), c->minimumSizeHint().height()};
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        if (qobject_cast<const QAbstractSpinBox*>(e->parentWidget()) ||
            qobject_cast<const QComboBox*>(e->parentWidget()))
            return {};
        return e->minimumSizeHint();
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().trimmed().isEmpty())
            return {};
        return {fm.horizontalAdvance(g->title()) + 2 * fm.averageCharWidth(), fm.height()};
    }
    if (qobject_cast<const TCalendar*>(w))
        // A heading row and six weeks, each row as high as a line of its text.
        return {7 * fm.horizontalAdvance(QStringLiteral("88")), 7 * fm.height()};
    return {};
}

inline QStringList faults(QWidget* root)
{
    QStringList out;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        if (!w->isVisible() || (w->isWindow() && w != root))
            continue;
        const QString path = pathOf(w, root);
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            checkTabBar(bar, path, out);
            continue;
        }
        if (auto* grid = qobject_cast<TDBEditGrid*>(w))
            checkCells(grid, path, out);
        else if (auto* table = qobject_cast<QTableView*>(w))
            // Up to fifty characters of the font's average width, at least.
            checkCutCells(table, path, wholeColumns(table), 50 * table->fontMetrics().averageCharWidth(), out);
        if (auto* header = qobject_cast<QHeaderView*>(w)) {
            checkHeader(header, path, out);
            continue;
        }
        const QSize need = neededSize(w);
        if (!need.isValid())
            continue;
        if (w->width() < need.width() || w->height() < need.height())
            out << QStringLiteral("%1: %2, needs %3").arg(path, sizeText(w->size()), sizeText(need));
        else if (cutByAncestors(w))
            out << QStringLiteral("%1: cut off by what holds it").arg(path);
    }
    return out;
}

} // namespace readable
