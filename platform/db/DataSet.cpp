/*
 * Implements the dataset layer: a scanner for :NAME bind markers, typed reads and writes of
 * fields, named parameters, an in-memory dataset with a current row, and the query that fills it.
 * A TField holds only its dataset and column index, so every read goes through the dataset's
 * virtual ValueAt and every write through SetValueAt. The base dataset's SetValueAt always raises;
 * a subclass that overrides it makes rows editable. Navigation calls DoBeforeScroll before moving
 * and Notify after. TSQLQuery turns its SQL lines and parameters into a DbRequest, and the result
 * that comes back becomes the dataset's rows.
 */
#include "DataSet.h"
#include "SQLConnection.h"

#include <cmath>

QStringList FindBindNames(const QString& text)
{
    QStringList names;
    const int n = int(text.size());
    int i = 0;
    auto isNameChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
    };
    while (i < n) {
        const QChar c = text.at(i);
        // A literal with no closing quote runs to the end of the text. After the inner loop, i
        // sits on the closing quote and the ++i below steps past it.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside stays inside the literal.
            ++i;
            while (i < n) {
                if (text.at(i) == c) {
                    if (i + 1 < n && text.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':')) {
            // Stepping over both characters keeps the second colon of "x::int" from being read as
            // the start of a marker.
            if (i + 1 < n && (text.at(i + 1) == QLatin1Char(':') || text.at(i + 1) == QLatin1Char('='))) {
                i += 2;
                continue;
            }
            int j = i + 1;
            while (j < n && isNameChar(text.at(j)))
                ++j;
            // A colon followed by no name character, as in ": x", gives no name.
            if (j > i + 1) {
                const QString name = text.mid(i + 1, j - i - 1);
                bool seen = false;
                // Duplicates are compared case-insensitively and the first spelling is kept: ":Id
                // ... :ID" gives ["Id"].
                for (const QString& s : names)
                    seen = seen || s.compare(name, Qt::CaseInsensitive) == 0;
                if (!seen)
                    names.append(name);
            }
            i = j;
        } else {
            ++i;
        }
    }
    return names;
}

// ---- TField ----

const DbValue& TField::Value() const
{
    return m_owner->ValueAt(m_index);
}

QString TField::FieldName() const
{
    return m_owner->Columns().at(m_index).name;
}

TFieldType TField::DataType() const
{
    return m_owner->Columns().at(m_index).type;
}

bool TField::IsNull() const
{
    return Value().isNull();
}

QString TField::AsString() const
{
    const DbValue& v = Value();
    switch (v.kind) {
    case DbValue::Null:
        return QString();
    case DbValue::Text:
        return v.text();
    case DbValue::Integer:
        return QString::number(v.integer);
    case DbValue::Float:
        return QString::number(v.number, 'g', 15);
    case DbValue::DateTime:
        // A date-time that carries no server text is shown in the program's standard format.
        return v.text().isEmpty() ? kalyx::dateTimeToText(v.dateTime) : v.text();
    }
    return QString();
}

namespace {
// A number of a damaged store (1e308, inf) has no integer: it is refused like a text that is none.
qint64 integerOf(double value)
{
    // -2^63 converts, 2^63 does not; nan fails both tests.
    constexpr double kLimit = 9223372036854775808.0;
    // std::round rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    const double r = std::round(value);
    if (!(r >= -kLimit && r < kLimit))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(QString::number(value, 'g', 15)));
    return qint64(r);
}
} // namespace

qint64 TField::AsInteger() const
{
    const DbValue& v = Value();
    switch (v.kind) {
    case DbValue::Null:
        return 0;
    case DbValue::Integer:
        return v.integer;
    case DbValue::Float:
        return integerOf(v.number);
    case DbValue::DateTime:
        // The time of day is cut off before rounding, so 45000.75 gives 45000, not 45001.
        return integerOf(std::trunc(v.dateTime));
    case DbValue::Text: {
        bool ok = false;
        // Blanks around the text are ignored, so " 42 " reads as 42; "4.2" fails toLongLong and
        // raises.
        const qint64 r = v.text().trimmed().toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.text()));
        return r;
    }
    }
    return 0;
}

double TField::AsFloat() const
{
    const DbValue& v = Value();
    switch (v.kind) {
    case DbValue::Null:
        return 0.0;
    case DbValue::Integer:
        return double(v.integer);
    case DbValue::Float:
        return v.number;
    case DbValue::DateTime:
        return v.dateTime;
    case DbValue::Text: {
        bool ok = false;
        const double r = v.text().trimmed().toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.text()));
        return r;
    }
    }
    return 0.0;
}

TDateTime TField::AsDateTime() const
{
    const DbValue& v = Value();
    // A number no date can have (a damaged store's 1e308 or nan) reads as no date, like null. An
    // interval is a length in days, which may go beyond the years of a date.
    const bool interval = DataType() == ftInterval;
    auto date = [interval](double d) {
        const bool valid =
            interval ? std::isfinite(d) && std::fabs(d) <= kalyx::kLongestSpanDays : kalyx::isValidDateTime(d);
        return valid ? d : 0.0;
    };
    switch (v.kind) {
    case DbValue::Null:
        return 0.0;
    case DbValue::DateTime:
        return date(v.dateTime);
    case DbValue::Integer:
        return date(double(v.integer));
    case DbValue::Float:
        return date(v.number);
    case DbValue::Text: {
        // Empty text reads as no date, like null, instead of raising.
        if (v.text().isEmpty())
            return 0.0;
        TDateTime r = 0;
        if (!kalyx::textToDateTime(v.text(), &r))
            throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(v.text()));
        return r;
    }
    }
    return 0.0;
}

void TField::SetValue(const DbValue& value)
{
    m_owner->SetValueAt(m_index, value);
}

void TField::SetAsString(const QString& value)
{
    SetValue(DbValue::fromText(value));
}

void TField::SetAsInteger(qint64 value)
{
    SetValue(DbValue::fromInteger(value));
}

void TField::SetAsFloat(double value)
{
    SetValue(DbValue::fromFloat(value));
}

void TField::Clear()
{
    SetValue(DbValue::null());
}

bool TField::AsBoolean() const
{
    const DbValue& v = Value();
    // Only the text "TRUE", in any case, is true, so a text "1" reads false. Every other kind goes
    // through AsInteger: null is false, a float 0.4 rounds to 0 and is false, 0.6 is true.
    if (v.kind == DbValue::Text)
        return v.text().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    return AsInteger() != 0;
}

// ---- TParam / TParams ----

void TParam::SetAsString(const QString& v)
{
    m_value = DbValue::fromText(v);
    // The recorded type travels with the bind into the request.
    m_type = ftString;
}

void TParam::SetAsInteger(qint64 v)
{
    m_value = DbValue::fromInteger(v);
    m_type = ftInteger;
}

void TParam::SetAsFloat(double v)
{
    m_value = DbValue::fromFloat(v);
    m_type = ftFloat;
}

void TParam::SetAsDateTime(TDateTime v)
{
    m_value = DbValue::fromDateTime(v);
    m_type = ftDateTime;
}

void TParam::Clear()
{
    // The type set by the last setter is kept; only the value becomes null.
    m_value = DbValue::null();
}

QString TParam::AsString() const
{
    switch (m_value.kind) {
    case DbValue::Null:
        return QString();
    case DbValue::Text:
        return m_value.text();
    case DbValue::Integer:
        return QString::number(m_value.integer);
    case DbValue::Float:
        return QString::number(m_value.number, 'g', 15);
    case DbValue::DateTime:
        // Always uses the standard format, whereas TField::AsString prefers the value's own text.
        return kalyx::dateTimeToText(m_value.dateTime);
    }
    return QString();
}

TParam* TParams::FindParam(const QString& name)
{
    for (auto& p : m_items)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

TParam& TParams::ParamByName(const QString& name)
{
    if (TParam* p = FindParam(name))
        return *p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

void TParams::SetNames(const QStringList& names)
{
    // Builds the list in the new order, copying the value and type of any parameter whose name is
    // found case-insensitively. A value assigned before the statement text was edited therefore
    // survives, and names no longer present are dropped.
    QVector<TParam> items;
    for (const QString& n : names) {
        TParam* old = FindParam(n);
        items.append(old ? *old : TParam(n));
    }
    m_items = std::move(items);
}

// ---- TDataSet ----

TDataSet::~TDataSet()
{
    // From the base destructor the call reaches TDataSet's own Notify, so observers receive
    // Destroyed directly.
    Notify(DataSetEvent::Destroyed);
}

void TDataSet::Close()
{
    if (!m_active)
        return;
    // Runs while the dataset is still active and its rows are still in place.
    DoBeforeClose();
    m_active = false;
    m_columns.clear();
    m_rows.clear();
    m_current = 0;
    Notify(DataSetEvent::Closed);
}

// Opening always starts at the first row, with Eof already true when the result is empty.
void TDataSet::SetResult(DbResult result)
{
    m_columns = std::move(result.columns);
    m_rows = std::move(result.rows);
    m_current = 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    m_active = true;
    Notify(DataSetEvent::Opened);
}

void TDataSet::First()
{
    // The position is reset and Scrolled is sent even on a closed dataset; only the hook needs an
    // open one.
    if (m_active)
        DoBeforeScroll();
    m_current = 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    Notify(DataSetEvent::Scrolled);
}

void TDataSet::Next()
{
    if (!m_active)
        return;
    DoBeforeScroll();
    m_bof = false;
    // On the last row the index stays where it is and only Eof is set: with 3 rows at index 2,
    // Next leaves index 2 and sets Eof.
    if (m_current + 1 < m_rows.size())
        ++m_current;
    else
        m_eof = true;
    Notify(DataSetEvent::Scrolled);
}

void TDataSet::Prior()
{
    if (!m_active)
        return;
    DoBeforeScroll();
    m_eof = false;
    if (m_current > 0)
        --m_current;
    else
        m_bof = true;
    Notify(DataSetEvent::Scrolled);
}

void TDataSet::Last()
{
    if (!m_active)
        return;
    DoBeforeScroll();
    m_current = m_rows.isEmpty() ? 0 : int(m_rows.size()) - 1;
    m_eof = true;
    m_bof = m_rows.isEmpty();
    Notify(DataSetEvent::Scrolled);
}

void TDataSet::SetRecNo(int recNo)
{
    if (!m_active)
        return;
    // The hook runs even on an empty result, and then no Scrolled is sent.
    DoBeforeScroll();
    if (m_rows.isEmpty())
        return;
    // RecNo is 1-based and clamped: 0 goes to row 1, and 99 on three rows goes to row 3.
    m_current = qBound(0, recNo - 1, int(m_rows.size()) - 1);
    m_bof = m_current == 0;
    m_eof = false;
    Notify(DataSetEvent::Scrolled);
}

void TDataSet::SetCurrentIndex(int index)
{
    // The bound is size rather than size - 1 so a row being appended can be current. No hook runs
    // and no event is sent.
    m_current = qBound(0, index, int(m_rows.size()));
    m_bof = m_current == 0;
    m_eof = m_rows.isEmpty();
}

int TDataSet::ColumnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TDataSet::HasField(const QString& name) const
{
    return m_active && ColumnIndex(name) >= 0;
}

TField TDataSet::FieldByName(const QString& name)
{
    if (!m_active)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    const int i = ColumnIndex(name);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return TField(this, i);
}

TField TDataSet::Fields(int index)
{
    if (!m_active || index < 0 || index >= m_columns.size())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return TField(this, index);
}

QStringList TDataSet::FieldNames() const
{
    QStringList r;
    for (const auto& c : m_columns)
        r.append(c.name);
    return r;
}

const DbValue& TDataSet::ValueAt(int column) const
{
    static const DbValue nullValue;
    // An open result without rows still has its fields; they read as null.
    if (!m_active || m_rows.isEmpty() || m_current >= m_rows.size())
        return nullValue;
    const auto& row = m_rows.at(m_current);
    // Columns beyond the end of a short row read as null.
    return column < row.size() ? row.at(column) : nullValue;
}

void TDataSet::SetValueAt(int, const DbValue&)
{
    throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
}

namespace {
// Positions and other numbers are looked up by their decimal text: 2 matches "2", " 2" and "2.0".
bool numberMatches(const DbValue& v, TFieldType type, const QString& wanted)
{
    // The wanted text must parse as a number or nothing matches. An integer text is compared
    // exactly against integer values, avoiding double rounding of large numbers, while "2.0" is
    // not integer text and is compared as the double 2.0.
    const QString t = wanted.trimmed();
    bool isInteger = false;
    const qint64 whole = t.toLongLong(&isInteger);
    bool isNumber = false;
    const double number = t.toDouble(&isNumber);
    if (!isNumber)
        return false;
    switch (v.kind) {
    case DbValue::Integer:
        return isInteger ? v.integer == whole : double(v.integer) == number;
    case DbValue::Float:
        return v.number == number;
    case DbValue::Text: {
        // A stored text is compared as a number only in numeric columns, so "2" does not find " 2"
        // in a string column.
        if (type != ftInteger && type != ftFloat)
            return false;
        bool ok = false;
        const double stored = v.text().trimmed().toDouble(&ok);
        return ok && stored == number;
    }
    default:
        return false;
    }
}
} // namespace

bool TDataSet::Locate(const QString& fieldName, const QString& value, bool caseInsensitive, bool partialKey)
{
    if (!m_active)
        return false;
    const int col = ColumnIndex(fieldName);
    if (col < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(fieldName));
    // The hook runs before the search, so a pending row is settled even when nothing matches.
    DoBeforeScroll();
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const TFieldType type = m_columns.at(col).type;
    const int saved = m_current;
    // The loop moves m_current because TField reads the current row through ValueAt. A partial key
    // compares only the text prefix and never numbers.
    for (int r = 0; r < m_rows.size(); ++r) {
        m_current = r;
        const QString text = TField(this, col).AsString();
        const bool hit = partialKey ? text.startsWith(value, cs)
                                    : text.compare(value, cs) == 0 || numberMatches(ValueAt(col), type, value);
        if (hit) {
            m_bof = r == 0;
            m_eof = false;
            Notify(DataSetEvent::Scrolled);
            return true;
        }
    }
    // A failed search returns to the saved row and sends no Scrolled.
    m_current = saved;
    return false;
}

int TDataSet::AddObserver(std::function<void(DataSetEvent)> observer)
{
    // Ids start at 1 and are never reused, so removing an old id cannot remove a newer observer.
    m_observers[++m_nextObserver] = std::move(observer);
    return m_nextObserver;
}

void TDataSet::RemoveObserver(int id)
{
    m_observers.erase(id);
}

void TDataSet::Notify(DataSetEvent e)
{
    // Iterating a copy lets an observer remove itself, or add another, while it is being called.
    const auto copy = m_observers;
    for (const auto& [id, o] : copy)
        o(e);
}

// ---- TSQLQuery ----

QString TSQLQuery::Text() const
{
    QString t;
    for (const QString& line : SQL) {
        t += line;
        // Every line, the last included, ends with CR LF.
        t += QLatin1String("\r\n");
    }
    return t;
}

void TSQLQuery::SyncParams()
{
    const QString t = Text();
    // Names are rescanned only when the text changes, so values set between calls are kept.
    if (t == m_paramsText)
        return;
    m_paramsText = t;
    m_params.SetNames(ParamCheck ? FindBindNames(t) : QStringList());
}

TParams& TSQLQuery::Params()
{
    SyncParams();
    return m_params;
}

DbRequest TSQLQuery::BuildRequest(bool wantRows)
{
    if (!m_connection)
        throw EDatabaseError(QStringLiteral("Missing SQLConnection property"));
    if (!m_connection->Connected())
        throw EDatabaseError(QStringLiteral("Not connected to the database"));
    DbRequest r;
    r.text = Text();
    // With ParamCheck off the request is raw and carries no binds.
    r.raw = !ParamCheck;
    r.wantRows = wantRows;
    if (ParamCheck) {
        // The binds follow the current text, in the order of first appearance.
        SyncParams();
        for (int i = 0; i < m_params.Count(); ++i) {
            const TParam& p = m_params.Items(i);
            r.binds.append(DbBind{p.Name(), p.Value(), p.DataType()});
        }
    }
    return r;
}

void TSQLQuery::Open()
{
    // Closing first means a request that throws leaves the dataset closed, not showing the old
    // rows.
    Close();
    DbRequest r = BuildRequest(true);
    SetResult(m_connection->Run(r));
}

void TSQLQuery::ExecSQL()
{
    DbRequest r = BuildRequest(false);
    // Only the affected count is kept; the dataset's rows and state are untouched.
    m_rowsAffected = m_connection->Run(r).rowsAffected;
}

void TSimpleDataSet::SetCommandText(const QString& text)
{
    m_commandText = text;
    // The command text becomes the single line of SQL, replacing any earlier lines.
    SQL = QStringList{text};
}
