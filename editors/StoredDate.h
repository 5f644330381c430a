#pragma once

#include "platform/DateTime.h"

#include <QString>
#include <QStringList>

class TDataSet;
class TFrameStartEndDate;
class TSQLConnection;

// A TIMESTAMP WITH TIME ZONE column as an editor reads it, so that a date the user left alone goes
// back to the server as the same moment in the same zone, with its fractions. A region zone keeps
// its daylight-saving abbreviation too: without it the server takes a wall time in the hour that
// repeats when summer time ends for the standard-time pass.
struct TStoredDate
{
    bool isNull = true;
    QString text;         // "DD.MM.YYYY HH24:MI:SS.FF TZR": the zone is an offset or a region name
    QString abbreviation; // of a region zone only, else empty

    // The select items that read the column of the table named by the alias as COLUMN_TZ and
    // COLUMN_TZD, beside the column itself.
    static QString selectItems(const QString& alias, const QString& column);
    // The date those items read; the column itself tells whether it is null.
    static TStoredDate read(TDataSet& data, const QString& column);

    // The zone as stored: the last part of the text; empty for a null date.
    QString zone() const;
    // The digits of the stored fraction of a second, without the point; empty when there are none.
    QString fraction() const;
    // The wall time in its own zone, to the millisecond; false when the text cannot be read.
    bool wallTime(TDateTime* out) const;
    // An expression that gives the stored value back; empty for a null date.
    QString spelling() const;
    // An expression for a wall time the user set in the pickers (their day and time to the second),
    // in the zone, with the stored fraction the pickers cannot show. The server reads exactly that wall
    // time in that zone, and refuses one that the zone's clock skips. A changed date names its region
    // without the stored abbreviation, which may not hold for the new wall time: a wall time in the
    // hour that repeats is taken for its standard-time pass.
    QString spellingAt(TDateTime wall, const QString& zone) const;
};

// The start and end date of an object in its editor: as stored, and the zone each one is shown and
// sent in. A date keeps the zone it was stored in; one that had no value takes the zone of the
// other date when that one has a value, else the session's.
class TObjectDates
{
public:
    // The session's time zone as the server names it; empty when it cannot be read.
    static QString sessionZone(TSQLConnection* connection);

    // The select items that read the START_DATE and END_DATE columns of the table named by the
    // alias, and the session's zone.
    static QString selectItems(const QString& alias);

    // An object with no stored dates (a new one, or before its record is read).
    void reset(const QString& sessionZone);
    // The dates and the session's zone those items read.
    void read(TDataSet& data);

    const TStoredDate& start() const { return m_start; }
    const TStoredDate& end() const { return m_end; }
    QString startZone() const { return zoneOf(m_start, m_end); }
    QString endZone() const { return zoneOf(m_end, m_start); }
    // The expression for a wall time the user set in the start or end pickers.
    QString startSpelling(TDateTime wall) const { return m_start.spellingAt(wall, startZone()); }
    QString endSpelling(TDateTime wall) const { return m_end.spellingAt(wall, endZone()); }

    // Names beside each date the zone its wall time is in.
    void showZones(TFrameStartEndDate* frame) const;
    // How a zone is named beside a date: as the server names a region or an offset.
    static QString zoneCaption(const QString& zone);

    // The server reads each expression, so that a date it refuses (a wall time a region's clock
    // skips) fails with the server's own error before a save sends anything. Throws that error.
    static void checkOnServer(TSQLConnection* connection, const QStringList& spellings);
    // Whether the end lies before the start, the two expressions compared as the moments the server reads;
    // false where the server cannot read one, so that its own error is shown by the check above.
    static bool endsBeforeOnServer(TSQLConnection* connection, const QString& end, const QString& start);

private:
    QString zoneOf(const TStoredDate& date, const TStoredDate& other) const;

    TStoredDate m_start;
    TStoredDate m_end;
    QString m_sessionZone;
};
