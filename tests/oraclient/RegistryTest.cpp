#include "OraClientTestUtil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace oraclient_test;

TEST(OracleHomeKeys, ListedByKindInRegistryOrder)
{
    ScopedRegistry reg(oracleRegistry({{"KEY_OraDb11g_home1", "C:\\db"},
                                       {"KEY_OraClient11g_home1", "C:\\c11"},
                                       {"key_oraclient10g", "C:\\c10"},
                                       {"KEY_OraGateway", "C:\\gw"},
                                       {"KEY_OraDB12c", "C:\\db12"},
                                       {"KEY_OraClientX", "C:\\x"}}));
    struct Case
    {
        bool clientKeys;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {true, {"first", "KEY_OraClient11g_home1", "key_oraclient10g", "KEY_OraClientX"}},
        {false, {"first", "KEY_OraDb11g_home1", "KEY_OraDB12c"}},
    };
    for (const Case& c : cases) {
        QStringList list{"first"};
        EXPECT_EQ(ListOracleHomeKeys(list, c.clientKeys), c.expected.size() - 1) << c.clientKeys;
        EXPECT_EQ(list, c.expected) << c.clientKeys;
    }
}

TEST(OracleHomeKeys, NoOracleKey)
{
    ScopedRegistry reg(std::make_shared<MemoryRegistry>());
    QStringList list{"first"};
    EXPECT_EQ(ListOracleHomeKeys(list, true), 0);
    EXPECT_EQ(ListOracleHomeKeys(list, false), 0);
    EXPECT_EQ(list, QStringList{"first"});
}

TEST(OracleHomeKeys, ReadOracleHome)
{
    auto fake = oracleRegistry({{"KEY_OraClient11g_home1", "C:\\ora11"}, {"KEY_OraClientBad", "", false}});
    fake->AddKey("SOFTWARE\\ORACLE\\KEY_OraClientNoValue");
    fake->SetString("SOFTWARE\\ORACLE\\KEY_OraClientOther", "NLS_LANG", "AMERICAN");
    ScopedRegistry reg(fake);
    struct Case
    {
        QString key;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"KEY_OraClient11g_home1", "C:\\ora11"},
        {"key_oraclient11g_HOME1", "C:\\ora11"},
        {"KEY_OraClientMissing", ""},
        {"KEY_OraClientNoValue", ""},
        {"KEY_OraClientOther", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadOracleHome(c.key), c.expected) << c.key.toStdString();

    try {
        ReadOracleHome("KEY_OraClientBad");
        ADD_FAILURE() << "a value that is no string must raise";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Invalid data type for 'ORACLE_HOME'");
    }
}

// On Linux the client home comes from ORACLE_HOME and the database homes from oratab.
class OracleHomesFromSystem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        oratab = m_dir.filePath("oratab");
    }
    QStringList keys(bool clientKeys) const
    {
        QStringList list;
        ListOracleHomeKeys(list, clientKeys);
        return list;
    }
    QStringList homes(bool clientKeys) const
    {
        QStringList list;
        for (const QString& key : keys(clientKeys))
            list.append(ReadOracleHome(key));
        return list;
    }

    QTemporaryDir m_dir;
    QString oratab;
};

TEST_F(OracleHomesFromSystem, EnvironmentAndOratab)
{
    ASSERT_TRUE(writeFile(oratab, "# instances of this machine\n"
                                  "#OLD:/u01/app/oracle/product/11g:N\n"
                                  "\n"
                                  "+ASM:/u01/app/grid:N\r\n"
                                  "ORCL:/u01/app/oracle/product/19c:Y\n"
                                  "ORCL2:/u01/app/oracle/product/19c:N\n"
                                  "a line without fields\n"
                                  "NOHOME::N\n"
                                  "  DEV:/u01/app/oracle/product/12c:N   # test\n"));
    EnvVar home("ORACLE_HOME", "/opt/oracle/instantclient_19_8");
    ScopedRegistry reg(std::make_shared<OracleHomesRegistry>(oratab));

    EXPECT_EQ(keys(true), QStringList{"KEY_OraClient_ORACLE_HOME"});
    EXPECT_EQ(homes(true), QStringList{"/opt/oracle/instantclient_19_8"});
    EXPECT_EQ(keys(false), QStringList({"KEY_OraDB_+ASM", "KEY_OraDB_ORCL", "KEY_OraDB_DEV"}));
    EXPECT_EQ(homes(false),
              QStringList({"/u01/app/grid", "/u01/app/oracle/product/19c", "/u01/app/oracle/product/12c"}));

    // Read anew on every call.
    ASSERT_TRUE(writeFile(oratab, "XE:/u01/xe:N\n"));
    EnvVar noHome("ORACLE_HOME", QString(), false);
    EXPECT_TRUE(keys(true).isEmpty());
    EXPECT_EQ(homes(false), QStringList{"/u01/xe"});
}

TEST_F(OracleHomesFromSystem, SameSidTwiceGivesDistinctKeys)
{
    ASSERT_TRUE(writeFile(oratab, "ORCL:/u01/a:N\nORCL:/u01/b:N\n"));
    EnvVar noHome("ORACLE_HOME", QString(), false);
    ScopedRegistry reg(std::make_shared<OracleHomesRegistry>(oratab));
    EXPECT_EQ(homes(false), QStringList({"/u01/a", "/u01/b"}));
}

TEST_F(OracleHomesFromSystem, NoOratab)
{
    EnvVar home("ORACLE_HOME", "/u01/client");
    ScopedRegistry reg(std::make_shared<OracleHomesRegistry>(m_dir.filePath("missing")));
    EXPECT_EQ(homes(true), QStringList{"/u01/client"});
    EXPECT_TRUE(keys(false).isEmpty());
}

TEST_F(OracleHomesFromSystem, PreferredHomeOnPath)
{
    ASSERT_TRUE(writeFile(oratab, "ORCL:/u01/app/oracle/product/19c:Y\n"));
    EnvVar home("ORACLE_HOME", "/u01/app/oracle/product/12c");
    EnvVar path("PATH", "/usr/bin:/u01/app/oracle/product/19c/bin:/u01/app/oracle/product/12c/bin");
    ScopedRegistry reg(std::make_shared<OracleHomesRegistry>(oratab));
    EXPECT_EQ(FindPreferredOracleHome(), "/u01/app/oracle/product/19c");
}
