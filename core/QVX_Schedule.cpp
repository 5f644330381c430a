#include "QVX_Schedule.h"

#include "QVXOraErrorDialog.h"

#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/GridText.h"

#include <QTableWidget>

QString scheduleRowStatement()
{
    return QStringLiteral("select * from USER_SCHEDULER_SCHEDULES where SCHEDULE_NAME = :SCHEDULE_NAME");
}

TQVXSchedule::TQVXSchedule(const QString& ScheduleName)
    : m_scheduleName(ScheduleName), m_scheduleDataset(std::make_unique<TSQLQuery>())
{}

TQVXSchedule::~TQVXSchedule() = default;

void TQVXSchedule::SetDBEXPConnection(TSQLConnection* Value)
{
    TTreeObject::SetDBEXPConnection(Value);
    m_scheduleDataset->SetSQLConnection(Value);
}

QString TQVXSchedule::GetTreeText()
{
    return m_scheduleName;
}

QString TQVXSchedule::ObjectName()
{
    return m_scheduleName;
}

TqvxType TQVXSchedule::Objecttype()
{
    return qvxSchedule;
}

void TQVXSchedule::setNodeIcon(TTreeNode* Node)
{
    Node->SetImageIndex(9);
    Node->SetSelectedIndex(9);
    Node->SetExpandedIndex(9);
}

void TQVXSchedule::SetTreeIcon(TTreeView* Tree)
{
    if (TTreeNode* n = FindOwnNode(Tree))
        setNodeIcon(n);
}

void TQVXSchedule::ReadToTreeView(TTreeView*, TOwnerScope, const QString&)
{
    throw EAbstractError(); // a schedule has no children
}

void TQVXSchedule::ReadSchedule(const QString& ScheduleName)
{
    m_successfullyRead = false;
    m_scheduleDataset->Close();
    try {
        m_scheduleDataset->SQL = QStringList{scheduleRowStatement()};
        m_scheduleDataset->ParamByName(QStringLiteral("SCHEDULE_NAME")).SetAsString(ScheduleName);
        m_scheduleDataset->Open();
        // A schedule dropped meanwhile has no row; showing it as read would show an empty schedule.
        if (m_scheduleDataset->IsEmpty()) {
            m_scheduleDataset->Close();
            throw Exception(QStringLiteral("Schedule \"%1\" does not exist.").arg(ScheduleName));
        }
        m_successfullyRead = true;
    } catch (const std::exception& e) {
        m_successfullyRead = false;
        ShowOraError(QStringLiteral("Schedule \"%1\" Read Error!").arg(ScheduleName), e);
    }
}

void TQVXSchedule::RefreshDataInGrig(QTableWidget* Grid, int ColumnScope)
{
    ReadSchedule(m_scheduleName);
    // The header is the grid's one fixed row; the body starts empty.
    Grid->clear();
    Grid->setColumnCount(3);
    Grid->setRowCount(0);
    Grid->setColumnWidth(0, GridText::DesignWidth(Grid, 200));
    Grid->setColumnWidth(1, GridText::DesignWidth(Grid, 200));
    Grid->setColumnWidth(2, GridText::DesignWidth(Grid, 400));
    Grid->setHorizontalHeaderLabels(
        {QStringLiteral("Property"), QStringLiteral("Value"), QStringLiteral("Description")});
    if (!m_successfullyRead)
        return;
    // The version flags are not consulted: whatever the view has is shown.
    for (const TSchedulseColumnDesc& c : SchedulesColumnDescs) {
        if (!InViewScope(c.ViewScope, ColumnScope) || !m_scheduleDataset->HasField(c.Name))
            continue;
        const int row = Grid->rowCount();
        Grid->insertRow(row);
        Grid->setItem(row, 0, new QTableWidgetItem(c.Name));
        Grid->setItem(row, 1, new QTableWidgetItem(m_scheduleDataset->FieldByName(c.Name).AsString()));
        Grid->setItem(row, 2, new QTableWidgetItem(c.Desc));
    }
}
