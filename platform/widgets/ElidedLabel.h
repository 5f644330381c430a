#pragma once

#include <QLabel>

// A one-line label for a place that cannot grow with its text, such as a status-bar panel: a text
// longer than the label ends in "…", and the whole text is the label's tool tip. text() is the whole text.
class TElidedLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    void SetFullText(const QString& text);
    // True while the label shows less than its whole text.
    bool IsCut() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateToolTip();
};
