#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop on SIGINT, SIGTERM or SIGHUP, so that the module's
// destructors run (the serial link is removed) however it is stopped.
class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

private:
    static void handle(int signal);
    void quit();

    static inline int s_writeEnd = -1;
    int m_readEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
