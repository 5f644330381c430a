// The main window's stored connections in qvx.ini: how they are read, rewritten and erased.
#include "mainwindow/QVXMainForm.h"

#include "core/QVXConnDialog.h"
#include "core/QVXConnections.h"
#include "core/QVXMisc.h"

#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "platform/widgets/TreeView.h"

#include "FaultyDisk.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class StoredConnections : public ::testing::Test
{
protected:
    void SetUp() override { QDir(QFileInfo(GetIniFileName()).absolutePath()).removeRecursively(); }
    void TearDown() override
    {
        window.reset();
        TIniFile::SetSaveObserver(nullptr);
    }

    // Starts the main window on a qvx.ini with this content.
    void start(const QByteArray& ini)
    {
        QDir().mkpath(QFileInfo(GetIniFileName()).absolutePath());
        QFile f(GetIniFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
        f.close();
        window = std::make_unique<TQVXFormMain>();
        QVXFormMain = window.get();
    }

    TTreeNode* node(const QString& text)
    {
        TTreeNode* root = window->GetRootNode();
        for (int i = 0; i < root->Count(); ++i)
            if (root->Item(i)->Text() == text)
                return root->Item(i);
        return nullptr;
    }
    TORAConnection* connection(const QString& text)
    {
        TTreeNode* n = node(text);
        return n ? dynamic_cast<TORAConnection*>(n->Data()) : nullptr;
    }

    // Edits the connection through the dialog: the action fills the edits, then OK.
    void edit(const QString& text, std::function<void(TConnectionDialog*)> fill)
    {
        window->TVMain()->SetSelected(node(text));
        ModalAnswer a;
        a.useDialogResult = true;
        a.action = [fill](QDialog* d) {
            auto* cd = static_cast<TConnectionDialog*>(d);
            fill(cd);
            cd->BOk()->click();
        };
        ModalService::pushAnswer(a);
        window->EditConnection();
    }

    // Counts the saves of qvx.ini from now on.
    void countSaves()
    {
        saves = 0;
        TIniFile::SetSaveObserver([this](const QString& f) {
            if (f == GetIniFileName())
                ++saves;
        });
    }

    std::unique_ptr<TQVXFormMain> window;
    int saves = 0;
};
} // namespace

TEST_F(StoredConnections, SectionsSpelledOtherwiseAreReadRewrittenAndErasedAsTheyStand)
{
    start("[SQLConnDev]\r\nDatabase=DEVDB\r\nUser_Name=dev\r\n"
          "[sqlconn   Test]\r\nDatabase=TESTDB\r\nUser_Name=hr\r\n"
          "[SQLConn Prod [RAC]]\r\nDatabase=RAC\r\nUser_Name=scott\r\n"
          "[SQLConn Old]\r\nDatabase=OLDDB\r\nUser_Name=o\r\n");
    struct Loaded
    {
        QString name, alias, user;
    };
    const Loaded loaded[] = {
        {"Dev", "DEVDB", "dev"}, {"Test", "TESTDB", "hr"}, {"Prod [RAC]", "RAC", "scott"}, {"Old", "OLDDB", "o"}};
    for (const Loaded& l : loaded) {
        TORAConnection* c = connection(l.name);
        ASSERT_NE(c, nullptr) << l.name.toStdString();
        EXPECT_EQ(c->DBAliasName, l.alias) << l.name.toStdString();
        EXPECT_EQ(c->DBUserName, l.user) << l.name.toStdString();
    }

    // Saved unchanged in name: rewritten in its own section, no second section appears.
    edit(QStringLiteral("Dev"), [](TConnectionDialog* d) { d->EDAlias()->setText(QStringLiteral("DEV2DB")); });
    TIniFile ini(GetIniFileName());
    EXPECT_EQ(ini.ReadString(QStringLiteral("SQLConnDev"), QStringLiteral("Database"), QString()),
              QStringLiteral("DEV2DB"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("SQLConn Dev")));

    // Renamed: the section as read goes.
    edit(QStringLiteral("Test"), [](TConnectionDialog* d) { d->EDConnectionName()->setText(QStringLiteral("Tst")); });
    ini.Reload();
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("sqlconn   Test")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SQLConn Tst"), QStringLiteral("User_Name"), QString()),
              QStringLiteral("hr"));

    // Deleted: the section as read goes, the connection does not come back at the next start.
    window->TVMain()->SetSelected(node(QStringLiteral("Dev")));
    ModalService::pushAnswer(ModalAnswer{mrYes});
    window->DeleteSQLConnection();
    ini.Reload();
    EXPECT_EQ(ini.ReadSections(), (QStringList{"SQLConn Prod [RAC]", "SQLConn Old", "SQLConn Tst"}));
}

TEST_F(StoredConnections, EverySaveIsOneWriteAndARespellingNeverLosesTheSection)
{
    start("[SQLConn prod]\r\nDatabase=PRODDB\r\nUser_Name=scott\r\n"
          "[SQLConn Other]\r\nDatabase=O\r\nUser_Name=o\r\n");
    countSaves();

    // Only the letter case changes: the section is respelled where it stands, in one write.
    edit(QStringLiteral("prod"), [](TConnectionDialog* d) { d->EDConnectionName()->setText(QStringLiteral("Prod")); });
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(readFile(GetIniFileName()), QByteArray("[SQLConn Prod]\r\nDatabase=PRODDB\r\nUser_Name=scott\r\n"
                                                     "[SQLConn Other]\r\nDatabase=O\r\nUser_Name=o\r\n"));

    // A rename with new values: the old section goes in the same write that brings the new one.
    edit(QStringLiteral("Prod"), [](TConnectionDialog* d) {
        d->EDConnectionName()->setText(QStringLiteral("Production"));
        d->EDUserName()->setText(QStringLiteral("system"));
    });
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(readFile(GetIniFileName()),
              QByteArray("[SQLConn Other]\r\nDatabase=O\r\nUser_Name=o\r\n"
                         "[SQLConn Production]\r\nDatabase=PRODDB\r\nUser_Name=system\r\n"));

    // A new connection: alias and user in one write, trimmed as the file gives them back.
    ModalAnswer add;
    add.useDialogResult = true;
    add.action = [](QDialog* d) {
        auto* cd = static_cast<TConnectionDialog*>(d);
        cd->EDConnectionName()->setText(QStringLiteral("Third"));
        cd->EDAlias()->setText(QStringLiteral("THIRDDB "));
        cd->EDUserName()->setText(QStringLiteral(" u"));
        cd->BOk()->click();
    };
    ModalService::pushAnswer(add);
    window->AddNewConnection();
    EXPECT_EQ(saves, 3);
    TORAConnection reread;
    reread.ConnectionName = QStringLiteral("Third");
    reread.LoadFromIniFile();
    TORAConnection* added = connection(QStringLiteral("Third"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->DBAliasName, QStringLiteral("THIRDDB"));
    EXPECT_EQ(reread.DBAliasName, added->DBAliasName);
    EXPECT_EQ(reread.DBUserName, added->DBUserName);
}

TEST_F(StoredConnections, TheSettingsFolderIsPrivate)
{
    window = std::make_unique<TQVXFormMain>();
    QVXFormMain = window.get();
    const QString folder = QFileInfo(GetIniFileName()).absolutePath();
    ASSERT_FALSE(QFileInfo::exists(folder));
    ModalAnswer add;
    add.useDialogResult = true;
    add.action = [](QDialog* d) {
        auto* cd = static_cast<TConnectionDialog*>(d);
        cd->EDConnectionName()->setText(QStringLiteral("First"));
        cd->EDAlias()->setText(QStringLiteral("DB"));
        cd->EDUserName()->setText(QStringLiteral("u"));
        cd->BOk()->click();
    };
    ModalService::pushAnswer(add);
    window->AddNewConnection();
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The same when the column widths are the first thing written.
    QDir(folder).removeRecursively();
    window->SaveColumsSizeToInifile(nullptr);
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

namespace {
// What the tree shows of each stored connection: its text, alias and user.
QStringList treeOf(TQVXFormMain& window)
{
    QStringList r;
    TTreeNode* root = window.GetRootNode();
    for (int i = 0; i < root->Count(); ++i) {
        auto* c = dynamic_cast<TORAConnection*>(root->Item(i)->Data());
        r.append(root->Item(i)->Text() + QLatin1Char('|') +
                 (c ? c->ConnectionName + QLatin1Char('|') + c->DBAliasName + QLatin1Char('|') + c->DBUserName
                    : QStringLiteral("no connection")));
    }
    return r;
}
} // namespace

TEST_F(StoredConnections, ASaveThatFailsShowsOneBoxAndLeavesTheTreeAsTheFileIs)
{
    const QByteArray stored = "[SQLConn Prod]\r\nDatabase=PRODDB\r\nUser_Name=scott\r\n"
                              "[SQLConn Test]\r\nDatabase=TESTDB\r\nUser_Name=hr\r\n"
                              "[SQLConn Dev]\r\nDatabase=DEVDB\r\nUser_Name=dev\r\n";
    const QStringList tree{"Prod|Prod|PRODDB|scott", "Test|Test|TESTDB|hr", "Dev|Dev|DEVDB|dev"};
    auto dialog = [](std::function<void(TConnectionDialog*)> fill) {
        ModalAnswer a;
        a.useDialogResult = true;
        a.action = [fill](QDialog* d) {
            auto* cd = static_cast<TConnectionDialog*>(d);
            fill(cd);
            cd->BOk()->click();
        };
        ModalService::pushAnswer(a);
    };
    struct Case
    {
        const char* what;
        const char* selected;
        const char* action;
        std::function<void()> script;
    };
    const Case cases[] = {
        {"add", "Prod", "MMItemAddNewConnection",
         [&] {
             dialog([](TConnectionDialog* d) {
                 d->EDConnectionName()->setText(QStringLiteral("Fourth"));
                 d->EDAlias()->setText(QStringLiteral("FOURDB"));
                 d->EDUserName()->setText(QStringLiteral("u"));
             });
         }},
        {"rename with new values", "Test", "MMItemConnectionProperties",
         [&] {
             dialog([](TConnectionDialog* d) {
                 d->EDConnectionName()->setText(QStringLiteral("Testing"));
                 d->EDAlias()->setText(QStringLiteral("OTHERDB"));
                 d->EDUserName()->setText(QStringLiteral("system"));
                 d->EDPass()->setText(QStringLiteral("secret"));
             });
         }},
        {"new alias under the same name", "Dev", "MMItemConnectionProperties",
         [&] { dialog([](TConnectionDialog* d) { d->EDAlias()->setText(QStringLiteral("DEV2DB")); }); }},
        {"respelling", "Prod", "MMItemConnectionProperties",
         [&] { dialog([](TConnectionDialog* d) { d->EDConnectionName()->setText(QStringLiteral("PROD")); }); }},
        {"delete", "Test", "MMItemDeleteConnection",
         [] {
             ModalAnswer yes;
             yes.result = mrYes;
             ModalService::pushAnswer(yes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(stored);
        ASSERT_EQ(treeOf(*window), tree);
        window->TVMain()->SetSelected(node(QString::fromLatin1(c.selected)));
        TORAConnection* selected = connection(QString::fromLatin1(c.selected));
        ModalService::clearAsked();
        {
            kalyx::test::FaultyDisk full(kalyx::test::FaultyDisk::Full);
            c.script();
            ModalAnswer ok;
            ok.result = mrOk;
            ModalService::pushAnswer(ok); // the error box
            QAction* action = window->Action(QString::fromLatin1(c.action));
            ASSERT_TRUE(action && action->isEnabled());
            action->trigger();
        }
        QStringList boxes;
        for (const ModalRequest& r : ModalService::asked())
            if (r.kind == ModalRequest::MessageBox && r.icon == MsgIcon::Error)
                boxes.append(r.text);
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Unable to write to %1").arg(GetIniFileName())});
        EXPECT_EQ(treeOf(*window), tree);
        EXPECT_EQ(selected->DBPass, QString());
        EXPECT_EQ(readFile(GetIniFileName()), stored);
        EXPECT_EQ(QDir(QFileInfo(GetIniFileName()).absolutePath()).entryList(QDir::Files),
                  QStringList{QStringLiteral("qvx.ini")});

        // The disk has room again: the next save of the same connection goes under its stored section.
        edit(QString::fromLatin1(c.selected),
             [](TConnectionDialog* d) { d->EDUserName()->setText(d->EDUserName()->text() + QLatin1Char('2')); });
        EXPECT_EQ(TIniFile(GetIniFileName()).ReadSections(),
                  (QStringList{"SQLConn Prod", "SQLConn Test", "SQLConn Dev"}));

        // The next start reads the three connections.
        window.reset();
        window = std::make_unique<TQVXFormMain>();
        QVXFormMain = window.get();
        EXPECT_EQ(window->GetRootNode()->Count(), 3);
    }
}

TEST_F(StoredConnections, AFileWithAFewBytesThatAreNoUtf8KeepsItsOtherConnectionsAsTheyStand)
{
    const QByteArray zurich = "[SQLConn Z\xC3\xBCrich]\r\nDatabase=ZRH\r\nUser_Name=m\xC3\xBCller\r\n";
    const QByteArray bad = "[SQLConn Bad]\r\nDatabase=B\xFCRO\r\nUser_Name=x\r\n";
    const QByteArray wien = "[SQLConn Wien]\r\nDatabase=VIE\r\nUser_Name=\xC3\xB6lz\r\n";
    start(zurich + bad + wien);
    EXPECT_EQ(treeOf(*window), (QStringList{"Zürich|Zürich|ZRH|müller", "Bad|Bad|B\uFFFDRO|x", "Wien|Wien|VIE|ölz"}));

    // Saving one connection leaves every other section as it was, byte for byte.
    edit(QStringLiteral("Wien"), [](TConnectionDialog* d) { d->EDUserName()->setText(QStringLiteral("Öhler")); });
    EXPECT_EQ(readFile(GetIniFileName()),
              zurich + bad + "[SQLConn Wien]\r\nDatabase=VIE\r\nUser_Name=\xC3\x96hler\r\n");

    // And the next start reads them as the first did.
    window.reset();
    window = std::make_unique<TQVXFormMain>();
    QVXFormMain = window.get();
    EXPECT_EQ(treeOf(*window), (QStringList{"Zürich|Zürich|ZRH|müller", "Bad|Bad|B\uFFFDRO|x", "Wien|Wien|VIE|Öhler"}));
}

TEST_F(StoredConnections, ALineNoSaveChangedKeepsItsBytesWhateverElseTheFileHolds)
{
    const QByteArray bad = "[SQLConn Bad]\r\nDatabase=BADDB\r\nUser_Name=BAD\xFFUSER\r\n";
    struct Case
    {
        const char* name;
        QByteArray head; // in front of the connections
    };
    const Case cases[] = {{"a file as written", QByteArray()},
                          {"a file starting with two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        start(c.head + "[SQLConn Z\xC3\xBCrich]\r\nDatabase=ZRH\r\nUser_Name=z\r\n" + bad);
        ASSERT_EQ(treeOf(*window).value(0), QStringLiteral("Zürich|Zürich|ZRH|z"));

        // Renamed, the last UTF-8 name goes; the next save reads the file as Latin-1.
        edit(QStringLiteral("Zürich"),
             [](TConnectionDialog* d) { d->EDConnectionName()->setText(QStringLiteral("Zurich")); });
        ModalAnswer add;
        add.useDialogResult = true;
        add.action = [](QDialog* d) {
            auto* cd = static_cast<TConnectionDialog*>(d);
            cd->EDConnectionName()->setText(QStringLiteral("New"));
            cd->EDAlias()->setText(QStringLiteral("NEWDB"));
            cd->EDUserName()->setText(QStringLiteral("n"));
            cd->BOk()->click();
        };
        ModalService::pushAnswer(add);
        window->AddNewConnection();
        const QByteArray after = c.head + bad + "[SQLConn Zurich]\r\nDatabase=ZRH\r\nUser_Name=z\r\n" +
                                 "[SQLConn New]\r\nDatabase=NEWDB\r\nUser_Name=n\r\n";
        EXPECT_EQ(readFile(GetIniFileName()), after);

        // Saved with what it was read with, the connection with the odd byte keeps it too, although the
        // file now reads that byte otherwise than at the start.
        edit(QStringLiteral("Bad"), [](TConnectionDialog*) {});
        EXPECT_EQ(readFile(GetIniFileName()), after);
        // A change of its alias rewrites only that line.
        edit(QStringLiteral("Bad"), [](TConnectionDialog* d) { d->EDAlias()->setText(QStringLiteral("BAD2")); });
        QByteArray changed = after;
        changed.replace("Database=BADDB", "Database=BAD2");
        EXPECT_EQ(readFile(GetIniFileName()), changed);
    }
}
