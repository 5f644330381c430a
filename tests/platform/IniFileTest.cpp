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
                                "  =a line without a key\r\n"
                                "Key=Value with blanks\r\n";
    writeAll(path, original);

    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("sqlconn prod"), QStringLiteral("DATABASE"), QString()),
              QStringLiteral("PROD"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("SQLConn Prod"), QStringLiteral("Other Section")}));
    // A name of blanks is no key: it is kept as unknown content, never read nor dropped.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Other Section")), QStringList{QStringLiteral("Key")});
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other Section"), QString(), QStringLiteral("none")),
              QStringLiteral("none"));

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

namespace {
// Counts the saves of one file while it lives.
class SaveCounter
{
public:
    explicit SaveCounter(QString fileName) : m_fileName(std::move(fileName))
    {
        m_previous = TIniFile::SetSaveObserver([this](const QString& f) {
            if (f == m_fileName)
                ++saves;
        });
    }
    ~SaveCounter() { TIniFile::SetSaveObserver(m_previous); }
    int saves = 0;

private:
    QString m_fileName;
    TIniFile::SaveObserver m_previous;
};
} // namespace

TEST(IniFile, AnUpdateSavesItsWritesOnceAtTheEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QByteArray original = "[Widths]\r\nA=1\r\n\r\n[Keep]\r\nx=y\r\n";
    writeAll(path, original);
    SaveCounter counter(path);

    TIniFile ini(path);
    ini.BeginUpdate();
    ini.WriteInteger(QStringLiteral("widths"), QStringLiteral("a"), 2);
    ini.BeginUpdate(); // nested: only the outermost end saves
    for (int i = 0; i < 80; ++i)
        ini.WriteInteger(QStringLiteral("New"), QStringLiteral("C%1").arg(i), i);
    ini.EndUpdate();
    ini.EraseSection(QStringLiteral("KEEP"));
    ini.WriteString(QStringLiteral("Keep"), QStringLiteral("x"), QStringLiteral("z"));
    EXPECT_EQ(counter.saves, 0);
    EXPECT_EQ(readAll(path), original); // nothing reaches the file before the end
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("New"), QStringLiteral("C79"), 0), 79); // but reads see it
    ini.EndUpdate();
    EXPECT_EQ(counter.saves, 1);

    // One save, with the file's CR LF, its order and the keys' spelling kept.
    const QByteArray after = readAll(path);
    EXPECT_TRUE(after.startsWith("[Widths]\r\nA=2\r\n\r\n[New]\r\nC0=0\r\nC1=1\r\n")) << after.constData();
    EXPECT_TRUE(after.endsWith("C79=79\r\n[Keep]\r\nx=z\r\n")) << after.constData();
    EXPECT_FALSE(after.contains('\n' + QByteArray("x=y")));

    // An update without a change writes nothing; a write outside an update saves at once.
    ini.BeginUpdate();
    ini.EndUpdate();
    EXPECT_EQ(counter.saves, 1);
    ini.WriteString(QStringLiteral("Keep"), QStringLiteral("x"), QStringLiteral("w"));
    EXPECT_EQ(counter.saves, 2);
}

TEST(IniFile, AnUpdateThatFailsToSaveRaisesAndOneNeverEndedWritesNothing)
{
    QTemporaryDir dir;
    TIniFile missing(dir.filePath(QStringLiteral("none/settings.ini")));
    missing.BeginUpdate();
    missing.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")); // buffered, no error yet
    EXPECT_THROW(missing.EndUpdate(), Exception);

    const QString path = dir.filePath(QStringLiteral("qvx.ini"));
    writeAll(path, "[SQLConn Prod]\nDatabase=PROD\nUser_Name=scott\n");
    {
        TIniFile ini(path);
        ini.BeginUpdate();
        ini.EraseSection(QStringLiteral("SQLConn Prod"));
        ini.WriteString(QStringLiteral("SQLConn Prod"), QStringLiteral("Database"), QStringLiteral("HALF"));
        // The caller fails before ending the update: the file stays whole.
    }
    EXPECT_EQ(readAll(path), QByteArray("[SQLConn Prod]\nDatabase=PROD\nUser_Name=scott\n"));
}

TEST(IniFile, RenameSectionRespellsInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qvx.ini"));
    writeAll(path, "[SQLConn prod]\nDatabase=PROD\n[SQLConn Test]\nDatabase=T\n");
    TIniFile ini(path);
    ini.RenameSection(QStringLiteral("sqlconn PROD"), QStringLiteral("SQLConn Prod"));
    ini.RenameSection(QStringLiteral("SQLConn Missing"), QStringLiteral("SQLConn Other")); // nothing to do
    EXPECT_EQ(readAll(path), QByteArray("[SQLConn Prod]\nDatabase=PROD\n[SQLConn Test]\nDatabase=T\n"));
}
