#pragma once

#include "moduleoptions.h"

#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

#include <chrono>

class ModuleSession;

// The simulated module's listener: every client gets a ModuleSession of its
// own, unless the module is hostile in a way that needs no session (reset,
// silent). A reset command closes that client's link and refuses new
// connections for RebootTime, as a rebooting module would.
class ModuleServer : public QTcpServer
{
    Q_OBJECT

public:
    static constexpr auto RebootTime = std::chrono::seconds(3);

    explicit ModuleServer(const ModuleOptions &options, QObject *parent = nullptr);
    ~ModuleServer() override;

    // Listens on the options' address and port; false with a reason in error.
    bool start(QString &error);

    // Sessions whose link is still open, oldest first.
    QList<ModuleSession *> sessions() const;
    int connectionCount() const { return m_connectionCount; }
    bool rebooting() const { return m_rebootTimer.isActive(); }
    void setRebootTime(std::chrono::milliseconds time) { m_rebootTimer.setInterval(time); }
    QString name() const { return m_name; }

signals:
    // Everything the module has to say, one line at a time, for its terminal.
    void line(const QString &text);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void say(const QString &text);
    void reboot();
    void listenAgain();

    ModuleOptions m_options;
    QString m_name;
    quint32 m_seed = 0;
    int m_connectionCount = 0;
    QList<QPointer<ModuleSession>> m_sessions;
    QList<int> m_silentDescriptors;
    QTimer m_rebootTimer;
};
