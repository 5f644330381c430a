#include "QVX_Schedules.h"

#include "QVXOraErrorDialog.h"
#include "QVX_Schedule.h"

#include "platform/db/DataSet.h"

#include <QStringList>

QString schedulesListStatement(int oracleVersion, bool isXE, TOwnerScope OwnerScope, int ColumnScope,
                               const QString& SortColumn)
{
    QString s = QStringLiteral(" select ");
    for (const TSchedulseColumnDesc& c : SchedulesColumnDescs) {
        if (!ColumnExistsOn(c.Flags(), oracleVersion, isXE) || !InViewScope(c.ViewScope, ColumnScope))
            continue;
        // Only the ALL views are listed with their owners.
        if (c.Name == QLatin1String("OWNER") && OwnerScope != osAll)
            continue;
        s += c.Name + QLatin1Char(',');
    }
    s.chop(1);
    s += QStringLiteral(" from %1_SCHEDULER_SCHEDULES ").arg(OwnerScopePrefixes.at(OwnerScope));
    // The grid lists only what a job can run on; the tree shows every schedule.
    s += QStringLiteral(" where SCHEDULE_TYPE= 'CALENDAR' or SCHEDULE_TYPE= 'ONCE' ");
    s += QStringLiteral(" order by %1 ").arg(SortColumn);
    return s;
}

QString schedulesTreeStatement(TOwnerScope OwnerScope)
{
    return QStringLiteral("select * from %1_SCHEDULER_SCHEDULES").arg(OwnerScopePrefixes.at(OwnerScope));
}

TQVXSchedules::TQVXSchedules() : m_schedulesDataset(std::make_unique<TSimpleDataSet>()) {}

TQVXSchedules::~TQVXSchedules()
{
    m_schedulesDataset->Close();
}

void TQVXSchedules::SetDBEXPConnection(TSQLConnection* Value)
{
    TTreeObject::SetDBEXPConnection(Value);
    m_schedulesDataset->SetConnection(Value);
}

QString TQVXSchedules::GetTreeText()
{
    return QStringLiteral("Schedules");
}

void TQVXSchedules::SetTreeIcon(TTreeView* Tree)
{
    if (TTreeNode* n = FindOwnNode(Tree)) {
        n->SetImageIndex(8);
        n->SetSelectedIndex(8);
        n->SetExpandedIndex(8);
    }
}

bool TQVXSchedules::CanUseColl(const TSchedulseColumnDesc& C) const
{
    return ColumnExistsOn(C.Flags(), OracleVersion(), OracleIsXE());
}

void TQVXSchedules::ReadSchedules(TOwnerScope OwnerScope, int ColumnScope, const QString& SortColumn,
                                  const QString& SelectedSchedule)
{
    m_schedulesDataset->Close();
    try {
        m_schedulesDataset->SetCommandText(
            schedulesListStatement(OracleVersion(), OracleIsXE(), OwnerScope, ColumnScope, SortColumn));
        m_schedulesDataset->Open();
    } catch (const std::exception& e) {
        m_schedulesDataset->Close();
        ShowOraError(QStringLiteral("Schedules Read Error!"), e);
        return;
    }
    if (!SelectedSchedule.isEmpty()) {
        try {
            m_schedulesDataset->Locate(QStringLiteral("SCHEDULE_NAME"), SelectedSchedule, true);
        } catch (...) {
            // A failed search leaves the list on its first record.
        }
    }
}

void TQVXSchedules::ReadToTreeView(TTreeView* TreeView, TOwnerScope OwnerScope, const QString& LocateByName)
{
    try {
        TSQLQuery q;
        q.SetSQLConnection(DBEXPConnection());
        q.SQL = QStringList{schedulesTreeStatement(OwnerScope)};
        q.Open();

        TTreeNode* folder = FindOwnNode(TreeView);
        if (!folder)
            return;
        // The nodes own their schedule objects; the tree announces each before it goes.
        TreeView->DeleteChildren(folder);

        // The nodes are made outside the tree and go in together: one by one, each insert and each icon
        // would make the view walk all the folder's nodes.
        TTreeFill fill(TreeView, folder);

        const TField nameField = q.FieldByName(QStringLiteral("SCHEDULE_NAME"));
        for (q.First(); !q.Eof(); q.Next()) {
            auto* schedule = new TQVXSchedule(nameField.AsString());
            schedule->SetDBEXPConnection(DBEXPConnection());
            TTreeNode* node = fill.AddChildFirst(schedule->GetTreeText(), schedule, true);
            TQVXSchedule::setNodeIcon(node);
            if (schedule->ScheduleName() == LocateByName)
                fill.Select(node);
        }
        fill.Commit();
        if (!LocateByName.isEmpty())
            folder->Expand();
    } catch (const std::exception& e) {
        ShowOraError(QStringLiteral("Schedules list read error!"), e);
    }
}
