#pragma once

#include "core/QVXMisc.h"

#include <QFrame>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class TCheckListBox;
class TPageControl;
class TOraCalendarParser;
class TRadioGroup;
class TSpinEdit;
class TSQLConnection;

namespace Ui {
class TFrameRepeat;
}

// Who embeds the frame: the job dialog offers PL/SQL expressions besides calendaring ones.
enum class TRepeatFrameHost
{
    JobDialog,
    Other
};

// The structured editor of a repeat interval: Daily, Weekly, Monthly and Simple Period pages, and a
// page where any expression is typed as text.
class TFrameRepeat : public QFrame
{
    Q_OBJECT
public:
    // The host kind is told here: the host's global form pointer is not yet set while it is made.
    explicit TFrameRepeat(TRepeatFrameHost host, QWidget* parent = nullptr);
    // Any host but the job dialog (the form loader makes it so).
    explicit TFrameRepeat(QWidget* parent = nullptr);
    ~TFrameRepeat() override;

    void PresetAsNewInterval();
    void SetControlsByClndrSyntaxParser(TOraCalendarParser& Parser);
    void SetClndrSyntaxParserFromControls(TOraCalendarParser& Parser);
    QString GetRepeatInternalAsText();
    bool IsOK() const;

    TValuesChangedNotify OnControlsChanged;
    TSQLConnection* SqlConn = nullptr;

    // Handlers as the layout wires them; hosts rewire the Check Syntax button to one of their own
    // that calls SBCheckSyntaxClick.
    void PGCPeriodChange();
    void TPDailyChange();
    void CHBLWeekDaysClickCheck();
    void RFSimpleFreqClick();
    void MComplexChange();
    void ChbDayOfClick();
    static void SEDailyRepeatIntervalExit(TSpinEdit* spin);
    void SBCheckSyntaxClick();
    void CheckSyntax();

    TPageControl* PGCPeriod = nullptr;
    QWidget* TBDaily = nullptr;
    QWidget* TBWeekly = nullptr;
    QWidget* TBMonthly = nullptr;
    QWidget* TBSimplePeriod = nullptr;
    QWidget* TBComplex = nullptr;
    QTimeEdit* TPDaily = nullptr;
    TSpinEdit* SEDailyRepeatInterval = nullptr;
    QTimeEdit* TPWeekly = nullptr;
    TSpinEdit* SEWeeklyRepeatInterval = nullptr;
    TCheckListBox* CHBLWeekDays = nullptr;
    QTimeEdit* TPMonthly = nullptr;
    TCheckListBox* CHBByMonth = nullptr;
    TRadioGroup* ChbDayOf = nullptr;
    TCheckListBox* CHBLDayOfMonth = nullptr;
    TCheckListBox* CHBLDayOfWeek = nullptr;
    TRadioGroup* RGMonthlyEverOrLast = nullptr;
    TRadioGroup* RFSimpleFreq = nullptr;
    TSpinEdit* SPSimpleInterval = nullptr;
    QLabel* LBCapExpression = nullptr;
    QPushButton* SBCheckSyntax = nullptr;
    QPlainTextEdit* MComplex = nullptr;

private:
    void DoControlsChanged();
    void markTab(QWidget* page);
    void showPage(QWidget* page);
    bool pageIsOK() const;
    void fillPage(TOraCalendarParser& Parser);
    void loadControls(TOraCalendarParser& Parser);

    void checkPlsqlExpression(const QString& expression);

    std::unique_ptr<Ui::TFrameRepeat> m_ui;
    TRepeatFrameHost m_host;
};
