#include "OraClientTestUtil.h"

#include "platform/db/oci/OciLibrary.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace oraclient_test;

namespace {
const QString kClientDir = QStringLiteral(KALYX_INSTANT_CLIENT_DIR);

// The aliases file of the stand-in Instant Client; test processes may run side by side, so the
// file is replaced in one step with the same content.
QString installTnsNames()
{
    const QString admin = kClientDir + QStringLiteral("/network/admin");
    QDir().mkpath(admin);
    QSaveFile f(admin + QStringLiteral("/tnsnames.ora"));
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write("IC = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = h)(PORT = 1521)))\n");
    return f.commit() ? admin + QStringLiteral("/tnsnames.ora") : QString();
}
} // namespace

TEST(FindTnsNamesFile, TheClientLibrarysFolderComesLast)
{
    struct Case
    {
        const char* name;
        QString path, tnsAdmin, clientFolder;
        QStringList files;
        QString expected;
    };
    const QString ic = QStringLiteral("/opt/oracle/instantclient_19_21");
    const QString icTns = ic + QStringLiteral("/network/admin/tnsnames.ora");
    const std::vector<Case> cases = {
        {"only the library folder", "/usr/bin:/bin", "", ic, {icTns}, icTns},
        {"the folder with its separator", "/usr/bin", "", ic + "/", {icTns}, icTns},
        {"TNS_ADMIN first",
         "/usr/bin",
         "/etc/oracle",
         ic,
         {"/etc/oracle/tnsnames.ora", icTns},
         "/etc/oracle/tnsnames.ora"},
        {"a client on PATH before it",
         "/opt/other/bin",
         "",
         ic,
         {"/opt/other/network/admin/tnsnames.ora", icTns},
         "/opt/other/network/admin/tnsnames.ora"},
        {"no file beside the library", "/usr/bin", "", ic, {}, ""},
        {"no library", "/usr/bin", "", "", {icTns}, ""},
    };
    for (const Case& c : cases) {
        ScopedRegistry reg(oracleRegistry({}));
        TOraClientEnv env = clientEnv(Form::Linux, c.path, c.tnsAdmin, c.files);
        const QString folder = c.clientFolder;
        env.ClientLibraryFolder = [folder] { return folder; };
        EXPECT_EQ(FindTnsNamesFile(env), c.expected) << c.name;
    }
}

TEST(InstantClient, TheDriversSearchGivesTheLibrarysFolder)
{
    // Found where the driver finds it: in the program's folder, else in ORACLE_HOME/lib.
    QTemporaryDir empty, home;
    ASSERT_TRUE(QFile::link(kClientDir, home.path() + QStringLiteral("/lib")));
    EXPECT_EQ(OciLibrary::clientFolder(kClientDir, home.path()), kClientDir);
    EXPECT_EQ(OciLibrary::clientFolder(empty.path(), home.path()), home.path() + QStringLiteral("/lib"));
}

// The set-up the README describes: the client found through the library path, neither ORACLE_HOME
// nor TNS_ADMIN set; the connection dialog offers the client's aliases.
TEST(InstantClient, TheConnectionDialogFindsTheAliasesBesideALibraryOnTheLibraryPath)
{
    const QString tns = installTnsNames();
    ASSERT_FALSE(tns.isEmpty());
    QTemporaryDir home;
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), kClientDir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(KALYX_TNS_PROBE), QStringList());
    ASSERT_TRUE(probe.waitForFinished(30000)) << probe.errorString().toStdString();
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(out, QStringLiteral("tnsnames=%1\ndialog=%1\nbutton=enabled\n").arg(tns)) << out.toStdString();
}
