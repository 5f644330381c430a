#include "core/QVXOraErrorDialog.h"

#include "platform/Modal.h"
#include "platform/db/DbTypes.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
struct Seen
{
    QString headline;
    QString detail;
    int lines = 0;
    bool timerRunning = false;
};

// Answers the next error dialog and records what it showed.
void expectErrorDialog(Seen* seen)
{
    ModalAnswer a;
    a.action = [seen](QDialog* d) {
        auto* dialog = qobject_cast<TOraErrorDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        seen->headline = dialog->LBText()->text();
        seen->detail = dialog->MErrTextDetail()->toPlainText();
        seen->lines = dialog->MErrTextDetail()->document()->blockCount();
    };
    ModalService::pushAnswer(a);
}
} // namespace

TEST(ErrorDialog, ShowsHeadlineAndEachLineOfTheServerMessage)
{
    Seen seen;
    expectErrorDialog(&seen);
    ShowOraError(
        QStringLiteral("DBMS_SCHEDULER.DROP_JOB call Error!"),
        EDatabaseError(QStringLiteral("ORA-27475: \"SCOTT\".\"J1\" must be a job\nORA-06512: at \"SYS.DBMS_ISCHED\", "
                                      "line 224\nORA-06512: at line 2")));
    EXPECT_EQ(seen.headline, QStringLiteral("DBMS_SCHEDULER.DROP_JOB call Error!"));
    EXPECT_EQ(seen.lines, 3);
    EXPECT_TRUE(seen.detail.startsWith(QStringLiteral("ORA-27475")));
    ASSERT_EQ(ModalService::asked().size(), 1);
    EXPECT_EQ(ModalService::asked()[0].dialogName, QStringLiteral("OraErrorDialog"));
    EXPECT_EQ(ModalService::asked()[0].caption, QStringLiteral("Error Message"));
}

TEST(ErrorDialog, EachReportReplacesThePreviousOne)
{
    Seen first, second;
    expectErrorDialog(&first);
    ShowErrorText(QStringLiteral("Jobs list read error!"), QStringLiteral("first detail"));
    expectErrorDialog(&second);
    ShowErrorText(QStringLiteral("Second headline"), QString());
    EXPECT_EQ(second.headline, QStringLiteral("Second headline"));
    EXPECT_EQ(second.detail, QString());
    EXPECT_FALSE(OraErrorDialog->TMUp()->isActive());
}

TEST(ErrorDialog, LfToCrLf)
{
    EXPECT_EQ(LfToCrLf(QStringLiteral("a\nb\n")), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(LfToCrLf(QString()), QString());
}
