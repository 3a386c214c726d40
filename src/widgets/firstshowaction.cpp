/*
 * install either runs the action at once or creates a filter object, parented to the widget, that
 * waits for the first Show event. It then removes itself, queues its own deletion and runs the
 * action.
 */
#include "widgets/firstshowaction.h"

#include <QEvent>
#include <QWidget>

FirstShowAction::FirstShowAction(QWidget *widget, std::function<void()> action)
    : QObject(widget)
    , m_action(std::move(action))
{
    widget->installEventFilter(this);
}

void FirstShowAction::install(QWidget *widget, std::function<void()> action)
{
    if (widget->isVisible()) {
        action();
        return;
    }
    new FirstShowAction(widget, std::move(action));
}

bool FirstShowAction::eventFilter(QObject *watched, QEvent *event)
{
    // The show event comes before the first paint.
    if (event->type() == QEvent::Show) {
        watched->removeEventFilter(this);
        // The action is moved into a local, so it still runs although this object is already set
        // for deletion.
        const std::function<void()> action = std::move(m_action);
        deleteLater();
        action();
    }
    return false;
}
