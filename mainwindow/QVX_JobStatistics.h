#pragma once

#include "core/EditorDialog.h"

#include "platform/DateTime.h"

#include <QVector>

#include <memory>

class QTimer;
class TSQLConnection;
class TSQLQuery;
class TSimpleDataSet;

namespace Ui {
class FormJobStat;
}

// "Job Statistics": a job's state and definition, the shortest, longest and total duration and CPU
// time of its runs in an interval, a chart of the runs, and on its second tab the job's run details
// or log with a state filter.
class TFormJobStat : public TEditorDialog
{
    Q_OBJECT
public:
    explicit TFormJobStat(QWidget* parent = nullptr);
    ~TFormJobStat() override;

    // The connection every query of the window uses; set by the caller, not owned.
    TSQLConnection* SQLCon = nullptr;

    QString JobName() const { return FJobName; }
    void SetJobName(const QString& name);

    // Resets the window for a new job and shows tab TabIndex (0 statistics, 1 log).
    void Prepare(int TabIndex);
    TDateTime GetStartInterval() const;
    TDateTime GetEndInterval() const;
    void RunAnalyze();
    void ReadLog();

    void SpeedButton1Click() { RunAnalyze(); }
    void SpeedButton2Click() { ReadLog(); }
    void Label17Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SBPurgeLogClick();
    void RGLogSourceClick();
    void CHBViewCPUClick();
    void CHBViewDurationClick();
    void DBGridLogColResize();

    Ui::FormJobStat* ui() const { return m_ui.get(); }
    TSimpleDataSet* SDLog() const { return m_SDLog.get(); }
    // Waits for a column resize to settle before the widths are saved.
    QTimer* ColResizeTimer() const { return m_colResizeTimer; }
    // How long column widths must stay unchanged before they are saved.
    static constexpr int kColResizeSettleMs = 400;

protected:
    // Nothing to save: the window only looks.
    void OkClick() override {}
    void FormShow() override;
    void hideEvent(QHideEvent* event) override;

private:
    // Waits for the progress panel to be painted; false (the connection forgotten) when the connection,
    // set before, was freed while messages ran.
    bool DelayWithMessagesKeeping(TSQLConnection*& connection);
    void FormCreate();
    void ClearStatistics();
    // Saves widths still waiting for their resize to settle, into the section of the source shown.
    void FlushColumnWidths();
    void SaveColumnWidths();
    void OpenQuery(TSQLQuery& query, const QStringList& sql);
    // Until the user sets the end of the interval, it is the current time.
    void EndAtNow();
    void ShowInterval();

    std::unique_ptr<Ui::FormJobStat> m_ui;
    std::unique_ptr<TSQLQuery> m_SQLJobState;
    std::unique_ptr<TSQLQuery> m_SQLStat;
    std::unique_ptr<TSQLQuery> m_SQLStatData;
    std::unique_ptr<TSimpleDataSet> m_SDLog;
    QTimer* m_colResizeTimer;
    QVector<QIcon> m_stateImages;
    QString FJobName;
    // True while the log is read: widths set by loading are not the user's.
    bool DisabledColResize = false;
    // The user changed the end pickers; "Now" makes the end follow the clock again.
    bool m_endSetByUser = false;
    bool m_settingEnd = false;
};

extern TFormJobStat* FormJobStat;
