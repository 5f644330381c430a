/*
 * Exercises TIniFile, an INI reader and writer that matches sections and keys without regard to
 * case, keeps every line it does not change byte for byte, and saves by writing a new file that
 * takes the old one's place. Tests seed a file with writeAll, act through TIniFile and compare the
 * bytes with readAll. BeginUpdate and EndUpdate nest and hold writes in memory until the outermost
 * end, and the static save observer, set through SetSaveObserver and restored afterwards, counts
 * saves. A failed or refused write raises Exception and leaves both the file and the object's view
 * of it as they were.
 */
#include "platform/IniFile.h"
#include "platform/Exception.h"

#include "FaultyDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// On a failed open the EXPECT records a failure and the function goes on, returning an empty array
// that the caller's comparison will flag as well.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // ASSERT_TRUE in a helper returns only from the helper, so a failed open leaves the file
    // unwritten but lets the calling test continue.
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
    // A lower-case section name and an upper-case key still find the value, since neither is
    // matched by case.
    EXPECT_EQ(ini.ReadString(QStringLiteral("sqlconn prod"), QStringLiteral("DATABASE"), QString()),
              QStringLiteral("PROD"));
    // Section names come back with the file's own spelling and in file order.
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("SQLConn Prod"), QStringLiteral("Other Section")}));
    // A name of blanks is no key: it is kept as unknown content, never read nor dropped.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Other Section")), QStringList{QStringLiteral("Key")});
    // An empty key finds nothing, not even the line with the blank name, so the default comes
    // back.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other Section"), QString(), QStringLiteral("none")),
              QStringLiteral("none"));

    // Rewriting a key with its own value gives the file back byte for byte.
    ini.WriteString(QStringLiteral("SQLConn Prod"), QStringLiteral("User_Name"), QStringLiteral("scott"));
    // Comparing whole bytes also shows that the hand-written comment, the blank line and the
    // keyless line survive the save.
    EXPECT_EQ(readAll(path), original);

    // A section not yet in the file is appended after everything else, using the file's CR LF line
    // ending.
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
    // Deletion ignores case too: "a" and "X" remove x=1 from [A].
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("X"));
    ini.EraseSection(QStringLiteral("b"));
    // The erased section goes together with its header line, and the remaining lines keep their LF
    // endings.
    EXPECT_EQ(readAll(path), QByteArray("[A]\ny=2\n"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("B")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("y"), 0), 2);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("missing"), 7), 7);
    EXPECT_EQ(ini.ReadSection(QStringLiteral("A")), QStringList{QStringLiteral("y")});

    // A second object loaded from the file sees the same state, so the changes were saved and not
    // only held in memory.
    TIniFile reread(path);
    EXPECT_EQ(reread.ReadString(QStringLiteral("A"), QStringLiteral("y"), QString()), QStringLiteral("2"));
}

TEST(IniFile, MissingFileReadsDefaultsAndAFailedWriteRaises)
{
    QTemporaryDir dir;
    // The folder "none" does not exist, so no file can be read or created there.
    TIniFile missing(dir.filePath(QStringLiteral("none/qvx.ini")));
    EXPECT_EQ(missing.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
    // Reading a missing file is no error, but a write that cannot be saved raises at once.
    EXPECT_THROW(missing.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")), Exception);
}

namespace {
// Counts the saves of one file while it lives.
class SaveCounter
{
public:
    // SetSaveObserver returns the observer it replaces; keeping it lets the destructor put it
    // back, so counters and other observers can nest.
    explicit SaveCounter(QString fileName) : m_fileName(std::move(fileName))
    {
        m_previous = TIniFile::SetSaveObserver([this](const QString& f) {
            if (f == m_fileName)
                ++saves;
        });
    }
    // Putting the previous observer back ensures the lambda, which captures this, is not called
    // after the counter is gone.
    ~SaveCounter() { TIniFile::SetSaveObserver(m_previous); }
    // Saves of m_fileName seen since construction; saves of any other file are ignored.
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
    // Created before the TIniFile, so it is in place for every save and is destroyed after it.
    SaveCounter counter(path);

    TIniFile ini(path);
    ini.BeginUpdate();
    // Written with a lower-case section and key; the saved file keeps the file's spellings
    // "Widths" and "A", as the check below shows.
    ini.WriteInteger(QStringLiteral("widths"), QStringLiteral("a"), 2);
    ini.BeginUpdate(); // nested: only the outermost end saves
    for (int i = 0; i < 80; ++i)
        ini.WriteInteger(QStringLiteral("New"), QStringLiteral("C%1").arg(i), i);
    ini.EndUpdate();
    // Erasing a section and writing it again within the update moves it to the end of the file,
    // after [New].
    ini.EraseSection(QStringLiteral("KEEP"));
    ini.WriteString(QStringLiteral("Keep"), QStringLiteral("x"), QStringLiteral("z"));
    EXPECT_EQ(counter.saves, 0);
    EXPECT_EQ(readAll(path), original); // nothing reaches the file before the end
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("New"), QStringLiteral("C79"), 0), 79); // but reads see it
    ini.EndUpdate();
    EXPECT_EQ(counter.saves, 1);

    // One save, with the file's CR LF, its order and the keys' spelling kept.
    const QByteArray after = readAll(path);
    // The blank line that stood before [Keep] stays after [Widths], and [New] follows it because
    // [Keep] was erased before it was written again.
    EXPECT_TRUE(after.startsWith("[Widths]\r\nA=2\r\n\r\n[New]\r\nC0=0\r\nC1=1\r\n")) << after.constData();
    EXPECT_TRUE(after.endsWith("C79=79\r\n[Keep]\r\nx=z\r\n")) << after.constData();
    // The leading line break makes only a whole line x=y count, not the text inside another line.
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
    // The held write is only tried at EndUpdate, so that is where the failure to save comes out.
    EXPECT_THROW(missing.EndUpdate(), Exception);

    const QString path = dir.filePath(QStringLiteral("qvx.ini"));
    writeAll(path, "[SQLConn Prod]\nDatabase=PROD\nUser_Name=scott\n");
    {
        // The object goes out of scope with its update still open, and the held erase and
        // half-written section are not saved.
        TIniFile ini(path);
        ini.BeginUpdate();
        ini.EraseSection(QStringLiteral("SQLConn Prod"));
        ini.WriteString(QStringLiteral("SQLConn Prod"), QStringLiteral("Database"), QStringLiteral("HALF"));
        // The caller fails before ending the update: the file stays whole.
    }
    // Both original keys are still there, so neither the erase nor the new value reached the file.
    EXPECT_EQ(readAll(path), QByteArray("[SQLConn Prod]\nDatabase=PROD\nUser_Name=scott\n"));
}

TEST(IniFile, RenameSectionRespellsInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qvx.ini"));
    writeAll(path, "[SQLConn prod]\nDatabase=PROD\n[SQLConn Test]\nDatabase=T\n");
    TIniFile ini(path);
    // A name differing only in case respells the header where it stands, keeping its place and its
    // keys.
    ini.RenameSection(QStringLiteral("sqlconn PROD"), QStringLiteral("SQLConn Prod"));
    ini.RenameSection(QStringLiteral("SQLConn Missing"), QStringLiteral("SQLConn Other")); // nothing to do
    // Only the header line changed; [SQLConn Test] and the LF endings are untouched.
    EXPECT_EQ(readAll(path), QByteArray("[SQLConn Prod]\nDatabase=PROD\n[SQLConn Test]\nDatabase=T\n"));
}

namespace {
// 93 bytes of CR LF lines in two sections; the failure tests compare the file against this after
// every failed save.
const QByteArray kStored = "[SQLConn Prod]\r\nDatabase=PROD\r\nUser_Name=scott\r\n"
                           "[SQLConn Test]\r\nDatabase=TEST\r\nUser_Name=hr\r\n";

// A save that fails: it raises the message a read-only folder gives, the file keeps every byte, no
// new file is left beside it, and the object reads what the file holds.
void expectFailedSave(TIniFile& ini, const QString& path, const std::function<void()>& write)
{
    try {
        write();
        ADD_FAILURE() << "the save did not raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to write to %1").arg(path));
    }
    EXPECT_EQ(readAll(path), kStored);
    // The folder must hold only the ini file, so no new file made for the save is left beside it.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    // The object's own state is rolled back too: the section the failed write added is absent.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("SQLConn New")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SQLConn Prod"), QStringLiteral("User_Name"), QString()),
              QStringLiteral("scott"));
}
} // namespace

TEST(IniFile, ADiskThatFailsAnyStepOfTheSaveKeepsTheOldFile)
{
    using kalyx::test::FaultyDisk;
    struct Case
    {
        const char* what;
        FaultyDisk::Fault fault;
        // Passed to FaultyDisk together with the fault; only the short-write case sets it, to 20.
        qint64 room;
    };
    const Case cases[] = {
        {"full at once", FaultyDisk::Full, 0},
        {"a short write, then full", FaultyDisk::Full, 20},
        {"a write that takes nothing", FaultyDisk::NoProgress, 0},
        {"a failed sync", FaultyDisk::FsyncFails, 0},
        {"a failed close", FaultyDisk::CloseFails, 0},
        {"a failed rename", FaultyDisk::RenameFails, 0},
        {"a folder that takes no new file", FaultyDisk::CreateFails, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qvx.ini"));
        writeAll(path, kStored);
        TIniFile ini(path);
        int saves = 0;
        // Counts every save of any file, so it must stay 0 while the disk fails.
        const TIniFile::SaveObserver previous = TIniFile::SetSaveObserver([&](const QString&) { ++saves; });
        {
            // The faulty disk acts only within this block; after it the same object saves
            // normally.
            FaultyDisk disk(c.fault, c.room);
            // A new section with a value the size of the file: the whole save is larger than the room.
            expectFailedSave(ini, path, [&] {
                // The value has kStored.size() characters, 93, so the file to save holds more than
                // 200 bytes, far past the 20 of room.
                ini.WriteString(QStringLiteral("SQLConn New"), QStringLiteral("Database"),
                                QString(kStored.size(), QLatin1Char('x')));
            });
            // The same through an update: its writes go with the failed save.
            expectFailedSave(ini, path, [&] {
                ini.BeginUpdate();
                ini.EraseSection(QStringLiteral("SQLConn Test"));
                ini.WriteString(QStringLiteral("SQLConn New"), QStringLiteral("Database"),
                                QString(kStored.size(), QLatin1Char('x')));
                ini.EndUpdate();
            });
            // The failed update's EraseSection is undone along with its write.
            EXPECT_TRUE(ini.SectionExists(QStringLiteral("SQLConn Test")));
        }
        TIniFile::SetSaveObserver(previous);
        // A failed save never reaches the observer.
        EXPECT_EQ(saves, 0);
        // The disk healed, the next save writes the file whole.
        ini.WriteString(QStringLiteral("SQLConn New"), QStringLiteral("Database"), QStringLiteral("NEW"));
        // The failed writes left nothing behind: only this one new section is added to the stored
        // bytes.
        EXPECT_EQ(readAll(path), kStored + "[SQLConn New]\r\nDatabase=NEW\r\n");
    }
}

TEST(IniFile, ASaveWritesOnAfterShortWritesAndSyncsBeforeAndAfterTheRename)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qvx.ini"));
    writeAll(path, kStored);
    // A distinct mode that the replacement file must carry over.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    // The object is given the link, not the file, so a save must replace the link's target and
    // leave the link itself in place.
    ASSERT_TRUE(QFile::link(path, link));
    kalyx::test::FaultyDisk disk;
    disk.chunk = 7; // every write answers with a part of what it was given
    TIniFile ini(link);
    ini.WriteString(QStringLiteral("SQLConn New"), QStringLiteral("Database"), QStringLiteral("NEW"));

    const QByteArray expected = kStored + "[SQLConn New]\r\nDatabase=NEW\r\n";
    EXPECT_EQ(readAll(path), expected);
    // The data reaches the disk before the new file takes the old one's name, and the name change
    // itself is synced.
    QStringList order = disk.calls;
    // With the writes removed, the order of the remaining calls no longer depends on the chunk
    // size.
    order.removeAll(QStringLiteral("write"));
    EXPECT_EQ(order, (QStringList{"create", "fsync", "close", "rename", "fsync folder"}));
    // With 7 bytes taken per write the count is rounded up: 93 + 29 = 122 bytes gives (122 + 6) /
    // 7 = 18 writes, one per 7-byte piece.
    EXPECT_EQ(disk.calls.count(QStringLiteral("write")), (expected.size() + 6) / 7);
    // The link stays a link to the replaced file, which keeps its permissions.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Only the permission bits are compared; the file type bits of st_mode are masked off.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

namespace {
// A file-size limit for this process while it lives; the test main ignores SIGXFSZ, so a write past
// it fails with EFBIG as on a full disk.
class FileSizeLimit
{
public:
    // Only the soft limit rlim_cur is lowered and the hard limit kept, so the destructor can raise
    // it back without privileges.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        // m_set records whether the limit took effect; the test asserts it before relying on a
        // failure.
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Restores both limits as they were before construction.
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_previous); }
    bool set() const { return m_set; }

private:
    rlimit m_previous;
    bool m_set = false;
};
} // namespace

TEST(IniFile, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile)
{
    // 0 lets no byte be written, 40 stops the save part way, and 94, one more than kStored, would
    // fit the old file but not the new one of 122 bytes.
    for (const rlim_t limit : {rlim_t(0), rlim_t(40), rlim_t(kStored.size() + 1)}) {
        SCOPED_TRACE(limit);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qvx.ini"));
        writeAll(path, kStored);
        TIniFile ini(path);
        {
            FileSizeLimit fsize(limit);
            // Without the limit the save would succeed and the test would prove nothing about
            // failures.
            ASSERT_TRUE(fsize.set());
            expectFailedSave(ini, path, [&] {
                ini.WriteString(QStringLiteral("SQLConn New"), QStringLiteral("Database"), QStringLiteral("NEW"));
            });
        }
        // Outside the limit's scope the same write succeeds, so the failed attempt left no state
        // that blocks it.
        ini.WriteString(QStringLiteral("SQLConn New"), QStringLiteral("Database"), QStringLiteral("NEW"));
        EXPECT_EQ(readAll(path), kStored + "[SQLConn New]\r\nDatabase=NEW\r\n");
    }
}

TEST(IniFile, WhatTheFileCouldNotGiveBackIsRefusedBeforeAnythingChanges)
{
    const QString section = QStringLiteral("SQLConn Prod");
    const QString key = QStringLiteral("Database");
    struct Case
    {
        const char* what;
        std::function<void(TIniFile&)> write;
        const char* message; // after "Unable to write to <file>: "
    };
    // Each case would write a line that reads back as something else: a line break splits it, "="
    // in a key moves the split point, and "[" with a trailing "]" forms a header.
    const Case refused[] = {
        {"LF in a new section name", [&](TIniFile& i) { i.WriteString("SQLConn A\nB", key, "x"); },
         "the section name \"SQLConn A\nB\" holds a line break"},
        {"CR in an existing section's respelling", [&](TIniFile& i) { i.RenameSection(section, "SQLConn Prod\r"); },
         "the section name \"SQLConn Prod\r\" holds a line break"},
        {"LF in a key", [&](TIniFile& i) { i.WriteInteger(section, "C1\nC2", 5); },
         "the key \"C1\nC2\" holds a line break"},
        {"LF in a value", [&](TIniFile& i) { i.WriteString(section, key, "PROD\n[SQLConn Evil]"); },
         "the value of \"Database\" holds a line break"},
        {"CR LF in a value", [&](TIniFile& i) { i.WriteString(section, key, "PROD\r\nUser_Name=sys"); },
         "the value of \"Database\" holds a line break"},
        {"a lone CR in a value", [&](TIniFile& i) { i.WriteString(section, key, "PROD\r"); },
         "the value of \"Database\" holds a line break"},
        // Reads back as the key "User" with the value "Name=sys".
        {"= in a key", [&](TIniFile& i) { i.WriteString(section, "User=Name", "sys"); },
         "the key \"User=Name\" holds \"=\""},
        // Reads back as the header of a section that takes the keys after it.
        {"a key and value that read as a header", [&](TIniFile& i) { i.WriteString(section, "[Other", "x]"); },
         "the key \"[Other\" and its value would read as a section name"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qvx.ini"));
        writeAll(path, kStored);
        TIniFile ini(path);
        int saves = 0;
        // A refusal comes before any save, so this count must stay 0.
        const TIniFile::SaveObserver previous = TIniFile::SetSaveObserver([&](const QString&) { ++saves; });
        try {
            c.write(ini);
            ADD_FAILURE() << "not refused";
        } catch (const Exception& e) {
            // The message names the file and then the reason the case gives.
            EXPECT_EQ(e.Message(), QStringLiteral("Unable to write to %1: %2").arg(path, QString::fromUtf8(c.message)));
        }
        TIniFile::SetSaveObserver(previous);
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(readAll(path), kStored);
        // Sections, keys and the old value read as before, so nothing changed in memory either.
        EXPECT_EQ(ini.ReadSections(), (QStringList{"SQLConn Prod", "SQLConn Test"}));
        EXPECT_EQ(ini.ReadSection(section), (QStringList{"Database", "User_Name"}));
        EXPECT_EQ(ini.ReadString(section, key, QString()), QStringLiteral("PROD"));
    }

    // Brackets, "=" and blanks inside a value or section name read back as written.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qvx.ini"));
    // The file does not exist yet; the first write creates it.
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("SQLConn Prod [RAC]"), QStringLiteral("Database"), QStringLiteral("a=b [c]"));
    // "[Key" with a value that does not end in "]" cannot read as a header, so it is allowed.
    ini.WriteString(QStringLiteral("SQLConn Prod [RAC]"), QStringLiteral("[Key"), QStringLiteral("value"));
    // A fresh object reads through the file, not through the writer's memory.
    const TIniFile reread(path);
    EXPECT_EQ(reread.ReadSections(), QStringList{QStringLiteral("SQLConn Prod [RAC]")});
    EXPECT_EQ(reread.ReadString(QStringLiteral("SQLConn Prod [RAC]"), QStringLiteral("Database"), QString()),
              QStringLiteral("a=b [c]"));
    EXPECT_EQ(reread.ReadString(QStringLiteral("SQLConn Prod [RAC]"), QStringLiteral("[Key"), QString()),
              QStringLiteral("value"));
}

TEST(IniFile, AUtf8FileWithAFewBadBytesReadsAsUtf8AndASaveKeepsWhatItDidNotChange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qvx.ini"));
    const QByteArray zurich = "[SQLConn Z\xC3\xBCrich]\r\nDatabase=ZRH\r\nUser_Name=m\xC3\xBCller\r\n";
    const QByteArray bad = "[SQLConn Bad]\r\nDatabase=B\xFCRO\r\nUser_Name=x\r\n; \xE9t\xE9 \xC3\r\n";
    // Blanks around the key and the value stay in the file but are trimmed when read.
    const QByteArray wien = "[SQLConn Wien]\r\n Database = VIE \r\nUser_Name=\xC3\xB6lz\r\n";
    writeAll(path, zurich + bad + wien);

    TIniFile ini(path);
    // Despite the bad bytes in [SQLConn Bad] the whole file is read as UTF-8, so the other
    // sections' names and values come out right.
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("SQLConn Zürich"), QStringLiteral("SQLConn Bad"),
                                               QStringLiteral("SQLConn Wien")}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SQLConn Zürich"), QStringLiteral("User_Name"), QString()),
              QStringLiteral("müller"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SQLConn Wien"), QStringLiteral("User_Name"), QString()),
              QStringLiteral("ölz"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SQLConn Wien"), QStringLiteral("Database"), QString()),
              QStringLiteral("VIE"));
    // Only the bad byte is replaced.
    EXPECT_EQ(ini.ReadString(QStringLiteral("SQLConn Bad"), QStringLiteral("Database"), QString()),
              QStringLiteral("B\uFFFDRO"));

    // A save for another section gives back every line it did not change byte for byte, bad bytes included.
    const QByteArray added = "[SQLConn Neu]\r\nDatabase=N\xC3\xA9U\r\n";
    // Appending leaves every line before it as it was, bad bytes included.
    ini.WriteString(QStringLiteral("SQLConn Neu"), QStringLiteral("Database"), QStringLiteral("NéU"));
    EXPECT_EQ(readAll(path), zurich + bad + wien + added);

    // A line the program writes is written as UTF-8; the lines around it stay as they were.
    ini.WriteString(QStringLiteral("SQLConn Bad"), QStringLiteral("Database"), QStringLiteral("BÜRO"));
    // Erasing the section added above takes it out again, leaving the three original sections.
    ini.EraseSection(QStringLiteral("SQLConn Neu"));
    EXPECT_EQ(readAll(path),
              zurich + "[SQLConn Bad]\r\nDatabase=B\xC3\x9CRO\r\nUser_Name=x\r\n; \xE9t\xE9 \xC3\r\n" + wien);

    const TIniFile reread(path);
    // Case-insensitive matching holds for non-ASCII letters too: "zürich" finds "Zürich".
    EXPECT_EQ(reread.ReadString(QStringLiteral("sqlconn zürich"), QStringLiteral("user_name"), QString()),
              QStringLiteral("müller"));
    EXPECT_EQ(reread.ReadString(QStringLiteral("SQLConn Bad"), QStringLiteral("Database"), QString()),
              QStringLiteral("BÜRO"));
}

TEST(IniFile, TheEncodingIsTheFilesAndASaveWritesUtf8ButKeepsEveryLineItDidNotChange)
{
    // Each case gives the file's bytes, what [S] K must read as, and the file after K2=v is added;
    // any byte order marks stay in front, however many there are.
    const struct
    {
        const char* name;
        QByteArray file;
        QString value;    // of [S] K
        QByteArray saved; // the file after K2=v is added
    } cases[] = {
        {"UTF-8", "[S]\nK=Z\xC3\xBCrich\n", QStringLiteral("Zürich"), "[S]\nK=Z\xC3\xBCrich\nK2=v\n"},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF[S]\nK=Z\xC3\xBCrich\n", QStringLiteral("Zürich"),
         "\xEF\xBB\xBF[S]\nK=Z\xC3\xBCrich\nK2=v\n"},
        {"two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF[S]\nK=Z\xC3\xBCrich\n", QStringLiteral("Zürich"),
         "\xEF\xBB\xBF\xEF\xBB\xBF[S]\nK=Z\xC3\xBCrich\nK2=v\n"},
        // No UTF-8 sequence anywhere: a file written in a Windows code page, read as Latin-1; what the
        // program writes is UTF-8, what it did not change keeps its bytes.
        {"a Windows code page", "[S]\nK=Z\xFCrich \xB0\n", QStringLiteral("Zürich °"), "[S]\nK=Z\xFCrich \xB0\nK2=v\n"},
        {"a Windows code page in a file of CR LF and LF lines", "[S]\r\nK=Z\xFCrich \xB0\n", QStringLiteral("Zürich °"),
         "[S]\r\nK=Z\xFCrich \xB0\nK2=v\r\n"},
        {"a last line without its line break", "[S]\nK=\xFF", QStringLiteral("ÿ"), "[S]\nK=\xFF\nK2=v\n"},
        {"a sequence cut at the end of its line", "[S]\nK=\xC3\n; \xC3\xA9\n", QStringLiteral("\uFFFD"),
         "[S]\nK=\xC3\n; \xC3\xA9\nK2=v\n"},
        {"UTF-8 with a stray continuation byte", "[S]\nK=a\x80z\xC3\xA9\n", QStringLiteral("a\uFFFDzé"),
         "[S]\nK=a\x80z\xC3\xA9\nK2=v\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        writeAll(path, c.file);
        TIniFile ini(path);
        // The encoding found for the file decides how K reads: UTF-8 when the file holds UTF-8,
        // Latin-1 when it holds none, with only a cut or stray byte turning into U+FFFD.
        EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), c.value);
        // The added line is plain ASCII and the same in every encoding; the cases check the lines
        // around it, the ending it takes (CR LF in the mixed file) and the break added after a
        // last line that had none.
        ini.WriteString(QStringLiteral("S"), QStringLiteral("K2"), QStringLiteral("v"));
        EXPECT_EQ(readAll(path), c.saved);
    }
}

TEST(IniFile, AnUntouchedLineKeepsItsBytesOnceTheLastUtf8NameIsGone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qvx.ini"));
    const QByteArray bad = "[SQLConn Bad]\r\nDatabase=B\r\nUser_Name=BAD\xFFUSER\r\n";
    // Only the first section's name holds UTF-8; the byte in User_Name does not form UTF-8.
    writeAll(path, "[SQLConn Z\xC3\xBCrich]\r\nDatabase=Z\r\n" + bad);
    {
        TIniFile ini(path);
        ini.BeginUpdate();
        // Erased by its UTF-8 spelling and written again with an ASCII one, within a single
        // update.
        ini.EraseSection(QStringLiteral("SQLConn Zürich"));
        ini.WriteString(QStringLiteral("SQLConn Zurich"), QStringLiteral("Database"), QStringLiteral("Z"));
        ini.EndUpdate();
    }
    // The untouched [SQLConn Bad] lines keep their bytes, and the new section is appended after
    // them.
    EXPECT_EQ(readAll(path), bad + "[SQLConn Zurich]\r\nDatabase=Z\r\n");
    // Read again, the file holds no UTF-8 at all: its user name reads otherwise, its bytes stay.
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("SQLConn Bad"), QStringLiteral("User_Name"), QString()),
              QStringLiteral("BADÿUSER"));
    ini.WriteString(QStringLiteral("SQLConn New"), QStringLiteral("Database"), QStringLiteral("N"));
    // The next save also keeps the bad line's bytes, even though the file is now read as Latin-1.
    EXPECT_EQ(readAll(path), bad + "[SQLConn Zurich]\r\nDatabase=Z\r\n[SQLConn New]\r\nDatabase=N\r\n");
}

TEST(IniFile, SectionsAreFoundAfterErasesRenamesAndNewSections)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qvx.ini"));
    // [A] and [a] differ only in case, and one section name is non-ASCII.
    writeAll(path, "[A]\nk=a\n[B]\nk=b\n[C]\nk=c\n[a]\nk=second a\n[\xC3\x84rger]\nk=\xC3\xA4\n");
    TIniFile ini(path);
    const auto value = [&](const char* section) {
        return ini.ReadString(QString::fromUtf8(section), QStringLiteral("k"), QStringLiteral("none"));
    };
    // Of two sections whose names differ in case only, the first is the one.
    EXPECT_EQ(value("a"), QStringLiteral("a"));
    EXPECT_EQ(value("ärger"), QStringLiteral("ä"));
    // Erasing B leaves the later section C still found.
    ini.EraseSection(QStringLiteral("b"));
    EXPECT_EQ(value("C"), QStringLiteral("c"));
    EXPECT_EQ(value("B"), QStringLiteral("none"));
    ini.EraseSection(QStringLiteral("A"));
    // With the first A gone, a lookup for A reaches the second, lower-case a.
    EXPECT_EQ(value("A"), QStringLiteral("second a"));
    // After the rename only the new name finds the section.
    ini.RenameSection(QStringLiteral("c"), QStringLiteral("D"));
    EXPECT_EQ(value("c"), QStringLiteral("none"));
    EXPECT_EQ(value("d"), QStringLiteral("c"));
    // A new section is appended and found like the ones read from the file.
    ini.WriteString(QStringLiteral("E"), QStringLiteral("k"), QStringLiteral("e"));
    EXPECT_EQ(value("e"), QStringLiteral("e"));
    EXPECT_EQ(value("ÄRGER"), QStringLiteral("ä"));
    // A and B are gone, C was respelled in place as D, and E comes last.
    EXPECT_EQ(readAll(path), QByteArray("[D]\nk=c\n[a]\nk=second a\n[\xC3\x84rger]\nk=\xC3\xA4\n[E]\nk=e\n"));
}
