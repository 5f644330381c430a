/*
 * Runs anonymous PL/SQL blocks in the sandbox. A block has an optional DECLARE section of typed
 * variables and a BEGIN...END body made of NULL statements, assignments and calls to
 * DBMS_SCHEDULER and DBMS_APPLICATION_INFO procedures. runPlSqlBlock builds an Interpreter over
 * the lexed tokens. The Interpreter walks the body twice by token position: first with compileOnly
 * set, which checks syntax, assignment targets, procedure names and argument matching, and then
 * again to execute. An expression that is not a literal, a variable or a scheduler constant is
 * translated to SQL and run on the server's SQLite database, with variables bound by name. Compile
 * errors become ORA-06550 with a line and column, and runtime errors gain ORA-06512 lines.
 */
#include "PlSql.h"

#include "Server.h"
#include "SqlLexer.h"
#include "SqlTranslator.h"

#include <sqlite3.h>

namespace sandbox {

namespace {

// An error of the PL/SQL compiler, reported at a position of the block.
struct CompileError
{
    // The position of the token the error is reported at, as the lexer gave it; runPlSqlBlock
    // prints both in its ORA-06550 lines.
    int line, column;
    QString text; // "PLS-nnnnn: ..."
};

// Thrown as a CompileError rather than an OraError so that runPlSqlBlock can tell compile failures
// from runtime ones; runtime() catches only OraError, so this passes through it.
[[noreturn]] void compileError(const Token& at, const QString& text)
{
    throw CompileError{at.line, at.column, text};
}

// The symbol as PLS-00103 shows it: literals get their quotes back and binds their colon, so a
// string token with value abc prints as 'abc', and the end of input prints as end-of-file.
QString tokenText(const Token& t)
{
    switch (t.kind) {
    case Token::End:
        return QStringLiteral("end-of-file");
    case Token::String:
        return QLatin1Char('\'') + t.value + QLatin1Char('\'');
    case Token::QuotedIdent:
        return QLatin1Char('"') + t.value + QLatin1Char('"');
    case Token::Bind:
        return QLatin1Char(':') + t.value;
    default:
        return t.value;
    }
}

[[noreturn]] void unexpected(const Token& t)
{
    compileError(t, QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting one of the following:")
                        .arg(tokenText(t)));
}

// A declared variable: its type as declaration() joined it from identifiers, and its current
// value, which is null until assigned.
struct Variable
{
    QString type; // upper case: TIMESTAMP, DATE, VARCHAR2, NUMBER, BOOLEAN, ...
    PValue value;
};

// Fits a value to a variable's declared type, with tz as the session offset for date-time
// conversions. Null passes through unchanged. Date-time types accept only a Time value and raise
// ORA-06502 for anything else. Text types render numbers with 15 significant digits and date-times
// with the default mask. NUMBER, BOOLEAN and other types keep the value as it is.
PValue coerce(const PValue& v, const QString& type, int tz)
{
    if (v.isNull())
        return v;
    if (type.startsWith(QLatin1String("TIMESTAMP")) || type == QLatin1String("DATE")) {
        if (v.kind != PValue::Time)
            throwOra(6502, QStringLiteral("PL/SQL: numeric or value error"));
        // TIMESTAMP WITH LOCAL TIME ZONE also contains ZONE, so it becomes TimestampTz as well.
        const TimeKind k = type == QLatin1String("DATE")          ? TimeKind::Date
                           : type.contains(QLatin1String("ZONE")) ? TimeKind::TimestampTz
                                                                  : TimeKind::Timestamp;
        return PValue::ofTime(toKind(v.time, k, tz));
    }
    if (type == QLatin1String("VARCHAR2") || type == QLatin1String("VARCHAR") || type == QLatin1String("CHAR")) {
        if (v.kind == PValue::Number)
            return PValue::ofText(QString::number(v.number, 'g', 15));
        if (v.kind == PValue::Time)
            return PValue::ofText(oraToChar(v.time, QString()));
        return v;
    }
    return v;
}

// A recursive-descent reader that works directly on the token vector: m_pos is its only cursor,
// and expressions are kept as [from, to) token ranges that are evaluated later, so the same tokens
// can be read again on the second pass.
class Interpreter
{
public:
    Interpreter(Session& session, const QString& text) : m_session(session), m_t(lexOracle(text)) {}

    void run()
    {
        // Declarations are read once, here, and their initializers are evaluated immediately,
        // before the body is compiled.
        if (peek().is("DECLARE")) {
            next();
            while (!peek().is("BEGIN"))
                declaration();
        }
        if (!peek().is("BEGIN"))
            unexpected(peek());
        next();
        // Lets the run pass restart at the first statement after BEGIN.
        m_statementsStart = m_pos;
        // The whole block is compiled before anything runs, as Oracle does.
        compileOnly = true;
        // In this pass assignments and calls are parsed and matched but not evaluated, so nothing
        // in the body takes effect. An expression is translated only when the run pass reaches its
        // statement, so a PLS error inside it comes after the earlier statements have run.
        statements();
        compileOnly = false;
        m_pos = m_statementsStart;
        statements();
    }

    // True during the first pass over the body; statement() returns before evaluating anything
    // while it is set.
    bool compileOnly = false;

private:
    Session& m_session;
    QVector<Token> m_t;
    int m_pos = 0;
    int m_statementsStart = 0;
    // Variables by name as the lexer spells them; a second declaration of the same name replaces
    // the first.
    QHash<QString, Variable> m_vars;

    // Positions past the end are clamped to the last token, so lookahead at the end of input keeps
    // returning that token.
    const Token& peek(int ahead = 0) const
    {
        const int p = std::min<int>(m_pos + ahead, int(m_t.size()) - 1);
        return m_t[p];
    }
    // Stays on the last token once there, so repeated calls at the end of input keep returning it.
    Token next()
    {
        Token t = peek();
        if (m_pos < m_t.size() - 1)
            ++m_pos;
        return t;
    }
    void expectOp(const char* op)
    {
        if (!peek().isOp(op))
            unexpected(peek());
        next();
    }

    // Reads "name type [:= expression];". The type keeps only identifier tokens, joined by spaces,
    // so TIMESTAMP(6) WITH TIME ZONE becomes "TIMESTAMP WITH TIME ZONE" and VARCHAR2(30) becomes
    // "VARCHAR2".
    void declaration()
    {
        const Token name = next();
        if (name.kind != Token::Ident)
            unexpected(name);
        QString type;
        while (!peek().isOp(";") && !peek().isOp(":=") && peek().kind != Token::End) {
            const Token t = next();
            if (t.kind == Token::Ident)
                type += (type.isEmpty() ? QString() : QStringLiteral(" ")) + t.value;
        }
        if (type.isEmpty())
            unexpected(peek());
        Variable v{type, {}};
        if (peek().isOp(":=")) {
            next();
            const int from = m_pos;
            const int to = skipExpression();
            // The initializer runs outside runtime(), so an error in it reaches runPlSqlBlock as a
            // bare OraError with no ORA-06512 line.
            v.value = coerce(evaluate(from, to), type, m_session.server().timeZoneOffset());
        }
        expectOp(";");
        m_vars.insert(name.value, v);
    }

    // Moves past an expression that ends at a ',' or ')' or ';' of depth 0; returns its end.
    int skipExpression()
    {
        // The terminator is not consumed. In "f(a, b), c" the walk stops at the second comma,
        // because the first one sits at depth 1. An unmatched ')' also ends the expression, which
        // is how a call's last argument stops before the closing parenthesis.
        int depth = 0;
        while (peek().kind != Token::End) {
            const Token& t = peek();
            if (t.isOp("("))
                ++depth;
            else if (t.isOp(")")) {
                if (depth == 0)
                    break;
                --depth;
            } else if ((t.isOp(",") || t.isOp(";")) && depth == 0)
                break;
            next();
        }
        return m_pos;
    }

    // Reads statements up to END, then accepts an optional label, ';' and '/'. Anything left over,
    // or input that ends before END, is PLS-00103.
    void statements()
    {
        while (!peek().is("END")) {
            if (peek().kind == Token::End)
                unexpected(peek());
            statement();
        }
        next();
        if (peek().kind == Token::Ident)
            next(); // a label after END
        if (peek().isOp(";"))
            next();
        if (peek().isOp("/"))
            next();
        if (peek().kind != Token::End)
            unexpected(peek());
    }

    // Parses one statement and, in the run pass, executes it. A statement is NULL, an assignment
    // to a declared variable, or a call to a package procedure named by dotted parts.
    void statement()
    {
        const Token start = peek();
        if (start.is("NULL")) {
            next();
            expectOp(";");
            return;
        }
        if (start.kind != Token::Ident && start.kind != Token::QuotedIdent)
            unexpected(start);
        QStringList name{next().value};
        while (peek().isOp(".")) {
            next();
            const Token part = next();
            if (part.kind != Token::Ident && part.kind != Token::QuotedIdent)
                unexpected(part);
            name << part.value;
        }
        if (peek().isOp(":=")) {
            // Only a single declared name can be assigned to; a dotted target such as a.b is
            // rejected here.
            if (name.size() != 1 || !m_vars.contains(name[0]))
                compileError(start, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name.join('.')));
            next();
            const int from = m_pos;
            const int to = skipExpression();
            expectOp(";");
            if (!compileOnly) {
                Variable& v = m_vars[name[0]];
                v.value = runtime(
                    start, [&] { return coerce(evaluate(from, to), v.type, m_session.server().timeZoneOffset()); });
            }
            return;
        }
        // A procedure call, with or without arguments.
        struct Arg
        {
            QString name;
            int from, to;
        };
        QVector<Arg> args;
        if (peek().isOp("(")) {
            next();
            if (!peek().isOp(")")) {
                for (;;) {
                    Arg a;
                    // An argument is named only when an identifier is directly followed by =>;
                    // otherwise its tokens are read as a positional expression.
                    if ((peek().kind == Token::Ident || peek().kind == Token::QuotedIdent) && peek(1).isOp("=>")) {
                        a.name = next().value;
                        next();
                    }
                    a.from = m_pos;
                    a.to = skipExpression();
                    // An empty argument, as in "f(a,,b)" or "f(a,)", has from == to and is
                    // rejected.
                    if (a.from == a.to)
                        unexpected(peek());
                    args << a;
                    if (peek().isOp(",")) {
                        next();
                        continue;
                    }
                    break;
                }
            }
            expectOp(")");
        }
        expectOp(";");

        // SYS.DBMS_SCHEDULER.X is treated as DBMS_SCHEDULER.X. Only a two-part name has a package,
        // so a bare name or a three-part name falls through to PLS-00201 below.
        if (!name.isEmpty() && name[0] == QLatin1String("SYS") && name.size() > 1)
            name.removeFirst();
        const QString package = name.size() == 2 ? name[0] : QString();
        const QString proc = name.last();
        QStringList params;
        if (package == QLatin1String("DBMS_SCHEDULER")) {
            auto it = schedulerSignatures().find(proc);
            if (it == schedulerSignatures().end())
                compileError(start, QStringLiteral("PLS-00302: component '%1' must be declared").arg(proc));
            params = *it;
        } else if (package == QLatin1String("DBMS_APPLICATION_INFO")) {
            static const QHash<QString, QStringList> sigs = {
                {QStringLiteral("SET_CLIENT_INFO"), {QStringLiteral("CLIENT_INFO")}},
                {QStringLiteral("SET_MODULE"), {QStringLiteral("MODULE_NAME"), QStringLiteral("ACTION_NAME")}},
                {QStringLiteral("SET_ACTION"), {QStringLiteral("ACTION_NAME")}}};
            if (!sigs.contains(proc))
                compileError(start, QStringLiteral("PLS-00302: component '%1' must be declared").arg(proc));
            params = sigs.value(proc);
        } else {
            compileError(start, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name.join('.')));
        }
        // Match positional and named arguments to the parameters.
        const QString wrong = QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(proc);
        QHash<QString, Arg> matched;
        bool namedSeen = false;
        // Positional arguments fill parameters in order and may not follow a named one; a named
        // argument must name a parameter not yet matched. With SET_MODULE's (MODULE_NAME,
        // ACTION_NAME), "('m', ACTION_NAME => 'a')" matches both, while "(ACTION_NAME => 'a',
        // 'm')" is PLS-00306. Parameters left unmatched are not reported here.
        for (int i = 0; i < args.size(); ++i) {
            const Arg& a = args[i];
            QString p;
            if (a.name.isEmpty()) {
                if (namedSeen || i >= params.size())
                    compileError(start, wrong);
                p = params[i];
            } else {
                namedSeen = true;
                p = a.name;
                if (!params.contains(p) || matched.contains(p))
                    compileError(start, wrong);
            }
            matched.insert(p, a);
        }
        // Everything above runs in both passes; from here on, code runs only in the run pass.
        if (compileOnly)
            return;
        CallArgs call;
        for (auto it = matched.begin(); it != matched.end(); ++it) {
            const Arg& a = it.value();
            // An out parameter takes a variable.
            if (a.to - a.from == 1 && m_t[a.from].kind == Token::Ident && m_vars.contains(m_t[a.from].value))
                call.outVariables.insert(it.key(), m_t[a.from].value);
            // The variable's current value is passed in as well. After a successful call, each
            // recorded variable is overwritten with whatever the call leaves under its parameter,
            // coerced to the variable's type.
            call.values.insert(it.key(), runtime(start, [&] { return evaluate(a.from, a.to); }));
        }
        Server& server = m_session.server();
        if (package == QLatin1String("DBMS_APPLICATION_INFO")) {
            auto text = [&](const QString& p) {
                const PValue v = call.get(p);
                return v.kind == PValue::Time     ? oraToChar(v.time, QString())
                       : v.kind == PValue::Number ? QString::number(v.number, 'g', 15)
                                                  : v.text;
            };
            // SET_CLIENT_INFO keeps at most 64 characters, SET_MODULE sets both module and action,
            // and SET_ACTION sets only the action. Values are turned into text the same way
            // coerce() does for VARCHAR2.
            if (proc == QLatin1String("SET_CLIENT_INFO"))
                m_session.clientInfo = text(QStringLiteral("CLIENT_INFO")).left(64);
            else if (proc == QLatin1String("SET_MODULE")) {
                m_session.module = text(QStringLiteral("MODULE_NAME"));
                m_session.action = text(QStringLiteral("ACTION_NAME"));
            } else
                m_session.action = text(QStringLiteral("ACTION_NAME"));
            return;
        }
        // Each scheduler call commits on its own, as Oracle's do. What a failing call logged before it
        // failed (the run of a job) stays: the savepoint is rolled back, the transaction committed. A call
        // that failed on the storage reports that failure, even when the storage then refuses the rollback
        // or the commit too (a full disk does both); one whose log the storage refuses reports the storage.
        StorageTransaction tx(server);
        server.execStorage(QStringLiteral("SAVEPOINT sb_call"));
        // Rolls the call's changes back to the savepoint, then commits what was logged before it.
        // The result is the storage error met while doing so, if there was one.
        auto keepWhatWasLogged = [&] {
            server.rollbackToSavepoint("sb_call");
            return tx.commitAfterFailure();
        };
        try {
            callScheduler(m_session, proc, call);
            server.execStorage(QStringLiteral("RELEASE sb_call"));
            tx.commit();
        } catch (const OraError& e) {
            // A storage failure during the rollback or commit takes precedence over the call's own
            // error.
            if (auto storage = keepWhatWasLogged())
                throw *storage;
            // The call's error is followed by ORA-06512 lines through the two scheduler packages
            // and the block line of the statement's first token.
            throw EDatabaseError(e.text + QStringLiteral("\nORA-06512: at \"SYS.DBMS_ISCHED\", line %1\nORA-06512: at "
                                                         "\"SYS.DBMS_SCHEDULER\", line %2\nORA-06512: at line %3")
                                              .arg(schedulerLine(proc, 0))
                                              .arg(schedulerLine(proc, 1))
                                              .arg(start.line),
                                 e.code);
        } catch (...) {
            // Any other exception, including a storage error from the call itself, is rethrown
            // unchanged once the logged work is kept; the result of keepWhatWasLogged is not used
            // here.
            keepWhatWasLogged();
            throw;
        }
        // Out variables are written only after the commit succeeded.
        for (auto it = call.outVariables.begin(); it != call.outVariables.end(); ++it) {
            Variable& v = m_vars[it.value()];
            v.value = coerce(call.get(it.key()), v.type, server.timeZoneOffset());
        }
    }

    // A hash h of the name, below 997, gives the numbers: level 0 is 100 + 3h and level 1 is 400 +
    // h. For the one-letter name A (code 65), h = 65, which gives 295 and 465.
    static int schedulerLine(const QString& proc, int level)
    {
        // Stable pseudo line numbers, so that messages are the same from run to run.
        int h = 0;
        // h stays below 997, so h * 31 plus a UTF-16 code never overflows an int.
        for (QChar c : proc)
            h = (h * 31 + c.unicode()) % 997;
        return level == 0 ? 100 + h * 3 : 400 + h;
    }

    // Turns an Oracle error raised while running a statement into an EDatabaseError with an
    // ORA-06512 line for the statement's first token; compile errors pass through to
    // runPlSqlBlock.
    template <typename F> PValue runtime(const Token& at, F&& f)
    {
        try {
            return f();
        } catch (const OraError& e) {
            throw EDatabaseError(e.text + QStringLiteral("\nORA-06512: at line %1").arg(at.line), e.code);
        }
    }

    // Evaluates the tokens in [from, to). A single literal, TRUE, FALSE, NULL or variable is read
    // directly, and DBMS_SCHEDULER logging constants are looked up. Anything else is translated to
    // SQL, prepared and stepped once, and the first column of its row is turned back into a value.
    PValue evaluate(int from, int to)
    {
        const Token& t = m_t[from];
        if (to - from == 1) {
            switch (t.kind) {
            case Token::String:
                return PValue::ofText(t.value);
            case Token::Number:
                return PValue::ofNumber(t.value.toDouble());
            case Token::Ident:
                if (t.value == QLatin1String("TRUE"))
                    return PValue::ofBool(true);
                if (t.value == QLatin1String("FALSE"))
                    return PValue::ofBool(false);
                if (t.value == QLatin1String("NULL"))
                    return {};
                if (m_vars.contains(t.value))
                    return m_vars.value(t.value).value;
                break;
            default:
                break;
            }
        }
        // Package constants.
        int p = from;
        // Only exactly "[SYS.]DBMS_SCHEDULER.name" counts as a constant; a longer expression that
        // uses one goes through SQL.
        if (to - p >= 3 && m_t[p].is("SYS") && m_t[p + 1].isOp("."))
            p += 2;
        if (to - p == 3 && m_t[p].is("DBMS_SCHEDULER") && m_t[p + 1].isOp(".")) {
            static const QHash<QString, int> constants = {{QStringLiteral("LOGGING_OFF"), 32},
                                                          {QStringLiteral("LOGGING_RUNS"), 64},
                                                          {QStringLiteral("LOGGING_FAILED_RUNS"), 128},
                                                          {QStringLiteral("LOGGING_FULL"), 256}};
            const QString c = m_t[p + 2].value;
            if (!constants.contains(c))
                compileError(m_t[p + 2], QStringLiteral("PLS-00302: component '%1' must be declared").arg(c));
            return PValue::ofNumber(constants.value(c));
        }
        // Anything else is evaluated as SQL, variables bound by name.
        QVector<Token> tokens;
        QHash<QString, PValue> binds;
        for (int i = from; i < to; ++i) {
            Token x = m_t[i];
            // A variable name after '.' is a qualified name such as t.col, so it stays an
            // identifier. Each variable is bound once by name, however often it appears.
            if (x.kind == Token::Ident && m_vars.contains(x.value) && !(i > from && m_t[i - 1].isOp("."))) {
                binds.insert(x.value, m_vars.value(x.value).value);
                x.kind = Token::Bind;
            }
            // BOOLEAN has no SQL form, so TRUE or FALSE is allowed only as a whole expression,
            // which is handled above.
            if (x.is("TRUE") || x.is("FALSE"))
                compileError(x, QStringLiteral("PLS-00382: expression is of wrong type"));
            tokens << x;
        }
        // The list is closed with a default-constructed token, and the range passed to the
        // translator stops before it.
        Token end;
        tokens << end;
        Translation tr;
        try {
            tr = translateExpression(tokens, 0, int(tokens.size()) - 1);
        } catch (const OraError& e) {
            // ORA-00904 names the unknown identifier between double quotes, and section() takes
            // the text inside the first pair. Every translation error is reported at the
            // expression's first token.
            if (e.code == 904) {
                const QString name = e.text.section(QLatin1Char('"'), 1, 1);
                compileError(t, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
            }
            // A function called with too few or too many arguments, as PL/SQL's compiler reports it.
            if (!e.function.isEmpty())
                compileError(
                    t, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(e.function));
            if (e.code == 3095)
                compileError(t, e.text);
            compileError(t, QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(tokenText(t)));
        }
        try {
            // An expression that reads a table the user may not read becomes a compile error
            // prefixed "PL/SQL: ".
            m_session.server().checkReadable(tr.tables, m_session.user());
        } catch (const OraError& e) {
            compileError(t, QStringLiteral("PL/SQL: ") + e.text);
        }
        if (compileOnly)
            return {};
        sqlite3* db = m_session.server().db();
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = tr.sql.toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &st, nullptr) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(st);
            // A schema the storage cannot read is no fault of the block.
            if (auto e = m_session.server().storageFailure(sqlite3_extended_errcode(db), msg))
                throw *e;
            // "no such column: " is 16 characters long, so mid(16) leaves the column's name.
            if (msg.startsWith(QLatin1String("no such column")))
                compileError(t, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(msg.mid(16)));
            compileError(t, QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(tokenText(t)));
        }
        for (auto it = binds.begin(); it != binds.end(); ++it) {
            // Parameters are named ':' plus the variable name, matching the Bind tokens made
            // above.
            const int idx = sqlite3_bind_parameter_index(st, (QStringLiteral(":") + it.key()).toUtf8().constData());
            const PValue& v = it.value();
            QByteArray b;
            switch (v.kind) {
            case PValue::Null:
                sqlite3_bind_null(st, idx);
                break;
            case PValue::Number:
                sqlite3_bind_double(st, idx, v.number);
                break;
            case PValue::Bool:
                // BOOLEAN is bound as 1 or 0.
                sqlite3_bind_int(st, idx, v.boolean ? 1 : 0);
                break;
            case PValue::Time:
                // As a blob: the statement reads it as a date-time (see sb_bind).
                b = storeTime(v.time).toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, since b is reused and freed after
                // each iteration.
                sqlite3_bind_blob(st, idx, b.constData(), b.size(), SQLITE_TRANSIENT);
                break;
            case PValue::Text:
                b = v.text.toUtf8();
                sqlite3_bind_text(st, idx, b.constData(), b.size(), SQLITE_TRANSIENT);
                break;
            }
        }
        PValue result;
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            // Only the first column of the first row is read, and integers come back as doubles.
            switch (sqlite3_column_type(st, 0)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                result = PValue::ofNumber(sqlite3_column_double(st, 0));
                break;
            case SQLITE_NULL:
                break;
            default: {
                const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                // A date-time is one by where it came from (a date function, a typed literal, a date-time
                // variable), never by the shape of its text.
                const TypeHint hint = tr.hints.value(QString(), TypeHint::None);
                const bool time = hint == TypeHint::Date || hint == TypeHint::Timestamp ||
                                  hint == TypeHint::TimestampTz || hint == TypeHint::Interval ||
                                  sqlite3_value_subtype(sqlite3_column_value(st, 0)) == kTimeSubtype;
                const OraTime ot = time ? classifyTime(s) : OraTime{};
                result = ot.kind != TimeKind::None ? PValue::ofTime(ot) : PValue::ofText(s);
            }
            }
            sqlite3_finalize(st);
            return result;
        }
        // Reached when the step gives no row or fails. A storage failure the server recorded is
        // thrown as it is. An "ORA-nnnnn" message from SQL becomes an OraError: "ORA-01841: ..."
        // gives code 1841 from its five digits. Anything else becomes ORA-06502.
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        const EDatabaseError failure = m_session.server().lastError();
        sqlite3_finalize(st);
        if (IsStorageFailure(failure.OraCode()))
            throw failure;
        if (msg.startsWith(QLatin1String("ORA-")))
            throw OraError{msg.mid(4, 5).toInt(), msg};
        throwOra(6502, QStringLiteral("PL/SQL: numeric or value error"));
    }
};

} // namespace

// Calls settleRuns for the session before the block is lexed. A CompileError becomes ORA-06550
// with its line and column, given twice around the PLS text. An OraError keeps its text and code,
// and an EDatabaseError from runtime() passes through unchanged. A block that completes returns an
// empty result.
DbResult runPlSqlBlock(Session& session, const QString& text)
{
    try {
        settleRuns(session);
        Interpreter in(session, text);
        in.run();
    } catch (const CompileError& e) {
        throw EDatabaseError(QStringLiteral("ORA-06550: line %1, column %2:\n%3\nORA-06550: line %1, column %2:\n"
                                            "PL/SQL: Statement ignored")
                                 .arg(e.line)
                                 .arg(e.column)
                                 .arg(e.text),
                             6550);
    } catch (const OraError& e) {
        throw EDatabaseError(e.text, e.code);
    }
    return {};
}

} // namespace sandbox
