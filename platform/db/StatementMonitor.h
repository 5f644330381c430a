#pragma once

#include "DbTypes.h"

#include <functional>

class TSQLConnection;

// Every statement the layer sends is announced here once, with its outcome.
struct StatementEvent
{
    const TSQLConnection* connection = nullptr;
    QString database;
    QString text;
    QVector<DbBind> binds;
    bool ok = true;
    QString error;
};

class StatementMonitor
{
public:
    using Listener = std::function<void(const StatementEvent&)>;
    static int addListener(Listener listener);
    static void removeListener(int id);
    static void announce(const StatementEvent& event);
};
