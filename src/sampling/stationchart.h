#pragma once

#include <QChartView>
#include <QColor>
#include <QList>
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

// A line chart of one reading over the minutes of a station's run: one
// QChart with exactly one QLineSeries, x in minutes on the bottom axis.
//
// Every point carries a colour, and the line up to a point is drawn in that
// point's colour. Qt Charts 6.4 colours only point markers per point
// (QXYSeries::PointConfiguration), never line segments, so the series keeps
// the points with an invisible pen and the view draws the coloured segments
// itself over the plot area.
//
// The chart itself, with its scene and axis layout, is the costly part: it
// is put together when the view is first shown (or its chart asked for), so
// the charts of a tab nobody has opened yet cost next to nothing. Points,
// ranges and the series work all the same before that.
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

    // Hides QChartView::chart(): the chart is put together first if need be.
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

    QLineSeries *series() const { return m_series; }
    QValueAxis *bottomAxis() const { return m_bottomAxis; }
    QValueAxis *leftAxis() const { return m_leftAxis; }

    // The line's width in pixels.
    static constexpr double LineWidth = 2.0;

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildChart();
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
    // Parallel to the series' points; an invalid colour stands for the
    // series colour (points added to the series directly).
    QList<QColor> m_colours;
};
