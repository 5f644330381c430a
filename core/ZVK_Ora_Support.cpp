#include "ZVK_Ora_Support.h"

#include "platform/Registry.h"
#include "platform/db/oci/OciLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <vector>

namespace {
const QString oracleKey = QStringLiteral("SOFTWARE\\ORACLE");
const QString tnsNamesFile = QStringLiteral("tnsnames.ora");

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

// Trims blanks and control characters, not other white space.
QString trimBlanks(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlankOrControl(text.at(b)))
        ++b;
    while (e > b && isBlankOrControl(text.at(e - 1)))
        --e;
    return text.mid(b, e - b);
}

QString withTrailing(const QString& dir, QChar sep)
{
    return dir.endsWith(sep) ? dir : dir + sep;
}

QString tnsRelPath(QChar sep)
{
    return QStringLiteral("network") + sep + QStringLiteral("admin") + sep + tnsNamesFile;
}
} // namespace

TOraClientEnv TOraClientEnv::Current()
{
    TOraClientEnv env;
    env.Path = qEnvironmentVariable("PATH");
    env.TnsAdmin = GetTnsAdmin();
    return env;
}

bool NativeFileExists(const QString& fileName)
{
    return QFileInfo(fileName).isFile();
}

QString NativeClientLibraryFolder()
{
    return OciLibrary::clientFolder();
}

QChar NativeListSeparator()
{
    return QDir::listSeparator();
}

QChar NativeDirSeparator()
{
    return QDir::separator();
}

int ListOracleHomeKeys(QStringList& List, bool ClientKeys)
{
    QStringList names;
    if (!Registry().GetKeyNames(oracleKey, names))
        return 0;
    const QString prefix = ClientKeys ? QStringLiteral("KEY_OraClient") : QStringLiteral("KEY_OraDB");
    int count = 0;
    for (const QString& name : names) {
        if (name.startsWith(prefix, Qt::CaseInsensitive)) {
            List.append(name);
            ++count;
        }
    }
    return count;
}

QString ReadOracleHome(const QString& Key)
{
    QString home;
    if (!Registry().ReadString(oracleKey + QLatin1Char('\\') + Key, QStringLiteral("ORACLE_HOME"), home))
        return QString();
    return home;
}

QStringList SplitPathItems(const QString& PathValue, QChar ListSeparator)
{
    // Blanks are masked so that only the separator and control characters end an item.
    QString s = PathValue;
    const qsizetype nul = s.indexOf(QChar(0));
    if (nul >= 0)
        s.truncate(nul);
    s.replace(QLatin1Char(' '), QLatin1Char('*'));

    QStringList items;
    const qsizetype n = s.size();
    qsizetype p = 0;
    auto skipControls = [&] {
        while (p < n && isBlankOrControl(s.at(p)))
            ++p;
    };
    skipControls();
    while (p < n) {
        QString item;
        if (s.at(p) == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (s.at(p) == QLatin1Char('"')) {
                    if (p + 1 < n && s.at(p + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += s.at(p++);
            }
        } else {
            const qsizetype start = p;
            while (p < n && !isBlankOrControl(s.at(p)) && s.at(p) != ListSeparator)
                ++p;
            item = s.mid(start, p - start);
        }
        items.append(item);
        skipControls();
        if (p < n && s.at(p) == ListSeparator) {
            if (p + 1 == n)
                items.append(QString());
            do {
                ++p;
            } while (p < n && isBlankOrControl(s.at(p)));
        }
    }
    for (QString& item : items)
        item.replace(QLatin1Char('*'), QLatin1Char(' '));
    return items;
}

QString OraHomeFromBinDir(const QString& Dir)
{
    return OraHomeFromBinDir(Dir, NativeDirSeparator());
}

QString OraHomeFromBinDir(const QString& Dir, QChar DirSeparator)
{
    QString s = Dir;
    if (s.size() > 1 && s.endsWith(DirSeparator))
        s.chop(1);
    if (s.size() > 4 && s.right(3).toUpper() == QLatin1String("BIN"))
        return s.left(s.size() - 3);
    return Dir;
}

QString GetTnsAdmin()
{
    return qEnvironmentVariable("TNS_ADMIN");
}

bool TnsAdminSet()
{
    return !GetTnsAdmin().isEmpty();
}

QString FindPreferredOracleHome()
{
    return FindPreferredOracleHome(TOraClientEnv::Current());
}

QString FindPreferredOracleHome(const TOraClientEnv& Env)
{
    try {
        QStringList keys;
        ListOracleHomeKeys(keys, true);
        ListOracleHomeKeys(keys, false);
        QStringList homes;
        for (const QString& key : keys)
            homes.append(ReadOracleHome(key));

        std::vector<TOraHomeInPath> found;
        const QStringList items = SplitPathItems(Env.Path, Env.ListSeparator);
        for (qsizetype j = 0; j < items.size(); ++j) {
            const QString item = items.at(j).toUpper();
            for (const QString& home : homes) {
                if (!home.isEmpty() && item.startsWith(home.toUpper()))
                    found.push_back(TOraHomeInPath{home, qint32(j)});
            }
        }
        const TOraHomeInPath* best = nullptr;
        for (const TOraHomeInPath& h : found) {
            if (!best || h.PreferenceOrder < best->PreferenceOrder)
                best = &h;
        }
        return best ? best->InstallPath : QString();
    } catch (...) {
        return QString();
    }
}

QString FindInOracleHomesOnPath(const QString& RelPath)
{
    return FindInOracleHomesOnPath(RelPath, TOraClientEnv::Current());
}

QString FindInOracleHomesOnPath(const QString& RelPath, const TOraClientEnv& Env)
{
    try {
        const QStringList items = SplitPathItems(Env.Path, Env.ListSeparator);
        for (const QString& item : items) {
            const QString home = OraHomeFromBinDir(item, Env.DirSeparator);
            if (home.size() <= 1)
                continue;
            const QString file = withTrailing(home, Env.DirSeparator) + RelPath;
            if (Env.FileExists(file))
                return file;
        }
    } catch (...) {
    }
    return QString();
}

QString FindTnsNamesFile()
{
    return FindTnsNamesFile(TOraClientEnv::Current());
}

QString FindTnsNamesFile(const TOraClientEnv& Env)
{
    try {
        const QChar sep = Env.DirSeparator;
        if (!Env.TnsAdmin.isEmpty()) {
            const QString file = withTrailing(Env.TnsAdmin, sep) + tnsNamesFile;
            if (Env.FileExists(file))
                return file;
        }
        const QString home = FindPreferredOracleHome(Env);
        if (!home.isEmpty()) {
            const QString file = home + sep + tnsRelPath(sep);
            if (Env.FileExists(file))
                return file;
        }
        const QString onPath = FindInOracleHomesOnPath(tnsRelPath(sep), Env);
        if (!onPath.isEmpty())
            return onPath;
        // A client found through the library path alone (Instant Client without ORACLE_HOME) keeps
        // its aliases in network/admin beside the library.
        const QString clientFolder = Env.ClientLibraryFolder ? Env.ClientLibraryFolder() : QString();
        if (!clientFolder.isEmpty()) {
            const QString file = withTrailing(clientFolder, sep) + tnsRelPath(sep);
            if (Env.FileExists(file))
                return file;
        }
        return QString();
    } catch (...) {
        return QString();
    }
}

void ReadTnsAliases(const QString& TnsFileName, QStringList& List)
{
    try {
        QFile file(TnsFileName);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return;
        QStringDecoder decoder(QStringDecoder::encodingForData(data).value_or(QStringConverter::Utf8));
        QString text = decoder.decode(data);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString& raw : lines) {
            const QString line = trimBlanks(raw);
            if (line.isEmpty())
                continue;
            const QChar first = line.at(0);
            if (first == QLatin1Char('#') || first == QLatin1Char('(') || first == QLatin1Char(')'))
                continue;
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            List.append(trimBlanks(line.left(eq)));
        }
    } catch (...) {
    }
}
