#include "JobRunChart.h"

#include "platform/Clock.h"
#include "platform/Guard.h"

#include <QDateTimeAxis>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The empty chart spans one day up to now, with seconds from 0 to 1.
constexpr qreal kDayMsecs = 86400000.0;
// 0001-01-01 and the day after 9999-12-31.
constexpr double kFirstDay = -693593.0;
constexpr double kLastDay = 2958466.0;
// A single run's dot, in pixels.
constexpr int kDotSize = 9;
// A filled circle the size of a line's marker.
QImage dot(const QColor& colour)
{
    QImage image(kDotSize, kDotSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(0.5, 0.5, kDotSize - 1, kDotSize - 1));
    return image;
}

} // namespace

TJobRunChart::TJobRunChart(QWidget* parent)
    : QChartView(parent), m_series1(new QLineSeries()), m_series2(new QLineSeries()), m_axisX(new QDateTimeAxis()),
      m_axisY(new QValueAxis())
{
    auto* chart = new QChart();
    chart->setBackgroundBrush(Qt::white);
    chart->legend()->hide();
    chart->setTitle(QString());
    m_series1->setColor(QColor(68, 102, 163));
    m_series2->setColor(QColor(243, 156, 53));
    m_series1->setName(QStringLiteral("CPU"));
    m_series2->setName(QStringLiteral("Duration"));
    chart->addSeries(m_series1);
    chart->addSeries(m_series2);
    m_axisX->setFormat(QStringLiteral("dd.MM. hh:mm"));
    m_axisY->setTitleText(QStringLiteral("sec"));
    // The ticks are round numbers: they read without trailing zeros.
    m_axisY->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(m_axisX, Qt::AlignBottom);
    chart->addAxis(m_axisY, Qt::AlignLeft);
    for (QLineSeries* s : {m_series1, m_series2}) {
        s->attachAxis(m_axisX);
        s->attachAxis(m_axisY);
        s->setMarkerSize(kDotSize);
    }
    // A hidden line is taken out of the chart, which then neither lays out nor draws its points (all runs of
    // a long log), and comes back on the same axes when shown; the view owns it meanwhile.
    for (QLineSeries* s : {m_series1, m_series2})
        connect(s, &QLineSeries::visibleChanged, this, [this, s] { PlaceSeries(s); });
    // The view made a chart of its own; taking another releases it without freeing it.
    QChart* initial = QChartView::chart();
    setChart(chart);
    delete initial;
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    Clear();
}

void TJobRunChart::Clear()
{
    m_series1->clear();
    m_series2->clear();
    const qreal now = qreal(kalyx::Clock::now().toMSecsSinceEpoch());
    m_minX = now - kDayMsecs;
    m_maxX = now;
    m_maxCpu = m_maxDuration = 0;
    ShowAll();
}

void TJobRunChart::SetRuns(QVector<Run> runs)
{
    // A start outside the calendar (damaged storage) has no place on the axis and would stretch it.
    runs.removeIf([](const Run& r) { return !(r.start >= kFirstDay && r.start < kLastDay); });
    // A log read in the order of its dates mostly has its starts in order already.
    const auto earlier = [](const Run& a, const Run& b) { return a.start < b.start; };
    if (!std::is_sorted(runs.begin(), runs.end(), earlier))
        std::stable_sort(runs.begin(), runs.end(), earlier);
    QList<QPointF> cpu, duration;
    cpu.reserve(runs.size());
    duration.reserve(runs.size());
    qreal maxCpu = 0, maxDuration = 0;
    // Converting a local time asks the time-zone rules; runs in one hour share its start.
    qint64 hourKey = std::numeric_limits<qint64>::min();
    qreal hourStart = 0;
    for (const Run& r : runs) {
        const auto [day, msecs] = kalyx::splitDateTime(r.start);
        const qint64 key = day * 24 + msecs / 3600000;
        if (key != hourKey) {
            hourKey = key;
            const kalyx::DateTimeParts p = kalyx::decodeDateTime(r.start);
            hourStart = qreal(QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, 0)).toMSecsSinceEpoch());
        }
        const qreal x = hourStart + qreal(msecs % 3600000);
        cpu.append(QPointF(x, r.cpuSeconds));
        duration.append(QPointF(x, r.durationSeconds));
        maxCpu = std::max(maxCpu, qreal(r.cpuSeconds));
        maxDuration = std::max(maxDuration, qreal(r.durationSeconds));
    }
    if (!runs.isEmpty()) {
        m_minX = cpu.first().x();
        m_maxX = cpu.last().x();
        // A single run still gets an interval to be drawn in.
        if (m_maxX - m_minX < 1000) {
            m_minX -= kDayMsecs / 2;
            m_maxX += kDayMsecs / 2;
        }
        m_maxCpu = maxCpu;
        m_maxDuration = maxDuration;
    }
    // The axes first, while the lines are empty: each change of range lays out every point of a line again.
    m_series1->clear();
    m_series2->clear();
    ShowAll();
    // One run makes no line: it is drawn as a dot of the line's colour. Dots on many runs would only hide
    // the lines.
    for (QLineSeries* s : {m_series1, m_series2})
        s->setLightMarker(runs.size() == 1 ? dot(s->color()) : QImage());
    m_series1->replace(cpu);
    m_series2->replace(duration);
}

void TJobRunChart::PlaceSeries(QLineSeries* series)
{
    QChart* c = chart();
    const bool inChart = c->series().contains(series);
    if (series->isVisible() == inChart)
        return;
    if (inChart) {
        c->removeSeries(series);
        series->setParent(this);
        FitValueAxis();
        return;
    }
    c->addSeries(series);
    series->attachAxis(m_axisX);
    series->attachAxis(m_axisY);
    FitValueAxis();
}

void TJobRunChart::ShowAll()
{
    chart()->zoomReset();
    m_axisX->setRange(QDateTime::fromMSecsSinceEpoch(qint64(m_minX)), QDateTime::fromMSecsSinceEpoch(qint64(m_maxX)));
    FitValueAxis();
}

void TJobRunChart::FitValueAxis()
{
    // A hidden line does not stretch the axis of the one on show.
    qreal highest = 0;
    if (m_series1->isVisible())
        highest = std::max(highest, m_maxCpu);
    if (m_series2->isVisible())
        highest = std::max(highest, m_maxDuration);
    const ValueScale scale = RoundScale(highest);
    m_axisY->setRange(0, scale.top);
    m_axisY->setTickType(QValueAxis::TicksFixed);
    m_axisY->setTickCount(int(std::lround(scale.top / scale.step)) + 1);
}

TJobRunChart::ValueScale TJobRunChart::RoundScale(double highest)
{
    if (!(highest > 0) || !std::isfinite(highest))
        return {1, 0.2};
    // A little room above the highest point, so that it is not drawn on the frame.
    const double need = highest * 1.05;
    double step = std::pow(10.0, std::floor(std::log10(need / 8)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (need / (step * factor) <= 8) {
            step *= factor;
            break;
        }
    return {std::ceil(need / step - 1e-9) * step, step};
}

void TJobRunChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        m_scrolling = true;
        m_lastScrollPos = event->position();
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void TJobRunChart::mouseMoveEvent(QMouseEvent* event)
{
    if (m_scrolling) {
        const QPointF delta = event->position() - m_lastScrollPos;
        m_lastScrollPos = event->position();
        RunGuarded([&] { chart()->scroll(-delta.x(), delta.y()); });
        event->accept();
        return;
    }
    QChartView::mouseMoveEvent(event);
}

void TJobRunChart::mouseReleaseEvent(QMouseEvent* event)
{
    // The right button scrolls here; the chart view's own use of it (zoom out) does not apply.
    if (event->button() == Qt::RightButton) {
        m_scrolling = false;
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void TJobRunChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        RunGuarded([this] { ShowAll(); });
        event->accept();
        return;
    }
    QChartView::mouseDoubleClickEvent(event);
}

void TJobRunChart::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y();
    if (steps == 0) {
        QChartView::wheelEvent(event);
        return;
    }
    RunGuarded([&] { chart()->zoom(steps > 0 ? 1.25 : 0.8); });
    event->accept();
}
