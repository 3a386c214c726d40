/*
 * Stands in for the application's accessible interface, listing as its children only the top-level
 * windows now visible, with popups and the desktop left out. Each window is given as the object of
 * its accessible root. The list is rebuilt on every query, in topLevelWindows() order. install()
 * registers the factory and drops an interface Qt has already made.
 */
#include "widgets/shownwindowsaccessible.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

QAccessibleInterface *create(const QString &, QObject *object)
{
    // Answers only for the application object; for any other object it returns null.
    return object && object == qApp ? new ShownWindowsAccessible : nullptr;
}

} // namespace

QObjectList ShownWindowsAccessible::shownWindows()
{
    QObjectList shown;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // Popups are reached through what opened them, as with Qt.
        if (!window->isVisible() || window->type() == Qt::Popup || window->type() == Qt::Desktop)
            continue;
        // A window without an accessible root, or whose root has no object, is skipped, so the
        // count and the indices agree.
        if (QAccessibleInterface *root = window->accessibleRoot(); root && root->object())
            shown << root->object();
    }
    return shown;
}

int ShownWindowsAccessible::childCount() const
{
    return int(shownWindows().size());
}

QAccessibleInterface *ShownWindowsAccessible::child(int index) const
{
    const QObjectList shown = shownWindows();
    if (index < 0 || index >= shown.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(shown.at(index));
}

int ShownWindowsAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return child ? int(shownWindows().indexOf(child->object())) : -1;
}

void ShownWindowsAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&create);
        return true;
    }();
    Q_UNUSED(installed);
    QAccessibleInterface *current = QAccessible::queryAccessibleInterface(qApp);
    // Deleting the cached interface makes the next queryAccessibleInterface(qApp) go through the
    // factories again, where create() now answers.
    if (current && !dynamic_cast<ShownWindowsAccessible *>(current))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
}
