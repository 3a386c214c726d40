#include "widgets/shownchildrennotifier.h"

#include <QAccessible>
#include <QChildEvent>
#include <QWidget>

ShownChildrenNotifier::ShownChildrenNotifier(QWidget *holder)
    : QObject(holder)
    , m_holder(holder)
{
    holder->installEventFilter(this);
    for (QObject *object : holder->children()) {
        if (auto *child = qobject_cast<QWidget *>(object))
            watch(child, child->isHidden());
    }
}

void ShownChildrenNotifier::watch(QWidget *child, bool outOfList)
{
    if (child->isWindow())
        return;
    child->installEventFilter(this);
    if (outOfList)
        m_outOfList.insert(child);
}

bool ShownChildrenNotifier::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == m_holder) {
            // A child placed on a holder that is on screen waits for its own
            // show(); one placed on a holder not yet shown goes on with it.
            // One hidden on purpose stays hidden wherever it is put.
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                watch(child,
                      m_holder->isVisible()
                          || (child->isHidden()
                              && child->testAttribute(Qt::WA_WState_ExplicitShowHide)));
        }
        break;
    case QEvent::ChildRemoved:
        if (watched == m_holder) {
            // Placed elsewhere (or on its way out), it is another holder's business.
            QObject *child = static_cast<QChildEvent *>(event)->child();
            child->removeEventFilter(this);
            m_outOfList.remove(child);
        }
        break;
    case QEvent::ShowToParent:
        if (watched != m_holder && m_outOfList.remove(watched)) {
            QAccessibleEvent added(watched, QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&added);
            emit childAdded(static_cast<QWidget *>(watched));
        }
        break;
    case QEvent::HideToParent:
        if (watched != m_holder && !m_outOfList.contains(watched)) {
            m_outOfList.insert(watched);
            QAccessibleEvent removed(watched, QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&removed);
            emit childRemoved(static_cast<QWidget *>(watched));
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
