#include "SqlTranslator.h"

#include "OraValue.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace sandbox {

namespace {

struct Expr
{
    QString sql;
    TypeHint hint = TypeHint::None;
    QString column; // the column name when the expression is a plain column reference
    // Always a number or null (a numeric literal, a numeric EXTRACT field, or +, - and * of such): Oracle's
    // arithmetic on it is SQLite's own, which needs no function call per row.
    bool numeric = false;
    // A sum of numeric EXTRACT fields of one value, each times an integer (the seconds of an interval):
    // the value's text and the (field, factor) terms, so that the sum reads the value once per row.
    QString extractOf;
    QVector<QPair<QString, QString>> extractTerms;
    // For "column = literal or bind" (either side): the column.
    QString fixes;
    // A date-time or interval that carries its kind at run time (the result of a function that makes one); one
    // read from a column or passed through CASE or NVL does not, and is marked where a function reads its kind.
    bool carriesKind = false;
    bool bind = false;
};

[[noreturn]] void invalidExtractSource()
{
    throwOra(30076, QStringLiteral("invalid extract field for extract source"));
}

bool isTimeHint(TypeHint h)
{
    return h == TypeHint::Date || h == TypeHint::Timestamp || h == TypeHint::TimestampTz || h == TypeHint::Interval;
}

bool isDateLikeHint(TypeHint h)
{
    return h == TypeHint::Date || h == TypeHint::Timestamp || h == TypeHint::TimestampTz;
}

// An argument of a function that reads its kind (arithmetic, the text functions, conversions).
QString kindOf(const Expr& e)
{
    return isTimeHint(e.hint) && !e.carriesKind ? QStringLiteral("sb_time(") + e.sql + QLatin1Char(')') : e.sql;
}

// An argument of one of SQLite's own text functions: a date-time as its text in the session's format.
QString textOf(const Expr& e)
{
    return isTimeHint(e.hint) ? QStringLiteral("sb_time_to_char(") + e.sql + QLatin1Char(')') : e.sql;
}

// The moment a date-time names, as a text that sorts in time order, moved by hours.
QString instantKey(const Expr& e, int hours = 0)
{
    return QStringLiteral("sb_instant(") + e.sql +
           (isDateLikeHint(e.hint) ? QStringLiteral(", 1") : QStringLiteral(", 0")) +
           (hours ? QStringLiteral(", ") + QString::number(hours) : QString()) + QLatin1Char(')');
}

Expr timeResult(const QString& sql, TypeHint hint)
{
    Expr e{sql, hint, {}};
    e.carriesKind = isTimeHint(hint);
    return e;
}

bool isIntegerLiteral(const Expr& e)
{
    if (e.hint != TypeHint::Integer || !e.numeric || e.sql.isEmpty() || e.sql.size() > 15)
        return false;
    for (QChar c : e.sql)
        if (!c.isDigit())
            return false;
    return true;
}

// An extract term times an integer literal, on either side, as one term.
bool scaledExtract(const Expr& l, const Expr& r, Expr& out)
{
    auto single = [](const Expr& e) {
        return e.extractTerms.size() == 1 && e.extractTerms.first().second == QLatin1String("1");
    };
    if (single(l) && isIntegerLiteral(r)) {
        out.extractOf = l.extractOf;
        out.extractTerms = {{l.extractTerms.first().first, r.sql}};
        return true;
    }
    if (single(r) && isIntegerLiteral(l)) {
        out.extractOf = r.extractOf;
        out.extractTerms = {{r.extractTerms.first().first, l.sql}};
        return true;
    }
    return false;
}

QString extractSumSql(const Expr& e)
{
    QStringList terms;
    for (const auto& [field, factor] : e.extractTerms)
        terms << field + QLatin1Char('*') + factor;
    return QStringLiteral("sb_extract_sum(") + e.extractOf + QStringLiteral(", '") + terms.join(QLatin1Char('+')) +
           QStringLiteral("')");
}

const QSet<QString>& reserved()
{
    static const QSet<QString> r = {
        QStringLiteral("FROM"),   QStringLiteral("WHERE"),    QStringLiteral("GROUP"),   QStringLiteral("ORDER"),
        QStringLiteral("HAVING"), QStringLiteral("UNION"),    QStringLiteral("MINUS"),   QStringLiteral("INTERSECT"),
        QStringLiteral("ON"),     QStringLiteral("JOIN"),     QStringLiteral("INNER"),   QStringLiteral("LEFT"),
        QStringLiteral("AND"),    QStringLiteral("OR"),       QStringLiteral("NOT"),     QStringLiteral("AS"),
        QStringLiteral("IS"),     QStringLiteral("IN"),       QStringLiteral("LIKE"),    QStringLiteral("BETWEEN"),
        QStringLiteral("SELECT"), QStringLiteral("DISTINCT"), QStringLiteral("CONNECT"), QStringLiteral("START"),
        QStringLiteral("WHEN"),   QStringLiteral("THEN"),     QStringLiteral("ELSE"),    QStringLiteral("END"),
        QStringLiteral("ASC"),    QStringLiteral("DESC"),     QStringLiteral("NULLS"),   QStringLiteral("FOR"),
        QStringLiteral("ESCAPE"), QStringLiteral("RIGHT"),    QStringLiteral("FULL"),    QStringLiteral("CROSS")};
    return r;
}

QString quoteIdent(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString quoteString(const QString& value)
{
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The deepest nesting of expressions and subqueries a statement may have.
constexpr int kMaxExpressionDepth = 255;

// Marks in a translation that is not finished yet: a noncharacter, so no statement the program sends has it.
constexpr QChar kMark(0xFDD0);

QString selectMark(int select)
{
    return kMark + QStringLiteral("S%1").arg(select) + kMark;
}

QString argumentMark(int select, int column)
{
    return kMark + QStringLiteral("A%1.%2").arg(select).arg(column) + kMark;
}

// The column an aggregate's argument is read into: an Oracle identifier cannot hold a double quote, so no
// statement names it.
QString argumentColumn(int column)
{
    return quoteIdent(QStringLiteral("sb\"arg%1").arg(column + 1));
}

class Parser
{
public:
    Parser(const QString& text, QVector<Token> tokens, int from, int to, int depth = 0)
        : m_text(text), m_t(std::move(tokens)), m_pos(from), m_to(to), m_depth(depth),
          m_marksFree(!text.contains(kMark))
    {}

    Translation out;
    const SchemaTypes* schema = nullptr;

    QString selectStatement()
    {
        const Nest nest(this);
        QString sql = compound();
        if (peek().is("ORDER")) {
            next();
            expectWord("BY");
            sql += QStringLiteral(" ORDER BY ") + orderList();
        }
        return sql;
    }

    Expr expression()
    {
        const Nest nest(this);
        return orExpr();
    }

    bool atEnd() const { return m_pos >= m_to || m_t[m_pos].kind == Token::End; }
    const Token& peek(int ahead = 0) const
    {
        static const Token end;
        const int p = m_pos + ahead;
        return p < m_to ? m_t[p] : end;
    }
    Token next()
    {
        Token t = peek();
        if (!atEnd())
            ++m_pos;
        return t;
    }

    [[noreturn]] void unexpected(const Token& t)
    {
        if (t.kind == Token::End)
            throwOra(921, QStringLiteral("unexpected end of SQL command"));
        if (t.is("FROM"))
            throwOra(923, QStringLiteral("FROM keyword not found where expected"));
        throwOra(900, QStringLiteral("invalid SQL statement (the sandbox does not support \"%1\" here)")
                          .arg(m_text.mid(t.start, t.end - t.start)));
    }

private:
    const QString& m_text;
    QVector<Token> m_t;
    int m_pos;
    int m_to;
    QSet<QString> m_marks; // qualifiers of the columns marked (+) in the current condition
    QString m_lastTable;
    // Nesting of expressions and queries: the parser recurses, and a text of a few thousand parentheses
    // must fail with Oracle's error instead of exhausting the stack.
    int m_depth = 0;
    struct Nest
    {
        Parser* p;
        explicit Nest(Parser* parser) : p(parser)
        {
            if (++p->m_depth > kMaxExpressionDepth)
                throwOra(3095, QStringLiteral("expression level is too deep, maximum %1").arg(kMaxExpressionDepth));
        }
        ~Nest() { --p->m_depth; }
    };
    // Columns of the select list outside aggregates, and whether it has aggregates: SQLite would
    // answer what Oracle refuses with ORA-00937 or ORA-00979.
    bool m_inSelectList = false;
    int m_aggregateDepth = 0;
    bool m_sawAggregate = false;
    QStringList m_bareColumns;

    // SQLite works out an aggregate's argument on every row for every call, a repeated one too: a simple
    // select of the top-level statement with a repeated argument may read each argument once in a subquery
    // instead. Whether it may is known only once the whole statement is parsed, so its two forms wait behind
    // marks in the text.
    struct PendingSelect
    {
        QString plain;    // as written
        QString once;     // the arguments read once; empty when this select cannot be read that way
        QStringList args; // the distinct arguments' SQL, in the order they come
    };
    bool m_nested = false;    // a subquery: it may refer to the columns of the statement around it
    bool m_marksFree = false; // the text holds no character of the marks
    QVector<PendingSelect> m_pending;
    int m_subqueries = 0;
    bool m_unusual = false;            // hidden columns that a subquery does not pass on (ROWID, ROWNUM)
    bool m_collectArgs = false;        // the current select's aggregate arguments are collected
    QStringList m_selectArgs;          // the current select's distinct aggregate arguments
    QStringList m_argColumns;          // columns that are aggregate arguments themselves
    bool m_argRepeated = false;        // an argument comes more than once: reading it once saves work
    bool m_aggregateElsewhere = false; // nested aggregates, or aggregates outside the select list
    bool m_inWhere = false;
    QSet<QString> m_whereNames; // unqualified names in the current select's WHERE, upper case

    // What the columns a select names are: its FROM items (tables and views by their declared types, derived
    // tables by their select lists), then those of the statements around a subquery.
    using Labels = QVector<QPair<QString, TypeHint>>;
    struct ScopeItem
    {
        QString name;  // alias, or the table's name
        QString table; // empty for a derived table
        QHash<QString, TypeHint> columns;
    };
    QVector<ScopeItem> m_scope;
    const Parser* m_outer = nullptr;
    Labels m_firstLabels; // the first select's items: the columns of the statement
    bool m_labelsKept = false;
    bool m_inOrderBy = false;
    // The select lists of derived tables by the token that opens them, read once for the whole statement.
    // Made when the first derived table is read.
    std::shared_ptr<QHash<int, Labels>> m_derived;
    std::shared_ptr<QSet<int>> m_failedDerived;

    void makeSub(Parser& sub, bool correlated)
    {
        if (!m_derived) {
            m_derived = std::make_shared<QHash<int, Labels>>();
            m_failedDerived = std::make_shared<QSet<int>>();
        }
        sub.m_nested = true;
        sub.schema = schema;
        sub.m_derived = m_derived;
        sub.m_failedDerived = m_failedDerived;
        sub.m_outer = correlated ? this : nullptr;
    }

    static bool isName(const Token& t) { return t.kind == Token::Ident || t.kind == Token::QuotedIdent; }

    // The select list of the derived table whose "(" is at p, and the token after its ")".
    Labels derivedLabels(int p, int* after)
    {
        Parser sub(m_text, m_t, p + 1, m_to, m_depth);
        makeSub(sub, false);
        sub.selectStatement();
        *after = sub.m_pos < m_to && sub.m_t[sub.m_pos].isOp(")") ? sub.m_pos + 1 : -1;
        m_derived->insert(p, sub.m_firstLabels);
        return sub.m_firstLabels;
    }

    // The FROM items of the select whose list begins at p, read ahead of the list. A text it cannot read is
    // left to the parse that follows, which reports it.
    QVector<ScopeItem> scanFrom(int p)
    {
        QVector<ScopeItem> items;
        int depth = 0;
        for (; p < m_to && m_t[p].kind != Token::End; ++p) {
            const Token& t = m_t[p];
            if (t.isOp("("))
                ++depth;
            else if (t.isOp(")") && --depth < 0)
                return items;
            else if (depth == 0 && t.is("FROM"))
                break;
        }
        if (p >= m_to || !m_t[p].is("FROM"))
            return items;
        ++p;
        static const QSet<QString> clauseEnd = {
            QStringLiteral("WHERE"),     QStringLiteral("GROUP"),   QStringLiteral("ORDER"),
            QStringLiteral("HAVING"),    QStringLiteral("UNION"),   QStringLiteral("MINUS"),
            QStringLiteral("INTERSECT"), QStringLiteral("CONNECT"), QStringLiteral("START")};
        static const QSet<QString> joinWords = {
            QStringLiteral("JOIN"), QStringLiteral("INNER"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"),
            QStringLiteral("FULL"), QStringLiteral("CROSS"), QStringLiteral("OUTER")};
        try {
            for (;;) {
                ScopeItem item;
                if (p < m_to && m_t[p].isOp("(")) {
                    if (!m_derived) {
                        m_derived = std::make_shared<QHash<int, Labels>>();
                        m_failedDerived = std::make_shared<QSet<int>>();
                    }
                    int after = -1;
                    const auto known = m_derived->constFind(p);
                    Labels labels;
                    // One that cannot be read is not read again from every select around it.
                    if (m_failedDerived->contains(p))
                        return items;
                    if (known != m_derived->constEnd()) {
                        labels = *known;
                        // Only the position after it is wanted: skip to the matching parenthesis.
                        int d = 0, q = p;
                        for (; q < m_to && m_t[q].kind != Token::End; ++q) {
                            if (m_t[q].isOp("("))
                                ++d;
                            else if (m_t[q].isOp(")") && --d == 0)
                                break;
                        }
                        after = q < m_to && m_t[q].isOp(")") ? q + 1 : -1;
                    } else {
                        try {
                            labels = derivedLabels(p, &after);
                        } catch (const OraError& e) {
                            // Too deep is the statement's own fault: said at once, not found again at every
                            // level around it.
                            if (e.code == 3095)
                                throw;
                            m_failedDerived->insert(p);
                            return items;
                        }
                    }
                    for (const auto& [label, hint] : labels)
                        item.columns.insert(label, hint);
                    if (after < 0)
                        return items << item;
                    p = after;
                } else if (p < m_to && isName(m_t[p])) {
                    item.table = m_t[p++].value;
                    if (p + 1 < m_to && m_t[p].isOp(".") && isName(m_t[p + 1])) {
                        item.table = m_t[p + 1].value;
                        p += 2;
                    }
                    item.name = item.table;
                } else {
                    return items;
                }
                if (p < m_to && ((m_t[p].kind == Token::Ident && !reserved().contains(m_t[p].value)) ||
                                 m_t[p].kind == Token::QuotedIdent))
                    item.name = m_t[p++].value;
                items << item;
                if (p < m_to && m_t[p].is("ON")) {
                    int d = 0;
                    for (; p < m_to && m_t[p].kind != Token::End; ++p) {
                        const Token& t = m_t[p];
                        if (t.isOp("("))
                            ++d;
                        else if (t.isOp(")") && --d < 0)
                            return items;
                        else if (d == 0 && (t.isOp(",") || (t.kind == Token::Ident && (joinWords.contains(t.value) ||
                                                                                       clauseEnd.contains(t.value)))))
                            break;
                    }
                }
                if (p < m_to && m_t[p].isOp(",")) {
                    ++p;
                    continue;
                }
                bool join = false;
                while (p < m_to && m_t[p].kind == Token::Ident && joinWords.contains(m_t[p].value)) {
                    join |= m_t[p].value == QLatin1String("JOIN");
                    ++p;
                    if (join)
                        break;
                }
                if (!join)
                    return items;
            }
        } catch (const OraError& e) {
            if (e.code == 3095)
                throw;
        }
        return items;
    }

public:
    // The declared type of a column the statement names; None when it is not known.
    TypeHint columnHint(const QString& qualifier, const QString& column) const
    {
        // ORDER BY names the select list's items first.
        if (m_inOrderBy && qualifier.isEmpty())
            for (const auto& [label, hint] : m_firstLabels)
                if (label == column)
                    return hint;
        for (const Parser* p = this; p; p = p->m_outer) {
            for (const ScopeItem& item : p->m_scope) {
                if (!qualifier.isEmpty() && item.name != qualifier)
                    continue;
                if (item.table.isEmpty()) {
                    const auto c = item.columns.constFind(column);
                    if (c != item.columns.constEnd())
                        return *c;
                } else if (schema) {
                    const auto t = schema->constFind(item.table);
                    if (t != schema->constEnd()) {
                        const auto c = t->constFind(column);
                        if (c != t->constEnd())
                            return *c;
                    }
                }
                if (!qualifier.isEmpty())
                    return TypeHint::None;
            }
        }
        return TypeHint::None;
    }

private:
    void expectOp(const char* op)
    {
        if (!peek().isOp(op)) {
            if (QLatin1String(op) == QLatin1String(")"))
                throwOra(907, QStringLiteral("missing right parenthesis"));
            if (QLatin1String(op) == QLatin1String("("))
                throwOra(906, QStringLiteral("missing left parenthesis"));
            unexpected(peek());
        }
        next();
    }
    void expectWord(const char* w)
    {
        if (!peek().is(w))
            unexpected(peek());
        next();
    }
    bool acceptWord(const char* w)
    {
        if (peek().is(w)) {
            next();
            return true;
        }
        return false;
    }

    bool isOuterMark() const { return peek().isOp("(") && peek(1).isOp("+") && peek(2).isOp(")"); }

    QString compound()
    {
        QString sql = operand();
        for (;;) {
            if (peek().is("UNION")) {
                next();
                sql += acceptWord("ALL") ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
            } else if (peek().is("MINUS")) {
                next();
                sql += QStringLiteral(" EXCEPT ");
            } else if (peek().is("INTERSECT")) {
                next();
                sql += QStringLiteral(" INTERSECT ");
            } else {
                return sql;
            }
            sql += operand();
        }
    }

    QString operand()
    {
        if (peek().isOp("(")) {
            next();
            QString inner = selectStatement();
            expectOp(")");
            // SQLite takes no parenthesised operands of set operators.
            return QStringLiteral("SELECT * FROM (") + inner + QLatin1Char(')');
        }
        return simpleSelect();
    }

    QString simpleSelect()
    {
        expectWord("SELECT");
        // The aggregates of one select, not of the operand before it.
        m_sawAggregate = false;
        m_bareColumns.clear();
        m_aggregateElsewhere = false;
        m_selectArgs.clear();
        m_argColumns.clear();
        m_argRepeated = false;
        m_whereNames.clear();
        m_collectArgs = !m_nested && m_marksFree;
        bool once = true;
        QString distinct;
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE")) {
            distinct = QStringLiteral("DISTINCT ");
            once = false;
        } else {
            acceptWord("ALL");
        }
        m_scope = scanFrom(m_pos);
        QStringList items;
        QVector<SelectLabel> labels;
        do {
            bool star = false;
            items << selectItem(&labels, &star);
            once &= !star;
        } while (peek().isOp(",") && (next(), true));
        if (!m_labelsKept) {
            m_labelsKept = true;
            for (const SelectLabel& l : labels)
                m_firstLabels.push_back({l.label, l.hint});
        }
        m_collectArgs = false;
        const QString list = items.join(QStringLiteral(", "));
        if (!peek().is("FROM")) {
            if (atEnd() || peek().isOp(")"))
                throwOra(923, QStringLiteral("FROM keyword not found where expected"));
            unexpected(peek());
        }
        next();
        QVector<QPair<QString, QString>> from; // item, the name its columns are qualified with
        do {
            QString name;
            QString item = fromItem(&name);
            // ANSI joins.
            for (;;) {
                QString kind;
                if (acceptWord("JOIN") || (peek().is("INNER") && (next(), acceptWord("JOIN"))))
                    kind = QStringLiteral(" JOIN ");
                else if (peek().is("LEFT") || peek().is("RIGHT") || peek().is("FULL")) {
                    kind = QLatin1Char(' ') + next().value + QStringLiteral(" JOIN ");
                    acceptWord("OUTER");
                    expectWord("JOIN");
                } else if (peek().is("CROSS")) {
                    next();
                    expectWord("JOIN");
                    item += QStringLiteral(" CROSS JOIN ") + fromItem();
                    once = false;
                    continue;
                } else
                    break;
                item += kind + fromItem();
                expectWord("ON");
                item += QStringLiteral(" ON ") + expression().sql;
                once = false;
            }
            from << qMakePair(item, name);
        } while (peek().isOp(",") && (next(), true));
        QString where;
        QSet<QString> fixed;
        if (acceptWord("WHERE")) {
            m_inWhere = true;
            where = whereClause(&from, &fixed);
            m_inWhere = false;
        }
        QStringList plain, outer;
        for (const auto& [item, name] : from)
            (item.startsWith(QLatin1String(" LEFT JOIN ")) ? outer : plain) << item;
        QString tail = QStringLiteral(" FROM ") + plain.join(QStringLiteral(", ")) + outer.join(QString());
        if (!where.isEmpty())
            tail += QStringLiteral(" WHERE ") + where;
        bool grouped = false;
        if (peek().is("GROUP")) {
            next();
            expectWord("BY");
            QStringList g;
            QSet<QString> groupedColumns;
            do {
                Expr e = expression();
                g << e.sql;
                if (!e.column.isEmpty())
                    groupedColumns.insert(e.column);
                // Rows that one equality picks out make one group at most.
                once &= !e.column.isEmpty() && fixed.contains(e.column);
            } while (peek().isOp(",") && (next(), true));
            tail += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
            grouped = true;
            for (const QString& c : std::as_const(m_bareColumns))
                if (!groupedColumns.contains(c))
                    throwOra(979, QStringLiteral("not a GROUP BY expression"));
        } else if (m_sawAggregate && !m_bareColumns.isEmpty()) {
            throwOra(937, QStringLiteral("not a single-group group function"));
        }
        if (acceptWord("HAVING")) {
            tail += QStringLiteral(" HAVING ") + expression().sql;
            once = false;
        }
        const QString sql = QStringLiteral("SELECT ") + distinct + list + tail;
        if (m_selectArgs.isEmpty())
            return sql;
        // SQLite takes a name of the select list for a column it does not find in the WHERE; the subquery
        // would not know it.
        for (const SelectLabel& l : std::as_const(labels))
            if (!l.ownColumn && m_whereNames.contains(l.label.toUpper()))
                once = false;
        const auto& [item, name] = from.first();
        once &= m_argRepeated && from.size() == 1 && !item.startsWith(QLatin1Char('(')) &&
                !item.startsWith(QLatin1String(" LEFT JOIN ")) && !m_aggregateElsewhere;
        PendingSelect pending{sql, QString(), m_selectArgs};
        if (once) {
            // The subquery passes on the columns the select list reads besides the arguments; a column it
            // does not pass on (one the ORDER BY names, say) makes the statement fail to compile, and the
            // statement as written runs instead. LIMIT keeps SQLite from merging the subquery into the
            // aggregate: it runs as a co-routine beside it. Without GROUP BY the one group stays; with it, no
            // rows give no group.
            QStringList columns;
            for (const QString& c : m_bareColumns + m_argColumns)
                if (!columns.contains(quoteIdent(c)))
                    columns << quoteIdent(c);
            for (int i = 0; i < m_selectArgs.size(); ++i)
                columns << m_selectArgs[i] + QStringLiteral(" AS ") + argumentColumn(i);
            pending.once = QStringLiteral("SELECT ") + list + QStringLiteral(" FROM (SELECT ") +
                           columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + item +
                           (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
                           QStringLiteral(" LIMIT -1) AS ") + quoteIdent(name) +
                           (grouped ? QStringLiteral(" HAVING count(*) > 0") : QString());
        }
        m_pending << pending;
        return selectMark(int(m_pending.size()) - 1);
    }

    // An aggregate's argument in the select list: one that takes work to compute waits behind a mark.
    QString aggregateArgument(const QString& sql, const Expr& e, bool single)
    {
        if (!m_collectArgs || !m_inSelectList || m_aggregateDepth != 1)
            return sql;
        // A column, a literal or a bind is read as cheaply as a column of the subquery.
        if (!e.column.isEmpty() || single) {
            if (!e.column.isEmpty())
                m_argColumns << e.column;
            return sql;
        }
        qsizetype column = m_selectArgs.indexOf(sql);
        m_argRepeated |= column >= 0;
        if (column < 0) {
            column = m_selectArgs.size();
            m_selectArgs << sql;
        }
        return argumentMark(int(m_pending.size()), int(column));
    }

public:
    // The statement's text with every mark replaced: with faster set, the arguments read once where nothing
    // speaks against it.
    QString resolveMarks(QString sql, bool faster) const
    {
        const bool allowed = faster && m_subqueries == 0 && !m_unusual;
        for (int s = 0; s < m_pending.size(); ++s) {
            const PendingSelect& p = m_pending[s];
            const bool once = allowed && !p.once.isEmpty();
            sql.replace(selectMark(s), once ? p.once : p.plain);
            for (int c = 0; c < p.args.size(); ++c)
                sql.replace(argumentMark(s, c), once ? argumentColumn(c) : p.args[c]);
        }
        return sql;
    }

private:
    struct SelectLabel
    {
        QString label;
        bool ownColumn; // the item is the column of that name
        TypeHint hint = TypeHint::None;
    };

    QString selectItem(QVector<SelectLabel>* labels, bool* star)
    {
        if (peek().isOp("*")) {
            next();
            *star = true;
            return QStringLiteral("*");
        }
        if ((peek().kind == Token::Ident || peek().kind == Token::QuotedIdent) && peek(1).isOp(".") &&
            peek(2).isOp("*")) {
            QString q = quoteIdent(next().value);
            next();
            next();
            *star = true;
            return q + QStringLiteral(".*");
        }
        const int startTok = m_pos;
        m_inSelectList = true;
        Expr e = expression();
        m_inSelectList = false;
        const int endOffset = m_t[m_pos - 1].end;
        QString label;
        if (acceptWord("AS")) {
            label = aliasName(true);
        } else if ((peek().kind == Token::Ident && !reserved().contains(peek().value)) ||
                   peek().kind == Token::QuotedIdent) {
            label = aliasName(false);
        } else if (!e.column.isEmpty()) {
            label = e.column;
        } else {
            // Oracle labels an unnamed expression by its text, upper-cased, without blanks.
            QString src = m_text.mid(m_t[startTok].start, endOffset - m_t[startTok].start);
            QString l;
            bool inQuote = false;
            for (QChar c : src) {
                if (c == QLatin1Char('\''))
                    inQuote = !inQuote;
                if (!inQuote && c.isSpace())
                    continue;
                l += inQuote ? c : c.toUpper();
            }
            label = l.left(30);
        }
        if (e.hint != TypeHint::None)
            out.hints.insert(label, e.hint);
        labels->push_back({label, !e.column.isEmpty() && e.column == label, e.hint});
        return e.sql + QStringLiteral(" AS ") + quoteIdent(label);
    }

    QString aliasName(bool afterAs)
    {
        const Token t = next();
        if (t.kind == Token::Ident || t.kind == Token::QuotedIdent)
            return t.value;
        if (afterAs)
            unexpected(t);
        unexpected(t);
    }

    QString tableName()
    {
        Token t = next();
        if (t.kind != Token::Ident && t.kind != Token::QuotedIdent)
            throwOra(903, QStringLiteral("invalid table name"));
        QString name = t.value;
        if (peek().isOp(".")) {
            next();
            Token t2 = next();
            if (t2.kind != Token::Ident && t2.kind != Token::QuotedIdent)
                throwOra(903, QStringLiteral("invalid table name"));
            // Dictionary views belong to SYS and are reached through public synonyms.
            if (name != QLatin1String("SYS") && name != QLatin1String("PUBLIC"))
                throwOra(942, QStringLiteral("table or view does not exist"));
            name = t2.value;
        }
        if (!out.tables.contains(name))
            out.tables << name;
        m_lastTable = name;
        return quoteIdent(name);
    }

    QString fromItem(QString* name = nullptr)
    {
        QString item;
        QString itemName;
        if (peek().isOp("(")) {
            next();
            Parser sub(m_text, m_t, m_pos, m_to, m_depth);
            makeSub(sub, false);
            ++m_subqueries;
            item = QLatin1Char('(') + sub.selectStatement() + QLatin1Char(')');
            merge(sub);
            expectOp(")");
        } else {
            item = tableName();
            itemName = out.tables.isEmpty() ? QString() : m_lastTable;
        }
        if ((peek().kind == Token::Ident && !reserved().contains(peek().value)) || peek().kind == Token::QuotedIdent) {
            itemName = next().value;
            item += QLatin1Char(' ') + quoteIdent(itemName);
        }
        if (name)
            *name = itemName;
        return item;
    }

    // The WHERE clause; conditions with Oracle's outer-join marker (+) become the ON clause of a
    // LEFT JOIN of the marked table. Fixed gets the columns that a top-level condition "column = literal or
    // bind" holds to one value.
    QString whereClause(QVector<QPair<QString, QString>>* from, QSet<QString>* fixed)
    {
        struct Conjunct
        {
            QString sql;
            QSet<QString> marks;
            QString fixes;
        };
        QVector<Conjunct> conjuncts;
        do {
            m_marks.clear();
            Expr e = notExpr();
            conjuncts.push_back({e.sql, m_marks, e.fixes});
        } while (acceptWord("AND"));
        m_marks.clear();
        bool marked = false;
        for (const Conjunct& c : conjuncts)
            marked |= !c.marks.isEmpty();
        QStringList plain;
        if (peek().is("OR")) {
            if (marked)
                throwOra(1719, QStringLiteral("outer join operator (+) not allowed in operand of OR or IN"));
            for (const Conjunct& c : conjuncts)
                plain << c.sql;
            QString left = plain.join(QStringLiteral(" AND "));
            while (acceptWord("OR"))
                left = QLatin1Char('(') + left + QStringLiteral(" OR ") + andExpr().sql + QLatin1Char(')');
            return left;
        }
        QMap<QString, QStringList> on;
        for (const Conjunct& c : conjuncts) {
            if (c.marks.isEmpty()) {
                plain << c.sql;
                if (!c.fixes.isEmpty())
                    fixed->insert(c.fixes);
                continue;
            }
            if (c.marks.size() > 1)
                throwOra(1468, QStringLiteral("a predicate may reference only one outer-joined table"));
            on[*c.marks.begin()] << c.sql;
        }
        for (auto it = on.begin(); it != on.end(); ++it) {
            bool found = false;
            for (auto& [item, name] : *from) {
                if (name == it.key() && !item.startsWith(QLatin1String(" LEFT JOIN "))) {
                    item = QStringLiteral(" LEFT JOIN ") + item + QStringLiteral(" ON ") +
                           it.value().join(QStringLiteral(" AND "));
                    found = true;
                    break;
                }
            }
            if (!found)
                throwOra(904, QStringLiteral("\"%1\": invalid identifier").arg(it.key()));
        }
        return plain.join(QStringLiteral(" AND "));
    }

    void merge(const Parser& sub)
    {
        m_pos = sub.m_pos;
        for (const QString& b : sub.out.binds)
            if (!out.binds.contains(b))
                out.binds << b;
        for (const QString& t : sub.out.tables)
            if (!out.tables.contains(t))
                out.tables << t;
    }

    QString orderList()
    {
        QStringList items;
        struct Key
        {
            Expr e;
            bool desc;
        };
        QVector<Key> keys;
        do {
            m_inOrderBy = true;
            const Expr key = expression();
            m_inOrderBy = false;
            QString e = key.hint == TypeHint::TimestampTz ? instantKey(key) : key.sql;
            bool desc = false;
            if (acceptWord("DESC"))
                desc = true;
            else
                acceptWord("ASC");
            QString nulls = desc ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
            if (acceptWord("NULLS")) {
                if (acceptWord("FIRST"))
                    nulls = QStringLiteral(" NULLS FIRST");
                else {
                    expectWord("LAST");
                    nulls = QStringLiteral(" NULLS LAST");
                }
            }
            items << e + (desc ? QStringLiteral(" DESC") : QString()) + nulls;
            keys.push_back({key, desc});
        } while (peek().isOp(",") && (next(), true));
        // One selected time stamp with a zone is ordered as stored (an index gives that order without a sort), and
        // the fetch puts its rows in the order of the moments.
        if (!m_nested && keys.size() == 1 && keys[0].e.hint == TypeHint::TimestampTz && !keys[0].e.column.isEmpty()) {
            const QString& column = keys[0].e.column;
            for (const auto& [label, hint] : m_firstLabels) {
                if (label == column && hint == TypeHint::TimestampTz) {
                    out.instantOrderLabel = label;
                    out.instantOrderDescending = keys[0].desc;
                    return keys[0].e.sql + items[0].mid(instantKey(keys[0].e).size());
                }
            }
        }
        return items.join(QStringLiteral(", "));
    }

    Expr orExpr()
    {
        Expr l = andExpr();
        while (acceptWord("OR")) {
            Expr r = andExpr();
            l = {QLatin1Char('(') + l.sql + QStringLiteral(" OR ") + r.sql + QLatin1Char(')'), TypeHint::None, {}};
        }
        return l;
    }

    Expr andExpr()
    {
        Expr l = notExpr();
        while (acceptWord("AND")) {
            Expr r = notExpr();
            l = {l.sql + QStringLiteral(" AND ") + r.sql, TypeHint::None, {}};
        }
        return l;
    }

    Expr notExpr()
    {
        if (acceptWord("NOT")) {
            const Nest nest(this);
            return {QStringLiteral("NOT (") + notExpr().sql + QLatin1Char(')'), TypeHint::None, {}};
        }
        return predicate();
    }

    Expr predicate()
    {
        if (peek().is("EXISTS")) {
            next();
            expectOp("(");
            QString q = subquery();
            expectOp(")");
            return {QStringLiteral("EXISTS (") + q + QLatin1Char(')'), TypeHint::None, {}};
        }
        const int leftFrom = m_pos;
        Expr l = additive();
        const bool leftSingle = m_pos == leftFrom + 1;
        const Token t = peek();
        if (t.kind == Token::Op &&
            (t.value == QLatin1String("=") || t.value == QLatin1String("<>") || t.value == QLatin1String("!=") ||
             t.value == QLatin1String("^=") || t.value == QLatin1String("<") || t.value == QLatin1String(">") ||
             t.value == QLatin1String("<=") || t.value == QLatin1String(">="))) {
            next();
            QString op =
                t.value == QLatin1String("!=") || t.value == QLatin1String("^=") ? QStringLiteral("<>") : t.value;
            const int rightFrom = m_pos;
            Expr r = additive();
            Expr cmp{instantComparison(l, r, op) ? instantCompare(l, op, r)
                                                 : l.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + r.sql,
                     TypeHint::None,
                     {}};
            auto isValue = [this](int token) {
                const Token::Kind k = m_t[token].kind;
                return k == Token::Number || k == Token::String || k == Token::Bind;
            };
            if (op == QLatin1String("=")) {
                if (!l.column.isEmpty() && m_pos == rightFrom + 1 && isValue(rightFrom))
                    cmp.fixes = l.column;
                else if (!r.column.isEmpty() && leftSingle && isValue(leftFrom))
                    cmp.fixes = r.column;
            }
            return cmp;
        }
        bool negate = false;
        if (t.is("NOT") && (peek(1).is("BETWEEN") || peek(1).is("IN") || peek(1).is("LIKE"))) {
            next();
            negate = true;
        }
        const QString notText = negate ? QStringLiteral(" NOT") : QString();
        if (acceptWord("BETWEEN")) {
            Expr a = additive();
            expectWord("AND");
            Expr b = additive();
            if (instantComparison(l, a, QStringLiteral(">=")) && instantComparison(l, b, QStringLiteral("<=")))
                return {(negate ? QStringLiteral("NOT ") : QString()) + instantBetween(l, a, b), TypeHint::None, {}};
            return {l.sql + notText + QStringLiteral(" BETWEEN ") + a.sql + QStringLiteral(" AND ") + b.sql,
                    TypeHint::None,
                    {}};
        }
        if (acceptWord("IN")) {
            expectOp("(");
            QString inner;
            if (peek().is("SELECT")) {
                inner = subquery();
            } else {
                QStringList list;
                do {
                    list << expression().sql;
                } while (peek().isOp(",") && (next(), true));
                inner = list.join(QStringLiteral(", "));
            }
            expectOp(")");
            return {l.sql + notText + QStringLiteral(" IN (") + inner + QLatin1Char(')'), TypeHint::None, {}};
        }
        if (acceptWord("LIKE")) {
            Expr p = additive();
            QString sql = l.sql + notText + QStringLiteral(" LIKE ") + p.sql;
            if (acceptWord("ESCAPE"))
                sql += QStringLiteral(" ESCAPE ") + additive().sql;
            return {sql, TypeHint::None, {}};
        }
        if (acceptWord("IS")) {
            const bool isNot = acceptWord("NOT");
            expectWord("NULL");
            return {l.sql + (isNot ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL")), TypeHint::None, {}};
        }
        return l;
    }

    // A comparison in which a time stamp with a zone takes part compares moments. A bind may be a date-time (a
    // text bind compares as before) where an order is asked; equality needs both sides' types.
    static bool instantComparison(const Expr& l, const Expr& r, const QString& op)
    {
        if (l.hint != TypeHint::TimestampTz && r.hint != TypeHint::TimestampTz)
            return false;
        const bool order = op != QLatin1String("=") && op != QLatin1String("<>");
        auto takesPart = [order](const Expr& e) { return isDateLikeHint(e.hint) || (order && e.bind); };
        return takesPart(l) && takesPart(r);
    }

    // A plain column keeps a condition on its stored text, which begins with its wall time: a moment lies within
    // 15 hours of its wall time in any zone, so the text picks out every row that can hold (through an index),
    // and the moments are compared only where the wall times alone cannot tell.
    static bool guarded(const Expr& e) { return !e.column.isEmpty(); }

    // The column's text compared as it is stored: the keys it is compared with are texts, and the column's
    // numeric affinity would try each row to read them as numbers first. Only the comparison the index serves
    // keeps the bare column.
    static QString bareText(const Expr& e) { return QLatin1Char('+') + e.sql; }

    static QString instantCompare(Expr l, QString op, Expr r)
    {
        if (!guarded(l) && guarded(r)) {
            std::swap(l, r);
            static const QHash<QString, QString> mirrored = {{QStringLiteral("<"), QStringLiteral(">")},
                                                             {QStringLiteral(">"), QStringLiteral("<")},
                                                             {QStringLiteral("<="), QStringLiteral(">=")},
                                                             {QStringLiteral(">="), QStringLiteral("<=")}};
            op = mirrored.value(op, op);
        }
        const QString exact = instantKey(l) + QLatin1Char(' ') + op + QLatin1Char(' ') + instantKey(r);
        if (!guarded(l) || op == QLatin1String("<>"))
            return exact;
        if (op == QLatin1String("="))
            return QLatin1Char('(') + l.sql + QStringLiteral(" BETWEEN ") + instantKey(r, -15) +
                   QStringLiteral(" AND ") + instantKey(r, 15) + QStringLiteral(" AND ") + exact + QLatin1Char(')');
        const bool below = op.startsWith(QLatin1Char('<'));
        const QString maybe = l.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + instantKey(r, below ? 15 : -15);
        const QString surely = bareText(l) + QLatin1Char(' ') + op + QLatin1Char(' ') + instantKey(r, below ? -15 : 15);
        return QLatin1Char('(') + maybe + QStringLiteral(" AND (") + surely + QStringLiteral(" OR ") + exact +
               QStringLiteral("))");
    }

    static QString instantBetween(const Expr& l, const Expr& a, const Expr& b)
    {
        const QString exact =
            instantKey(l) + QStringLiteral(" BETWEEN ") + instantKey(a) + QStringLiteral(" AND ") + instantKey(b);
        if (!guarded(l))
            return QLatin1Char('(') + exact + QLatin1Char(')');
        return QLatin1Char('(') + l.sql + QStringLiteral(" BETWEEN ") + instantKey(a, -15) + QStringLiteral(" AND ") +
               instantKey(b, 15) + QStringLiteral(" AND (") + bareText(l) + QStringLiteral(" BETWEEN ") +
               instantKey(a, 15) + QStringLiteral(" AND ") + instantKey(b, -15) + QStringLiteral(" OR ") + exact +
               QStringLiteral("))");
    }

    static TypeHint arithmeticHint(TypeHint a, TypeHint b, bool minus)
    {
        const bool aTime = a == TypeHint::Date || a == TypeHint::Timestamp || a == TypeHint::TimestampTz;
        const bool bTime = b == TypeHint::Date || b == TypeHint::Timestamp || b == TypeHint::TimestampTz;
        if (aTime && bTime && minus)
            return a == TypeHint::Date && b == TypeHint::Date ? TypeHint::Number : TypeHint::Interval;
        if (aTime && (b == TypeHint::Number || b == TypeHint::Integer))
            return TypeHint::Date;
        if ((a == TypeHint::Number || a == TypeHint::Integer) && (b == TypeHint::Number || b == TypeHint::Integer))
            return TypeHint::Number;
        return TypeHint::None;
    }

    Expr additive()
    {
        Expr l = multiplicative();
        for (;;) {
            const Token t = peek();
            if (t.isOp("+") || t.isOp("-")) {
                next();
                Expr r = multiplicative();
                const bool minus = t.value == QLatin1String("-");
                if (l.numeric && r.numeric) {
                    Expr sum{QLatin1Char('(') + l.sql + (minus ? QStringLiteral(" - ") : QStringLiteral(" + ")) +
                                 r.sql + QLatin1Char(')'),
                             arithmeticHint(l.hint, r.hint, minus),
                             {},
                             true};
                    // Fields of one value added up: one call reads the value and sums them in the same order.
                    if (!minus && !l.extractTerms.isEmpty() && !r.extractTerms.isEmpty() &&
                        l.extractOf == r.extractOf) {
                        sum.extractOf = l.extractOf;
                        sum.extractTerms = l.extractTerms + r.extractTerms;
                        sum.sql = extractSumSql(sum);
                    }
                    l = sum;
                    continue;
                }
                l = timeResult((minus ? QStringLiteral("sb_sub(") : QStringLiteral("sb_add(")) + kindOf(l) +
                                   QStringLiteral(", ") + kindOf(r) + QLatin1Char(')'),
                               arithmeticHint(l.hint, r.hint, minus));
            } else if (t.isOp("||")) {
                next();
                Expr r = multiplicative();
                l = {QStringLiteral("sb_concat(") + kindOf(l) + QStringLiteral(", ") + kindOf(r) + QLatin1Char(')'),
                     TypeHint::String,
                     {}};
            } else {
                return l;
            }
        }
    }

    Expr multiplicative()
    {
        Expr l = unary();
        for (;;) {
            const Token t = peek();
            if (!t.isOp("*") && !t.isOp("/"))
                return l;
            next();
            Expr r = unary();
            // Division stays Oracle's: SQLite divides integers without a fraction.
            if (t.value == QLatin1String("*") && l.numeric && r.numeric) {
                Expr product{QLatin1Char('(') + l.sql + QStringLiteral(" * ") + r.sql + QLatin1Char(')'),
                             TypeHint::Number,
                             {},
                             true};
                scaledExtract(l, r, product);
                l = product;
                continue;
            }
            const bool intervalTimes = t.value == QLatin1String("*") && l.hint == TypeHint::Interval;
            l = timeResult((t.value == QLatin1String("*") ? QStringLiteral("sb_mul(") : QStringLiteral("sb_div(")) +
                               kindOf(l) + QStringLiteral(", ") + kindOf(r) + QLatin1Char(')'),
                           intervalTimes ? TypeHint::Interval : TypeHint::Number);
        }
    }

    Expr unary()
    {
        if (peek().isOp("-")) {
            next();
            const Nest nest(this);
            Expr e = unary();
            return timeResult(QStringLiteral("sb_neg(") + kindOf(e) + QLatin1Char(')'), e.hint);
        }
        if (peek().isOp("+")) {
            next();
            const Nest nest(this);
            return unary();
        }
        Expr e = primary();
        // datetime AT TIME ZONE zone / AT LOCAL.
        while (peek().is("AT") && (peek(1).is("LOCAL") || (peek(1).is("TIME") && peek(2).is("ZONE")))) {
            next();
            QString zone;
            if (acceptWord("LOCAL")) {
                zone = sessionZone();
            } else {
                next();
                next();
                const Nest nest(this);
                if (peek().is("SESSIONTIMEZONE") || peek().is("DBTIMEZONE")) {
                    next();
                    zone = sessionZone();
                } else {
                    zone = primary().sql;
                }
            }
            e = timeResult(QStringLiteral("sb_at_time_zone(") + kindOf(e) + QStringLiteral(", ") + zone +
                               QLatin1Char(')'),
                           TypeHint::TimestampTz);
        }
        return e;
    }

    // The session's (and the database's) time zone as its text.
    static QString sessionZone() { return QStringLiteral("sb_sys_context('USERENV', 'SESSION_TIMEZONE')"); }

    QString subquery(TypeHint* hint = nullptr)
    {
        Parser sub(m_text, m_t, m_pos, m_to, m_depth);
        makeSub(sub, true);
        ++m_subqueries;
        QString sql = sub.selectStatement();
        merge(sub);
        if (hint && !sub.m_firstLabels.isEmpty())
            *hint = sub.m_firstLabels.front().second;
        return sql;
    }

    QStringList args(QVector<Expr>* exprs = nullptr)
    {
        QStringList list;
        if (peek().isOp(")")) {
            next();
            return list;
        }
        do {
            Expr e = expression();
            list << e.sql;
            if (exprs)
                exprs->push_back(e);
        } while (peek().isOp(",") && (next(), true));
        expectOp(")");
        return list;
    }

    // Oracle's errors for a call with a wrong number of arguments: a function of one fixed count says
    // ORA-00909, one with optional arguments ORA-00938 or ORA-00939.
    static void checkArgumentCount(const QString& function, int count, int minArgs, int maxArgs)
    {
        if (count >= minArgs && (maxArgs < 0 || count <= maxArgs))
            return;
        if (minArgs == maxArgs)
            throw OraError{909, QStringLiteral("ORA-00909: invalid number of arguments"), function};
        if (count < minArgs)
            throw OraError{938, QStringLiteral("ORA-00938: not enough arguments for function"), function};
        throw OraError{939, QStringLiteral("ORA-00939: too many arguments for function"), function};
    }

    Expr function(const QString& name)
    {
        // Aggregates keep SQLite's own implementation.
        static const QSet<QString> aggregates = {QStringLiteral("COUNT"), QStringLiteral("MIN"), QStringLiteral("MAX"),
                                                 QStringLiteral("SUM"), QStringLiteral("AVG")};
        if (aggregates.contains(name)) {
            m_sawAggregate = true;
            if (++m_aggregateDepth > 1 || !m_inSelectList)
                m_aggregateElsewhere = true;
        }
        struct Leave
        {
            Parser* p;
            bool active;
            ~Leave()
            {
                if (active)
                    --p->m_aggregateDepth;
            }
        } leave{this, aggregates.contains(name)};
        if (name == QLatin1String("COUNT")) {
            if (peek().isOp("*")) {
                next();
                expectOp(")");
                return {QStringLiteral("count(*)"), TypeHint::Integer, {}};
            }
            const bool distinct = acceptWord("DISTINCT");
            const int argFrom = m_pos;
            QVector<Expr> exprs;
            QStringList a = args(&exprs);
            checkArgumentCount(name, int(a.size()), 1, 1);
            a[0] = aggregateArgument(a[0], exprs[0], m_pos == argFrom + 2);
            return {QStringLiteral("count(") + (distinct ? QStringLiteral("DISTINCT ") : QString()) + a.join(", ") +
                        QLatin1Char(')'),
                    TypeHint::Integer,
                    {}};
        }
        if (name == QLatin1String("CAST")) {
            Expr e = expression();
            expectWord("AS");
            const Token ty = next();
            QString kind;
            TypeHint hint = TypeHint::None;
            QString extra;
            if (ty.is("DATE")) {
                kind = QStringLiteral("DATE");
                hint = TypeHint::Date;
            } else if (ty.is("TIMESTAMP")) {
                if (peek().isOp("(")) {
                    next();
                    next();
                    expectOp(")");
                }
                if (acceptWord("WITH")) {
                    acceptWord("LOCAL");
                    expectWord("TIME");
                    expectWord("ZONE");
                    kind = QStringLiteral("TSTZ");
                    hint = TypeHint::TimestampTz;
                } else {
                    kind = QStringLiteral("TIMESTAMP");
                    hint = TypeHint::Timestamp;
                }
            } else if (ty.is("VARCHAR2") || ty.is("VARCHAR") || ty.is("CHAR") || ty.is("NVARCHAR2")) {
                kind = QStringLiteral("VARCHAR2");
                hint = TypeHint::String;
                extra = QStringLiteral("4000");
                if (peek().isOp("(")) {
                    next();
                    extra = next().value;
                    acceptWord("CHAR");
                    acceptWord("BYTE");
                    expectOp(")");
                }
            } else if (ty.is("NUMBER") || ty.is("INTEGER") || ty.is("FLOAT")) {
                kind = QStringLiteral("NUMBER");
                hint = TypeHint::Number;
                if (peek().isOp("(")) {
                    while (!atEnd() && !peek().isOp(")"))
                        next();
                    expectOp(")");
                }
            } else {
                throwOra(902, QStringLiteral("invalid datatype"));
            }
            expectOp(")");
            return timeResult(QStringLiteral("sb_cast(") + kindOf(e) + QStringLiteral(", '") + kind +
                                  QStringLiteral("'") + (extra.isEmpty() ? QString() : QStringLiteral(", ") + extra) +
                                  QLatin1Char(')'),
                              hint);
        }
        if (name == QLatin1String("EXTRACT")) {
            const Token f = next();
            static const QSet<QString> fields = {"YEAR",          "MONTH",           "DAY",
                                                 "HOUR",          "MINUTE",          "SECOND",
                                                 "TIMEZONE_HOUR", "TIMEZONE_MINUTE", "TIMEZONE_REGION",
                                                 "TIMEZONE_ABBR"};
            if (f.kind != Token::Ident || !fields.contains(f.value))
                throwOra(907, QStringLiteral("missing right parenthesis"));
            expectWord("FROM");
            Expr e = expression();
            expectOp(")");
            // A character value is no date-time, whatever it looks like.
            if (e.hint == TypeHint::String)
                invalidExtractSource();
            const bool text =
                f.value.startsWith(QLatin1String("TIMEZONE_R")) || f.value.startsWith(QLatin1String("TIMEZONE_A"));
            Expr field{QStringLiteral("sb_extract('") + f.value + QStringLiteral("', ") + e.sql + QLatin1Char(')'),
                       f.value == QLatin1String("SECOND") ? TypeHint::Number
                       : text                             ? TypeHint::String
                                                          : TypeHint::Integer,
                       {},
                       !text};
            if (!text) {
                field.extractOf = e.sql;
                field.extractTerms = {{f.value, QStringLiteral("1")}};
            }
            return field;
        }
        struct Fn
        {
            const char* oracle;
            const char* sqlite;
            TypeHint hint;
            int minArgs, maxArgs; // maxArgs -1: no limit
        };
        static const Fn fns[] = {
            {"DECODE", "sb_decode", TypeHint::None, 3, 255},
            {"NVL", "sb_nvl", TypeHint::None, 2, 2},
            {"NVL2", "sb_nvl2", TypeHint::None, 3, 3},
            {"COALESCE", "coalesce", TypeHint::None, 2, -1},
            {"UPPER", "sb_upper", TypeHint::String, 1, 1},
            {"CHR", "sb_chr", TypeHint::String, 1, 1},
            {"LOWER", "sb_lower", TypeHint::String, 1, 1},
            {"REPLACE", "sb_replace", TypeHint::String, 2, 3},
            {"SUBSTR", "sb_substr", TypeHint::String, 2, 3},
            {"LENGTH", "length", TypeHint::Integer, 1, 1},
            {"TRIM", "sb_trim", TypeHint::String, 1, 1},
            {"LTRIM", "ltrim", TypeHint::String, 1, 2},
            {"LPAD", "sb_lpad", TypeHint::String, 2, 3},
            {"RPAD", "sb_rpad", TypeHint::String, 2, 3},
            {"RTRIM", "rtrim", TypeHint::String, 1, 2},
            {"GREATEST", "sb_greatest", TypeHint::None, 1, -1},
            {"LEAST", "sb_least", TypeHint::None, 1, -1},
            {"ROUND", "sb_round", TypeHint::Number, 1, 2},
            {"TRUNC", "sb_trunc", TypeHint::None, 1, 2},
            {"ABS", "abs", TypeHint::Number, 1, 1},
            {"MOD", "sb_mod", TypeHint::Number, 2, 2},
            {"TO_CHAR", "sb_to_char", TypeHint::String, 1, 3},
            {"TO_DATE", "sb_to_date", TypeHint::Date, 1, 3},
            {"TO_TIMESTAMP", "sb_to_timestamp", TypeHint::Timestamp, 1, 3},
            {"TO_TIMESTAMP_TZ", "sb_to_timestamp_tz", TypeHint::TimestampTz, 1, 3},
            {"TO_NUMBER", "sb_to_number", TypeHint::Number, 1, 3},
            {"SYS_CONTEXT", "sb_sys_context", TypeHint::String, 2, 3},
            {"INSTR", "instr", TypeHint::Integer, 2, 4},
            {"MIN", "min", TypeHint::None, 1, 1},
            {"MAX", "max", TypeHint::None, 1, 1},
            {"SUM", "sum", TypeHint::Number, 1, 1},
            {"AVG", "avg", TypeHint::Number, 1, 1},
            {"NUMTODSINTERVAL", "sb_numtodsinterval", TypeHint::Interval, 2, 2},
            {"FROM_TZ", "sb_from_tz", TypeHint::TimestampTz, 2, 2},
            {"ADD_MONTHS", "sb_add_months", TypeHint::Date, 2, 2},
            {"NEXT_DAY", "sb_next_day", TypeHint::Date, 2, 2},
            {"LAST_DAY", "sb_last_day", TypeHint::Date, 1, 1},
        };
        for (const Fn& f : fns) {
            if (name == QLatin1String(f.oracle)) {
                QVector<Expr> exprs;
                bool distinct = false;
                if (f.hint == TypeHint::None || f.hint == TypeHint::Number)
                    distinct = acceptWord("DISTINCT");
                const int argFrom = m_pos;
                QStringList a = args(&exprs);
                checkArgumentCount(name, int(a.size()), f.minArgs, f.maxArgs);
                if (aggregates.contains(name))
                    a[0] = aggregateArgument(a[0], exprs[0], m_pos == argFrom + 2);
                TypeHint hint = f.hint;
                if ((name == QLatin1String("MIN") || name == QLatin1String("MAX") || name == QLatin1String("NVL") ||
                     name == QLatin1String("GREATEST") || name == QLatin1String("LEAST") ||
                     name == QLatin1String("COALESCE")) &&
                    !exprs.isEmpty())
                    hint = exprs.front().hint;
                // The type of DECODE and NVL2 is that of their first result.
                if (name == QLatin1String("DECODE") || name == QLatin1String("NVL2"))
                    for (int k = name == QLatin1String("DECODE") ? 2 : 1; k < exprs.size() && hint == TypeHint::None;
                         k += name == QLatin1String("DECODE") ? 2 : 1)
                        hint = exprs[k].hint;
                const bool timeArg = !exprs.isEmpty() && isTimeHint(exprs.front().hint);
                if ((name == QLatin1String("ROUND") || name == QLatin1String("TRUNC")) && timeArg &&
                    exprs.front().hint != TypeHint::Interval)
                    hint = TypeHint::Date;
                QString sqlName = QLatin1String(f.sqlite);
                bool carries = false;
                if (aggregates.contains(name)) {
                    // Time stamps with zones are the earliest or latest moment, not wall time.
                    if ((name == QLatin1String("MIN") || name == QLatin1String("MAX")) &&
                        hint == TypeHint::TimestampTz) {
                        sqlName = name == QLatin1String("MIN") ? QStringLiteral("sb_instant_min")
                                                               : QStringLiteral("sb_instant_max");
                        carries = true;
                    }
                } else if (name == QLatin1String("TO_CHAR") && timeArg && !exprs.front().carriesKind) {
                    // A column of date-times is formatted without a mark.
                    sqlName = QStringLiteral("sb_time_to_char");
                } else if (sqlName.startsWith(QLatin1String("sb_"))) {
                    // The functions read their arguments' kinds.
                    if (name != QLatin1String("DECODE") && name != QLatin1String("NVL") &&
                        name != QLatin1String("NVL2") && name != QLatin1String("SYS_CONTEXT"))
                        for (int k = 0; k < exprs.size(); ++k)
                            a[k] = kindOf(exprs[k]);
                    // A date-time and the date-time search values DECODE matches it with are compared as the
                    // moments they name.
                    if (name == QLatin1String("DECODE") && isDateLikeHint(exprs.front().hint))
                        for (int k = 0; k < exprs.size(); k += k == 0 ? 1 : 2)
                            if (k + 1 < exprs.size() && isDateLikeHint(exprs[k].hint))
                                a[k] = kindOf(exprs[k]);
                    carries = name == QLatin1String("GREATEST") || name == QLatin1String("LEAST") ||
                              name == QLatin1String("ROUND") || name == QLatin1String("TRUNC") ||
                              name.startsWith(QLatin1String("TO_")) || name == QLatin1String("NUMTODSINTERVAL") ||
                              name == QLatin1String("FROM_TZ");
                } else if (name != QLatin1String("COALESCE")) {
                    // SQLite's own text functions see a date-time's text.
                    for (int k = 0; k < exprs.size(); ++k)
                        a[k] = textOf(exprs[k]);
                }
                if ((name == QLatin1String("TO_CHAR") || name == QLatin1String("TO_DATE") ||
                     name.startsWith(QLatin1String("TO_TIMESTAMP")) || name == QLatin1String("TO_NUMBER")) &&
                    a.size() > 2)
                    a = a.mid(0, 2); // NLS parameters are not needed by the sandbox
                if (name == QLatin1String("SYS_CONTEXT") && a.size() > 2)
                    a = a.mid(0, 2); // the length limit is far above any value the sandbox returns
                if (name == QLatin1String("INSTR") && a.size() > 2)
                    throwOra(3001, QStringLiteral("unimplemented feature"));
                Expr call{sqlName + QLatin1Char('(') + (distinct ? QStringLiteral("DISTINCT ") : QString()) +
                              a.join(QStringLiteral(", ")) + QLatin1Char(')'),
                          hint,
                          {}};
                call.carriesKind = carries && isTimeHint(hint);
                return call;
            }
        }
        throwOra(904, QStringLiteral("\"%1\": invalid identifier").arg(name));
    }

    Expr primary()
    {
        const Token t = next();
        switch (t.kind) {
        case Token::Number:
            return {t.value,
                    t.value.contains(QLatin1Char('.')) || t.value.contains(QLatin1Char('E'), Qt::CaseInsensitive)
                        ? TypeHint::Number
                        : TypeHint::Integer,
                    {},
                    true};
        case Token::String:
            // Oracle's empty string is NULL.
            return {t.value.isEmpty() ? QStringLiteral("NULL") : quoteString(t.value), TypeHint::String, {}};
        case Token::Bind: {
            if (!out.binds.contains(t.value))
                out.binds << t.value;
            // A bound date-time comes as a blob, which this reads as the marked date-time it is.
            Expr e{QStringLiteral("sb_bind(:") + t.value + QLatin1Char(')'), TypeHint::None, {}};
            e.bind = true;
            return e;
        }
        case Token::Op:
            if (t.value == QLatin1String("(")) {
                if (peek().is("SELECT")) {
                    TypeHint hint = TypeHint::None;
                    QString q = subquery(&hint);
                    expectOp(")");
                    return {QLatin1Char('(') + q + QLatin1Char(')'), hint, {}};
                }
                Expr e = expression();
                expectOp(")");
                Expr inner{QLatin1Char('(') + e.sql + QLatin1Char(')'),
                           e.hint,
                           e.column,
                           e.numeric,
                           e.extractOf,
                           e.extractTerms};
                inner.carriesKind = e.carriesKind;
                inner.bind = e.bind;
                return inner;
            }
            unexpected(t);
        case Token::QuotedIdent:
        case Token::Ident:
            break;
        case Token::End:
            unexpected(t);
        }
        if (t.kind == Token::Ident) {
            if (t.value == QLatin1String("NULL"))
                return {QStringLiteral("NULL"), TypeHint::None, {}};
            if (t.value == QLatin1String("SYSDATE"))
                return timeResult(QStringLiteral("sb_sysdate()"), TypeHint::Date);
            if (t.value == QLatin1String("SYSTIMESTAMP") || t.value == QLatin1String("CURRENT_TIMESTAMP"))
                return timeResult(QStringLiteral("sb_systimestamp()"), TypeHint::TimestampTz);
            if (t.value == QLatin1String("LOCALTIMESTAMP"))
                return timeResult(QStringLiteral("sb_localtimestamp()"), TypeHint::Timestamp);
            if (t.value == QLatin1String("USER"))
                return {QStringLiteral("sb_user()"), TypeHint::String, {}};
            if (t.value == QLatin1String("SESSIONTIMEZONE") || t.value == QLatin1String("DBTIMEZONE"))
                return {sessionZone(), TypeHint::String, {}};
            if (t.value == QLatin1String("CASE"))
                return caseExpr();
            if ((t.value == QLatin1String("DATE") || t.value == QLatin1String("TIMESTAMP")) &&
                peek().kind == Token::String) {
                const Token lit = next();
                const bool date = t.value == QLatin1String("DATE");
                // A time stamp literal that names a zone (an offset or a region, with or without its
                // abbreviation) is a TIMESTAMP WITH TIME ZONE.
                static const QRegularExpression zoned(
                    QStringLiteral("^\\s*\\S+\\s+[0-9]+:[0-9]+:[0-9]+(?:\\.[0-9]*)?\\s+\\S+(\\s+\\S+)?\\s*$"));
                const QRegularExpressionMatch z = zoned.match(lit.value);
                if (!date && z.hasMatch())
                    return timeResult(QStringLiteral("sb_to_timestamp_tz(") + quoteString(lit.value.trimmed()) +
                                          (z.capturedLength(1) ? QStringLiteral(", 'YYYY-MM-DD HH24:MI:SS.FF TZR TZD')")
                                                               : QStringLiteral(", 'YYYY-MM-DD HH24:MI:SS.FF TZR')")),
                                      TypeHint::TimestampTz);
                return timeResult(
                    (date ? QStringLiteral("sb_to_date(") : QStringLiteral("sb_to_timestamp(")) +
                        quoteString(lit.value) +
                        (date ? QStringLiteral(", 'YYYY-MM-DD')") : QStringLiteral(", 'YYYY-MM-DD HH24:MI:SS.FF')")),
                    date ? TypeHint::Date : TypeHint::Timestamp);
            }
            if (t.value == QLatin1String("INTERVAL") && peek().kind == Token::String)
                return intervalLiteral(next());
            if (reserved().contains(t.value) && t.value != QLatin1String("START"))
                unexpected(t);
            if (peek().isOp("(") && !isOuterMark()) {
                next();
                return function(t.value);
            }
        }
        // The one packaged function the program's statements use.
        if (t.value == QLatin1String("DBMS_LOB") && peek().isOp(".") && peek(1).is("SUBSTR") && peek(2).isOp("(")) {
            next();
            next();
            next();
            const QStringList a = args();
            checkArgumentCount(QStringLiteral("SUBSTR"), int(a.size()), 1, 3);
            return {QStringLiteral("sb_lob_substr(") + a.join(QStringLiteral(", ")) + QLatin1Char(')'),
                    TypeHint::String,
                    {}};
        }
        QString sql = quoteIdent(t.value);
        QString column = t.value;
        QString qualifier;
        if (peek().isOp(".")) {
            next();
            const Token c = next();
            if (c.kind != Token::Ident && c.kind != Token::QuotedIdent)
                unexpected(c);
            sql += QLatin1Char('.') + quoteIdent(c.value);
            column = c.value;
            qualifier = t.value;
        }
        if (isOuterMark()) {
            next();
            next();
            next();
            if (qualifier.isEmpty())
                throwOra(918, QStringLiteral("column ambiguously defined"));
            m_marks.insert(qualifier);
        }
        if (m_inSelectList && m_aggregateDepth == 0)
            m_bareColumns << column;
        if (m_inWhere && qualifier.isEmpty())
            m_whereNames.insert(column.toUpper());
        static const QSet<QString> hidden = {QStringLiteral("ROWID"), QStringLiteral("ROWNUM"), QStringLiteral("OID"),
                                             QStringLiteral("_ROWID_")};
        if (hidden.contains(column.toUpper()))
            m_unusual = true;
        return {sql, columnHint(qualifier, column), column};
    }

    // INTERVAL 'n' DAY|HOUR|MINUTE|SECOND [(p)] and INTERVAL 'd hh:mi:ss[.ff]' DAY [(p)] TO SECOND [(p)]: a
    // day-to-second interval, its leading field at most p digits (2 when not given), as Oracle checks it.
    Expr intervalLiteral(const Token& lit)
    {
        static const QStringList units = {QStringLiteral("DAY"), QStringLiteral("HOUR"), QStringLiteral("MINUTE"),
                                          QStringLiteral("SECOND")};
        const Token unit = next();
        if (unit.kind != Token::Ident || !units.contains(unit.value))
            throwOra(907, QStringLiteral("missing right parenthesis (the sandbox takes day-to-second interval "
                                         "literals only)"));
        int precision = 2;
        auto acceptPrecision = [&](int* into) {
            if (!peek().isOp("("))
                return;
            next();
            const Token n = next();
            if (n.kind != Token::Number)
                unexpected(n);
            if (into)
                *into = n.value.toInt();
            if (peek().isOp(",")) {
                next();
                next();
            }
            expectOp(")");
        };
        acceptPrecision(&precision);
        const QString text = lit.value.trimmed();
        bool negative = text.startsWith(QLatin1Char('-'));
        const QString body = negative || text.startsWith(QLatin1Char('+')) ? text.mid(1) : text;
        long double seconds = 0;
        QString leading;
        if (acceptWord("TO")) {
            const Token last = next();
            if (unit.value != QLatin1String("DAY") || !last.is("SECOND"))
                throwOra(1867, QStringLiteral("the interval is invalid"));
            acceptPrecision(nullptr);
            static const QRegularExpression full(
                QStringLiteral("^([0-9]+)\\s+([0-9]+):([0-9]+):([0-9]+(?:\\.[0-9]*)?)$"));
            const QRegularExpressionMatch m = full.match(body);
            if (!m.hasMatch() || m.captured(2).toInt() > 23 || m.captured(3).toInt() > 59 ||
                m.captured(4).toDouble() >= 60)
                throwOra(1867, QStringLiteral("the interval is invalid"));
            leading = m.captured(1);
            seconds = leading.toLongLong() * 86400.0L + m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60 +
                      m.captured(4).toDouble();
        } else {
            static const QRegularExpression single(QStringLiteral("^([0-9]+)(\\.[0-9]*)?$"));
            const QRegularExpressionMatch m = single.match(body);
            if (!m.hasMatch() || (!m.captured(2).isEmpty() && unit.value != QLatin1String("SECOND")))
                throwOra(1867, QStringLiteral("the interval is invalid"));
            leading = m.captured(1);
            const long double factor = unit.value == QLatin1String("DAY")      ? 86400
                                       : unit.value == QLatin1String("HOUR")   ? 3600
                                       : unit.value == QLatin1String("MINUTE") ? 60
                                                                               : 1;
            seconds = body.toDouble() * factor;
        }
        QString digits = leading;
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        if (digits.size() > precision)
            throwOra(1873, QStringLiteral("the leading precision of the interval is too small"));
        if (negative)
            seconds = -seconds;
        return timeResult(
            QStringLiteral("sb_numtodsinterval(%1, 'SECOND')").arg(QString::number(double(seconds), 'f', 6)),
            TypeHint::Interval);
    }

    Expr caseExpr()
    {
        QString sql = QStringLiteral("CASE");
        if (!peek().is("WHEN"))
            sql += QLatin1Char(' ') + expression().sql;
        TypeHint hint = TypeHint::None;
        while (acceptWord("WHEN")) {
            sql += QStringLiteral(" WHEN ") + expression().sql;
            expectWord("THEN");
            Expr r = expression();
            if (hint == TypeHint::None)
                hint = r.hint;
            sql += QStringLiteral(" THEN ") + r.sql;
        }
        if (acceptWord("ELSE"))
            sql += QStringLiteral(" ELSE ") + expression().sql;
        expectWord("END");
        return {sql + QStringLiteral(" END"), hint, {}};
    }
};

} // namespace

TypeHint hintOfDecl(const QString& decl)
{
    const QString d = decl.toUpper();
    if (d == QLatin1String("DATE"))
        return TypeHint::Date;
    if (d == QLatin1String("TIMESTAMP"))
        return TypeHint::Timestamp;
    if (d == QLatin1String("TIMESTAMP_TZ"))
        return TypeHint::TimestampTz;
    if (d.startsWith(QLatin1String("INTERVAL")))
        return TypeHint::Interval;
    if (d == QLatin1String("INTEGER"))
        return TypeHint::Integer;
    if (d == QLatin1String("NUMBER"))
        return TypeHint::Number;
    if (d.isEmpty())
        return TypeHint::None;
    return TypeHint::String;
}

Translation translateSelect(const QString& text, const SchemaTypes* schema)
{
    QVector<Token> tokens = lexOracle(text);
    const int to = int(tokens.size()) - 1;
    Parser p(text, tokens, 0, to);
    p.schema = schema;
    QString sql = p.selectStatement();
    if (!p.atEnd()) {
        const Token& t = p.peek();
        if (t.isOp(";"))
            throwOra(911, QStringLiteral("invalid character"));
        if (t.isOp(")"))
            throwOra(907, QStringLiteral("missing right parenthesis"));
        throwOra(933, QStringLiteral("SQL command not properly ended"));
    }
    p.out.sql = p.resolveMarks(sql, true);
    const QString asWritten = p.resolveMarks(sql, false);
    if (asWritten != p.out.sql)
        p.out.asWritten = asWritten;
    return p.out;
}

Translation translateExpression(const QVector<Token>& tokens, int from, int to)
{
    static const QString empty;
    // Token offsets refer to a text we do not have here; labels are not needed for expressions.
    Parser p(empty, tokens, from, to);
    Expr e = p.expression();
    if (!p.atEnd())
        p.unexpected(p.peek());
    p.out.sql = QStringLiteral("SELECT ") + e.sql;
    if (e.hint != TypeHint::None)
        p.out.hints.insert(QString(), e.hint);
    return p.out;
}

} // namespace sandbox
