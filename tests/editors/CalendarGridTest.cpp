/*
 * Tests TCalendar, a grid of seven columns and seven rows: row 0 holds weekday headers and rows 1
 * to 6 hold days. The tests cover where days fall for a given start of week, month lengths, month
 * and year moves, date-part setters, picking by click and key, the owner-draw callback, the edge
 * cells and the reporting of handler exceptions. Each test starts from the fixture's C locale,
 * Sunday-first layout and fixed size. The tests check results through CellTextAt, Col/Row and the
 * OnChange signal.
 */
#include "editors/Calendar.h"

#include "platform/Exception.h"
#include "platform/Modal.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kalyx;

namespace {

struct GridFixture : ::testing::Test
{
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        // A fresh calendar has this flag on (see UseCurrentDateIsTurnedOffByADatePartOnly), so
        // every fixture test starts with it off.
        grid.SetUseCurrentDate(false);
        // 0 puts Sunday in column 0. The cases with 1 start the week on Monday.
        grid.SetStartOfWeek(0);
        // Seven 30 by 20 cells plus 6 pixels each way. TheLastColumnAndRowReachTheEdges enlarges
        // this by an uneven remainder.
        grid.resize(7 * 30 + 6, 7 * 20 + 6);
    }
    // The cell that shows day d, or (-1, -1).
    std::pair<int, int> cellOf(int d) const
    {
        // Only rows 1 to 6 are scanned, because row 0 holds weekday names. The first cell whose
        // text equals the number wins.
        for (int r = 1; r <= 6; ++r)
            for (int c = 0; c < 7; ++c)
                if (grid.CellTextAt(c, r) == QString::number(d))
                    return {c, r};
        return {-1, -1};
    }
    TCalendar grid;
};

// Zero-padded "YYYY-MM-DD", so results compare directly with the expected strings.
QString ymd(const TCalendar& g)
{
    return QString::asprintf("%04d-%02d-%02d", g.Year(), g.Month(), g.Day());
}

} // namespace

TEST_F(GridFixture, DayOneStandsInTheColumnOfItsWeekday)
{
    struct Case
    {
        int startOfWeek, y, m;
        int col1, row1;       // cell of day 1
        int colLast, rowLast; // cell of the month's last day
        const char* header0;
    } cases[] = {
        {0, 2026, 2, 0, 1, 6, 4, "Sun"}, // 1 Feb 2026 is a Sunday
        {0, 2025, 3, 6, 1, 1, 6, "Sun"}, // 1 Mar 2025 a Saturday: offset -5, day 31 in column 1 of row 6
        {1, 2026, 2, 6, 1, 5, 5, "Mon"}, // week from Monday: Sunday the 1st is in column 6
        {1, 2024, 1, 0, 1, 2, 5, "Mon"}, // 1 Jan 2024 a Monday
    };
    // Worked case: 1 Mar 2025 is a Saturday, so with a Sunday start it sits at index 6 of the
    // days. Day 31 is at index 36, which is row 1 + 36 / 7 = 6 and column 36 % 7 = 1.
    for (const Case& c : cases) {
        grid.SetStartOfWeek(c.startOfWeek);
        grid.SetCalendarDate(encodeDate(c.y, c.m, 1));
        const int last = grid.CurrentMonthLength();
        EXPECT_EQ(cellOf(1), std::make_pair(c.col1, c.row1)) << c.y << "-" << c.m;
        EXPECT_EQ(cellOf(last), std::make_pair(c.colLast, c.rowLast)) << c.y << "-" << c.m;
        EXPECT_EQ(grid.CellTextAt(0, 0), QString::fromLatin1(c.header0));
        // Setting the date to the 1st also moves the selection onto that cell.
        EXPECT_EQ(grid.Col(), c.col1);
        EXPECT_EQ(grid.Row(), c.row1);
        // The cell just after the last day must be empty. When the last day is in column 6, that
        // cell wraps to column 0 of the next row; for February 2026 it is (0, 5).
        EXPECT_TRUE(
            grid.CellTextAt(c.colLast + 1 > 6 ? 0 : c.colLast + 1, c.colLast + 1 > 6 ? c.rowLast + 1 : c.rowLast)
                .isEmpty());
    }
}

TEST_F(GridFixture, FebruaryLengthFollowsTheGregorianRule)
{
    // 2100 divides by 100 but not by 400, so it has 28 days; 2000 divides by 400, so it has 29.
    const std::pair<int, int> cases[] = {{2024, 29}, {2100, 28}, {2000, 29}, {2026, 28}};
    for (auto [year, days] : cases) {
        grid.SetCalendarDate(encodeDate(year, 2, 10));
        EXPECT_EQ(grid.CurrentMonthLength(), days) << year;
        EXPECT_NE(cellOf(days).first, -1) << year;
        // The month's last day has a cell, and the day after it has none.
        EXPECT_EQ(cellOf(days + 1).first, -1) << year;
    }
}

TEST_F(GridFixture, MovesByMonthAndYearKeepTheDayWhereItExistsAndRaiseOneChange)
{
    struct Case
    {
        TDateTime from;
        void (TCalendar::*move)();
        const char* expected;
    } cases[] = {
        {encodeDate(2024, 1, 31), &TCalendar::NextMonth, "2024-02-29"},
        {encodeDate(2026, 1, 31), &TCalendar::NextMonth, "2026-02-28"},
        {encodeDate(2026, 3, 31), &TCalendar::PrevMonth, "2026-02-28"},
        {encodeDate(2026, 12, 15), &TCalendar::NextMonth, "2027-01-15"},
        {encodeDate(2026, 1, 15), &TCalendar::PrevMonth, "2025-12-15"},
        {encodeDate(2024, 2, 29), &TCalendar::NextYear, "2025-02-28"},
        {encodeDate(2024, 2, 29), &TCalendar::PrevYear, "2023-02-28"},
        {encodeDate(2028, 2, 29), &TCalendar::NextYear, "2029-02-28"},
        {encodeDate(2026, 7, 4), &TCalendar::PrevYear, "2025-07-04"},
    };
    for (const Case& c : cases) {
        grid.SetCalendarDate(c.from + 0.5);
        QSignalSpy spy(&grid, &TCalendar::OnChange);
        (grid.*c.move)();
        EXPECT_EQ(ymd(grid), QLatin1String(c.expected));
        // Each move raises exactly one OnChange. When the day does not exist in the target month,
        // the move gives the month's last day, so 31 Jan 2024 becomes 29 Feb 2024.
        EXPECT_EQ(spy.count(), 1) << c.expected;
        EXPECT_EQ(grid.CalendarDate(), std::floor(grid.CalendarDate())) << "time of day dropped";
        // The selected cell follows the new day.
        EXPECT_EQ(grid.CellTextAt(grid.Col(), grid.Row()), QString::number(grid.Day()));
    }
}

TEST_F(GridFixture, DatePartWritesIgnoreOutOfRangeAndUnchangedValues)
{
    struct Case
    {
        int index; // 1 year, 2 month, 3 day
        int value;
        const char* expected;
        int changes;
    } cases[] = {
        {2, 13, "2026-01-31", 0}, {3, 0, "2026-01-31", 0}, {3, 32, "2026-01-31", 0}, {3, 31, "2026-01-31", 0},
        {1, 0, "2026-01-31", 0},  {3, 5, "2026-01-05", 1}, {2, 3, "2026-03-31", 1},  {1, 2030, "2030-01-31", 1},
    };
    for (const Case& c : cases) {
        grid.SetCalendarDate(encodeDate(2026, 1, 31));
        QSignalSpy spy(&grid, &TCalendar::OnChange);
        if (c.index == 1)
            grid.SetYear(c.value);
        else if (c.index == 2)
            grid.SetMonth(c.value);
        else
            grid.SetDay(c.value);
        EXPECT_EQ(ymd(grid), QLatin1String(c.expected)) << c.index << " " << c.value;
        EXPECT_EQ(spy.count(), c.changes) << c.index << " " << c.value;
    }
}

TEST_F(GridFixture, ImpossibleDateRaisesAndKeepsTheDate)
{
    struct Case
    {
        TDateTime from;
        int index, value;
    } cases[] = {
        {encodeDate(2026, 1, 31), 2, 2},    // 31 February
        {encodeDate(2026, 3, 31), 2, 4},    // 31 April
        {encodeDate(2028, 2, 29), 1, 2029}, // 29 February in a common year
    };
    for (const Case& c : cases) {
        grid.SetCalendarDate(c.from);
        QSignalSpy spy(&grid, &TCalendar::OnChange);
        // Unlike the ignored values above, a valid part that makes an impossible date, such as
        // month 2 on the 31st, throws EConvertError.
        EXPECT_THROW(c.index == 1 ? grid.SetYear(c.value) : grid.SetMonth(c.value), EConvertError);
        EXPECT_EQ(grid.CalendarDate(), c.from);
        EXPECT_EQ(spy.count(), 0);
        // A failed write leaves the flag off as well as the date unchanged.
        EXPECT_FALSE(grid.UseCurrentDate());
    }
}

TEST_F(GridFixture, UseCurrentDateIsTurnedOffByADatePartOnly)
{
    // A separate instance, so it keeps the constructor's default rather than the fixture's.
    TCalendar fresh;
    EXPECT_TRUE(fresh.UseCurrentDate());
    // Setting the whole date leaves the flag on; only SetDay turns it off.
    fresh.SetCalendarDate(encodeDate(2026, 5, 5));
    EXPECT_TRUE(fresh.UseCurrentDate());
    fresh.SetDay(6);
    EXPECT_FALSE(fresh.UseCurrentDate());
}

TEST_F(GridFixture, ClicksAndKeysPickDaysAndSkipEmptyCells)
{
    grid.show();
    grid.SetCalendarDate(encodeDate(2026, 2, 10)); // 1 Feb 2026 in column 0 of row 1, the 28th in column 6 of row 4
    QSignalSpy spy(&grid, &TCalendar::OnChange);
    // Clicks land at the centre of a cell's rectangle.
    auto click = [this](int c, int r) { QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(c, r).center()); };

    // With the 1st at index 0, the 11th is index 10, which is row 1 + 10 / 7 = 2 and column 3.
    click(3, 2); // the 11th
    EXPECT_EQ(ymd(grid), "2026-02-11");
    EXPECT_EQ(spy.count(), 1);

    // Clicking the cell that is already selected raises no change.
    click(3, 2); // the selected cell again
    EXPECT_EQ(spy.count(), 1);

    click(0, 5); // empty cell after the 28th
    EXPECT_EQ(ymd(grid), "2026-02-11");
    EXPECT_EQ(spy.count(), 1);
    // A click on an empty cell moves neither the date nor the selection.
    EXPECT_EQ(std::make_pair(grid.Col(), grid.Row()), std::make_pair(3, 2));

    click(2, 0); // the header row
    EXPECT_EQ(ymd(grid), "2026-02-11");

    // Right moves one day and Down moves seven, so the 12th becomes the 19th.
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(ymd(grid), "2026-02-12");
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(ymd(grid), "2026-02-19");
    EXPECT_EQ(spy.count(), 3);
    QTest::keyClick(&grid, Qt::Key_Down);
    // The first Down gives the 26th. The second would land on the empty cell below it and is
    // ignored, so the count stays at 4.
    QTest::keyClick(&grid, Qt::Key_Down); // below the 26th lies an empty cell
    EXPECT_EQ(ymd(grid), "2026-02-26");
    EXPECT_EQ(spy.count(), 4);

    grid.SetReadOnly(true);
    // In read-only mode clicks pick nothing.
    click(0, 1);
    EXPECT_EQ(ymd(grid), "2026-02-26");
}

TEST_F(GridFixture, DrawEventFollowsEachPaintedCellWithItsText)
{
    grid.SetCalendarDate(encodeDate(2026, 2, 10));
    QStringList seen;
    grid.SetOnMyDrawCell(
        [&](TCalendar* s, int c, int r, QRect& rect, TGridDrawState state, const QString& text, QPainter& p) {
            EXPECT_EQ(s, &grid);
            EXPECT_EQ(rect, grid.CellRect(c, r));
            EXPECT_EQ(text, grid.CellTextAt(c, r));
            // gdFixed is set only for the header row, and gdSelected only for the selected cell.
            EXPECT_EQ(bool(state & gdFixed), r == 0);
            EXPECT_EQ(bool(state & gdSelected), c == grid.Col() && r == grid.Row());
            seen << QString::asprintf("%d,%d", c, r);
            if (text == "20")
                p.fillRect(rect, Qt::yellow);
        });
    QImage image(grid.size(), QImage::Format_RGB32);
    grid.render(&image);
    // 49 calls, the number of cells in a 7 by 7 grid.
    EXPECT_EQ(seen.size(), 49);
    const auto [c20, r20] = cellOf(20);
    EXPECT_EQ(image.pixelColor(grid.CellRect(c20, r20).topLeft() + QPoint(1, 1)), QColor(Qt::yellow));
    const auto [c21, r21] = cellOf(21);
    EXPECT_NE(image.pixelColor(grid.CellRect(c21, r21).topLeft() + QPoint(1, 1)), QColor(Qt::yellow));
}

// A size that does not split evenly into seven columns and rows: the last ones take the rest, to the
// edges, and a click there lands in them.
TEST_F(GridFixture, TheLastColumnAndRowReachTheEdges)
{
    // Adds 5 pixels of width and 4 of height beyond an even split.
    grid.resize(7 * 30 + 6 + 5, 7 * 20 + 6 + 4);
    QImage image(grid.size(), QImage::Format_RGB32);
    grid.render(&image);
    const QColor band = grid.palette().color(QPalette::Mid);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // The pixel at the bottom edge under each last-row cell, and at the right edge beside each
        // last-column cell, must not be the palette's Mid colour.
        EXPECT_NE(image.pixelColor(grid.CellRect(i, 6).center().x(), grid.height() - 1), band);
        EXPECT_NE(image.pixelColor(grid.width() - 1, grid.CellRect(6, i).center().y()), band);
    }
    // August 2026 begins on a Saturday and has six weeks: its 1st is at the right edge, its 30th at the bottom.
    grid.SetCalendarDate(encodeDate(2026, 8, 10));
    // The 1st of August 2026 is at column 6 of row 1. The 30th is at index 29 + 6 = 35, which is
    // column 0 of row 6. The clicks at the extreme edge pixels must land in these cells.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(grid.width() - 1, grid.CellRect(6, 1).center().y()));
    EXPECT_EQ(ymd(grid), "2026-08-01");
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(1, grid.height() - 1));
    EXPECT_EQ(ymd(grid), "2026-08-30");
}

TEST_F(GridFixture, AnExceptionInAnOwnersHandlerIsReportedNotPropagated)
{
    grid.show();
    grid.SetCalendarDate(encodeDate(2026, 2, 10));
    // Every change now reaches a handler that throws.
    QObject::connect(&grid, &TCalendar::OnChange, [] { throw Exception(QStringLiteral("owner failed")); });
    struct Input
    {
        const char* how;
        std::function<void()> act;
    } inputs[] = {
        {"click", [this] { QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(3, 2).center()); }},
        {"key", [this] { QTest::keyClick(&grid, Qt::Key_Right); }},
    };
    for (const Input& i : inputs) {
        // The record of asked boxes is cleared and one answer is queued for the error box each
        // input is expected to raise.
        ModalService::clearAsked();
        ModalService::pushAnswer({});
        EXPECT_NO_THROW(i.act()) << i.how;
        // Exactly one box is shown, carrying the handler's message and the Error icon, while the
        // input itself throws nothing.
        ASSERT_EQ(ModalService::asked().size(), 1) << i.how;
        EXPECT_EQ(ModalService::asked().first().text, "owner failed");
        EXPECT_EQ(ModalService::asked().first().icon, MsgIcon::Error);
    }
}
