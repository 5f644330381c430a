/*
 * Reads timestamp-with-zone columns as text in one fixed mask plus a zone abbreviation, and builds
 * the SQL expressions that send dates back. TStoredDate splits that text into zone, fraction and
 * wall time; spelling() gives the stored value back unchanged, while spellingAt() builds one for a
 * wall time from the pickers and keeps the stored fraction. TObjectDates holds the start, the end
 * and the session zone: a query must select selectItems() and read() must take its row, or reset()
 * must run for a new object, before zones or spellings are asked for. Its static queries against
 * dual check and compare expressions on the server before a save.
 */
#include "StoredDate.h"

#include "QVXStartEndFrame.h"

#include "core/QVXMisc.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"

#include <QLabel>

#include <QDate>
#include <QStringList>
#include <QTime>

using namespace kalyx;

namespace {
// The parts are separated by single spaces; zone(), fraction() and wallTime() split on those
// spaces and on the point, so the mask and those readers must change together.
const char* const kMask = "DD.MM.YYYY HH24:MI:SS.FF TZR";

// A region zone is named by letters; an offset starts with its sign.
bool isRegionZone(const QString& zone)
{
    return !zone.isEmpty() && zone[0].isLetter();
}
} // namespace

QString TStoredDate::selectItems(const QString& alias, const QString& column)
{
    // The column name goes into both aliases: alias "s" with START_DATE reads START_DATE_TZ and
    // START_DATE_TZD.
    return QStringLiteral("to_char(%1.%2, '%3') %2_TZ, to_char(%1.%2, 'TZD') %2_TZD")
        .arg(alias, column, QString::fromLatin1(kMask));
}

TStoredDate TStoredDate::read(TDataSet& data, const QString& column)
{
    TStoredDate d;
    // Nullness comes from the plain column, so that column must be selected beside the items from
    // selectItems().
    d.isNull = data.FieldByName(column).IsNull();
    if (d.isNull)
        return d;
    d.text = data.FieldByName(column + QStringLiteral("_TZ")).AsString();
    // For an offset zone the abbreviation stays empty, so spelling() adds no TZD for it.
    if (isRegionZone(d.zone()))
        d.abbreviation = data.FieldByName(column + QStringLiteral("_TZD")).AsString().trimmed();
    return d;
}

QString TStoredDate::zone() const
{
    // The last space-separated part: a text ending in " +02:00" gives "+02:00".
    return isNull ? QString() : text.section(QLatin1Char(' '), -1);
}

QString TStoredDate::fraction() const
{
    if (isNull)
        return QString();
    // The second part is the clock: "10:15:30.123456" gives the fraction "123456".
    const QString clock = text.section(QLatin1Char(' '), 1, 1);
    const int point = clock.indexOf(QLatin1Char('.'));
    return point < 0 ? QString() : clock.mid(point + 1);
}

bool TStoredDate::wallTime(TDateTime* out) const
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return false;
    const QDate date = QDate::fromString(parts[0], QStringLiteral("dd.MM.yyyy"));
    const QStringList clock = parts[1].split(QLatin1Char('.'));
    // split always returns at least one element, so clock[0] exists even when there is no point.
    QTime time = QTime::fromString(clock[0], QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return false;
    if (clock.size() > 1)
        time = time.addMSecs((clock[1] + QStringLiteral("000")).left(3).toInt());
    *out = toDateTime(date, time);
    return true;
}

QString TStoredDate::spelling() const
{
    if (isNull)
        return QString();
    QString value = text;
    QString mask = QString::fromLatin1(kMask);
    // The abbreviation follows the zone and the mask gains TZD, so the server takes the same pass
    // through a repeated hour as was stored.
    if (!abbreviation.isEmpty()) {
        value += QLatin1Char(' ') + abbreviation;
        mask += QLatin1String(" TZD");
    }
    return QStringLiteral("TO_TIMESTAMP_TZ('%1', '%2')").arg(EscapeQuotes(value), mask);
}

QString TStoredDate::spellingAt(TDateTime wall, const QString& zone) const
{
    const DateTimeParts p = decodeDateTime(wall);
    QString value =
        QString::asprintf("%02d.%02d.%04d %02d:%02d:%02d", p.day, p.month, p.year, p.hour, p.minute, p.second);
    QString mask = QStringLiteral("DD.MM.YYYY HH24:MI:SS");
    const QString digits = fraction();
    if (!digits.isEmpty()) {
        value += QLatin1Char('.') + digits;
        mask += QLatin1String(".FF");
    }
    // Without a zone to name the server's session zone applies.
    if (zone.isEmpty())
        return QStringLiteral("TO_TIMESTAMP('%1', '%2')").arg(value, mask);
    // Only the zone needs escaping; the value is built from digits alone.
    return QStringLiteral("TO_TIMESTAMP_TZ('%1 %2', '%3 TZR')").arg(value, EscapeQuotes(zone), mask);
}

QString TObjectDates::sessionZone(TSQLConnection* connection)
{
    // Without a connection the zone is empty, and spellingAt() falls back to TO_TIMESTAMP.
    if (!connection)
        return QString();
    TSQLQuery query;
    try {
        query.SetSQLConnection(connection);
        query.SQL = QStringList{QStringLiteral("select SESSIONTIMEZONE SESSION_ZONE from dual")};
        query.Open();
        const QString zone = query.FieldByName(QStringLiteral("SESSION_ZONE")).AsString().trimmed();
        query.Close();
        return zone;
    } catch (const std::exception&) {
        // Without it a new date is spelled without a zone, which the server takes for the session's.
        return QString();
    }
}

QString TObjectDates::selectItems(const QString& alias)
{
    return TStoredDate::selectItems(alias, QStringLiteral("START_DATE")) + QStringLiteral(", ") +
           TStoredDate::selectItems(alias, QStringLiteral("END_DATE")) +
           QStringLiteral(", SESSIONTIMEZONE SESSION_ZONE");
}

void TObjectDates::reset(const QString& sessionZone)
{
    m_start = TStoredDate();
    m_end = TStoredDate();
    m_sessionZone = sessionZone;
}

void TObjectDates::read(TDataSet& data)
{
    m_start = TStoredDate::read(data, QStringLiteral("START_DATE"));
    m_end = TStoredDate::read(data, QStringLiteral("END_DATE"));
    // Read from the same row as the dates, through the SESSION_ZONE item that selectItems() adds.
    m_sessionZone = data.FieldByName(QStringLiteral("SESSION_ZONE")).AsString().trimmed();
}

QString TObjectDates::zoneOf(const TStoredDate& date, const TStoredDate& other) const
{
    // A null start with an end stored in "+02:00" is shown and sent in "+02:00" too.
    if (!date.zone().isEmpty())
        return date.zone();
    if (!other.zone().isEmpty())
        return other.zone();
    return m_sessionZone;
}

QString TObjectDates::zoneCaption(const QString& zone)
{
    return zone.toUpper();
}

void TObjectDates::showZones(TFrameStartEndDate* frame) const
{
    const struct
    {
        QLabel* label;
        QString zone;
    } dates[] = {{frame->LBStartZone(), startZone()}, {frame->LBEndZone(), endZone()}};
    for (const auto& d : dates) {
        // Both labels are always set, even when a date is not used.
        d.label->setText(zoneCaption(d.zone));
        // A long region name may not fit beside the pickers.
        d.label->setToolTip(zoneCaption(d.zone));
    }
}

bool TObjectDates::endsBeforeOnServer(TSQLConnection* connection, const QString& end, const QString& start)
{
    try {
        TSQLQuery query;
        query.SetSQLConnection(connection);
        // The expressions hold colons in their times; as in checkOnServer, parameter checking is
        // off for them.
        query.ParamCheck = false;
        query.SQL = QStringList{
            QStringLiteral("select case when %1 < %2 then 1 else 0 end END_FIRST from dual").arg(end, start)};
        query.Open();
        return query.FieldByName(QStringLiteral("END_FIRST")).AsInteger() == 1;
    } catch (const std::exception&) {
        // Any failure counts as not before, so the caller does not refuse the save on this test
        // alone.
        return false;
    }
}

void TObjectDates::checkOnServer(TSQLConnection* connection, const QStringList& spellings)
{
    if (spellings.isEmpty() || !connection)
        return;
    QStringList items;
    for (int i = 0; i < spellings.size(); ++i)
        items << QStringLiteral("%1 D%2").arg(spellings[i]).arg(i + 1);
    TSQLQuery query;
    query.SetSQLConnection(connection);
    query.ParamCheck = false;
    query.SQL =
        QStringList{QStringLiteral("select ") + items.join(QStringLiteral(", ")) + QStringLiteral(" from dual")};
    // A refused expression throws out of Open, so Close is reached only when every date was read.
    query.Open();
    query.Close();
}
