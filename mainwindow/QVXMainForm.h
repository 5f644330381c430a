#pragma once

#include "core/CoreHost.h"
#include "core/QVXConst.h"
#include "core/QVXTreeItemAncestor.h"

#include "platform/widgets/TreeView.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QTableWidget;
class TDBGrid;
class TElidedLabel;
class TJobsPage;
class TSchedulesPage;
class TProgramsPage;
class TJobDetailPage;
class TScheduleDetailPage;
class TProgramDetailPage;
class TConnectionInfoPage;
class TPageControl;
class TSQLConnection;
class TORAConnection;
class TQVXJobs;
class TQVXJob;
class TQVXSchedules;
class TQVXSchedule;
class TQVXPrograms;
class TQVXProgram;
class TQVXJobForm;

namespace Ui {
class TQVXFormMain;
}

// The hub of the program: the connection tree on the left, one page of PGMain (or the welcome
// picture) on the right, and the look-ups the program uses to find the current connection.
class TQVXFormMain : public QMainWindow, public IMainWindowHost
{
    Q_OBJECT
public:
    explicit TQVXFormMain(QWidget* parent = nullptr);
    ~TQVXFormMain() override;

    // IMainWindowHost
    void OnDBConnected(TORAConnection* Sender) override;
    void OnDBDisconnected(TORAConnection* Sender) override;
    bool ConnNameExists(const QString& ConnName) override;
    TSQLConnection* GetActualSQLConnection() override;

    bool GetActualConnectionInfo(QString& DBAlias, QString& UserName);
    QString GetDescOfConnectionInfo(TSQLConnection* SqlConn = nullptr);
    bool ShowObjectDetail(TqvxType ObjType, const QString& ObjName, const QString& Owner);
    void UpdateStatusbar(const QString& LastOperation);

    // The recorded SQL script.
    void AddSelectToSQLScript(TSQLQuery* Q);
    void ClearSQLScript();
    QString GetSQLScript() const;
    void ShowSQLScript();

    // The current objects; they never own anything.
    TQVXJobs* ActualJobsObject = nullptr;
    TQVXJob* ActualJobObject = nullptr;
    TQVXSchedules* ActualSchedulesObject = nullptr;
    TQVXSchedule* ActualScheduleObject = nullptr;
    TQVXPrograms* ActualProgramsObject = nullptr;
    TQVXProgram* ActualProgramObject = nullptr;
    TTreeObject* LastSelectedObject = nullptr;
    const TOwnerScope OwnerScope = osUser;

    // Controls other parts and tests reach.
    TTreeView* TVMain() const;
    TPageControl* PGMain() const;
    QWidget* Page(const char* name) const;
    QLabel* IMWelcome() const;
    QLabel* LBAddCon() const;
    QString StatusPanelText(int panel) const;
    QMenu* TreePopupMenu() const { return m_treePopup; }
    QMenu* PMTreeConn() const { return m_PMTreeConn; }
    QMenu* PMTreeJobs() const { return m_PMTreeJobs; }
    QMenu* PMTreeJob() const { return m_PMTreeJob; }
    QMenu* PMTreeSchedules() const { return m_PMTreeSchedules; }
    QMenu* PMTreeSchedule() const { return m_PMTreeSchedule; }
    QMenu* PMTreePrograms() const { return m_PMTreePrograms; }
    QMenu* PMTreeProgram() const { return m_PMTreeProgram; }

    TTreeNode* GetRootNode() const;
    TTreeObject* GetSelectedTreeObject() const;
    TTreeNode* FindNodeByObject(const TTreeNodeData* object) const;
    template <class T> TTreeNode* FindListNode(const TSQLConnection* connection) const;
    void ShowOnlyPage(QWidget* page);
    void AddSchedulerListNodes(TTreeNode* node);
    void DeleteChildNodes(TTreeNode* node);
    void ShowConnectionInfo();

    // Grids, column widths and detail pages.
    void SaveColumsSizeToInifile(TDBGrid* Grid);
    void LoadColumsSizeToInifile(TDBGrid* Grid);
    void RefreshJobsGrid(const QString& SelectName);
    void RefreshSchedulesGrid(const QString& SelectName);
    void RefreshProgramsGrid(const QString& SelectName);
    void RefreshJobDetail();
    void RefreshScheduleDetail();
    void RefreshProgramDetail();
    void ShowJobQuickOverview(TQVXJob* Job);
    void ShowProgramQuickOverview(TQVXProgram* Program);
    void CopyGridCellToClipboard(QTableWidget* Grid);
    // Fills a detail grid and gives its columns their widths.
    void FitDetailGrid(QTableWidget* grid, const std::function<void()>& fill);
    void SGJobDetailKeyDown(QTableWidget* Grid, int key, Qt::KeyboardModifiers modifiers);
    TJobsPage* JobsPage() const { return m_jobsPage; }
    TSchedulesPage* SchedulesPage() const { return m_schedulesPage; }
    TProgramsPage* ProgramsPage() const { return m_programsPage; }
    TJobDetailPage* JobDetailPage() const { return m_jobDetailPage; }
    TScheduleDetailPage* ScheduleDetailPage() const { return m_scheduleDetailPage; }
    TProgramDetailPage* ProgramDetailPage() const { return m_programDetailPage; }
    QMenu* PMCopyOnDetailGrid() const { return m_PMCopyOnDetailGrid; }

    // Connection management.
    void ReadAndAddConnectionToTree();
    void AddNewConnection();
    void EditConnection();
    void DeleteSQLConnection();
    void ConnectSelectedDB();
    void DisconnectSelectedDB();
    void RefreshSelectedConnectionNode();
    void RefreshAllConnectionNodes();
    void ShowSystemPrivileges(TORAConnection* Connection);
    bool ReadServerVersion(TSQLConnection* Connection, QString& ProductText, QString* Error = nullptr);
    // The main version for a product text; releases from 18 on read as the newest known column set.
    static int VersionFromProductText(const QString& ProductText);
    TConnectionInfoPage* ConnectionInfoPage() const { return m_connectionInfoPage; }
    QWidget* PInfoConneting() const { return m_PInfoConneting; }
    void TVMainDblClick();
    // Help, "About Kalyx..": the splash window as a box the user closes.
    void AboutKalyx1Click();

    // Commands, menus and their enabled states.
    void UpdateActionStates();
    bool ExecuteObjectAction(int Action, bool CheckOnly);
    bool ExecuteCheckIntervals(bool CheckOnly);
    // A command's enabled state by its name: a menu item, a popup item or a button.
    bool IsCommandEnabled(const QString& name) const;
    QAction* Action(const QString& name) const;
    QAbstractButton* Button(const QString& name) const;

    // Object actions.
    template <class T> void RefreshListNode(const QString& NameToSelect, TSQLConnection* Connection);
    void DropProgram(const QString& Name);
    void EnableProgram(const QString& Name);
    void DisableProgram(const QString& Name);
    void DropSchedule(const QString& Name);
    void DropJob(const QString& Name);
    void EnableJob(const QString& Name);
    void DisableJob(const QString& Name);
    void RunJob(const QString& Name);
    void StopJob(const QString& Name);
    // Editor launchers: the dialog for a new or an existing object of the current connection.
    void NewProgram();
    void EditProgram(const QString& Name);
    void NewSchedule();
    void EditSchedule(const QString& Name);
    void NewJob();
    void EditJob(const QString& Name);
    void NewJobByWizard();
    // The opening steps every launcher shares: the current connection and the mode, the kind's own
    // preparation, the modal run and, on OK, the kind's refresh (saved(true)); a dialog cancelled
    // after some of its calls held refreshes too, without a status (saved(false)). The action states
    // follow in any case.
    template <class Dialog, class Prepare, class Saved>
    void openEditor(Dialog* dialog, TGeneralDialogEditMode mode, Prepare prepare, Saved saved);
    // After an editor's OK: the grid, the detail and the tree node follow, then the status (none when
    // done is null).
    void programSaved(const QString& statusName, const char* done);
    void scheduleSaved(const char* done);
    void jobSaved(TQVXJobForm* dialog, const char* done);
    // The interval check for a job or schedule; an empty name means the shown object.
    void CheckJobIntervals(const QString& Name);
    void CheckScheduleIntervals(const QString& Name);
    // The statistics window for the job of the selection, on its statistics (0) or log (1) page.
    void ShowJobStatistics(int Page);
    // The purge-log dialog for the job of the page rule.
    void PMIPurgeLogClick();
    // The dependency chart of the selection: a list folder's current row or the selected object.
    void ShowObjectDependencies();
    // Where the running panel goes on a page: centred on what the user sees of the detail grid.
    static QPoint RunningPanelPosition(QWidget* page, QWidget* grid, const QSize& panel);

    void FormCreate();
    void FormClose();

    void TVMainChange();
    void IMWelcomeMouseEnter();
    void IMWelcomeMouseLeave();
    void LBAddConMouseEnter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Drops every current-object reference to an object that is about to be freed.
    void ForgetObject(const TTreeNodeData* object);
    void SetStatusPanel(int panel, const QString& text);
    TTreeNode* FindObjectNode(TTreeNode* from, TqvxType ObjType, const QString& ObjName, const QString& Owner) const;

    void SetUpPages();
    void SetUpMenus();
    void SetCommandEnabled(const QString& name, bool enabled);
    void BindCommands();
    // The object a command names: the list grid's current row on a list page, the shown object on a
    // detail page, nothing elsewhere.
    // A page's command acts on what the page shows only while that is the selected node's: the object
    // and the connection then come from one and the same node.
    bool ShowsSelected(const TTreeNodeData* shown) const;
    QString PageRuleJobName() const;
    QString PageRuleProgramName() const;
    QString PageRuleScheduleName() const;
    QString CurrentRowName(TDBGrid* grid, const char* field) const;
    bool SetSchedulerContext();
    void TrackColumnWidth(TDBGrid* grid, int column, int width);
    void ClearLabels();

    std::unique_ptr<Ui::TQVXFormMain> m_ui;
    TJobsPage* m_jobsPage = nullptr;
    TSchedulesPage* m_schedulesPage = nullptr;
    TProgramsPage* m_programsPage = nullptr;
    TJobDetailPage* m_jobDetailPage = nullptr;
    TScheduleDetailPage* m_scheduleDetailPage = nullptr;
    TProgramDetailPage* m_programDetailPage = nullptr;
    QMenu* m_PMCopyOnDetailGrid = nullptr;
    TConnectionInfoPage* m_connectionInfoPage = nullptr;
    QWidget* m_PInfoConneting = nullptr;
    // Set while a refresh sets the list grids' column widths itself.
    bool m_applyingWidths = false;
    // The detail grids' column widths the user set by hand, kept over refreshes.
    QHash<QTableWidget*, QMap<int, int>> m_detailWidthsByUser;
    // A connection whose version could not be read while it connected, with the server's message.
    TORAConnection* m_versionFailed = nullptr;
    QString m_versionError;
    QVector<QIcon> m_images;
    QHash<QString, QAction*> m_actions;
    TElidedLabel* m_panels[3] = {nullptr, nullptr, nullptr};
    QMenu* m_treePopup = nullptr;
    QMenu* m_PMTreeConn;
    QMenu* m_PMTreeJobs;
    QMenu* m_PMTreeJob;
    QMenu* m_PMTreeSchedules;
    QMenu* m_PMTreeSchedule;
    QMenu* m_PMTreePrograms;
    QMenu* m_PMTreeProgram;
};

extern TQVXFormMain* QVXFormMain;

template <class T> TTreeNode* TQVXFormMain::FindListNode(const TSQLConnection* connection) const
{
    for (TTreeNode* n : TVMain()->Nodes())
        if (auto* o = dynamic_cast<T*>(n->Data()); o && o->DBEXPConnection() == connection)
            return n;
    return nullptr;
}

template <class T> void TQVXFormMain::RefreshListNode(const QString& NameToSelect, TSQLConnection* Connection)
{
    TTreeNode* node = FindListNode<T>(Connection);
    auto* folder = node ? dynamic_cast<TTreeObject*>(node->Data()) : nullptr;
    if (!folder)
        return;
    const bool expanded = node->Expanded();
    folder->ReadToTreeView(TVMain(), osUser, NameToSelect);
    if (expanded)
        node->Expand();
}
