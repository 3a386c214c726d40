#pragma once

#include <QHostAddress>
#include <QHostInfo>
#include <QObject>

class QSocketNotifier;

// Opens a station's connection: the host text is looked up (a dotted address
// stands for itself), then one connection request is made per attempt, ending
// in connected(), failed() or lookupFailed(). Qt's own connect, told of a
// reset that arrived while it was still connecting, quietly starts a new
// connection on the same socket, over and over, so a module that resets at
// once would be hammered with connections and no failure would ever be seen.
class ModuleConnector : public QObject
{
    Q_OBJECT

public:
    explicit ModuleConnector(QObject *parent = nullptr);
    ~ModuleConnector() override;

    // Drops an attempt under way and starts a new one. The outcome is
    // reported later, from the event loop, never inside this call.
    void start(const QString &host, quint16 port);
    // Drops the attempt under way, if any; nothing is reported for it.
    void cancel();
    bool isConnecting() const;

    // Names under the reserved top-level domain "invalid" never resolve; they
    // are refused here rather than sent to a name server.
    static bool isReservedInvalidName(const QString &host);

signals:
    // The receiver takes over the connected descriptor.
    void connected(qintptr descriptor);
    // The connection request failed with this errno value.
    void failed(int error);
    // The host text names no address.
    void lookupFailed(QHostInfo::HostInfoError error);

private:
    void request(const QHostAddress &address);
    void onLookedUp(const QHostInfo &info);
    void onWritable();
    // Emits signal(value) from the event loop, unless the attempt is dropped first.
    template<typename Value> void reportLater(void (ModuleConnector::*signal)(Value), Value value);

    quint16 m_port = 0;
    int m_lookupId = -1;
    int m_descriptor = -1;
    QSocketNotifier *m_notifier = nullptr;
    // Tells a report posted for a dropped attempt from one of the current attempt.
    quint64 m_attempt = 0;
};
