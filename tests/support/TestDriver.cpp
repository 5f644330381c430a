#include "TestDriver.h"

namespace {
std::shared_ptr<TestDriver>& current()
{
    static std::shared_ptr<TestDriver> d;
    return d;
}

class TestSession : public IDbSession
{
public:
    explicit TestSession(TestDriver* d) : m_driver(d) {}
    DbResult run(const DbRequest& r) override { return m_driver->answer(r); }
    void disconnect() override {}

private:
    TestDriver* m_driver;
};
} // namespace

std::shared_ptr<TestDriver> TestDriver::install()
{
    current() = std::make_shared<TestDriver>();
    DbDriverRegistry::registerDriver(current());
    return current();
}

void TestDriver::uninstall()
{
    DbDriverRegistry::unregisterDriver(QStringLiteral("test"));
    current().reset();
}

std::unique_ptr<IDbSession> TestDriver::connect(const DbConnectParams& params, QStringList* warnings)
{
    connects.append(params);
    if (!m_connectError.isEmpty()) {
        const QString e = m_connectError;
        m_connectError.clear();
        throw EDatabaseError(e);
    }
    if (!m_connectWarning.isEmpty()) {
        warnings->append(m_connectWarning);
        m_connectWarning.clear();
    }
    return std::make_unique<TestSession>(this);
}

void TestDriver::addResult(const QString& pattern, DbResult result, bool once)
{
    m_scripts.push_back(Script{QRegularExpression(pattern), std::move(result), QString(), once});
}

void TestDriver::addError(const QString& pattern, const QString& message, bool once)
{
    m_scripts.push_back(Script{QRegularExpression(pattern), DbResult(), message, once});
}

QStringList TestDriver::texts() const
{
    QStringList r;
    for (const auto& q : m_requests)
        r.append(q.text);
    return r;
}

void TestDriver::clear()
{
    m_requests.clear();
    m_scripts.clear();
    connects.clear();
}

DbResult TestDriver::answer(const DbRequest& r)
{
    m_requests.append(r);
    for (auto it = m_scripts.begin(); it != m_scripts.end(); ++it) {
        if (!it->match.pattern().isEmpty() && !it->match.match(r.text).hasMatch())
            continue;
        Script s = *it;
        if (s.once)
            m_scripts.erase(it);
        // The code of the message's first line, as a server's driver gives it.
        if (!s.error.isEmpty())
            throw EDatabaseError(s.error, s.error.startsWith(QLatin1String("ORA-")) ? s.error.mid(4, 5).toInt() : 0);
        return s.result;
    }
    return DbResult();
}

DbResult TextResult(const QStringList& columns, const QVector<QStringList>& rows)
{
    DbResult r;
    for (const QString& c : columns)
        r.columns.append(DbColumn{c, ftString, 0});
    for (const QStringList& row : rows) {
        QVector<DbValue> values;
        for (const QString& v : row)
            values.append(v.isNull() ? DbValue::null() : DbValue::fromText(v));
        r.rows.append(values);
    }
    return r;
}
