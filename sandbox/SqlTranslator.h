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

// The declared types of the columns a statement may name: table or view -> column -> type (names in upper case).
using SchemaTypes = QHash<QString, QHash<QString, TypeHint>>;
// The type of a column as SQLite declares it in the storage (DATE, TIMESTAMP_TZ, INTERVAL_DS_3_0, VARCHAR2...).
TypeHint hintOfDecl(const QString& decl);

struct Translation
{
    QString sql;                    // SQLite text; binds as :NAME in upper case
    QStringList binds;              // distinct bind names, upper case
    QStringList tables;             // dictionary objects referenced, upper case
    QHash<QString, TypeHint> hints; // result label -> type of computed items
    // The same statement as written, where sql is a faster form of it; it runs when sql does not compile,
    // so that a statement that cannot run fails the way it is written.
    QString asWritten;
    // A statement ordered by one selected time stamp with a zone alone is ordered by its wall times, as an index
    // gives them; the fetch puts the rows in the order of the moments (the column's label, and the direction).
    QString instantOrderLabel;
    bool instantOrderDescending = false;
};

// Translates one Oracle SELECT statement (with set operators, subqueries and the functions the
// program uses) to SQLite. Throws OraError for anything outside the supported subset.
// Column types come from schema when given; a column of no known table has none.
Translation translateSelect(const QString& text, const SchemaTypes* schema = nullptr);

// Translates a single expression (used by the PL/SQL interpreter); variables become binds.
Translation translateExpression(const QVector<Token>& tokens, int from, int to);

} // namespace sandbox
