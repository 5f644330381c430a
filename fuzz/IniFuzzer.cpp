// The ini reader and writer on any file: every key reads back what it held after another key was
// written, and the written key reads back its value after the file is read anew. A value taken from
// the input is either refused with the file left byte for byte, or reads back as the file trims it.
#include "FuzzSupport.h"

#include "platform/IniFile.h"

#include <QFile>

#include <algorithm>
#include <exception>
#include <map>
#include <utility>

namespace {
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::inputFile(fuzz::bytes(data, size), ".ini");
    try {
        TIniFile ini(path);
        std::map<std::pair<QString, QString>, QString> before;
        for (const QString& section : ini.ReadSections())
            for (const QString& key : ini.ReadSection(section))
                before.emplace(std::make_pair(section.toLower(), key.toLower()),
                               ini.ReadString(section, key, QStringLiteral("\x01missing")));
        ini.WriteString(QStringLiteral("SQLConn Fuzz Added"), QStringLiteral("User_Name"), QStringLiteral("scott"));
        TIniFile reread(path);
        if (reread.ReadString(QStringLiteral("sqlconn fuzz added"), QStringLiteral("user_name"), QString()) !=
            QLatin1String("scott"))
            fuzz::fail("written key not read back", QString::fromUtf8(fuzz::bytes(data, size)));
        for (const auto& [name, value] : before) {
            if (name.first == QLatin1String("sqlconn fuzz added"))
                continue;
            const QString now = reread.ReadString(name.first, name.second, QStringLiteral("\x01missing"));
            if (now != value)
                fuzz::fail("a key changed when another was written",
                           QStringLiteral("[%1] %2: '%3' became '%4'").arg(name.first, name.second, value, now));
        }
    } catch (const std::exception&) {
        // A write that fails raises, as documented.
    }
    try {
        TIniFile ini(path);
        const QString value = fuzz::text(data, std::min<size_t>(size, 64));
        const QByteArray before = fileBytes(path);
        try {
            ini.WriteString(QStringLiteral("SQLConn Fuzz Value"), QStringLiteral("Database"), value);
        } catch (const std::exception&) {
            if (fileBytes(path) != before)
                fuzz::fail("a refused or failed write changed the file", value);
            return 0;
        }
        const QString now = TIniFile(path).ReadString(QStringLiteral("SQLConn Fuzz Value"), QStringLiteral("Database"),
                                                      QStringLiteral("\x01missing"));
        if (now != value.trimmed())
            fuzz::fail("a written value read back otherwise", QStringLiteral("'%1' became '%2'").arg(value, now));
    } catch (const std::exception&) {
    }
    return 0;
}
