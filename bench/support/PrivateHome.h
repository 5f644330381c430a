#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// A private home for a benchmark: the sandbox files and the settings the windows write never touch the user's
// own. Call it before the application object is made.
inline void usePrivateHome(const QTemporaryDir& home)
{
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toLocal8Bit());
}
