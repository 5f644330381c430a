#include "Calendar.h"

#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/Guard.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace kalyx;

namespace {

TDateTime today()
{
    return std::floor(Clock::nowDateTime());
}

// The date encoding refuses what is no date (31 February) instead of returning "no date".
TDateTime encodeValidDate(int year, int month, int day)
{
    if (!QDate::isValid(year, month, day))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return encodeDate(year, month, day);
}

} // namespace

TCalendar::TCalendar(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    FDate = today();
    UpdateCalendar();
}

void TCalendar::SetCalendarDate(TDateTime value)
{
    FDate = value;
    UpdateCalendar();
    DateChanged();
}

void TCalendar::SetStartOfWeek(TDayOfWeek value)
{
    if (value == FStartOfWeek)
        return;
    FStartOfWeek = value;
    UpdateCalendar();
}

void TCalendar::SetUseCurrentDate(bool value)
{
    if (value == FUseCurrentDate)
        return;
    FUseCurrentDate = value;
    if (value) {
        FDate = today();
        UpdateCalendar();
    }
}

void TCalendar::SetGridLineWidth(int value)
{
    m_gridLineWidth = qMax(0, value);
    ResizeCells(width(), height());
    update();
}

int TCalendar::MonthLength(int year, int month) const
{
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return lengths[month - 1] + ((month == 2 && LeapYear(year)) ? 1 : 0);
}

bool TCalendar::LeapYear(int year) const
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int TCalendar::ReadDatePart(int index) const
{
    const DateTimeParts p = decodeDateTime(FDate);
    switch (index) {
    case 1:
        return p.year;
    case 2:
        return p.month;
    case 3:
        return p.day;
    default:
        return -1;
    }
}

void TCalendar::WriteDatePart(int index, int value)
{
    if (value < 1 || index < 1 || index > 3)
        return;
    if (index == 2 && value > 12)
        return;
    if (index == 3 && value > CurrentMonthLength())
        return;
    int parts[4] = {0, Year(), Month(), Day()};
    if (parts[index] == value)
        return;
    parts[index] = value;
    FDate = encodeValidDate(parts[1], parts[2], parts[3]);
    FUseCurrentDate = false;
    UpdateCalendar();
    DateChanged();
}

void TCalendar::MoveMonths(int months)
{
    const int cur = Day();
    const int y = Year();
    const int m = Month();
    const TDateTime edge = months > 0 ? encodeDate(y, m, MonthLength(y, m)) : encodeDate(y, m, 1);
    const QDate reached = toQDateTime(edge + months).date();
    const int length = MonthLength(reached.year(), reached.month());
    SetCalendarDate(encodeDate(reached.year(), reached.month(), cur < length ? cur : length));
}

void TCalendar::MoveYears(int years)
{
    // 29 February falls back to the 28th in the same step, so the owner hears of one change only.
    const int y = Year() + years;
    const int m = Month();
    int d = Day();
    if (d > MonthLength(y, m))
        d = MonthLength(y, m);
    FDate = encodeValidDate(y, m, d);
    FUseCurrentDate = false;
    UpdateCalendar();
    DateChanged();
}

void TCalendar::UpdateCalendar()
{
    FUpdating = true;
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{FUpdating};
    const DateTimeParts p = decodeDateTime(FDate);
    const QDate first(p.year, p.month, 1);
    const int w = first.dayOfWeek() % 7 + 1;
    const int a = (w - FStartOfWeek + 7) % 7;
    FMonthOffset = a == 0 ? -5 : 2 - a;
    MoveCurrent((p.day - FMonthOffset) % 7, (p.day - FMonthOffset) / 7 + 1);
    update();
}

QString TCalendar::CellTextAt(int ACol, int ARow) const
{
    if (ARow == 0) {
        const int n = (FStartOfWeek + ACol) % 7 + 1; // 1 is Sunday
        return QLocale().dayName(n == 1 ? 7 : n - 1, QLocale::ShortFormat);
    }
    const int d = FMonthOffset + ACol + (ARow - 1) * 7;
    if (d >= 1 && d <= CurrentMonthLength())
        return QString::number(d);
    return QString();
}

bool TCalendar::SelectCell(int ACol, int ARow) const
{
    if (FReadOnly && !FUpdating)
        return false;
    if (ARow < 1 || ARow > 6 || ACol < 0 || ACol > 6)
        return false;
    return !CellTextAt(ACol, ARow).isEmpty();
}

bool TCalendar::MoveCurrent(int ACol, int ARow)
{
    if (!SelectCell(ACol, ARow))
        return false;
    if (ACol != m_col || ARow != m_row) {
        m_col = ACol;
        m_row = ARow;
        update();
    }
    return true;
}

void TCalendar::Click()
{
    emit Clicked();
    const QString text = CellTextAt(m_col, m_row);
    if (!text.isEmpty())
        SetDay(text.toInt());
}

QRect TCalendar::CellRect(int ACol, int ARow) const
{
    // The last column and row take what the even split leaves over: no grey band at the edges.
    const int x = ACol * (m_colWidth + m_gridLineWidth), y = ARow * (m_rowHeight + m_gridLineWidth);
    return QRect(x, y, ACol == 6 ? qMax(m_colWidth, width() - x) : m_colWidth,
                 ARow == 6 ? qMax(m_rowHeight, height() - y) : m_rowHeight);
}

void TCalendar::DrawCell(QPainter& p, int ACol, int ARow, QRect Rect, TGridDrawState State)
{
    // The grid's own part: background and, for the current cell, the focus frame.
    QColor back = palette().color(QPalette::Base);
    QColor fore = palette().color(QPalette::Text);
    if (State & gdFixed) {
        back = palette().color(QPalette::Button);
        fore = palette().color(QPalette::ButtonText);
    } else if (State & gdSelected) {
        back = palette().color(QPalette::Highlight);
        fore = palette().color(QPalette::HighlightedText);
    }
    p.fillRect(Rect, back);
    const QString text = CellTextAt(ACol, ARow);
    const QFontMetrics fm = p.fontMetrics();
    p.setPen(fore);
    p.setClipRect(Rect);
    p.drawText(Rect.left() + (Rect.width() - fm.horizontalAdvance(text)) / 2,
               Rect.top() + (Rect.height() - fm.height()) / 2 + fm.ascent(), text);
    p.setClipping(false);
    if (FOnMyDrawCell) {
        p.save();
        FOnMyDrawCell(this, ACol, ARow, Rect, State, text, p);
        p.restore();
    }
    if (State & gdFocused) {
        p.setPen(QPen(fore, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(Rect.adjusted(0, 0, -1, -1));
    }
}

void TCalendar::paintEvent(QPaintEvent*)
{
    RunGuarded([this] {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Mid));
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 7; ++c) {
                TGridDrawState state = 0;
                if (r == 0)
                    state |= gdFixed;
                else if (c == m_col && r == m_row) {
                    state |= gdSelected;
                    if (hasFocus())
                        state |= gdFocused;
                }
                DrawCell(p, c, r, CellRect(c, r), state);
            }
    });
}

void TCalendar::ResizeCells(int W, int H)
{
    m_colWidth = qMax(1, (W - 6 * m_gridLineWidth) / 7);
    m_rowHeight = qMax(1, (H - 6 * m_gridLineWidth) / 7);
}

void TCalendar::resizeEvent(QResizeEvent*)
{
    ResizeCells(width(), height());
}

void TCalendar::mousePressEvent(QMouseEvent* event)
{
    RunGuarded([this, event] {
        if (event->button() != Qt::LeftButton)
            return;
        const QPoint pos = event->position().toPoint();
        const int c = qMin(6, pos.x() / (m_colWidth + m_gridLineWidth));
        const int r = qMin(6, pos.y() / (m_rowHeight + m_gridLineWidth));
        MoveCurrent(c, r);
        m_pressed = true;
    });
}

void TCalendar::mouseReleaseEvent(QMouseEvent* event)
{
    RunGuarded([this, event] {
        if (event->button() != Qt::LeftButton || !m_pressed)
            return;
        m_pressed = false;
        Click();
    });
}

void TCalendar::keyPressEvent(QKeyEvent* event)
{
    RunGuarded([this, event] {
        int dc = 0, dr = 0;
        switch (event->key()) {
        case Qt::Key_Left:
            dc = -1;
            break;
        case Qt::Key_Right:
            dc = 1;
            break;
        case Qt::Key_Up:
            dr = -1;
            break;
        case Qt::Key_Down:
            dr = 1;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
        }
        // Like the grid, a move the selection filter refuses leaves the current cell where it is.
        if (MoveCurrent(m_col + dc, m_row + dr))
            Click();
    });
}
