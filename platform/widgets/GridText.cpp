#include "GridText.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace GridText {

namespace {

// The view's own cell options, reached as a subclass may.
struct ViewOption : QAbstractItemView
{
    static QStyleOptionViewItem of(const QAbstractItemView* view)
    {
        QStyleOptionViewItem option;
        (view->*(&ViewOption::initViewItemOption))(&option);
        return option;
    }
};

class CutTextTips : public QObject
{
public:
    explicit CutTextTips(QAbstractItemView* view) : QObject(view), m_view(view), m_viewport(view->viewport()) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The viewport still sends events while the view is being destroyed, when it is no view any
        // more: nothing of the view is called before the event is known to be a tool tip.
        if (event->type() != QEvent::ToolTip || watched != m_viewport)
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = m_view->indexAt(help->pos());
        if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
            return false;
        if (IsCut(m_view, index))
            QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), m_view->viewport(),
                               m_view->visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }

private:
    QAbstractItemView* m_view;
    QObject* m_viewport;
};

} // namespace

void ShowCutTextAsToolTip(QAbstractItemView* view)
{
    view->viewport()->installEventFilter(new CutTextTips(view));
}

bool IsCut(const QAbstractItemView* view, const QModelIndex& index)
{
    const QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
    if (!delegate || index.data(Qt::DisplayRole).toString().isEmpty())
        return false;
    // The width the text takes on one line: a row as high as one line shows no second one.
    QStyleOptionViewItem option = ViewOption::of(view);
    option.features &= ~QStyleOptionViewItem::WrapText;
    return delegate->sizeHint(option, index).width() > view->visualRect(index).width();
}

double DesignScale(const QWidget* widget)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double average = QFontMetricsF(widget->font()).horizontalAdvance(letters) / letters.size();
    return std::max(1.0, average / 6.0);
}

int DesignWidth(const QWidget* widget, int designWidth)
{
    return int(std::lround(designWidth * DesignScale(widget)));
}

int MaxFitWidth(const QWidget* view)
{
    return 80 * view->fontMetrics().averageCharWidth();
}

namespace {

// The text of a cell as its width goes, written into key (whose buffer is reused from cell to cell): where
// every digit of the font takes the same room, texts that differ only in their digits (the run times of a
// long log) are one; a cell with an icon differs from one without.
void WidthKey(const QString& text, bool digitsAlike, bool icon, QString& key)
{
    key.resize(text.size() + 2);
    QChar* out = key.data();
    for (const QChar c : text)
        *out++ = digitsAlike && c >= QLatin1Char('1') && c <= QLatin1Char('9') ? QLatin1Char('0') : c;
    *out++ = QChar(0x1f);
    *out = icon ? QLatin1Char('i') : QLatin1Char('-');
}

bool DigitsAlike(const QFontMetrics& fm)
{
    const int zero = fm.horizontalAdvance(QLatin1Char('0'));
    for (char d = '1'; d <= '9'; ++d)
        if (fm.horizontalAdvance(QLatin1Char(d)) != zero)
            return false;
    return true;
}

} // namespace

int ContentWidth(const QTableView* view, int column)
{
    const QAbstractItemModel* model = view->model();
    if (!model || view->isColumnHidden(column))
        return 0;
    const QHeaderView* header = view->verticalHeader();
    const int rows = model->rowCount(view->rootIndex());
    if (rows == 0)
        return 0;
    // The rows the view's own hint reads: those in sight, then the nearest ones above and below, up to the
    // header's precision (0: only those in sight, negative: all).
    const int precision = header->resizeContentsPrecision();
    int top = qMax(0, header->visualIndexAt(0));
    int bottom = header->visualIndexAt(view->viewport()->height());
    if (!view->isVisible() || bottom == -1)
        bottom = rows - 1;
    const bool digitsAlike = DigitsAlike(view->fontMetrics());
    QSet<QString> measured;
    QString key;
    int hint = 0;
    int read = 0;
    // One cell: measured unless a cell of the same look has been; false once the precision is reached.
    auto take = [&](int visual) {
        const int row = header->logicalIndex(visual);
        if (view->isRowHidden(row))
            return true;
        const QModelIndex index = model->index(row, column, view->rootIndex());
        // A cell with a font of its own is measured as it is.
        const bool ownFont = index.data(Qt::FontRole).isValid();
        if (!ownFont) {
            WidthKey(index.data(Qt::DisplayRole).toString(), digitsAlike, index.data(Qt::DecorationRole).isValid(),
                     key);
            if (measured.contains(key))
                return ++read != precision;
            measured.insert(key);
        }
        hint = qMax(hint, view->sizeHintForIndex(index).width());
        return ++read != precision;
    };
    int visual = top;
    bool more = true;
    for (; visual <= bottom && more; ++visual)
        more = take(visual);
    if (precision == 0)
        more = false;
    int above = top - 1, below = visual;
    while (more && (above >= 0 || below < rows)) {
        if ((read % 2 && above >= 0) || below >= rows)
            more = take(above--);
        else
            more = take(below++);
    }
    // The cells' hint counts the grid line the column gives up.
    return view->showGrid() ? hint + 1 : hint;
}

void WidenToContent(QTableView* view, int column)
{
    const int need = qMax(ContentWidth(view, column), view->horizontalHeader()->sectionSizeHint(column));
    const int width = qMin(need, MaxFitWidth(view));
    if (view->columnWidth(column) < width)
        view->setColumnWidth(column, width);
}

} // namespace GridText
