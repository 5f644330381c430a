/*
 * Walks every window of the program, in each state a user brings it to, on each desktop of the
 * parameter list. SetUp seeds a demo server with an extra chain job, reserves the desktop's panel,
 * fits the main window's frame to the available area, connects to the demo and creates the
 * program's global forms, which the openers in windows() use. walkAll goes down that table: a
 * dialog is looked at from inside the modal seam, whose answer is pushed before the opener runs,
 * while a modeless window is returned by its opener. Each one is shown and prepared, and eachPage
 * then calls the test's look once for each page that the window's tabs let a user reach. TearDown
 * frees the forms and the panel.
 */
#pragma once

// A walk through every window of the program, in each state a user brings it to, on the desktops
// users have. The table of windows is shared: each test that walks them looks at what it checks.

#include "MainWindowFixture.h"

#include "mainwindow/QVXDependenciDialog.h"
#include "mainwindow/QVXPurgeLogDialog.h"
#include "mainwindow/QVXSplash.h"
#include "mainwindow/QVX_JobStatistics.h"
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

#include "core/QVXForm_Tns.h"

#include "TestEnvironment.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/SpinEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

// The window system's own entry for a screen whose available area changes (a panel reserved or
// freed); the offscreen platform has no panels of its own.
class QWindowSystemInterface
{
public:
    // Only this member is declared here; reservePanel passes it the screen's whole geometry and
    // the smaller available area.
    static void handleScreenGeometryChange(QScreen* screen, const QRect& geometry, const QRect& available);
};

namespace walk {

// A desktop of the walk: a screen of that size with a panel of that height along its bottom edge.
struct Desktop
{
    QSize size;
    // 0 means no panel: nameOf leaves it out of the name and reservePanel frees the bottom edge.
    int panel = 0;
};

// Names a desktop for failure messages; {1366x768, 44} gives "Screen1366x768LessPanel44".
inline std::string nameOf(const Desktop& d)
{
    std::string n = "Screen" + std::to_string(d.size.width()) + "x" + std::to_string(d.size.height());
    if (d.panel > 0)
        n += "LessPanel" + std::to_string(d.panel);
    return n;
}

// The small laptop, the common desktop, and the latter with the tallest panel GNOME and KDE have.
inline std::vector<Desktop> desktops()
{
    // With the 44-pixel panel, the available area of the 1366x768 screen is 1366x724.
    return {{QSize(1280, 800), 0}, {QSize(1366, 768), 0}, {QSize(1366, 768), 44}};
}

// Reserves (or with 0 frees) a panel along the bottom of the screen, as a window system does.
inline void reservePanel(QScreen* screen, int height)
{
    const QRect g = screen->geometry();
    // The available rect keeps the top edge and moves the bottom up by height, so a panel of 44 on
    // a 768 screen leaves rows 0 to 723; processing events lets the change reach QScreen before
    // availableGeometry is read.
    QWindowSystemInterface::handleScreenGeometryChange(screen, g, g.adjusted(0, 0, 0, -height));
    QApplication::processEvents();
}

inline void settle()
{
    // Three passes also run the events posted while earlier ones were handled, such as layouts and
    // resizes that follow a show.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// One window of the program in one state.
struct Window
{
    // Also heads the state string handed to look and the trace of failures.
    QString name;
    // Enter in a field may run the window's default action: its design names one (an OK button of
    // the OK kind, the wizard's Next).
    bool namesDefault = false;
    // Opens the window. A dialog goes through the modal seam and is looked at there; a window shown
    // without waiting is returned.
    std::function<QWidget*()> open;
    // Brings the shown window into the state to be looked at.
    std::function<void(QWidget*)> prepare;
    // Shown without waiting: no modal seam.
    bool modeless = false;
};

// The demo schema on a connection, the main window filling the desktop's available area, and the
// windows the program makes at start-up.
class WindowWalk : public MainWindowFixture, public ::testing::WithParamInterface<Desktop>
{
protected:
    // The order matters: the server is registered before the connection names its database, and
    // the panel is reserved before the available area is read and the window is fitted.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        sandbox::ServerOptions o;
        o.seedDemo = true;
        demo = sandbox::Server::create(o);
        // A job of the CHAIN type, which the demo seed lacks; the walk opens it as "Edit Job
        // J_CHAIN".
        demo->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_CHAIN"),
                     {{"JOB_TYPE", QStringLiteral("CHAIN")},
                      {"JOB_ACTION", QStringLiteral("MY_CHAIN")},
                      {"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                      {"START_DATE", QDateTime(QDate(2030, 3, 1), QTime(7, 30))},
                      {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY")}});
        demo->registerAs(QStringLiteral("walk_demo"));
        names.append(QStringLiteral("walk_demo"));
        shownOn = kalyx::test::screenOfSize(GetParam().size);
        ASSERT_TRUE(shownOn) << nameOf(GetParam());
        reservePanel(shownOn, GetParam().panel);
        available = shownOn->availableGeometry();
        // Checks that the panel took effect, e.g. 768 - 44 = 724.
        ASSERT_EQ(available.height(), GetParam().size.height() - GetParam().panel);
        // As a maximised main window: its frame fills the available area.
        window->setGeometry(available);
        window->show();
        settle();
        // setGeometry places the client area, so the frame sticks out by the decorations; each
        // edge is moved by the gap between the available area and the frame, e.g. a frame 30
        // pixels above the client shrinks the client's top by 30.
        const QRect frame = window->frameGeometry();
        window->setGeometry(window->geometry().adjusted(available.left() - frame.left(), available.top() - frame.top(),
                                                        available.right() - frame.right(),
                                                        available.bottom() - frame.bottom()));
        settle();
        conn = addConnection(QStringLiteral("Demo"), db(QStringLiteral("walk_demo")), QStringLiteral("SCOTT"));
        select(conn);
        connectSelected(QStringLiteral("scott"));
        ASSERT_TRUE(conn->IsConnected());
        // The openers and prepare steps in windows() reach these global pointers, so they must
        // exist before walkAll.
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
        // The TNS form was given the main window as parent; it is freed first, while that parent
        // still exists.
        m_tns.reset();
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
        // Help and About create these forms only when a test opens them; deleting null does
        // nothing, and they are nulled so the next test does not see freed objects.
        delete FormHelp;
        delete FormSplash;
        FormHelp = nullptr;
        FormSplash = nullptr;
        MainWindowFixture::TearDown();
        // Restores the full screen for the next parameter; shownOn is still null if SetUp stopped
        // before finding the screen.
        if (shownOn)
            reservePanel(shownOn, 0);
    }

    void selectNode(const QString& path)
    {
        TTreeNode* n = nodeBelow(conn, path);
        // A failed ASSERT leaves only this helper; the caller goes on with the old selection.
        ASSERT_TRUE(n) << path.toStdString();
        window->TVMain()->SetSelected(n);
        settle();
    }

    static void choose(QComboBox* box, const QString& text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it
        // is emitted here to run the handlers that a user's pick would.
        emit box->activated(i);
    }

    // Every window in every state the walk knows.
    std::vector<Window> windows()
    {
        std::vector<Window> r;
        // Opens the main window with one tree node selected; it is modeless, so the walk looks at
        // the window it returns.
        auto main = [this](const char* path) {
            return Window{QStringLiteral("main window ") + QString::fromLatin1(path),
                          false,
                          [this, path] {
                              selectNode(QString::fromLatin1(path));
                              return static_cast<QWidget*>(window.get());
                          },
                          {},
                          true};
        };
        for (const char* path :
             {"", "Jobs", "Jobs/J_STATS", "Programs", "Programs/P_ARCHIVE", "Schedules", "Schedules/S_WORKDAYS"})
            r.push_back(main(path));

        // A dialog is looked at inside the seam while the opener waits on it, so the opener
        // returns null and walkAll ignores it.
        auto modal = [](std::function<void()> open) {
            return [open] {
                open();
                return static_cast<QWidget*>(nullptr);
            };
        };
        const QString scheduleTypes[] = {QStringLiteral("Immediate"), QStringLiteral("Once"),
                                         QStringLiteral("Named Schedule"), QStringLiteral("Repeating")};
        // One job form for each schedule type, picked in its combo after the form is shown.
        for (const QString& type : scheduleTypes)
            r.push_back({QStringLiteral("Create New Job scheduled ") + type, true, modal([this] { window->NewJob(); }),
                         [type](QWidget*) { choose(QVXJobForm->CBScheduleType, type); }});
        for (const char* type : {"Stored Procedure", "Named Program", "Executable"})
            r.push_back({QStringLiteral("Create New Job running ") + QString::fromLatin1(type), true,
                         modal([this] { window->NewJob(); }),
                         [type](QWidget*) { choose(QVXJobForm->CBJobType, QString::fromLatin1(type)); }});
        for (const char* job : {"J_STATS", "J_ARCHIVE", "J_CHAIN", "J_ON_FILE"})
            r.push_back({QStringLiteral("Edit Job ") + QString::fromLatin1(job),
                         true,
                         modal([this, job] { window->EditJob(QString::fromLatin1(job)); }),
                         {}});
        // Twelve entries: step 1 takes no NextStep, step 3 takes two, each after the schedule type
        // is chosen.
        for (int step = 1; step <= 3; ++step)
            for (const QString& type : scheduleTypes)
                r.push_back({QStringLiteral("job wizard step %1 scheduled ").arg(step) + type, true,
                             modal([this] { window->NewJobByWizard(); }), [type, step](QWidget*) {
                                 choose(QVXJobWizardForm->CBScheduleType, type);
                                 for (int s = 1; s < step; ++s)
                                     QVXJobWizardForm->NextStep();
                             }});
        r.push_back({QStringLiteral("Create New Schedule"), true, modal([this] { window->NewSchedule(); }), {}});
        r.push_back({QStringLiteral("Create New Schedule repeating"), true, modal([this] { window->NewSchedule(); }),
                     [](QWidget*) {
                         const auto buttons =
                             QvxScheduleForm->FrameSchedule1->RGRepeating->findChildren<QRadioButton*>();
                         ASSERT_GE(buttons.size(), 2);
                         // The second button of the repeating group; the ASSERT needs at least
                         // two.
                         buttons.at(1)->click();
                     }});
        r.push_back({QStringLiteral("Edit Schedule S_WORKDAYS"),
                     true,
                     modal([this] { window->EditSchedule(QStringLiteral("S_WORKDAYS")); }),
                     {}});
        r.push_back({QStringLiteral("Repeating Interval"),
                     true,
                     modal([] {
                         // The frame is preset as a new interval before the dialog runs.
                         QVXScheduleRepeatinDialog->FrameRepeat1->PresetAsNewInterval();
                         QVXScheduleRepeatinDialog->Execute();
                     }),
                     {}});
        r.push_back({QStringLiteral("Create New Program"), true, modal([this] { window->NewProgram(); }), {}});
        r.push_back({QStringLiteral("Edit Program P_BACKUP"),
                     true,
                     modal([this] { window->EditProgram(QStringLiteral("P_BACKUP")); }),
                     {}});
        r.push_back({QStringLiteral("Executable File Wizard"), true, modal([] { FrmExecWizard->Execute(); }), {}});
        r.push_back({QStringLiteral("Check Interval"),
                     false,
                     modal([this] { window->CheckScheduleIntervals(QStringLiteral("S_WORKDAYS")); }),
                     {}});
        // The same window after its evaluate button has been clicked, so the results are shown.
        r.push_back({QStringLiteral("Check Interval evaluated"), false,
                     modal([this] { window->CheckScheduleIntervals(QStringLiteral("S_WORKDAYS")); }),
                     [](QWidget* d) { d->findChild<QToolButton*>(QStringLiteral("SBeval"))->click(); }});
        // Page 0 with the analysis run; the next entry opens page 1 with the log read.
        r.push_back({QStringLiteral("Job Statistics"), false, modal([this] {
                         selectNode(QStringLiteral("Jobs/J_LOAD"));
                         window->ShowJobStatistics(0);
                     }),
                     [](QWidget*) { FormJobStat->RunAnalyze(); }});
        r.push_back({QStringLiteral("Job Statistics log"), false, modal([this] {
                         selectNode(QStringLiteral("Jobs/J_LOAD"));
                         window->ShowJobStatistics(1);
                     }),
                     [](QWidget*) { FormJobStat->ReadLog(); }});
        r.push_back({QStringLiteral("Purge Job Log"), false, modal([this] {
                         selectNode(QStringLiteral("Jobs/J_LOAD"));
                         window->PMIPurgeLogClick();
                     }),
                     [](QWidget*) { FrmPurgeLog->TMStartTimer(); }});
        r.push_back({QStringLiteral("dependency chart"),
                     false,
                     modal([this] {
                         selectNode(QStringLiteral("Jobs/J_CLEANUP"));
                         window->ShowObjectDependencies();
                     }),
                     {}});
        r.push_back({QStringLiteral("Connection dialog"), true, modal([this] { window->AddNewConnection(); }), {}});
        r.push_back({QStringLiteral("SQL view"),
                     false,
                     modal([this] {
                         QApplication::setActiveWindow(window.get());
                         window->ShowSQLScript();
                     }),
                     {}});
        r.push_back({QStringLiteral("TNS names"),
                     true,
                     [this] {
                         // Writes one ORCL entry into the test home's tnsnames.ora; if the file
                         // cannot be opened nothing is written and the form reads whatever is
                         // there.
                         const QString tns = QDir(kalyx::test::homeDir()).filePath(QStringLiteral("tnsnames.ora"));
                         QFile f(tns);
                         if (f.open(QIODevice::WriteOnly))
                             f.write("ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = db)(PORT = 1521)))\n");
                         f.close();
                         // Each walk replaces the previous form; the unique_ptr frees the old one.
                         m_tns = std::make_unique<TFormTNSNames>(window.get());
                         m_tns->PrepareForm(tns);
                         m_tns->show();
                         return static_cast<QWidget*>(m_tns.get());
                     },
                     {},
                     true});
        r.push_back({QStringLiteral("Help"),
                     false,
                     [this] {
                         QApplication::setActiveWindow(window.get());
                         ShowHelpRTF(QStringLiteral("About-Local-External-Jobs.rtf"));
                         // Help and About return the global forms their calls fill, and these are
                         // looked at as modeless windows.
                         return static_cast<QWidget*>(FormHelp);
                     },
                     {},
                     true});
        r.push_back({QStringLiteral("About"),
                     false,
                     [this] {
                         QApplication::setActiveWindow(window.get());
                         window->AboutKalyx1Click();
                         return static_cast<QWidget*>(FormSplash);
                     },
                     {},
                     true});
        return r;
    }

    // Opens each window in each state and hands it, shown and prepared, to look with the state's name,
    // once for each page its page controls let the user reach.
    void walkAll(const std::function<void(QWidget*, const Window&, const QString& state)>& look)
    {
        for (const Window& w : windows()) {
            SCOPED_TRACE(w.name.toStdString());
            // Prepare runs after the window is shown and active, and the second settle lets its
            // effects, such as a combo's handlers or a wizard step, lay out before any page is
            // looked at.
            auto run = [&](QWidget* shown) {
                shown->show();
                QApplication::setActiveWindow(shown);
                settle();
                if (w.prepare)
                    w.prepare(shown);
                settle();
                eachPage(shown, w.name, [&](const QString& state) { look(shown, w, state); });
            };
            if (w.modeless) {
                QWidget* shown = w.open();
                // A failed ASSERT here ends the whole walk, not only this window.
                ASSERT_TRUE(shown);
                run(shown);
                // The main window stays shown: the entries that follow select nodes in it.
                if (shown != window.get())
                    shown->hide();
                continue;
            }
            ModalAnswer a;
            a.result = mrCancel;
            // The seam runs this action where the dialog would block, then answers mrCancel;
            // pushing it before open makes it the answer to that dialog.
            a.action = [&](QDialog* d) {
                run(d);
                d->hide();
            };
            ModalService::pushAnswer(a);
            w.open();
        }
    }

    // Each page the user can reach: each page whose tab is shown, and the page on show where the tabs are hidden.
    static void eachPage(QWidget* w, const QString& state, const std::function<void(const QString&)>& look,
                         QSet<QTabWidget*> done = {})
    {
        // Settles first so that pages switched by the caller are laid out before visibility is
        // read.
        settle();
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
            // Tabs on a page that is not current are not visible and are skipped until a recursion
            // shows their page.
            if (!tabs->isVisible() || done.contains(tabs) || !tabs->tabBar()->isVisible())
                continue;
            done.insert(tabs);
            // A page control is switched through its own SetActivePage rather than through the
            // plain index.
            auto* pc = qobject_cast<TPageControl*>(tabs);
            const int was = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i))
                    continue;
                if (pc)
                    pc->SetActivePage(tabs->widget(i));
                else
                    tabs->setCurrentIndex(i);
                // done is copied into each branch, so the recursion moves on to the next unvisited
                // tab widget under this page; e.g. two tab widgets with 2 and 3 tabs give 6 looks,
                // named like "name / A / C".
                eachPage(w, state + QStringLiteral(" / ") + tabs->tabText(i), look, done);
            }
            // Restores the page that was current, so later entries and sibling branches start from
            // it.
            if (pc)
                pc->SetActivePage(tabs->widget(was));
            else
                tabs->setCurrentIndex(was);
            // The recursion has covered every page under this tab widget; going on would look at
            // them again.
            return;
        }
        // No unvisited tab widget is left, so this combination of pages is looked at exactly once.
        look(state);
    }

    std::shared_ptr<sandbox::Server> demo;
    TORAConnection* conn = nullptr;
    QScreen* shownOn = nullptr;
    // The desktop less its panel; the main window's frame fills it.
    QRect available;
    // Holds the TNS form from its opener until it is replaced or TearDown frees it.
    std::unique_ptr<TFormTNSNames> m_tns;
};

} // namespace walk
