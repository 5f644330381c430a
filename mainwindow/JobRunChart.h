#pragma once

#include "platform/DateTime.h"

#include <QChartView>
#include <QPointF>
#include <QVector>

class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

// The run chart of the job statistics: one line of CPU seconds and one of duration seconds over the
// start time of each run. The mouse only changes the view, as the chart's help file tells: the wheel
// zooms in and out, a left drag zooms into the dragged area, a right drag scrolls, a double click
// shows all runs again.
class TJobRunChart : public QChartView
{
    Q_OBJECT
public:
    explicit TJobRunChart(QWidget* parent = nullptr);

    QLineSeries* Series1() const { return m_series1; }
    QLineSeries* Series2() const { return m_series2; }
    QDateTimeAxis* AxisX() const { return m_axisX; }
    QValueAxis* AxisY() const { return m_axisY; }

    // Empties both lines and shows the empty chart as it was first drawn.
    void Clear();
    // The runs as (start, CPU seconds, duration seconds), in any order; each line keeps its points
    // in ascending order of time. A start outside the years 1 to 9999 (or no number) is left out.
    struct Run
    {
        TDateTime start;
        double cpuSeconds;
        double durationSeconds;
    };
    void SetRuns(QVector<Run> runs);
    // The whole interval of the runs on both axes.
    void ShowAll();

    // The top and the step of a value axis from 0 that holds the value with some room above it, on round
    // numbers (1, 2 or 5 times a power of ten) in at most eight steps.
    struct ValueScale
    {
        double top;
        double step;
    };
    static ValueScale RoundScale(double highest);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void PlaceSeries(QLineSeries* series);
    // The value axis from 0 to the highest value of the lines on show.
    void FitValueAxis();

    QLineSeries* m_series1;
    QLineSeries* m_series2;
    QDateTimeAxis* m_axisX;
    QValueAxis* m_axisY;
    // The full ranges of the runs shown: the time, and the highest value of each line.
    qreal m_minX = 0, m_maxX = 0, m_maxCpu = 0, m_maxDuration = 0;
    bool m_scrolling = false;
    QPointF m_lastScrollPos;
};
