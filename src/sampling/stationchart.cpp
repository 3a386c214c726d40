#include "sampling/stationchart.h"

#include "widgets/formstyle.h"
#include "base/tellarinerror.h"
#include "sampling/stationchartaccessible.h"

#include <QAccessible>

#include <QChart>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>

using namespace FormStyle;

namespace {

// Labels on the bottom axis stay readable up to this many intervals.
constexpr double MostBottomIntervals = 8;

// A minute step that keeps the bottom axis labels apart, on whole minutes,
// hours where the range is long.
double bottomTickInterval(double maximum)
{
    static constexpr std::array<double, 14> steps {1,  2,   5,   10,  15,  20,  30,
                                                   60, 120, 180, 240, 360, 720, 1440};
    for (double step : steps) {
        if (maximum / step <= MostBottomIntervals)
            return step;
    }
    return std::ceil(maximum / MostBottomIntervals / 1440) * 1440;
}

QValueAxis *makeAxis(const QString &title)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setGridLineColor(White);
    axis->setGridLineVisible(true);
    // Qt Charts shows minor ticks only as grid lines; ten between each pair
    // of major lines would hatch the plot, so they stay hidden.
    axis->setMinorGridLineVisible(false);
    axis->setLabelFormat(QStringLiteral("%d"));
    return axis;
}

QPen hairLine(QPen pen)
{
    pen.setWidth(0);
    return pen;
}

void installAccessibleFactoryOnce()
{
    static const bool installed = [] {
        QAccessible::installFactory(&StationChartAccessible::create);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

StationChartSettings StationChartSettings::temperature()
{
    StationChartSettings settings;
    settings.title = QStringLiteral("Ambient Temperature");
    settings.hint = QStringLiteral("Graphicaly shows temperature");
    settings.seriesName = QStringLiteral("Temperature");
    settings.leftAxisTitle = QStringLiteral("Temperature (°C)  ");
    settings.leftMinimum = 0;
    settings.leftMaximum = 50;
    settings.minorTicks = 10;
    settings.seriesColour = Red;
    return settings;
}

StationChartSettings StationChartSettings::humidity()
{
    StationChartSettings settings;
    settings.title = QStringLiteral("Ambient Humidity");
    settings.hint = QStringLiteral("Graphicaly shows humidity");
    settings.seriesName = QString();
    settings.leftAxisTitle = QStringLiteral("Humidity (%)");
    settings.leftMinimum = 0;
    settings.leftMaximum = 100;
    settings.minorTicks = 3;
    settings.seriesColour = Green;
    return settings;
}

StationChart::StationChart(const StationChartSettings &settings, QWidget *parent,
                           const QRect &geometry)
    : QChartView(parent)
    , m_settings(settings)
{
    installAccessibleFactoryOnce();
    m_series = new QLineSeries;
    m_series->setName(m_settings.seriesName);
    m_series->setPointsVisible(false);
    // The series keeps the colour as its own, but draws nothing: the view
    // paints the segments in the points' colours (see drawForeground).
    m_series->setPen(QPen(m_settings.seriesColour, LineWidth, Qt::NoPen));

    m_bottomAxis = makeAxis(QStringLiteral("Time (mins)"));
    m_bottomAxis->setTickType(QValueAxis::TicksDynamic);
    m_bottomAxis->setTickAnchor(0);
    m_bottomAxis->setRange(0, m_bottomMaximum);
    m_bottomAxis->setTickInterval(bottomTickInterval(m_bottomMaximum));

    m_leftAxis = makeAxis(m_settings.leftAxisTitle);
    m_leftAxis->setRange(m_settings.leftMinimum, m_settings.leftMaximum);
    // A label every tenth of the range; the increment stays 1.
    m_leftAxis->setTickCount(11);
    m_leftAxis->setMinorTickCount(m_settings.minorTicks);

    if (geometry.isValid())
        setGeometry(geometry);
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(Silver);

    connect(m_series, &QXYSeries::pointAdded, this, &StationChart::followSeriesPointAdded);
    connect(m_series, &QXYSeries::pointRemoved, this, &StationChart::followSeriesPointRemoved);
    connect(m_series, &QXYSeries::pointsRemoved, this, &StationChart::followSeriesPointsRemoved);
    connect(m_series, &QXYSeries::pointsReplaced, this, &StationChart::followSeriesPointsReplaced);

    setToolTip(m_settings.hint);
    setAccessibleName(m_settings.title.isEmpty() ? m_settings.hint : m_settings.title);
    setAccessibleDescription(m_settings.hint);
}

StationChart::~StationChart()
{
    // Once attached, the chart owns them.
    if (!m_chartBuilt) {
        delete m_series;
        delete m_bottomAxis;
        delete m_leftAxis;
    }
}

QChart *StationChart::chart()
{
    buildChart();
    return QChartView::chart();
}

void StationChart::buildChart()
{
    if (m_chartBuilt)
        return;
    m_chartBuilt = true;
    auto *chart = new QChart;
    chart->setTitle(m_settings.title);
    chart->setTitleBrush(Maroon);
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setBackgroundBrush(Silver);
    chart->setBackgroundRoundness(0);
    chart->setPlotAreaBackgroundBrush(Silver);
    chart->setPlotAreaBackgroundVisible(true);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->addSeries(m_series);
    chart->addAxis(m_bottomAxis, Qt::AlignBottom);
    m_series->attachAxis(m_bottomAxis);
    chart->addAxis(m_leftAxis, Qt::AlignLeft);
    m_series->attachAxis(m_leftAxis);
    // Hair lines for the axis lines, ticks and grids, in the colours the chart
    // gave them: a line item of width 0 finds its bounds by arithmetic, one of
    // any other width strokes its outline whenever the scene asks, hundreds of
    // times in a chart's first layout. At the usual display scale the chart
    // looks the same to the pixel.
    for (QValueAxis *axis : {m_bottomAxis, m_leftAxis}) {
        axis->setLinePen(hairLine(axis->linePen()));
        axis->setGridLinePen(hairLine(axis->gridLinePen()));
        axis->setMinorGridLinePen(hairLine(axis->minorGridLinePen()));
    }
    // The view starts with a chart of its own, which setChart() hands back
    // to us instead of deleting.
    QChart *unused = QChartView::chart();
    setChart(chart);
    delete unused;
}

void StationChart::showEvent(QShowEvent *event)
{
    buildChart();
    QChartView::showEvent(event);
}

void StationChart::addPoint(double x, double y, const QColor &colour)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const qsizetype count = m_series->count();
    qsizetype at = count;
    if (count > 0 && x < m_series->at(int(count - 1)).x()) {
        const QList<QPointF> points = m_series->points();
        at = std::upper_bound(points.cbegin(), points.cend(), x,
                              [](double value, const QPointF &p) { return value < p.x(); })
            - points.cbegin();
    }
    // The colour goes in first, so the series' signal finds it in place.
    m_colours.insert(at, colour);
    if (at == count)
        m_series->append(x, y);
    else
        m_series->insert(int(at), QPointF(x, y));
    repaintPlot();
}

void StationChart::removeAllPoints()
{
    if (m_series->count() == 0)
        return;
    m_colours.clear();
    m_series->clear();
    repaintPlot();
}

qsizetype StationChart::pointCount() const
{
    return m_series->count();
}

QPointF StationChart::point(qsizetype index) const
{
    if (index < 0 || index >= m_series->count())
        return {};
    return m_series->at(int(index));
}

QColor StationChart::pointColour(qsizetype index) const
{
    if (index < 0 || index >= m_series->count())
        return {};
    const QColor colour = index < m_colours.size() ? m_colours.at(index) : QColor();
    return colour.isValid() ? colour : m_settings.seriesColour;
}

void StationChart::setBottomAxisMaximum(double maximum)
{
    if (!(maximum >= m_bottomAxis->min()))
        throw TellarinError(
            QStringLiteral("Axis maximum %1 is below the axis minimum %2")
                .arg(QString::number(maximum), QString::number(m_bottomAxis->min())));
    m_bottomMaximum = maximum;
    m_bottomAxis->setMax(maximum);
    m_bottomAxis->setTickInterval(bottomTickInterval(maximum));
    repaintPlot();
}

double StationChart::bottomAxisMaximum() const
{
    return m_bottomMaximum;
}

void StationChart::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    const QList<QPointF> points = m_series->points();
    if (points.size() < 2 || !m_series->isVisible())
        return;

    // Both axes are linear, so two mapped points give the whole mapping.
    QChart *chart = QChartView::chart();
    const QPointF origin = chart->mapToScene(chart->mapToPosition(QPointF(0, 0), m_series));
    const QPointF unit = chart->mapToScene(chart->mapToPosition(QPointF(1, 1), m_series));
    const QPointF scale = unit - origin;
    if (!std::isfinite(origin.x()) || !std::isfinite(origin.y()) || !std::isfinite(scale.x())
        || !std::isfinite(scale.y()))
        return; // an axis without extent (0..0) has no place for the line
    const auto toScene = [&](const QPointF &p) {
        return QPointF(origin.x() + p.x() * scale.x(), origin.y() + p.y() * scale.y());
    };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(chart->mapRectToScene(chart->plotArea()), Qt::IntersectClip);
    // Runs of equally coloured segments go out as one polyline each.
    QPolygonF run;
    run.reserve(points.size());
    run << toScene(points.first());
    QColor runColour = pointColour(1);
    const auto drawRun = [&] {
        painter->setPen(QPen(runColour, LineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPolyline(run);
    };
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QColor colour = pointColour(i);
        const QPointF at = toScene(points.at(i));
        if (colour != runColour) {
            drawRun();
            const QPointF last = run.last();
            run.clear();
            run << last;
            runColour = colour;
        }
        run << at;
    }
    drawRun();
    painter->restore();
}

void StationChart::followSeriesPointAdded(int index)
{
    if (m_colours.size() < m_series->count())
        m_colours.insert(std::min<qsizetype>(index, m_colours.size()), QColor());
    repaintPlot();
}

void StationChart::followSeriesPointRemoved(int index)
{
    if (index >= 0 && index < m_colours.size())
        m_colours.removeAt(index);
    repaintPlot();
}

void StationChart::followSeriesPointsRemoved(int index, int count)
{
    if (index >= 0 && index < m_colours.size())
        m_colours.remove(index, std::min<qsizetype>(count, m_colours.size() - index));
    repaintPlot();
}

void StationChart::followSeriesPointsReplaced()
{
    m_colours = QList<QColor>(m_series->count());
    repaintPlot();
}

void StationChart::repaintPlot()
{
    // The series item repaints only its own bounds, which with no pen may
    // not cover the segments drawn over it.
    viewport()->update();
}
