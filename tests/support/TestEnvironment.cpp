#include "TestEnvironment.h"

#include <QGuiApplication>
#include <QScreen>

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
QList<QSize> userScreens()
{
    return {QSize(1280, 800), QSize(1366, 768), QSize(1920, 1080)};
}
QScreen* screenOfSize(QSize size)
{
    const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}
} // namespace kalyx::test
