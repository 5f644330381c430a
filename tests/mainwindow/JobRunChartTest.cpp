#include "mainwindow/JobRunChart.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QImage>
#include <QLineSeries>
#include <QTest>
#include <QValueAxis>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace kalyx;

namespace {
// Ten days of runs, one a day, given newest first with one out of place.
QVector<TJobRunChart::Run> shuffledRuns()
{
    const TDateTime first = encodeDateTime(2030, 3, 1, 1, 0, 0);
    QVector<TJobRunChart::Run> runs;
    for (int d : {9, 8, 2, 7, 6, 5, 4, 3, 1, 0})
        runs.append({first + d, 100.0 + d, 400.0 + 10 * d});
    return runs;
}

qreal msecs(TDateTime t)
{
    return qreal(toQDateTime(t).toMSecsSinceEpoch());
}

struct Range
{
    qreal min, max;
};
Range xRange(TJobRunChart& c)
{
    return {qreal(c.AxisX()->min().toMSecsSinceEpoch()), qreal(c.AxisX()->max().toMSecsSinceEpoch())};
}

// Pixels close to a colour in a picture of the widget.
int pixelsNear(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
                    std::abs(p.blue() - colour.blue()) <
                40)
                ++n;
        }
    return n;
}
} // namespace

class JobRunChartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chart.resize(640, 420);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        chart.SetRuns(shuffledRuns());
        QApplication::processEvents();
    }
    QWidget* vp() { return chart.viewport(); }
    QPoint plotPoint(qreal fx, qreal fy)
    {
        const QRectF a = chart.chart()->plotArea();
        return chart.mapFromScene(
            chart.chart()->mapToScene(QPointF(a.left() + a.width() * fx, a.top() + a.height() * fy)));
    }

    TJobRunChart chart;
};

TEST_F(JobRunChartTest, PointsInTimeOrderWithTheirOwnValues)
{
    for (QLineSeries* s : {chart.Series1(), chart.Series2()}) {
        const QList<QPointF> p = s->points();
        ASSERT_EQ(p.size(), 10);
        EXPECT_TRUE(
            std::is_sorted(p.begin(), p.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
    }
    const TDateTime first = encodeDateTime(2030, 3, 1, 1, 0, 0);
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(chart.Series1()->at(d), QPointF(msecs(first + d), 100.0 + d));
        EXPECT_EQ(chart.Series2()->at(d), QPointF(msecs(first + d), 400.0 + 10 * d));
    }
    // The whole interval on show, from the first run to the last.
    const Range r = xRange(chart);
    EXPECT_EQ(r.min, msecs(first));
    EXPECT_EQ(r.max, msecs(first + 9));
    EXPECT_GE(chart.AxisY()->max(), 490);
    EXPECT_EQ(chart.AxisY()->titleText(), QStringLiteral("sec"));
    EXPECT_FALSE(chart.chart()->legend()->isVisible());

    chart.Clear();
    EXPECT_EQ(chart.Series1()->count(), 0);
    EXPECT_EQ(chart.Series2()->count(), 0);
}

TEST_F(JobRunChartTest, RenderedOffscreenInTheColoursOfBothLines)
{
    const QImage image = chart.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(pixelsNear(image, QColor(68, 102, 163)), 50);
    EXPECT_GT(pixelsNear(image, QColor(243, 156, 53)), 50);
    chart.Series2()->setVisible(false);
    QApplication::processEvents();
    EXPECT_LT(pixelsNear(chart.grab().toImage(), QColor(243, 156, 53)), 10);
    // Shown again, the line has its points, its colour and its axes; hiding and showing the other changes
    // nothing of it.
    chart.Series1()->setVisible(false);
    chart.Series1()->setVisible(true);
    chart.Series2()->setVisible(true);
    QApplication::processEvents();
    const QImage again = chart.grab().toImage();
    EXPECT_EQ(again, image);
    for (QLineSeries* s : {chart.Series1(), chart.Series2()}) {
        EXPECT_EQ(s->attachedAxes(), QList<QAbstractAxis*>({chart.AxisX(), chart.AxisY()}));
        EXPECT_GT(s->count(), 0);
    }
}

// A line needs two runs; a single run is drawn as a point of each line's colour, and the next runs
// are lines again.
TEST_F(JobRunChartTest, ASingleRunIsDrawnAsAPoint)
{
    const TDateTime start = encodeDateTime(2030, 3, 1, 1, 0, 0);
    chart.SetRuns({{start, 30.0, 60.0}});
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const QImage one = chart.grab().toImage();
    EXPECT_GT(pixelsNear(one, QColor(68, 102, 163)), 30);
    EXPECT_GT(pixelsNear(one, QColor(243, 156, 53)), 30);
    chart.SetRuns(shuffledRuns());
    for (QLineSeries* s : {chart.Series1(), chart.Series2()})
        EXPECT_TRUE(s->lightMarker().isNull());
}

TEST_F(JobRunChartTest, MouseZoomsScrollsAndShowsAllAgain)
{
    const Range all = xRange(chart);
    const qreal width = all.max - all.min;

    // A left drag over the middle half zooms into it.
    QTest::mousePress(vp(), Qt::LeftButton, Qt::NoModifier, plotPoint(0.25, 0.1));
    QTest::mouseMove(vp(), plotPoint(0.5, 0.5));
    QTest::mouseMove(vp(), plotPoint(0.75, 0.9));
    QTest::mouseRelease(vp(), Qt::LeftButton, Qt::NoModifier, plotPoint(0.75, 0.9));
    const Range zoomed = xRange(chart);
    EXPECT_NEAR(zoomed.min, all.min + width * 0.25, width * 0.02);
    EXPECT_NEAR(zoomed.max, all.min + width * 0.75, width * 0.02);

    // A right drag to the right shows earlier runs, at the same zoom.
    QTest::mousePress(vp(), Qt::RightButton, Qt::NoModifier, plotPoint(0.4, 0.5));
    QTest::mouseMove(vp(), plotPoint(0.5, 0.5));
    QTest::mouseMove(vp(), plotPoint(0.6, 0.5));
    QTest::mouseRelease(vp(), Qt::RightButton, Qt::NoModifier, plotPoint(0.6, 0.5));
    const Range scrolled = xRange(chart);
    EXPECT_LT(scrolled.min, zoomed.min - width * 0.05);
    EXPECT_NEAR(scrolled.max - scrolled.min, zoomed.max - zoomed.min, width * 0.01);

    // A double click shows every run again.
    QTest::mouseDClick(vp(), Qt::LeftButton, Qt::NoModifier, plotPoint(0.5, 0.5));
    const Range back = xRange(chart);
    EXPECT_EQ(back.min, all.min);
    EXPECT_EQ(back.max, all.max);

    // The wheel zooms in, and out again.
    auto wheel = [this](int delta) {
        const QPointF at = plotPoint(0.5, 0.5);
        QWheelEvent e(at, vp()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp(), &e);
    };
    wheel(120);
    const Range in = xRange(chart);
    EXPECT_LT(in.max - in.min, width * 0.9);
    wheel(-120);
    const Range out = xRange(chart);
    EXPECT_NEAR(out.max - out.min, width, width * 0.01);
}

TEST_F(JobRunChartTest, StartsOutsideTheCalendarAreLeftOffTheAxis)
{
    const TDateTime first = encodeDateTime(2030, 3, 1, 1, 0, 0);
    QVector<TJobRunChart::Run> runs = {{first, 1, 2}, {first + 1, 3, 4}};
    // Values a damaged log can hold: no number, beyond any date, before the year 1 or after 9999.
    for (double start : {std::nan(""), std::numeric_limits<double>::infinity(), 1e308, -1e308, -693594.0, 2958466.0})
        runs.append({start, 5, 6});
    chart.SetRuns(runs);
    for (QLineSeries* s : {chart.Series1(), chart.Series2()})
        EXPECT_EQ(s->count(), 2);
    const Range r = xRange(chart);
    EXPECT_EQ(r.min, msecs(first));
    EXPECT_EQ(r.max, msecs(first + 1));
}

// The value axis runs from 0 to a round number above the highest value, in round steps.
TEST(JobRunChartScale, RoundTopAndStepAboveTheHighestValue)
{
    const struct
    {
        double highest, top, step;
    } cases[] = {
        {603.6, 700, 100}, {1056.3, 1200, 200},    {0.35, 0.4, 0.05}, {7, 8, 1},
        {95, 100, 20},     {86399, 100000, 20000}, {0, 1, 0.2},       {-3, 1, 0.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.highest);
        const TJobRunChart::ValueScale s = TJobRunChart::RoundScale(c.highest);
        EXPECT_NEAR(s.top, c.top, c.top * 1e-9);
        EXPECT_NEAR(s.step, c.step, c.step * 1e-9);
        // Room above the highest point, and no more steps than fit beside the chart.
        EXPECT_GT(s.top, c.highest);
        EXPECT_LE(std::lround(s.top / s.step), 8);
    }
}

// A hidden line does not stretch the axis: it follows the lines on show, on round ticks.
TEST_F(JobRunChartTest, TheValueAxisFollowsTheLinesOnShow)
{
    const TDateTime first = encodeDateTime(2030, 3, 1, 1, 0, 0);
    chart.SetRuns({{first, 603.6, 1056.3}, {first + 1, 12, 30}});
    const struct
    {
        bool cpu, duration;
        double top;
        int ticks;
    } cases[] = {{true, false, 700, 8}, {true, true, 1200, 7}, {false, true, 1200, 7}, {false, false, 1, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cpu) + std::to_string(c.duration));
        chart.Series1()->setVisible(c.cpu);
        chart.Series2()->setVisible(c.duration);
        QApplication::processEvents();
        EXPECT_EQ(chart.AxisY()->min(), 0);
        EXPECT_DOUBLE_EQ(chart.AxisY()->max(), c.top);
        EXPECT_EQ(chart.AxisY()->tickCount(), c.ticks);
    }
    // Runs given while a line is hidden: the axis is fitted to the one on show.
    chart.Series1()->setVisible(true);
    chart.Series2()->setVisible(false);
    chart.SetRuns({{first, 40, 900}});
    EXPECT_DOUBLE_EQ(chart.AxisY()->max(), 50);
}
