#include "JobSavePlan.h"

#include <QStringList>

QSet<int> JobArgumentValuesAfter(const QSet<int>& stored, const QList<int>& reset, const QList<int>& set)
{
    QSet<int> after = stored;
    for (const int n : reset)
        after.remove(n);
    for (const int n : set)
        after.insert(n);
    return after;
}

QString JobNotRunnableReason(const TJobRunnableState& state)
{
    if (state.hasProgram) {
        if (!state.programVisible)
            return QString();
        if (!state.programEnabled)
            return QStringLiteral("its program \"%1\".\"%2\" is disabled").arg(state.programOwner, state.programName);
    }
    QStringList missing;
    for (int i = 1; i <= state.argumentCount && missing.size() < 20; ++i)
        if (!state.valuePositions.contains(i) && !(state.hasProgram && state.programDefaults.contains(i)))
            missing << QString::number(i);
    if (missing.isEmpty())
        return QString();
    return missing.size() == 1 ? QStringLiteral("the argument at position %1 has no value").arg(missing.first())
                               : QStringLiteral("the arguments at the positions %1 have no value")
                                     .arg(missing.join(QStringLiteral(", ")));
}

namespace {
bool isNone(const QString& date)
{
    const QString t = date.trimmed();
    return t.isEmpty() || t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
}
} // namespace

TDateCallOrder OrderDateCalls(const TDatePair& stored, const TDatePair& sent, bool sendStart, bool sendEnd,
                              const TEndsBefore& endsBefore)
{
    if (!sendStart && !sendEnd)
        return TDateCallOrder::StartFirst;
    auto accepted = [&](const QString& start, const QString& end) {
        return isNone(start) || isNone(end) || !endsBefore(end, start);
    };
    const QString start = sendStart ? sent.start : stored.start;
    const QString end = sendEnd ? sent.end : stored.end;
    if (!accepted(start, end))
        return TDateCallOrder::None;
    // One call leaves the dates as they end up.
    if (!sendStart || !sendEnd || accepted(start, stored.end))
        return TDateCallOrder::StartFirst;
    if (accepted(stored.start, end))
        return TDateCallOrder::EndFirst;
    return TDateCallOrder::None;
}
