#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// Turns SIGTERM and SIGINT into a close of the main window, exactly as its
// close box would, so Ctrl+C in a terminal still stores the settings.
class SignalCloser : public QObject
{
    Q_OBJECT

public:
    explicit SignalCloser(QWidget *window);
    ~SignalCloser() override;

private:
    static void handleSignal(int signal);
    void onSignal();

    QWidget *m_window = nullptr;
    QSocketNotifier *m_notifier = nullptr;
};
