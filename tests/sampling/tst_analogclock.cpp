/*
 * Checks AnalogClock against a FakeClock whose instant the tests set directly. The tests cover the
 * time shown at construction and repaints only when the shown second changes. They also cover the
 * face polling the clock by itself, the colours of the hands and hour marks, rendering at a device
 * pixel ratio of 2, and the accessible role and texts. Colours are checked by rendering the widget
 * into a white QImage and sampling pixels along rays from its centre with a per-channel tolerance.
 */
#include "sampling/analogclock.h"

#include "fakeclock.h"
#include "paintcounter.h"

#include <QAccessible>
#include <QImage>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

// Alpha is ignored, and each of the red, green and blue channels must be within 39 of the expected
// value, which absorbs antialiasing blends.
bool near(const QColor &actual, const QColor &expected)
{
    return std::abs(actual.red() - expected.red()) < 40
        && std::abs(actual.green() - expected.green()) < 40
        && std::abs(actual.blue() - expected.blue()) < 40;
}

// The pixel closest to the expected colour within a pixel of the point on
// the ray from the face's centre at the given clock angle (degrees clockwise
// from 12) and share of the face's radius: thin antialiased hands fall
// between pixels.
QColor pixelOnRay(const QImage &image, double degrees, double share,
                  const QColor &expected = QColor())
{
    // The test takes the face's radius as half the smaller side less 2 pixels a side: for 250x248
    // that is (248-4)/2 = 122.
    const double radius = (std::min(image.width(), image.height()) - 4) / 2.0;
    const double radians = degrees * std::numbers::pi / 180.0;
    // For 90 degrees at share 0.35 on 250x248: x = 125 + 0.35*122*1 = 167.7, truncated to 167, and
    // y = 124 - 0 = 124.
    const int x = int(image.width() / 2.0 + share * radius * std::sin(radians));
    const int y = int(image.height() / 2.0 - share * radius * std::cos(radians));
    QColor best = image.pixelColor(x, y);
    // With no expected colour the exact pixel is returned; the tests use this to name the colour
    // actually found in failure messages.
    if (!expected.isValid())
        return best;
    // Within the 3x3 neighbourhood the last pixel near the expected colour wins; if none matches,
    // the centre pixel is returned and the caller's check fails.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor pixel = image.pixelColor(x + dx, y + dy);
            if (near(pixel, expected))
                best = pixel;
        }
    }
    return best;
}

} // namespace

class TestAnalogClock : public QObject
{
    Q_OBJECT

private slots:
    void showsTheClocksTimeFromTheStart()
    {
        FakeClock clock;
        AnalogClock face(clock);
        // The fake clock's default instant reads 13:59:59; the self-timing test relies on that
        // too, where one added second gives 14:00:00.
        QCOMPARE(face.shownTime(), QTime(13, 59, 59));
    }

    void repaintsWhenTheShownSecondChanges()
    {
        FakeClock clock;
        clock.instant.setTime(QTime(8, 15, 30, 100));
        AnalogClock face(clock);
        face.resize(250, 248);
        face.show();
        QVERIFY(QTest::qWaitForWindowExposed(&face));
        QCoreApplication::processEvents();
        // The counter starts only after the first exposure's events are handled, so the initial
        // paint is not counted.
        PaintCounter counter(&face);

        // Only 800 ms later within second 30, so the shown time, which has whole seconds, is
        // unchanged and no repaint may happen.
        clock.instant.setTime(QTime(8, 15, 30, 900)); // the same second
        face.readClock();
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 0);

        clock.instant.setTime(QTime(8, 15, 31, 10)); // a new second
        face.readClock();
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 1);
        QCOMPARE(face.shownTime(), QTime(8, 15, 31));

        // Seconds stay at 31 while the minute changes, so the face must compare the whole shown
        // time and not just the seconds.
        clock.instant.setTime(QTime(8, 16, 31)); // only the minute differs
        face.readClock();
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 2);
        QCOMPARE(face.shownTime(), QTime(8, 16, 31));
    }

    void keepsTimeByItself()
    {
        FakeClock clock;
        AnalogClock face(clock);
        // No readClock call follows; the face must poll the clock itself, and the 2500 ms timeout
        // leaves room for a roughly one-second period.
        clock.instant = clock.instant.addSecs(1);
        // Read again within about a second, without anyone asking.
        QTRY_COMPARE_WITH_TIMEOUT(face.shownTime(), QTime(14, 0, 0), 2500);
        clock.instant = clock.instant.addSecs(7);
        QTRY_COMPARE_WITH_TIMEOUT(face.shownTime(), QTime(14, 0, 7), 2500);
    }

    void handsAndMarksInTheirColours()
    {
        FakeClock clock;
        clock.instant.setTime(QTime(3, 0, 30));
        AnalogClock face(clock);
        face.resize(250, 248);
        // The white fill means any pixel the face does not paint reads as white, not as
        // uninitialised memory.
        QImage image(face.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        face.render(&image);

        const QColor navy(0x00, 0x00, 0x80);
        const QColor maroon(0x80, 0x00, 0x00);
        const QColor lime(0x00, 0xff, 0x00);
        // The 9 o'clock ray at 0.35 of the radius has no hand at 3:00:30, so it must show the
        // face's own colour, taken from the Button role of the palette.
        const QColor faceColour = face.palette().color(QPalette::Button);
        // Hour hand at 3 o'clock, minute hand just past 12, second hand at 6.
        QVERIFY2(near(pixelOnRay(image, 90, 0.35, navy), navy),
                 qPrintable(pixelOnRay(image, 90, 0.35).name()));
        // At 30 seconds past the hour the minute hand has moved half a minute, 0.5*6 = 3 degrees
        // from 12.
        QVERIFY2(near(pixelOnRay(image, 3, 0.6, navy), navy),
                 qPrintable(pixelOnRay(image, 3, 0.6).name()));
        // 30 seconds puts the second hand at 30*6 = 180 degrees, straight down.
        QVERIFY2(near(pixelOnRay(image, 180, 0.6, maroon), maroon),
                 qPrintable(pixelOnRay(image, 180, 0.6).name()));
        QVERIFY2(near(pixelOnRay(image, 270, 0.35), faceColour),
                 qPrintable(pixelOnRay(image, 270, 0.35).name()));

        // Hour marks: lime, found out on the 9 o'clock ray where no hand is.
        bool limeFound = false;
        // Steps outward from 0.7 of the radius in 0.01 steps and stops at the first lime pixel,
        // wherever the mark's ring lies.
        for (double share = 0.7; share < 1.0 && !limeFound; share += 0.01)
            limeFound = near(pixelOnRay(image, 270, share, lime), lime);
        QVERIFY(limeFound);
    }

    void drawsCrisplyAtHigherPixelRatios()
    {
        FakeClock clock;
        clock.instant.setTime(QTime(3, 0, 30));
        AnalogClock face(clock);
        face.resize(250, 248);
        // The image has twice the widget's size and a ratio of 2, so the face paints in logical
        // coordinates while every logical pixel covers 2x2 device pixels.
        QImage image(face.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        face.render(&image);
        // The second hand, 2 logical pixels wide, covers four device pixels.
        int maroonPixels = 0;
        // Three quarters down the image lies below the centre on the second hand pointing at 6; 13
        // device pixels around the vertical centre line are scanned.
        const int y = image.height() * 3 / 4;
        for (int x = image.width() / 2 - 6; x <= image.width() / 2 + 6; ++x)
            maroonPixels += near(image.pixelColor(x, y), QColor(0x80, 0x00, 0x00)) ? 1 : 0;
        // A hand 2 logical pixels wide spans 4 device pixels; requiring 3 leaves room for one
        // antialiased edge pixel.
        QVERIFY2(maroonPixels >= 3, qPrintable(QString::number(maroonPixels)));
    }

    void screenReadersGetAClock()
    {
        FakeClock clock;
        AnalogClock face(clock);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&face);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Clock);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Analog clock"));
        // The value is the shown time as hours, minutes and seconds, here the fake clock's default
        // 13:59:59.
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("13:59:59"));
    }
};

QTEST_MAIN(TestAnalogClock)
#include "tst_analogclock.moc"
