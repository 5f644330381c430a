#include "GridText.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolTip>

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

int MaxFitWidth(const QWidget* view)
{
    return 80 * view->fontMetrics().averageCharWidth();
}

void WidenToContent(QTableView* view, int column)
{
    // The cells' hint counts the grid line the column gives up.
    const int need = qMax(static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column),
                          view->horizontalHeader()->sectionSizeHint(column));
    const int width = qMin(need, MaxFitWidth(view));
    if (view->columnWidth(column) < width)
        view->setColumnWidth(column, width);
}

} // namespace GridText
