#include "core/QVXOraErrorDialog.h"

#include "platform/Exception.h"
#include "platform/Modal.h"
#include "platform/db/DbTypes.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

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
}

// The real dialog, once: shown modally with its timer running; a second report raised while it is
// open (here from a timer, as a background refresh would) goes below the first one and neither
// replaces it nor stops its timer; Close ends it. A safety timer ends a loop that would not end.
TEST(ErrorDialog, TheShownDialogKeepsItsReportAndTimerWhenASecondArrives)
{
    ModalService::endScript();
    TOraErrorDialog* d = OraErrorDialog ? OraErrorDialog : (OraErrorDialog = new TOraErrorDialog());
    struct Seen
    {
        bool visible = false, modal = false, timerOn = false, secondReturned = false, timerStillOn = false;
        QString headline, detail;
    } seen;
    QTimer::singleShot(50, d, [&] {
        seen.visible = d->isVisible();
        seen.modal = d->isModal();
        seen.timerOn = d->TMUp()->isActive();
        ShowErrorText(QStringLiteral("Jobs list read error!"),
                      QStringLiteral("ORA-00942: table or view does not exist"));
        seen.secondReturned = true;
        seen.headline = d->LBText()->text();
        seen.detail = d->MErrTextDetail()->toPlainText();
        seen.timerStillOn = d->TMUp()->isActive();
        d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    bool rescued = false;
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&] {
        rescued = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                dialog->reject();
    });
    safety.start(5000);

    ShowErrorText(QStringLiteral("DBMS_SCHEDULER.RUN_JOB call Error!"), QStringLiteral("ORA-27475: first\nline 2"));
    safety.stop();
    EXPECT_FALSE(rescued);
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.timerOn);
    EXPECT_TRUE(seen.secondReturned);
    EXPECT_TRUE(seen.timerStillOn);
    EXPECT_EQ(seen.headline, QStringLiteral("DBMS_SCHEDULER.RUN_JOB call Error!"));
    EXPECT_TRUE(seen.detail.startsWith(QStringLiteral("ORA-27475: first\nline 2\n"))) << seen.detail.toStdString();
    EXPECT_TRUE(seen.detail.contains(QStringLiteral("Jobs list read error!\nORA-00942: table or view does not exist")))
        << seen.detail.toStdString();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->TMUp()->isActive());
    EXPECT_FALSE(d->IsOpen());
}

// Only what the server said stands under "Oracle Error Description:"; a refusal of the program's own
// has no such caption, whichever way it is reported.
TEST(ErrorDialog, OnlyTheServersMessageIsCaptionedAsTheServers)
{
    const struct
    {
        const char* name;
        std::function<void()> report;
        bool captioned;
    } cases[] = {
        {"server exception",
         [] { ShowOraError(QStringLiteral("Jobs list read error!"), EDatabaseError(QStringLiteral("ORA-00942: x"))); },
         true},
        {"own exception",
         [] {
             ShowOraError(QStringLiteral("Calendar Syntax Error!"),
                          Exception(QStringLiteral("Hour must be in 0..23!")));
         },
         false},
        {"server text", [] { ShowErrorText(QStringLiteral("DB Connection Error!"), QStringLiteral("ORA-12154: x")); },
         true},
        {"text of a server exception",
         [] {
             ShowErrorText(QStringLiteral("Can not read"), QStringLiteral("ORA-01403: x"),
                           EDatabaseError(QStringLiteral("ORA-01403: x")));
         },
         true},
        {"text of an own exception",
         [] {
             ShowErrorText(QStringLiteral("Can not read"), QStringLiteral("gone"), Exception(QStringLiteral("gone")));
         },
         false},
        {"own refusal",
         [] {
             ShowRefusalText(QStringLiteral("The end date is before the start date."),
                             QStringLiteral("Please specify an end date after the start date, or none."));
         },
         false},
    };
    // Each report after one of the other kind, so that none keeps the caption as the last one left it.
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            bool shown = false, captioned = false;
            QString caption;
            ModalAnswer a;
            a.action = [&](QDialog* d) {
                shown = true;
                auto* label = d->findChild<QLabel*>(QStringLiteral("Label1"));
                ASSERT_NE(label, nullptr);
                captioned = !label->isHidden();
                caption = label->text();
            };
            ModalService::pushAnswer(a);
            c.report();
            ASSERT_TRUE(shown);
            EXPECT_EQ(captioned, c.captioned);
            EXPECT_EQ(caption, QStringLiteral("Oracle Error Description:"));
        }
}

TEST(ErrorDialog, LfToCrLf)
{
    EXPECT_EQ(LfToCrLf(QStringLiteral("a\nb\n")), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(LfToCrLf(QString()), QString());
}

// A long list below the server's message can be read: the text area grows with the window, in both directions.
TEST(ErrorDialog, TheTextAreaGrowsWithTheWindow)
{
    TOraErrorDialog dialog;
    auto areaAt = [&dialog](const QSize& size) {
        dialog.resize(size);
        // Laid out as a shown window is on its resize.
        if (dialog.layout())
            dialog.layout()->setGeometry(dialog.rect());
        return dialog.MErrTextDetail()->size();
    };
    const QSize before = areaAt(QSize(535, 237));
    const QSize after = areaAt(QSize(900, 600));
    EXPECT_GE(after.width() - before.width(), 300) << before.width() << " -> " << after.width();
    EXPECT_GE(after.height() - before.height(), 300) << before.height() << " -> " << after.height();
}
