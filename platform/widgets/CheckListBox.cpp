#include "CheckListBox.h"

TCheckListBox::TCheckListBox(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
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
