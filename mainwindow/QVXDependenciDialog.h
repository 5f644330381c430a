#pragma once

#include "core/EditorDialog.h"
#include "core/QVXConst.h"

#include "platform/db/DataSet.h"

#include <memory>

class QScrollArea;
class TFRSchedObj;
class TSQLConnection;

namespace Ui {
class DialogSchedDepend;
}

// The dependency chart: a job with its named schedule and its program, or a program or schedule
// with the jobs that use it, one object box each, joined by arrows and lines.
class TDialogSchedDepend : public TEditorDialog
{
    Q_OBJECT
public:
    explicit TDialogSchedDepend(QWidget* parent = nullptr);
    ~TDialogSchedDepend() override;

    // The connection of the last drawing; the boxes' links draw on it again.
    TSQLConnection* FSqlConn = nullptr;

    // Draws the chart of one object on its type's page; an empty owner means the connection's user.
    // Does not show the dialog. A failing read of a job's row reaches the caller.
    void DrawSchema(TSQLConnection* SQLConn, TqvxType ShedType, const QString& OBJName, const QString& OwnerSchema);

    Ui::DialogSchedDepend* ui() const { return m_ui.get(); }

protected:
    // Nothing to save: the chart only shows.
    void OkClick() override {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawJob(const QString& name, const QString& owner);
    void DrawProgramOrSchedule(TqvxType type, const QString& name, const QString& owner);
    void AddDependentJobs(TqvxType type, TFRSchedObj* mainBox);
    // The page is as large as its boxes need and never smaller than the view.
    void FitPageToView(QScrollArea* sb);
    // Makes the controls of the job boxes in and near the scroll box's view.
    void MakeBoxesInView(QScrollArea* sb);

    std::unique_ptr<Ui::DialogSchedDepend> m_ui;
    TSQLQuery QJobInfo;
    TSQLQuery QProgramData;
    TSQLQuery QScheduleData;
    TSQLQuery QJobList;
};

extern TDialogSchedDepend* DialogSchedDepend;
