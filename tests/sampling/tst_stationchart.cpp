/*
 * Qt tests for StationChart cover its point list, which stays sorted by x, drops non-finite input
 * and is emptied by removeAllPoints. They also cover the bottom axis range set by
 * setBottomAxisMaximum and its mapping onto the plot area through position(), the titles and axis
 * labels and where they are drawn, the line's colour and clipping, independence from the parent's
 * font, and what is exposed to screen readers. Geometry tests resize the chart first, because plot
 * area, label boxes and positions depend on its size. Painting tests grab the widget and probe or
 * count pixels against fixed colours, mostly with a per-channel tolerance so antialiased edges
 * still match.
 */
#include "sampling/stationchart.h"

#include "base/tellarinerror.h"
#include "sampling/zoombar.h"

#include <QAccessible>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <limits>

namespace {

// Reference colours given by their RGB values, compared either exactly or through near.
const QColor Red(0xff, 0x00, 0x00);
const QColor Green(0x00, 0x80, 0x00);
const QColor Blue(0x00, 0x00, 0xff);
const QColor Maroon(0x80, 0x00, 0x00);
const QColor Silver(0xc0, 0xc0, 0xc0);
const QColor White(0xff, 0xff, 0xff);

// Each channel must differ by less than 50, e.g. (30, 30, 230) counts as Blue while the label
// colour (0x40, 0x40, 0x44) is far from White.
bool near(const QColor &actual, const QColor &expected)
{
    return std::abs(actual.red() - expected.red()) < 50
        && std::abs(actual.green() - expected.green()) < 50
        && std::abs(actual.blue() - expected.blue()) < 50;
}

QImage render(StationChart &chart)
{
    // grab paints at the screen's device pixel ratio, so the image can have more pixels than the
    // widget; pixelAt scales for this.
    return chart.grab().toImage();
}

QColor pixelAt(const QImage &image, const QPointF &at)
{
    // Scales the logical point by the image's ratio and rounds to the nearest pixel with toPoint.
    return image.pixelColor((at * image.devicePixelRatio()).toPoint());
}

// How many pixels of a box come near a colour.
int pixelsNear(const QImage &image, const QRectF &box, const QColor &colour)
{
    // The box is grown to whole pixels and used as image pixel coordinates as given; intersecting
    // with the image's rect keeps every read inside the image, and an empty overlap counts 0.
    int count = 0;
    const QRect pixels = box.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += near(image.pixelColor(x, y), colour) ? 1 : 0;
    }
    return count;
}

// Keeps the labels' order, so lists of texts can be compared directly.
QStringList textsOf(const QList<StationChartLabel> &labels)
{
    QStringList texts;
    for (const StationChartLabel &label : labels)
        texts << label.text;
    return texts;
}

} // namespace

class TestStationChart : public QObject
{
    Q_OBJECT

private slots:
    // Rows give points in the order added and the list expected afterwards: sorted by x, with an
    // equal x placed after those already there, points beyond the axis ranges kept, and a NaN x or
    // an infinite y dropped.
    void pointsKeepAscendingX_data()
    {
        QTest::addColumn<QList<QPointF>>("added");
        QTest::addColumn<QList<QPointF>>("kept");

        QTest::newRow("minutes in order") << QList<QPointF> {{1, 20.5}, {2, 21}, {3, 21.5}}
                                          << QList<QPointF> {{1, 20.5}, {2, 21}, {3, 21.5}};
        QTest::newRow("a smaller x is inserted in order")
            << QList<QPointF> {{1, 10}, {5, 50}, {3, 30}, {0, 0}}
            << QList<QPointF> {{0, 0}, {1, 10}, {3, 30}, {5, 50}};
        QTest::newRow("an equal x goes after the ones there")
            << QList<QPointF> {{1, 10}, {2, 20}, {1, 15}}
            << QList<QPointF> {{1, 10}, {1, 15}, {2, 20}};
        QTest::newRow("points outside the axis ranges stay")
            << QList<QPointF> {{1, -5}, {2, 75}, {2000, 20}, {-3, 20}}
            << QList<QPointF> {{-3, 20}, {1, -5}, {2, 75}, {2000, 20}};
        QTest::newRow("numbers that are not finite are ignored")
            << QList<QPointF> {{1, 10},
                               {std::numeric_limits<double>::quiet_NaN(), 1},
                               {2, std::numeric_limits<double>::infinity()}}
            << QList<QPointF> {{1, 10}};
    }

    void pointsKeepAscendingX()
    {
        QFETCH(QList<QPointF>, added);
        QFETCH(QList<QPointF>, kept);
        // Every point is added in red so colours can be checked per index.
        StationChart chart(StationChartSettings::temperature());
        for (const QPointF &p : added)
            chart.addPoint(p.x(), p.y(), Red);

        QCOMPARE(chart.pointCount(), kept.size());
        for (qsizetype i = 0; i < kept.size(); ++i) {
            QCOMPARE(chart.point(i), kept.at(i));
            QCOMPARE(chart.pointColour(i), Red);
        }
        // An index past the end gives a default QPointF and, like -1, an invalid QColor.
        QCOMPARE(chart.point(kept.size()), QPointF());
        QCOMPARE(chart.pointColour(-1), QColor());
        QCOMPARE(chart.pointColour(kept.size()), QColor());
    }

    // 1440 points, one per minute of a day, are added and cleared; the axis maximum must survive
    // the clearing.
    void removeAllPointsEmptiesTheChart()
    {
        StationChart chart(StationChartSettings::humidity());
        chart.setBottomAxisMaximum(1440);
        for (int minute = 1; minute <= 1440; ++minute)
            chart.addPoint(minute, 45, Green);
        chart.removeAllPoints();
        QCOMPARE(chart.pointCount(), 0);
        QCOMPARE(chart.lastPointText(), QString());
        // Nothing else changes, and the chart takes new points as before.
        QCOMPARE(chart.bottomAxisMaximum(), 1440.0);
        // Clearing an empty chart is allowed, and a point past the axis maximum is still taken
        // afterwards.
        chart.removeAllPoints();
        chart.addPoint(1441, 50, Green);
        QCOMPARE(chart.pointCount(), 1);
        QCOMPARE(chart.point(0), QPointF(1441, 50));
    }

    // A maximum of 0, equal to the minimum, makes an empty range that must still be accepted and
    // drawn.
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
        chart.resize(502, 468);
        // Points are added before the range is set, so changing the range must not depend on the
        // chart being empty.
        chart.addPoint(0, 20, Red);
        chart.addPoint(1, 21, Red);
        chart.addPoint(90, 22, Red);
        chart.setBottomAxisMaximum(maximum);
        QCOMPARE(chart.bottomAxisMaximum(), maximum);
        // The range spans the plot's width: 0 at its left edge, the maximum
        // at its right edge.
        const QRectF plot = chart.plotArea();
        // The left axis starts at 0 too, so data (0, 0) maps to the plot's bottom left corner.
        QCOMPARE(chart.position(QPointF(0, 0)), plot.bottomLeft());
        // With an empty range there is no distinct right edge to check; 50 is the temperature
        // axis's top value, which maps to the top right corner.
        if (maximum > 0)
            QCOMPARE(chart.position(QPointF(maximum, 50)), plot.topRight());
        // Drawn at that range, even an empty one, without trouble.
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QVERIFY(!render(chart).isNull());
    }

    void aMaximumBelowTheMinimumIsRefused()
    {
        StationChart chart(StationChartSettings::temperature());
        chart.setBottomAxisMaximum(120);
        // Both -1 and NaN throw TellarinError, NaN because it never compares as at least the
        // minimum, and the earlier maximum of 120 stays.
        QVERIFY_THROWS_EXCEPTION(TellarinError, chart.setBottomAxisMaximum(-1));
        QVERIFY_THROWS_EXCEPTION(
            TellarinError, chart.setBottomAxisMaximum(std::numeric_limits<double>::quiet_NaN()));
        QCOMPARE(chart.bottomAxisMaximum(), 120.0);
    }

    // The left axis shows eleven labels, in steps of 5 from 0 to 50 for temperature and steps of
    // 10 from 0 to 100 for humidity.
    void titlesAndLeftAxis_data()
    {
        QTest::addColumn<StationChartSettings>("settings");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("leftTitle");
        QTest::addColumn<QStringList>("leftTexts");
        QTest::addColumn<QString>("hint");
        QTest::newRow("temperature")
            << StationChartSettings::temperature() << QStringLiteral("Ambient Temperature")
            << QStringLiteral("Temperature (°C) ")
            << QStringList {"0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50"}
            << QStringLiteral("Graphicaly shows temperature");
        QTest::newRow("humidity") << StationChartSettings::humidity()
                                  << QStringLiteral("Ambient Humidity")
                                  << QStringLiteral("Humidity (%)")
                                  << QStringList {"0",  "10", "20", "30", "40", "50",
                                                  "60", "70", "80", "90", "100"}
                                  << QStringLiteral("Graphicaly shows humidity");
    }

    void titlesAndLeftAxis()
    {
        QFETCH(StationChartSettings, settings);
        QFETCH(QString, title);
        QFETCH(QString, leftTitle);
        QFETCH(QStringList, leftTexts);
        QFETCH(QString, hint);
        StationChart chart(settings);
        // The size is set before labels are read because their boxes depend on it.
        chart.resize(439, 468);
        QCOMPARE(chart.titleLabel().text, title);
        // The two trailing blanks of the temperature axis's title count as one.
        QCOMPARE(chart.leftTitleLabel().text, leftTitle);
        QCOMPARE(chart.bottomTitleLabel().text, QStringLiteral("Time (mins)"));
        QCOMPARE(textsOf(chart.leftLabels()), leftTexts);
        QCOMPARE(chart.toolTip(), hint);
        QCOMPARE(chart.accessibleName(), title);

        // A silver ground, the title in maroon centred above the plot, white
        // grid lines across it, the axis titles written beside and under it.
        const QImage image = render(chart);
        // The corner pixel must be exactly silver, the chart's ground.
        QCOMPARE(image.pixelColor(2, 2), Silver);
        const StationChartLabel drawnTitle = chart.titleLabel();
        // The title must sit wholly above the plot, centred on it within 40 pixels, and be drawn
        // with more than 20 maroon pixels.
        QVERIFY(drawnTitle.box.bottom() < chart.plotArea().top());
        QVERIFY(std::abs(drawnTitle.box.center().x() - chart.plotArea().center().x()) < 40);
        QVERIFY(pixelsNear(image, drawnTitle.box, Maroon) > 20);
        // Half the left maximum, 25 or 50, is a labelled value, so the point lies on a horizontal
        // white grid line; 5 pixels right and down it lies between lines and shows silver.
        const QPointF middle = chart.position(QPointF(30, 0.5 * settings.leftMaximum));
        QVERIFY(near(pixelAt(image, middle), White));
        QCOMPARE(pixelAt(image, middle + QPointF(5, 5)), Silver);
        const QRectF leftTitleBox = chart.leftTitleLabel().box;
        // The left title's box is reported unrotated while its text is drawn upright, so width and
        // height swap around the same centre, e.g. a 120x16 box centred at (20, 200) covers 16x120
        // from (12, 140).
        const QRectF upright(leftTitleBox.center().x() - leftTitleBox.height() / 2,
                             leftTitleBox.center().y() - leftTitleBox.width() / 2,
                             leftTitleBox.height(), leftTitleBox.width());
        QVERIFY(upright.right() < chart.plotArea().left());
        // (0x40, 0x40, 0x44) is the colour the axis titles and labels are drawn in.
        QVERIFY(pixelsNear(image, upright, QColor(0x40, 0x40, 0x44)) > 20);
        QVERIFY(pixelsNear(image, chart.bottomTitleLabel().box, QColor(0x40, 0x40, 0x44)) > 20);
    }

    // The label step follows the range: 10 for an hour, 180 for a day, and 60 for 333, whose last
    // label is 300 because 360 would pass the maximum.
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
        chart.setBottomAxisMaximum(maximum);

        const QList<StationChartLabel> bottom = chart.bottomLabels();
        const QList<StationChartLabel> left = chart.leftLabels();
        QCOMPARE(textsOf(bottom), bottomTexts);

        // Each label sits at its value, outside the plot area, inside the
        // chart, clear of its neighbours, and is drawn there.
        const QRectF plot = chart.plotArea();
        const QRectF view(QPointF(0, 0), chart.size());
        const QImage image = render(chart);
        const QColor text(0x40, 0x40, 0x44);
        QRectF before;
        for (const StationChartLabel &label : bottom) {
            // Each label's text is parsed back to its value so its expected x can be found through
            // position.
            const double x = chart.position(QPointF(label.text.toDouble(), 0)).x();
            QVERIFY2(std::abs(label.box.center().x() - x) <= 1, qPrintable(label.text));
            QVERIFY(label.box.top() >= plot.bottom());
            QVERIFY(view.contains(label.box));
            // Labels must not touch: each left edge lies strictly right of the previous right
            // edge.
            QVERIFY(before.isNull() || label.box.left() > before.right());
            QVERIFY2(pixelsNear(image, label.box, text) > 0, qPrintable(label.text));
            before = label.box;
        }
        before = QRectF();
        for (const StationChartLabel &label : left) {
            const double y = chart.position(QPointF(0, label.text.toDouble())).y();
            QVERIFY2(std::abs(label.box.center().y() - y) <= 1, qPrintable(label.text));
            QVERIFY(label.box.right() <= plot.left());
            QVERIFY(view.contains(label.box));
            // Left labels come bottom up, so each bottom must lie strictly above the previous
            // label's top.
            QVERIFY(before.isNull() || label.box.bottom() < before.top());
            QVERIFY2(pixelsNear(image, label.box, text) > 0, qPrintable(label.text));
            before = label.box;
        }
        // The last bottom label fits however long the range's numbers get.
        QVERIFY(bottom.last().box.right() <= view.right());
    }

    void theLineIsDrawnInThePointsColourInsideThePlot()
    {
        // Minute 0 to 40 at 25, then down to 60 below the range at minute 60
        // and on to minute 200, far past the right edge.
        StationChart chart(StationChartSettings::temperature());
        chart.resize(502, 468);
        chart.addPoint(0, 25, Blue);
        chart.addPoint(40, 25, Blue);
        chart.addPoint(60, -25, Blue);
        chart.addPoint(200, -25, Blue);
        // The line's colour is the colour of the last point added.
        QCOMPARE(chart.lineColour(), Blue);
        QCOMPARE(chart.pointColour(1), Blue);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));

        const QImage image = render(chart);
        // Maps data coordinates to widget coordinates and reads the grabbed pixel there.
        const auto at = [&](double x, double y) { return pixelAt(image, chart.position({x, y})); };
        QVERIFY2(near(at(10, 25), Blue), qPrintable(at(10, 25).name()));
        QVERIFY2(near(at(30, 25), Blue), qPrintable(at(30, 25).name()));
        // Nothing where no line runs, nor outside the plot area.
        QVERIFY(!near(at(30, 35), Blue));
        const QRectF plot = chart.plotArea();
        // The band from 2 pixels below the plot to the chart's bottom and the 30 pixels right of
        // the plot hold no blue, so the parts of the line leaving the range are clipped at the
        // plot.
        QCOMPARE(
            pixelsNear(image, QRectF(0, plot.bottom() + 2, 502, 468 - plot.bottom() - 2), Blue), 0);
        QCOMPARE(pixelsNear(image, QRectF(plot.right() + 2, 0, 30, 468), Blue), 0);

        // A new colour is the whole line's.
        chart.addPoint(20, 30, Red);
        QCOMPARE(chart.pointColour(0), Red);
        const QImage red = render(chart);
        QVERIFY(near(pixelAt(red, chart.position({30, 27.5})), Red));
        QCOMPARE(pixelsNear(red, plot, Blue), 0);

        chart.removeAllPoints();
        const QImage empty = render(chart);
        // After clearing, the plot holds no red.
        QCOMPARE(pixelsNear(empty, plot, Red), 0);
        // A lone point draws no line.
        chart.addPoint(10, 25, Red);
        QCOMPARE(pixelsNear(render(chart), plot, Red), 0);
    }

    // The controls on the chart have the window's font; the chart's own
    // lettering stays the application's, wherever the chart is placed.
    void drawnAlikeInAnyParent()
    {
        // One chart has no parent; the other is created with a parent page using a 30 pixel serif
        // font and a given geometry, and both grabs must be identical.
        StationChart alone(StationChartSettings::humidity());
        alone.resize(439, 468);
        alone.addPoint(1, 40, Green);
        alone.addPoint(30, 60, Green);

        QWidget page;
        QFont big(QStringLiteral("Serif"));
        big.setPixelSize(30);
        page.setFont(big);
        StationChart placed(StationChartSettings::humidity(), &page, QRect(0, 0, 439, 468));
        placed.addPoint(1, 40, Green);
        placed.addPoint(30, 60, Green);
        QCOMPARE(render(placed), render(alone));
    }

    // An empty chart describes itself with its hint; otherwise the description is the point with
    // the largest x as "value at minute x", with a decimal comma as in "21,5".
    void screenReadersGetTheTitleTheLastPointAndTheControls_data()
    {
        QTest::addColumn<StationChartSettings>("settings");
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<QString>("description");
        QTest::newRow("empty") << StationChartSettings::temperature() << QList<QPointF> {}
                               << QStringLiteral("Graphicaly shows temperature");
        QTest::newRow("temperature, decimal comma")
            << StationChartSettings::temperature() << QList<QPointF> {{41, 21}, {42, 21.5}}
            << QStringLiteral("21,5 at minute 42");
        QTest::newRow("humidity, whole numbers")
            << StationChartSettings::humidity() << QList<QPointF> {{3, 56}}
            << QStringLiteral("56 at minute 3");
        QTest::newRow("the last in x, not the last added")
            << StationChartSettings::temperature() << QList<QPointF> {{5, 20}, {2, 30}}
            << QStringLiteral("20 at minute 5");
    }

    void screenReadersGetTheTitleTheLastPointAndTheControls()
    {
        QFETCH(StationChartSettings, settings);
        QFETCH(QList<QPointF>, points);
        QFETCH(QString, description);
        StationChart chart(settings);
        chart.resize(502, 468);
        // Three child controls are added, but the third is hidden before the chart is shown.
        auto *clear = new QPushButton(QStringLiteral("Clear graph"), &chart);
        auto *zoom = new ZoomBar(&chart);
        zoom->setAccessibleName(QStringLiteral("Zoom temperature"));
        auto *hidden = new QPushButton(QStringLiteral("Hidden"), &chart);
        hidden->hide();
        for (const QPointF &p : points)
            chart.addPoint(p.x(), p.y(), settings.lineColour);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));

        QAccessibleInterface *ifc = QAccessible::queryAccessibleInterface(&chart);
        QVERIFY(ifc);
        QCOMPARE(ifc->role(), QAccessible::Graphic);
        QCOMPARE(ifc->text(QAccessible::Name), settings.title);
        QCOMPARE(ifc->text(QAccessible::Description), description);
        // Only the visible clear button and zoom bar count as accessible children, in that order.
        QCOMPARE(ifc->childCount(), 2);
        QCOMPARE(ifc->child(0)->object(), clear);
        QCOMPARE(ifc->child(1)->object(), zoom);
        QCOMPARE(ifc->child(1)->text(QAccessible::Name), QStringLiteral("Zoom temperature"));
        // The zoom bar's accessible value range runs from 60 to 1440.
        QCOMPARE(ifc->child(1)->valueInterface()->minimumValue().toInt(), 60);
        QCOMPARE(ifc->child(1)->valueInterface()->maximumValue().toInt(), 1440);
        QCOMPARE(ifc->indexOfChild(ifc->child(1)), 1);
    }
};

// QTEST_MAIN creates the application and runs each private slot; the moc include is needed for the
// Q_OBJECT class declared in this file.
QTEST_MAIN(TestStationChart)
#include "tst_stationchart.moc"
