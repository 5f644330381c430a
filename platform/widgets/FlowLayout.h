#pragma once

#include <QLayout>
#include <QList>

// Lays its items out left to right and starts a new row where the next one would not fit, so that
// no item is ever squeezed below its size hint in a narrow window.
class TFlowLayout : public QLayout
{
public:
    explicit TFlowLayout(QWidget* parent = nullptr, int spacing = 4);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return doLayout(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int doLayout(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
};
