#include "OraClientTestUtil.h"

#include "core/QVXForm_Tns.h"
#include "platform/Modal.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

using namespace oraclient_test;

class TnsPicker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        folder = m_dir.filePath("network admin");
        ASSERT_TRUE(QDir().mkpath(folder));
        tnsFile = folder + "/tnsnames.ora";
        ASSERT_TRUE(writeFile(tnsFile, "prod = (DESCRIPTION = x)\r\n"
                                       "ORCL =\r\n"
                                       "  (DESCRIPTION =\r\n"
                                       "    (ADDRESS = (PROTOCOL = TCP)(HOST = h)(PORT = 1521))\r\n"
                                       "  )\r\n"
                                       "Alpha = x\r\n"
                                       "beta = x\r\n"
                                       "ORCL = y\r\n"));
        setOpenUrlHook([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        form = std::make_unique<TFormTNSNames>();
    }
    void TearDown() override { setOpenUrlHook({}); }

    QStringList items() const
    {
        QStringList list;
        for (int i = 0; i < form->LBTnsNames()->count(); ++i)
            list.append(form->LBTnsNames()->item(i)->text());
        return list;
    }
    // Clicks the item as the user would.
    void clickItem(int row)
    {
        QListWidget* lb = form->LBTnsNames();
        const QRect r = lb->visualItemRect(lb->item(row));
        QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Shows the picker the way its callers do and lets the scripted user act in it.
    int pick(std::function<void()> user)
    {
        ModalAnswer answer;
        answer.useDialogResult = true;
        answer.action = [this, user](QDialog* dlg) {
            dlg->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg));
            user();
        };
        ModalService::pushAnswer(answer);
        return ModalService::execDialog(form.get());
    }

    QTemporaryDir m_dir;
    QString folder;
    QString tnsFile;
    QList<QUrl> opened;
    std::unique_ptr<TFormTNSNames> form;
};

TEST_F(TnsPicker, Texts)
{
    EXPECT_EQ(form->windowTitle(), "Oracle Cilent TNS Names");
    EXPECT_EQ(form->Label1()->text(), "Select Databse");
    EXPECT_EQ(form->SpeedButton1()->text(), "Open Folder..");
    EXPECT_EQ(form->BitBtn1()->text(), "OK");
    EXPECT_EQ(form->BitBtn2()->text(), "Cancel");
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
}

TEST_F(TnsPicker, AliasesSortedAndOkOnlyAfterAClick)
{
    form->PrepareForm(tnsFile);
    form->SetControls();
    EXPECT_EQ(form->MTnsName()->toPlainText(), tnsFile);
    EXPECT_TRUE(form->SpeedButton1()->isEnabled());
    EXPECT_EQ(items(), QStringList({"Alpha", "beta", "ORCL", "ORCL", "prod"}));

    const int result = pick([this] {
        EXPECT_FALSE(form->BitBtn1()->isEnabled());
        clickItem(4);
        EXPECT_TRUE(form->BitBtn1()->isEnabled());
        QTest::mouseClick(form->BitBtn1(), Qt::LeftButton);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(form->SelectedAlias, "prod");
    ASSERT_EQ(ModalService::asked().size(), 1);
    EXPECT_EQ(ModalService::asked().at(0).kind, ModalRequest::Dialog);
    EXPECT_EQ(ModalService::asked().at(0).dialogName, "FormTNSNames");
}

TEST_F(TnsPicker, CancelKeepsTheLastChoice)
{
    form->SelectedAlias = "OLD";
    form->PrepareForm(tnsFile);
    form->SetControls();
    const int result = pick([this] {
        clickItem(0);
        QTest::mouseClick(form->BitBtn2(), Qt::LeftButton);
    });
    EXPECT_NE(result, mrOk);
    EXPECT_EQ(form->SelectedAlias, "OLD");
}

// A double-click on an alias chooses it, as OK would.
TEST_F(TnsPicker, ADoubleClickChoosesTheAlias)
{
    form->SelectedAlias = "OLD";
    form->PrepareForm(tnsFile);
    form->SetControls();
    const int result = pick([this] {
        QListWidget* lb = form->LBTnsNames();
        const QPoint at = lb->visualItemRect(lb->item(1)).center();
        // A double-click is a click and a second press that comes as the double-click.
        QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lb->viewport(), Qt::LeftButton, {}, at);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(form->SelectedAlias, "beta");
}

TEST_F(TnsPicker, ReusedBetweenShows)
{
    form->PrepareForm(tnsFile);
    // Without a file the items stay, and there is no folder to open.
    form->PrepareForm(QString());
    form->SetControls();
    EXPECT_EQ(items().size(), 5);
    EXPECT_TRUE(form->MTnsName()->toPlainText().isEmpty());
    EXPECT_FALSE(form->SpeedButton1()->isEnabled());

    // Another file replaces them; the list no longer has a selection.
    const QString other = m_dir.filePath("other.ora");
    ASSERT_TRUE(writeFile(other, "ZED = x\n"));
    form->LBTnsNames()->setCurrentRow(0);
    form->PrepareForm(other);
    form->SetControls();
    EXPECT_EQ(items(), QStringList{"ZED"});
    EXPECT_FALSE(form->BitBtn1()->isEnabled());

    // A file without aliases leaves nothing to choose.
    const QString none = m_dir.filePath("none.ora");
    ASSERT_TRUE(writeFile(none, "# nothing here\n"));
    form->PrepareForm(none);
    form->SetControls();
    EXPECT_TRUE(items().isEmpty());
    EXPECT_FALSE(form->BitBtn1()->isEnabled());
}

// A desktop without a program that opens folders: the click says so in one box instead of doing nothing.
TEST_F(TnsPicker, OpenFolderThatTheDesktopCannotOpenSaysSo)
{
    setOpenUrlHook([this](const QUrl& url) {
        opened.append(url);
        return false;
    });
    form->PrepareForm(tnsFile);
    ModalAnswer ok;
    ModalService::pushAnswer(ok);
    QTest::mouseClick(form->SpeedButton1(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    ASSERT_EQ(ModalService::asked().size(), 1);
    const ModalRequest& box = ModalService::asked().at(0);
    EXPECT_EQ(box.kind, ModalRequest::MessageBox);
    EXPECT_EQ(box.caption, QStringLiteral("Open Folder"));
    EXPECT_EQ(box.text, QStringLiteral("The folder %1 could not be opened: the desktop offers no program that opens "
                                       "folders.")
                            .arg(QDir::toNativeSeparators(folder)));
    EXPECT_EQ(box.icon, MsgIcon::Error);
}

TEST_F(TnsPicker, OpenFolderAsksTheDesktopForTheFilesFolder)
{
    form->PrepareForm(tnsFile);
    QTest::mouseClick(form->SpeedButton1(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0), QUrl::fromLocalFile(folder));
    EXPECT_TRUE(ModalService::asked().isEmpty());
}
