/*
 * Stands for one tab of a QTabBar, identified by the bar and an index, and has no QObject of its
 * own: object() is null and the bar is its parent. Every answer is read from the bar when asked:
 * the caption without ampersands as the name, the tooltip as the description, selection and focus
 * from the current index. The interface becomes invalid once the bar is gone or has no tab at its
 * index. Its one action, press, makes the tab current if it is enabled.
 */
#include "widgets/tabaccessible.h"

#include <QTabBar>
#include <QWindow>

TabAccessible::TabAccessible(QTabBar *bar, int index)
    : m_bar(bar)
    , m_index(index)
{
}

bool TabAccessible::isValid() const
{
    // m_bar is a QPointer and turns null when the bar is destroyed; an index of 3 is invalid on a
    // bar left with three tabs.
    return m_bar && m_index < m_bar->count();
}

QObject *TabAccessible::object() const
{
    // Having no object, a tab is found by comparing interfaces, as
    // TabStripAccessible::indexOfChild() does.
    return nullptr;
}

QWindow *TabAccessible::window() const
{
    // The native window of the bar's top-level widget; this is null while that widget has no
    // handle.
    return m_bar ? m_bar->window()->windowHandle() : nullptr;
}

QAccessibleInterface *TabAccessible::parent() const
{
    return m_bar ? QAccessible::queryAccessibleInterface(m_bar.data()) : nullptr;
}

QAccessibleInterface *TabAccessible::child(int) const
{
    return nullptr;
}

int TabAccessible::childCount() const
{
    return 0;
}

int TabAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *TabAccessible::childAt(int, int) const
{
    return nullptr;
}

QString TabAccessible::text(QAccessible::Text kind) const
{
    if (!isValid())
        return {};
    switch (kind) {
    case QAccessible::Name:
        // The caption is copied before the ampersands are removed, so "&Setup" reads as "Setup"
        // and the bar's own text stays as it is.
        return QString(m_bar->tabText(m_index)).remove(QLatin1Char('&'));
    case QAccessible::Description:
        return m_bar->tabToolTip(m_index);
    default:
        return {};
    }
}

void TabAccessible::setText(QAccessible::Text, const QString &) { }

QRect TabAccessible::rect() const
{
    // A hidden bar gives an empty rectangle rather than the position of a tab nobody can see.
    if (!isValid() || !m_bar->isVisible())
        return {};
    const QRect tab = m_bar->tabRect(m_index);
    // tabRect() is in the bar's coordinates; mapping its top-left corner gives the tab's place on
    // the screen.
    return {m_bar->mapToGlobal(tab.topLeft()), tab.size()};
}

QAccessible::Role TabAccessible::role() const
{
    return QAccessible::PageTab;
}

QAccessible::State TabAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = m_index == m_bar->currentIndex();
    // A tab is focused only while it is current and the bar itself has focus.
    state.focused = state.selected && m_bar->hasFocus();
    state.disabled = !m_bar->isTabEnabled(m_index);
    state.invisible = !m_bar->isVisible();
    return state;
}

void *TabAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Only the action interface is offered; every other type gives null.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList TabAccessible::actionNames() const
{
    return {pressAction()};
}

void TabAccessible::doAction(const QString &actionName)
{
    // A press on a disabled tab or on an index the bar no longer has does nothing.
    if (actionName == pressAction() && isValid() && m_bar->isTabEnabled(m_index))
        m_bar->setCurrentIndex(m_index);
}

QStringList TabAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}
