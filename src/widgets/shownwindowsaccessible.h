#pragma once

#include <QAccessibleObject>

// What a screen reader gets for the application: the windows it shows, and
// only those. Qt lists every window that has been shown once, so a dialog
// closed with Cancel, a log window the user closed or a balloon that has
// faded would be met among the open ones.
class ShownWindowsAccessible : public QAccessibleApplication
{
public:
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // Makes this the application's interface from now on, in place of one
    // Qt may have made already.
    static void install();

private:
    static QObjectList shownWindows();
};
