#include "widgets/balloonhints.h"
#include "widgets/balloontip.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

namespace {

void enter(QWidget *widget)
{
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    QEnterEvent event(inside, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

void askForToolTip(QWidget *widget)
{
    const QPoint inside(widget->width() / 2, widget->height() / 2);
    QHelpEvent event(QEvent::ToolTip, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestBalloonHints : public QObject
{
    Q_OBJECT

    struct Window
    {
        QWidget top;
        QPushButton *button = new QPushButton(QStringLiteral("Serial setup"), &top);
        QLineEdit *password = new QLineEdit(&top);

        Window()
        {
            top.resize(300, 200);
            button->setGeometry(10, 10, 120, 30);
            password->setGeometry(10, 60, 120, 30);
            BalloonHints::setHint(button, QStringLiteral("Set and save virtual |  port seting"));
            BalloonHints::setPlainHint(password, QStringLiteral("Type password"));
            top.show();
        }
    };

private slots:
    void cleanup() { QToolTip::hideText(); }

    // The control carries the spoken form for screen readers and the plain
    // tooltip; the balloon keeps title and text apart, blanks and all.
    void hintIsSplitForTheBalloonAndJoinedForScreenReaders()
    {
        Window w;
        QCOMPARE(BalloonHints::hintOf(w.button),
                 QStringLiteral("Set and save virtual |  port seting"));
        QCOMPARE(w.button->toolTip(), QStringLiteral("Set and save virtual port seting"));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w.button);
        QCOMPARE(accessible->text(QAccessible::Description),
                 QStringLiteral("Set and save virtual port seting"));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Serial setup"));

        // A tooltip set the ordinary way is a hint too, split at its bar.
        QWidget other(&w.top);
        other.setToolTip(QStringLiteral("a|b|c"));
        QVERIFY(BalloonHints::showsBalloon(&other));
        QCOMPARE(BalloonHints::hintOf(&other), QStringLiteral("a|b|c"));
    }

    // Rest on the control: nothing at once, the balloon after the delay with
    // title and text, gone again by itself after its stay.
    void balloonAppearsAfterTheDelayAndFadesAway()
    {
        Window w;
        BalloonHints hints;
        enter(w.button);
        QVERIFY(!hints.balloon()->isVisible());
        QTRY_VERIFY(hints.balloon()->isShowing());
        QCOMPARE(hints.balloonFor(), w.button);
        QCOMPARE(hints.balloon()->hint().title, QStringLiteral("Set and save virtual "));
        QCOMPARE(hints.balloon()->hint().text, QStringLiteral("  port seting"));
        QVERIFY(hints.balloon()->width() > 0);

        // Qt's own tooltip stays away while the balloon stands in for it.
        askForToolTip(w.button);
        QVERIFY(!QToolTip::isVisible());

        QTRY_VERIFY_WITH_TIMEOUT(
            !hints.balloon()->isVisible(),
            int((BalloonHints::ShowDelay + BalloonTip::StayTime + 4 * BalloonTip::FadeTime).count())
                + 2000);
    }

    // Leaving before the delay shows nothing; leaving or clicking while it is
    // shown fades it out.
    void leavingOrClickingDismisses()
    {
        Window w;
        BalloonHints hints;
        enter(w.button);
        leave(w.button);
        QTest::qWait(int(BalloonHints::ShowDelay.count()) * 2);
        QVERIFY(!hints.balloon()->isVisible());

        enter(w.button);
        QTRY_VERIFY(hints.balloon()->isShowing());
        leave(w.button);
        QVERIFY(!hints.balloon()->isShowing());
        QTRY_VERIFY(!hints.balloon()->isVisible());

        enter(w.button);
        QTRY_VERIFY(hints.balloon()->isShowing());
        QTest::mousePress(&w.top, Qt::LeftButton, {}, QPoint(250, 150));
        QTRY_VERIFY(!hints.balloon()->isVisible());
        QTest::mouseRelease(&w.top, Qt::LeftButton, {}, QPoint(250, 150));
    }

    // The password field keeps the plain tooltip and never gets a balloon.
    void plainHintStaysATooltip()
    {
        Window w;
        BalloonHints hints;
        QVERIFY(!BalloonHints::showsBalloon(w.password));
        enter(w.password);
        QTest::qWait(int(BalloonHints::ShowDelay.count()) * 2);
        QVERIFY(!hints.balloon()->isVisible());
        askForToolTip(w.password);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Type password"));
    }

    // Hints given again replace each other whole: a balloon hint after a
    // plain one shows a balloon, a plain one after a balloon hint does not.
    void hintGivenAgainReplacesTheKind()
    {
        Window w;
        BalloonHints::setHint(w.password, QStringLiteral("Type password | here"));
        QVERIFY(BalloonHints::showsBalloon(w.password));
        QCOMPARE(w.password->toolTip(), QStringLiteral("Type password here"));
        BalloonHints::setPlainHint(w.button, QStringLiteral("Serial setup"));
        QVERIFY(!BalloonHints::showsBalloon(w.button));
    }

    // A control that goes away while its balloon waits must not be touched.
    void controlDestroyedDuringTheDelay()
    {
        BalloonHints hints;
        {
            Window w;
            enter(w.button);
        }
        QTest::qWait(int(BalloonHints::ShowDelay.count()) * 2);
        QVERIFY(!hints.balloon()->isVisible());
    }
};

QTEST_MAIN(TestBalloonHints)
#include "tst_balloonhints.moc"
