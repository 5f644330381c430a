#pragma once

#include "core/QVX_DBMS_Scheduler_Util.h"

#include "core/EditorDialog.h"

#include <memory>

class QPainter;
class TSpinEdit;

namespace Ui {
class FormIntervalCheck;
}

// The "Check Interval" dialog: the coming run times of a job's, a schedule's or a bare calendaring
// expression, computed by the server, as a list, as yellow days in a month grid and per day.
class TFormIntervalCheck : public TEditorDialog
{
    Q_OBJECT
public:
    explicit TFormIntervalCheck(QWidget* parent = nullptr);
    ~TFormIntervalCheck() override;

    TEvaluateObjectType EvaluateType = teotExpression;
    QString ObjectOrExpression;
    // The end date of what is checked (0: none): no run after it is listed. PrepareData reads it
    // for a job or a schedule and clears it for an expression, whose caller may set it afterwards.
    TDateTime EndDate = 0;
    // The zone the start and the listed runs are in, as the server names it; a time is shown with it
    // where it is not the desktop's. PrepareData reads it for a job or a schedule and clears it for an
    // expression, whose caller may set it afterwards.
    QString Zone;

    // Fills expression, start and note for EvaluateType / ObjectOrExpression; false (after telling
    // the user) when the object's expression and start could not be read.
    bool PrepareData();

    void ResetAll();
    void SetControls();
    void EvaluateExpression();
    void ShowRunTimesOfDay();
    bool IsRunDay(quint16 year, quint16 month, quint16 day) const;

    Ui::FormIntervalCheck* ui() const { return m_ui.get(); }
    const TArrayOfDateTime& EvaluatedStamps() const { return FEvaluatedStamps; }
    QString DerivedSchedName() const { return FDerivedSchedName; }

    // Each showing: the results of an earlier opening go.
    void FormShow() override;
    void SBevalClick();

protected:
    // Nothing to save: the dialog only looks.
    void OkClick() override {}

private:
    void ClndrMyDrawCell(int ACol, int ARow, QRect& Rect, int State, const QString& Text, QPainter& Canvas);
    void SPMonthChange();
    void SPYearChange();
    static void SpinExit(TSpinEdit* spin);
    TDateTime StartTime() const;
    void dropRunsAfterTheEnd();
    // The coming runs of a PL/SQL date expression, each evaluated at the run before; false with the server's
    // message.
    bool EvaluatePlsqlRuns(const QString& expression, TDateTime start, int count, QString& errText);

    std::unique_ptr<Ui::FormIntervalCheck> m_ui;
    QString FDerivedSchedName;
    TArrayOfDateTime FEvaluatedStamps;
    // Prepared for a job with its own interval: its next run, the start, is listed itself.
    bool FListFromStart = false;
};

extern TFormIntervalCheck* FormIntervalCheck;
