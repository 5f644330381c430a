#include "platform/IniFile.h"
#include "platform/Exception.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}
} // namespace

TEST(IniFile, RoundTripsAWindowsFileAndKeepsUnknownContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qvx.ini"));
    const QByteArray original = "; written by hand\r\n"
                                "[SQLConn Prod]\r\n"
                                "Database=PROD\r\n"
                                "User_Name=scott\r\n"
                                "Extra=kept\r\n"
                                "\r\n"
                                "[Other Section]\r\n"
                                "Key=Value with blanks\r\n";
    writeAll(path, original);

    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("sqlconn prod"), QStringLiteral("DATABASE"), QString()),
              QStringLiteral("PROD"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("SQLConn Prod"), QStringLiteral("Other Section")}));

    // Rewriting a key with its own value gives the file back byte for byte.
    ini.WriteString(QStringLiteral("SQLConn Prod"), QStringLiteral("User_Name"), QStringLiteral("scott"));
    EXPECT_EQ(readAll(path), original);

    ini.WriteString(QStringLiteral("SQLConn Test"), QStringLiteral("Database"), QStringLiteral("TEST"));
    const QByteArray after = readAll(path);
    EXPECT_TRUE(after.startsWith(original));
    EXPECT_TRUE(after.endsWith("[SQLConn Test]\r\nDatabase=TEST\r\n"));
}

TEST(IniFile, EraseAndDeleteAndLfFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    writeAll(path, "[A]\nx=1\ny=2\n[B]\nz=3\n");
    TIniFile ini(path);
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("X"));
    ini.EraseSection(QStringLiteral("b"));
    EXPECT_EQ(readAll(path), QByteArray("[A]\ny=2\n"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("B")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("y"), 0), 2);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("missing"), 7), 7);
    EXPECT_EQ(ini.ReadSection(QStringLiteral("A")), QStringList{QStringLiteral("y")});

    TIniFile reread(path);
    EXPECT_EQ(reread.ReadString(QStringLiteral("A"), QStringLiteral("y"), QString()), QStringLiteral("2"));
}

TEST(IniFile, MissingFileReadsDefaultsAndAFailedWriteRaises)
{
    QTemporaryDir dir;
    TIniFile missing(dir.filePath(QStringLiteral("none/qvx.ini")));
    EXPECT_EQ(missing.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_THROW(missing.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")), Exception);
}
