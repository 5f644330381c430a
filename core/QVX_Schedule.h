#pragma once

#include "QVXTreeItemAncestor.h"

#include <memory>

class QTableWidget;
class TSQLQuery;

// The schedule's row, its name bound as :SCHEDULE_NAME. Always the USER view.
QString scheduleRowStatement();

// One schedule node: reads its own dictionary row and fills the schedule detail grid.
class TQVXSchedule : public TTreeObject
{
public:
    explicit TQVXSchedule(const QString& ScheduleName);
    ~TQVXSchedule() override;

    QString ScheduleName() const { return m_scheduleName; }
    TSQLQuery* ScheduleDataset() const { return m_scheduleDataset.get(); }
    bool SuccessfullyRead() const { return m_successfullyRead; }

    void SetDBEXPConnection(TSQLConnection* Value) override;
    QString GetTreeText() override;
    QString ObjectName() override;
    TqvxType Objecttype() override;
    void SetTreeIcon(TTreeView* Tree) override;
    void ReadToTreeView(TTreeView* TreeView, TOwnerScope OwnerScope, const QString& LocateByName) override;

    // The icon on a node already known to carry this object (the folder rebuild sets thousands).
    static void setNodeIcon(TTreeNode* Node);

    void ReadSchedule(const QString& ScheduleName);
    void RefreshDataInGrig(QTableWidget* Grid, int ColumnScope);

private:
    QString m_scheduleName;
    std::unique_ptr<TSQLQuery> m_scheduleDataset;
    bool m_successfullyRead = false;
};
