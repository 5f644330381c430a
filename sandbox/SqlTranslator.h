#pragma once

#include "SqlLexer.h"

#include <QHash>
#include <QStringList>

namespace sandbox {

// The column type a translated select item is known to have when SQLite cannot tell it.
enum class TypeHint
{
    None,
    String,
    Integer,
    Number,
    Date,
    Timestamp,
    TimestampTz,
    Interval
};

struct Translation
{
    QString sql;                    // SQLite text; binds as :NAME in upper case
    QStringList binds;              // distinct bind names, upper case
    QStringList tables;             // dictionary objects referenced, upper case
    QHash<QString, TypeHint> hints; // result label -> type of computed items
    // The same statement as written, where sql is a faster form of it; it runs when sql does not compile,
    // so that a statement that cannot run fails the way it is written.
    QString asWritten;
};

// Translates one Oracle SELECT statement (with set operators, subqueries and the functions the
// program uses) to SQLite. Throws OraError for anything outside the supported subset.
Translation translateSelect(const QString& text);

// Translates a single expression (used by the PL/SQL interpreter); variables become binds.
Translation translateExpression(const QVector<Token>& tokens, int from, int to);

} // namespace sandbox
