#pragma once

#include <QList>
#include <QSize>
#include <QString>

class QScreen;

namespace kalyx::test {
// The temporary home folder of the test process (HOME, XDG_DATA_HOME below it, TMPDIR).
QString homeDir();
void setHomeDir(const QString& dir);
// The sizes of the screens beside the default one that the test process has (1280x800, 1366x768,
// 1920x1080), and the screen of a size, or null.
QList<QSize> userScreens();
QScreen* screenOfSize(QSize size);
} // namespace kalyx::test
