#pragma once

#include <QListWidget>
#include <QStringList>

// A list of check boxes that reports the checks the user makes and stays silent while code sets
// items or checks (the original OnClickCheck).
class TCheckListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TCheckListBox(QWidget* parent = nullptr);

    // Replaces the items, all unchecked.
    void SetItems(const QStringList& items);
    QStringList Items() const;
    int Count() const { return count(); }

    bool Checked(int index) const;
    void SetChecked(int index, bool checked);

signals:
    void ClickCheck(int index);

private:
    bool m_silent = false;
};
