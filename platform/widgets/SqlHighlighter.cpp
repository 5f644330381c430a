#include "SqlHighlighter.h"

#include <QSet>
#include <QTextBlock>
#include <QTextLayout>

namespace {
const QSet<QString>& keywords()
{
    static const QSet<QString> k = [] {
        QSet<QString> s;
        const char* words[] = {
            "ALL",     "ALTER",  "AND",      "ANY",      "AS",       "ASC",    "BEGIN",    "BETWEEN",   "BOOLEAN",
            "BY",      "CASE",   "CAST",     "COMMIT",   "CONSTANT", "CREATE", "CURSOR",   "DATE",      "DECLARE",
            "DEFAULT", "DELETE", "DESC",     "DISTINCT", "DROP",     "ELSE",   "ELSIF",    "END",       "EXCEPTION",
            "EXECUTE", "EXISTS", "EXIT",     "FALSE",    "FETCH",    "FOR",    "FROM",     "FUNCTION",  "GRANT",
            "GROUP",   "HAVING", "IF",       "IN",       "INDEX",    "INSERT", "INTERVAL", "INTO",      "IS",
            "JOIN",    "LIKE",   "LOOP",     "MINUS",    "NOT",      "NULL",   "NUMBER",   "OF",        "ON",
            "OR",      "ORDER",  "OTHERS",   "OUT",      "PACKAGE",  "PRAGMA", "PRIOR",    "PROCEDURE", "RAISE",
            "RETURN",  "REVOKE", "ROLLBACK", "SELECT",   "SESSION",  "SET",    "TABLE",    "THEN",      "TIMESTAMP",
            "TO",      "TRUE",   "TYPE",     "UNION",    "UPDATE",   "VALUES", "VARCHAR2", "VIEW",      "WHEN",
            "WHERE",   "WHILE",  "WITH",     "ZONE"};
        for (const char* w : words)
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return k;
}

enum BlockState
{
    Normal = 0,
    InBlockComment = 1,
    // A literal or quoted identifier still open at the end of the line goes on in the next one.
    InString = 2,
    InIdentifier = 3
};

// The end of a quoted run that starts at from (after the opening quote): the index of the closing
// quote, or -1 when the line ends first. A doubled quote stands for one quote inside the run.
int closingQuote(const QString& text, int from, QChar quote)
{
    const int n = int(text.size());
    for (int j = from; j < n; ++j) {
        if (text.at(j) != quote)
            continue;
        if (j + 1 < n && text.at(j + 1) == quote) {
            ++j;
            continue;
        }
        return j;
    }
    return -1;
}
} // namespace

SqlHighlighter::SqlHighlighter(QTextDocument* parent) : QSyntaxHighlighter(parent)
{
    m_formats[Keyword].setForeground(QColor(0, 0, 128));
    m_formats[Keyword].setFontWeight(QFont::Bold);
    m_formats[String].setForeground(QColor(0, 0, 255));
    m_formats[Identifier].setForeground(QColor(128, 0, 128));
    m_formats[Number].setForeground(QColor(0, 128, 128));
    m_formats[Comment].setForeground(QColor(0, 128, 0));
    m_formats[Comment].setFontItalic(true);
    for (int i = 0; i < 6; ++i)
        m_formats[i].setProperty(QTextFormat::UserProperty, i);
}

void SqlHighlighter::highlightBlock(const QString& text)
{
    const int n = int(text.size());
    int i = 0;
    setCurrentBlockState(Normal);
    if (previousBlockState() == InBlockComment) {
        const int end = text.indexOf(QLatin1String("*/"));
        if (end < 0) {
            setFormat(0, n, m_formats[Comment]);
            setCurrentBlockState(InBlockComment);
            return;
        }
        setFormat(0, end + 2, m_formats[Comment]);
        i = end + 2;
    } else if (previousBlockState() == InString || previousBlockState() == InIdentifier) {
        const bool literal = previousBlockState() == InString;
        const int end = closingQuote(text, 0, literal ? QLatin1Char('\'') : QLatin1Char('"'));
        const QTextCharFormat& format = m_formats[literal ? String : Identifier];
        if (end < 0) {
            setFormat(0, n, format);
            setCurrentBlockState(previousBlockState());
            return;
        }
        setFormat(0, end + 1, format);
        i = end + 1;
    }
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            setFormat(i, n - i, m_formats[Comment]);
            return;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) {
                setFormat(i, n - i, m_formats[Comment]);
                setCurrentBlockState(InBlockComment);
                return;
            }
            setFormat(i, end + 2 - i, m_formats[Comment]);
            i = end + 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const bool literal = c == QLatin1Char('\'');
            const int end = closingQuote(text, i + 1, c);
            if (end < 0) {
                setFormat(i, n - i, m_formats[literal ? String : Identifier]);
                setCurrentBlockState(literal ? InString : InIdentifier);
                return;
            }
            setFormat(i, end + 1 - i, m_formats[literal ? String : Identifier]);
            i = end + 1;
            continue;
        }
        if (c.isDigit()) {
            int j = i;
            while (j < n && (text.at(j).isDigit() || text.at(j) == QLatin1Char('.')))
                ++j;
            setFormat(i, j - i, m_formats[Number]);
            i = j;
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (text.at(j).isLetterOrNumber() || text.at(j) == QLatin1Char('_') ||
                             text.at(j) == QLatin1Char('$') || text.at(j) == QLatin1Char('#')))
                ++j;
            if (keywords().contains(text.mid(i, j - i).toUpper()))
                setFormat(i, j - i, m_formats[Keyword]);
            i = j;
            continue;
        }
        ++i;
    }
}

SqlHighlighter::Token SqlHighlighter::tokenAt(const QTextBlock& block, int position)
{
    const auto formats = block.layout()->formats();
    for (const auto& r : formats)
        if (position >= r.start && position < r.start + r.length)
            return Token(r.format.property(QTextFormat::UserProperty).toInt());
    return Plain;
}
