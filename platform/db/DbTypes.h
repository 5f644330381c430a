#pragma once

#include "platform/DateTime.h"
#include "platform/Exception.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <variant>

// Types shared by the database access layer and the drivers behind it.

enum TFieldType
{
    ftUnknown,
    ftString,      // VARCHAR2, CHAR, ROWID, LONG
    ftMemo,        // CLOB
    ftInteger,     // NUMBER without fraction
    ftFloat,       // NUMBER, BINARY_DOUBLE
    ftDateTime,    // DATE
    ftTimeStamp,   // TIMESTAMP
    ftTimeStampTZ, // TIMESTAMP WITH (LOCAL) TIME ZONE
    ftInterval,    // INTERVAL DAY TO SECOND
    ftBoolean
};

// How a driver makes the text of a date-time value when somebody first reads it: from the parts it
// kept at the fetch (a wall time or length, and two small numbers of its own such as an offset and a
// region, or an interval's precision) alone, so the text is the one the server's settings at the
// fetch gave, whatever happens to the session later. A plain function: nothing to keep alive.
using DbTextFormat = QString (*)(qint64 value, qint32 first, qint32 second);

// One value as it travels between the layer and a driver. Date-time-like values (DATE, TIMESTAMP,
// TIMESTAMP WITH TIME ZONE, INTERVAL DAY TO SECOND) carry their text as the server formats it as
// well as a TDateTime: the wall time for time stamps, the length in days for intervals. A driver may
// leave the text to be made on first reading (most rows of a long result are never shown); every
// reader goes through text(), which makes it once and keeps it.
struct DbValue
{
    enum Kind
    {
        Null,
        Text,
        Integer,
        Float,
        DateTime
    };

    Kind kind = Null;
    qint64 integer = 0;
    double number = 0.0;
    TDateTime dateTime = 0.0;

    static DbValue null() { return DbValue(); }
    static DbValue fromText(const QString& t)
    {
        DbValue v;
        v.kind = Text;
        v.m_text = t;
        return v;
    }
    static DbValue fromInteger(qint64 i)
    {
        DbValue v;
        v.kind = Integer;
        v.integer = i;
        return v;
    }
    static DbValue fromFloat(double d)
    {
        DbValue v;
        v.kind = Float;
        v.number = d;
        return v;
    }
    // text may stay empty; the layer then shows the date-time in the program's standard format.
    static DbValue fromDateTime(TDateTime dt, const QString& text = QString())
    {
        DbValue v;
        v.kind = DateTime;
        v.dateTime = dt;
        v.m_text = text;
        return v;
    }
    // A date-time whose text format makes from the parts given, when it is first read.
    static DbValue fromDateTime(TDateTime dt, DbTextFormat format, qint64 value, qint32 first, qint32 second)
    {
        DbValue v;
        v.kind = DateTime;
        v.dateTime = dt;
        v.m_text = Deferred{format, value, first, second};
        return v;
    }

    const QString& text() const
    {
        if (const Deferred* d = std::get_if<Deferred>(&m_text)) {
            QString made = d->format(d->value, d->first, d->second);
            m_text = std::move(made);
        }
        return *std::get_if<QString>(&m_text);
    }
    void setText(const QString& t) { m_text = t; }

    bool isNull() const { return kind == Null; }
    bool operator==(const DbValue& o) const
    {
        return kind == o.kind && integer == o.integer && number == o.number && dateTime == o.dateTime &&
               text() == o.text();
    }

private:
    // The parts of a text still to be made, kept in the text's place: a long result holds many values.
    struct Deferred
    {
        DbTextFormat format;
        qint64 value;
        qint32 first, second;
    };
    mutable std::variant<QString, Deferred> m_text;
};

struct DbColumn
{
    QString name;
    TFieldType type = ftString;
    int size = 0;
};

struct DbBind
{
    QString name; // without the colon, as written in the text
    DbValue value;
    TFieldType type = ftString;
};

// One text sent to a session. A raw text goes to the server byte for byte (nothing in it is a bind
// marker); otherwise its :NAME markers take the named binds, a name used several times one value.
struct DbRequest
{
    QString text;
    bool raw = true;
    QVector<DbBind> binds;
    bool wantRows = false; // Open (rows and fields) or ExecSQL (no rows)
};

struct DbResult
{
    QVector<DbColumn> columns;
    QVector<QVector<DbValue>> rows;
    qint64 rowsAffected = 0;
};

// The one exception type of the layer; the message is the server's whole text ("ORA-nnnnn: ...",
// possibly several lines). warning is set for a message that did not stop the operation.
class EDatabaseError : public Exception
{
public:
    explicit EDatabaseError(const QString& message, int oraCode = 0, bool warning = false)
        : Exception(message), m_code(oraCode), m_warning(warning)
    {}
    int OraCode() const { return m_code; }
    bool IsWarning() const { return m_warning; }

private:
    int m_code;
    bool m_warning;
};

// Whether a server error says the database's storage failed (full, read-only, unreadable, damaged)
// rather than what was asked. Such an error fails every write that follows, so a sequence of calls
// stops at the first one instead of reporting it again for each call.
bool IsStorageFailure(int oraCode);

struct DbConnectParams
{
    QString database;
    QString userName;
    QString password;
};

// A logged-on session of one connection; never pooled, never reconnected behind the caller's back.
class IDbSession
{
public:
    virtual ~IDbSession() = default;
    // Throws EDatabaseError with the server's message.
    virtual DbResult run(const DbRequest& request) = 0;
    virtual void disconnect() = 0;
};

class IDbDriver
{
public:
    virtual ~IDbDriver() = default;
    virtual QString name() const = 0;
    virtual bool accepts(const QString& database) const = 0;
    // Logs on. Warnings that did not stop the logon (ORA-28002) are appended to warnings.
    virtual std::unique_ptr<IDbSession> connect(const DbConnectParams& params, QStringList* warnings) = 0;
};

// Drivers are registered by the application and by tests; the first one that accepts a Database
// value opens it, so a more specific driver is registered before a catch-all one.
class DbDriverRegistry
{
public:
    static void registerDriver(std::shared_ptr<IDbDriver> driver);
    static void unregisterDriver(const QString& name);
    static std::shared_ptr<IDbDriver> driverFor(const QString& database);
};
