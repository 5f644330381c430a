#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

// A captioned group of radio buttons with the original control's semantics: ItemIndex -1 (no item
// chosen) is allowed, and every change of the chosen item is reported, by the user or from code.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    // Replaces the items; the chosen index stays while the new items have it, else none is chosen.
    void SetItems(const QStringList& items);
    QStringList Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }

    int ItemIndex() const { return m_index; }
    // An index outside the items chooses none.
    void SetItemIndex(int index);

    QRadioButton* Button(int index) const;

signals:
    // The chosen item changed (the original OnClick).
    void Click();

private:
    void noteChecked();

    QStringList m_items;
    QButtonGroup* m_group;
    QVBoxLayout* m_layout;
    int m_index = -1;
    bool m_rebuilding = false;
};
