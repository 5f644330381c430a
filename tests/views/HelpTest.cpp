#include "views/QVXHelpDialog.h"

#include "core/QVXMisc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdio>

namespace {
const QString kExternalJobs = QStringLiteral("About-Local-External-Jobs.rtf");
const QString kChart = QStringLiteral("Tchart-How-to-Zoom-and-Scroll-using-the-Mouse.rtf");

QStringList logLines()
{
    QFile log(GetLogFileName());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The program reads its help files from the help folder beside it; the test puts the files of the
// source tree there, as the build does for the program. Test processes may run side by side, so a
// file is replaced in one step and nothing is ever removed.
void installHelpFile(const QString& name)
{
    const QString source = QStringLiteral(KALYX_SOURCE_DIR "/help/") + name;
    const QString target = GetHelpDir() + name;
    QFile in(source);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << source.toStdString();
    const QByteArray data = in.readAll();
    QFile current(target);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == data)
        return;
    const QString temporary = target + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile out(temporary);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << temporary.toStdString();
    ASSERT_EQ(out.write(data), data.size());
    out.close();
    ASSERT_EQ(std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()), 0);
}

class HelpWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QDir().mkpath(GetHelpDir());
        installHelpFile(kExternalJobs);
        installHelpFile(kChart);
    }
    void TearDown() override { delete FormHelp; }
};
} // namespace

TEST_F(HelpWindowTest, OpensOnTheContextHelpPageWithTheWebPageHidden)
{
    TFormHelp form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Help"));
    EXPECT_EQ(form.PG()->currentWidget(), form.TBRtf());
    EXPECT_EQ(form.PG()->tabText(form.PG()->indexOf(form.TBRtf())), QStringLiteral("Context help"));
    EXPECT_FALSE(form.PG()->isTabVisible(form.PG()->indexOf(form.TBWeb())));
    EXPECT_TRUE(form.RE()->isReadOnly());
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
}

TEST_F(HelpWindowTest, EachHelpFileShowsItsOwnText)
{
    struct Case
    {
        QString file;
        QString title;
        QString phrase;
    };
    const std::vector<Case> cases = {
        {kExternalJobs, QStringLiteral("About local external jobs"), QStringLiteral("CREATE EXTERNAL JOB")},
        {kChart, QStringLiteral("How to zoom and scroll the chart with the mouse"),
         QStringLiteral("right mouse button")},
    };
    const int logBefore = logLines().size();
    QString previousTitle;
    for (const Case& c : cases) {
        ShowHelpRTF(c.file);
        ASSERT_NE(FormHelp, nullptr);
        EXPECT_TRUE(FormHelp->isVisible()) << c.file.toStdString();
        const QTextDocument* doc = FormHelp->RE()->document();
        const QString text = doc->toPlainText();
        EXPECT_TRUE(text.startsWith(c.title)) << text.left(80).toStdString();
        EXPECT_TRUE(text.contains(c.phrase)) << c.file.toStdString();
        // Nothing of the markup may leak into the text.
        EXPECT_FALSE(text.contains(QLatin1Char('\\'))) << c.file.toStdString();
        EXPECT_FALSE(text.contains(QLatin1Char('{'))) << c.file.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Tahoma"))) << c.file.toStdString();
        QTextCursor title(const_cast<QTextDocument*>(doc));
        title.setPosition(1);
        EXPECT_EQ(title.charFormat().fontWeight(), QFont::Bold) << c.file.toStdString();
        // A second file replaces the first one.
        if (!previousTitle.isEmpty()) {
            EXPECT_FALSE(text.contains(previousTitle));
        }
        previousTitle = c.title;
    }
    EXPECT_EQ(logLines().size(), logBefore);
}

TEST_F(HelpWindowTest, MissingFileWritesOneLogLineAndSaysSoInTheWindow)
{
    ShowHelpRTF(kChart);
    const int logBefore = logLines().size();
    ShowHelpRTF(QStringLiteral("No-Such-Help.rtf"));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), logBefore + 1);
    EXPECT_TRUE(lines.last().contains(
        QStringLiteral("CodePos: function TFormHelp.LoadRTF ErrDesc: pokus nacteni help dokumentu")))
        << lines.last().toStdString();
    EXPECT_TRUE(lines.last().contains(QStringLiteral("No-Such-Help.rtf"))) << lines.last().toStdString();

    ASSERT_NE(FormHelp, nullptr);
    EXPECT_TRUE(FormHelp->isVisible());
    const QString shown = FormHelp->RE()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("The help file \"No-Such-Help.rtf\" could not be shown.")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("zoom")));
    EXPECT_FALSE(FormHelp->LoadRTF(QStringLiteral("No-Such-Help.rtf")));
    EXPECT_TRUE(FormHelp->LoadRTF(kChart));
}

TEST_F(HelpWindowTest, FileThatIsNoRtfIsRefusedLikeAMissingOne)
{
    const QString name = QStringLiteral("Plain-Text-Test-%1.rtf").arg(QCoreApplication::applicationPid());
    QFile plain(GetHelpDir() + name);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("just text");
    plain.close();
    const int logBefore = logLines().size();
    ShowHelpRTF(name);
    QFile::remove(GetHelpDir() + name);
    EXPECT_EQ(logLines().size(), logBefore + 1);
    EXPECT_TRUE(FormHelp->RE()->toPlainText().contains(QStringLiteral("not in RTF format")));
}

TEST_F(HelpWindowTest, CloseButtonAndEscOnlyHideTheWindow)
{
    ShowHelpRTF(kChart);
    TFormHelp* form = FormHelp;
    QTest::mouseClick(form->BitBtn1(), Qt::LeftButton);
    EXPECT_TRUE(form->isHidden());
    ShowHelpRTF(kChart);
    EXPECT_EQ(FormHelp, form);
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_TRUE(form->isHidden());
}

TEST_F(HelpWindowTest, StaysUsableBesideAModalDialog)
{
    QDialog modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    ShowHelpRTF(kChart);
    ASSERT_NE(FormHelp, nullptr);
    TFormHelp* form = FormHelp;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // Input through the window system to a window that the modal dialog blocks is dropped; the
    // Close button must still work.
    const QPoint button = form->BitBtn1()->mapTo(form, form->BitBtn1()->rect().center());
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, button);
    EXPECT_TRUE(form->isHidden());
    modal.hide();
    delete FormHelp;
}
