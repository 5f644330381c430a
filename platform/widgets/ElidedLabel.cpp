#include "ElidedLabel.h"

#include <QPainter>
#include <QStyle>

void TElidedLabel::SetFullText(const QString& text)
{
    setText(text);
    UpdateToolTip();
}

bool TElidedLabel::IsCut() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QSize TElidedLabel::minimumSizeHint() const
{
    // It may be as narrow as it was made to be; the rest of the text is in the tool tip.
    return {minimumWidth(), QLabel::minimumSizeHint().height()};
}

void TElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

void TElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

void TElidedLabel::UpdateToolTip()
{
    setToolTip(IsCut() ? text() : QString());
}
