#include "widgets/controlpane.h"
#include "widgets/shownchildrenaccessible.h"
#include "widgets/titledpanel.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {

// The widgets behind an interface's children, in its order, checked for a
// child list that agrees with itself: child(i) is the child whose index is i.
QList<QObject *> childObjects(QAccessibleInterface *holder)
{
    QList<QObject *> objects;
    for (int i = 0; i < holder->childCount(); ++i) {
        QAccessibleInterface *child = holder->child(i);
        if (!child || holder->indexOfChild(child) != i || child->parent() != holder)
            return {nullptr};
        objects << child->object();
    }
    return objects;
}

// A holder with a control of each kind around one hidden field and one
// hidden group whose own control is not hidden.
struct Holder
{
    explicit Holder(bool titled)
    {
        if (titled)
            widget = std::make_unique<TitledPanel>(QStringLiteral("Luminosity"), 28, 16);
        else
            widget = std::make_unique<ControlPane>();
        widget->resize(400, 300);
        // A titled panel's own first child is its title bar.
        for (QObject *object : widget->children()) {
            if (qobject_cast<QLabel *>(object))
                first << object;
        }
        button = new QPushButton(QStringLiteral("Reset module"), widget.get());
        field = new QLineEdit(widget.get());
        field->setAccessibleName(QStringLiteral("Edit2"));
        field->hide();
        slider = new QSlider(Qt::Vertical, widget.get());
        slider->setAccessibleName(QStringLiteral("Increase/decrease luminosity"));
        slider->setRange(49, 99);
        group = new QWidget(widget.get());
        inner = new QPushButton(QStringLiteral("OFF"), group);
        group->hide();
        window = new QWidget(widget.get(), Qt::Window);
        last = new QPushButton(QStringLiteral("Time set"), widget.get());
    }

    std::unique_ptr<QWidget> widget;
    QList<QObject *> first;
    QPushButton *button = nullptr;
    QLineEdit *field = nullptr;
    QSlider *slider = nullptr;
    QWidget *group = nullptr;
    QPushButton *inner = nullptr;
    QWidget *window = nullptr;
    QPushButton *last = nullptr;
};

} // namespace

class TestShownChildrenAccessible : public QObject
{
    Q_OBJECT

private slots:
    void holders_data()
    {
        QTest::addColumn<bool>("titled");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("role");
        QTest::newRow("pane before it is shown") << false << false << int(QAccessible::Client);
        QTest::newRow("pane on screen") << false << true << int(QAccessible::Client);
        QTest::newRow("titled panel before it is shown")
            << true << false << int(QAccessible::Grouping);
        QTest::newRow("titled panel on screen") << true << true << int(QAccessible::Grouping);
    }

    // Hidden children, and everything on them, are not met; shown ones are, in
    // their order, each with the interface of its own kind.
    void holders()
    {
        QFETCH(bool, titled);
        QFETCH(bool, shown);
        QFETCH(int, role);
        Holder h(titled);
        if (shown) {
            h.widget->show();
            QVERIFY(QTest::qWaitForWindowExposed(h.widget.get()));
        }
        QAccessibleInterface *holder = QAccessible::queryAccessibleInterface(h.widget.get());
        QVERIFY(holder);
        QCOMPARE(int(holder->role()), role);

        QCOMPARE(childObjects(holder), (h.first + QList<QObject *> {h.button, h.slider, h.last}));
        for (QWidget *out : {static_cast<QWidget *>(h.field), h.group, h.window}) {
            QAccessibleInterface *ifc = QAccessible::queryAccessibleInterface(out);
            QCOMPARE(holder->indexOfChild(ifc), -1);
        }
        QCOMPARE(holder->child(-1), nullptr);
        QCOMPARE(holder->child(holder->childCount()), nullptr);

        // The controls keep what makes them controls: a button presses, a slider has a value.
        QAccessibleInterface *button = holder->child(int(h.first.size()));
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Reset module"));
        QSignalSpy pressed(h.button, &QPushButton::clicked);
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(pressed.size(), 1);
        QAccessibleInterface *slider = holder->child(int(h.first.size()) + 1);
        QCOMPARE(slider->role(), QAccessible::Slider);
        slider->valueInterface()->setCurrentValue(70);
        QCOMPARE(h.slider->value(), 70);

        // Shown and hidden again, the list follows at once.
        h.field->show();
        h.button->hide();
        QCOMPARE(childObjects(holder), (h.first + QList<QObject *> {h.field, h.slider, h.last}));
        h.group->show();
        h.field->hide();
        QCOMPARE(childObjects(holder), (h.first + QList<QObject *> {h.slider, h.group, h.last}));
        QCOMPARE(childObjects(QAccessible::queryAccessibleInterface(h.group)),
                 QList<QObject *> {h.inner});
    }
};

QTEST_MAIN(TestShownChildrenAccessible)
#include "tst_shownchildrenaccessible.moc"
