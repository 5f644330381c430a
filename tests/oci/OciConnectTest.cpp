#include "OciFixture.h"

#include "platform/db/oci/OciLibrary.h"

#include <QTemporaryDir>

#include <cstring>

#include <dlfcn.h>
#include <gnu/libc-version.h>

TEST(OciLibrary, SearchesTheProgramFolderThenOracleHomeThenTheSystem)
{
    struct Case
    {
        const char* programDir;
        const char* oracleHome;
        QStringList expected;
    };
    const Case cases[] = {
        {"/opt/kalyx",
         "/u01/app/oracle/product/19c",
         {"/opt/kalyx/libclntsh.so", "/u01/app/oracle/product/19c/lib/libclntsh.so", "libclntsh.so"}},
        {"/opt/kalyx", "", {"/opt/kalyx/libclntsh.so", "libclntsh.so"}},
        {"", "/u01/home/", {"/u01/home/lib/libclntsh.so", "libclntsh.so"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OciLibrary::candidates(QString::fromUtf8(c.programDir), QString::fromUtf8(c.oracleHome)), c.expected);
}

TEST(OciLibrary, MissingClientNamesTheLibraryAndEveryPlaceSearched)
{
    QTemporaryDir program, home;
    try {
        OciLibrary::load(program.path(), home.path());
        FAIL() << "loaded";
    } catch (const EDatabaseError& e) {
        const QString m = e.Message();
        EXPECT_TRUE(m.startsWith(QStringLiteral("The Oracle client library libclntsh.so could not be loaded.")))
            << m.toStdString();
        EXPECT_TRUE(m.contains(program.path() + QStringLiteral("/libclntsh.so (not found)"))) << m.toStdString();
        EXPECT_TRUE(m.contains(home.path() + QStringLiteral("/lib/libclntsh.so (not found)"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("the system library search path"))) << m.toStdString();
    }
}

TEST(OciLibrary, LoadsTheFirstClientFoundAndRefusesOneWithoutTheEntryPoints)
{
    // A folder holding a shared library that is no OCI client (the C library under the client's name;
    // found through a function no sanitizer replaces, so it is never the test program itself).
    Dl_info libc{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&gnu_get_libc_version), &libc), 0);
    const QString libcPath = QString::fromLocal8Bit(libc.dli_fname);
    QTemporaryDir notOci, empty;
    ASSERT_TRUE(QFile::link(libcPath, notOci.path() + "/libclntsh.so"));
    QDir().mkpath(notOci.path() + QStringLiteral("/lib"));
    ASSERT_TRUE(QFile::link(libcPath, notOci.path() + "/lib/libclntsh.so"));
    const QString fakeHome = QStringLiteral(KALYX_FAKE_ORACLE_HOME);
    const QString fakeLib = fakeHome + QStringLiteral("/lib");
    struct Case
    {
        QString programDir, oracleHome;
        QString loaded; // empty: refused
    };
    const Case cases[] = {
        {fakeLib, QString(), fakeLib + QStringLiteral("/libclntsh.so")},
        {empty.path(), fakeHome, fakeLib + QStringLiteral("/libclntsh.so")},
        // The program's folder comes first, even when ORACLE_HOME holds a good client.
        {fakeLib, notOci.path(), fakeLib + QStringLiteral("/libclntsh.so")},
        {notOci.path(), fakeHome, QString()},
        {empty.path(), notOci.path(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.programDir + QStringLiteral(" | ") + c.oracleHome).toStdString());
        try {
            const auto api = OciLibrary::load(c.programDir, c.oracleHome);
            EXPECT_EQ(api->path, c.loaded);
            EXPECT_NE(api->EnvNlsCreate, nullptr);
            EXPECT_NE(api->LobRead2, nullptr);
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(c.loaded.isEmpty()) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("lacks the entry points OCIEnvNlsCreate")))
                << e.Message().toStdString();
        }
    }
}

TEST_F(OciFixture, ConnectingWithoutAClientFailsWithTheLoadersMessage)
{
    QTemporaryDir emptyHome;
    qputenv("ORACLE_HOME", emptyHome.path().toUtf8());
    // A driver of its own, which has not loaded the client yet.
    DbDriverRegistry::registerDriver(std::make_shared<OciDriver>());
    try {
        oci();
        ADD_FAILURE() << "connected";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(emptyHome.path() + QStringLiteral("/lib/libclntsh.so (not found)")))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(connections.back()->Connected());
    // The same driver finds the client once it is there.
    qputenv("ORACLE_HOME", KALYX_FAKE_ORACLE_HOME);
    connections.back()->Open();
    EXPECT_TRUE(connections.back()->Connected());
}

TEST_F(OciFixture, LogonErrorsAreTheServersMessages)
{
    sandbox::UserOptions locked;
    locked.locked = true;
    server->addUser(QStringLiteral("LOCKY"), QStringLiteral("pw"), locked);
    struct Case
    {
        const char* database; // nullptr: the fixture's alias
        const char* user;
        const char* password;
        const char* message;
        int code;
    };
    const Case cases[] = {
        {nullptr, "SCOTT", "wrong", "ORA-01017: invalid username/password; logon denied", 1017},
        {nullptr, "NOBODY", "tiger", "ORA-01017: invalid username/password; logon denied", 1017},
        {nullptr, "LOCKY", "pw", "ORA-28000: the account is locked", 28000},
        {"NO_SUCH_ALIAS", "SCOTT", "tiger", "ORA-12154: TNS:could not resolve the connect identifier specified", 12154},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        try {
            open(c.database ? QString::fromUtf8(c.database) : alias, QString::fromUtf8(c.user),
                 QString::fromUtf8(c.password));
            ADD_FAILURE() << "connected";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
            EXPECT_EQ(e.OraCode(), c.code);
            EXPECT_FALSE(e.IsWarning());
        }
        EXPECT_FALSE(connections.back()->Connected());
    }
    // Nothing of the failed attempts stays allocated.
    EXPECT_EQ(fakeCounter("kalyxFakeOciLiveObjects"), 0);
}

TEST_F(OciFixture, PasswordExpiryWarningComesAfterTheConnectionIsUp)
{
    sandbox::UserOptions expiring;
    expiring.expiring = true;
    server->addUser(QStringLiteral("OLDPW"), QStringLiteral("pw"), expiring);
    bool afterConnectRan = false;
    auto c = std::make_unique<TSQLConnection>();
    c->Params.SetValues(QStringLiteral("Database"), alias);
    c->Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("OLDPW"));
    c->Params.SetValues(QStringLiteral("Password"), QStringLiteral("pw"));
    c->AfterConnect = [&](TSQLConnection*) { afterConnectRan = true; };
    try {
        c->Open();
        ADD_FAILURE() << "no warning";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.IsWarning());
        EXPECT_EQ(e.Message(), QStringLiteral("ORA-28002: the password will expire within 7 days"));
    }
    EXPECT_TRUE(afterConnectRan);
    ASSERT_TRUE(c->Connected());
    TSQLQuery q;
    q.SetSQLConnection(c.get());
    q.SQL << QStringLiteral("select USER U from dual");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("OLDPW"));
}

TEST_F(OciFixture, EachConnectionIsOneSessionUntilClosed)
{
    TSQLConnection* a = oci();
    TSQLConnection* b = oci();
    EXPECT_EQ(server->sessionIds().size(), 2);
    auto qa = query(a, QStringLiteral("select USER U from dual"));
    qa->Open();
    qa->Open();
    auto qb = query(b, QStringLiteral("select USER U from dual"));
    qb->Open();
    const auto log = server->statementLog();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].sessionId, log[1].sessionId);
    EXPECT_NE(log[0].sessionId, log[2].sessionId);
    a->Close();
    b->Close();
    EXPECT_TRUE(server->sessionIds().isEmpty());
    EXPECT_EQ(fakeCounter("kalyxFakeOciLiveObjects"), 0);
    // A closed connection stays closed.
    EXPECT_THROW(qa->Open(), EDatabaseError);
    EXPECT_EQ(server->statementLog().size(), 3);
}
