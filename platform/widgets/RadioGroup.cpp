#include "RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent), m_group(new QButtonGroup(this)), m_layout(new QVBoxLayout(this))
{
    connect(m_group, &QButtonGroup::idToggled, this, [this]() { noteChecked(); });
}

void TRadioGroup::SetItems(const QStringList& items)
{
    const int kept = m_index;
    m_rebuilding = true;
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        m_group->addButton(b, i);
        m_layout->addWidget(b);
    }
    if (kept >= 0 && kept < items.size())
        m_group->button(kept)->setChecked(true);
    m_rebuilding = false;
    noteChecked();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < Count()) {
        m_group->button(index)->setChecked(true);
        return;
    }
    // An exclusive group never unchecks its last checked button.
    if (QAbstractButton* b = m_group->checkedButton()) {
        m_group->setExclusive(false);
        b->setChecked(false);
        m_group->setExclusive(true);
    }
}

QRadioButton* TRadioGroup::Button(int index) const
{
    return qobject_cast<QRadioButton*>(m_group->button(index));
}

void TRadioGroup::noteChecked()
{
    if (m_rebuilding)
        return;
    const int now = m_group->checkedId();
    if (now == m_index)
        return;
    m_index = now;
    emit Click();
}
