#include "DbTypes.h"
#include "StatementMonitor.h"

#include <map>
#include <mutex>

namespace {
std::vector<std::shared_ptr<IDbDriver>>& drivers()
{
    static std::vector<std::shared_ptr<IDbDriver>> d;
    return d;
}

std::map<int, StatementMonitor::Listener>& listeners()
{
    static std::map<int, StatementMonitor::Listener> l;
    return l;
}
} // namespace

void DbDriverRegistry::registerDriver(std::shared_ptr<IDbDriver> driver)
{
    unregisterDriver(driver->name());
    drivers().push_back(std::move(driver));
}

void DbDriverRegistry::unregisterDriver(const QString& name)
{
    auto& d = drivers();
    d.erase(std::remove_if(d.begin(), d.end(), [&](const auto& x) { return x->name() == name; }), d.end());
}

std::shared_ptr<IDbDriver> DbDriverRegistry::driverFor(const QString& database)
{
    for (const auto& d : drivers())
        if (d->accepts(database))
            return d;
    return nullptr;
}

int StatementMonitor::addListener(Listener listener)
{
    static int next = 0;
    listeners()[++next] = std::move(listener);
    return next;
}

void StatementMonitor::removeListener(int id)
{
    listeners().erase(id);
}

void StatementMonitor::announce(const StatementEvent& event)
{
    // A listener may remove itself while being called.
    const auto copy = listeners();
    for (const auto& [id, l] : copy)
        l(event);
}
