#include "widgets/controlpane.h"
#include "widgets/shownchildrennotifier.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// What a reader of the list hears of children coming and going: the child,
// the news, and where its holder's list has it at that moment.
struct Heard
{
    QString child;
    QString news;
    int index = -2;

    bool operator==(const Heard &other) const = default;
};

void listen(QWidget *holder, QList<Heard> &heard)
{
    auto *notifier = holder->findChild<ShownChildrenNotifier *>();
    QVERIFY(notifier);
    const auto record = [holder, &heard](QWidget *child, const char *news) {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(holder);
        heard << Heard {child->objectName(), QString::fromLatin1(news),
                        list->indexOfChild(QAccessible::queryAccessibleInterface(child))};
    };
    QObject::connect(notifier, &ShownChildrenNotifier::childAdded, holder,
                     [record](QWidget *child) { record(child, "added"); });
    QObject::connect(notifier, &ShownChildrenNotifier::childRemoved, holder,
                     [record](QWidget *child) { record(child, "removed"); });
}

} // namespace

namespace QTest {
template<> char *toString(const Heard &h)
{
    return qstrdup(qPrintable(QStringLiteral("%1 %2 at %3").arg(h.child, h.news).arg(h.index)));
}
} // namespace QTest

class TestShownChildrenNotifier : public QObject
{
    Q_OBJECT

    QPushButton *button(const QString &name, QWidget *parent)
    {
        auto *made = new QPushButton(name, parent);
        made->setObjectName(name);
        return made;
    }

private slots:
    void childrenComingAndGoing()
    {
        ControlPane pane;
        pane.resize(300, 100);
        QList<Heard> heard;
        listen(&pane, heard);
        QPushButton *first = button("first", &pane);
        QPushButton *hidden = button("hidden", &pane);
        hidden->hide();
        QPushButton *last = button("last", &pane);
        QCOMPARE(heard, (QList<Heard> {{"hidden", "removed", -1}}));
        heard.clear();

        // Going on screen with their holder is no news: they were listed before.
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QCOMPARE(heard, QList<Heard> {});

        // A child that leaves is gone from the list when the news comes, one
        // that comes back is in it at its place; saying it twice is no news.
        first->hide();
        first->hide();
        QCOMPARE(heard, (QList<Heard> {{"first", "removed", -1}}));
        heard.clear();
        hidden->show();
        hidden->show();
        first->show();
        QCOMPARE(heard, (QList<Heard> {{"hidden", "added", 0}, {"first", "added", 0}}));
        heard.clear();

        // A control made on the holder on screen comes when it is shown, not before.
        QPushButton *late = button("late", &pane);
        QPushButton *never = button("never", &pane);
        never->hide();
        QCOMPARE(heard, QList<Heard> {});
        late->show();
        QCOMPARE(heard, (QList<Heard> {{"late", "added", 3}}));
        heard.clear();

        // Taken off the holder on screen, it leaves the list; what it does
        // elsewhere is no longer this holder's news.
        QWidget other;
        last->setParent(&other);
        last->show();
        last->hide();
        QCOMPARE(heard, (QList<Heard> {{"last", "removed", -1}}));
        Q_UNUSED(never);
    }
};

QTEST_MAIN(TestShownChildrenNotifier)
#include "tst_shownchildrennotifier.moc"
