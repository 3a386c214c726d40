#pragma once

#include <QObject>
#include <QSet>

class QWidget;

// Tells screen readers when a child of a holder of controls comes into view
// or leaves it. The holder's accessible children are the shown ones only
// (ShownChildrenAccessible), and a reader that keeps a copy of the tree has
// to hear of every change to that list. Over AT-SPI a created object is
// announced as a child added to its parent and a destroyed one as a child
// removed, which is what a child coming into view or leaving it is to the
// reader; Qt sends no such news for a child that is only shown or hidden.
class ShownChildrenNotifier : public QObject
{
    Q_OBJECT

public:
    // Becomes a child of the holder and watches its child widgets from now on.
    explicit ShownChildrenNotifier(QWidget *holder);

signals:
    // The same news for anyone else who keeps a view of the list. (Qt hands
    // accessibility news on only while a screen reader is listening.)
    void childAdded(QWidget *child);
    void childRemoved(QWidget *child);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *child, bool outOfList);

    QWidget *m_holder = nullptr;
    // Children that are not in the holder's list at the moment. Kept here
    // because a show or hide event comes after the change: a child that
    // merely goes on screen with its holder for the first time was in the
    // list before, and must not be announced again.
    QSet<const QObject *> m_outOfList;
};
