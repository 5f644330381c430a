#pragma once

#include "OraValue.h"

#include "platform/db/DbTypes.h"

#include <QHash>

namespace sandbox {

class Session;

// A PL/SQL value of the tiny subset the sandbox interprets.
struct PValue
{
    enum Kind
    {
        Null,
        Text,
        Number,
        Bool,
        Time
    } kind = Null;
    QString text;
    double number = 0;
    bool boolean = false;
    OraTime time;

    static PValue ofText(const QString& s)
    {
        PValue v;
        if (!s.isEmpty()) {
            v.kind = Text;
            v.text = s;
        }
        return v;
    }
    static PValue ofNumber(double d)
    {
        PValue v;
        v.kind = Number;
        v.number = d;
        return v;
    }
    static PValue ofBool(bool b)
    {
        PValue v;
        v.kind = Bool;
        v.boolean = b;
        return v;
    }
    static PValue ofTime(const OraTime& t)
    {
        PValue v;
        v.kind = Time;
        v.time = t;
        return v;
    }
    bool isNull() const { return kind == Null; }
};

// The arguments of one call, by parameter name (upper case); out parameters name the variable.
struct CallArgs
{
    QHash<QString, PValue> values;
    QHash<QString, QString> outVariables;
    bool has(const QString& name) const { return values.contains(name); }
    PValue get(const QString& name) const { return values.value(name); }
};

// Interprets an anonymous block. Throws EDatabaseError with Oracle's message.
DbResult runPlSqlBlock(Session& session, const QString& text);

// The procedures of DBMS_SCHEDULER: parameter names in declaration order, by procedure name.
const QHash<QString, QStringList>& schedulerSignatures();
// Runs one DBMS_SCHEDULER procedure (arguments already matched to names). Out values are written
// back into args.values. Throws OraError.
void callScheduler(Session& session, const QString& procedure, CallArgs& args);

// Finishes background runs whose time has come on the sandbox clock and runs the jobs that are due, in a
// transaction of their own (or the one open). Cheap when nothing can be due.
void settleRuns(Session& session);

} // namespace sandbox
