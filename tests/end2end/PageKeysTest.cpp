#include "MainWindowFixture.h"

#include "editors/QVXIntervalCheck.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/SpinEdit.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Two connections, Demo and Second, each on a database of its own where SCOTT holds the job J1.
class PageKeys : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        second = makeServer(QStringLiteral("mw_second"), 12, false);
        window->show();
        demo = addConnection(QStringLiteral("Demo"), db(QStringLiteral("mw_main")), QStringLiteral("SCOTT"));
        other = addConnection(QStringLiteral("Second"), db(QStringLiteral("mw_second")), QStringLiteral("SCOTT"));
        for (TORAConnection* c : {demo, other}) {
            select(c);
            connectSelected(QStringLiteral("tiger"));
            ASSERT_TRUE(c->IsConnected());
        }
    }

    void selectNode(TORAConnection* c, const QString& path)
    {
        TTreeNode* n = nodeBelow(c, path);
        ASSERT_TRUE(n) << path.toStdString();
        window->TVMain()->SetSelected(n);
        QApplication::processEvents();
    }

    static bool holds(sandbox::Server& s, const char* job)
    {
        return !s.storageQuery(QStringLiteral("SELECT 1 FROM SB_JOBS WHERE JOB_NAME = ?"), {QString::fromLatin1(job)})
                    .isEmpty();
    }

    std::shared_ptr<sandbox::Server> second;
    TORAConnection* demo = nullptr;
    TORAConnection* other = nullptr;
};

} // namespace

// Demo's J1 on its detail page, then Second's jobs selected: Ctrl+Tab and Ctrl+Shift+Tab on the jobs
// grid leave the jobs page on show, and a command given while the page shows another node's object
// than the selected one asks nothing and drops nothing.
TEST_F(PageKeys, CtrlTabKeepsThePageOfTheSelectionAndCommandsActOnItsNode)
{
    selectNode(demo, QStringLiteral("Jobs/J1"));
    ASSERT_EQ(window->PGMain()->ActivePage(), window->JobDetailPage()->parentWidget());
    selectNode(other, QStringLiteral("Jobs"));
    QWidget* jobsPage = window->PGMain()->ActivePage();
    auto* grid = window->JobsPage()->findChild<TDBGrid*>(QStringLiteral("DBGJobs"));
    ASSERT_TRUE(grid);
    grid->setFocus();
    for (const auto& key : {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers(Qt::ControlModifier)},
                            std::pair{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}}) {
        QTest::keyClick(grid, key.first, key.second);
        EXPECT_EQ(window->PGMain()->ActivePage(), jobsPage);
    }
    // However the detail page came up, it shows Demo's J1 while Second's jobs are selected: nothing is asked
    // (an unscripted prompt fails the test) and both jobs stay.
    window->PGMain()->SetActivePage(window->JobDetailPage()->parentWidget());
    for (const char* command : {"PMIDropJob", "PMIRunJob", "PMItemEditJob"})
        window->findChild<QAction*>(QString::fromLatin1(command))->trigger();
    for (const char* button : {"SBDropJobFromDetail", "SBRunJobFromDetail", "SBEditJobFromDetail"})
        window->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
    EXPECT_TRUE(holds(*server, "J1"));
    EXPECT_TRUE(holds(*second, "J1"));
}

// In the interval check, 20 typed into "Max evaluate period" and Enter: the window stays open and
// evaluates, as its Evaluate button does.
TEST_F(PageKeys, EnterInTheIntervalCheckEvaluatesAndClosesNothing)
{
    FormIntervalCheck = new TFormIntervalCheck();
    selectNode(demo, QStringLiteral("Schedules"));
    bool stayed = false;
    QString listed;
    ModalAnswer a;
    a.result = mrCancel;
    a.action = [&](QDialog* d) {
        d->show();
        QApplication::processEvents();
        auto* spin = d->findChild<TSpinEdit*>(QStringLiteral("SPMaxPeriod"));
        auto* edit = spin->findChild<QLineEdit*>();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("20"));
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        stayed = d->isVisible();
        listed = d->findChild<QPlainTextEdit*>(QStringLiteral("EDListOfDates"))->toPlainText();
        d->hide();
    };
    ModalService::pushAnswer(a);
    window->CheckScheduleIntervals(QStringLiteral("S1"));
    delete FormIntervalCheck;
    FormIntervalCheck = nullptr;
    EXPECT_TRUE(stayed);
    EXPECT_EQ(listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 20) << listed.toStdString();
}
