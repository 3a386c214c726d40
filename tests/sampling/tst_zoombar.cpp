/*
 * Checks a horizontal slider with a range of 60 to 1440 and a step of 1, and how it clamps values
 * outside that range. A tip label shows the thumb's position only while the thumb is held down,
 * and it also goes when the bar is hidden. The accessible name follows the tooltip until a name is
 * set explicitly.
 */
#include "sampling/zoombar.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class TestZoomBar : public QObject
{
    Q_OBJECT

private slots:
    void rangeAndStep()
    {
        ZoomBar bar;
        QCOMPARE(bar.orientation(), Qt::Horizontal);
        QCOMPARE(bar.minimum(), 60);
        QCOMPARE(bar.maximum(), 1440);
        QCOMPARE(bar.singleStep(), 1);
        QCOMPARE(bar.value(), 60);

        // Three changes are expected: the single step to 61, the clamp from 5000 to 1440, and the
        // clamp from 0 to 60. Each result differs from the value before it, so each one emits.
        QSignalSpy changed(&bar, &QAbstractSlider::valueChanged);
        bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(bar.value(), 61);
        bar.setValue(5000);
        QCOMPARE(bar.value(), 1440);
        bar.setValue(0);
        QCOMPARE(bar.value(), 60);
        QCOMPARE(changed.size(), 3);
    }

    void tipShowsThePositionWhileTheThumbIsDragged()
    {
        ZoomBar bar;
        bar.resize(160, 17);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // The tip is found as a QLabel child of the bar. It already exists before any press, but
        // it stays hidden.
        auto *tip = bar.findChild<QLabel *>();
        QVERIFY(tip);
        QVERIFY(!tip->isVisible());

        QSignalSpy changed(&bar, &QAbstractSlider::valueChanged);
        bar.setSliderDown(true);
        QVERIFY(tip->isVisible());
        // The leading blank is part of the tip's text.
        QCOMPARE(tip->text(), QStringLiteral(" 60"));

        // Moving the held thumb emits valueChanged at once, because the slider is tracking.
        // Without tracking the value would stay at 60 until the thumb is released.
        bar.setSliderPosition(200);
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->text(), QStringLiteral(" 200"));
        // The chart follows while dragging, not only at the end.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(bar.value(), 200);
        QCOMPARE(tip->palette().color(QPalette::Window), QColor(0xff, 0xff, 0x00));

        // Releasing the thumb hides the tip and keeps the dragged value, with no further change.
        bar.setSliderDown(false);
        QVERIFY(!tip->isVisible());
        QCOMPARE(bar.value(), 200);
    }

    void tipGoesWhenTheBarIsHidden()
    {
        ZoomBar bar;
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.setSliderDown(true);
        auto *tip = bar.findChild<QLabel *>();
        QVERIFY(tip->isVisible());
        // Hiding the bar while the thumb is still down hides the tip as well; no release is needed
        // first.
        bar.hide();
        QVERIFY(!tip->isVisible());
    }

    void screenReadersCallItByItsHint()
    {
        ZoomBar bar;
        bar.setToolTip(QStringLiteral("Zoom temperature"));
        // The interface is queried once and read again after each tooltip change. So the name is
        // worked out on each read, not fixed when the interface is queried.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&bar);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Zoom temperature"));
        bar.setToolTip(QStringLiteral("Zoom Humidity"));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Zoom Humidity"));
        // A name given on purpose stays.
        bar.setAccessibleName(QStringLiteral("Minutes shown"));
        bar.setToolTip(QStringLiteral("Zoom"));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Minutes shown"));
    }
};

QTEST_MAIN(TestZoomBar)
#include "tst_zoombar.moc"
