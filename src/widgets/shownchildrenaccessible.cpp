/*
 * Gives ControlPane and TitledPanel an accessible interface whose children are only their child
 * widgets that are neither windows nor hidden. The list is rebuilt from the widget's children, in
 * child order, on every query, so childCount(), child() and indexOfChild() agree as long as
 * nothing changes between the calls. create() is the factory that hands these interfaces out, and
 * installFactory() registers it once.
 */
#include "widgets/shownchildrenaccessible.h"

#include "widgets/controlpane.h"
#include "widgets/titledpanel.h"

#include <QFocusFrame>

ShownChildrenAccessible::ShownChildrenAccessible(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

QWidgetList ShownChildrenAccessible::shownChildren() const
{
    QWidgetList shown;
    for (QObject *object : widget()->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // The same exclusions as Qt's own child list, and the hidden ones.
        if (!child || child->isWindow() || child->isHidden() || qobject_cast<QFocusFrame *>(child)
            || child->objectName() == QLatin1String("qt_rubberband"))
            continue;
        shown << child;
    }
    return shown;
}

int ShownChildrenAccessible::childCount() const
{
    return int(shownChildren().size());
}

QAccessibleInterface *ShownChildrenAccessible::child(int index) const
{
    const QWidgetList shown = shownChildren();
    // An index past the shown children, or a negative one, gives no interface.
    if (index < 0 || index >= shown.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(shown.at(index));
}

int ShownChildrenAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    // An interface whose object is not a widget, or is a widget that is not shown, gives -1
    // through indexOf.
    return int(shownChildren().indexOf(qobject_cast<QWidget *>(child->object())));
}

QAccessibleInterface *ShownChildrenAccessible::create(const QString &className, QObject *object)
{
    if (className == QLatin1String(ControlPane::staticMetaObject.className())) {
        // The qobject_cast keeps a name match on an object of another type from getting this
        // interface.
        if (auto *pane = qobject_cast<ControlPane *>(object))
            return new ShownChildrenAccessible(pane, QAccessible::Client);
    } else if (className == QLatin1String(TitledPanel::staticMetaObject.className())) {
        // A titled group of controls, read out by its title.
        if (auto *panel = qobject_cast<TitledPanel *>(object))
            return new ShownChildrenAccessible(panel, QAccessible::Grouping);
    }
    return nullptr;
}

void ShownChildrenAccessible::installFactory()
{
    // The static initialiser runs only once, so every holder can call this and the factory is
    // still installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(&ShownChildrenAccessible::create);
        return true;
    }();
    Q_UNUSED(installed);
}
