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

bool IsStorageFailure(int oraCode)
{
    switch (oraCode) {
    case 372:   // file cannot be modified at this time
    case 1114:  // IO error writing block to file
    case 1115:  // IO error reading block from file
    case 1116:  // error in opening database file
    case 1157:  // cannot identify/lock data file
    case 1578:  // ORACLE data block corrupted
    case 1650:  // unable to extend rollback segment
    case 1652:  // unable to extend temp segment
    case 1653:  // unable to extend table
    case 1654:  // unable to extend index
    case 1688:  // unable to extend table partition
    case 1691:  // unable to extend lob segment
    case 16000: // database open for read-only access
    case 27072: // File I/O error
    case 30036: // unable to extend segment in undo tablespace
        return true;
    default:
        return false;
    }
}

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
