#include "widgets/firstshowaction.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

class TestFirstShowAction : public QObject
{
    Q_OBJECT

private slots:
    // A control on a tab that is not open waits for the tab, and runs the
    // action once however often the tab is opened again.
    void runsOnceWhenItsTabFirstOpens()
    {
        QTabWidget tabs;
        tabs.addTab(new QWidget, QStringLiteral("One"));
        auto *second = new QWidget;
        auto *label = new QLabel(QStringLiteral("Two"), second);
        tabs.addTab(second, QStringLiteral("Two"));
        int runs = 0;
        bool visibleThen = true;
        FirstShowAction::install(label, [&] {
            ++runs;
            visibleThen = label->isVisible();
        });

        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QCOMPARE(runs, 0);
        tabs.setCurrentIndex(1);
        QCOMPARE(runs, 1);
        // Before anything of it is painted, and seen as shown.
        QVERIFY(visibleThen);
        tabs.setCurrentIndex(0);
        tabs.setCurrentIndex(1);
        QCOMPARE(runs, 1);
    }

    void runsAtOnceForAShownControl()
    {
        QLabel label(QStringLiteral("Shown"));
        label.show();
        int runs = 0;
        FirstShowAction::install(&label, [&] { ++runs; });
        QCOMPARE(runs, 1);
        label.hide();
        label.show();
        QCOMPARE(runs, 1);
    }

    // A control that goes before it is ever shown takes its action with it.
    void controlDestroyedUnshown()
    {
        int runs = 0;
        QPointer<QObject> hook;
        {
            QLabel label(QStringLiteral("Never shown"));
            FirstShowAction::install(&label, [&] { ++runs; });
            hook = label.findChild<FirstShowAction *>();
            QVERIFY(hook);
        }
        QVERIFY(!hook);
        QCOMPARE(runs, 0);
    }
};

QTEST_MAIN(TestFirstShowAction)
#include "tst_firstshowaction.moc"
