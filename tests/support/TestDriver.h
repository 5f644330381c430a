#pragma once

#include "platform/db/DbTypes.h"

#include <QRegularExpression>

#include <deque>
#include <memory>

// A scripted driver for tests of the program's own code: it records every request it receives,
// answers queries with scripted results and raises scripted errors. Database values beginning
// with "test:" open it.
class TestDriver : public IDbDriver
{
public:
    struct Script
    {
        QRegularExpression match; // against the request text; an empty pattern matches anything
        DbResult result;
        QString error; // when set, the request fails with this message
        bool once = true;
    };

    static std::shared_ptr<TestDriver> install();
    static void uninstall();

    QString name() const override { return QStringLiteral("test"); }
    bool accepts(const QString& database) const override { return database.startsWith(QLatin1String("test:")); }
    std::unique_ptr<IDbSession> connect(const DbConnectParams& params, QStringList* warnings) override;

    void addResult(const QString& pattern, DbResult result, bool once = true);
    void addError(const QString& pattern, const QString& message, bool once = true);
    void failNextConnect(const QString& message) { m_connectError = message; }
    void warnNextConnect(const QString& message) { m_connectWarning = message; }

    const QVector<DbRequest>& requests() const { return m_requests; }
    QStringList texts() const;
    void clear();

    DbResult answer(const DbRequest& r);

    QVector<DbConnectParams> connects;

private:
    std::deque<Script> m_scripts;
    QVector<DbRequest> m_requests;
    QString m_connectError;
    QString m_connectWarning;
};

// A result of text columns, for scripting.
DbResult TextResult(const QStringList& columns, const QVector<QStringList>& rows);
