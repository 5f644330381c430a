// The commands of the main window: menus, popup menus and buttons, their enabled states, and the
// confirmed actions on jobs, programs and schedules.
#include "QVXMainForm.h"

#include "QVXDependenciDialog.h"

#include "QVXPages.h"
#include "ui_QVXConnectionInfoPage.h"
#include "ui_QVXJobDetailPage.h"
#include "ui_QVXJobsPage.h"
#include "ui_QVXMainForm.h"
#include "ui_QVXProgramDetailPage.h"
#include "ui_QVXProgramsPage.h"
#include "ui_QVXScheduleDetailPage.h"
#include "ui_QVXSchedulesPage.h"

#include "core/QVXConnections.h"
#include "core/QVXMisc.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "core/QVX_Job.h"
#include "core/QVX_Jobs.h"
#include "core/QVX_Program.h"
#include "core/QVX_Programs.h"
#include "core/QVX_Schedule.h"
#include "core/QVX_Schedules.h"
#include "editors/QVXIntervalCheck.h"
#include "editors/QVXJobDialog.h"
#include "editors/QVXJobWizard.h"
#include "editors/QVXProgramDialog.h"
#include "editors/QVXProgramFrame.h"
#include "editors/QVXRepeatingFrame.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXScheduleDialog.h"
#include "mainwindow/QVXPurgeLogDialog.h"
#include "mainwindow/QVX_JobStatistics.h"

#include "platform/Guard.h"
#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/PageControl.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolButton>

#include <cmath>

namespace {
// One entry of a menu table. A null name makes fill() add a separator, and the caption is then not
// read.
struct MenuItem
{
    // Becomes the action's objectName and its key in m_actions, which is how Action(),
    // SetCommandEnabled() and BindCommands() find it.
    const char* name; // nullptr: a separator
    const char* caption;
};

// Puts a blank line between the paragraphs that disableText() joins.
const QString CRLF2 = QStringLiteral("\r\n\r\n");

// Runs a function when the scope ends, also by an exception.
template <class F> class Finally
{
public:
    // Stores the function at construction; the destructor calls it, so it runs on a normal return
    // and also while an exception unwinds the scope.
    explicit Finally(F f) : m_f(std::move(f)) {}
    ~Finally() { m_f(); }
    // Copying is deleted, so only one Finally ever holds the function and it runs once per scope.
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    F m_f;
};

// Wraps a name in double quotes for message boxes and the status bar. An empty name gives just the
// two quote marks.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}
} // namespace

// Builds the menu bar and the tree's popup menus, and registers each named action in m_actions.
// BindCommands and UpdateActionStates look commands up by these names and skip any name they
// cannot find, so this must run before both of them.
void TQVXFormMain::SetUpMenus()
{
    // Appends the items in table order. Every named item becomes a new QAction that is registered
    // under its name, so the same caption in two menus still gives two independently enabled
    // actions.
    auto fill = [this](QMenu* menu, std::initializer_list<MenuItem> items) {
        for (const MenuItem& i : items) {
            if (!i.name) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(QString::fromUtf8(i.caption));
            a->setObjectName(QString::fromLatin1(i.name));
            m_actions.insert(a->objectName(), a);
        }
    };
    // menuBar() returns the window's own menu bar, so the object name below goes onto the bar the
    // user sees.
    QMenuBar* mm = menuBar();
    mm->setObjectName(QStringLiteral("MM"));
    fill(mm->addMenu(QStringLiteral("Connection")), {{"MMItemConnectDB", "&Connect DB.."},
                                                     {"MMItemDisconnectDB", "Di&sconnect DB"},
                                                     {nullptr, nullptr},
                                                     {"MMItemAddNewConnection", "Add &New Connection.."},
                                                     {"MMItemDeleteConnection", "&Delete Connection.."},
                                                     {nullptr, nullptr},
                                                     {"MMItemConnectionProperties", "&Edit Connection.."},
                                                     {nullptr, nullptr},
                                                     {"MMItemRefresh", "&Refresh"}});
    // The Edit menu holds the New submenu and the Edit and Drop items.
    QMenu* edit = mm->addMenu(QStringLiteral("Edit"));
    QMenu* newMenu = edit->addMenu(QStringLiteral("&New"));
    // The submenu is registered through its menuAction, so the name PMINewItem can enable or
    // disable the whole New submenu like any other command.
    m_actions.insert(QStringLiteral("PMINewItem"), newMenu->menuAction());
    newMenu->menuAction()->setObjectName(QStringLiteral("PMINewItem"));
    fill(newMenu, {{"PMINewProgram", "Program.."}, {"PMINewSchedule", "Schedule.."}, {"PMINewJob", "Job.."}});
    fill(edit, {{"PMEdit", "&Edit.."}, {"PMDrop", "&Drop.."}});
    fill(mm->addMenu(QStringLiteral("Manage")), {{"PMEnable", "&Enable.."},
                                                 {"PMDisable", "&Disable.."},
                                                 {nullptr, nullptr},
                                                 {"PMRunJob", "&Run Job.."},
                                                 {"PMStopJob", "&Stop Job.."}});
    fill(mm->addMenu(QStringLiteral("Tools")), {{"PMNewJobWizard", "New Job Wizard.."},
                                                {"PMCheckIntervals", "Check Intervals.."},
                                                {"PMJobStat", "Job Statistics.."},
                                                {"PMShowJobErrors", "Show Job Log.."},
                                                {"PMPurgeLog", "Purge Job Log.."},
                                                {"PMShowDependencies", "Show Object Dependencies.."}});
    fill(mm->addMenu(QStringLiteral("Help")), {{"AboutKalyx1", "About Kalyx.."}});

    // The tree popups use their own names (PMItem… rather than MMItem…), so they are separate
    // actions. UpdateActionStates sets each of them together with its main-menu and toolbar twins.
    fill(m_PMTreeConn, {{"PMItemConnectDB", "&Connect DB"},
                        {"PMItemDisconnectDB", "Di&sconnect DB"},
                        {nullptr, nullptr},
                        {"PMItemAddNewConnection", "Add &New Connection.."},
                        {"PMItemDeleteConnection", "&Delete Connection.."},
                        {nullptr, nullptr},
                        {"PMItemConnectionProperties", "&Edit Connection.."},
                        {nullptr, nullptr},
                        {"PMItemRefresh", "&Refresh"}});
    // Popup for the Jobs folder of the tree.
    fill(m_PMTreeJobs, {{"PMItemNewJob", "New Job.."},
                        {"PMINewJobWizard", "New Job Wizard.."},
                        {nullptr, nullptr},
                        {"PMItemRefreshJobs", "&Refresh"}});
    // Popup for a single job; the same menu also opens on the jobs list grid.
    fill(m_PMTreeJob, {{"PMItemEditJob", "Edit Job..."},
                       {"PMIEnableJob", "Enable Job.."},
                       {"PMIDisableJob", "Disable Job.."},
                       {nullptr, nullptr},
                       {"PMIDropJob", "Drop Job.."},
                       {nullptr, nullptr},
                       {"PMIRunJob", "Run Job..."},
                       {"PMIStopJob", "Stop Job..."},
                       {nullptr, nullptr},
                       {"PMiCheckJobIntervals", "Check Intervals.."},
                       {"PMIJobStat", "Job Statistics.. "},
                       {"PMIJobLog", "Show Job Log.."},
                       {"PMIPurgeLog", "Purge Job Log.."},
                       {"PMiJobShowDepend", "Show Dependencies.."},
                       {"PMiJobGotoDetail", "Go to &Detail"},
                       {nullptr, nullptr},
                       {"PMItemRefreshJob", "&Refresh"}});
    // Popups for the Schedules folder and for a single schedule.
    fill(m_PMTreeSchedules,
         {{"PMItemNewSchedule", "New Schedule.."}, {nullptr, nullptr}, {"PMItemRefreshSchedules", "&Refresh"}});
    fill(m_PMTreeSchedule, {{"PMItemEditSchedule", "Edit Schedule.."},
                            {nullptr, nullptr},
                            {"PMItemDropSchedule", "Drop Schedule.."},
                            {nullptr, nullptr},
                            {"PMeckScheduleIntervals", "Check Intervals.."},
                            {"PMiScheduleShowDepend", "Show Dependencies.."},
                            {"PMiScheduleGotoDetail", "Go to Detail"},
                            {nullptr, nullptr},
                            {"PMItemScheduleRefresh", "Refresh"}});
    // Popups for the Programs folder and for a single program; the single-program popup also opens
    // on the main page control.
    fill(m_PMTreePrograms,
         {{"PMNewProgram", "New Program.."}, {nullptr, nullptr}, {"PMItemProgramsRefresh", "Refresh"}});
    fill(m_PMTreeProgram, {{"PMEditProgram", "Edit Program.."},
                           {"PMIEnableProgram", "Enable Program.."},
                           {"PMIDisableProgram", "Disable Program.."},
                           {nullptr, nullptr},
                           {"PMDropProgram", "Drop Program.."},
                           {nullptr, nullptr},
                           {"PMiProgramShowDepend", "Show Dependencies.."},
                           {"PMiProgramGotoDetail", "Go to Detail"},
                           {nullptr, nullptr},
                           {"Refresh3", "Refresh"}});
    // The detail grid's copy popup is built elsewhere; its first action is named and registered
    // here so that it can be found and enabled by name like the others.
    QAction* copy = m_PMCopyOnDetailGrid->actions().value(0);
    copy->setObjectName(QStringLiteral("PMICopyFromDetail"));
    m_actions.insert(copy->objectName(), copy);

    // Where a popup appears beside the tree.
    auto popupOn = [](QWidget* w, QMenu* menu) {
        // With this policy the widget emits customContextMenuRequested with a position in its own
        // coordinates. mapToGlobal turns that into the screen position that popup() expects. The
        // menu is the connection's context, so the connection ends when the menu is destroyed.
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(w, &QWidget::customContextMenuRequested, menu,
                         [w, menu](const QPoint& pos) { menu->popup(w->mapToGlobal(pos)); });
    };
    // The list grids open the single-object menus, whose commands then work on the grid's current
    // row.
    popupOn(m_jobsPage->ui()->DBGJobs, m_PMTreeJob);
    popupOn(m_schedulesPage->ui()->DBGSchedules, m_PMTreeSchedule);
    popupOn(m_programsPage->ui()->DBGPrograms, m_PMTreeProgram);
    popupOn(m_ui->PGMain, m_PMTreeProgram);
}

// For a name that was never registered, value() gives a null pointer, and callers then try
// Button() instead.
QAction* TQVXFormMain::Action(const QString& name) const
{
    return m_actions.value(name);
}

// Searches every descendant widget recursively for a button with that objectName and returns the
// first match, or null.
QAbstractButton* TQVXFormMain::Button(const QString& name) const
{
    return findChild<QAbstractButton*>(name);
}

// An action wins over a button of the same name. A name found in neither place is ignored
// silently, so a misspelled command name simply stays in its old state.
void TQVXFormMain::SetCommandEnabled(const QString& name, bool enabled)
{
    if (QAction* a = Action(name))
        a->setEnabled(enabled);
    else if (QAbstractButton* b = Button(name))
        b->setEnabled(enabled);
}

// Reports false for a name that matches neither an action nor a button.
bool TQVXFormMain::IsCommandEnabled(const QString& name) const
{
    if (QAction* a = Action(name))
        return a->isEnabled();
    if (QAbstractButton* b = Button(name))
        return b->isEnabled();
    return false;
}

// Gives an empty string when the grid has no dataset, the dataset is inactive or empty, or the
// column does not exist. Callers treat an empty name as "nothing to act on".
QString TQVXFormMain::CurrentRowName(TDBGrid* grid, const char* field) const
{
    TDataSet* ds = grid->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty() || !ds->HasField(QString::fromLatin1(field)))
        return QString();
    return const_cast<TDataSet*>(ds)->FieldByName(QString::fromLatin1(field)).AsString();
}

namespace {
// Checks the same first three conditions as CurrentRowName but not the column. A grid can
// therefore have a row while CurrentRowName still returns empty for a missing field.
bool hasCurrentRow(TDBGrid* grid)
{
    TDataSet* ds = grid->DataSet();
    return ds && ds->Active() && !ds->IsEmpty();
}
} // namespace

// Recomputes the enabled state of every command from the connection, the tree selection, the
// active page and the grids' current rows. It runs after each confirmed action through Finally,
// and on every re-read or row move of a list grid.
void TQVXFormMain::UpdateActionStates()
{
    TSQLConnection* conn = GetActualSQLConnection();
    // Creating a program, schedule or job needs a connection that is actually open, not merely a
    // selected one.
    const bool connected = conn && conn->Connected();
    for (const char* n :
         {"SBNewJobByWizard", "PMINewJobWizard", "PMINewItem", "PMINewProgram", "PMINewSchedule", "PMINewJob"})
        SetCommandEnabled(QString::fromLatin1(n), connected);

    TTreeObject* selected = GetSelectedTreeObject();
    auto* selConn = dynamic_cast<TORAConnection*>(selected);
    const bool isConn = selConn != nullptr;
    // Each row lists the toolbar button, the tree-popup item and the main-menu item of one
    // connection command, which always share a state.
    const struct
    {
        const char* names[3];
        bool state;
    } connButtons[] = {
        {{"SBConnectDB", "PMItemConnectDB", "MMItemConnectDB"}, isConn},
        {{"SBDisconnectDB", "PMItemDisconnectDB", "MMItemDisconnectDB"}, isConn && selConn->IsConnected()},
        {{"SBAddConnection", "PMItemAddNewConnection", "MMItemAddNewConnection"}, true},
        {{"SBDeleteConnection", "PMItemDeleteConnection", "MMItemDeleteConnection"}, isConn},
        {{"SBConnectionProp", "PMItemConnectionProperties", "MMItemConnectionProperties"}, isConn},
    };
    for (const auto& b : connButtons)
        for (const char* n : b.names)
            SetCommandEnabled(QString::fromLatin1(n), b.state);
    // Enabled only while the tree has a selection and that selected node is the one Node(0)
    // returns.
    SetCommandEnabled(QStringLiteral("SBRefreshConnection"),
                      m_ui->TVMain->Selected() && m_ui->TVMain->Selected() == m_ui->TVMain->Node(0));
    SetCommandEnabled(QStringLiteral("PMItemRefresh"), isConn);
    SetCommandEnabled(QStringLiteral("MMItemRefresh"), isConn);

    QWidget* page = m_ui->PGMain->ActivePage();
    auto setAll = [this](std::initializer_list<const char*> names, bool state) {
        for (const char* n : names)
            SetCommandEnabled(QString::fromLatin1(n), state);
    };
    // The list-page program buttons need the Programs page to be active and its grid to have a
    // current row.
    const bool progRow = page == m_ui->TBPrograms && hasCurrentRow(m_programsPage->ui()->DBGPrograms);
    // A detail grid's header is not one of its rows: any row is an attribute read.
    const bool progAny =
        progRow || (dynamic_cast<TQVXProgram*>(selected) && m_programDetailPage->ui()->SGProgramDetail->rowCount() > 0);
    // These toolbar buttons sit on the programs list page.
    setAll({"SBEditProgram", "SBDropProgram", "SBDisableProgram", "SBEnableProgram", "SBProgramsShowDepend"}, progRow);
    // The detail buttons and the single-program popup items are also enabled from a list row. That
    // is because the popup opens on the list grid as well, and there it acts on the row.
    setAll({"SBEditProgramFromDetail", "SBDropProgramFromDetail", "SBDisableProgramFromDetail",
            "SBEnableProgramFromDetail", "SBProgramShowDepend", "PMEditProgram", "PMIEnableProgram",
            "PMIDisableProgram", "PMDropProgram", "PMiProgramShowDepend", "PMiProgramGotoDetail", "Refresh3"},
           progAny);

    // Schedules follow the same rule as programs: list buttons need the list page with a row, and
    // the rest also accept a shown schedule whose detail grid has rows.
    const bool schedRow = page == m_ui->TBSchedules && hasCurrentRow(m_schedulesPage->ui()->DBGSchedules);
    const bool schedAny = schedRow || (dynamic_cast<TQVXSchedule*>(selected) &&
                                       m_scheduleDetailPage->ui()->SGSheduleDetail->rowCount() > 0);
    setAll({"SBEditSchedules", "SBDropSchedules", "SBCheckSchedulesIntervals", "SchdulesShowDepend"}, schedRow);
    setAll({"SBEditScheduleFromDetail", "SBDropSheduleFromDetail", "SBSchdeuleExpressionTestFromDetail",
            "SchduleShowDepend", "PMItemEditSchedule", "PMItemDropSchedule", "PMeckScheduleIntervals",
            "PMiScheduleGotoDetail", "PMItemScheduleRefresh"},
           schedAny);

    // Jobs follow the same rule. The job popup's Purge Log item is in the jobAny group, but the
    // main menu's Purge Log below is tied to the statistics check.
    const bool jobRow = page == m_ui->TBJobs && hasCurrentRow(m_jobsPage->ui()->DBGJobs);
    const bool jobAny =
        jobRow || (dynamic_cast<TQVXJob*>(selected) && m_jobDetailPage->ui()->SGJobDetail->rowCount() > 0);
    setAll({"SBEditjob", "SBEnableJob", "SBDisablejobs", "SBDropJob", "SBRunJob", "SBStopJob", "SBCheckJobsIntervals",
            "SBJobsStat", "SBJobsLog", "SBJobsShowDepend"},
           jobRow);
    setAll({"SBEditJobFromDetail",
            "SBEnableJobFromDetail",
            "SBDisableJobFromDetail",
            "SBDropJobFromDetail",
            "SBRunJobFromDetail",
            "SBStopJobFromDetail",
            "SBCheckJobIntervalsFromDetail",
            "SBJobStat",
            "SBJobLog",
            "SBJobShowDepend",
            "PMItemEditJob",
            "PMIEnableJob",
            "PMIDisableJob",
            "PMIDropJob",
            "PMIRunJob",
            "PMIStopJob",
            "PMiCheckJobIntervals",
            "PMIJobStat",
            "PMIPurgeLog",
            "PMiJobGotoDetail",
            "PMItemRefreshJob"},
           jobAny);

    // The index of each name is the action code that ExecuteObjectAction takes: 0 edit, 1 drop, 2
    // enable, 3 disable, 4 run, 5 stop. With CheckOnly true, it only reports whether the code
    // applies.
    const char* objectMenu[] = {"PMEdit", "PMDrop", "PMEnable", "PMDisable", "PMRunJob", "PMStopJob"};
    for (int i = 0; i < 6; ++i)
        SetCommandEnabled(QString::fromLatin1(objectMenu[i]), ExecuteObjectAction(i, true));
    // The main-menu wizard copies the toolbar wizard button set above. If no such button exists,
    // IsCommandEnabled gives false and the menu item stays disabled.
    SetCommandEnabled(QStringLiteral("PMNewJobWizard"), IsCommandEnabled(QStringLiteral("SBNewJobByWizard")));
    // Enabled exactly when ExecuteCheckIntervals would find a job or schedule to check.
    SetCommandEnabled(QStringLiteral("PMCheckIntervals"), ExecuteCheckIntervals(true));
    // Code 6 is accepted for every object kind but runs nothing, so this only asks whether some
    // program, schedule or job applies.
    SetCommandEnabled(QStringLiteral("PMShowDependencies"), ExecuteObjectAction(6, true));
    // Code 4 (run) is accepted only for jobs, so statistics, log and purge are enabled only when a
    // job row or the shown job is selected.
    const bool jobStat = ExecuteObjectAction(4, true);
    SetCommandEnabled(QStringLiteral("PMJobStat"), jobStat);
    SetCommandEnabled(QStringLiteral("PMShowJobErrors"), jobStat);
    SetCommandEnabled(QStringLiteral("PMPurgeLog"), jobStat);
}

// Dispatches by the kind of the selected tree object. A folder acts on its list grid's current
// row; a single object acts only when it is the one its detail page shows. It returns whether the
// code applies, and with CheckOnly false it also runs the action. Jobs accept every code, programs
// accept 0–3 and 6, and schedules accept 0, 1 and 6.
bool TQVXFormMain::ExecuteObjectAction(int Action, bool CheckOnly)
{
    TTreeObject* o = GetSelectedTreeObject();
    if (!o)
        return false;
    // Maps an action code to the job method that takes the job name.
    auto runJob = [this](int action, const QString& name) {
        switch (action) {
        case 1:
            DropJob(name);
            break;
        case 2:
            EnableJob(name);
            break;
        case 3:
            DisableJob(name);
            break;
        case 4:
            RunJob(name);
            break;
        case 5:
            StopJob(name);
            break;
        case 0:
            EditJob(name);
            break;
        default: // 6 runs nothing
            break;
        }
    };
    // Programs have no run or stop, so codes 4 and 5 do nothing here.
    auto runProgram = [this](int action, const QString& name) {
        switch (action) {
        case 0:
            EditProgram(name);
            break;
        case 1:
            DropProgram(name);
            break;
        case 2:
            EnableProgram(name);
            break;
        case 3:
            DisableProgram(name);
            break;
        default:
            break;
        }
    };
    // Schedules can only be edited (0) or dropped (1).
    auto runSchedule = [this](int action, const QString& name) {
        if (action == 0)
            EditSchedule(name);
        else if (action == 1)
            DropSchedule(name);
    };
    // These sets decide the return value for programs and schedules, so the menus disable the
    // codes those kinds cannot run.
    const bool programAction = Action == 0 || Action == 1 || Action == 2 || Action == 3 || Action == 6;
    const bool scheduleAction = Action == 0 || Action == 1 || Action == 6;
    // A job folder with a row reports true for any code, because runJob silently ignores codes it
    // does not know.
    if (dynamic_cast<TQVXJobs*>(o)) {
        if (!hasCurrentRow(m_jobsPage->ui()->DBGJobs))
            return false;
        if (!CheckOnly)
            runJob(Action, CurrentRowName(m_jobsPage->ui()->DBGJobs, "JOB_NAME"));
        return true;
    }
    if (dynamic_cast<TQVXPrograms*>(o)) {
        if (!hasCurrentRow(m_programsPage->ui()->DBGPrograms))
            return false;
        if (!CheckOnly && programAction)
            runProgram(Action, CurrentRowName(m_programsPage->ui()->DBGPrograms, "PROGRAM_NAME"));
        // A program row with code 4 gives false, which disables Run in the Manage menu while
        // programs are selected.
        return programAction;
    }
    if (dynamic_cast<TQVXSchedules*>(o)) {
        if (!hasCurrentRow(m_schedulesPage->ui()->DBGSchedules))
            return false;
        if (!CheckOnly && scheduleAction)
            runSchedule(Action, CurrentRowName(m_schedulesPage->ui()->DBGSchedules, "SCHEDULE_NAME"));
        return scheduleAction;
    }
    // A selected job node counts only if it is the job the detail page currently shows. Any other
    // job node gives false.
    if (auto* job = dynamic_cast<TQVXJob*>(o); job && job == ActualJobObject) {
        if (!CheckOnly)
            runJob(Action, job->JobName());
        return true;
    }
    if (auto* program = dynamic_cast<TQVXProgram*>(o); program && program == ActualProgramObject) {
        if (!CheckOnly && programAction)
            runProgram(Action, program->ObjectName());
        return programAction;
    }
    if (auto* schedule = dynamic_cast<TQVXSchedule*>(o); schedule && schedule == ActualScheduleObject) {
        if (!CheckOnly && scheduleAction)
            runSchedule(Action, schedule->ObjectName());
        return scheduleAction;
    }
    // Connection nodes, and objects not shown in a detail page, offer no object action.
    return false;
}

// Only jobs and schedules have intervals to check. Folders use their grid's current row, and
// single nodes must be the object shown on the detail page. A null selection fails every
// dynamic_cast and gives false.
bool TQVXFormMain::ExecuteCheckIntervals(bool CheckOnly)
{
    TTreeObject* o = GetSelectedTreeObject();
    if (dynamic_cast<TQVXJobs*>(o)) {
        if (!hasCurrentRow(m_jobsPage->ui()->DBGJobs))
            return false;
        if (!CheckOnly)
            CheckJobIntervals(CurrentRowName(m_jobsPage->ui()->DBGJobs, "JOB_NAME"));
        return true;
    }
    if (auto* job = dynamic_cast<TQVXJob*>(o)) {
        // A job node that is not the shown job returns false here; it does not fall through to the
        // schedule checks.
        if (job != ActualJobObject)
            return false;
        if (!CheckOnly)
            CheckJobIntervals(job->JobName());
        return true;
    }
    if (dynamic_cast<TQVXSchedules*>(o)) {
        if (!hasCurrentRow(m_schedulesPage->ui()->DBGSchedules))
            return false;
        if (!CheckOnly)
            CheckScheduleIntervals(CurrentRowName(m_schedulesPage->ui()->DBGSchedules, "SCHEDULE_NAME"));
        return true;
    }
    if (auto* schedule = dynamic_cast<TQVXSchedule*>(o)) {
        if (schedule != ActualScheduleObject)
            return false;
        if (!CheckOnly)
            CheckScheduleIntervals(schedule->ScheduleName());
        return true;
    }
    return false;
}

namespace {
// Does nothing for an empty name or when the check form does not exist. Execute() runs only if
// PrepareData() succeeds.
void runIntervalCheck(TEvaluateObjectType type, const QString& name)
{
    if (name.isEmpty() || !FormIntervalCheck)
        return;
    FormIntervalCheck->EvaluateType = type;
    FormIntervalCheck->ObjectOrExpression = name;
    if (FormIntervalCheck->PrepareData())
        FormIntervalCheck->Execute();
}
} // namespace

// SetSchedulerContext comes first, so the check reads through the current connection. An empty
// Name falls back to the shown job, and with no shown job the empty name makes runIntervalCheck
// return.
void TQVXFormMain::CheckJobIntervals(const QString& Name)
{
    if (!SetSchedulerContext())
        return;
    runIntervalCheck(teotJob, !Name.isEmpty() ? Name : ActualJobObject ? ActualJobObject->JobName() : QString());
}

// Works like CheckJobIntervals, for schedules: an explicit name wins, then the shown schedule,
// then nothing.
void TQVXFormMain::CheckScheduleIntervals(const QString& Name)
{
    if (!SetSchedulerContext())
        return;
    runIntervalCheck(teotSchedule, !Name.isEmpty()        ? Name
                                   : ActualScheduleObject ? ActualScheduleObject->ScheduleName()
                                                          : QString());
}

// Page 1 opens the log page, and any other value opens page 0. The name comes from the jobs
// folder's current row, or from any selected object of job type. Unlike the action commands, this
// does not require that job to be the one shown.
void TQVXFormMain::ShowJobStatistics(int Page)
{
    QString name;
    TTreeObject* o = GetSelectedTreeObject();
    if (dynamic_cast<TQVXJobs*>(o) && hasCurrentRow(m_jobsPage->ui()->DBGJobs))
        name = CurrentRowName(m_jobsPage->ui()->DBGJobs, "JOB_NAME");
    else if (o && o->Objecttype() == qvxJob)
        name = o->ObjectName();
    if (name.isEmpty() || !FormJobStat)
        return;
    // The form is given the actual connection on every call, so it never reads through one from an
    // earlier opening.
    FormJobStat->SQLCon = GetActualSQLConnection();
    FormJobStat->SetJobName(name);
    FormJobStat->Prepare(Page == 1 ? 1 : 0);
    FormJobStat->Execute();
}

// Uses the page rule, so purging works only while the active page shows the selected jobs folder
// or the selected job.
void TQVXFormMain::PMIPurgeLogClick()
{
    const QString name = PageRuleJobName();
    if (name.isEmpty() || !FrmPurgeLog)
        return;
    FrmPurgeLog->PrepareJobInfo(name, GetActualSQLConnection());
    FrmPurgeLog->Execute();
}

// Folders take their grid's current row. A selected folder ends the search even when its grid is
// empty, so nothing is drawn then. Otherwise a selected job, schedule or program draws its own
// name, and connection nodes draw nothing.
void TQVXFormMain::ShowObjectDependencies()
{
    if (!m_ui->TVMain->Selected() || !DialogSchedDepend)
        return;
    TTreeObject* o = GetSelectedTreeObject();
    TSQLConnection* c = GetActualSQLConnection();
    // Captures the connection once, so every drawing from this call uses the same one.
    auto draw = [c](TqvxType type, const QString& name) {
        DialogSchedDepend->DrawSchema(c, type, name, QString());
        DialogSchedDepend->Execute();
    };
    const struct
    {
        bool folder;
        TDBGrid* grid;
        const char* field;
        TqvxType type;
    } lists[] = {
        {dynamic_cast<TQVXPrograms*>(o) != nullptr, m_programsPage->ui()->DBGPrograms, "PROGRAM_NAME", qvxProgram},
        {dynamic_cast<TQVXSchedules*>(o) != nullptr, m_schedulesPage->ui()->DBGSchedules, "SCHEDULE_NAME", qvxSchedule},
        {dynamic_cast<TQVXJobs*>(o) != nullptr, m_jobsPage->ui()->DBGJobs, "JOB_NAME", qvxJob}};
    // At most one folder entry can be true, because the selected object has only one dynamic type.
    for (const auto& l : lists) {
        if (!l.folder)
            continue;
        if (hasCurrentRow(l.grid))
            draw(l.type, CurrentRowName(l.grid, l.field));
        // Returns whether or not a row was drawn: a folder's own name is never used as an object
        // name.
        return;
    }
    if (!o)
        return;
    const TqvxType type = o->Objecttype();
    if (type == qvxJob || type == qvxSchedule || type == qvxProgram)
        draw(type, o->ObjectName());
}

// A null pointer never matches. A page that shows nothing therefore never counts as showing the
// selection.
bool TQVXFormMain::ShowsSelected(const TTreeNodeData* shown) const
{
    return shown && static_cast<const TTreeNodeData*>(GetSelectedTreeObject()) == shown;
}

// Gives a job name only when the active page shows the object selected in the tree: the list page
// gives its current row, the detail page gives the shown job. In every other case it is empty, and
// the bound handlers then do nothing.
QString TQVXFormMain::PageRuleJobName() const
{
    QWidget* page = m_ui->PGMain->ActivePage();
    if (page == m_ui->TBJobs && ShowsSelected(ActualJobsObject))
        return CurrentRowName(m_jobsPage->ui()->DBGJobs, "JOB_NAME");
    if (page == m_ui->TBJobDetail && ShowsSelected(ActualJobObject))
        return ActualJobObject->JobName();
    return QString();
}

// Same rule for programs: the list page with its folder selected, or the detail page with its
// program selected.
QString TQVXFormMain::PageRuleProgramName() const
{
    QWidget* page = m_ui->PGMain->ActivePage();
    if (page == m_ui->TBPrograms && ShowsSelected(ActualProgramsObject))
        return CurrentRowName(m_programsPage->ui()->DBGPrograms, "PROGRAM_NAME");
    if (page == m_ui->TBProgramDetail && ShowsSelected(ActualProgramObject))
        return ActualProgramObject->ObjectName();
    return QString();
}

// Same rule for schedules.
QString TQVXFormMain::PageRuleScheduleName() const
{
    QWidget* page = m_ui->PGMain->ActivePage();
    if (page == m_ui->TBSchedules && ShowsSelected(ActualSchedulesObject))
        return CurrentRowName(m_schedulesPage->ui()->DBGSchedules, "SCHEDULE_NAME");
    if (page == m_ui->TBScheduleDetail && ShowsSelected(ActualScheduleObject))
        return ActualScheduleObject->ObjectName();
    return QString();
}

// Connects each command name to its handler, each wrapped in RunGuarded. Names are looked up in
// the actions registered by SetUpMenus and then among the buttons. A name that matches neither is
// skipped without notice, and a name that matches both binds only the action.
void TQVXFormMain::BindCommands()
{
    // Prefers an action to a button, in the same order as SetCommandEnabled, so the command that
    // gets the handler is the same one whose state is managed.
    auto on = [this](const char* name, std::function<void()> handler) {
        const QString n = QString::fromLatin1(name);
        // The handler is copied into the slot, so the temporary std::function passed in may go out
        // of scope.
        auto guarded = [handler] { RunGuarded(handler); };
        if (QAction* a = Action(n))
            connect(a, &QAction::triggered, this, guarded);
        else if (QAbstractButton* b = Button(n))
            connect(b, &QAbstractButton::clicked, this, guarded);
    };
    // The name is read when the command fires, not when it is bound. An empty name runs nothing,
    // so no confirmation box opens.
    auto withName = [](std::function<QString()> name, std::function<void(const QString&)> act) {
        return [name, act] {
            const QString n = name();
            if (!n.isEmpty())
                act(n);
        };
    };
    // Page-rule binding: used by the popups and the Manage menu, which can be reached from either
    // the list page or the detail page.
    auto jobByPage = [this, withName](void (TQVXFormMain::*act)(const QString&)) {
        return withName([this] { return PageRuleJobName(); }, [this, act](const QString& n) { (this->*act)(n); });
    };
    // Row binding for the list-page buttons. It needs only the jobs folder to be the tree
    // selection; it does not check which page is active.
    auto jobByRow = [this, withName](void (TQVXFormMain::*act)(const QString&)) {
        return withName(
            [this] {
                return ShowsSelected(ActualJobsObject) ? CurrentRowName(m_jobsPage->ui()->DBGJobs, "JOB_NAME")
                                                       : QString();
            },
            [this, act](const QString& n) { (this->*act)(n); });
    };
    // Detail binding: acts on the shown job, and only while that job is the tree selection.
    auto jobShown = [this, withName](void (TQVXFormMain::*act)(const QString&)) {
        return withName([this] { return ShowsSelected(ActualJobObject) ? ActualJobObject->JobName() : QString(); },
                        [this, act](const QString& n) { (this->*act)(n); });
    };
    // The program and schedule bindings below repeat the three job rules with their own grids,
    // fields and shown objects.
    auto programByPage = [this, withName](void (TQVXFormMain::*act)(const QString&)) {
        return withName([this] { return PageRuleProgramName(); }, [this, act](const QString& n) { (this->*act)(n); });
    };
    auto programByRow = [this, withName](void (TQVXFormMain::*act)(const QString&)) {
        return withName(
            [this] {
                return ShowsSelected(ActualProgramsObject)
                           ? CurrentRowName(m_programsPage->ui()->DBGPrograms, "PROGRAM_NAME")
                           : QString();
            },
            [this, act](const QString& n) { (this->*act)(n); });
    };
    auto programShown = [this, withName](void (TQVXFormMain::*act)(const QString&)) {
        return withName(
            [this] { return ShowsSelected(ActualProgramObject) ? ActualProgramObject->ObjectName() : QString(); },
            [this, act](const QString& n) { (this->*act)(n); });
    };
    auto scheduleByPage = [this, withName](void (TQVXFormMain::*act)(const QString&)) {
        return withName([this] { return PageRuleScheduleName(); }, [this, act](const QString& n) { (this->*act)(n); });
    };
    auto scheduleByRow = [this, withName](void (TQVXFormMain::*act)(const QString&)) {
        return withName(
            [this] {
                return ShowsSelected(ActualSchedulesObject)
                           ? CurrentRowName(m_schedulesPage->ui()->DBGSchedules, "SCHEDULE_NAME")
                           : QString();
            },
            [this, act](const QString& n) { (this->*act)(n); });
    };
    auto scheduleShown = [this, withName](void (TQVXFormMain::*act)(const QString&)) {
        return withName(
            [this] { return ShowsSelected(ActualScheduleObject) ? ActualScheduleObject->ObjectName() : QString(); },
            [this, act](const QString& n) { (this->*act)(n); });
    };

    // Job popup items and the Manage menu follow the page rule.
    on("PMIEnableJob", jobByPage(&TQVXFormMain::EnableJob));
    on("PMIDisableJob", jobByPage(&TQVXFormMain::DisableJob));
    on("PMIDropJob", jobByPage(&TQVXFormMain::DropJob));
    on("PMIRunJob", jobByPage(&TQVXFormMain::RunJob));
    on("PMIStopJob", jobByPage(&TQVXFormMain::StopJob));
    // Manage-menu Run and Stop use the page rule directly instead of ExecuteObjectAction codes 4
    // and 5.
    on("PMRunJob", jobByPage(&TQVXFormMain::RunJob));
    on("PMStopJob", jobByPage(&TQVXFormMain::StopJob));
    on("PMIEnableProgram", programByPage(&TQVXFormMain::EnableProgram));
    on("PMIDisableProgram", programByPage(&TQVXFormMain::DisableProgram));
    on("PMDropProgram", programByPage(&TQVXFormMain::DropProgram));
    on("PMItemDropSchedule", scheduleByPage(&TQVXFormMain::DropSchedule));
    on("PMEditProgram", programByPage(&TQVXFormMain::EditProgram));
    on("PMItemEditSchedule", scheduleByPage(&TQVXFormMain::EditSchedule));
    on("PMItemEditJob", jobByPage(&TQVXFormMain::EditJob));

    // Page buttons: the list pages take their grid's row, the detail pages the shown object.
    on("SBDropJob", jobByRow(&TQVXFormMain::DropJob));
    on("SBEnableJob", jobByRow(&TQVXFormMain::EnableJob));
    on("SBDisablejobs", jobByRow(&TQVXFormMain::DisableJob));
    on("SBRunJob", jobByRow(&TQVXFormMain::RunJob));
    on("SBStopJob", jobByRow(&TQVXFormMain::StopJob));
    on("SBDropProgram", programByRow(&TQVXFormMain::DropProgram));
    on("SBEditProgram", programByRow(&TQVXFormMain::EditProgram));
    on("SBEnableProgram", programByRow(&TQVXFormMain::EnableProgram));
    on("SBDisableProgram", programByRow(&TQVXFormMain::DisableProgram));
    on("SBDropSchedules", scheduleByRow(&TQVXFormMain::DropSchedule));
    on("SBEditSchedules", scheduleByRow(&TQVXFormMain::EditSchedule));
    // The list page's Edit button takes the grid row like the other list buttons.
    on("SBEditjob", jobByRow(&TQVXFormMain::EditJob));
    on("SBEditJobFromDetail", jobShown(&TQVXFormMain::EditJob));
    on("SBDropJobFromDetail", jobShown(&TQVXFormMain::DropJob));
    on("SBEnableJobFromDetail", jobShown(&TQVXFormMain::EnableJob));
    on("SBDisableJobFromDetail", jobShown(&TQVXFormMain::DisableJob));
    on("SBRunJobFromDetail", jobShown(&TQVXFormMain::RunJob));
    on("SBStopJobFromDetail", jobShown(&TQVXFormMain::StopJob));
    on("SBDropProgramFromDetail", programShown(&TQVXFormMain::DropProgram));
    on("SBEditProgramFromDetail", programShown(&TQVXFormMain::EditProgram));
    on("SBEnableProgramFromDetail", programShown(&TQVXFormMain::EnableProgram));
    on("SBDisableProgramFromDetail", programShown(&TQVXFormMain::DisableProgram));
    on("SBDropSheduleFromDetail", scheduleShown(&TQVXFormMain::DropSchedule));
    on("SBEditScheduleFromDetail", scheduleShown(&TQVXFormMain::EditSchedule));

    // Editors.
    for (const char* name : {"PMINewSchedule", "PMItemNewSchedule", "SBNewSchedules"})
        on(name, [this] { NewSchedule(); });
    // Each New command has a toolbar button, a tree-popup item and an Edit > New item, and all
    // three open the same editor.
    for (const char* name : {"PMINewProgram", "SBNewProgram", "PMNewProgram"})
        on(name, [this] { NewProgram(); });
    for (const char* name : {"PMINewJob", "PMItemNewJob", "SBNewJob"})
        on(name, [this] { NewJob(); });
    // The three wizard commands share one handler, and its enabled state is copied from the
    // toolbar button.
    for (const char* name : {"PMNewJobWizard", "PMINewJobWizard", "SBNewJobByWizard"})
        on(name, [this] { NewJobByWizard(); });

    // The Edit menu and Manage menu items dispatch through ExecuteObjectAction, the same function
    // that computes their enabled state.
    on("PMEdit", [this] { ExecuteObjectAction(0, false); });
    on("PMDrop", [this] { ExecuteObjectAction(1, false); });
    on("PMEnable", [this] { ExecuteObjectAction(2, false); });
    on("PMDisable", [this] { ExecuteObjectAction(3, false); });
    // With CheckOnly false, this runs the check on the object that enabled the command.
    on("PMCheckIntervals", [this] { ExecuteCheckIntervals(false); });
    on("PMiCheckJobIntervals", jobByPage(&TQVXFormMain::CheckJobIntervals));
    on("PMeckScheduleIntervals", scheduleByPage(&TQVXFormMain::CheckScheduleIntervals));
    on("SBCheckJobsIntervals", jobByRow(&TQVXFormMain::CheckJobIntervals));
    on("SBCheckSchedulesIntervals", scheduleByRow(&TQVXFormMain::CheckScheduleIntervals));
    // An empty name makes CheckJobIntervals fall back to the shown job.
    on("SBCheckJobIntervalsFromDetail", [this] { CheckJobIntervals(QString()); });
    // An empty name makes CheckScheduleIntervals fall back to the shown schedule.
    on("SBSchdeuleExpressionTestFromDetail", [this] { CheckScheduleIntervals(QString()); });
    // Every dependency command shares one handler, which decides what to draw from the tree
    // selection, not from the button that was pressed.
    for (const char* n :
         {"PMShowDependencies", "PMiJobShowDepend", "PMiProgramShowDepend", "PMiScheduleShowDepend", "SBJobsShowDepend",
          "SBJobShowDepend", "SBProgramsShowDepend", "SBProgramShowDepend", "SchdulesShowDepend", "SchduleShowDepend"})
        on(n, [this] { ShowObjectDependencies(); });

    // The statistics window, its log page and the purge-log dialog.
    for (const char* n : {"PMJobStat", "PMIJobStat", "SBJobsStat", "SBJobStat"})
        on(n, [this] { ShowJobStatistics(0); });
    // The same statistics form opened on its log page.
    for (const char* n : {"PMShowJobErrors", "PMIJobLog", "SBJobsLog", "SBJobLog"})
        on(n, [this] { ShowJobStatistics(1); });
    // Both purge commands use the page rule inside PMIPurgeLogClick.
    for (const char* n : {"PMIPurgeLog", "PMPurgeLog"})
        on(n, [this] { PMIPurgeLogClick(); });

    // Refreshes.
    auto refreshJobs = [this] {
        // An empty name re-reads without naming a row to return to, and the tree folder node is
        // then refreshed with the same empty name.
        RefreshJobsGrid(QString());
        RefreshListNode<TQVXJobs>(QString(), GetActualSQLConnection());
    };
    auto refreshPrograms = [this] {
        RefreshProgramsGrid(QString());
        RefreshListNode<TQVXPrograms>(QString(), GetActualSQLConnection());
    };
    auto refreshSchedules = [this] {
        RefreshSchedulesGrid(QString());
        RefreshListNode<TQVXSchedules>(QString(), GetActualSQLConnection());
    };
    // On the Jobs list page only the grid is re-read; on any other page, the job detail is
    // re-read.
    auto refreshJob = [this] {
        if (m_ui->PGMain->ActivePage() == m_ui->TBJobs)
            RefreshJobsGrid(QString());
        else
            RefreshJobDetail();
    };
    // The folder refreshes are shared by the list-page button and the folder popup.
    on("SBRefreshJobs", refreshJobs);
    on("PMItemRefreshJobs", refreshJobs);
    on("SBRefreshPrograms", refreshPrograms);
    on("PMItemProgramsRefresh", refreshPrograms);
    on("SBRefreshSchedules", refreshSchedules);
    on("PMItemRefreshSchedules", refreshSchedules);
    // The single-job popup and SpeedButton1 both use the page-dependent job refresh.
    on("PMItemRefreshJob", refreshJob);
    on("SpeedButton1", refreshJob);
    // Re-reads the grid or the detail depending on the page, and then the programs folder node in
    // either case.
    on("Refresh3", [this] {
        if (m_ui->PGMain->ActivePage() == m_ui->TBPrograms)
            RefreshProgramsGrid(QString());
        else
            RefreshProgramDetail();
        RefreshListNode<TQVXPrograms>(QString(), GetActualSQLConnection());
    });
    // Same pattern for schedules: grid or detail first, then the folder node.
    on("PMItemScheduleRefresh", [this] {
        if (m_ui->PGMain->ActivePage() == m_ui->TBSchedules)
            RefreshSchedulesGrid(QString());
        else
            RefreshScheduleDetail();
        RefreshListNode<TQVXSchedules>(QString(), GetActualSQLConnection());
    });
    // These two refresh only the detail page, never the grid or the tree.
    on("SpeedButton9", [this] { RefreshProgramDetail(); });
    on("SBRefreshSchedule", [this] { RefreshScheduleDetail(); });

    auto* jp = m_jobsPage->ui();
    // Picking an entry in any of these combo boxes re-reads the page. activated fires only on a
    // user's choice, including choosing the current entry again, and not on a change made in code.
    for (QComboBox* cb :
         {jp->CBShowJobsStyle_Jobs, jp->CBFilterByState, jp->CBFilterByType, jp->CBFilterByScheduleType})
        connect(cb, &QComboBox::activated, this, [refreshJobs] { RunGuarded(refreshJobs); });
    connect(m_programsPage->ui()->CBShowScheduleStyle_Programs, &QComboBox::activated, this,
            [refreshPrograms] { RunGuarded(refreshPrograms); });
    connect(m_schedulesPage->ui()->CBShowScheduleStyle_Schedules, &QComboBox::activated, this,
            [refreshSchedules] { RunGuarded(refreshSchedules); });
    connect(m_jobDetailPage->ui()->CBShowJobsStyle_Job, &QComboBox::activated, this,
            [refreshJob] { RunGuarded(refreshJob); });
    // The detail pages' style combos re-read only their own detail.
    connect(m_programDetailPage->ui()->CBShowProgramStyle_Job, &QComboBox::activated, this,
            [this] { RunGuarded([this] { RefreshProgramDetail(); }); });
    connect(m_scheduleDetailPage->ui()->CBShowScheduleStyle_Job, &QComboBox::activated, this,
            [this] { RunGuarded([this] { RefreshScheduleDetail(); }); });

    // Connections.
    for (const char* n : {"PMItemConnectDB", "MMItemConnectDB", "SBConnectDB"})
        on(n, [this] { ConnectSelectedDB(); });
    // Connect, disconnect, add and delete each have a tree-popup item, a main-menu item and a
    // toolbar button bound to one handler.
    for (const char* n : {"PMItemDisconnectDB", "MMItemDisconnectDB", "SBDisconnectDB"})
        on(n, [this] { DisconnectSelectedDB(); });
    for (const char* n : {"PMItemAddNewConnection", "MMItemAddNewConnection", "SBAddConnection"})
        on(n, [this] { AddNewConnection(); });
    for (const char* n : {"PMItemDeleteConnection", "MMItemDeleteConnection", "SBDeleteConnection"})
        on(n, [this] { DeleteSQLConnection(); });
    // SBEdConnection is a fourth command for editing a connection, bound to the same handler.
    for (const char* n :
         {"PMItemConnectionProperties", "MMItemConnectionProperties", "SBConnectionProp", "SBEdConnection"})
        on(n, [this] { EditConnection(); });
    // The menu refresh acts on the selected connection node, while SBRefreshConnection refreshes
    // all of them.
    for (const char* n : {"PMItemRefresh", "MMItemRefresh"})
        on(n, [this] { RefreshSelectedConnectionNode(); });
    on("SBRefreshConnection", [this] { RefreshAllConnectionNodes(); });
    on("AboutKalyx1", [this] { AboutKalyx1Click(); });

    // Go to Detail: only on a list page with a current row.
    auto gotoDetail = [this] {
        // The owner is the connection's user_name parameter in upper case, or empty when there is
        // no connection.
        TSQLConnection* c = GetActualSQLConnection();
        const QString owner = c ? c->Params.Values(QStringLiteral("user_name")).toUpper() : QString();
        // On a detail page no branch matches, so Go to Detail does nothing there.
        QWidget* page = m_ui->PGMain->ActivePage();
        if (page == m_ui->TBJobs && hasCurrentRow(m_jobsPage->ui()->DBGJobs))
            ShowObjectDetail(qvxJob, CurrentRowName(m_jobsPage->ui()->DBGJobs, "JOB_NAME"), owner);
        else if (page == m_ui->TBSchedules && hasCurrentRow(m_schedulesPage->ui()->DBGSchedules))
            ShowObjectDetail(qvxSchedule, CurrentRowName(m_schedulesPage->ui()->DBGSchedules, "SCHEDULE_NAME"), owner);
        else if (page == m_ui->TBPrograms && hasCurrentRow(m_programsPage->ui()->DBGPrograms))
            ShowObjectDetail(qvxProgram, CurrentRowName(m_programsPage->ui()->DBGPrograms, "PROGRAM_NAME"), owner);
    };
    // The three popups share one handler, which picks the object kind by the active page, not by
    // which popup was used.
    for (const char* n : {"PMiJobGotoDetail", "PMiScheduleGotoDetail", "PMiProgramGotoDetail"})
        on(n, gotoDetail);

    // Every re-read and every move to another row of a list recomputes the states.
    for (TDBGrid* g :
         {m_jobsPage->ui()->DBGJobs, m_programsPage->ui()->DBGPrograms, m_schedulesPage->ui()->DBGSchedules}) {
        // A move to another row changes which row commands are enabled.
        connect(g->Model(), &TDataSetModel::currentRecordChanged, this,
                [this] { RunGuarded([this] { UpdateActionStates(); }); });
        // A re-read resets the model and may empty it, so the states are recomputed here too.
        connect(g->Model(), &QAbstractItemModel::modelReset, this,
                [this] { RunGuarded([this] { UpdateActionStates(); }); });
    }
}

// Points the shared scheduler at the actual connection and at the schema named by that
// connection's upper-cased user_name. With no connection it sets a null connection and an empty
// schema and returns false. Every scheduler action calls this first, so a selection change between
// actions never leaves the old connection in use.
bool TQVXFormMain::SetSchedulerContext()
{
    TSQLConnection* c = GetActualSQLConnection();
    DBMSScheduler->SetSQLConnection(c);
    DBMSScheduler->SetSchema(c ? c->Params.Values(QStringLiteral("user_name")).toUpper() : QString());
    return c != nullptr;
}

namespace {
// Offers Yes, No and Cancel. Callers compare the result with mrYes and mrNo, so Cancel or any
// other answer aborts.
int ask(QWidget* owner, const QString& text, const QString& caption)
{
    return ModalService::messageBox(owner, text, caption, MsgIcon::Question, mbYes | mbNo | mbCancel);
}

void success(QWidget* owner, const QString& text)
{
    ModalService::messageBox(owner, text, QStringLiteral("OK"), MsgIcon::Information, mbOK);
}

// Joins the three paragraphs and a cancel hint with blank lines. For "A", "B", "C" this gives A,
// blank line, B, blank line, C, blank line, then the hint.
QString disableText(const char* a, const char* b, const char* c)
{
    return QString::fromLatin1(a) + CRLF2 + QString::fromLatin1(b) + CRLF2 + QString::fromLatin1(c) + CRLF2 +
           QStringLiteral("Or click to cancel to cancel this operation");
}
} // namespace

// Asks first, before any Finally exists, so a refused drop leaves the states untouched. On success
// it refreshes the programs folder node with no name to reselect, runs TVMainChange, and reports.
// On failure it re-reads the program detail.
void TQVXFormMain::DropProgram(const QString& Name)
{
    if (ask(this, QStringLiteral("Are You sure to drop scheduler program ") + quoted(Name) + QLatin1Char('?'),
            QStringLiteral("Drop program")) != mrYes)
        return;
    // The states are recomputed however the action ends.
    const Finally states([this] { UpdateActionStates(); });
    // With no connection nothing is sent, but the Finally above still recomputes the states.
    if (SetSchedulerContext()) {
        // Read after SetSchedulerContext, so this is the connection the drop actually goes
        // through, and the refreshes and status use it.
        TSQLConnection* conn = DBMSScheduler->SQLConnection();
        if (DBMSScheduler->Sched_Drop_Program(Name)) {
            RefreshListNode<TQVXPrograms>(QString(), conn);
            TVMainChange();
            UpdateStatusbar(QStringLiteral("Program ") + quoted(Name) + QStringLiteral(" successfully droped from ") +
                            GetDescOfConnectionInfo(conn));
            success(this, QStringLiteral("Program has been successfully droped."));
        } else {
            RefreshProgramDetail();
        }
    }
}

// Enables through Sched_Enable with the force flag false. On success it re-reads the grid, the
// detail and the folder node, each given the program's name.
void TQVXFormMain::EnableProgram(const QString& Name)
{
    if (ask(this, QStringLiteral("Are You sure to enable program ") + quoted(Name) + QLatin1Char('?'),
            QStringLiteral("Enable Program")) != mrYes)
        return;
    // The states are recomputed however the action ends.
    const Finally states([this] { UpdateActionStates(); });
    if (SetSchedulerContext()) {
        TSQLConnection* conn = DBMSScheduler->SQLConnection();
        if (DBMSScheduler->Sched_Enable(Name, true, false)) {
            RefreshProgramsGrid(Name);
            RefreshProgramDetail();
            RefreshListNode<TQVXPrograms>(Name, conn);
            UpdateStatusbar(QStringLiteral("Program ") + quoted(Name) + QStringLiteral(" successfully enabled on ") +
                            GetDescOfConnectionInfo(conn));
            success(this, QStringLiteral("Program has been successfully enabled."));
        }
    }
}

// The answer chooses the force flag: Yes disables with force, No disables without it, and any
// other answer cancels before anything is sent.
void TQVXFormMain::DisableProgram(const QString& Name)
{
    const int answer = ask(this,
                           disableText("Do You want to disable program with FORCE option?",
                                       "If force option is not used (NO), the program must not be referenced by any "
                                       "job, otherwise an error will occur.",
                                       "If force is used (YES), those jobs that point to the program will not be "
                                       "disabled, however, they will fail at runtime because their program will not "
                                       "be valid."),
                           QStringLiteral("Program disable options"));
    if (answer != mrYes && answer != mrNo)
        return;
    // The states are recomputed however the action ends.
    const Finally states([this] { UpdateActionStates(); });
    if (SetSchedulerContext()) {
        TSQLConnection* conn = DBMSScheduler->SQLConnection();
        // For example, No gives Sched_Enable(Name, false, false), and Yes gives Sched_Enable(Name,
        // false, true).
        if (DBMSScheduler->Sched_Enable(Name, false, answer == mrYes)) {
            RefreshProgramsGrid(Name);
            RefreshProgramDetail();
            RefreshListNode<TQVXPrograms>(Name, conn);
            UpdateStatusbar(QStringLiteral("Program ") + quoted(Name) + QStringLiteral(" successfully disabled on ") +
                            GetDescOfConnectionInfo(conn));
            success(this, QStringLiteral("Program has been successfully disabled."));
        }
    }
}

// Same flow as DropProgram: confirm, drop with the second argument false, then refresh the folder
// node and run TVMainChange. On failure it re-reads the schedule detail.
void TQVXFormMain::DropSchedule(const QString& Name)
{
    if (ask(this, QStringLiteral("Are You sure to drop scheduler schedule ") + quoted(Name) + QLatin1Char('?'),
            QStringLiteral("Drop Schedule")) != mrYes)
        return;
    // The states are recomputed however the action ends.
    const Finally states([this] { UpdateActionStates(); });
    if (SetSchedulerContext()) {
        TSQLConnection* conn = DBMSScheduler->SQLConnection();
        if (DBMSScheduler->Sched_Drop_Schedule(Name, false)) {
            RefreshListNode<TQVXSchedules>(QString(), conn);
            TVMainChange();
            UpdateStatusbar(QStringLiteral("Schedule ") + quoted(Name) + QStringLiteral(" successfully droped from ") +
                            GetDescOfConnectionInfo(conn));
            success(this, QStringLiteral("Schedule has been successfully droped."));
        } else {
            RefreshScheduleDetail();
        }
    }
}

// Shared flow for every editor dialog. It sets the connection and mode, then runs prepare, then
// shows the dialog. On OK it calls saved(true); on any other result it calls saved(false) only if
// the scheduler's applied-block counter moved while the dialog was open.
template <class Dialog, class Prepare, class Saved>
void TQVXFormMain::openEditor(Dialog* dialog, TGeneralDialogEditMode mode, Prepare prepare, Saved saved)
{
    // The states are recomputed however the dialog ends.
    const Finally states([this] { UpdateActionStates(); });
    // A missing dialog opens nothing, but the Finally above still recomputes the states.
    if (!dialog)
        return;
    // Set on every use: nothing of an earlier opening decides this one.
    dialog->SetSQLConnection(GetActualSQLConnection());
    // The mode is set before prepare, so the loaders and frames inside prepare already see
    // new-or-edit.
    dialog->SetDialogMode(mode);
    prepare();
    // Previews send nothing; a save that stopped part-way may have left calls that hold.
    const quint64 applied = DBMSScheduler->BlocksApplied();
    if (dialog->Execute() == mrOk)
        saved(true);
    else if (DBMSScheduler->BlocksApplied() != applied)
        saved(false);
}

// Starts on the TBPLSQLBlock page, with an empty name and a fresh block text.
void TQVXFormMain::NewProgram()
{
    openEditor(
        QvxProgramForm, gdmNew,
        [] {
            QvxProgramForm->Frameprogram1->PGProgram->SetActivePage(QvxProgramForm->Frameprogram1->TBPLSQLBlock);
            QvxProgramForm->EDProgramName->clear();
            QvxProgramForm->Frameprogram1->SetTextSQLBlockToNew();
        },
        [this](bool ok) {
            // The status names whatever is in the name field when the dialog closes.
            programSaved(QvxProgramForm->EDProgramName->text(), ok ? " successfully created on " : nullptr);
        });
}

// Name is captured by reference. Both lambdas run only inside openEditor, before this method
// returns.
void TQVXFormMain::EditProgram(const QString& Name)
{
    // The loader reports its own failure; the dialog opens either way.
    openEditor(
        QvxProgramForm, gdmEdit, [&Name] { QvxProgramForm->ReadNamedProgramData(Name); },
        // The status names the program the command was given for.
        [this, &Name](bool ok) { programSaved(Name, ok ? " successfully changed on " : nullptr); });
}

// SetControls readies the schedule dialog for a new schedule before it opens.
void TQVXFormMain::NewSchedule()
{
    openEditor(
        QvxScheduleForm, gdmNew, [] { QvxScheduleForm->SetControls(); },
        [this](bool ok) { scheduleSaved(ok ? " successfully created on " : nullptr); });
}

void TQVXFormMain::EditSchedule(const QString& Name)
{
    openEditor(
        QvxScheduleForm, gdmEdit,
        [&Name] {
            // The frame's connection is taken from the dialog, which openEditor has just set,
            // before the schedule is read.
            QvxScheduleForm->FrameSchedule1->SqlConn = QvxScheduleForm->SQLConnection();
            // The loader reports its own failure; the dialog opens either way.
            QvxScheduleForm->ReadScheduleData(Name);
        },
        [this](bool ok) { scheduleSaved(ok ? " successfully changed on " : nullptr); });
}

// Refreshes the grid, the detail and the folder node by the name in the dialog's field. It does
// this both after an OK and after a cancel that had already applied calls. The status line is
// written only when done is non-null, that is, only after OK.
void TQVXFormMain::programSaved(const QString& statusName, const char* done)
{
    const QString name = QvxProgramForm->EDProgramName->text();
    RefreshProgramsGrid(name);
    RefreshProgramDetail();
    RefreshListNode<TQVXPrograms>(name, QvxProgramForm->SQLConnection());
    if (!done)
        return;
    UpdateStatusbar(QStringLiteral("Program ") + quoted(statusName) + QLatin1String(done) +
                    GetDescOfConnectionInfo(QvxProgramForm->SQLConnection()));
}

// Same as programSaved, for schedules; here the status also names the dialog's field.
void TQVXFormMain::scheduleSaved(const char* done)
{
    const QString name = QvxScheduleForm->EDScheduleName->text();
    RefreshSchedulesGrid(name);
    RefreshScheduleDetail();
    RefreshListNode<TQVXSchedules>(name, QvxScheduleForm->SQLConnection());
    if (!done)
        return;
    UpdateStatusbar(QStringLiteral("Schedule ") + quoted(name) + QLatin1String(done) +
                    GetDescOfConnectionInfo(QvxScheduleForm->SQLConnection()));
}

// Takes the dialog as a parameter because the job form and the job wizard share this refresh. The
// status is skipped after a cancel and after a save the dialog reports as failed.
void TQVXFormMain::jobSaved(TQVXJobForm* dialog, const char* done)
{
    const QString name = dialog->EDJobName->text();
    RefreshJobsGrid(name);
    RefreshJobDetail();
    RefreshListNode<TQVXJobs>(name, dialog->SQLConnection());
    // A call that failed has been reported; the job may not be what the dialog showed.
    if (!done || dialog->LastSaveFailed())
        return;
    UpdateStatusbar(QStringLiteral("Job ") + quoted(name) + QLatin1String(done) +
                    GetDescOfConnectionInfo(dialog->SQLConnection()));
}

// The repeat frame gets the dialog's connection, which openEditor has just set.
void TQVXFormMain::NewJob()
{
    openEditor(
        QVXJobForm, gdmNew,
        [] {
            QVXJobForm->Frameprogram1->SetTextSQLBlockToNew();
            QVXJobForm->FrameRepeat1->SqlConn = QVXJobForm->SQLConnection();
        },
        [this](bool ok) { jobSaved(QVXJobForm, ok ? " successfully created on " : nullptr); });
}

// The repeat frame's connection is set after the job is read, from the dialog's connection.
void TQVXFormMain::EditJob(const QString& Name)
{
    openEditor(
        QVXJobForm, gdmEdit,
        [&Name] {
            // The loader reports its own failure; the dialog opens either way.
            QVXJobForm->ReadJobData(Name);
            QVXJobForm->FrameRepeat1->SqlConn = QVXJobForm->SQLConnection();
        },
        [this](bool ok) { jobSaved(QVXJobForm, ok ? " successfully changed on " : nullptr); });
}

// SetStartOfWizard returns the wizard to its first step, so each opening starts from the
// beginning.
void TQVXFormMain::NewJobByWizard()
{
    openEditor(
        QVXJobWizardForm, gdmNew,
        [] {
            QVXJobWizardForm->Frameprogram1->SetTextSQLBlockToNew();
            QVXJobWizardForm->SetStartOfWizard();
        },
        [this](bool ok) { jobSaved(QVXJobWizardForm, ok ? " successfully created on " : nullptr); });
}

// force starts unchecked, and ConfirmWithCheckBox writes the checkbox's final state into it. A
// refusal returns before the Finally, as in the other actions.
void TQVXFormMain::DropJob(const QString& Name)
{
    bool force = false;
    if (ConfirmWithCheckBox(
            QStringLiteral("Are You sure to drop job ") + quoted(Name) + QLatin1Char('?'), QStringLiteral("Drop Job"),
            QStringLiteral("Force (Scheduler first attempts to stop the running job instance)"), force, this) != mrYes)
        return;
    // The states are recomputed however the action ends.
    const Finally states([this] { UpdateActionStates(); });
    if (SetSchedulerContext()) {
        TSQLConnection* conn = DBMSScheduler->SQLConnection();
        // The force flag from the checkbox goes straight to the drop.
        if (DBMSScheduler->Sched_Drop_Job(Name, force)) {
            RefreshListNode<TQVXJobs>(QString(), conn);
            TVMainChange();
            success(this, QStringLiteral("Job has been successfully droped."));
            UpdateStatusbar(QStringLiteral("Job ") + quoted(Name) + QStringLiteral(" successfully droped from ") +
                            GetDescOfConnectionInfo(conn));
        } else {
            // On failure only the detail is re-read, so it shows the job's state as it now is.
            RefreshJobDetail();
        }
    }
}

namespace {
// The refresh after a job changed state. The folder goes first: a job may have ended itself
// meanwhile (an auto-drop job after its run), and then its node and detail object are gone with it
// instead of failing to read a job that no longer exists.
void refreshJob(TQVXFormMain* w, const QString& name, TSQLConnection* conn)
{
    // The folder refresh goes first and keeps the job's name as the row to return to.
    w->RefreshListNode<TQVXJobs>(name, conn);
    w->RefreshJobsGrid(name);
    // The detail is re-read only while its job object is still found in the tree.
    if (w->ActualJobObject && w->FindNodeByObject(w->ActualJobObject))
        w->RefreshJobDetail();
}
} // namespace

// Same flow as EnableProgram, but the refresh goes through refreshJob, which tolerates a job that
// has disappeared.
void TQVXFormMain::EnableJob(const QString& Name)
{
    if (ask(this, QStringLiteral("Are You sure to enable job ") + quoted(Name) + QLatin1Char('?'),
            QStringLiteral("Enable Job")) != mrYes)
        return;
    // The states are recomputed however the action ends.
    const Finally states([this] { UpdateActionStates(); });
    if (SetSchedulerContext()) {
        TSQLConnection* conn = DBMSScheduler->SQLConnection();
        if (DBMSScheduler->Sched_Enable(Name, true, false)) {
            refreshJob(this, Name, conn);
            success(this, QStringLiteral("job has been successfully enabled."));
            UpdateStatusbar(QStringLiteral("Job ") + quoted(Name) + QStringLiteral(" successfully enabled on ") +
                            GetDescOfConnectionInfo(conn));
        }
    }
}

// Yes disables with force and No without it; any other answer cancels. The meaning of each is
// spelled out in the question text.
void TQVXFormMain::DisableJob(const QString& Name)
{
    const int answer = ask(this,
                           disableText("Do You want to disable job with FORCE option?",
                                       "If force option is not used (NO) and the job is currently running, an error "
                                       "is returned.",
                                       "If force is used (YES) the job is disabled, but the currently running "
                                       "instance is allowed to finish."),
                           QStringLiteral("Job disable options"));
    if (answer != mrYes && answer != mrNo)
        return;
    // The states are recomputed however the action ends.
    const Finally states([this] { UpdateActionStates(); });
    if (SetSchedulerContext()) {
        TSQLConnection* conn = DBMSScheduler->SQLConnection();
        if (DBMSScheduler->Sched_Enable(Name, false, answer == mrYes)) {
            refreshJob(this, Name, conn);
            success(this, QStringLiteral("Job has been successfully disabled."));
            UpdateStatusbar(QStringLiteral("Job ") + quoted(Name) + QStringLiteral(" successfully disabled on ") +
                            GetDescOfConnectionInfo(conn));
        }
    }
}

// Centres the panel on the visible part of the grid, then clamps it into the page. Example: page
// 800×600, grid at (0,100) sized 800×500, panel 300×100. The target is (0,100,800,500), so
// x=0+400−150=250 and y=100+250−50=300. The clamps allow at most 500 and 500, so the result is
// (250,300).
QPoint TQVXFormMain::RunningPanelPosition(QWidget* page, QWidget* grid, const QSize& panel)
{
    // A page that was never shown has not laid out its children yet.
    if (QLayout* l = page->layout())
        l->activate();
    // The part of the grid the user sees on the page, or the page itself when the grid is out of
    // sight (not on this page, hidden, or never laid out).
    QRect target;
    // mapTo needs the page to be an ancestor of the grid, which isAncestorOf checks first.
    if (grid && !grid->isHidden() && page->isAncestorOf(grid))
        target = QRect(grid->mapTo(page, QPoint(0, 0)), grid->size()).intersected(page->rect());
    // An intersection narrower than 2 pixels in either direction, such as a grid scrolled out of
    // sight, falls back to the whole page.
    if (target.width() < 2 || target.height() < 2)
        target = page->rect();
    QPoint at(target.x() + target.width() / 2 - panel.width() / 2,
              target.y() + target.height() / 2 - panel.height() / 2);
    // Whole inside the page where it fits, never above or left of it.
    at.setX(qMax(0, qMin(at.x(), page->width() - panel.width())));
    // A panel taller than the page gets a negative upper bound, and the outer qMax then puts it at
    // 0: it sits at the top and overflows downward. The same happens for x with a panel wider than
    // the page.
    at.setY(qMax(0, qMin(at.y(), page->height() - panel.height())));
    return at;
}

// currentSession makes the run block in this session until the job ends, with an information panel
// over the active page. The Finally hides the panel and recomputes the states on every way out,
// including an early return.
void TQVXFormMain::RunJob(const QString& Name)
{
    bool currentSession = false;
    if (ConfirmWithCheckBox(QStringLiteral("Are You sure to run job ") + quoted(Name) + QLatin1Char('?'),
                            QStringLiteral("Run Job"),
                            QStringLiteral("Use Current Session (Warning! GUI will stay waiting to finish of job!)"),
                            currentSession, this) != mrYes)
        return;
    // The panel belongs to the job detail page. After a run it stays a child of whichever page it
    // was moved to, hidden.
    QFrame* panel = m_jobDetailPage->ui()->PInfoJobIsRunning;
    // The panel goes and the states are recomputed however the run ends.
    const Finally done([this, panel] {
        panel->hide();
        UpdateActionStates();
    });
    if (SetSchedulerContext()) {
        TSQLConnection* conn = DBMSScheduler->SQLConnection();
        if (currentSession) {
            QWidget* page = m_ui->PGMain->ActivePage();
            // With no active page, the panel goes onto the job detail page.
            if (!page)
                page = m_jobDetailPage;
            // setParent hides the widget, so it must be shown again after the move.
            panel->setParent(page);
            panel->move(RunningPanelPosition(page, m_jobDetailPage->ui()->SGJobDetail, panel->size()));
            panel->show();
            panel->raise();
            // The weak pointer expires if the connection object is destroyed, which is the only
            // thing checked after the event loop has run.
            const std::weak_ptr<const void> alive = conn->Life();
            // Lets the panel paint before the blocking call. It also lets pending clicks run,
            // which is why the connection is checked and re-set below.
            QApplication::processEvents();
            // A pending click may have deleted the connection, or pointed the scheduler calls at another.
            if (alive.expired())
                return;
            // The scheduler is re-pointed at this run's connection directly, not through
            // SetSchedulerContext, because the actual connection may now be a different one.
            DBMSScheduler->SetSQLConnection(conn);
            DBMSScheduler->SetSchema(conn->Params.Values(QStringLiteral("user_name")).toUpper());
        }
        // Taken on both paths, so the check after the run also covers a run that does not block.
        const std::weak_ptr<const void> alive = conn->Life();
        if (DBMSScheduler->Sched_Run_Job(Name, currentSession)) {
            // Hidden before the success box, so the panel does not stay over the page behind the
            // message.
            panel->hide();
            // The run's boxes let pending messages run as well.
            if (alive.expired())
                return;
            // refreshJob tolerates a job that dropped itself after running.
            refreshJob(this, Name, conn);
            // Read before the box, which lets pending messages run.
            const QString where = GetDescOfConnectionInfo(conn);
            // A run in this session has already ended here; a background run has only started, so
            // the message asks the user to check the state.
            if (currentSession) {
                success(this, QStringLiteral("Job has been finished"));
                UpdateStatusbar(QStringLiteral("Job ") + quoted(Name) + QStringLiteral(" Job has been finished on ") +
                                where);
            } else {
                success(this, QStringLiteral("Job has been lunched. Please check the State to find out the job is "
                                             "still running or finished."));
                UpdateStatusbar(QStringLiteral("Job ") + quoted(Name) +
                                QStringLiteral(" has been lunched. Please check the State to find out the job is "
                                               "still running or finished on ") +
                                where);
            }
        }
    }
}

// The checkbox chooses the force flag, as in DropJob.
void TQVXFormMain::StopJob(const QString& Name)
{
    bool force = false;
    if (ConfirmWithCheckBox(QStringLiteral("Are You sure to stop job ") + quoted(Name) + QLatin1Char('?'),
                            QStringLiteral("Stop Job"), QStringLiteral("Stop with force option"), force, this) != mrYes)
        return;
    // The states are recomputed however the action ends.
    const Finally states([this] { UpdateActionStates(); });
    if (SetSchedulerContext()) {
        TSQLConnection* conn = DBMSScheduler->SQLConnection();
        if (DBMSScheduler->Sched_Stop_Job(Name, force)) {
            // The running panel is hidden once the stop succeeds.
            m_jobDetailPage->ui()->PInfoJobIsRunning->hide();
            refreshJob(this, Name, conn);
            success(this, QStringLiteral("Job has been stopped."));
            UpdateStatusbar(QStringLiteral("Job ") + quoted(Name) + QStringLiteral(" has been stopped on ") +
                            GetDescOfConnectionInfo(conn));
        }
    }
}
