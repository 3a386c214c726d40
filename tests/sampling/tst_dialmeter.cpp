/*
 * Data-driven Qt tests check a DialMeter built from its two preset settings, temperature and
 * humidity. They cover how a set position is limited to the settings' range and reported to screen
 * readers, when a change of position causes a repaint, how positions and ticks map onto a needle
 * sweep from -50 to +50 degrees, and which colour zone each tick falls in. Painting is checked by
 * rendering the meter into an image at a chosen device pixel ratio and probing pixels at logical
 * coordinates. A separate test checks that a meter that was resized and moved renders exactly like
 * a fresh one.
 */
#include "base/hinttext.h"
#include "sampling/dialmeter.h"
#include "widgets/balloonhints.h"
#include "paintcounter.h"

#include <QAccessible>
#include <QImage>
#include <QTest>

#include <climits>
#include <cmath>
#include <numbers>

namespace {

// True only when all three channels exceed 150, so white or light grey; the needle is expected to
// show this at its probe point.
bool isSilver(const QColor &colour)
{
    return colour.red() > 150 && colour.green() > 150 && colour.blue() > 150;
}

// True only when all three channels are below 60; the face at the probe point must read this way
// once the needle has moved away.
bool isDark(const QColor &colour)
{
    return colour.red() < 60 && colour.green() < 60 && colour.blue() < 60;
}

// The image has the widget's size scaled by the ratio in pixels and carries that ratio, so
// QWidget::render paints logical coordinates scaled up, e.g. a 200x120 meter at 1.5 fills a
// 300x180 image; the white fill gives a known ground under anything left unpainted.
QImage render(DialMeter &meter, qreal devicePixelRatio)
{
    QImage image(meter.size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::white);
    meter.render(&image);
    return image;
}

// Scales a logical point by the image's ratio and truncates toward zero, e.g. (100.7, 50.2) at
// ratio 2 reads pixel (201, 100).
QColor pixelAt(const QImage &image, const QPointF &logical)
{
    const QPointF physical = logical * image.devicePixelRatio();
    return image.pixelColor(int(physical.x()), int(physical.y()));
}

} // namespace

class TestDialMeter : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a preset with the value passed to setPosition and the position expected back;
    // INT_MIN and INT_MAX check that limiting copes with the extremes of int.
    void positionIsLimitedToTheRange_data()
    {
        QTest::addColumn<DialMeterSettings>("settings");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("position");
        const auto temperature = DialMeterSettings::temperature();
        const auto humidity = DialMeterSettings::humidity();
        QTest::newRow("temperature -5 shows 0") << temperature << -5 << 0;
        QTest::newRow("temperature 60 shows 50") << temperature << 60 << 50;
        QTest::newRow("temperature 23 unchanged") << temperature << 23 << 23;
        QTest::newRow("temperature at the minimum") << temperature << 0 << 0;
        QTest::newRow("temperature at the maximum") << temperature << 50 << 50;
        QTest::newRow("temperature far below") << temperature << INT_MIN << 0;
        QTest::newRow("humidity 150 shows 100") << humidity << 150 << 100;
        QTest::newRow("humidity 100 unchanged") << humidity << 100 << 100;
        QTest::newRow("humidity 45 unchanged") << humidity << 45 << 45;
        QTest::newRow("humidity far above") << humidity << INT_MAX << 100;
    }

    void positionIsLimitedToTheRange()
    {
        QFETCH(DialMeterSettings, settings);
        QFETCH(int, value);
        QFETCH(int, position);
        DialMeter meter(settings);
        // A new meter starts at its settings' minimum before any setPosition.
        QCOMPARE(meter.position(), settings.minimum);
        meter.setPosition(value);
        QCOMPARE(meter.position(), position);
        // What a screen reader reads is the limited position.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&meter);
        // The meter's accessible interface must offer a value interface, otherwise the next line
        // would dereference null.
        QVERIFY(accessible && accessible->valueInterface());
        QCOMPARE(accessible->valueInterface()->currentValue().toInt(), position);
    }

    void repaintsOnlyWhenThePositionChanges_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("as placed on the tab") << QSize(524, 312);
        QTest::newRow("small") << QSize(200, 120);
    }

    // The meter is shown and set to 30 before the PaintCounter exists, so the exposure paint and
    // the first change are not counted; each processEvents flushes pending updates so the count is
    // final.
    void repaintsOnlyWhenThePositionChanges()
    {
        QFETCH(QSize, size);
        DialMeter meter(DialMeterSettings::temperature());
        meter.resize(size);
        meter.show();
        QVERIFY(QTest::qWaitForWindowExposed(&meter));
        meter.setPosition(30);
        // Lets the repaint for the move to 30 happen before counting starts.
        QCoreApplication::processEvents();

        PaintCounter counter(&meter);
        meter.setPosition(30);
        QCoreApplication::processEvents();
        // Setting the position already shown must not schedule an update.
        QCOMPARE(counter.paints, 0);

        // A single step moves the needle too, however little the bar of a
        // progress bar would move.
        meter.setPosition(31);
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 1);

        // 31 to 50 is a real change, so exactly one more paint.
        meter.setPosition(50);
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 2);
        // 60 limits to 50, the position already shown.
        meter.setPosition(60);
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 2);
    }

    // The expected angle is -50 + 100 * (limited position - minimum) / (maximum - minimum), e.g.
    // temperature 20 gives -50 + 100 * 20 / 50 = -10, humidity 75 gives -50 + 75 = 25, and
    // temperature 80 is first limited to 50, giving 50.
    void needleAngleSweeps100Degrees_data()
    {
        QTest::addColumn<DialMeterSettings>("settings");
        QTest::addColumn<int>("position");
        QTest::addColumn<double>("angle");
        const auto temperature = DialMeterSettings::temperature();
        const auto humidity = DialMeterSettings::humidity();
        QTest::newRow("temperature minimum") << temperature << 0 << -50.0;
        QTest::newRow("temperature middle") << temperature << 25 << 0.0;
        QTest::newRow("temperature 20") << temperature << 20 << -10.0;
        QTest::newRow("temperature maximum") << temperature << 50 << 50.0;
        QTest::newRow("temperature above the maximum") << temperature << 80 << 50.0;
        QTest::newRow("humidity 75") << humidity << 75 << 25.0;
        QTest::newRow("humidity below the minimum") << humidity << -3 << -50.0;
    }

    void needleAngleSweeps100Degrees()
    {
        QFETCH(DialMeterSettings, settings);
        QFETCH(int, position);
        QFETCH(double, angle);
        DialMeter meter(settings);
        // needleAngle takes the position as an argument, so it limits the value itself, as the
        // rows above and below the range show.
        QCOMPARE(meter.needleAngle(position), angle);
    }

    // Each otherPosition lies far from its position, so the needle drawn for it cannot cover the
    // first needle's probe point; ratios 1.5 and 2 check that the needle lands at the same logical
    // place when rendered at those ratios.
    void needleIsPaintedAtItsAngle_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("otherPosition");
        QTest::addColumn<qreal>("devicePixelRatio");
        QTest::newRow("minimum") << 0 << 30 << 1.0;
        QTest::newRow("middle") << 25 << 5 << 1.0;
        QTest::newRow("maximum") << 50 << 25 << 1.0;
        QTest::newRow("20 at ratio 2") << 20 << 40 << 2.0;
        QTest::newRow("45 at ratio 1.5") << 45 << 10 << 1.5;
    }

    void needleIsPaintedAtItsAngle()
    {
        QFETCH(int, position);
        QFETCH(int, otherPosition);
        QFETCH(qreal, devicePixelRatio);
        DialMeter meter(DialMeterSettings::temperature());
        meter.resize(524, 312);

        meter.setPosition(position);
        // The line is in the widget's logical coordinates for its current size, which is why the
        // meter is resized first.
        const QLineF needle = meter.needleLine();
        // Degrees from straight up, clockwise, as the needle is drawn.
        const double drawnAngle = std::atan2(needle.dx(), -needle.dy()) * 180.0 / std::numbers::pi;
        // atan2(dx, -dy) accounts for y growing downward: straight up has dx 0 and dy negative,
        // giving 0, and dx 1, dy -1 gives 45 degrees to the right.
        QVERIFY2(std::abs(drawnAngle - meter.needleAngle(position)) < 1e-6,
                 qPrintable(QString::number(drawnAngle)));
        // A needle longer than 100 keeps the probe at three quarters of its length well away from
        // the pivot.
        QVERIFY(needle.length() > 100);

        // Three quarters out the needle is clear of caption and labels.
        const QPointF probe = needle.pointAt(0.75);
        const QImage withNeedle = render(meter, devicePixelRatio);
        QVERIFY2(isSilver(pixelAt(withNeedle, probe)),
                 qPrintable(pixelAt(withNeedle, probe).name()));

        meter.setPosition(otherPosition);
        const QImage withoutNeedle = render(meter, devicePixelRatio);
        // With the needle elsewhere the same point shows the dark face, which proves the silver
        // pixel above came from the needle.
        QVERIFY2(isDark(pixelAt(withoutNeedle, probe)),
                 qPrintable(pixelAt(withoutNeedle, probe).name()));
    }

    // A meter that follows readings keeps its face as a picture; what it
    // shows must not differ from a face drawn afresh.
    void aMovedMeterLooksLikeAFreshOne_data()
    {
        // Rows vary the preset, the size and the ratio, including a small size at a fractional
        // ratio.
        QTest::addColumn<DialMeterSettings>("settings");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("devicePixelRatio");
        QTest::newRow("temperature as placed") << DialMeterSettings::temperature() << QSize(524, 312)
                                               << 1.0;
        QTest::newRow("humidity at ratio 2") << DialMeterSettings::humidity() << QSize(512, 312)
                                             << 2.0;
        QTest::newRow("small at ratio 1.5") << DialMeterSettings::temperature() << QSize(200, 120)
                                            << 1.5;
    }

    void aMovedMeterLooksLikeAFreshOne()
    {
        QFETCH(DialMeterSettings, settings);
        QFETCH(QSize, size);
        QFETCH(qreal, devicePixelRatio);
        DialMeter fresh(settings);
        fresh.resize(size);
        DialMeter moved(settings);
        moved.resize(size / 2);
        // The meter is first sized and rendered at half size and at the maximum, so anything it
        // keeps from that painting fits other geometry.
        moved.setPosition(settings.maximum);
        // The image is discarded; only the painting it causes matters.
        render(moved, devicePixelRatio);
        // A new size after the first picture: the face follows it.
        moved.resize(size);
        moved.setPosition(settings.minimum);
        // QCOMPARE on images compares size, format and every pixel; the second, identical
        // comparison checks a repeat rendering too.
        QCOMPARE(render(moved, devicePixelRatio), render(fresh, devicePixelRatio));
        QCOMPARE(render(moved, devicePixelRatio), render(fresh, devicePixelRatio));
    }

    // Ticks are numbered from 1 and zones cover whole ticks. Temperature has 100 ticks: 1 to 40
    // are zone 0, 41 to 65 zone 1 and 66 to 100 zone 2. Humidity has 61 ticks: 21 in zone 0, the
    // next 15 (22 to 36) in zone 1 and the rest to 61 in zone 2.
    void zonesAreWholeTicks_data()
    {
        QTest::addColumn<DialMeterSettings>("settings");
        QTest::addColumn<int>("tick");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QColor>("colour");
        const auto temperature = DialMeterSettings::temperature();
        const auto humidity = DialMeterSettings::humidity();
        const QColor green(0x00, 0x80, 0x00);
        const QColor yellow(0xff, 0xff, 0x00);
        const QColor red(0xff, 0x00, 0x00);
        QTest::newRow("temperature tick 1") << temperature << 1 << 0 << green;
        QTest::newRow("temperature tick 40") << temperature << 40 << 0 << green;
        QTest::newRow("temperature tick 41") << temperature << 41 << 1 << yellow;
        QTest::newRow("temperature tick 65") << temperature << 65 << 1 << yellow;
        QTest::newRow("temperature tick 66") << temperature << 66 << 2 << red;
        QTest::newRow("temperature tick 100") << temperature << 100 << 2 << red;
        // 35 % of 61 is 21.35 and 25 % is 15.25: the fractions are dropped.
        QTest::newRow("humidity tick 21") << humidity << 21 << 0 << yellow;
        QTest::newRow("humidity tick 22") << humidity << 22 << 1 << green;
        QTest::newRow("humidity tick 36") << humidity << 36 << 1 << green;
        QTest::newRow("humidity tick 37") << humidity << 37 << 2 << yellow;
        QTest::newRow("humidity tick 61") << humidity << 61 << 2 << yellow;
    }

    void zonesAreWholeTicks()
    {
        QFETCH(DialMeterSettings, settings);
        QFETCH(int, tick);
        QFETCH(int, zone);
        QFETCH(QColor, colour);
        DialMeter meter(settings);
        QCOMPARE(meter.zoneOfTick(tick), zone);
        // The zone index also picks the colour from the settings, which checks the presets' order
        // of zones.
        QCOMPARE(settings.zones.at(std::size_t(zone)).colour, colour);
    }

    // Long ticks are tick 1 and every 10th or 5th after it; 61 humidity ticks therefore end on a
    // long tick.
    void longTicks_data()
    {
        QTest::addColumn<DialMeterSettings>("settings");
        QTest::addColumn<QList<int>>("longTicks");
        QTest::newRow("temperature: the first and every 10th after it")
            << DialMeterSettings::temperature()
            << QList<int> {1, 11, 21, 31, 41, 51, 61, 71, 81, 91};
        QTest::newRow("humidity: the first and every 5th after it")
            << DialMeterSettings::humidity()
            << QList<int> {1, 6, 11, 16, 21, 26, 31, 36, 41, 46, 51, 56, 61};
    }

    void longTicks()
    {
        QFETCH(DialMeterSettings, settings);
        QFETCH(QList<int>, longTicks);
        DialMeter meter(settings);
        QList<int> found;
        // Ticks run from 1 to settings.ticks inclusive.
        for (int tick = 1; tick <= settings.ticks; ++tick) {
            if (meter.isLongTick(tick))
                found << tick;
        }
        QCOMPARE(found, longTicks);
        // The first and last ticks span the same -50 to +50 degree sweep as the needle.
        QCOMPARE(meter.tickAngle(1), -50.0);
        QCOMPARE(meter.tickAngle(settings.ticks), 50.0);
    }

    // name is the accessible name, title and text the halves of the balloon hint split at its bar,
    // and spoken the description and tooltip. The spoken form has one blank where the temperature
    // halves meet, though each half keeps its own. The humidity hint has no bar, so its text half
    // is a null QString.
    void screenReadersGetTheCaption_data()
    {
        QTest::addColumn<DialMeterSettings>("settings");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");
        // A "title|text" hint is split: the bar itself is never shown or read out.
        QTest::newRow("temperature")
            << DialMeterSettings::temperature() << QStringLiteral("Temperature °C")
            << QStringLiteral("Temperature measurement ") << QStringLiteral(" in Celisius")
            << QStringLiteral("Temperature measurement in Celisius");
        QTest::newRow("humidity") << DialMeterSettings::humidity()
                                  << QStringLiteral("Realtive Humidity %")
                                  << QStringLiteral("Relative Humidity in percent") << QString()
                                  << QStringLiteral("Relative Humidity in percent");
    }

    void screenReadersGetTheCaption()
    {
        QFETCH(DialMeterSettings, settings);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        DialMeter meter(settings);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&meter);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->text(QAccessible::Description), spoken);
        // The tooltip holds the same text as the spoken description.
        QCOMPARE(meter.toolTip(), spoken);
        QCOMPARE(HintText::split(BalloonHints::hintOf(&meter)), (HintText {title, text}));
        meter.setPosition(17);
        // The accessible value text is the position written in decimal.
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("17"));
    }
};

// QTEST_MAIN creates the application object that widgets need and runs every private slot; the moc
// include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDialMeter)
#include "tst_dialmeter.moc"
