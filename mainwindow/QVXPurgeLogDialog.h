#pragma once

#include "core/EditorDialog.h"

#include <memory>

class QTimer;
class TSQLConnection;

namespace Ui {
class FrmPurgeLog;
}

// "Purge Job Log": a job's class, the class's log history, the number and age of the job's log
// entries, and the purge of the job's log down to a number of days.
class TFrmPurgeLog : public TEditorDialog
{
    Q_OBJECT
public:
    explicit TFrmPurgeLog(QWidget* parent = nullptr);
    ~TFrmPurgeLog() override;

    // The job and connection of the next showing; every information label shows "?" until read.
    void PrepareJobInfo(const QString& JobName, TSQLConnection* SQLCon);
    void ReadJobInfo(const QString& JobName, TSQLConnection* SQLCon);
    // Shows the dialog modally; the reading starts once it is on screen.
    int Execute();

    void TMStartTimer();
    void SBPurgeClick();

    Ui::FrmPurgeLog* ui() const { return m_ui.get(); }
    QTimer* TMStart() const { return m_TMStart; }
    QString JobName() const { return FJobName; }

protected:
    void FormShow() override;
    // Nothing to save: purging is done by its own button.
    void OkClick() override {}
    void hideEvent(QHideEvent* event) override;

private:
    // Shows the panel and lets it be painted; false (the panel hidden) when the job's connection was
    // freed meanwhile.
    bool ShowProgress(const QString& caption);

    std::unique_ptr<Ui::FrmPurgeLog> m_ui;
    QTimer* m_TMStart;
    TSQLConnection* FSQLCon = nullptr;
    QString FJobName;
};

extern TFrmPurgeLog* FrmPurgeLog;
