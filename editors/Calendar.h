#pragma once

#include "platform/DateTime.h"

#include <QRect>
#include <QWidget>

#include <functional>

class QPainter;

// First weekday shown in column 0: 0 Sunday, 1 Monday, up to 6 Saturday.
using TDayOfWeek = int;

// The grid's draw state of a cell.
enum TGridDrawStateFlag
{
    gdSelected = 1,
    gdFocused = 2,
    gdFixed = 4
};
using TGridDrawState = int;

class TCalendar;
// Raised after a cell and its text are painted; the painter is the grid's canvas for that cell.
using TDrawCellEventExt = std::function<void(TCalendar* Sender, int ACol, int ARow, QRect& Rect, TGridDrawState State,
                                             const QString& Text, QPainter& Canvas)>;

// The month grid: a header row with the short weekday names and six week rows of one month, the
// day of CalendarDate being the current cell.
class TCalendar : public QWidget
{
    Q_OBJECT
public:
    explicit TCalendar(QWidget* parent = nullptr);

    TDateTime CalendarDate() const { return FDate; }
    void SetCalendarDate(TDateTime value);
    int Day() const { return ReadDatePart(3); }
    int Month() const { return ReadDatePart(2); }
    int Year() const { return ReadDatePart(1); }
    void SetDay(int value) { WriteDatePart(3, value); }
    void SetMonth(int value) { WriteDatePart(2, value); }
    void SetYear(int value) { WriteDatePart(1, value); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    TDayOfWeek StartOfWeek() const { return FStartOfWeek; }
    void SetStartOfWeek(TDayOfWeek value);
    bool UseCurrentDate() const { return FUseCurrentDate; }
    void SetUseCurrentDate(bool value);
    int GridLineWidth() const { return m_gridLineWidth; }
    void SetGridLineWidth(int value);
    void SetOnMyDrawCell(TDrawCellEventExt handler) { FOnMyDrawCell = std::move(handler); }

    int Col() const { return m_col; }
    int Row() const { return m_row; }
    QRect CellRect(int ACol, int ARow) const;
    QString CellTextAt(int ACol, int ARow) const;

    virtual int MonthLength(int year, int month) const;
    int CurrentMonthLength() const { return MonthLength(Year(), Month()); }
    virtual bool LeapYear(int year) const;

    void NextMonth() { MoveMonths(1); }
    void PrevMonth() { MoveMonths(-1); }
    void NextYear() { MoveYears(1); }
    void PrevYear() { MoveYears(-1); }
    virtual void UpdateCalendar();

    QSize sizeHint() const override { return QSize(7 * 30, 7 * 20); }

signals:
    void OnChange();
    void Clicked();

protected:
    void DateChanged() { emit OnChange(); }
    void MoveMonths(int months);
    void MoveYears(int years);
    virtual void Click();
    virtual bool SelectCell(int ACol, int ARow) const;
    virtual void DrawCell(QPainter& p, int ACol, int ARow, QRect Rect, TGridDrawState State);
    int ReadDatePart(int index) const;
    void WriteDatePart(int index, int value);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool MoveCurrent(int ACol, int ARow);
    void ResizeCells(int W, int H);

    TDateTime FDate = 0;
    int FMonthOffset = 1;
    bool FReadOnly = false;
    TDayOfWeek FStartOfWeek = 0;
    bool FUpdating = false;
    bool FUseCurrentDate = true;
    TDrawCellEventExt FOnMyDrawCell;

    int m_col = 0;
    int m_row = 1;
    int m_gridLineWidth = 1;
    int m_colWidth = 30;
    int m_rowHeight = 20;
    bool m_pressed = false;
};
