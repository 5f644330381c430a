#include "StoredDate.h"

#include "core/QVXMisc.h"
#include "platform/db/DataSet.h"

#include <QDate>
#include <QStringList>
#include <QTime>

using namespace kalyx;

namespace {
const char* const kMask = "DD.MM.YYYY HH24:MI:SS.FF TZR";

// A region zone is named by letters; an offset starts with its sign.
bool isRegionZone(const QString& zone)
{
    return !zone.isEmpty() && zone[0].isLetter();
}
} // namespace

QString TStoredDate::selectItems(const QString& alias, const QString& column)
{
    return QStringLiteral("to_char(%1.%2, '%3') %2_TZ, to_char(%1.%2, 'TZD') %2_TZD")
        .arg(alias, column, QString::fromLatin1(kMask));
}

TStoredDate TStoredDate::read(TDataSet& data, const QString& column)
{
    TStoredDate d;
    d.isNull = data.FieldByName(column).IsNull();
    if (d.isNull)
        return d;
    d.text = data.FieldByName(column + QStringLiteral("_TZ")).AsString();
    if (isRegionZone(d.zone()))
        d.abbreviation = data.FieldByName(column + QStringLiteral("_TZD")).AsString().trimmed();
    return d;
}

QString TStoredDate::zone() const
{
    return text.section(QLatin1Char(' '), -1);
}

bool TStoredDate::wallTime(TDateTime* out) const
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return false;
    const QDate date = QDate::fromString(parts[0], QStringLiteral("dd.MM.yyyy"));
    const QStringList clock = parts[1].split(QLatin1Char('.'));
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
    if (!abbreviation.isEmpty()) {
        value += QLatin1Char(' ') + abbreviation;
        mask += QLatin1String(" TZD");
    }
    return QStringLiteral("TO_TIMESTAMP_TZ('%1', '%2')").arg(EscapeQuotes(value), mask);
}
