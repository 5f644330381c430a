#include "OciSession.h"

#include "OciLibrary.h"
#include "OciValues.h"

#include "platform/Secrets.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Larger than any message the client gives in one record.
constexpr ub4 kMessageBuffer = 4096;
// Memory one array fetch may take for its row buffers, the most rows it fetches at once, and the
// memory the client may use to prefetch rows beyond them.
constexpr qint64 kFetchBudget = 4 * 1024 * 1024;
constexpr ub4 kMaxFetchRows = 500;
constexpr ub4 kPrefetchMemory = 16 * 1024 * 1024;

} // namespace

// ---- errors ----

QString OciSession::errorText(void* handle, ub4 type, sb4* firstCode) const
{
    QStringList lines;
    if (firstCode)
        *firstCode = 0;
    for (ub4 record = 1; handle; ++record) {
        OraText buffer[kMessageBuffer];
        buffer[0] = 0;
        sb4 code = 0;
        if (m_api->ErrorGet(handle, record, nullptr, &code, buffer, kMessageBuffer, type) != OCI_SUCCESS)
            break;
        if (record == 1 && firstCode)
            *firstCode = code;
        lines << QString::fromUtf8(reinterpret_cast<const char*>(buffer)).trimmed();
    }
    return lines.join(QLatin1Char('\n'));
}

void OciSession::check(sword rc, const char* call) const
{
    if (rc == OCI_SUCCESS || rc == OCI_SUCCESS_WITH_INFO)
        return;
    sb4 code = 0;
    QString text = rc == OCI_ERROR ? errorText(m_err, OCI_HTYPE_ERROR, &code) : QString();
    if (text.isEmpty())
        text = QStringLiteral("%1 failed with status %2").arg(QLatin1String(call)).arg(rc);
    throw EDatabaseError(text, code);
}

// ---- logon and logoff ----

std::unique_ptr<OciSession> OciSession::logon(std::shared_ptr<const OciApi> api, const DbConnectParams& params,
                                              QStringList* warnings)
{
    std::unique_ptr<OciSession> s(new OciSession(std::move(api)));
    const OciApi& oci = *s->m_api;
    sword rc = oci.EnvNlsCreate(&s->m_env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                OCI_AL32UTF8_CSID, OCI_AL32UTF8_CSID);
    if (rc != OCI_SUCCESS) {
        QString text = s->m_env ? s->errorText(s->m_env, OCI_HTYPE_ENV, nullptr) : QString();
        if (text.isEmpty())
            text = QStringLiteral("The Oracle client could not create its environment (OCIEnvNlsCreate status %1).")
                       .arg(rc);
        throw EDatabaseError(text);
    }
    auto alloc = [&](void** handle, ub4 type) {
        if (oci.HandleAlloc(s->m_env, handle, type, 0, nullptr) != OCI_SUCCESS)
            throw EDatabaseError(QStringLiteral("The Oracle client could not allocate a handle of type %1.").arg(type));
    };
    alloc(reinterpret_cast<void**>(&s->m_err), OCI_HTYPE_ERROR);
    alloc(reinterpret_cast<void**>(&s->m_srv), OCI_HTYPE_SERVER);
    alloc(reinterpret_cast<void**>(&s->m_svc), OCI_HTYPE_SVCCTX);
    alloc(reinterpret_cast<void**>(&s->m_ses), OCI_HTYPE_SESSION);

    const QByteArray database = params.database.toUtf8();
    s->check(oci.ServerAttach(s->m_srv, s->m_err, reinterpret_cast<const OraText*>(database.constData()),
                              sb4(database.size()), OCI_DEFAULT),
             "OCIServerAttach");
    s->m_attached = true;
    s->check(oci.AttrSet(s->m_svc, OCI_HTYPE_SVCCTX, s->m_srv, 0, OCI_ATTR_SERVER, s->m_err), "OCIAttrSet");
    QByteArray user = params.userName.toUtf8();
    s->check(oci.AttrSet(s->m_ses, OCI_HTYPE_SESSION, user.data(), ub4(user.size()), OCI_ATTR_USERNAME, s->m_err),
             "OCIAttrSet");
    {
        // Our copy of the password lives only while the client takes it, and is wiped on every way out.
        SecretBytes password(params.password);
        s->check(oci.AttrSet(s->m_ses, OCI_HTYPE_SESSION, password.data(), ub4(password.size()), OCI_ATTR_PASSWORD,
                             s->m_err),
                 "OCIAttrSet");
        rc = oci.SessionBegin(s->m_svc, s->m_err, s->m_ses, OCI_CRED_RDBMS, OCI_DEFAULT);
    }
    s->check(rc, "OCISessionBegin");
    s->m_begun = true;
    // ORA-28002 and the like: logged on, with a message for the user.
    if (rc == OCI_SUCCESS_WITH_INFO && warnings) {
        const QString text = s->errorText(s->m_err, OCI_HTYPE_ERROR, nullptr);
        if (!text.isEmpty())
            warnings->append(text);
    }
    s->check(oci.AttrSet(s->m_svc, OCI_HTYPE_SVCCTX, s->m_ses, 0, OCI_ATTR_SESSION, s->m_err), "OCIAttrSet");
    return s;
}

OciSession::~OciSession()
{
    release();
}

void OciSession::disconnect()
{
    release();
}

void OciSession::release()
{
    if (!m_env)
        return;
    // A lost session fails to end cleanly; its handles go all the same.
    if (m_begun)
        m_api->SessionEnd(m_svc, m_err, m_ses, OCI_DEFAULT);
    if (m_attached)
        m_api->ServerDetach(m_srv, m_err, OCI_DEFAULT);
    m_begun = m_attached = false;
    // Freeing the environment frees every handle allocated under it.
    m_api->HandleFree(m_env, OCI_HTYPE_ENV);
    m_env = nullptr;
    m_err = nullptr;
    m_srv = nullptr;
    m_svc = nullptr;
    m_ses = nullptr;
}

// ---- statements ----

namespace {

enum class Fetch
{
    Text,
    Number,
    Double,
    Date,
    Timestamp,
    TimestampTz,
    TimestampLtz,
    Interval,
    Clob
};

struct Column
{
    DbColumn info;
    Fetch fetch = Fetch::Text;
    ub2 dty = SQLT_STR;
    sb4 size = 0;        // bytes of one row's buffer
    ub4 descType = 0;    // descriptor type for descriptor columns
    int precision = 0;   // leading precision of intervals
    int fsPrecision = 6; // fractional seconds of time stamps and intervals
    QByteArray buffer;   // rows x size
    std::vector<void*> descriptors;
    std::vector<sb2> indicators;
    std::vector<ub2> lengths;
    std::vector<ub2> codes;
};

struct BindBuffer
{
    QByteArray data;
    sb2 indicator = 0;
    void* descriptor = nullptr;
    ub4 descType = 0;
};

// Releases the statement and every descriptor allocated for it, also when the run throws.
class Statement
{
public:
    Statement(const OciSession& s) : m_s(s) {}
    ~Statement()
    {
        const OciApi& oci = m_s.api();
        for (Column& c : columns)
            for (void* d : c.descriptors)
                if (d)
                    oci.DescriptorFree(d, c.descType);
        for (BindBuffer& b : binds)
            if (b.descriptor)
                oci.DescriptorFree(b.descriptor, b.descType);
        if (stmt)
            oci.StmtRelease(stmt, m_s.err(), nullptr, 0, OCI_DEFAULT);
    }
    OCIStmt* stmt = nullptr;
    std::vector<Column> columns;
    std::vector<BindBuffer> binds; // reserved up front: the client keeps pointers into it

private:
    const OciSession& m_s;
};

void describe(const OciSession& s, OCIStmt* stmt, Column& c, ub4 position)
{
    const OciApi& oci = s.api();
    void* param = nullptr;
    s.check(oci.ParamGet(stmt, OCI_HTYPE_STMT, s.err(), &param, position), "OCIParamGet");
    ub2 type = 0, dataSize = 0;
    sb2 precision = 0;
    sb1 scale = 0;
    OraText* name = nullptr;
    ub4 nameLength = 0;
    try {
        s.check(oci.AttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, s.err()), "OCIAttrGet");
        s.check(oci.AttrGet(param, OCI_DTYPE_PARAM, &name, &nameLength, OCI_ATTR_NAME, s.err()), "OCIAttrGet");
        s.check(oci.AttrGet(param, OCI_DTYPE_PARAM, &dataSize, nullptr, OCI_ATTR_DATA_SIZE, s.err()), "OCIAttrGet");
        s.check(oci.AttrGet(param, OCI_DTYPE_PARAM, &precision, nullptr, OCI_ATTR_PRECISION, s.err()), "OCIAttrGet");
        s.check(oci.AttrGet(param, OCI_DTYPE_PARAM, &scale, nullptr, OCI_ATTR_SCALE, s.err()), "OCIAttrGet");
    } catch (...) {
        oci.DescriptorFree(param, OCI_DTYPE_PARAM);
        throw;
    }
    c.info.name = QString::fromUtf8(reinterpret_cast<const char*>(name), int(nameLength));
    oci.DescriptorFree(param, OCI_DTYPE_PARAM);

    switch (type) {
    case SQLT_NUM:
        c.fetch = Fetch::Number;
        c.dty = SQLT_VNU;
        c.size = OCI_NUMBER_SIZE;
        c.info.type = scale == 0 && precision > 0 ? ftInteger : ftFloat;
        break;
    case SQLT_IBFLOAT:
    case SQLT_IBDOUBLE:
    case SQLT_BFLOAT:
    case SQLT_BDOUBLE:
        c.fetch = Fetch::Double;
        c.dty = SQLT_BDOUBLE;
        c.size = sizeof(double);
        c.info.type = ftFloat;
        break;
    case SQLT_DAT:
        c.fetch = Fetch::Date;
        c.dty = SQLT_DAT;
        c.size = 7;
        c.info.type = ftDateTime;
        break;
    case SQLT_TIMESTAMP:
    case SQLT_TYPE_TIMESTAMP:
        c.fetch = Fetch::Timestamp;
        c.dty = SQLT_TIMESTAMP;
        c.descType = OCI_DTYPE_TIMESTAMP;
        c.info.type = ftTimeStamp;
        break;
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TYPE_TIMESTAMP_TZ:
        c.fetch = Fetch::TimestampTz;
        c.dty = SQLT_TIMESTAMP_TZ;
        c.descType = OCI_DTYPE_TIMESTAMP_TZ;
        c.info.type = ftTimeStampTZ;
        break;
    case SQLT_TIMESTAMP_LTZ:
    case SQLT_TYPE_TIMESTAMP_LTZ:
        c.fetch = Fetch::TimestampLtz;
        c.dty = SQLT_TIMESTAMP_LTZ;
        c.descType = OCI_DTYPE_TIMESTAMP_LTZ;
        c.info.type = ftTimeStampTZ;
        break;
    case SQLT_INTERVAL_DS:
    case SQLT_TYPE_INTERVAL_DS:
        c.fetch = Fetch::Interval;
        c.dty = SQLT_INTERVAL_DS;
        c.descType = OCI_DTYPE_INTERVAL_DS;
        c.info.type = ftInterval;
        break;
    case SQLT_CLOB:
        c.fetch = Fetch::Clob;
        c.dty = SQLT_CLOB;
        c.descType = OCI_DTYPE_LOB;
        c.info.type = ftMemo;
        break;
    default:
        // Text, and anything else as the server writes it in text. A character may take up to four
        // bytes in AL32UTF8 whatever the server's own character set.
        c.fetch = Fetch::Text;
        c.dty = SQLT_CHR;
        // LONG columns describe no size: they get the largest buffer a row length can count.
        c.size = type == SQLT_LNG ? 32767 : std::clamp(int(dataSize) * 4, 64, 32767);
        c.info.type = ftString;
        c.info.size = dataSize;
        break;
    }
    if (c.descType) {
        c.size = sizeof(void*);
        c.precision = precision;
        c.fsPrecision = scale >= 0 && scale <= 9 ? scale : 6;
    }
}

DbValue readValue(const OciSession& s, Column& c, ub4 row)
{
    const OciApi& oci = s.api();
    if (c.indicators[row] == -1)
        return DbValue::null();
    const ub1* data = reinterpret_cast<const ub1*>(c.buffer.constData()) + qint64(row) * c.size;
    switch (c.fetch) {
    case Fetch::Text:
        return DbValue::fromText(QString::fromUtf8(reinterpret_cast<const char*>(data), c.lengths[row]));
    case Fetch::Number:
        return OciValues::numberValue(OciValues::numberText(data), c.info.type == ftInteger);
    case Fetch::Double: {
        double d;
        std::memcpy(&d, data, sizeof d);
        return DbValue::fromFloat(d);
    }
    case Fetch::Date:
        return DbValue::fromDateTime(OciValues::fromOraDate(data));
    case Fetch::Timestamp:
    case Fetch::TimestampTz:
    case Fetch::TimestampLtz: {
        auto* dt = static_cast<OCIDateTime*>(c.descriptors[row]);
        sb2 year = 0;
        ub1 month = 0, day = 0, hour = 0, minute = 0, second = 0;
        ub4 fsec = 0;
        s.check(oci.DateTimeGetDate(s.env(), s.err(), dt, &year, &month, &day), "OCIDateTimeGetDate");
        s.check(oci.DateTimeGetTime(s.env(), s.err(), dt, &hour, &minute, &second, &fsec), "OCIDateTimeGetTime");
        const TDateTime wall = OciValues::wallDays(year, month, day, hour, minute, second, fsec);
        if (c.fetch == Fetch::Timestamp)
            return DbValue::fromDateTime(wall);
        sb1 tzHour = 0, tzMinute = 0;
        s.check(oci.DateTimeGetTimeZoneOffset(s.env(), s.err(), dt, &tzHour, &tzMinute),
                "OCIDateTimeGetTimeZoneOffset");
        OciValues::WallParts p;
        p.year = year;
        p.month = month;
        p.day = day;
        p.hour = hour;
        p.minute = minute;
        p.second = second;
        p.nanos = fsec;
        // A time stamp in a region keeps its region's name; a fixed offset is written from its numbers.
        if (c.fetch == Fetch::TimestampTz) {
            ub1 name[64];
            ub4 length = sizeof name;
            if (oci.DateTimeGetTimeZoneName(s.env(), s.err(), dt, name, &length) == OCI_SUCCESS && length > 0 &&
                length <= sizeof name && QChar::isLetter(name[0]))
                return DbValue::fromDateTime(
                    wall, OciValues::timestampTzText(
                              p, c.fsPrecision, QString::fromLatin1(reinterpret_cast<const char*>(name), int(length))));
        }
        return DbValue::fromDateTime(wall, OciValues::timestampTzText(p, c.fsPrecision, tzHour, tzMinute));
    }
    case Fetch::Interval: {
        sb4 days = 0, hours = 0, minutes = 0, seconds = 0, fsec = 0;
        s.check(oci.IntervalGetDaySecond(s.env(), s.err(), &days, &hours, &minutes, &seconds, &fsec,
                                         static_cast<OCIInterval*>(c.descriptors[row])),
                "OCIIntervalGetDaySecond");
        const double length = days + ((hours * 60.0 + minutes) * 60.0 + seconds) / 86400.0 + double(fsec) / 86400e9;
        return DbValue::fromDateTime(
            length, OciValues::intervalText(days, hours, minutes, seconds, fsec, c.precision, c.fsPrecision));
    }
    case Fetch::Clob: {
        auto* lob = static_cast<OCILobLocator*>(c.descriptors[row]);
        oraub8 chars = 0;
        s.check(oci.LobGetLength2(s.svc(), s.err(), lob, &chars), "OCILobGetLength2");
        if (chars == 0)
            return DbValue::fromText(QString());
        QByteArray text(qsizetype(chars * 4), Qt::Uninitialized);
        oraub8 byteAmount = 0, charAmount = chars;
        s.check(oci.LobRead2(s.svc(), s.err(), lob, &byteAmount, &charAmount, 1, text.data(), oraub8(text.size()),
                             OCI_ONE_PIECE, nullptr, nullptr, 0, SQLCS_IMPLICIT),
                "OCILobRead2");
        return DbValue::fromText(QString::fromUtf8(text.constData(), qsizetype(byteAmount)));
    }
    }
    return DbValue::null();
}

void bindOne(const OciSession& s, OCIStmt* stmt, const DbBind& bind, BindBuffer& b)
{
    const OciApi& oci = s.api();
    ub2 dty = SQLT_CHR;
    void* value = nullptr;
    sb4 size = 0;
    const DbValue& v = bind.value;
    switch (v.kind) {
    case DbValue::Null:
        b.indicator = -1;
        break;
    case DbValue::Text:
        b.data = v.text().toUtf8();
        // The server reads an empty text as null anyway.
        b.indicator = b.data.isEmpty() ? -1 : 0;
        value = b.data.data();
        size = sb4(b.data.size());
        break;
    case DbValue::Integer:
        b.data = QByteArray(reinterpret_cast<const char*>(&v.integer), sizeof v.integer);
        dty = SQLT_INT;
        value = b.data.data();
        size = sb4(b.data.size());
        break;
    case DbValue::Float:
        b.data = QByteArray(reinterpret_cast<const char*>(&v.number), sizeof v.number);
        dty = SQLT_FLT;
        value = b.data.data();
        size = sb4(b.data.size());
        break;
    case DbValue::DateTime: {
        const OciValues::WallParts p = OciValues::wallParts(v.dateTime);
        if (p.nanos == 0) {
            // Whole seconds go as DATE, so that a DATE column is compared without conversion.
            b.data = QByteArray(7, '\0');
            OciValues::toOraDate(v.dateTime, reinterpret_cast<ub1*>(b.data.data()));
            dty = SQLT_DAT;
            value = b.data.data();
            size = 7;
        } else {
            b.descType = OCI_DTYPE_TIMESTAMP;
            if (oci.DescriptorAlloc(s.env(), &b.descriptor, b.descType, 0, nullptr) != OCI_SUCCESS)
                throw EDatabaseError(QStringLiteral("The Oracle client could not allocate a time stamp."));
            s.check(oci.DateTimeConstruct(s.env(), s.err(), static_cast<OCIDateTime*>(b.descriptor), sb2(p.year),
                                          ub1(p.month), ub1(p.day), ub1(p.hour), ub1(p.minute), ub1(p.second),
                                          ub4(p.nanos), nullptr, 0),
                    "OCIDateTimeConstruct");
            dty = SQLT_TIMESTAMP;
            value = &b.descriptor;
            size = sizeof(void*);
        }
        break;
    }
    }
    const QByteArray placeholder = ':' + bind.name.toUtf8();
    OCIBind* handle = nullptr;
    s.check(oci.BindByName(stmt, &handle, s.err(), reinterpret_cast<const OraText*>(placeholder.constData()),
                           sb4(placeholder.size()), value, size, dty, &b.indicator, nullptr, nullptr, 0, nullptr,
                           OCI_DEFAULT),
            "OCIBindByName");
}

} // namespace

DbResult OciSession::run(const DbRequest& request)
{
    if (!m_begun)
        throw EDatabaseError(QStringLiteral("ORA-03114: not connected to ORACLE"), 3114);
    const OciApi& oci = *m_api;
    Statement st(*this);
    const QByteArray text = request.text.toUtf8();
    check(oci.StmtPrepare2(m_svc, &st.stmt, m_err, reinterpret_cast<const OraText*>(text.constData()), ub4(text.size()),
                           nullptr, 0, OCI_NTV_SYNTAX, OCI_DEFAULT),
          "OCIStmtPrepare2");

    // A raw text has no markers: nothing is bound, whatever it contains.
    if (!request.raw) {
        st.binds.resize(request.binds.size());
        QStringList seen;
        for (int i = 0; i < request.binds.size(); ++i) {
            const DbBind& b = request.binds[i];
            if (seen.contains(b.name, Qt::CaseInsensitive))
                continue;
            seen << b.name;
            bindOne(*this, st.stmt, b, st.binds[i]);
        }
    }

    ub2 type = 0;
    check(oci.AttrGet(st.stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, m_err), "OCIAttrGet");
    const bool query = type == OCI_STMT_SELECT;
    DbResult result;
    if (!query) {
        // Each statement commits on success, as the program expects of its connections.
        check(oci.StmtExecute(m_svc, st.stmt, m_err, 1, 0, nullptr, nullptr, OCI_COMMIT_ON_SUCCESS), "OCIStmtExecute");
        ub4 count = 0;
        if (oci.AttrGet(st.stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, m_err) == OCI_SUCCESS)
            result.rowsAffected = count;
        return result;
    }

    // Rows come in arrays (below) and the client prefetches up to a memory limit, so that a long list
    // takes few round trips.
    ub4 prefetchRows = kMaxFetchRows, prefetchMemory = kPrefetchMemory;
    check(oci.AttrSet(st.stmt, OCI_HTYPE_STMT, &prefetchRows, 0, OCI_ATTR_PREFETCH_ROWS, m_err), "OCIAttrSet");
    check(oci.AttrSet(st.stmt, OCI_HTYPE_STMT, &prefetchMemory, 0, OCI_ATTR_PREFETCH_MEMORY, m_err), "OCIAttrSet");
    check(oci.StmtExecute(m_svc, st.stmt, m_err, 0, 0, nullptr, nullptr,
                          request.wantRows ? OCI_DEFAULT : OCI_DESCRIBE_ONLY),
          "OCIStmtExecute");
    ub4 count = 0;
    check(oci.AttrGet(st.stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, m_err), "OCIAttrGet");
    st.columns.resize(count);
    qint64 rowBytes = 16;
    for (ub4 i = 0; i < count; ++i) {
        describe(*this, st.stmt, st.columns[i], i + 1);
        result.columns << st.columns[i].info;
        rowBytes += st.columns[i].size + 8;
    }
    if (!request.wantRows)
        return result;

    const ub4 rows = ub4(std::clamp<qint64>(kFetchBudget / rowBytes, 1, kMaxFetchRows));
    for (ub4 i = 0; i < count; ++i) {
        Column& c = st.columns[i];
        c.buffer = QByteArray(qsizetype(c.size) * rows, '\0');
        c.indicators.assign(rows, 0);
        c.lengths.assign(rows, 0);
        c.codes.assign(rows, 0);
        if (c.descType) {
            c.descriptors.assign(rows, nullptr);
            for (ub4 r = 0; r < rows; ++r)
                if (oci.DescriptorAlloc(m_env, &c.descriptors[r], c.descType, 0, nullptr) != OCI_SUCCESS)
                    throw EDatabaseError(QStringLiteral("The Oracle client could not allocate a descriptor."));
            std::memcpy(c.buffer.data(), c.descriptors.data(), sizeof(void*) * rows);
        }
        OCIDefine* define = nullptr;
        check(oci.DefineByPos(st.stmt, &define, m_err, i + 1, c.buffer.data(), c.size, c.dty, c.indicators.data(),
                              c.lengths.data(), c.codes.data(), OCI_DEFAULT),
              "OCIDefineByPos");
    }
    for (;;) {
        const sword rc = oci.StmtFetch2(st.stmt, m_err, rows, OCI_FETCH_NEXT, 0, OCI_DEFAULT);
        if (rc != OCI_NO_DATA)
            check(rc, "OCIStmtFetch2");
        ub4 fetched = 0;
        check(oci.AttrGet(st.stmt, OCI_HTYPE_STMT, &fetched, nullptr, OCI_ATTR_ROWS_FETCHED, m_err), "OCIAttrGet");
        for (ub4 r = 0; r < fetched; ++r) {
            QVector<DbValue> row(static_cast<qsizetype>(count));
            for (ub4 i = 0; i < count; ++i)
                row[int(i)] = readValue(*this, st.columns[i], r);
            result.rows << row;
        }
        if (rc == OCI_NO_DATA || fetched < rows)
            break;
    }
    return result;
}
