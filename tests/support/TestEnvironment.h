#pragma once

#include <QString>

namespace kalyx::test {
// The temporary home folder of the test process (HOME, XDG_DATA_HOME below it, TMPDIR).
QString homeDir();
void setHomeDir(const QString& dir);
} // namespace kalyx::test
