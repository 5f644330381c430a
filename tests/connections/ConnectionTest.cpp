#include "core/QVXConnections.h"
#include "core/QVXMisc.h"

#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/db/SQLConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ConnectionIniTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir(QFileInfo(GetIniFileName()).absolutePath()).removeRecursively(); }
};
} // namespace

TEST_F(ConnectionIniTest, SaveCreatesTheFolderAndNeverWritesThePassword)
{
    ASSERT_FALSE(QDir(QFileInfo(GetIniFileName()).absolutePath()).exists());
    TORAConnection c;
    c.ConnectionName = QStringLiteral("Prod");
    c.DBAliasName = QStringLiteral("PRODDB");
    c.DBUserName = QStringLiteral("scott");
    c.DBPass = QStringLiteral("s3cret-tiger");
    c.SaveToIniFile();
    // The program's files are its user's alone.
    EXPECT_EQ(QFileInfo(QFileInfo(GetIniFileName()).absolutePath()).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                  QFile::ExeUser);
    const QByteArray text = readFile(GetIniFileName());
    EXPECT_TRUE(text.contains("[SQLConn Prod]"));
    EXPECT_TRUE(text.contains("Database=PRODDB"));
    EXPECT_TRUE(text.contains("User_Name=scott"));
    EXPECT_FALSE(text.contains("s3cret"));

    TORAConnection loaded;
    loaded.ConnectionName = QStringLiteral("prod"); // sections are found ignoring case
    loaded.LoadFromIniFile();
    EXPECT_EQ(loaded.DBAliasName, QStringLiteral("PRODDB"));
    EXPECT_EQ(loaded.DBUserName, QStringLiteral("scott"));
    EXPECT_TRUE(loaded.DBPass.isEmpty());

    c.DeleteFromIniFileByOldConnName(QStringLiteral("Prod"));
    EXPECT_FALSE(TIniFile(GetIniFileName()).SectionExists(QStringLiteral("SQLConn Prod")));
}

TEST_F(ConnectionIniTest, AWindowsFileWithMissingKeysLoadsEmptyValues)
{
    QDir().mkpath(QFileInfo(GetIniFileName()).absolutePath());
    {
        QFile f(GetIniFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[SQLConn Old]\r\nDatabase=ORCL\r\n\r\n[Unrelated]\r\nx=1\r\n");
    }
    TORAConnection c;
    c.ConnectionName = QStringLiteral("Old");
    c.LoadFromIniFile();
    EXPECT_EQ(c.DBAliasName, QStringLiteral("ORCL"));
    EXPECT_EQ(c.DBUserName, QString());

    TORAConnection missing;
    missing.ConnectionName = QStringLiteral("Nowhere");
    missing.LoadFromIniFile();
    EXPECT_EQ(missing.DBAliasName, QString());

    c.DBUserName = QStringLiteral("hr");
    c.SaveToIniFile();
    const QByteArray text = readFile(GetIniFileName());
    EXPECT_TRUE(text.contains("[SQLConn Old]\r\nDatabase=ORCL\r\nUser_Name=hr\r\n"));
    EXPECT_TRUE(text.contains("[Unrelated]\r\nx=1\r\n"));
}

TEST(ConnectionObject, DefaultsTreeTextAndIcons)
{
    TORAConnection c;
    EXPECT_EQ(c.OraVersion, 10);
    EXPECT_TRUE(c.XE);
    EXPECT_TRUE(c.SystemPrivileges.isEmpty());
    EXPECT_FALSE(c.IsConnected());
    EXPECT_EQ(c.DBEXPConnection()->Tag, &c);
    EXPECT_EQ(c.DBEXPConnection()->DriverName, QStringLiteral("Oracle"));
    EXPECT_EQ(ConnectionFromSQLConnection(c.DBEXPConnection()), &c);
    c.ConnectionName = QStringLiteral("Prod");
    c.DBUserName = QStringLiteral("SCOTT");
    EXPECT_EQ(c.GetTreeText(), QStringLiteral("Prod"));

    TTreeView tv;
    TTreeNode* other = tv.AddChild(nullptr, QStringLiteral("x"), nullptr, false);
    c.SetTreeIcon(&tv); // not in the tree: nothing changes
    EXPECT_EQ(other->ImageIndex(), -1);
    TTreeNode* n = tv.AddChild(other, c.GetTreeText(), &c, false);
    c.SetTreeIcon(&tv);
    EXPECT_EQ(n->ImageIndex(), 1);
    EXPECT_EQ(n->SelectedIndex(), 1);
    EXPECT_EQ(n->ExpandedIndex(), 1);
    EXPECT_THROW(c.ReadToTreeView(&tv, osUser, QString()), EAbstractError);
}
