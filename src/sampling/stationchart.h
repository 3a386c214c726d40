#pragma once

#include <QChartView>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class QLineSeries;
class QValueAxis;

struct StationChartSettings
{
    QString title;
    QString hint;
    QString seriesName;
    QString leftAxisTitle;
    double leftMinimum = 0;
    double leftMaximum = 50;
    int minorTicks = 0;
    QColor seriesColour;

    static StationChartSettings temperature();
    static StationChartSettings humidity();
};

// A tick label as the chart draws it: the text and the box, in the view's
// coordinates, it is written in.
struct StationChartLabel
{
    QString text;
    QRectF box;
};

// A line chart of one reading over the minutes of a station's run: one
// QLineSeries, x in minutes on the bottom axis, y on the left axis.
//
// Every point carries a colour, and the line up to a point is drawn in that
// point's colour. Qt Charts 6.4 colours only point markers per point
// (QXYSeries::PointConfiguration), never line segments, so the series keeps
// the points with an invisible pen and the view draws the coloured segments
// itself over the plot area.
//
// The view draws the whole chart itself: title, axis lines, ticks, grid,
// labels, axis titles and the line, laid out as Qt Charts lays out a chart
// with these axes. The series and the axes hold the points, the ranges and
// the axes' look. A QChart with them is put together only when a caller asks
// for chart(); it then draws the background and the title, with its plot
// area fixed where the view draws. Qt Charts makes every label and title a
// rich-text item laid out through a text document, and a shown chart cost
// more than all the rest of the window's first layout and paint together.
class StationChart : public QChartView
{
    Q_OBJECT

public:
    // A chart laid out once its view has a size: with the geometry given
    // here it is laid out once, at that size, instead of at a default size
    // first.
    explicit StationChart(const StationChartSettings &settings, QWidget *parent = nullptr,
                          const QRect &geometry = {});
    ~StationChart() override;

    // Hides QChartView::chart(): a QChart with the series and the axes is put
    // together first if need be.
    QChart *chart();

    // Kept in ascending x: a point with a smaller x than the last is inserted
    // in order. Points outside the axis ranges stay in the series. A point
    // with a coordinate that is not a finite number is ignored.
    void addPoint(double x, double y, const QColor &colour);
    void removeAllPoints();
    qsizetype pointCount() const;
    QPointF point(qsizetype index) const;
    QColor pointColour(qsizetype index) const;

    // The visible x range becomes 0..maximum. Raises TellarinError when the
    // maximum is below the axis minimum 0.
    void setBottomAxisMaximum(double maximum);
    double bottomAxisMaximum() const;

    // The tick labels as drawn at the chart's present size and ranges: the
    // bottom axis from left to right, the left axis from the bottom up.
    QList<StationChartLabel> bottomLabels() const { return frame().bottomLabels; }
    QList<StationChartLabel> leftLabels() const { return frame().leftLabels; }

    QLineSeries *series() const { return m_series; }
    QValueAxis *bottomAxis() const { return m_bottomAxis; }
    QValueAxis *leftAxis() const { return m_leftAxis; }

    // The line's width in pixels.
    static constexpr double LineWidth = 2.0;

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where the axes go, worked out from the chart's size, the ranges and the
    // axes' fonts; the plot area is fixed to it.
    struct Frame
    {
        QRectF plot;
        double leftAxisX = 0;
        double bottomAxisY = 0;
        QList<double> bottomTicks;
        QList<double> leftTicks;
        QList<double> leftMinorTicks;
        QList<StationChartLabel> bottomLabels;
        QList<StationChartLabel> leftLabels;
        StationChartLabel title;
        StationChartLabel bottomTitle;
        // Written upwards, turned about the box's centre.
        StationChartLabel leftTitle;
    };

    void buildChart();
    // Laid out when first needed after a change of size or range.
    const Frame &frame() const;
    Frame layOutFrame() const;
    void invalidateFrame();
    void drawFrame(QPainter *painter, const Frame &frame) const;
    QFont textFont(const QFont &font) const;
    void followSeriesPointAdded(int index);
    void followSeriesPointRemoved(int index);
    void followSeriesPointsRemoved(int index, int count);
    void followSeriesPointsReplaced();
    void repaintPlot();

    StationChartSettings m_settings;
    QLineSeries *m_series = nullptr;
    QValueAxis *m_bottomAxis = nullptr;
    QValueAxis *m_leftAxis = nullptr;
    double m_bottomMaximum = 60;
    bool m_chartBuilt = false;
    mutable Frame m_frame;
    mutable bool m_frameDirty = true;
    // Parallel to the series' points; an invalid colour stands for the
    // series colour (points added to the series directly).
    QList<QColor> m_colours;
};
