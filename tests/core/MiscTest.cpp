#include "core/QVXMisc.h"

#include "platform/Exception.h"
#include "platform/db/SQLConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using kalyx::encodeDateTime;

TEST(Misc, FormatDuration)
{
    const std::pair<double, const char*> cases[] = {
        {1.5, "1 days, 12 hours, 0 min. and 0 sec."},
        {-90.0 / 86400.0, "0 days, 0 hours, -1 min. and -30 sec."},
        {0.0, "0 days, 0 hours, 0 min. and 0 sec."},
        {(3600.0 * 25 + 61) / 86400.0, "1 days, 1 hours, 1 min. and 1 sec."},
        {2.5 / 86400.0, "0 days, 0 hours, 0 min. and 2 sec."}, // halves go to even
        {3.5 / 86400.0, "0 days, 0 hours, 0 min. and 4 sec."},
    };
    for (const auto& [span, text] : cases)
        EXPECT_EQ(FormatDuration(span), QString::fromLatin1(text)) << span;
}

TEST(Misc, DateLiterals)
{
    EXPECT_EQ(OraDateLiteral(0, encodeDateTime(2024, 3, 5, 7, 8, 9, 999)),
              QStringLiteral("TO_DATE('05.03.2024 07:08:09', 'dd.mm.YYYY, HH24:MI:SS' )"));
    EXPECT_EQ(OraDateLiteral(1, encodeDateTime(2024, 12, 31, 23, 59, 0)),
              QStringLiteral("TO_TIMESTAMP('31.12.2024 23:59:00', 'dd.mm.YYYY, HH24:MI:SS' )"));
    const std::pair<double, const char*> sql[] = {
        {0.0, "null"},
        {0.4, "null"},
        {0.5, "null"},
        {1.2, "SYSTIMESTAMP"},
        {1.5, "TO_TIMESTAMP('31.12.1899 12:00:00', 'dd.mm.YYYY, HH24:MI:SS' )"},
        {encodeDateTime(2024, 3, 5, 14, 30, 0), "TO_TIMESTAMP('05.03.2024 14:30:00', 'dd.mm.YYYY, HH24:MI:SS' )"},
    };
    for (const auto& [value, text] : sql)
        EXPECT_EQ(DateToSQL(value), QString::fromLatin1(text)) << value;
}

TEST(Misc, ObjectNamesAndQuoting)
{
    struct NameCase
    {
        QString name;
        bool blanks;
        bool valid;
    };
    const NameCase names[] = {
        {QString(), true, false},
        {QString(31, QLatin1Char('A')), false, false},
        {QString(30, QLatin1Char('A')), false, true},
        {QStringLiteral(" JOB"), true, false},
        {QStringLiteral("JOB "), true, false},
        {QStringLiteral("JOB\t"), true, false},
        {QStringLiteral("MY JOB"), true, true},
        {QStringLiteral("MY JOB"), false, false},
        {QStringLiteral("J$#\"'x"), false, true},
    };
    for (const auto& c : names)
        EXPECT_EQ(IsValidObjectName(c.name, c.blanks), c.valid) << c.name.toStdString();

    const std::pair<const char*, const char*> dq[] = {{"A", "A"},         {"", ""},         {"\"AB", "\"AB\""},
                                                      {"AB\"", "\"AB\""}, {"AB", "\"AB\""}, {"\"AB\"", "\"AB\""}};
    for (const auto& [in, out] : dq)
        EXPECT_EQ(DoubleQuoteName(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;

    EXPECT_EQ(QuotedQualifiedName(QStringLiteral("SCOTT"), QStringLiteral("\"SYS\".\"S1\"")),
              QStringLiteral("\"SYS\".\"S1\""));
    EXPECT_EQ(QuotedQualifiedName(QStringLiteral("SCOTT"), QStringLiteral("S1")), QStringLiteral("\"SCOTT\".\"S1\""));
    EXPECT_EQ(QuotedQualifiedName(QStringLiteral("SCOTT"), QStringLiteral("HR.P.X")), QStringLiteral("\"HR\".\"P.X\""));
    EXPECT_EQ(EscapeQuotes(QStringLiteral("don't 'x'")), QStringLiteral("don''t ''x''"));
    EXPECT_EQ(IdentityCopy(QStringLiteral("a'b")), QStringLiteral("a'b"));
}

TEST(Misc, DelimitedItems)
{
    struct Case
    {
        QString text;
        int item;
        int count;
        QString itemText;
    };
    const Case cases[] = {
        {QStringLiteral("PKG.PROC"), 1, 2, QStringLiteral("PKG")},
        {QStringLiteral("PKG.PROC"), 2, 2, QStringLiteral("PROC")},
        {QStringLiteral("PKG.PROC"), 3, 2, QString()},
        {QString(), 1, 0, QString()},
        {QStringLiteral("\"SCOTT\".\"PROC\""), 1, 2, QStringLiteral("SCOTT")},
        {QStringLiteral("\"SCOTT\".\"PROC\""), 2, 2, QStringLiteral("PROC")},
        {QStringLiteral("\"A\"\"B\".C"), 1, 2, QStringLiteral("A\"B")},
        {QStringLiteral("PKG."), 2, 2, QString()},
        {QStringLiteral("  A . B"), 2, 2, QStringLiteral("B")},
        {QStringLiteral("A B"), 2, 2, QStringLiteral("B")},
    };
    for (const auto& c : cases) {
        QString item = QStringLiteral("stale");
        EXPECT_EQ(GetDelimitedItem(c.text, c.item, item, QLatin1Char('.')), c.count) << c.text.toStdString();
        EXPECT_EQ(item, c.itemText) << c.text.toStdString();
    }
}

TEST(Misc, IsNumber)
{
    const std::pair<const char*, bool> cases[] = {
        {"1", true},   {"-12", true}, {"+3.5", true}, {"  7", true},  {"1e5", true},  {"2.5E-3", true},
        {".5", true},  {"5.", true},  {"", false},    {" ", false},   {"7 ", false},  {"1x", false},
        {"e5", false}, {"1e", false}, {"--1", false}, {"1,5", false}, {"MON", false}, {".", false},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(IsNumber(QString::fromLatin1(text)), number) << text;
}

TEST(Misc, AddDirToPathLeavesNoEmptyEntry)
{
    struct Case
    {
        const char* path;
        const char* folder;
        char list;
        char dir;
        const char* result;
    };
    const Case cases[] = {
        {"C:\\X;", "D:\\App\\", ';', '\\', "C:\\X;D:\\App"},
        {"", "D:\\App", ';', '\\', "D:\\App"},
        {"C:\\X;;C:\\Y", "D:\\App", ';', '\\', "C:\\X;C:\\Y;D:\\App"},
        {"C:\\X", "C:\\X", ';', '\\', "C:\\X;C:\\X"}, // appended even when present
        {"/usr/bin:", "/opt/kalyx/", ':', '/', "/usr/bin:/opt/kalyx"},
        {"", "/opt/kalyx", ':', '/', "/opt/kalyx"},
        {" /usr/bin \n", "/opt/kalyx", ':', '/', "/usr/bin:/opt/kalyx"},
        {":/usr/bin", "/", ':', '/', "/usr/bin:/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddDirToPathValue(QString::fromLatin1(c.path), QString::fromLatin1(c.folder), QLatin1Char(c.list),
                                    QLatin1Char(c.dir)),
                  QString::fromLatin1(c.result))
            << c.path << " + " << c.folder;

    const QByteArray saved = qgetenv("PATH");
    qputenv("PATH", "/usr/bin:");
    AddDirToPath(QStringLiteral("/opt/kalyx/"));
    EXPECT_EQ(qgetenv("PATH"), QByteArray("/usr/bin:/opt/kalyx"));
    qputenv("PATH", saved);
}

TEST(Misc, FileLocations)
{
    const QString base = QDir::homePath() + QStringLiteral("/.local/share/");
    EXPECT_EQ(GetSpecialFolder(), base);
    EXPECT_EQ(GetIniFileName(), base + QStringLiteral("Kalyx/qvx.ini"));
    EXPECT_EQ(GetSettingsFileName(), base + QStringLiteral("Kalyx/settings.ini"));
    EXPECT_TRUE(GetHelpDir().endsWith(QStringLiteral("/help/")));
    // The log is the user's own, in the user's cache folder, not in the temporary folder all share.
    EXPECT_EQ(GetLogFileName(), QDir::homePath() + QStringLiteral("/.cache/Kalyx/qvx.log"));
    EXPECT_TRUE(GetTempDir().endsWith(QLatin1Char('/')));
}

TEST(Misc, ConnectionLookupsReadTheParametersAndTag)
{
    TSQLConnection c;
    c.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("scott"));
    EXPECT_EQ(GetConnectionUserName(&c), QStringLiteral("SCOTT"));
    EXPECT_EQ(ConnectionFromSQLConnection(&c), nullptr);
    int owner = 0;
    c.Tag = &owner;
    EXPECT_EQ(static_cast<void*>(ConnectionFromSQLConnection(&c)), static_cast<void*>(&owner));
    EXPECT_EQ(GetConnectionUserName(nullptr), QString());
}

namespace {
QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}
} // namespace

TEST(ExceptionLog, LinesAreAppendedInTheLogFormat)
{
    QFile::remove(GetLogFileName());
    const Exception e(QStringLiteral("ORA-00942: table or view does not exist"));
    LogException(QStringLiteral("TFormJobStat.ReadLog"), &e, QStringLiteral("reading"));
    LogException(QStringLiteral("TX.Y"), nullptr, QStringLiteral("no object"));
    IgnoreException(QStringLiteral("TX.Z"), &e, QStringLiteral("dropped"));
    const QStringList lines = readFile(GetLogFileName()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3); // two lines and the final line break
    EXPECT_TRUE(lines[0].startsWith(QLatin1Char('[')));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(
        "] Except: ORA-00942: table or view does not exist CodePos: TFormJobStat.ReadLog ErrDesc: reading")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("] Except:  CodePos: TX.Y ErrDesc: no object")));
    EXPECT_TRUE(lines[2].isEmpty());

    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(GetLogFileName()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ExceptionLog, EachUserLogsIntoAFolderOfTheirOwn)
{
    // Another user's qvx.log in the shared temporary folder (here: a link the log refuses) does not
    // keep this user's lines out.
    const QString shared = GetTempDir() + QStringLiteral("qvx.log");
    QFile::remove(shared);
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/elsewhere"), shared));
    const QString logDir = QFileInfo(GetLogFileName()).absolutePath();
    QDir(logDir).removeRecursively();

    LogException(QStringLiteral("TX.Own"), nullptr, QStringLiteral("mine"));
    EXPECT_TRUE(readFile(GetLogFileName()).contains(QStringLiteral("CodePos: TX.Own ErrDesc: mine")));
    QFile::remove(shared);

    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(logDir).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    ASSERT_EQ(::stat(QFile::encodeName(GetLogFileName()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ExceptionLog, NeverFollowsALinkNorWritesAnotherUsersFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.txt"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep\n");
    }
    const QString link = dir.filePath(QStringLiteral("qvx.log"));
    ASSERT_TRUE(QFile::link(target, link));
    AppendLineToFile(QStringLiteral("must not appear"), link);
    EXPECT_EQ(readFile(target), QStringLiteral("keep\n"));

    // A second hard link would let the log grow another file of the user's.
    const QString hardLink = dir.filePath(QStringLiteral("hard.log"));
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(hardLink).constData()), 0);
    AppendLineToFile(QStringLiteral("must not appear"), hardLink);
    EXPECT_EQ(readFile(target), QStringLiteral("keep\n"));

    const QString missingDir = dir.filePath(QStringLiteral("no/such/qvx.log"));
    AppendLineToFile(QStringLiteral("lost"), missingDir); // swallowed
    EXPECT_FALSE(QFile::exists(missingDir));

    if (::geteuid() == 0) {
        const QString foreign = dir.filePath(QStringLiteral("foreign.log"));
        {
            QFile f(foreign);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        AppendLineToFile(QStringLiteral("must not appear"), foreign);
        EXPECT_EQ(readFile(foreign), QString());
    }
}
