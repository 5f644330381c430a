#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// Highlights SQL and PL/SQL: keywords, string literals, quoted identifiers, numbers and comments
// (line comments and block comments spanning lines).
class SqlHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit SqlHighlighter(QTextDocument* parent);

    enum Token
    {
        Plain,
        Keyword,
        String,
        Identifier,
        Number,
        Comment
    };
    // The token kind at a position of a block's text after highlighting (for tests).
    static Token tokenAt(const QTextBlock& block, int position);

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat m_formats[6];
};
