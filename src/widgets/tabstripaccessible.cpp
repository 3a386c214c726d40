/*
 * Lists a QTabBar's tabs first and the bar's shown child widgets after them. child() creates each
 * tab interface on demand, registers it with QAccessible and keeps its id by index in m_tabs, so
 * later queries return the same interface; the destructor deletes them. indexOfChild() finds a tab
 * by comparing interfaces, because a tab has no object, and finds a control through
 * ShownChildrenAccessible, offset by the tab count.
 */
#include "widgets/tabstripaccessible.h"

#include "widgets/tabaccessible.h"

#include <QTabBar>

TabStripAccessible::TabStripAccessible(QTabBar *bar)
    : ShownChildrenAccessible(bar, QAccessible::PageTabList)
{
}

TabStripAccessible::~TabStripAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_tabs))
        QAccessible::deleteAccessibleInterface(id);
}

QTabBar *TabStripAccessible::bar() const
{
    return static_cast<QTabBar *>(widget());
}

int TabStripAccessible::childCount() const
{
    // Three tabs and two shown controls make five children.
    return bar()->count() + ShownChildrenAccessible::childCount();
}

QAccessibleInterface *TabStripAccessible::child(int index) const
{
    const int tabs = bar()->count();
    if (index < 0)
        return nullptr;
    // With three tabs, index 3 is the first shown control.
    if (index >= tabs)
        return ShownChildrenAccessible::child(index - tabs);
    // value() yields 0 for an index that has no tab interface yet.
    if (const QAccessible::Id id = m_tabs.value(index))
        return QAccessible::accessibleInterface(id);
    QAccessibleInterface *tab = new TabAccessible(bar(), index);
    m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
}

int TabStripAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    if (!child->object()) {
        for (auto tab = m_tabs.cbegin(); tab != m_tabs.cend(); ++tab) {
            if (QAccessible::accessibleInterface(tab.value()) == child)
                return tab.key() < bar()->count() ? tab.key() : -1;
        }
        return -1;
    }
    const int control = ShownChildrenAccessible::indexOfChild(child);
    return control < 0 ? -1 : bar()->count() + control;
}

QAccessibleInterface *TabStripAccessible::focusChild() const
{
    if (bar()->hasFocus() && bar()->currentIndex() >= 0)
        return child(bar()->currentIndex());
    return ShownChildrenAccessible::focusChild();
}

QString TabStripAccessible::text(QAccessible::Text kind) const
{
    const int current = bar()->currentIndex();
    // A bar without an accessible name of its own is named after the current tab's caption.
    if (kind == QAccessible::Name && bar()->accessibleName().isEmpty() && current >= 0)
        return QString(bar()->tabText(current)).remove(QLatin1Char('&'));
    return ShownChildrenAccessible::text(kind);
}
