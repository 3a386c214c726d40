#pragma once

#include "widgets/shownchildrenaccessible.h"

#include <QHash>

class QTabBar;

// What a screen reader gets for a tab strip: its tabs, then whatever controls
// of the strip are shown (the scroll arrows, while the tabs do not fit). Qt's
// own presentation lists the two arrows at all times, hidden or not.
class TabStripAccessible : public ShownChildrenAccessible
{
public:
    explicit TabStripAccessible(QTabBar *bar);
    ~TabStripAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;
    // Named, unless given a name of its own, by the tab in front.
    QString text(QAccessible::Text kind) const override;

private:
    QTabBar *bar() const;

    // The tabs' interfaces, made when first asked for and kept by Qt's
    // registry until the strip goes.
    mutable QHash<int, QAccessible::Id> m_tabs;
};
