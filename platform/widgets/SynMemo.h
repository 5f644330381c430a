#pragma once

#include <QPlainTextEdit>

class SqlHighlighter;

// A memo for SQL text with highlighting and a line-number gutter; editable unless set read-only.
class TSynMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TSynMemo(QWidget* parent = nullptr);
    SqlHighlighter* Highlighter() const { return m_highlighter; }
    QWidget* Gutter() const { return m_gutter; }
    // Wide enough for the number of the last line, with a small margin on both sides.
    int GutterWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TSynMemoGutter;
    void updateGutterWidth();
    void updateGutter(const QRect& rect, int dy);
    void paintGutter(QPaintEvent* event);

    SqlHighlighter* m_highlighter;
    QWidget* m_gutter;
};
