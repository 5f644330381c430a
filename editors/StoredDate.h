#pragma once

#include "platform/DateTime.h"

#include <QString>

class TDataSet;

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

    // The zone as stored: the last part of the text.
    QString zone() const;
    // The wall time in its own zone, to the millisecond; false when the text cannot be read.
    bool wallTime(TDateTime* out) const;
    // An expression that gives the stored value back; empty for a null date.
    QString spelling() const;
};
