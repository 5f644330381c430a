#include "SqlLexer.h"

#include "OraValue.h"

namespace sandbox {

QVector<Token> lexOracle(const QString& s)
{
    QVector<Token> out;
    int i = 0, line = 1, lineStart = 0;
    const int n = s.size();
    auto isIdentChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('$');
    };
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char('\n')) {
            ++line;
            lineStart = i + 1;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            int j = s.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            for (int k = i; k < j; ++k)
                if (s[k] == QLatin1Char('\n')) {
                    ++line;
                    lineStart = k + 1;
                }
            i = j;
            continue;
        }
        Token t;
        t.start = i;
        t.line = line;
        t.column = i - lineStart + 1;
        if (c == QLatin1Char('\'')) {
            QString v;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    throwOra(1756, QStringLiteral("quoted string not properly terminated"));
                if (s[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) {
                        v += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                if (s[j] == QLatin1Char('\n')) {
                    ++line;
                    lineStart = j + 1;
                }
                v += s[j++];
            }
            t.kind = Token::String;
            t.value = v;
            i = j + 1;
        } else if (c == QLatin1Char('"')) {
            int j = s.indexOf(QLatin1Char('"'), i + 1);
            if (j < 0)
                throwOra(1740, QStringLiteral("missing double quote in identifier"));
            t.kind = Token::QuotedIdent;
            t.value = s.mid(i + 1, j - i - 1);
            if (t.value.isEmpty())
                throwOra(1741, QStringLiteral("illegal zero-length identifier"));
            i = j + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            if (j < n && s[j] == QLatin1Char('.') && !(j + 1 < n && s[j + 1] == QLatin1Char('.'))) {
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E')) && j + 1 < n &&
                (s[j + 1].isDigit() ||
                 ((s[j + 1] == QLatin1Char('+') || s[j + 1] == QLatin1Char('-')) && j + 2 < n && s[j + 2].isDigit()))) {
                j += 2;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            t.kind = Token::Number;
            t.value = s.mid(i, j - i);
            i = j;
        } else if (c.isLetter()) {
            int j = i;
            while (j < n && isIdentChar(s[j]))
                ++j;
            t.kind = Token::Ident;
            t.value = s.mid(i, j - i).toUpper();
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (s[i + 1].isLetterOrNumber() || s[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && isIdentChar(s[j]))
                ++j;
            t.kind = Token::Bind;
            t.value = s.mid(i + 1, j - i - 1).toUpper();
            i = j;
        } else {
            static const char* const two[] = {"||", "<>", "!=", "^=", "<=", ">=", ":=", "=>", ".."};
            t.kind = Token::Op;
            for (const char* op : two) {
                if (s.mid(i, 2) == QLatin1String(op)) {
                    t.value = QLatin1String(op);
                    break;
                }
            }
            if (t.value.isEmpty()) {
                if (QStringLiteral("(),.*+-/=<>;%@").contains(c))
                    t.value = c;
                else
                    throwOra(911, QStringLiteral("invalid character"));
            }
            i += t.value.size();
        }
        t.end = i;
        out.push_back(t);
    }
    Token e;
    e.start = e.end = n;
    e.line = line;
    e.column = n - lineStart + 1;
    out.push_back(e);
    return out;
}

} // namespace sandbox
