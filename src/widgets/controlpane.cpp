/*
 * Installs the accessibility factory, then attaches a notifier made with this pane.
 */
#include "widgets/controlpane.h"

#include "widgets/shownchildrenaccessible.h"
#include "widgets/shownchildrennotifier.h"

ControlPane::ControlPane(QWidget *parent)
    : QWidget(parent)
{
    ShownChildrenAccessible::installFactory();
    new ShownChildrenNotifier(this);
}
