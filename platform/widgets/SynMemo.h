#pragma once

#include <QPlainTextEdit>

class SqlHighlighter;

// A memo for SQL text with highlighting; editable unless set read-only.
class TSynMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TSynMemo(QWidget* parent = nullptr);
    SqlHighlighter* Highlighter() const { return m_highlighter; }

private:
    SqlHighlighter* m_highlighter;
};
