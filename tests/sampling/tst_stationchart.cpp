#include "sampling/stationchart.h"

#include "base/tellarinerror.h"

#include <QChart>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QTest>
#include <QValueAxis>

#include <limits>

namespace {

const QColor Red(0xff, 0x00, 0x00);
const QColor Green(0x00, 0x80, 0x00);
const QColor Blue(0x00, 0x00, 0xff);

struct Point
{
    double x = 0;
    double y = 0;
    QColor colour;
};

bool near(const QColor &actual, const QColor &expected)
{
    return std::abs(actual.red() - expected.red()) < 50
        && std::abs(actual.green() - expected.green()) < 50
        && std::abs(actual.blue() - expected.blue()) < 50;
}

} // namespace

class TestStationChart : public QObject
{
    Q_OBJECT

private slots:
    void pointsKeepAscendingXAndTheirColours_data()
    {
        QTest::addColumn<QList<Point>>("added");
        QTest::addColumn<QList<Point>>("kept");

        QTest::newRow("minutes in order")
            << QList<Point> {{1, 20.5, Red}, {2, 21, Red}, {3, 21.5, Red}}
            << QList<Point> {{1, 20.5, Red}, {2, 21, Red}, {3, 21.5, Red}};
        QTest::newRow("colours change along the line")
            << QList<Point> {{1, 40, Green}, {2, 41, Blue}, {3, 42, Green}}
            << QList<Point> {{1, 40, Green}, {2, 41, Blue}, {3, 42, Green}};
        QTest::newRow("a smaller x is inserted in order with its colour")
            << QList<Point> {{1, 10, Red}, {5, 50, Green}, {3, 30, Blue}, {0, 0, Green}}
            << QList<Point> {{0, 0, Green}, {1, 10, Red}, {3, 30, Blue}, {5, 50, Green}};
        QTest::newRow("an equal x goes after the ones there")
            << QList<Point> {{1, 10, Red}, {2, 20, Red}, {1, 15, Blue}}
            << QList<Point> {{1, 10, Red}, {1, 15, Blue}, {2, 20, Red}};
        QTest::newRow("points outside the axis ranges stay")
            << QList<Point> {{1, -5, Red}, {2, 75, Red}, {2000, 20, Red}, {-3, 20, Blue}}
            << QList<Point> {{-3, 20, Blue}, {1, -5, Red}, {2, 75, Red}, {2000, 20, Red}};
        QTest::newRow("numbers that are not finite are ignored")
            << QList<Point> {{1, 10, Red},
                             {std::numeric_limits<double>::quiet_NaN(), 1, Red},
                             {2, std::numeric_limits<double>::infinity(), Red}}
            << QList<Point> {{1, 10, Red}};
    }

    void pointsKeepAscendingXAndTheirColours()
    {
        QFETCH(QList<Point>, added);
        QFETCH(QList<Point>, kept);
        StationChart chart(StationChartSettings::temperature());
        for (const Point &p : added)
            chart.addPoint(p.x, p.y, p.colour);

        QCOMPARE(chart.pointCount(), kept.size());
        QCOMPARE(chart.series()->count(), kept.size());
        for (qsizetype i = 0; i < kept.size(); ++i) {
            QCOMPARE(chart.point(i), QPointF(kept.at(i).x, kept.at(i).y));
            QCOMPARE(chart.series()->at(int(i)), QPointF(kept.at(i).x, kept.at(i).y));
            QCOMPARE(chart.pointColour(i), kept.at(i).colour);
        }
        QCOMPARE(chart.point(kept.size()), QPointF());
        QCOMPARE(chart.pointColour(-1), QColor());
    }

    void removeAllPointsEmptiesTheSeries()
    {
        StationChart chart(StationChartSettings::humidity());
        chart.setBottomAxisMaximum(1440);
        for (int minute = 1; minute <= 1440; ++minute)
            chart.addPoint(minute, 45, Green);
        chart.removeAllPoints();
        QCOMPARE(chart.pointCount(), 0);
        QCOMPARE(chart.series()->count(), 0);
        // Nothing else changes, and the chart takes new points as before.
        QCOMPARE(chart.bottomAxisMaximum(), 1440.0);
        chart.removeAllPoints();
        chart.addPoint(1441, 50, Blue);
        QCOMPARE(chart.pointCount(), 1);
        QCOMPARE(chart.pointColour(0), Blue);
    }

    void pointsAddedToTheSeriesDirectlyTakeTheSeriesColour()
    {
        StationChart chart(StationChartSettings::humidity());
        chart.addPoint(1, 40, Blue);
        chart.series()->append(2, 41);
        chart.series()->insert(0, QPointF(0, 39));
        QCOMPARE(chart.pointColour(0), Green);
        QCOMPARE(chart.pointColour(1), Blue);
        QCOMPARE(chart.pointColour(2), Green);
        chart.series()->remove(1);
        QCOMPARE(chart.pointColour(1), Green);
        chart.series()->clear();
        chart.addPoint(5, 45, Red);
        QCOMPARE(chart.pointColour(0), Red);
    }

    void bottomAxisMaximum_data()
    {
        QTest::addColumn<double>("maximum");
        QTest::newRow("the zoom bars' start") << 60.0;
        QTest::newRow("a day") << 1440.0;
        QTest::newRow("in between") << 333.0;
        QTest::newRow("equal to the minimum") << 0.0;
    }

    void bottomAxisMaximum()
    {
        QFETCH(double, maximum);
        StationChart chart(StationChartSettings::temperature());
        chart.addPoint(0, 20, Red);
        chart.addPoint(1, 21, Red);
        chart.addPoint(90, 22, Red);
        chart.setBottomAxisMaximum(maximum);
        QCOMPARE(chart.bottomAxisMaximum(), maximum);
        QCOMPARE(chart.bottomAxis()->min(), 0.0);
        QCOMPARE(chart.bottomAxis()->max(), maximum);
        // Drawn at that range, even an empty one, without trouble.
        chart.resize(502, 468);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QVERIFY(!chart.grab().isNull());
    }

    void aMaximumBelowTheMinimumIsRefused()
    {
        StationChart chart(StationChartSettings::temperature());
        chart.setBottomAxisMaximum(120);
        QVERIFY_THROWS_EXCEPTION(TellarinError, chart.setBottomAxisMaximum(-1));
        QVERIFY_THROWS_EXCEPTION(
            TellarinError, chart.setBottomAxisMaximum(std::numeric_limits<double>::quiet_NaN()));
        QCOMPARE(chart.bottomAxisMaximum(), 120.0);
        QCOMPARE(chart.bottomAxis()->min(), 0.0);
        QCOMPARE(chart.bottomAxis()->max(), 120.0);
    }

    void oneChartOneSeries_data()
    {
        QTest::addColumn<StationChartSettings>("settings");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("leftTitle");
        QTest::addColumn<double>("leftMaximum");
        QTest::newRow("temperature")
            << StationChartSettings::temperature() << QStringLiteral("Ambient Temperature")
            << QStringLiteral("Temperature (°C)  ") << 50.0;
        QTest::newRow("humidity") << StationChartSettings::humidity()
                                  << QStringLiteral("Ambient Humidity")
                                  << QStringLiteral("Humidity (%)") << 100.0;
    }

    void oneChartOneSeries()
    {
        QFETCH(StationChartSettings, settings);
        QFETCH(QString, title);
        QFETCH(QString, leftTitle);
        QFETCH(double, leftMaximum);
        StationChart chart(settings);
        QCOMPARE(chart.chart()->series().size(), 1);
        QCOMPARE(chart.chart()->series().first(), chart.series());
        QCOMPARE(chart.chart()->title(), title);
        QCOMPARE(chart.chart()->titleBrush().color(), QColor(0x80, 0x00, 0x00));
        QVERIFY(!chart.chart()->legend()->isVisible());
        QVERIFY(!chart.series()->pointsVisible());
        QCOMPARE(chart.bottomAxis()->titleText(), QStringLiteral("Time (mins)"));
        QCOMPARE(chart.leftAxis()->titleText(), leftTitle);
        QCOMPARE(chart.leftAxis()->min(), 0.0);
        QCOMPARE(chart.leftAxis()->max(), leftMaximum);
        QCOMPARE(chart.chart()->axes(Qt::Vertical).size(), 1); // no right axis
        QCOMPARE(chart.accessibleName(), title);
    }

    void axisLabelsFollowTheRanges_data()
    {
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QStringList>("bottomTexts");
        QTest::newRow("an hour") << 60.0 << QStringList {"0", "10", "20", "30", "40", "50", "60"};
        QTest::newRow("a day") << 1440.0 << QStringList {"0",   "180",  "360",  "540", "720",
                                                         "900", "1080", "1260", "1440"};
        QTest::newRow("a last label short of the maximum")
            << 333.0 << QStringList {"0", "60", "120", "180", "240", "300"};
    }

    void axisLabelsFollowTheRanges()
    {
        QFETCH(double, maximum);
        QFETCH(QStringList, bottomTexts);
        StationChart chart(StationChartSettings::temperature());
        chart.resize(502, 468);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.setBottomAxisMaximum(maximum);

        const QList<StationChartLabel> bottom = chart.bottomLabels();
        const QList<StationChartLabel> left = chart.leftLabels();
        QStringList texts;
        for (const StationChartLabel &label : bottom)
            texts << label.text;
        QCOMPARE(texts, bottomTexts);
        texts.clear();
        for (const StationChartLabel &label : left)
            texts << label.text;
        QCOMPARE(texts,
                 (QStringList {"0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50"}));

        // Each label sits at its value as the chart maps it, outside the plot
        // area, inside the view, clear of its neighbours.
        QChart *qchart = chart.chart();
        const QRectF plot = qchart->mapRectToScene(qchart->plotArea());
        const QRectF view(QPointF(0, 0), chart.size());
        const auto at = [&](double x, double y) {
            return qchart->mapToScene(qchart->mapToPosition(QPointF(x, y), chart.series()));
        };
        QRectF before;
        for (const StationChartLabel &label : bottom) {
            const double x = at(label.text.toDouble(), 0).x();
            QVERIFY2(std::abs(label.box.center().x() - x) <= 1, qPrintable(label.text));
            QVERIFY(label.box.top() >= plot.bottom());
            QVERIFY(view.contains(label.box));
            QVERIFY(before.isNull() || label.box.left() > before.right());
            before = label.box;
        }
        before = QRectF();
        for (const StationChartLabel &label : left) {
            const double y = at(0, label.text.toDouble()).y();
            QVERIFY2(std::abs(label.box.center().y() - y) <= 1, qPrintable(label.text));
            QVERIFY(label.box.right() <= plot.left());
            QVERIFY(view.contains(label.box));
            QVERIFY(before.isNull() || label.box.bottom() < before.top());
            before = label.box;
        }
        // The last bottom label fits however long the range's numbers get.
        QVERIFY(bottom.last().box.right() <= view.right());
    }

    // A range set on an axis itself moves the labels as well.
    void labelsFollowAnAxisSetDirectly()
    {
        StationChart chart(StationChartSettings::humidity());
        chart.resize(439, 468);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        const double topBefore = chart.leftLabels().last().box.center().y();
        chart.leftAxis()->setRange(0, 20);
        QStringList texts;
        for (const StationChartLabel &label : chart.leftLabels())
            texts << label.text;
        QCOMPARE(texts,
                 (QStringList {"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20"}));
        QCOMPARE(chart.leftLabels().last().box.center().y(), topBefore);
        QChart *qchart = chart.chart();
        const QPointF ten
            = qchart->mapToScene(qchart->mapToPosition(QPointF(0, 10), chart.series()));
        QVERIFY(std::abs(chart.leftLabels().at(5).box.center().y() - ten.y()) <= 1);
    }

    void theLineIsDrawnInThePointsColours()
    {
        // Red up to minute 20, then blue up to 40, then green beyond the
        // visible range: each segment takes the colour of the point it ends at.
        StationChart chart(StationChartSettings::temperature());
        chart.resize(502, 468);
        chart.setBottomAxisMaximum(60);
        chart.addPoint(0, 25, Blue);
        chart.addPoint(20, 25, Red);
        chart.addPoint(40, 25, Blue);
        chart.addPoint(200, 25, Green);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));

        const QImage image = chart.grab().toImage();
        const auto pixelAt = [&](double x, double y) {
            const QPointF scene = chart.chart()->mapToScene(
                chart.chart()->mapToPosition(QPointF(x, y), chart.series()));
            const QPoint widget = chart.mapFromScene(scene);
            return image.pixelColor(widget * image.devicePixelRatio());
        };
        QVERIFY2(near(pixelAt(10, 25), Red), qPrintable(pixelAt(10, 25).name()));
        QVERIFY2(near(pixelAt(30, 25), Blue), qPrintable(pixelAt(30, 25).name()));
        QVERIFY2(near(pixelAt(50, 25), Green), qPrintable(pixelAt(50, 25).name()));
        // Nothing is drawn where no line runs, nor outside the plot area.
        QVERIFY(!near(pixelAt(30, 35), Blue));
        QVERIFY2(!near(pixelAt(65, 25), Green), qPrintable(pixelAt(65, 25).name()));

        chart.removeAllPoints();
        QCoreApplication::processEvents();
        const QImage empty = chart.grab().toImage();
        const QPointF scene = chart.chart()->mapToScene(
            chart.chart()->mapToPosition(QPointF(10, 25), chart.series()));
        QVERIFY(!near(empty.pixelColor(chart.mapFromScene(scene)), Red));
    }
};

QTEST_MAIN(TestStationChart)
#include "tst_stationchart.moc"
