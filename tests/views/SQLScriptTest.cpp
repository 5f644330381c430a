#include "views/QVXSQLScript.h"
#include "views/QVXSQLViewDialog.h"

#include "core/CoreHost.h"
#include "core/QVX_DBMS_Scheduler_Util.h"

#include "platform/Modal.h"
#include "platform/widgets/SqlHighlighter.h"
#include "platform/widgets/SynMemo.h"

#include <QApplication>
#include <QPushButton>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {
class SQLScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoreHost::SetScriptRecorder(&TSQLScript::instance());
        TSQLScript::instance().ClearSQLScript();
        DBMSScheduler->SetSchema(QStringLiteral("SCOTT"));
        DBMSScheduler->SetLogSQLOnly(true);
    }
    void TearDown() override
    {
        DBMSScheduler->SetLogSQLOnly(false);
        CoreHost::SetScriptRecorder(nullptr);
    }

    // Shows the script and returns what the view held while it was shown.
    QString showAndRead()
    {
        QString shown;
        ModalAnswer a;
        a.action = [&](QDialog* d) { shown = static_cast<TFormSQLView*>(d)->SynMemoSQL()->toPlainText(); };
        ModalService::pushAnswer(a);
        TSQLScript::instance().ShowSQLScript();
        return shown;
    }
};
} // namespace

TEST_F(SQLScriptTest, TwoBlocksShowAsSevenLinesWithAnEmptyLineBetween)
{
    DBMSScheduler->Sched_Enable(QStringLiteral("J1"), false, false);
    DBMSScheduler->Sched_Enable(QStringLiteral("J1"), true, false);
    EXPECT_EQ(TSQLScript::instance().SQLLog().size(), 2);
    const QString script = TSQLScript::instance().GetSQLScript();
    EXPECT_EQ(script,
              QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.disable( name => '\"SCOTT\".\"J1\"');\r\nEND;\r\n\r\n"
                             "BEGIN\r\n  sys.dbms_scheduler.enable( name => '\"SCOTT\".\"J1\"');\r\nEND;\r\n\r\n"));
    const QStringList shownLines = showAndRead().split(QLatin1Char('\n'));
    ASSERT_GE(shownLines.size(), 7);
    EXPECT_EQ(shownLines[0], QStringLiteral("BEGIN"));
    EXPECT_EQ(shownLines[3], QString());
    EXPECT_EQ(shownLines[4], QStringLiteral("BEGIN"));
    EXPECT_EQ(ModalService::asked().last().dialogName, QStringLiteral("FormSQLView"));
    EXPECT_EQ(ModalService::asked().last().caption, QStringLiteral("View SQL "));
}

TEST_F(SQLScriptTest, EachPreviewShowsOnlyItsOwnStatementsAndEditsAreNotReadBack)
{
    EXPECT_EQ(showAndRead(), QString()); // a sequence that records nothing

    DBMSScheduler->Sched_Drop_Job(QStringLiteral("J1"), false);
    showAndRead();
    FormSQLView->SynMemoSQL()->setPlainText(QStringLiteral("edited by the user"));

    TSQLScript::instance().ClearSQLScript();
    DBMSScheduler->Sched_Drop_Program(QStringLiteral("P1"));
    const QString second = showAndRead();
    EXPECT_TRUE(second.contains(QStringLiteral("drop_program")));
    EXPECT_FALSE(second.contains(QStringLiteral("drop_job")));
    EXPECT_FALSE(second.contains(QStringLiteral("edited")));
}

TEST(SQLView, MemoIsEditableAndHighlightsSql)
{
    TFormSQLView view;
    EXPECT_FALSE(view.SynMemoSQL()->isReadOnly());
    EXPECT_EQ(view.BitBtn1()->text(), QStringLiteral("Close"));
    view.SynMemoSQL()->setPlainText(QStringLiteral("BEGIN x := 'it''s' || 42; -- note\nEND;"));
    const QTextBlock first = view.SynMemoSQL()->document()->firstBlock();
    EXPECT_EQ(SqlHighlighter::tokenAt(first, 0), SqlHighlighter::Keyword);  // BEGIN
    EXPECT_EQ(SqlHighlighter::tokenAt(first, 6), SqlHighlighter::Plain);    // x
    EXPECT_EQ(SqlHighlighter::tokenAt(first, 12), SqlHighlighter::String);  // inside the literal
    EXPECT_EQ(SqlHighlighter::tokenAt(first, 22), SqlHighlighter::Number);  // 42
    EXPECT_EQ(SqlHighlighter::tokenAt(first, 29), SqlHighlighter::Comment); // -- note

    bool rejected = false;
    QObject::connect(&view, &QDialog::rejected, [&] { rejected = true; });
    view.show();
    view.BitBtn1()->click();
    EXPECT_TRUE(rejected);
}

// A literal or quoted name that runs over several lines is one token to its end, and what follows
// it is highlighted as usual again.
TEST(SQLView, LiteralsSpanningLinesAreOneToken)
{
    TFormSQLView view;
    view.SynMemoSQL()->setPlainText(QStringLiteral("x := 'first line\n"
                                                   "it''s -- not a comment\n"
                                                   "end' || \"odd\n"
                                                   "name\" FROM dual;"));
    const QTextDocument* doc = view.SynMemoSQL()->document();
    struct Case
    {
        int line;
        int position;
        SqlHighlighter::Token token;
    };
    const Case cases[] = {
        {0, 0, SqlHighlighter::Plain},      {0, 5, SqlHighlighter::String},     {0, 10, SqlHighlighter::String},
        {1, 0, SqlHighlighter::String},     {1, 8, SqlHighlighter::String},     {1, 16, SqlHighlighter::String},
        {2, 3, SqlHighlighter::String},     {2, 5, SqlHighlighter::Plain},      {2, 8, SqlHighlighter::Identifier},
        {3, 0, SqlHighlighter::Identifier}, {3, 4, SqlHighlighter::Identifier}, {3, 6, SqlHighlighter::Keyword},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlHighlighter::tokenAt(doc->findBlockByNumber(c.line), c.position), c.token)
            << "line " << c.line << " position " << c.position;

    // Closing the literal on the first line re-highlights the lines after it.
    view.SynMemoSQL()->setPlainText(QStringLiteral("x := 'one';\nBEGIN"));
    EXPECT_EQ(SqlHighlighter::tokenAt(view.SynMemoSQL()->document()->findBlockByNumber(1), 0), SqlHighlighter::Keyword);
}

TEST(SQLView, TheGutterNumbersEveryLine)
{
    TFormSQLView view;
    view.resize(635, 347);
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines << QStringLiteral("select %1 from dual;").arg(i);
    view.SynMemoSQL()->setPlainText(lines.join(QLatin1Char('\n')));
    view.show();
    QApplication::processEvents();
    TSynMemo* memo = view.SynMemoSQL();
    QWidget* gutter = memo->Gutter();
    ASSERT_NE(gutter, nullptr);
    EXPECT_TRUE(gutter->isVisible());
    EXPECT_EQ(gutter->font().pixelSize(), 11);
    // Room for the highest line number, and the text starts right of the gutter.
    EXPECT_GE(gutter->width(), gutter->fontMetrics().horizontalAdvance(QStringLiteral("120")));
    EXPECT_GE(memo->viewport()->x(), gutter->x() + gutter->width());
    EXPECT_GT(gutter->height(), memo->height() / 2);
    // Something is drawn in it: not every pixel has the background colour.
    const QImage image = gutter->grab().toImage();
    const QRgb background = image.pixel(0, 0);
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = image.pixel(x, y) != background;
    EXPECT_TRUE(drawn);
}
