#include "PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

bool MakePrivateFolder(const QString& folder)
{
    const QString cleaned = QDir::cleanPath(folder);
    if (QFileInfo(cleaned).isDir())
        return true;
    if (!QDir().mkpath(QFileInfo(cleaned).absolutePath()))
        return false;
    return ::mkdir(QFile::encodeName(cleaned).constData(), 0700) == 0 || QFileInfo(cleaned).isDir();
}
