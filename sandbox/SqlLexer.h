#pragma once

#include <QString>
#include <QVector>

namespace sandbox {

// Tokens of Oracle SQL and PL/SQL text. Unquoted identifiers are upper-cased in `value`; quoted
// ones keep their case. String literals carry their value with '' unescaped.
struct Token
{
    enum Kind
    {
        End,
        Ident,
        QuotedIdent,
        String,
        Number,
        Bind,
        Op
    };
    Kind kind = End;
    QString value;
    int start = 0; // offset in the text
    int end = 0;
    int line = 1;
    int column = 1;

    bool is(const char* word) const { return kind == Ident && value == QLatin1String(word); }
    bool isOp(const char* op) const { return kind == Op && value == QLatin1String(op); }
};

// Throws OraError on an unterminated literal or a character Oracle would not accept.
QVector<Token> lexOracle(const QString& text);

} // namespace sandbox
