#include "TestEnvironment.h"

namespace kalyx::test {
namespace {
QString g_home;
}
QString homeDir()
{
    return g_home;
}
void setHomeDir(const QString& dir)
{
    g_home = dir;
}
} // namespace kalyx::test
