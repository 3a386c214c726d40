#include "sampling/stationchart.h"

#include "base/tellarinerror.h"
#include "sampling/stationchartaccessible.h"
#include "widgets/formstyle.h"

#include <QAccessible>

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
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

// The axes' look, the light theme's but for the white grid, set on the axes
// themselves: a chart put together later keeps what an axis already has.
constexpr QColor AxisTextColour(0x40, 0x40, 0x44);
constexpr QColor AxisLineColour(0xd6, 0xd6, 0xd6);

QFont boldFont()
{
    QFont font;
    font.setBold(true);
    return font;
}

QValueAxis *makeAxis(const QString &title)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setTitleFont(boldFont());
    axis->setTitleBrush(AxisTextColour);
    axis->setLabelsBrush(AxisTextColour);
    // Hair lines (width 0): one pixel at the usual display scale, and cheap
    // to draw.
    axis->setLinePen(QPen(AxisLineColour, 0));
    axis->setGridLinePen(QPen(White, 0));
    axis->setGridLineVisible(true);
    // Minor ticks are marks on the axis only; ten grid lines between each
    // pair of major lines would hatch the plot.
    axis->setMinorGridLineVisible(false);
    axis->setLabelFormat(QStringLiteral("%d"));
    return axis;
}

// The measures of the chart's own axis layout, kept so the axes sit where
// they always have: the gap between a label and its axis line (the length of
// a tick), the gap on either side of an axis title, the margin around a text.
constexpr double LabelPadding = 4;
constexpr double TitlePadding = 2;
constexpr double TextMargin = 1;

// The texts were rich text, where a run of spaces counts as one.
QString plainText(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        if (!(c == QLatin1Char(' ') && plain.endsWith(QLatin1Char(' '))))
            plain += c;
    }
    return plain;
}

QSizeF textBox(const QFontMetricsF &metrics, const QString &text)
{
    if (text.isEmpty())
        return {0, 0};
    return {metrics.horizontalAdvance(text) + 2 * TextMargin,
            std::ceil(metrics.height()) + 2 * TextMargin};
}

// Labels without fractions, as the axes' "%d" format writes them.
QString tickText(double value)
{
    return QString::number(std::llround(value));
}

// Major ticks from the axis minimum up to its maximum: a fixed count spread
// over the range, or every interval from the anchor.
QList<double> majorTicks(const QValueAxis &axis)
{
    QList<double> ticks;
    const double minimum = axis.min();
    const double maximum = axis.max();
    if (!(maximum > minimum)) {
        ticks << minimum;
        return ticks;
    }
    if (axis.tickType() == QValueAxis::TicksDynamic && axis.tickInterval() > 0) {
        const double interval = axis.tickInterval();
        double value
            = axis.tickAnchor() - std::floor((axis.tickAnchor() - minimum) / interval) * interval;
        for (; value <= maximum + interval * 1e-9; value += interval)
            ticks << value;
        return ticks;
    }
    const int count = std::max(axis.tickCount(), 2);
    for (int i = 0; i < count; ++i)
        ticks << minimum + (maximum - minimum) * i / (count - 1);
    return ticks;
}

// Where a value falls on an axis drawn from `origin` over `extent` pixels
// (negative upwards): one mapping for the labels, the grid and the line, so
// they always agree. An axis without extent puts everything at its origin.
double toPixel(const QValueAxis &axis, double value, double origin, double extent)
{
    const double span = axis.max() - axis.min();
    return span > 0 ? origin + (value - axis.min()) * (extent / span) : origin;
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
    // The chart the view starts with stays empty and out of sight: the view
    // draws the whole chart itself until a caller asks for a QChart.
    QChartView::chart()->hide();

    connect(m_series, &QXYSeries::pointAdded, this, &StationChart::followSeriesPointAdded);
    connect(m_series, &QXYSeries::pointRemoved, this, &StationChart::followSeriesPointRemoved);
    connect(m_series, &QXYSeries::pointsRemoved, this, &StationChart::followSeriesPointsRemoved);
    connect(m_series, &QXYSeries::pointsReplaced, this, &StationChart::followSeriesPointsReplaced);
    // The axes may be set from outside too; their labels and the line follow.
    for (QValueAxis *axis : {m_bottomAxis, m_leftAxis})
        connect(axis, &QValueAxis::rangeChanged, this, &StationChart::invalidateFrame);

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
    chart->setTitleFont(boldFont());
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
    // Still the series' ranges; drawn by the view (see drawFrame).
    for (QValueAxis *axis : {m_bottomAxis, m_leftAxis})
        axis->setVisible(false);
    // The view starts with a chart of its own, which setChart() hands back
    // to us instead of deleting.
    QChart *unused = QChartView::chart();
    setChart(chart);
    delete unused;
    invalidateFrame();
}

void StationChart::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    invalidateFrame();
}

void StationChart::invalidateFrame()
{
    m_frameDirty = true;
    // A chart put together lays out with the plot area where the view draws.
    if (m_chartBuilt)
        frame();
    viewport()->update();
}

const StationChart::Frame &StationChart::frame() const
{
    if (m_frameDirty) {
        m_frame = layOutFrame();
        m_frameDirty = false;
        if (m_chartBuilt)
            QChartView::chart()->setPlotArea(m_frame.plot);
    }
    return m_frame;
}

StationChart::Frame StationChart::layOutFrame() const
{
    // The view's chart, shown or not, has the chart's margins and size.
    const QChart *chart = QChartView::chart();
    const QValueAxis &bottom = *m_bottomAxis;
    const QValueAxis &left = *m_leftAxis;
    const QFontMetricsF labelMetrics(textFont(left.labelsFont()));
    const QFontMetricsF bottomLabelMetrics(textFont(bottom.labelsFont()));
    const QFontMetricsF leftTitleMetrics(textFont(left.titleFont()));
    const QFontMetricsF bottomTitleMetrics(textFont(bottom.titleFont()));

    Frame frame;
    frame.bottomTicks = majorTicks(bottom);
    frame.leftTicks = majorTicks(left);
    for (double value : std::as_const(frame.bottomTicks))
        frame.bottomLabels.append({tickText(value), {}});
    for (double value : std::as_const(frame.leftTicks))
        frame.leftLabels.append({tickText(value), {}});
    frame.bottomTitle.text = plainText(bottom.titleText());
    frame.leftTitle.text = plainText(left.titleText());

    // The content: inside the chart's layout margins and its own margins,
    // under its title.
    QRectF content(QPointF(0, 0), size());
    qreal marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    if (chart->layout())
        chart->layout()->getContentsMargins(&marginLeft, &marginTop, &marginRight, &marginBottom);
    content.adjust(marginLeft, marginTop, -marginRight, -marginBottom);
    const QMargins margins = chart->margins();
    content.adjust(margins.left(), margins.top(), -margins.right(), -margins.bottom());
    frame.title.text = plainText(m_settings.title);
    if (!frame.title.text.isEmpty()) {
        frame.title.box.setSize(textBox(QFontMetricsF(textFont(boldFont())), frame.title.text));
        frame.title.box.moveTopLeft(
            QPointF(content.center().x() - frame.title.box.width() / 2, content.top()).toPoint());
        content.setTop(content.top() + frame.title.box.height() + 1);
    }

    // The left axis takes its widest label and its title; the bottom axis its
    // labels and title under the plot, and half its widest label on the
    // right, where the last one may reach past the plot.
    double leftLabelWidth = 0;
    double leftLabelHeight = 0;
    for (StationChartLabel &label : frame.leftLabels) {
        label.box.setSize(textBox(labelMetrics, label.text));
        leftLabelWidth = std::max(leftLabelWidth, label.box.width());
        leftLabelHeight = std::max(leftLabelHeight, label.box.height());
    }
    double bottomLabelWidth = textBox(bottomLabelMetrics, QStringLiteral("...")).width() / 2;
    double bottomLabelHeight = 0;
    for (StationChartLabel &label : frame.bottomLabels) {
        label.box.setSize(textBox(bottomLabelMetrics, label.text));
        bottomLabelWidth = std::max(bottomLabelWidth, label.box.width());
        bottomLabelHeight = std::max(bottomLabelHeight, label.box.height());
    }
    frame.leftTitle.box.setSize(textBox(leftTitleMetrics, frame.leftTitle.text));
    frame.bottomTitle.box.setSize(textBox(bottomTitleMetrics, frame.bottomTitle.text));
    const double leftTitleHeight = frame.leftTitle.box.height();
    const double bottomTitleHeight = frame.bottomTitle.box.height();

    const double leftWidth = leftLabelWidth + LabelPadding
        + (leftTitleHeight > 0 ? leftTitleHeight + 2 * TitlePadding : 0) + 2;
    const double bottomHeight = bottomLabelHeight + LabelPadding
        + (bottomTitleHeight > 0 ? bottomTitleHeight + 2 * TitlePadding : 0) + 1;
    frame.plot
        = content.adjusted(std::max(leftWidth, bottomLabelWidth / 2), leftLabelHeight / 2,
                           -bottomLabelWidth / 2, -std::max(bottomHeight, leftLabelHeight / 2));
    if (!frame.plot.isValid())
        frame.plot = QRectF(content.topLeft(), QSizeF(1, 1));
    const QRectF &plot = frame.plot;

    // The axes stand on whole pixels, as the chart's axis layout put them.
    const int leftAxisLeft = int(plot.left() - leftWidth);
    frame.leftAxisX = leftAxisLeft + int(leftWidth);
    frame.bottomAxisY = int(plot.bottom());

    const auto xOf
        = [&](double value) { return toPixel(bottom, value, plot.left(), plot.width()); };
    const auto yOf
        = [&](double value) { return toPixel(left, value, plot.bottom(), -plot.height()); };
    for (qsizetype i = 0; i < frame.bottomLabels.size(); ++i) {
        QRectF &box = frame.bottomLabels[i].box;
        box.moveTopLeft(QPointF(xOf(frame.bottomTicks.at(i)) - box.width() / 2,
                                frame.bottomAxisY + LabelPadding)
                            .toPoint());
        frame.bottomTicks[i] = xOf(frame.bottomTicks.at(i));
    }
    // A fixed count of ticks is spread evenly in pixels, not in values, so the
    // minor ticks between them round to the same pixels as they always did.
    const bool evenlySpread
        = left.tickType() == QValueAxis::TicksFixed && frame.leftTicks.size() > 1;
    const double leftStep = evenlySpread ? plot.height() / double(frame.leftTicks.size() - 1) : 0;
    for (qsizetype i = 0; i < frame.leftLabels.size(); ++i) {
        QRectF &box = frame.leftLabels[i].box;
        const double y
            = evenlySpread ? plot.bottom() - double(i) * leftStep : yOf(frame.leftTicks.at(i));
        box.moveTopLeft(
            QPointF(frame.leftAxisX - box.width() - LabelPadding, y - box.height() / 2).toPoint());
        frame.leftTicks[i] = y;
    }
    const int minorTicks = left.minorTickCount();
    for (qsizetype i = 0; i + 1 < frame.leftTicks.size() && minorTicks > 0; ++i) {
        const double step = (frame.leftTicks.at(i) - frame.leftTicks.at(i + 1)) / (minorTicks + 1);
        for (int j = 1; j <= minorTicks; ++j)
            frame.leftMinorTicks << std::ceil(frame.leftTicks.at(i) - step * j);
    }
    frame.bottomTitle.box.moveTopLeft(
        QPointF(plot.center().x() - frame.bottomTitle.box.width() / 2,
                frame.bottomAxisY + int(bottomHeight) - bottomTitleHeight - TitlePadding));
    frame.leftTitle.box.moveCenter(
        QPointF(leftAxisLeft + TitlePadding + leftTitleHeight / 2, plot.center().y()));

    return frame;
}

QFont StationChart::textFont(const QFont &font) const
{
    // As the scene's text items had it: what the axis font leaves open comes
    // from the scene, never from the view's own font.
    QFont resolved = font.resolve(scene()->font());
    resolved.setResolveMask(QFont::AllPropertiesResolved);
    return resolved;
}

void StationChart::drawFrame(QPainter *painter, const Frame &frame) const
{
    const QRectF &plot = frame.plot;
    const QValueAxis &bottom = *m_bottomAxis;
    const QValueAxis &left = *m_leftAxis;
    painter->save();
    // Grid lines under the axis lines and ticks; each pen's lines go out in
    // one call, which the raster engine strokes far faster than one by one.
    QList<QLineF> lines;
    lines.reserve(frame.leftMinorTicks.size() + 2 * frame.leftTicks.size()
                  + 2 * frame.bottomTicks.size() + 2);
    const auto drawLines = [&](const QPen &pen) {
        painter->setPen(pen);
        painter->drawLines(lines);
        lines.clear();
    };
    for (double x : frame.bottomTicks) {
        if (x >= plot.left() && x <= plot.right())
            lines << QLineF(x, plot.top(), x, plot.bottom());
    }
    drawLines(bottom.gridLinePen());
    for (double y : frame.leftTicks) {
        if (y >= plot.top() && y <= plot.bottom())
            lines << QLineF(plot.left(), y, plot.right(), y);
    }
    drawLines(left.gridLinePen());

    lines << QLineF(plot.left(), frame.bottomAxisY, plot.right(), frame.bottomAxisY);
    for (double x : frame.bottomTicks)
        lines << QLineF(x, frame.bottomAxisY, x, frame.bottomAxisY + LabelPadding);
    drawLines(bottom.linePen());
    lines << QLineF(frame.leftAxisX, plot.top(), frame.leftAxisX, plot.bottom());
    for (double y : frame.leftTicks)
        lines << QLineF(frame.leftAxisX - LabelPadding, y, frame.leftAxisX, y);
    for (double y : frame.leftMinorTicks)
        lines << QLineF(plot.left() - LabelPadding / 2, y, plot.left(), y);
    drawLines(left.linePen());

    const auto write = [this, painter](const StationChartLabel &label, const QFont &axisFont,
                                       const QBrush &brush) {
        const QFont font = textFont(axisFont);
        painter->setFont(font);
        painter->setPen(QPen(brush, 0));
        const QFontMetricsF metrics(font);
        painter->drawText(
            QPointF(label.box.left() + TextMargin, label.box.top() + TextMargin + metrics.ascent()),
            label.text);
    };
    // A label that would overlap the one before it is left out.
    const auto writeAll = [&](const QList<StationChartLabel> &labels, const QValueAxis &axis,
                              bool horizontal) {
        QRectF last;
        for (const StationChartLabel &label : labels) {
            if (!last.isNull()
                && (horizontal ? label.box.left() < last.right() : label.box.bottom() > last.top()))
                continue;
            write(label, axis.labelsFont(), axis.labelsBrush());
            last = label.box;
        }
    };
    writeAll(frame.bottomLabels, bottom, true);
    writeAll(frame.leftLabels, left, false);

    write(frame.bottomTitle, bottom.titleFont(), bottom.titleBrush());
    // A chart put together draws its own title.
    if (!m_chartBuilt)
        write(frame.title, boldFont(), Maroon);
    const QPointF centre = frame.leftTitle.box.center();
    painter->translate(centre);
    painter->rotate(-90);
    painter->translate(-centre);
    write(frame.leftTitle, left.titleFont(), left.titleBrush());
    painter->restore();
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
    invalidateFrame();
}

double StationChart::bottomAxisMaximum() const
{
    return m_bottomMaximum;
}

void StationChart::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    const Frame &frame = this->frame();
    drawFrame(painter, frame);
    const QList<QPointF> points = m_series->points();
    if (points.size() < 2 || !m_series->isVisible())
        return;

    // The plot area spans the axes' ranges (the scene is the view's own
    // coordinates, as the chart fills the view).
    const QRectF &plot = frame.plot;
    if (!(m_bottomAxis->max() > m_bottomAxis->min()) || !(m_leftAxis->max() > m_leftAxis->min()))
        return; // an axis without extent (0..0) has no place for the line
    const auto toScene = [&](const QPointF &p) {
        return QPointF(toPixel(*m_bottomAxis, p.x(), plot.left(), plot.width()),
                       toPixel(*m_leftAxis, p.y(), plot.bottom(), -plot.height()));
    };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(plot, Qt::IntersectClip);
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
