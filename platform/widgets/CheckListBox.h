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

    // The original Columns: with more than one, the items run down and wrap into that many
    // columns of equal width; 0 or 1 is the plain list.
    int Columns() const { return m_columns; }
    void SetColumns(int columns);

signals:
    void ClickCheck(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitColumns();

    bool m_silent = false;
    int m_columns = 0;
};
