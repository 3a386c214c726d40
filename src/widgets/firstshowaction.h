#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs an action once, when a widget is first shown, or at once when it is
// already visible: for the parts of a look that only a control on screen
// needs, such as a style sheet on a tab that may never be opened.
class FirstShowAction : public QObject
{
    Q_OBJECT

public:
    static void install(QWidget *widget, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstShowAction(QWidget *widget, std::function<void()> action);

    std::function<void()> m_action;
};
