#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;
class QWidget;

// Turns SIGTERM and SIGINT into a close of the main window, exactly as its
// close box would, so Ctrl+C in a terminal or a logout still stores the
// settings. beforeClose runs first; it is where boxes stop waiting for a user
// who is not there.
class SignalCloser : public QObject
{
    Q_OBJECT

public:
    explicit SignalCloser(QWidget *window, std::function<void()> beforeClose = {});
    ~SignalCloser() override;

private:
    static void handleSignal(int signal);
    void onSignal();

    QWidget *m_window = nullptr;
    std::function<void()> m_beforeClose;
    QSocketNotifier *m_notifier = nullptr;
};
