#pragma once

#include <QAccessibleWidget>

// What a screen reader gets for a holder of controls: the child widgets it
// shows, and only those. Qt lists a widget's hidden children too, flagged
// invisible, so members that are never shown and controls hidden for the
// moment would be met in the tree like any other. Children that are windows
// stay out, as they do with Qt.
class ShownChildrenAccessible : public QAccessibleWidget
{
public:
    explicit ShownChildrenAccessible(QWidget *widget, QAccessible::Role role = QAccessible::Client);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // For QAccessible::installFactory: our holders of controls (ControlPane,
    // TitledPanel). Matched by their own class names only, so a holder on its
    // way out, which is a bare QWidget by then, is left to Qt.
    static QAccessibleInterface *create(const QString &className, QObject *object);
    // Installs create() once; the holders call it as they are made, after
    // the application has installed Qt's own widget factory.
    static void installFactory();

private:
    QWidgetList shownChildren() const;
};
