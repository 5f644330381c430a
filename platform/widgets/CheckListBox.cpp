#include "CheckListBox.h"

#include <QResizeEvent>

namespace {
// The check state last seen, to tell a check from other changes of the item.
constexpr int kShownState = Qt::UserRole + 1;
} // namespace

TCheckListBox::TCheckListBox(QWidget* parent) : QListWidget(parent)
{
    // itemChanged also fires for other changes of an item (its text); only a new check state counts.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int state = item->checkState();
        if (item->data(kShownState).toInt() == state)
            return;
        item->setData(kShownState, state);
        if (!m_silent)
            emit ClickCheck(row(item));
    });
}

void TCheckListBox::SetItems(const QStringList& items)
{
    m_silent = true;
    clear();
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(kShownState, int(Qt::Unchecked));
    }
    m_silent = false;
}

QStringList TCheckListBox::Items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

bool TCheckListBox::Checked(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && it->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool checked)
{
    QListWidgetItem* it = item(index);
    if (!it)
        return;
    m_silent = true;
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_silent = false;
}

void TCheckListBox::SetColumns(int columns)
{
    m_columns = columns;
    const bool wrap = columns > 1;
    setFlow(QListView::TopToBottom);
    setWrapping(wrap);
    setResizeMode(wrap ? QListView::Adjust : QListView::Fixed);
    fitColumns();
}

void TCheckListBox::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    fitColumns();
}

void TCheckListBox::fitColumns()
{
    if (m_columns <= 1) {
        setGridSize(QSize());
        return;
    }
    // Equal columns over the visible width, one item high.
    const int rowHeight = count() > 0 ? sizeHintForRow(0) : fontMetrics().height();
    setGridSize(QSize(qMax(1, viewport()->width() / m_columns), qMax(1, rowHeight)));
}
