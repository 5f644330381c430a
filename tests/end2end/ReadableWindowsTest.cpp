#include "MainWindowFixture.h"
#include "ReadableControls.h"

#include "mainwindow/QVXDependenciDialog.h"
#include "mainwindow/QVXPreferences.h"
#include "mainwindow/QVXPurgeLogDialog.h"
#include "mainwindow/QVXSplash.h"
#include "mainwindow/QVX_JobStatistics.h"
#include "mainwindow/TreeImages.h"
#include "ui_QVX_JobStatistics.h"
#include "views/QVXHelpDialog.h"
#include "views/QVXSQLScript.h"
#include "views/QVXSQLViewDialog.h"

#include "editors/QVXFrameExecutableWizard.h"
#include "editors/QVXIntervalCheck.h"
#include "editors/QVXJobDialog.h"
#include "editors/QVXJobWizard.h"
#include "editors/QVXProgramDialog.h"
#include "editors/QVXProgramFrame.h"
#include "editors/QVXRepeatingDialog.h"
#include "editors/QVXRepeatingFrame.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXScheduleDialog.h"

#include "core/QVXConnDialog.h"
#include "core/QVXForm_Tns.h"

#include "TestEnvironment.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/SpinEdit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

// The screen a walk runs on, as a failing test names it.
static void PrintTo(const QSize& size, std::ostream* os)
{
    *os << size.width() << "x" << size.height();
}

namespace {

// Every window of the program opened as a user opens it, on the demo schema, with the main window
// filling the screen (1280 by 800 unless a test says otherwise) and the default font: each page of each
// window shows the whole text of its controls.
class ReadableWindows : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        sandbox::ServerOptions o;
        o.seedDemo = true;
        demo = sandbox::Server::create(o);
        const QString scott = QStringLiteral("SCOTT");
        // A default longer than a word, as a path or an expression is.
        demo->storageExec(QStringLiteral("UPDATE SB_PROGRAM_ARGS SET DEFAULT_VALUE = '/u01/archive/orders' WHERE "
                                         "OWNER = 'SCOTT' AND PROGRAM_NAME = 'P_ARCHIVE' AND ARGUMENT_POSITION = 2"));
        // What the demo lacks of the objects the editors keep as stored: a chain job, a program on a
        // procedure no list holds, and a schedule that ends.
        demo->addJob(scott, QStringLiteral("J_CHAIN"),
                     {{"JOB_TYPE", QStringLiteral("CHAIN")},
                      {"JOB_ACTION", QStringLiteral("MY_CHAIN")},
                      {"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                      {"START_DATE", QDateTime(QDate(2030, 3, 1), QTime(7, 30))},
                      {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY")}});
        demo->addProgram(scott, QStringLiteral("P_STATS"),
                         {{"PROGRAM_TYPE", QStringLiteral("STORED_PROCEDURE")},
                          {"PROGRAM_ACTION", QStringLiteral("DBMS_STATS.GATHER_SCHEMA_STATS")},
                          {"NUMBER_OF_ARGUMENTS", 2},
                          {"COMMENTS", QStringLiteral("Statistics of the schema")}});
        demo->addProgramArgument(scott, QStringLiteral("P_STATS"), 1,
                                 {{"ARGUMENT_NAME", QStringLiteral("OWNNAME")},
                                  {"ARGUMENT_TYPE", QStringLiteral("VARCHAR2")},
                                  {"DEFAULT_VALUE", QStringLiteral("SCOTT")}});
        demo->addProgramArgument(
            scott, QStringLiteral("P_STATS"), 2,
            {{"ARGUMENT_NAME", QStringLiteral("CASCADE")}, {"ARGUMENT_TYPE", QStringLiteral("BOOLEAN")}});
        demo->addSchedule(scott, QStringLiteral("S_SEASON"),
                          {{"START_DATE", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
                           {"END_DATE", QDateTime(QDate(2024, 3, 8), QTime(2, 0))},
                           {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY;BYHOUR=2;BYMINUTE=0;BYSECOND=0")},
                           {"COMMENTS", QStringLiteral("Nightly for one week of March")}});
        demo->registerAs(QStringLiteral("geom_demo"));
        names.append(QStringLiteral("geom_demo"));
        // The main window fills the screen of that size, frame included, as a maximised window does.
        QScreen* shownOn = kalyx::test::screenOfSize(screen);
        ASSERT_TRUE(shownOn) << screen.width() << "x" << screen.height();
        available = shownOn->availableGeometry();
        window->setGeometry(available);
        window->show();
        settle();
        const QRect frame = window->frameGeometry();
        window->setGeometry(window->geometry().adjusted(available.left() - frame.left(), available.top() - frame.top(),
                                                        available.right() - frame.right(),
                                                        available.bottom() - frame.bottom()));
        settle();
        conn = addConnection(QStringLiteral("Demo"), db(QStringLiteral("geom_demo")), QStringLiteral("SCOTT"));
        select(conn);
        connectSelected(QStringLiteral("scott"));
        ASSERT_TRUE(conn->IsConnected());
        // The windows the program makes at start-up, in its order.
        QvxProgramForm = new TQvxProgramForm();
        QvxScheduleForm = new TQvxScheduleForm();
        QVXScheduleRepeatinDialog = new TQVXScheduleRepeatinDialog();
        QVXJobForm = new TQVXJobForm();
        QVXJobWizardForm = new TQVXJobWizardForm();
        FormIntervalCheck = new TFormIntervalCheck();
        FormSQLView = new TFormSQLView();
        DialogSchedDepend = new TDialogSchedDepend();
        FormJobStat = new TFormJobStat();
        FrmPurgeLog = new TFrmPurgeLog();
        FrmExecWizard = new TFrmExecWizard();
    }
    void TearDown() override
    {
        delete FrmExecWizard;
        delete FrmPurgeLog;
        delete FormJobStat;
        delete DialogSchedDepend;
        delete FormSQLView;
        delete FormIntervalCheck;
        delete QVXJobWizardForm;
        delete QVXJobForm;
        delete QVXScheduleRepeatinDialog;
        delete QvxScheduleForm;
        delete QvxProgramForm;
        delete FormHelp;
        MainWindowFixture::TearDown();
    }

    TTreeNode* nodeAt(const QString& path) { return nodeBelow(conn, path); }
    void selectNode(const QString& path)
    {
        TTreeNode* n = nodeAt(path);
        ASSERT_TRUE(n) << path.toStdString();
        window->TVMain()->SetSelected(n);
        QApplication::processEvents();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // The window's faults, on every page that its page controls let the user reach: each page whose
    // tab is shown, and the page on show where the tabs are hidden.
    void explore(QWidget* w, const QString& state, QSet<QTabWidget*> done = {})
    {
        settle();
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible() || done.contains(tabs) || !tabs->tabBar()->isVisible())
                continue;
            done.insert(tabs);
            auto* pc = qobject_cast<TPageControl*>(tabs);
            const int was = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i))
                    continue;
                if (pc)
                    pc->SetActivePage(tabs->widget(i));
                else
                    tabs->setCurrentIndex(i);
                explore(w, state + QStringLiteral(" / ") + tabs->tabText(i), done);
            }
            if (pc)
                pc->SetActivePage(tabs->widget(was));
            else
                tabs->setCurrentIndex(was);
            return;
        }
        QStringList faults = readable::faults(w);
        // Grown to its content, a window still fits the screen the main window fills, frame and all.
        if (w->isWindow() && (w->width() > screen.width() || w->height() > screen.height()))
            faults << QStringLiteral("%1 is %2 by %3, larger than the screen")
                          .arg(w->objectName())
                          .arg(w->width())
                          .arg(w->height());
        else if (w->isWindow() && !available.contains(w->frameGeometry()))
            faults << QStringLiteral("%1's frame %2,%3 %4 leaves the available screen %5,%6 %7")
                          .arg(w->objectName())
                          .arg(w->frameGeometry().x())
                          .arg(w->frameGeometry().y())
                          .arg(readable::sizeText(w->frameGeometry().size()))
                          .arg(available.x())
                          .arg(available.y())
                          .arg(readable::sizeText(available.size()));
        for (const QString& f : faults)
            if (!seen.contains(f)) {
                seen.insert(f);
                found << state + QStringLiteral(": ") + f;
            }
    }

    // An answer for a dialog opened through the modal seam: it is shown, looked at (after the
    // preparation given) and closed without saving.
    ModalAnswer lookAt(const QString& state, std::function<void(QDialog*)> prepare = {})
    {
        ModalAnswer a;
        a.result = mrCancel;
        a.action = [this, state, prepare](QDialog* d) {
            d->show();
            settle();
            if (prepare)
                prepare(d);
            explore(d, state);
            d->hide();
        };
        return a;
    }

    // A preparation that makes sure the dialog is in the state to be looked at: the note named is shown.
    static std::function<void(QDialog*)> showing(const char* note)
    {
        return [note](QDialog* d) {
            auto* label = d->findChild<QLabel*>(QString::fromLatin1(note));
            ASSERT_TRUE(label) << note;
            EXPECT_FALSE(label->isHidden()) << note;
        };
    }

    QSize screen{1280, 800};
    QRect available; // of the screen the main window fills
    std::shared_ptr<sandbox::Server> demo;
    TORAConnection* conn = nullptr;
    QStringList found;
    QSet<QString> seen;
};

// The same walks on the screens users have: the small laptop and the common desktop.
class ReadableWindowsOnScreen : public ReadableWindows, public ::testing::WithParamInterface<QSize>
{
protected:
    void SetUp() override
    {
        screen = GetParam();
        ReadableWindows::SetUp();
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Screens, ReadableWindowsOnScreen,
                         ::testing::Values(QSize(1280, 800), QSize(1366, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return "Screen" + std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

TEST_P(ReadableWindowsOnScreen, MainWindowPages)
{
    for (const char* path :
         {"", "Jobs", "Jobs/J_STATS", "Programs", "Programs/P_ARCHIVE", "Schedules", "Schedules/S_WORKDAYS"}) {
        selectNode(QString::fromLatin1(path));
        explore(window.get(), QStringLiteral("main window ") + QString::fromLatin1(path));
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ReadableWindowsOnScreen, JobDialogAndWizard)
{
    // Among them the jobs whose program or schedule the dialog keeps as stored, and says so: a chain, an
    // event job and one on an event schedule the schedule list does not hold.
    const struct
    {
        const char* job;
        const char* note; // the line the dialog shows, if any
    } jobs[] = {{"J_STATS", nullptr},
                {"J_ARCHIVE", nullptr},
                {"J_BACKUP", nullptr},
                {"J_ONCE", nullptr},
                {"J_FAILING", nullptr},
                {"J_CLEANUP", nullptr},
                {"J_CHAIN", "LBKeptWhatToRun"},
                {"J_ON_ORDER", "LBKeptWhenToRun"},
                {"J_ON_FILE", "LBKeptWhenToRun"}};
    for (const auto& j : jobs) {
        ModalService::pushAnswer(lookAt(QStringLiteral("Edit Job ") + QString::fromLatin1(j.job),
                                        j.note ? showing(j.note) : std::function<void(QDialog*)>()));
        window->EditJob(QString::fromLatin1(j.job));
    }
    // A new job: OK is blocked, and the line beside it says why.
    ModalService::pushAnswer(lookAt(QStringLiteral("Create New Job"), showing("LBSaveBlocked")));
    window->NewJob();
    ModalService::pushAnswer(lookAt(QStringLiteral("job wizard"), [this](QDialog*) {
        for (int step = 0; step < 2; ++step) {
            explore(QVXJobWizardForm, QStringLiteral("job wizard step %1").arg(step + 1));
            QVXJobWizardForm->NextStep();
        }
    }));
    window->NewJobByWizard();
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ReadableWindowsOnScreen, ScheduleRepeatAndIntervalCheck)
{
    selectNode(QStringLiteral("Schedules"));
    // The event schedule's line, then the same dialog again for schedules without it.
    for (const char* schedule : {"S_WORKDAYS", "S_ONCE", "S_ON_FILE", "S_SEASON"}) {
        const bool event = qstrcmp(schedule, "S_ON_FILE") == 0;
        ModalService::pushAnswer(lookAt(QStringLiteral("Edit Schedule ") + QString::fromLatin1(schedule),
                                        event ? showing("LBKeptEvent") : std::function<void(QDialog*)>()));
        window->EditSchedule(QString::fromLatin1(schedule));
    }
    // The repeat dialog, opened from the schedule dialog's own button.
    ModalService::pushAnswer(lookAt(QStringLiteral("Edit Schedule S_NIGHTLY"), [](QDialog*) {
        QvxScheduleForm->FrameSchedule1->SBShowRepeatIntervaldialog->click();
    }));
    ModalService::pushAnswer(lookAt(QStringLiteral("Repeating Interval")));
    window->EditSchedule(QStringLiteral("S_NIGHTLY"));
    // The interval check with a month of six weeks in its grid.
    ModalService::pushAnswer(lookAt(QStringLiteral("Check Interval"), [](QDialog* d) {
        d->findChild<QToolButton*>(QStringLiteral("SBeval"))->click();
        d->findChild<TSpinEdit*>(QStringLiteral("SPYear"))->SetValue(2027);
        d->findChild<TSpinEdit*>(QStringLiteral("SPMonth"))->SetValue(1);
    }));
    window->CheckScheduleIntervals(QStringLiteral("S_WORKDAYS"));
    // A schedule that ends: the list stops there and a note says so.
    ModalService::pushAnswer(lookAt(QStringLiteral("Check Interval of an ending schedule"), [](QDialog* d) {
        d->findChild<TSpinEdit*>(QStringLiteral("SPMaxPeriod"))->SetValue(20);
        d->findChild<QToolButton*>(QStringLiteral("SBeval"))->click();
        showing("LBEndNote")(d);
    }));
    window->CheckScheduleIntervals(QStringLiteral("S_SEASON"));
    ModalService::pushAnswer(lookAt(QStringLiteral("Create New Schedule")));
    window->NewSchedule();
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ReadableWindowsOnScreen, ProgramDialogAndExecutableWizard)
{
    // P_STATS runs a procedure no list holds: a line says it is kept as stored.
    for (const char* program : {"P_ARCHIVE", "P_BACKUP", "P_CLEANUP", "P_STATS"}) {
        const bool kept = qstrcmp(program, "P_STATS") == 0;
        ModalService::pushAnswer(lookAt(QStringLiteral("Edit Program ") + QString::fromLatin1(program),
                                        kept ? showing("LBKeptAction") : std::function<void(QDialog*)>()));
        window->EditProgram(QString::fromLatin1(program));
    }
    // A default typed and another argument added: the grid keeps its columns in sight, names included.
    ModalService::pushAnswer(lookAt(QStringLiteral("Edit Program P_BACKUP with arguments added"), [](QDialog*) {
        TFrameprogram* frame = QvxProgramForm->Frameprogram1;
        ASSERT_EQ(frame->PGProgram->ActivePage(), frame->TBExcutable);
        TDBEditGrid* grid = frame->DBExtArgs;
        frame->SBAddExecArgument->click();
        const QModelIndex name = grid->model()->index(grid->model()->rowCount() - 1, 0);
        grid->model()->setData(name, QStringLiteral("TARGET"));
        const QModelIndex value = name.siblingAtColumn(2);
        grid->setCurrentIndex(value);
        grid->edit(value);
        auto* editor = qobject_cast<QLineEdit*>(grid->CellEditor());
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, QStringLiteral("/backup"));
        frame->SBAddExecArgument->click();
        settle();
    }));
    window->EditProgram(QStringLiteral("P_BACKUP"));
    // A new program: OK is blocked until it has a name, and the line says so.
    ModalService::pushAnswer(lookAt(QStringLiteral("Create New Program"), [](QDialog* d) {
        showing("LBSaveBlocked")(d);
        QvxProgramForm->Frameprogram1->SBBrowse->click();
    }));
    ModalService::pushAnswer(lookAt(QStringLiteral("Executable File Wizard")));
    window->NewProgram();
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ReadableWindowsOnScreen, SideWindows)
{
    selectNode(QStringLiteral("Jobs/J_CLEANUP"));
    ModalService::pushAnswer(lookAt(QStringLiteral("dependency chart of J_CLEANUP")));
    window->ShowObjectDependencies();
    selectNode(QStringLiteral("Jobs/J_LOAD"));
    ModalService::pushAnswer(lookAt(QStringLiteral("Job Statistics of J_LOAD"), [](QDialog*) {
        FormJobStat->RunAnalyze();
        FormJobStat->ReadLog();
    }));
    window->ShowJobStatistics(0);
    // An interval without runs: the line saying so is whole beside the chart's help button.
    ModalService::pushAnswer(lookAt(QStringLiteral("Job Statistics of J_LOAD without runs"), [](QDialog*) {
        FormJobStat->ui()->DTStart->setDate(QDate(2001, 1, 1));
        FormJobStat->ui()->DTEnd->setDate(QDate(2001, 1, 2));
        FormJobStat->RunAnalyze();
        showing("LBDataInfo")(FormJobStat);
    }));
    window->ShowJobStatistics(0);
    ModalService::pushAnswer(
        lookAt(QStringLiteral("Purge Job Log of J_LOAD"), [](QDialog*) { FrmPurgeLog->TMStartTimer(); }));
    window->PMIPurgeLogClick();
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ReadableWindowsOnScreen, ConnectionTnsScriptHelpAndAbout)
{
    ModalService::pushAnswer(lookAt(QStringLiteral("Connection dialog")));
    window->AddNewConnection();

    const QString tns = QDir(kalyx::test::homeDir()).filePath(QStringLiteral("tnsnames.ora"));
    QFile f(tns);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = db)(PORT = 1521)))\n");
    f.close();
    // Opened over the window it is asked for from.
    TFormTNSNames picker(window.get());
    picker.PrepareForm(tns);
    picker.show();
    explore(&picker, QStringLiteral("TNS names"));
    picker.hide();

    // Each opened from the main window, the window the user works in.
    QApplication::setActiveWindow(window.get());
    ModalService::pushAnswer(lookAt(QStringLiteral("SQL view")));
    window->ShowSQLScript();

    QApplication::setActiveWindow(window.get());
    ShowHelpRTF(QStringLiteral("About-Local-External-Jobs.rtf"));
    ASSERT_TRUE(FormHelp);
    explore(FormHelp, QStringLiteral("Help"));
    FormHelp->hide();

    QApplication::setActiveWindow(window.get());
    window->AboutKalyx1Click();
    ASSERT_TRUE(FormSplash);
    explore(FormSplash, QStringLiteral("About"));
    delete FormSplash;
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// A dialog that grows while open, as each choice of what it schedules shows its frames, keeps its
// frame on the screen: it moves up where it would pass the bottom, and its OK button stays in reach.
TEST_P(ReadableWindowsOnScreen, DialogsThatGrowWhileOpenStayOnTheScreen)
{
    auto choose = [](QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    };
    auto repeating = [](TFrameSchedule* frame) {
        const auto buttons = frame->RGRepeating->findChildren<QRadioButton*>();
        ASSERT_GE(buttons.size(), 2);
        buttons.at(1)->click();
    };
    struct Case
    {
        const char* dialog;
        std::function<void()> open;
        std::function<void(QDialog*)> grow;
    };
    const Case cases[] = {
        {"Create New Job", [this] { window->NewJob(); },
         [&](QDialog*) {
             QVXJobForm->PGJob->SetActivePage(QVXJobForm->TBJobScheduling);
             for (int i = 0; i < QVXJobForm->CBScheduleType->count(); ++i)
                 choose(QVXJobForm->CBScheduleType, i);
             choose(QVXJobForm->CBScheduleType, QVXJobForm->CBScheduleType->findText(QStringLiteral("Repeating")));
         }},
        {"job wizard", [this] { window->NewJobByWizard(); },
         [&](QDialog*) {
             QVXJobWizardForm->NextStep();
             for (int i = 0; i < QVXJobWizardForm->CBScheduleType->count(); ++i)
                 choose(QVXJobWizardForm->CBScheduleType, i);
             choose(QVXJobWizardForm->CBScheduleType,
                    QVXJobWizardForm->CBScheduleType->findText(QStringLiteral("Repeating")));
         }},
        {"Create New Schedule", [this] { window->NewSchedule(); },
         [&](QDialog*) { repeating(QvxScheduleForm->FrameSchedule1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        ModalAnswer a;
        a.result = mrCancel;
        a.action = [&](QDialog* d) {
            d->show();
            settle();
            const int opened = d->frameGeometry().height();
            c.grow(d);
            settle();
            explore(d, QString::fromLatin1(c.dialog) + QStringLiteral(" grown"));
            EXPECT_TRUE(available.contains(d->frameGeometry()))
                << d->frameGeometry().x() << "," << d->frameGeometry().y() << " " << d->frameGeometry().width() << "x"
                << d->frameGeometry().height() << ", opened " << opened << " high";
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->isVisible())
                    EXPECT_TRUE(available.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                        << b->objectName().toStdString();
            d->hide();
        };
        ModalService::pushAnswer(a);
        c.open();
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

namespace {

// The controls a user reaches with Tab in a shown window: visible, enabled, taking Tab focus; a
// control that hands its focus on counts as the one it hands it to.
QList<QWidget*> tabStops(QWidget* window)
{
    QList<QWidget*> r;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy())
            r << w;
    return r;
}

// Of exclusive radio buttons Tab stops at one; the arrows move within them.
bool reached(QWidget* w, const QSet<QWidget*>& visited)
{
    if (visited.contains(w))
        return true;
    if (qobject_cast<QRadioButton*>(w))
        for (QWidget* sibling : w->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (visited.contains(sibling))
                return true;
    return false;
}

} // namespace

// Every dialog opens with the focus on its first field, each time it opens, and Tab goes round
// every control of the page and back to where it began.
TEST_P(ReadableWindowsOnScreen, TabReachesEveryControlAndEachOpeningStartsOnTheFirstField)
{
    struct Case
    {
        const char* dialog;
        const char* firstField;
        std::function<void()> open;
        std::function<void(QDialog*)> prepare;
    };
    selectNode(QStringLiteral("Jobs/J_LOAD"));
    const Case cases[] = {
        {"Create New Job", "EDJobName", [this] { window->NewJob(); }, {}},
        {"Edit Job J_ARCHIVE", "EDJobDesc", [this] { window->EditJob(QStringLiteral("J_ARCHIVE")); }, {}},
        {"Edit Job J_STATS scheduling page", "EDJobDesc", [this] { window->EditJob(QStringLiteral("J_STATS")); },
         [](QDialog*) { QVXJobForm->PGJob->SetActivePage(QVXJobForm->TBJobScheduling); }},
        {"job wizard", "EDJobName", [this] { window->NewJobByWizard(); }, {}},
        {"Create New Schedule", "EDScheduleName", [this] { window->NewSchedule(); }, {}},
        {"Create New Schedule again", "EDScheduleName", [this] { window->NewSchedule(); }, {}},
        {"Edit Schedule S_WORKDAYS",
         "EDScheduleDesc",
         [this] { window->EditSchedule(QStringLiteral("S_WORKDAYS")); },
         {}},
        {"Create New Program", "EDProgramName", [this] { window->NewProgram(); }, {}},
        {"Edit Program P_BACKUP", "EDProgramDesc", [this] { window->EditProgram(QStringLiteral("P_BACKUP")); }, {}},
        // The states where a line says what is kept as stored: the lines take no focus, the rest is reached.
        {"Edit Job J_CHAIN", "EDJobDesc", [this] { window->EditJob(QStringLiteral("J_CHAIN")); }, {}},
        {"Edit Job J_ON_ORDER scheduling page", "EDJobDesc", [this] { window->EditJob(QStringLiteral("J_ON_ORDER")); },
         [](QDialog*) { QVXJobForm->PGJob->SetActivePage(QVXJobForm->TBJobScheduling); }},
        {"Edit Job J_ON_FILE scheduling page", "EDJobDesc", [this] { window->EditJob(QStringLiteral("J_ON_FILE")); },
         [](QDialog*) { QVXJobForm->PGJob->SetActivePage(QVXJobForm->TBJobScheduling); }},
        {"Edit Schedule S_ON_FILE",
         "EDScheduleDesc",
         [this] { window->EditSchedule(QStringLiteral("S_ON_FILE")); },
         {}},
        {"Edit Schedule S_SEASON after the event schedule",
         "EDScheduleDesc",
         [this] { window->EditSchedule(QStringLiteral("S_SEASON")); },
         {}},
        {"Edit Program P_STATS", "EDProgramDesc", [this] { window->EditProgram(QStringLiteral("P_STATS")); }, {}},
        {"Check Interval of an ending schedule", "SPMaxPeriod",
         [this] { window->CheckScheduleIntervals(QStringLiteral("S_SEASON")); },
         [](QDialog* d) { d->findChild<QToolButton*>(QStringLiteral("SBeval"))->click(); }},
        {"Check Interval", "SPMaxPeriod", [this] { window->CheckJobIntervals(QStringLiteral("J_STATS")); }, {}},
        {"Purge Job Log", "SPEditDays", [this] { window->PMIPurgeLogClick(); }, {}},
        {"Connection dialog", "EDConnectionName", [this] { window->AddNewConnection(); }, {}},
        {"Repeating Interval",
         "TPDaily",
         [] {
             QVXScheduleRepeatinDialog->FrameRepeat1->PresetAsNewInterval();
             QVXScheduleRepeatinDialog->Execute();
         },
         {}},
        {"Executable File Wizard", "CheckBox1", [] { FrmExecWizard->Execute(); }, {}},
        {"Job Statistics", "DTStart", [this] { window->ShowJobStatistics(0); }, {}},
        {"SQL view", "SynMemoSQL", [this] { window->ShowSQLScript(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        ModalAnswer a;
        a.result = mrCancel;
        a.action = [&c](QDialog* d) {
            d->show();
            QApplication::setActiveWindow(d);
            settle();
            QWidget* start = QApplication::focusWidget();
            EXPECT_EQ(start ? start->objectName() : QString(), QString::fromLatin1(c.firstField));
            if (c.prepare) {
                c.prepare(d);
                settle();
                start = QApplication::focusWidget();
            }
            ASSERT_TRUE(start);
            QSet<QWidget*> visited{start};
            // A date or time picker takes Tab from section to section before it lets go.
            QWidget* at = start;
            QWidget* last = start;
            for (int i = 0; i < 300; ++i) {
                QTest::keyClick(at, Qt::Key_Tab);
                at = QApplication::focusWidget();
                if (!at || (at == start && last != start))
                    break;
                visited.insert(at);
                if (at != start)
                    last = at;
            }
            EXPECT_EQ(at, start) << "Tab does not come back to " << readable::pathOf(start, d).toStdString()
                                 << ", it stops at " << (at ? readable::pathOf(at, d).toStdString() : "nothing");
            QStringList missed;
            for (QWidget* w : tabStops(d))
                if (!reached(w, visited))
                    missed << readable::pathOf(w, d);
            EXPECT_TRUE(missed.isEmpty()) << missed.join(QLatin1Char('\n')).toStdString();
            // The next opening must not start where this one ended.
            last->setFocus();
            d->hide();
        };
        ModalService::pushAnswer(a);
        c.open();
    }
}

// The first opening of each window, before it has ever been shown, is centred on the main window
// as it is at last shown: its size is settled before it is placed.
TEST_P(ReadableWindowsOnScreen, FirstOpeningIsCentredOnTheMainWindow)
{
    selectNode(QStringLiteral("Jobs/J_LOAD"));
    const struct
    {
        const char* dialog;
        std::function<void()> open;
    } cases[] = {
        {"Create New Job", [this] { window->NewJob(); }},
        {"job wizard", [this] { window->NewJobByWizard(); }},
        {"Create New Schedule", [this] { window->NewSchedule(); }},
        {"Create New Program", [this] { window->NewProgram(); }},
        {"Check Interval", [this] { window->CheckJobIntervals(QStringLiteral("J_STATS")); }},
        {"Job Statistics", [this] { window->ShowJobStatistics(0); }},
        {"Purge Job Log", [this] { window->PMIPurgeLogClick(); }},
    };
    const QPoint centre = window->frameGeometry().center();
    for (const auto& c : cases) {
        ModalAnswer a;
        a.result = mrCancel;
        a.action = [&c, centre](QDialog* d) {
            d->show();
            settle();
            const QPoint shown = d->frameGeometry().center();
            EXPECT_LE((shown - centre).manhattanLength(), 1)
                << c.dialog << " centred at " << shown.x() << "," << shown.y() << ", the main window at " << centre.x()
                << "," << centre.y();
            d->hide();
        };
        ModalService::pushAnswer(a);
        c.open();
    }
}

// A column the user narrowed by hand stays as narrow over a refresh, where the program would have
// widened it for its time stamps; the cut time stamps then show their whole text as tool tips.
TEST_F(ReadableWindows, AWidthSetByHandWinsOverTheFittedOne)
{
    // The widths the user sets are the program's for the rest of the run: the next tests start without them.
    struct Restore
    {
        decltype(JobsColumnDescs) widths = JobsColumnDescs;
        ~Restore() { JobsColumnDescs = widths; }
    } restore;
    selectNode(QStringLiteral("Jobs"));
    auto* jobs = window->JobsPage()->findChild<TDBGrid*>(QStringLiteral("DBGJobs"));
    selectNode(QStringLiteral("Jobs/J_STATS"));
    auto* detail = window->JobDetailPage()->findChild<QTableWidget*>(QStringLiteral("SGJobDetail"));
    ASSERT_TRUE(jobs && detail);
    int nextRun = -1;
    for (int c = 0; c < jobs->ColumnCount(); ++c)
        if (jobs->ColumnFieldName(c) == QLatin1String("NEXT_RUN_DATE"))
            nextRun = c;
    ASSERT_GE(nextRun, 0);
    const struct
    {
        QTableView* grid;
        int column;
        std::function<void()> refresh;
    } cases[] = {
        {jobs, nextRun, [this] { window->RefreshJobsGrid(QString()); }},
        {detail, 1, [this] { window->RefreshJobDetail(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid->objectName().toStdString());
        // Fitted: the longest value is whole.
        int longest = 0;
        for (int r = 0; r < c.grid->model()->rowCount(); ++r)
            longest = std::max(longest, readable::cellNeed(c.grid, c.grid->model()->index(r, c.column)));
        EXPECT_GE(c.grid->columnWidth(c.column), longest);
        c.grid->horizontalHeader()->resizeSection(c.column, 60);
        c.refresh();
        settle();
        EXPECT_EQ(c.grid->columnWidth(c.column), 60);
        QStringList faults;
        readable::checkCutCells(
            c.grid, c.grid->objectName(), [](int) { return false; }, 0, faults);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// The statistics window can be made larger, up to maximised on the screen, and its chart and log grid
// take the room it gains.
TEST_F(ReadableWindows, JobStatisticsIsMaximisedWithItsChartAndLogGrid)
{
    selectNode(QStringLiteral("Jobs/J_LOAD"));
    ModalAnswer a;
    a.result = mrCancel;
    a.action = [this](QDialog* d) {
        d->show();
        settle();
        EXPECT_TRUE(d->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        Ui::FormJobStat* ui = FormJobStat->ui();
        FormJobStat->RunAnalyze();
        const QSize dialog = d->size();
        const QSize chart = ui->ChartStat->size();
        ui->PGC->SetActivePage(ui->TBLog);
        FormJobStat->ReadLog();
        settle();
        const QSize grid = ui->DBGridLog->size();
        d->setWindowState(Qt::WindowMaximized);
        settle();
        const QSize gained = d->size() - dialog;
        ASSERT_GT(gained.width(), 0);
        ASSERT_GT(gained.height(), 0);
        EXPECT_TRUE(available.contains(d->frameGeometry()));
        EXPECT_EQ(ui->DBGridLog->size(), grid + gained);
        ui->PGC->SetActivePage(ui->TBStat);
        settle();
        EXPECT_EQ(ui->ChartStat->width(), chart.width() + gained.width());
        EXPECT_GT(ui->ChartStat->height(), chart.height());
        d->setWindowState(Qt::WindowNoState);
        d->hide();
    };
    ModalService::pushAnswer(a);
    window->ShowJobStatistics(0);
}

// The name field of a new job or program opens in its plain colour at every opening, though the name
// typed at the last opening goes; it is red for a wrong name.
TEST_F(ReadableWindows, ANewObjectsNameIsRedOnlyWhenWrong)
{
    const struct
    {
        const char* dialog;
        std::function<void()> open;
        std::function<QLineEdit*()> name;
    } cases[] = {
        {"Create New Job", [this] { window->NewJob(); }, [] { return QVXJobForm->EDJobName; }},
        {"Create New Program", [this] { window->NewProgram(); }, [] { return QvxProgramForm->EDProgramName; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        for (int opening = 1; opening <= 2; ++opening) {
            ModalAnswer a;
            a.result = mrCancel;
            a.action = [&c, opening](QDialog* d) {
                d->show();
                settle();
                QLineEdit* name = c.name();
                const QColor plain = d->palette().color(QPalette::Base);
                EXPECT_EQ(name->palette().color(QPalette::Base), plain) << "opening " << opening;
                name->setText(QString(31, QLatin1Char('N'))); // longer than a name may be
                EXPECT_NE(name->palette().color(QPalette::Base), plain);
                name->setText(QStringLiteral("J_NAME"));
                EXPECT_EQ(name->palette().color(QPalette::Base), plain);
                d->hide();
            };
            ModalService::pushAnswer(a);
            c.open();
        }
    }
}

// The job log shows each run's state as the icon the jobs grid uses for it, in its STATUS column.
TEST_F(ReadableWindows, JobLogShowsStateIconsInItsStatusColumn)
{
    selectNode(QStringLiteral("Jobs/J_LOAD"));
    ModalAnswer a;
    a.result = mrCancel;
    a.action = [](QDialog*) {
        FormJobStat->ReadLog();
        auto* grid = FormJobStat->findChild<TDBGrid*>(QStringLiteral("DBGridLog"));
        ASSERT_TRUE(grid);
        int status = -1;
        for (int c = 0; c < grid->ColumnCount(); ++c)
            if (grid->ColumnFieldName(c) == QLatin1String("STATUS"))
                status = c;
        ASSERT_GE(status, 0);
        const QVector<QIcon>& images = SharedTreeImages();
        QSet<QString> states;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const QString state = grid->model()->index(r, status).data().toString();
            const QVariant icon = grid->model()->index(r, status).data(Qt::DecorationRole);
            for (int c = 0; c < grid->ColumnCount(); ++c) {
                if (c != status) {
                    EXPECT_FALSE(grid->model()->index(r, c).data(Qt::DecorationRole).isValid()) << "column " << c;
                }
            }
            ASSERT_TRUE(icon.canConvert<QIcon>()) << state.toStdString();
            EXPECT_EQ(icon.value<QIcon>().pixmap(16, 16).toImage(),
                      images.value(JobStateImageIndex(StrToJobState(state))).pixmap(16, 16).toImage())
                << state.toStdString();
            // The icon and the whole text fit the column: each has the style's margins on both sides,
            // the grid line takes a pixel, and a text a fraction wider than its room is elided.
            const int iconWidth = grid->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, grid);
            const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
            const int need = iconWidth + margins +
                             int(std::ceil(QFontMetricsF(grid->font()).horizontalAdvance(state))) + margins +
                             (grid->showGrid() ? 1 : 0);
            EXPECT_GE(grid->columnWidth(status), need) << state.toStdString();
            states << state;
        }
        // The demo's nightly load both succeeded and failed.
        EXPECT_TRUE(states.contains(QStringLiteral("SUCCEEDED")) && states.contains(QStringLiteral("FAILED")))
            << QStringList(states.values()).join(QLatin1Char(',')).toStdString();
    };
    ModalService::pushAnswer(a);
    window->ShowJobStatistics(1);
}

// Each spin edit of each window keeps to the range its window gives it: a number outside it cannot
// be typed, or (the repeat pages, which read it as typed) leaves the page incomplete.
TEST_F(ReadableWindows, EverySpinEditKeepsToItsRange)
{
    auto spin = [](QWidget* w, const char* name) { return w->findChild<TSpinEdit*>(QString::fromLatin1(name)); };
    const struct
    {
        QWidget* window;
        const char* spin;
        int min, max;
    } strict[] = {
        {QVXJobForm, "SPMaxRuns", 0, 1000000},      {QVXJobForm, "SPMaxFailures", 0, 1000000},
        {QVXJobForm, "SPJobPriority", 1, 5},        {QVXJobWizardForm, "SPJobPriority", 1, 5},
        {FormIntervalCheck, "SPMaxPeriod", 1, 100}, {FormIntervalCheck, "SPYear", 2000, 3000},
        {FormIntervalCheck, "SPMonth", 1, 12},      {FrmPurgeLog, "SPEditDays", 0, 999},
    };
    for (const auto& c : strict) {
        TSpinEdit* s = spin(c.window, c.spin);
        ASSERT_TRUE(s) << c.spin;
        SCOPED_TRACE(c.window->objectName().toStdString() + "/" + c.spin);
        EXPECT_EQ(s->MinValue(), c.min);
        EXPECT_EQ(s->MaxValue(), c.max);
        auto* edit = s->findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(c.max + 1));
        EXPECT_LE(s->Value(), c.max) << s->Text().toStdString();
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(c.min - 1));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(s, &out);
        EXPECT_EQ(s->Value(), c.min) << s->Text().toStdString();
    }
    for (TFrameRepeat* frame :
         {QVXScheduleRepeatinDialog->FrameRepeat1, QVXJobForm->FrameRepeat1, QVXJobWizardForm->FrameRepeat1}) {
        const struct
        {
            QWidget* page;
            TSpinEdit* spin;
        } pages[] = {{frame->TBDaily, frame->SEDailyRepeatInterval},
                     {frame->TBWeekly, frame->SEWeeklyRepeatInterval},
                     {frame->TBSimplePeriod, frame->SPSimpleInterval}};
        frame->PresetAsNewInterval();
        for (const auto& p : pages) {
            SCOPED_TRACE(p.spin->objectName().toStdString());
            EXPECT_EQ(p.spin->MinValue(), 1);
            EXPECT_EQ(p.spin->MaxValue(), 999);
            frame->PGCPeriod->setCurrentWidget(p.page);
            EXPECT_TRUE(frame->IsOK());
            auto* edit = p.spin->findChild<QLineEdit*>();
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("1000"));
            EXPECT_TRUE(p.spin->Value() <= 999 || !frame->IsOK()) << p.spin->Text().toStdString();
            p.spin->SetValue(1);
        }
    }
}
