#include "OraClientTestUtil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace oraclient_test;

namespace {
const QChar winList = QLatin1Char(';');
const QChar winDir = QLatin1Char('\\');
const QChar lnxList = QLatin1Char(':');
const QChar lnxDir = QLatin1Char('/');
} // namespace

TEST(PathSplit, ItemsInBothForms)
{
    struct Case
    {
        const char* name;
        QString value;
        QChar sep;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"blanks stay inside items",
         QStringLiteral("C:\\Program Files\\x\\bin;C:\\ora11\\bin;C:\\ora10\\bin"),
         winList,
         {QStringLiteral("C:\\Program Files\\x\\bin"), QStringLiteral("C:\\ora11\\bin"),
          QStringLiteral("C:\\ora10\\bin")}},
        {"a quoted stretch is one item without quotes",
         QStringLiteral("\"C:\\My Tools;old\\bin\";C:\\ora11\\bin"),
         winList,
         {QStringLiteral("C:\\My Tools;old\\bin"), QStringLiteral("C:\\ora11\\bin")}},
        {"empty items are kept, also leading and trailing ones",
         QStringLiteral(";C:\\a;;C:\\b;"),
         winList,
         {QString(), QStringLiteral("C:\\a"), QString(), QStringLiteral("C:\\b"), QString()}},
        {"linux form",
         QStringLiteral("/usr/local/bin:/opt/my tools/bin::/u01/app/oracle/product/19c/bin"),
         lnxList,
         {QStringLiteral("/usr/local/bin"), QStringLiteral("/opt/my tools/bin"), QString(),
          QStringLiteral("/u01/app/oracle/product/19c/bin")}},
        {"the other form's separator does not split",
         QStringLiteral("/opt/a;b:/usr/bin"),
         lnxList,
         {QStringLiteral("/opt/a;b"), QStringLiteral("/usr/bin")}},
        {"an empty value has no items", QString(), winList, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitPathItems(c.value, c.sep), c.expected) << c.name;
}

TEST(OraHomeFromBinDir, BinFoldersInBothForms)
{
    struct Case
    {
        QString dir;
        QChar sep;
        QString expected;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("C:\\app\\client_1\\bin\\"), winDir, QStringLiteral("C:\\app\\client_1\\")},
        {QStringLiteral("C:\\ora11\\bin"), winDir, QStringLiteral("C:\\ora11\\")},
        {QStringLiteral("C:\\ora11\\Bin"), winDir, QStringLiteral("C:\\ora11\\")},
        {QStringLiteral("C:\\BIN"), winDir, QStringLiteral("C:\\")},
        {QStringLiteral("BIN"), winDir, QStringLiteral("BIN")},
        {QStringLiteral("C:\\tools"), winDir, QStringLiteral("C:\\tools")},
        {QStringLiteral("C:\\tools\\"), winDir, QStringLiteral("C:\\tools\\")},
        {QStringLiteral("\\"), winDir, QStringLiteral("\\")},
        {QString(), winDir, QString()},
        {QStringLiteral("/u01/app/oracle/product/19c/bin"), lnxDir, QStringLiteral("/u01/app/oracle/product/19c/")},
        {QStringLiteral("/u01/app/oracle/product/19c/bin/"), lnxDir, QStringLiteral("/u01/app/oracle/product/19c/")},
        {QStringLiteral("/usr/bin"), lnxDir, QStringLiteral("/usr/")},
        {QStringLiteral("/bin"), lnxDir, QStringLiteral("/bin")},
        {QStringLiteral("/bin/"), lnxDir, QStringLiteral("/bin/")},
        {QStringLiteral("/opt/oracle/instantclient_19_8"), lnxDir, QStringLiteral("/opt/oracle/instantclient_19_8")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OraHomeFromBinDir(c.dir, c.sep), c.expected) << c.dir.toStdString();
}

TEST(FindPreferredOracleHome, FirstRegisteredHomeOnPath)
{
    struct Case
    {
        const char* name;
        std::vector<HomeKey> keys;
        Form form;
        QString path;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"the home that comes first in PATH",
         {{"KEY_OraClient10g_home1", "C:\\ora10"}, {"KEY_OraClient11g_home1", "C:\\ora11"}},
         Form::Windows,
         "C:\\Program Files\\x\\bin;C:\\ora11\\bin;C:\\ora10\\bin",
         "C:\\ora11"},
        {"linux form",
         {{"KEY_OraClient_a", "/u01/app/oracle/product/12c"}, {"KEY_OraClient_b", "/u01/app/oracle/product/19c"}},
         Form::Linux,
         "/opt/my tools/bin:/u01/app/oracle/product/19c/bin:/u01/app/oracle/product/12c/bin",
         "/u01/app/oracle/product/19c"},
        {"a home whose folder has blanks",
         {{"KEY_OraClient11g_home1", "C:\\ora11"}, {"KEY_OraClient12c_home1", "C:\\Program Files\\ora"}},
         Form::Windows,
         "C:\\Program Files\\ora\\bin;C:\\ora11\\bin",
         "C:\\Program Files\\ora"},
        {"a plain text prefix", {{"KEY_OraClient1", "C:\\ora1"}}, Form::Windows, "C:\\ora11\\bin", "C:\\ora1"},
        {"a plain text prefix, linux form",
         {{"KEY_OraClient1", "/u01/ora1"}},
         Form::Linux,
         "/u01/ora11/bin",
         "/u01/ora1"},
        {"an empty home never matches",
         {{"KEY_OraClientEmpty", ""}, {"KEY_OraClient11g_home1", "C:\\ora11"}},
         Form::Windows,
         "C:\\x\\bin;C:\\ora11\\bin",
         "C:\\ora11"},
        {"client keys come before database keys at the same PATH position",
         {{"KEY_OraDb11g_home1", "C:\\app"}, {"KEY_OraClient11g_home1", "C:\\app\\client"}},
         Form::Windows,
         "C:\\app\\client\\bin",
         "C:\\app\\client"},
        {"a database home earlier in PATH beats a client home",
         {{"KEY_OraDb11g_home1", "/u01/db"}, {"KEY_OraClient11g_home1", "/u01/client"}},
         Form::Linux,
         "/u01/db/bin:/u01/client/bin",
         "/u01/db"},
        {"compared without regard to case, the home as registered",
         {{"KEY_OraClient11g_home1", "C:\\Ora11"}},
         Form::Windows,
         "c:\\ORA11\\BIN",
         "C:\\Ora11"},
        {"key names are matched without regard to case, other kinds are ignored",
         {{"KEY_OraGateway", "C:\\gw"}, {"key_oraclient11g", "C:\\ora11"}},
         Form::Windows,
         "C:\\gw\\bin;C:\\ora11\\bin",
         "C:\\ora11"},
        {"a quoted PATH item",
         {{"KEY_OraClient11g_home1", "C:\\ora11"}},
         Form::Windows,
         "\"C:\\ora11\\bin\";C:\\x",
         "C:\\ora11"},
        {"no PATH item inside a home",
         {{"KEY_OraClient11g_home1", "C:\\ora11"}},
         Form::Windows,
         "C:\\Windows;C:\\ora10\\bin",
         ""},
        {"a home that is no string value makes the result empty",
         {{"KEY_OraClientBad", "", false}, {"KEY_OraClient11g_home1", "C:\\ora11"}},
         Form::Windows,
         "C:\\ora11\\bin",
         ""},
    };
    for (const Case& c : cases) {
        ScopedRegistry reg(oracleRegistry(c.keys));
        EXPECT_EQ(FindPreferredOracleHome(clientEnv(c.form, c.path, QString(), {})), c.expected) << c.name;
    }
}

TEST(FindPreferredOracleHome, WithoutOracleKey)
{
    ScopedRegistry reg(std::make_shared<MemoryRegistry>());
    EXPECT_EQ(FindPreferredOracleHome(clientEnv(Form::Windows, "C:\\ora11\\bin", QString(), {})), QString());
}

TEST(FindInOracleHomesOnPath, FirstExistingFileInPathOrder)
{
    struct Case
    {
        const char* name;
        Form form;
        QString path;
        QStringList files;
        QString expected;
    };
    const QString winRel = "network\\admin\\tnsnames.ora";
    const QString lnxRel = "network/admin/tnsnames.ora";
    const std::vector<Case> cases = {
        {"first in PATH order",
         Form::Windows,
         "C:\\x\\bin;C:\\ora11\\bin;C:\\ora10\\bin",
         {"C:\\ora10\\network\\admin\\tnsnames.ora", "C:\\ora11\\network\\admin\\tnsnames.ora"},
         "C:\\ora11\\network\\admin\\tnsnames.ora"},
        {"a folder that is not a BIN folder is itself tried as a home",
         Form::Windows,
         "C:\\instant;C:\\ora11\\bin",
         {"C:\\instant\\network\\admin\\tnsnames.ora", "C:\\ora11\\network\\admin\\tnsnames.ora"},
         "C:\\instant\\network\\admin\\tnsnames.ora"},
        {"trailing separators are not doubled",
         Form::Windows,
         "C:\\ora11\\bin\\;C:\\instant\\",
         {"C:\\instant\\network\\admin\\tnsnames.ora"},
         "C:\\instant\\network\\admin\\tnsnames.ora"},
        {"empty and one-character items are skipped",
         Form::Windows,
         ";\\;C:\\ora11\\bin",
         {"\\network\\admin\\tnsnames.ora", "C:\\ora11\\network\\admin\\tnsnames.ora"},
         "C:\\ora11\\network\\admin\\tnsnames.ora"},
        {"nothing exists", Form::Windows, "C:\\ora11\\bin;C:\\ora10\\bin", {}, ""},
        {"linux form",
         Form::Linux,
         "/usr/bin:/u01/app/oracle/product/19c/bin",
         {"/u01/app/oracle/product/19c/network/admin/tnsnames.ora"},
         "/u01/app/oracle/product/19c/network/admin/tnsnames.ora"},
        {"linux instant client folder",
         Form::Linux,
         "/usr/bin:/opt/oracle/instantclient_19_8",
         {"/opt/oracle/instantclient_19_8/network/admin/tnsnames.ora"},
         "/opt/oracle/instantclient_19_8/network/admin/tnsnames.ora"},
        {"linux root folder is skipped",
         Form::Linux,
         "/:/u01/app/oracle/product/19c/bin",
         {"/network/admin/tnsnames.ora", "/u01/app/oracle/product/19c/network/admin/tnsnames.ora"},
         "/u01/app/oracle/product/19c/network/admin/tnsnames.ora"},
    };
    for (const Case& c : cases) {
        const QString rel = c.form == Form::Windows ? winRel : lnxRel;
        EXPECT_EQ(FindInOracleHomesOnPath(rel, clientEnv(c.form, c.path, QString(), c.files)), c.expected) << c.name;
    }
}

TEST(FindTnsNamesFile, RulesInOrder)
{
    struct Case
    {
        const char* name;
        Form form;
        std::vector<HomeKey> keys;
        QString path;
        QString tnsAdmin;
        QStringList files;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"TNS_ADMIN first, separator added",
         Form::Windows,
         {{"KEY_OraClient11g_home1", "C:\\ora11"}},
         "C:\\ora11\\bin",
         "C:\\tns",
         {"C:\\tns\\tnsnames.ora", "C:\\ora11\\network\\admin\\tnsnames.ora"},
         "C:\\tns\\tnsnames.ora"},
        {"TNS_ADMIN with its separator",
         Form::Windows,
         {},
         "",
         "C:\\tns\\",
         {"C:\\tns\\tnsnames.ora"},
         "C:\\tns\\tnsnames.ora"},
        {"TNS_ADMIN without the file goes on with the preferred home",
         Form::Windows,
         {{"KEY_OraClient11g_home1", "C:\\ora11"}},
         "C:\\ora11\\bin",
         "C:\\tns",
         {"C:\\ora11\\network\\admin\\tnsnames.ora"},
         "C:\\ora11\\network\\admin\\tnsnames.ora"},
        {"the preferred home before PATH order",
         Form::Windows,
         {{"KEY_OraClient10g_home1", "C:\\ora10"}},
         "C:\\ora11\\bin;C:\\ora10\\bin",
         "",
         {"C:\\ora11\\network\\admin\\tnsnames.ora", "C:\\ora10\\network\\admin\\tnsnames.ora"},
         "C:\\ora10\\network\\admin\\tnsnames.ora"},
        {"the preferred home without the file goes on with PATH",
         Form::Windows,
         {{"KEY_OraClient11g_home1", "C:\\ora11"}},
         "C:\\ora11\\bin;C:\\instant",
         "",
         {"C:\\instant\\network\\admin\\tnsnames.ora"},
         "C:\\instant\\network\\admin\\tnsnames.ora"},
        {"a broken home value leaves the PATH search",
         Form::Windows,
         {{"KEY_OraClientBad", "", false}, {"KEY_OraClient10g_home1", "C:\\ora10"}},
         "C:\\ora11\\bin;C:\\ora10\\bin",
         "",
         {"C:\\ora11\\network\\admin\\tnsnames.ora", "C:\\ora10\\network\\admin\\tnsnames.ora"},
         "C:\\ora11\\network\\admin\\tnsnames.ora"},
        {"nothing found",
         Form::Windows,
         {{"KEY_OraClient11g_home1", "C:\\ora11"}},
         "C:\\ora11\\bin",
         "C:\\tns",
         {},
         ""},
        {"linux TNS_ADMIN",
         Form::Linux,
         {{"KEY_OraClient_ORACLE_HOME", "/u01/app/oracle/product/19c"}},
         "/u01/app/oracle/product/19c/bin",
         "/etc/oracle",
         {"/etc/oracle/tnsnames.ora", "/u01/app/oracle/product/19c/network/admin/tnsnames.ora"},
         "/etc/oracle/tnsnames.ora"},
        {"linux preferred home",
         Form::Linux,
         {{"KEY_OraClient_ORACLE_HOME", "/u01/app/oracle/product/19c"}},
         "/usr/bin:/u01/app/oracle/product/19c/bin",
         "/etc/oracle",
         {"/u01/app/oracle/product/19c/network/admin/tnsnames.ora"},
         "/u01/app/oracle/product/19c/network/admin/tnsnames.ora"},
        {"linux PATH only",
         Form::Linux,
         {},
         "/usr/bin:/opt/oracle/instantclient_19_8",
         "",
         {"/opt/oracle/instantclient_19_8/network/admin/tnsnames.ora"},
         "/opt/oracle/instantclient_19_8/network/admin/tnsnames.ora"},
    };
    for (const Case& c : cases) {
        ScopedRegistry reg(oracleRegistry(c.keys));
        EXPECT_EQ(FindTnsNamesFile(clientEnv(c.form, c.path, c.tnsAdmin, c.files)), c.expected) << c.name;
    }
}

// The program's own entry points read PATH and TNS_ADMIN of the process and the real file system.
class ProcessEnvironment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.path();
        ASSERT_TRUE(QDir().mkpath(root + "/admin"));
        ASSERT_TRUE(QDir().mkpath(root + "/empty"));
        ASSERT_TRUE(QDir().mkpath(root + "/client/network/admin"));
        ASSERT_TRUE(writeFile(root + "/admin/tnsnames.ora", "A = x\n"));
        ASSERT_TRUE(writeFile(root + "/client/network/admin/tnsnames.ora", "B = x\n"));
    }

    QTemporaryDir m_dir;
    QString root;
};

TEST_F(ProcessEnvironment, TnsAdminHandling)
{
    ScopedRegistry reg(oracleRegistry({{"KEY_OraClient_x", root + "/client"}}));
    EnvVar path("PATH", "/usr/bin:" + root + "/client/bin");
    const QString clientFile = root + "/client/network/admin/tnsnames.ora";
    struct Case
    {
        const char* name;
        bool set;
        QString value;
        bool expectSet;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"folder with the file", true, root + "/admin", true, root + "/admin/tnsnames.ora"},
        {"folder with trailing separator", true, root + "/admin/", true, root + "/admin/tnsnames.ora"},
        {"folder without the file", true, root + "/empty", true, clientFile},
        {"a folder that does not exist", true, root + "/missing", true, clientFile},
        {"set but empty", true, QString(), false, clientFile},
        {"unset", false, QString(), false, clientFile},
    };
    for (const Case& c : cases) {
        EnvVar tns("TNS_ADMIN", c.value, c.set);
        EXPECT_EQ(GetTnsAdmin(), c.value) << c.name;
        EXPECT_EQ(TnsAdminSet(), c.expectSet) << c.name;
        EXPECT_EQ(FindTnsNamesFile(), c.expected) << c.name;
    }
}

TEST_F(ProcessEnvironment, SearchesWithoutRegisteredHome)
{
    ScopedRegistry reg(std::make_shared<MemoryRegistry>());
    EnvVar tns("TNS_ADMIN", QString(), false);
    EnvVar path("PATH", "/usr/bin:" + root + "/client/bin");
    EXPECT_EQ(FindPreferredOracleHome(), QString());
    EXPECT_EQ(FindInOracleHomesOnPath("network/admin/tnsnames.ora"), root + "/client/network/admin/tnsnames.ora");
    EXPECT_EQ(FindTnsNamesFile(), root + "/client/network/admin/tnsnames.ora");
    // A folder named like the file is no file.
    ASSERT_TRUE(QDir().mkpath(root + "/dironly/tnsnames.ora"));
    EnvVar tns2("TNS_ADMIN", root + "/dironly");
    EXPECT_EQ(FindTnsNamesFile(), root + "/client/network/admin/tnsnames.ora");
}

TEST(ReadTnsAliases, AliasLines)
{
    struct Case
    {
        const char* name;
        QByteArray content;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"entry with nested parentheses",
         "ORCL =\n"
         "  (DESCRIPTION =\n"
         "    (ADDRESS_LIST =\n"
         "      (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1521))\n"
         "    )\n"
         "    (CONNECT_DATA =\n"
         "      (SERVICE_NAME = orcl)\n"
         "    )\n"
         "  )\n",
         {"ORCL"}},
        {"leading blanks and the description on the same line",
         "   ORCL.WORLD = (DESCRIPTION =\n     (ADDRESS = (PROTOCOL = TCP)(HOST = h)(PORT = 1521)))\n",
         {"ORCL.WORLD"}},
        {"one-line entry",
         "TEST=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=h)(PORT=1521))(CONNECT_DATA=(SID=T)))",
         {"TEST"}},
        {"comments and parenthesis lines yield nothing, also with =",
         "# ORCL = old\n  #X=1\n  (A = 1)\n  ) = 2\nPROD =\n",
         {"PROD"}},
        {"lines without = yield nothing", "ORCL\n  DESCRIPTION\n\n\nPROD = x\n", {"PROD"}},
        {"CR LF lines", "ORCL =\r\n  (DESCRIPTION =\r\n  )\r\nPROD.WORLD=\r\n", {"ORCL", "PROD.WORLD"}},
        {"CR lines", "ORCL =\r  (DESCRIPTION =\r  )\rPROD =\r", {"ORCL", "PROD"}},
        {"tabs are trimmed", "\tORCL\t= x\n", {"ORCL"}},
        {"a byte order mark is not part of the first alias", "\xEF\xBB\xBFORCL = x\n", {"ORCL"}},
        {"file order and duplicates kept", "B = x\nA = y\nB = z\n", {"B", "A", "B"}},
        {"the whole text before the first = is one alias", "A, B = (DESCRIPTION = x)\n", {"A, B"}},
        {"an included file is not followed", "IFILE = /etc/oracle/other.ora\nORCL = x\n", {"IFILE", "ORCL"}},
        {"empty file", "", {}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("tnsnames.ora");
    for (const Case& c : cases) {
        ASSERT_TRUE(writeFile(file, c.content)) << c.name;
        QStringList list;
        ReadTnsAliases(file, list);
        EXPECT_EQ(list, c.expected) << c.name;
    }
}

TEST(ReadTnsAliases, AppendsAndFailsSilently)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("tnsnames.ora");
    ASSERT_TRUE(writeFile(file, "ORCL = x\n"));
    QStringList list{"KEEP"};
    ReadTnsAliases(file, list);
    EXPECT_EQ(list, QStringList({"KEEP", "ORCL"}));

    ReadTnsAliases(dir.filePath("missing.ora"), list);
    ReadTnsAliases(dir.path(), list);
    ReadTnsAliases(QString(), list);
    EXPECT_EQ(list, QStringList({"KEEP", "ORCL"}));
}
