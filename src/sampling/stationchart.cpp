#include "sampling/stationchart.h"

#include "base/tellarinerror.h"
#include "sampling/stationchartaccessible.h"
#include "widgets/formstyle.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygonF>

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

// The left axis has a label every tenth of its range; the increment stays 1.
constexpr int LeftTickCount = 11;

constexpr QColor AxisTextColour(0x40, 0x40, 0x44);
constexpr QColor AxisLineColour(0xd6, 0xd6, 0xd6);

// The measures of the chart's layout: the room around its content, the gap
// between a label and its axis line (the length of a tick), the gap on either
// side of an axis title, the margin around a text.
constexpr double ContentMargin = 29;
constexpr double LabelPadding = 4;
constexpr double TitlePadding = 2;
constexpr double TextMargin = 1;

// The chart's lettering is the application's font, not the one the window
// gives its controls.
QFont labelFont()
{
    return QGuiApplication::font();
}

QFont titleFont()
{
    QFont font = QGuiApplication::font();
    font.setBold(true);
    return font;
}

// A run of blanks in a title counts as one.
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

// Labels without fractions.
QString tickText(double value)
{
    return QString::number(std::llround(value));
}

// A reading as the station's fields write it, with a decimal comma.
QString commaText(double value)
{
    return QString::number(value).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Where a value of the range minimum..maximum falls on an axis drawn from
// `origin` over `extent` pixels (negative upwards): one mapping for the
// labels, the grid and the line, so they always agree. An axis without
// extent puts everything at its origin.
double toPixel(double minimum, double maximum, double value, double origin, double extent)
{
    const double span = maximum - minimum;
    return span > 0 ? origin + (value - minimum) * (extent / span) : origin;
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
    settings.leftAxisTitle = QStringLiteral("Temperature (°C)  ");
    settings.leftMinimum = 0;
    settings.leftMaximum = 50;
    settings.minorTicks = 10;
    settings.lineColour = Red;
    return settings;
}

StationChartSettings StationChartSettings::humidity()
{
    StationChartSettings settings;
    settings.title = QStringLiteral("Ambient Humidity");
    settings.hint = QStringLiteral("Graphicaly shows humidity");
    settings.leftAxisTitle = QStringLiteral("Humidity (%)");
    settings.leftMinimum = 0;
    settings.leftMaximum = 100;
    settings.minorTicks = 3;
    settings.lineColour = Green;
    return settings;
}

StationChart::StationChart(const StationChartSettings &settings, QWidget *parent,
                           const QRect &geometry)
    : QWidget(parent)
    , m_settings(settings)
    , m_series(new QObject(this))
    , m_lineColour(settings.lineColour)
{
    installAccessibleFactoryOnce();
    // The ground is painted whole at every paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (geometry.isValid())
        setGeometry(geometry);
    setToolTip(m_settings.hint);
    setAccessibleName(m_settings.title.isEmpty() ? m_settings.hint : m_settings.title);
}

void StationChart::addPoint(double x, double y, const QColor &colour)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    auto at = m_points.cend();
    if (!m_points.isEmpty() && x < m_points.constLast().x())
        at = std::upper_bound(m_points.cbegin(), m_points.cend(), x,
                              [](double value, const QPointF &p) { return value < p.x(); });
    m_points.insert(at, QPointF(x, y));
    if (colour.isValid())
        m_lineColour = colour;
    pointsChanged();
}

void StationChart::removeAllPoints()
{
    if (m_points.isEmpty())
        return;
    m_points.clear();
    pointsChanged();
}

QPointF StationChart::point(qsizetype index) const
{
    return index >= 0 && index < m_points.size() ? m_points.at(index) : QPointF();
}

QColor StationChart::pointColour(qsizetype index) const
{
    return index >= 0 && index < m_points.size() ? m_lineColour : QColor();
}

void StationChart::setBottomAxisMaximum(double maximum)
{
    if (!(maximum >= 0))
        throw TellarinError(QStringLiteral("Axis maximum %1 is below the axis minimum 0")
                                .arg(QString::number(maximum)));
    m_bottomMaximum = maximum;
    invalidateFrame();
}

QString StationChart::lastPointText() const
{
    if (m_points.isEmpty())
        return {};
    const QPointF &last = m_points.constLast();
    return QStringLiteral("%1 at minute %2").arg(commaText(last.y()), commaText(last.x()));
}

QPointF StationChart::position(const QPointF &value) const
{
    return positionIn(frame(), value);
}

QPointF StationChart::positionIn(const Frame &frame, const QPointF &value) const
{
    const QRectF &plot = frame.plot;
    return {toPixel(0, m_bottomMaximum, value.x(), plot.left(), plot.width()),
            toPixel(m_settings.leftMinimum, m_settings.leftMaximum, value.y(), plot.bottom(),
                    -plot.height())};
}

void StationChart::pointsChanged()
{
    // Only the plot shows the points; the line is clipped to it.
    update(frame().plot.toAlignedRect());
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void StationChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    invalidateFrame();
}

void StationChart::invalidateFrame()
{
    m_frameDirty = true;
    update();
}

const StationChart::Frame &StationChart::frame() const
{
    if (m_frameDirty) {
        m_frame = layOutFrame();
        m_frameDirty = false;
    }
    return m_frame;
}

StationChart::Frame StationChart::layOutFrame() const
{
    const QFontMetricsF labelMetrics(labelFont());
    const QFontMetricsF titleMetrics(titleFont());

    Frame frame;
    // Bottom ticks every interval from 0 up to the maximum; left ticks spread
    // evenly over the range.
    if (m_bottomMaximum > 0) {
        const double interval = bottomTickInterval(m_bottomMaximum);
        for (double value = 0; value <= m_bottomMaximum + interval * 1e-9; value += interval)
            frame.bottomTicks << value;
    } else {
        frame.bottomTicks << 0;
    }
    const double leftMinimum = m_settings.leftMinimum;
    const double leftMaximum = m_settings.leftMaximum;
    if (leftMaximum > leftMinimum) {
        for (int i = 0; i < LeftTickCount; ++i)
            frame.leftTicks << leftMinimum + (leftMaximum - leftMinimum) * i / (LeftTickCount - 1);
    } else {
        frame.leftTicks << leftMinimum;
    }
    for (double value : std::as_const(frame.bottomTicks))
        frame.bottomLabels.append({tickText(value), {}});
    for (double value : std::as_const(frame.leftTicks))
        frame.leftLabels.append({tickText(value), {}});
    frame.bottomTitle.text = QStringLiteral("Time (mins)");
    frame.leftTitle.text = plainText(m_settings.leftAxisTitle);

    // The content, under the chart's title.
    QRectF content = QRectF(QPointF(0, 0), size())
                         .adjusted(ContentMargin, ContentMargin, -ContentMargin, -ContentMargin);
    frame.title.text = plainText(m_settings.title);
    if (!frame.title.text.isEmpty()) {
        frame.title.box.setSize(textBox(titleMetrics, frame.title.text));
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
    double bottomLabelWidth = textBox(labelMetrics, QStringLiteral("...")).width() / 2;
    double bottomLabelHeight = 0;
    for (StationChartLabel &label : frame.bottomLabels) {
        label.box.setSize(textBox(labelMetrics, label.text));
        bottomLabelWidth = std::max(bottomLabelWidth, label.box.width());
        bottomLabelHeight = std::max(bottomLabelHeight, label.box.height());
    }
    frame.leftTitle.box.setSize(textBox(titleMetrics, frame.leftTitle.text));
    frame.bottomTitle.box.setSize(textBox(titleMetrics, frame.bottomTitle.text));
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

    // The axes stand on whole pixels.
    const int leftAxisLeft = int(plot.left() - leftWidth);
    frame.leftAxisX = leftAxisLeft + int(leftWidth);
    frame.bottomAxisY = int(plot.bottom());

    for (qsizetype i = 0; i < frame.bottomLabels.size(); ++i) {
        const double x
            = toPixel(0, m_bottomMaximum, frame.bottomTicks.at(i), plot.left(), plot.width());
        QRectF &box = frame.bottomLabels[i].box;
        box.moveTopLeft(QPointF(x - box.width() / 2, frame.bottomAxisY + LabelPadding).toPoint());
        frame.bottomTicks[i] = x;
    }
    // The left ticks are spread evenly in pixels, not in values, so the minor
    // ticks between them round to the same pixels at every range.
    const qsizetype leftCount = frame.leftTicks.size();
    const double leftStep = leftCount > 1 ? plot.height() / double(leftCount - 1) : 0;
    for (qsizetype i = 0; i < leftCount; ++i) {
        QRectF &box = frame.leftLabels[i].box;
        const double y = plot.bottom() - double(i) * leftStep;
        box.moveTopLeft(
            QPointF(frame.leftAxisX - box.width() - LabelPadding, y - box.height() / 2).toPoint());
        frame.leftTicks[i] = y;
    }
    const int minorTicks = m_settings.minorTicks;
    for (qsizetype i = 0; i + 1 < leftCount && minorTicks > 0; ++i) {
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

void StationChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Silver);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const Frame &frame = this->frame();
    drawFrame(painter, frame);
    drawLine(painter, frame);
}

void StationChart::drawFrame(QPainter &painter, const Frame &frame) const
{
    const QRectF &plot = frame.plot;
    painter.save();
    // Grid lines under the axis lines and ticks; each pen's lines go out in
    // one call, which the raster engine strokes far faster than one by one.
    // Hair lines (width 0): one pixel at the usual display scale, and cheap.
    QList<QLineF> lines;
    lines.reserve(frame.leftMinorTicks.size() + 2 * frame.leftTicks.size()
                  + 2 * frame.bottomTicks.size() + 2);
    const auto drawLines = [&](const QColor &colour) {
        painter.setPen(QPen(colour, 0));
        painter.drawLines(lines);
        lines.clear();
    };
    for (double x : frame.bottomTicks) {
        if (x >= plot.left() && x <= plot.right())
            lines << QLineF(x, plot.top(), x, plot.bottom());
    }
    drawLines(White);
    for (double y : frame.leftTicks) {
        if (y >= plot.top() && y <= plot.bottom())
            lines << QLineF(plot.left(), y, plot.right(), y);
    }
    drawLines(White);

    lines << QLineF(plot.left(), frame.bottomAxisY, plot.right(), frame.bottomAxisY);
    for (double x : frame.bottomTicks)
        lines << QLineF(x, frame.bottomAxisY, x, frame.bottomAxisY + LabelPadding);
    drawLines(AxisLineColour);
    lines << QLineF(frame.leftAxisX, plot.top(), frame.leftAxisX, plot.bottom());
    for (double y : frame.leftTicks)
        lines << QLineF(frame.leftAxisX - LabelPadding, y, frame.leftAxisX, y);
    // Minor ticks are marks on the axis only; ten grid lines between each
    // pair of major lines would hatch the plot.
    for (double y : frame.leftMinorTicks)
        lines << QLineF(plot.left() - LabelPadding / 2, y, plot.left(), y);
    drawLines(AxisLineColour);

    const auto write
        = [&painter](const StationChartLabel &label, const QFont &font, const QColor &colour) {
              painter.setFont(font);
              painter.setPen(QPen(colour, 0));
              const QFontMetricsF metrics(font);
              painter.drawText(QPointF(label.box.left() + TextMargin,
                                       label.box.top() + TextMargin + metrics.ascent()),
                               label.text);
          };
    // A label that would overlap the one before it is left out.
    const QFont labels = labelFont();
    const auto writeAll = [&](const QList<StationChartLabel> &all, bool horizontal) {
        QRectF last;
        for (const StationChartLabel &label : all) {
            if (!last.isNull()
                && (horizontal ? label.box.left() < last.right() : label.box.bottom() > last.top()))
                continue;
            write(label, labels, AxisTextColour);
            last = label.box;
        }
    };
    writeAll(frame.bottomLabels, true);
    writeAll(frame.leftLabels, false);

    const QFont titles = titleFont();
    write(frame.bottomTitle, titles, AxisTextColour);
    write(frame.title, titles, Maroon);
    const QPointF centre = frame.leftTitle.box.center();
    painter.translate(centre);
    painter.rotate(-90);
    painter.translate(-centre);
    write(frame.leftTitle, titles, AxisTextColour);
    painter.restore();
}

void StationChart::drawLine(QPainter &painter, const Frame &frame) const
{
    // An axis without extent (0..0) has no place for the line.
    if (m_points.size() < 2 || !(m_bottomMaximum > 0)
        || !(m_settings.leftMaximum > m_settings.leftMinimum))
        return;
    QPolygonF line;
    line.reserve(m_points.size());
    for (const QPointF &p : m_points)
        line << positionIn(frame, p);
    const QRectF &plot = frame.plot;
    painter.save();
    painter.setClipRect(plot, Qt::IntersectClip);
    painter.setPen(QPen(m_lineColour, LineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(line);
    painter.restore();
}
