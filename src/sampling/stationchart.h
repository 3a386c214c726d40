#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

struct StationChartSettings
{
    QString title;
    QString hint;
    QString leftAxisTitle;
    double leftMinimum = 0;
    double leftMaximum = 50;
    int minorTicks = 0;
    QColor lineColour;

    static StationChartSettings temperature();
    static StationChartSettings humidity();
};

// A text as the chart draws it: the text and the box, in the widget's
// coordinates, it is written in.
struct StationChartLabel
{
    QString text;
    QRectF box;
};

// A line chart of one reading over the minutes of a station's run: x in
// minutes on the bottom axis (0 up to a maximum the zoom sets), y on the left
// axis (a fixed range), one line in one colour through the points, no point
// markers, no legend. It draws itself, title, axes, grid, labels and line, on
// a silver ground; the controls placed on it (clear button, zoom bar) are its
// children.
class StationChart : public QWidget
{
    Q_OBJECT

public:
    // With the geometry given here the chart is laid out once, at that size,
    // instead of at a default size first.
    explicit StationChart(const StationChartSettings &settings, QWidget *parent = nullptr,
                          const QRect &geometry = {});

    const StationChartSettings &settings() const { return m_settings; }

    // The chart's line series as an object of its own, which carries the
    // series' member name.
    QObject *series() const { return m_series; }

    // Kept in ascending x: a point with a smaller x than the last is inserted
    // in order. Points outside the axis ranges stay. A point with a
    // coordinate that is not a finite number is ignored. The line takes the
    // colour its points carry.
    void addPoint(double x, double y, const QColor &colour);
    void removeAllPoints();
    qsizetype pointCount() const { return m_points.size(); }
    // A point outside 0..pointCount()-1 is a null point.
    QPointF point(qsizetype index) const;
    // The line's colour for a point there, an invalid colour elsewhere.
    QColor pointColour(qsizetype index) const;
    QColor lineColour() const { return m_lineColour; }

    // The visible x range becomes 0..maximum. Raises TellarinError when the
    // maximum is below the axis minimum 0.
    void setBottomAxisMaximum(double maximum);
    double bottomAxisMaximum() const { return m_bottomMaximum; }

    // The last point for a screen reader: "21,5 at minute 42"; empty while
    // the chart has no points.
    QString lastPointText() const;

    // The layout at the chart's present size and ranges: the plot area, where
    // a value falls in the widget, and the labels, the bottom axis's from
    // left to right, the left axis's from the bottom up.
    QRectF plotArea() const { return frame().plot; }
    QPointF position(const QPointF &value) const;
    QList<StationChartLabel> bottomLabels() const { return frame().bottomLabels; }
    QList<StationChartLabel> leftLabels() const { return frame().leftLabels; }
    StationChartLabel titleLabel() const { return frame().title; }
    StationChartLabel bottomTitleLabel() const { return frame().bottomTitle; }
    // Written upwards, turned about the box's centre.
    StationChartLabel leftTitleLabel() const { return frame().leftTitle; }

    // The line's width in pixels.
    static constexpr double LineWidth = 2.0;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where everything goes, worked out from the chart's size, the ranges and
    // the fonts.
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
        StationChartLabel leftTitle;
    };

    // Laid out when first needed after a change of size or range.
    const Frame &frame() const;
    Frame layOutFrame() const;
    void invalidateFrame();
    void drawFrame(QPainter &painter, const Frame &frame) const;
    void drawLine(QPainter &painter, const Frame &frame) const;
    QPointF positionIn(const Frame &frame, const QPointF &value) const;
    void pointsChanged();

    StationChartSettings m_settings;
    QObject *m_series = nullptr;
    QList<QPointF> m_points;
    QColor m_lineColour;
    double m_bottomMaximum = 60;
    mutable Frame m_frame;
    mutable bool m_frameDirty = true;
};
