// The object pages of the main window: list grids with remembered column widths, detail grids
// and the quick overviews.
#include "QVXMainForm.h"

#include "QVXPages.h"
#include "ui_QVXJobDetailPage.h"
#include "ui_QVXJobsPage.h"
#include "ui_QVXMainForm.h"
#include "ui_QVXProgramDetailPage.h"
#include "ui_QVXProgramsPage.h"
#include "ui_QVXScheduleDetailPage.h"
#include "ui_QVXSchedulesPage.h"

#include "core/QVXMisc.h"
#include "core/QVX_Job.h"
#include "core/QVX_Jobs.h"
#include "core/QVX_Program.h"
#include "core/QVX_Programs.h"
#include "core/QVX_Schedule.h"
#include "core/QVX_Schedules.h"
#include "core/ZonedTime.h"

#include "platform/Guard.h"
#include "platform/IniFile.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/FlowLayout.h"
#include "platform/widgets/GridText.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
void placePage(QWidget* tab, QWidget* page)
{
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}

void setUpDetailGrid(QTableWidget* grid)
{
    grid->setColumnCount(3);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrows move from cell to cell; Tab goes on to the next control (a table's Tab wraps round its
    // cells and never lets go).
    grid->setTabKeyNavigation(false);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    GridText::ShowCutTextAsToolTip(grid);
}

// Ctrl+C on a detail grid, seen before the grid handles the key itself.
class DetailKeyFilter : public QObject
{
public:
    DetailKeyFilter(TQVXFormMain* main, QTableWidget* grid) : QObject(grid), m_main(main), m_grid(grid) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            RunGuarded([&] { m_main->SGJobDetailKeyDown(m_grid, k->key(), k->modifiers()); });
            if (k->key() == Qt::Key_C && k->modifiers() == Qt::ControlModifier)
                return true;
        }
        return false;
    }

private:
    TQVXFormMain* m_main;
    QTableWidget* m_grid;
};

// Moves the widgets of one row of a page into a wrapping row at the same place.
void flowRow(QWidget* page, const char* rowName)
{
    auto* pageLayout = qobject_cast<QBoxLayout*>(page->layout());
    auto* row = page->findChild<QBoxLayout*>(QString::fromLatin1(rowName));
    if (!pageLayout || !row)
        return;
    const int at = pageLayout->indexOf(row);
    auto* holder = new QWidget(page);
    holder->setObjectName(QString::fromLatin1(rowName) + QStringLiteral("Flow"));
    auto* flow = new TFlowLayout(holder, row->spacing() >= 0 ? row->spacing() : 6);
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* w = item->widget())
            flow->addWidget(w);
        delete item; // spacers have no place in a wrapping row
    }
    pageLayout->removeItem(row);
    delete row;
    pageLayout->insertWidget(at, holder);
}

template <class Table> void trackWidth(Table& table, const QString& fieldName, int width)
{
    for (auto& row : table)
        if (row.Name == fieldName) {
            row.ColSize = width;
            return;
        }
}

// A column at its built-in width: that width was chosen for the original desktop's font, so it grows
// with the font in use, and never leaves the caption cut.
int fittedDefaultWidth(TDBGrid* grid, int column, int builtInWidth)
{
    return qMax(GridText::DesignWidth(grid, builtInWidth), grid->horizontalHeader()->sectionSizeHint(column));
}

// The scheduler's date-time columns: their whole text, up to the zone, is what tells the hour.
bool isDateTimeColumn(const QString& fieldName)
{
    return fieldName.endsWith(QLatin1String("_DATE"));
}

// A width the user stored is used as it is; a built-in one is fitted to the font, and a date-time
// column's grows to its longest value.
template <class Table> void applyWidths(const Table& table, const Table& defaults, TDBGrid* grid)
{
    for (size_t i = 0; i < table.size(); ++i)
        for (int c = 0; c < grid->ColumnCount(); ++c)
            if (grid->ColumnFieldName(c) == table[i].Name) {
                if (table[i].ColSize != defaults[i].ColSize) {
                    grid->SetColumnWidth(c, table[i].ColSize);
                    continue;
                }
                grid->SetColumnWidth(c, fittedDefaultWidth(grid, c, table[i].ColSize));
                if (isDateTimeColumn(table[i].Name))
                    GridText::WidenToContent(grid, c);
            }
}
} // namespace

void TQVXFormMain::SetUpPages()
{
    m_connectionInfoPage = new TConnectionInfoPage();
    placePage(m_ui->TBConnectionInfo, m_connectionInfoPage);
    ShowSystemPrivileges(nullptr);

    // "Connecting to DB.." while a connect runs.
    m_PInfoConneting = new QFrame(m_ui->TBConnectionInfo);
    m_PInfoConneting->setObjectName(QStringLiteral("PInfoConneting"));
    static_cast<QFrame*>(m_PInfoConneting)->setFrameShape(QFrame::Box);
    m_PInfoConneting->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(m_PInfoConneting);
    auto* hourglass = new QLabel(m_PInfoConneting);
    hourglass->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    row->addWidget(hourglass);
    row->addWidget(new QLabel(QStringLiteral("Connecting to DB.."), m_PInfoConneting));
    m_PInfoConneting->adjustSize();
    m_PInfoConneting->hide();

    m_jobsPage = new TJobsPage();
    m_schedulesPage = new TSchedulesPage();
    m_programsPage = new TProgramsPage();
    m_jobDetailPage = new TJobDetailPage();
    m_scheduleDetailPage = new TScheduleDetailPage();
    m_programDetailPage = new TProgramDetailPage();
    placePage(m_ui->TBJobs, m_jobsPage);
    placePage(m_ui->TBSchedules, m_schedulesPage);
    placePage(m_ui->TBPrograms, m_programsPage);
    placePage(m_ui->TBJobDetail, m_jobDetailPage);
    placePage(m_ui->TBScheduleDetail, m_scheduleDetailPage);
    placePage(m_ui->TBProgramDetail, m_programDetailPage);

    // Page buttons keep their whole caption; in a narrow window the button groups and the filters
    // wrap onto further rows instead of being squeezed.
    for (QWidget* page : {static_cast<QWidget*>(m_jobsPage), static_cast<QWidget*>(m_schedulesPage),
                          static_cast<QWidget*>(m_programsPage), static_cast<QWidget*>(m_jobDetailPage),
                          static_cast<QWidget*>(m_scheduleDetailPage), static_cast<QWidget*>(m_programDetailPage)}) {
        // Drawn as buttons and reached by Tab; a click takes no focus from the grid.
        for (QToolButton* b : page->findChildren<QToolButton*>()) {
            b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            b->setAutoRaise(false);
            b->setFocusPolicy(Qt::TabFocus);
        }
        flowRow(page, "buttonsLayout");
        flowRow(page, "toolbarLayout");
    }

    // The filters offer the texts of the name tables, the unfiltered "All" first.
    auto fillFilter = [](QComboBox* box, const auto& names) {
        box->clear();
        for (const QString& n : names)
            box->addItem(n);
        box->setCurrentIndex(0);
    };
    fillFilter(m_jobsPage->ui()->CBFilterByState, JobsStateNames);
    fillFilter(m_jobsPage->ui()->CBFilterByType, JobsTypeNames);
    fillFilter(m_jobsPage->ui()->CBFilterByScheduleType, ScheduleTypeNames);
    m_jobsPage->ui()->CBShowJobsStyle_Jobs->setCurrentIndex(jcvActivity);
    m_jobDetailPage->ui()->CBShowJobsStyle_Job->setCurrentIndex(jcvActivity);
    m_schedulesPage->ui()->CBShowScheduleStyle_Schedules->setCurrentIndex(scvsShortView);
    m_scheduleDetailPage->ui()->CBShowScheduleStyle_Job->setCurrentIndex(scvsAll);
    m_programsPage->ui()->CBShowScheduleStyle_Programs->setCurrentIndex(pcvsShortView);
    m_programDetailPage->ui()->CBShowProgramStyle_Job->setCurrentIndex(pcvsAll);

    TDBGrid* jobs = m_jobsPage->ui()->DBGJobs;
    jobs->Model()->CellImage = [this, jobs](int row, int column) -> QIcon {
        if (column != 0 || !jobs->DataSet())
            return QIcon();
        const TDataSet* ds = jobs->DataSet();
        const int state = ds->ColumnIndex(QStringLiteral("STATE"));
        if (state < 0 || row >= ds->Rows().size())
            return QIcon();
        return m_images.value(JobStateImageIndex(StrToJobState(ds->Rows().at(row).value(state).text())));
    };
    for (TDBGrid* g : {jobs, m_schedulesPage->ui()->DBGSchedules, m_programsPage->ui()->DBGPrograms})
        connect(g, &TDBGrid::ColumnResized, this,
                [this, g](int column, int width) { RunGuarded([&] { TrackColumnWidth(g, column, width); }); });

    m_PMCopyOnDetailGrid = new QMenu(this);
    QAction* copy = m_PMCopyOnDetailGrid->addAction(QStringLiteral("&Copy to Clipboard"));
    for (QTableWidget* g : {m_jobDetailPage->ui()->SGJobDetail, m_scheduleDetailPage->ui()->SGSheduleDetail,
                            m_programDetailPage->ui()->SGProgramDetail}) {
        setUpDetailGrid(g);
        connect(g->horizontalHeader(), &QHeaderView::sectionResized, this, [this, g](int column, int, int width) {
            if (!m_applyingWidths)
                m_detailWidthsByUser[g][column] = width;
        });
        g->installEventFilter(new DetailKeyFilter(this, g));
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint& pos) { m_PMCopyOnDetailGrid->popup(g->viewport()->mapToGlobal(pos)); });
    }
    connect(copy, &QAction::triggered, this, [this] {
        RunGuarded([this] {
            QWidget* page = m_ui->PGMain->ActivePage();
            if (page == m_ui->TBJobDetail)
                CopyGridCellToClipboard(m_jobDetailPage->ui()->SGJobDetail);
            else if (page == m_ui->TBScheduleDetail)
                CopyGridCellToClipboard(m_scheduleDetailPage->ui()->SGSheduleDetail);
            else if (page == m_ui->TBProgramDetail)
                CopyGridCellToClipboard(m_programDetailPage->ui()->SGProgramDetail);
        });
    });
}

void TQVXFormMain::TrackColumnWidth(TDBGrid* grid, int column, int width)
{
    if (m_applyingWidths || width == grid->DefaultColumnWidth())
        return;
    const QString field = grid->ColumnFieldName(column);
    if (grid == m_jobsPage->ui()->DBGJobs)
        trackWidth(JobsColumnDescs, field, width);
    else if (grid == m_schedulesPage->ui()->DBGSchedules)
        trackWidth(SchedulesColumnDescs, field, width);
    else if (grid == m_programsPage->ui()->DBGPrograms)
        trackWidth(ProgramsColumnDescs, field, width);
}

void TQVXFormMain::SaveColumsSizeToInifile(TDBGrid* Grid)
{
    // The folder may not exist yet on a first run.
    ForceSettingsFolder();
    TIniFile ini(GetSettingsFileName());
    // All widths in one save of the file.
    ini.BeginUpdate();
    if (Grid) {
        const QString section = QStringLiteral("DBGRID_") + Grid->objectName() + QString::number(Grid->Tag);
        for (int i = 0; i < Grid->ColumnCount(); ++i)
            ini.WriteInteger(section, QStringLiteral("C") + QString::number(i), Grid->ColumnWidth(i));
    } else {
        for (const auto& r : JobsColumnDescs)
            ini.WriteInteger(QStringLiteral("SCHEDULER_JOBS_COLUMNS"), r.Name, r.ColSize);
        for (const auto& r : ProgramsColumnDescs)
            ini.WriteInteger(QStringLiteral("SCHEDULER_PROGRAMS_COLUMNS"), r.Name, r.ColSize);
        for (const auto& r : SchedulesColumnDescs)
            ini.WriteInteger(QStringLiteral("SCHEDULER_SCHEDULES_COLUMNS"), r.Name, r.ColSize);
    }
    ini.EndUpdate();
}

void TQVXFormMain::LoadColumsSizeToInifile(TDBGrid* Grid)
{
    const TIniFile ini(GetSettingsFileName());
    if (Grid) {
        const QString section = QStringLiteral("DBGRID_") + Grid->objectName() + QString::number(Grid->Tag);
        for (int i = 0; i < Grid->ColumnCount(); ++i)
            Grid->SetColumnWidth(
                i, ini.ReadInteger(section, QStringLiteral("C") + QString::number(i), Grid->ColumnWidth(i)));
        return;
    }
    for (auto& r : JobsColumnDescs)
        r.ColSize = ini.ReadInteger(QStringLiteral("SCHEDULER_JOBS_COLUMNS"), r.Name, r.ColSize);
    for (auto& r : ProgramsColumnDescs)
        r.ColSize = ini.ReadInteger(QStringLiteral("SCHEDULER_PROGRAMS_COLUMNS"), r.Name, r.ColSize);
    for (auto& r : SchedulesColumnDescs)
        r.ColSize = ini.ReadInteger(QStringLiteral("SCHEDULER_SCHEDULES_COLUMNS"), r.Name, r.ColSize);
}

void TQVXFormMain::RefreshJobsGrid(const QString& SelectName)
{
    if (!ActualJobsObject)
        return;
    // The widths set here are the program's, not the user's: they are not remembered.
    const QScopedValueRollback<bool> applying(m_applyingWidths, true);
    auto* p = m_jobsPage->ui();
    TDBGrid* grid = p->DBGJobs;
    grid->SetDataSet(ActualJobsObject->JobsDataset());
    ActualJobsObject->ReadJobs(
        osUser, p->CBShowJobsStyle_Jobs->currentIndex(), TJobsType(p->CBFilterByType->currentIndex()),
        TJobsState(p->CBFilterByState->currentIndex()), TScheduleType(p->CBFilterByScheduleType->currentIndex()),
        QStringLiteral("JOB_NAME"), SelectName);
    applyWidths(JobsColumnDescs, DefaultJobsColumnDescs, grid);
    if (grid->ColumnCount() > 0) {
        grid->SetColumnWidth(0, 20);
        grid->SetColumnTitle(0, QStringLiteral(" "));
    }
}

void TQVXFormMain::RefreshSchedulesGrid(const QString& SelectName)
{
    if (!ActualSchedulesObject)
        return;
    // The widths set here are the program's, not the user's: they are not remembered.
    const QScopedValueRollback<bool> applying(m_applyingWidths, true);
    auto* p = m_schedulesPage->ui();
    p->DBGSchedules->SetDataSet(ActualSchedulesObject->SchedulesDataset());
    ActualSchedulesObject->ReadSchedules(osUser, p->CBShowScheduleStyle_Schedules->currentIndex(),
                                         QStringLiteral("SCHEDULE_NAME"), SelectName);
    applyWidths(SchedulesColumnDescs, DefaultSchedulesColumnDescs, p->DBGSchedules);
}

void TQVXFormMain::RefreshProgramsGrid(const QString& SelectName)
{
    if (!ActualProgramsObject)
        return;
    // The widths set here are the program's, not the user's: they are not remembered.
    const QScopedValueRollback<bool> applying(m_applyingWidths, true);
    auto* p = m_programsPage->ui();
    p->DBGPrograms->SetDataSet(ActualProgramsObject->ProgramsDataset());
    ActualProgramsObject->ReadPrograms(osUser, p->CBShowScheduleStyle_Programs->currentIndex(),
                                       QStringLiteral("PROGRAM_NAME"), SelectName);
    applyWidths(ProgramsColumnDescs, DefaultProgramsColumnDescs, p->DBGPrograms);
}

void TQVXFormMain::FitDetailGrid(QTableWidget* grid, const std::function<void()>& fill)
{
    {
        // The widths set here are the program's, not the user's.
        const QScopedValueRollback<bool> applying(m_applyingWidths, true);
        fill();
        // The Value column shows its longest value whole, up to a limit; the tool tip shows the rest.
        GridText::WidenToContent(grid, 1);
        // A width the user set by hand stays as it was set.
        const QMap<int, int> byUser = m_detailWidthsByUser.value(grid);
        for (auto it = byUser.begin(); it != byUser.end(); ++it)
            if (it.key() < grid->columnCount())
                grid->setColumnWidth(it.key(), it.value());
    }
}

void TQVXFormMain::RefreshJobDetail()
{
    if (!ActualJobObject)
        return;
    auto* grid = m_jobDetailPage->ui()->SGJobDetail;
    FitDetailGrid(grid, [&] {
        ActualJobObject->RefreshDataInGrig(grid, m_jobDetailPage->ui()->CBShowJobsStyle_Job->currentIndex());
    });
    ShowJobQuickOverview(ActualJobObject);
}

void TQVXFormMain::RefreshScheduleDetail()
{
    if (!ActualScheduleObject)
        return;
    auto* grid = m_scheduleDetailPage->ui()->SGSheduleDetail;
    FitDetailGrid(grid, [&] {
        ActualScheduleObject->RefreshDataInGrig(grid,
                                                m_scheduleDetailPage->ui()->CBShowScheduleStyle_Job->currentIndex());
    });
}

void TQVXFormMain::RefreshProgramDetail()
{
    if (!ActualProgramObject)
        return;
    auto* grid = m_programDetailPage->ui()->SGProgramDetail;
    FitDetailGrid(grid, [&] {
        ActualProgramObject->RefreshDataInGrig(grid, m_programDetailPage->ui()->CBShowProgramStyle_Job->currentIndex());
    });
    ShowProgramQuickOverview(ActualProgramObject);
}

void TQVXFormMain::ClearLabels()
{
    auto* p = m_jobDetailPage->ui();
    for (QLabel* l : {p->LBQOState, p->LBQOLastRun, p->LBQONextRun, p->LBQOTotalRun, p->LBQOTotalCrashed, p->LBJobName,
                      p->LBQOFailureLimit, p->LBQRemainToRun})
        l->setText(QStringLiteral("?"));
}

void TQVXFormMain::ShowJobQuickOverview(TQVXJob* Job)
{
    auto* p = m_jobDetailPage->ui();
    if (!Job) {
        ClearLabels();
        p->LBWarning->clear();
        return;
    }
    if (!Job->SuccessfullyRead()) {
        ClearLabels();
        p->LBWarning->setText(QStringLiteral("Can not read Job detail!"));
        return;
    }
    const QString state = Job->JobState();
    p->LBQOState->setText(state);
    p->LBJobName->setText(Job->ObjectName());
    auto showDate = [](QLabel* l, TDateTime v, const QString& zone) {
        if (v > 1.0) {
            l->setText(ZonedTime::Text(v, zone));
            l->setStyleSheet(QStringLiteral("color: black;"));
        } else {
            l->setText(QStringLiteral("Never"));
            l->setStyleSheet(QStringLiteral("color: red;"));
        }
    };
    showDate(p->LBQOLastRun, Job->JobLastRun(), Job->JobLastRunZone());
    showDate(p->LBQONextRun, Job->JobNextRun(), Job->JobNextRunZone());
    p->LBQOTotalRun->setText(QStringLiteral(" %1 times").arg(Job->JobRunCount()));
    p->LBQOTotalCrashed->setText(QStringLiteral(" %1 times").arg(Job->JobFailureCount()));
    p->LBQOFailureLimit->setText(QStringLiteral(" %1 ").arg(Job->JobFailureLimit()));
    p->LBQRemainToRun->setText(FormatDuration(Job->JobRemainToRun()));

    const QIcon icon = m_images.value(JobStateImageIndex(StrToJobState(state)));
    if (icon.isNull()) {
        p->IMJobState->hide();
    } else {
        QPixmap bitmap(16, 16);
        bitmap.fill(QColor(255, 255, 223));
        QPainter g(&bitmap);
        icon.paint(&g, 0, 0, 16, 16);
        g.end();
        p->IMJobState->setPixmap(bitmap);
        p->IMJobState->show(); // a failed copy hides the icon only until the next good one
    }
    Job->SetTreeIcon(m_ui->TVMain);
    if (state == QLatin1String("DISABLED") || state == QLatin1String("FAILED") || state == QLatin1String("BROKEN"))
        p->LBWarning->setText(QStringLiteral("Warning! Job is in %1 state.").arg(state));
    else
        p->LBWarning->clear();
}

void TQVXFormMain::ShowProgramQuickOverview(TQVXProgram* Program)
{
    if (!Program)
        return;
    auto* p = m_programDetailPage->ui();
    p->LBProgramdetailName->setText(Program->ObjectName());
    p->LBDetailProgramType->setText(Program->ProgramTypeDesc());
    p->LBProgramState->setText(Program->ProgramEnabled() ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"));
    p->LBProgramState->setStyleSheet(QStringLiteral("color: black; font-weight: bold;"));
}

void TQVXFormMain::CopyGridCellToClipboard(QTableWidget* Grid)
{
    try {
        const auto ranges = Grid->selectedRanges();
        int row = Grid->currentRow(), column = Grid->currentColumn();
        if (!ranges.isEmpty()) {
            row = ranges.first().topRow();
            column = ranges.first().leftColumn();
        }
        const QTableWidgetItem* item = Grid->item(row, column);
        QApplication::clipboard()->setText(item ? item->text() : QString());
    } catch (...) {
    }
}

void TQVXFormMain::SGJobDetailKeyDown(QTableWidget* Grid, int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_C && modifiers == Qt::ControlModifier)
        CopyGridCellToClipboard(Grid);
}
