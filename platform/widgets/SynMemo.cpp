#include "SynMemo.h"

#include "SqlHighlighter.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextBlock>

class TSynMemoGutter : public QWidget
{
public:
    explicit TSynMemoGutter(TSynMemo* memo) : QWidget(memo), m_memo(memo) {}
    QSize sizeHint() const override { return QSize(m_memo->GutterWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* event) override { m_memo->paintGutter(event); }

private:
    TSynMemo* m_memo;
};

TSynMemo::TSynMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setFamilies({QStringLiteral("Courier New"), f.family()});
    f.setPixelSize(13);
    setFont(f);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    m_highlighter = new SqlHighlighter(document());

    m_gutter = new TSynMemoGutter(this);
    m_gutter->setObjectName(QStringLiteral("Gutter"));
    QFont g = f;
    g.setPixelSize(11);
    m_gutter->setFont(g);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateGutterWidth(); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) { updateGutter(rect, dy); });
    updateGutterWidth();
}

int TSynMemo::GutterWidth() const
{
    const int digits = int(QString::number(qMax(1, blockCount())).size());
    return 8 + m_gutter->fontMetrics().horizontalAdvance(QString(qMax(2, digits), QLatin1Char('9')));
}

void TSynMemo::updateGutterWidth()
{
    setViewportMargins(GutterWidth(), 0, 0, 0);
    const QRect cr = contentsRect();
    m_gutter->setGeometry(QRect(cr.left(), cr.top(), GutterWidth(), cr.height()));
}

void TSynMemo::updateGutter(const QRect& rect, int dy)
{
    if (dy)
        m_gutter->scroll(0, dy);
    else
        m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
}

void TSynMemo::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    updateGutterWidth();
}

void TSynMemo::paintGutter(QPaintEvent* event)
{
    QPainter p(m_gutter);
    p.fillRect(event->rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber() + 1;
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int lineHeight = m_gutter->fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= event->rect().top())
            p.drawText(0, top, m_gutter->width() - 4, qMax(height, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(number));
        block = block.next();
        top += height;
        ++number;
    }
}
