#pragma once

#include "link/moduleconnector.h"
#include "link/peerresetprobe.h"
#include "link/readingframe.h"
#include "link/socketfailure.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>

class Messages;

// One station's link to its clock module: the attempts, the rule that
// retries a failed one a bounded number of times, the commands sent and the
// frames received. It knows nothing of the controls that show it.
//
// A failure closes the link at once and is then waited out for a second,
// on a timer: the window and the other station run on meanwhile. After the
// pause the failure is counted, and up to the fifth failure since start-up
// the attempt is made again; the sixth failure tells the user that the
// network cannot be joined. Failures other than refused and timed out are
// reported after that step.
class StationLink : public QObject
{
    Q_OBJECT

public:
    enum class State { Disconnected, Trying, Connected };
    Q_ENUM(State)

    static constexpr quint16 ModulePort = 2000;
    static constexpr auto FailurePause = std::chrono::milliseconds(1000);
    // An attempt that neither connects nor fails by then counts as timed out.
    static constexpr auto ConnectTimeout = std::chrono::seconds(20);
    // Bytes taken in per readable notification; more waits for the next one.
    static constexpr qint64 ReadChunk = 16 * 1024;
    // Failures since start-up after which no attempt is made again on its own.
    static constexpr int RetriedFailures = 5;

    explicit StationLink(Messages &messages, QObject *parent = nullptr);
    ~StationLink() override;

    // "Connected" stays after the module has closed the link, until the user
    // disconnects: the state changes only through the steps of this class.
    State state() const { return m_state; }
    bool socketUp() const;
    // A failure is being waited out; its retry has not started yet.
    bool failurePending() const { return m_pauseTimer.isActive(); }
    int failureCount() const { return m_failureCount; }
    // The last text received, as read; a NUL ends it.
    QString lastFrame() const { return m_lastFrame; }

    QString host() const { return m_host; }
    // Raises "Can't change value while socket is active" while the socket is
    // up and the text differs from the current host, in letters of any case.
    void setHost(const QString &host);
    void setConnectTimeout(std::chrono::milliseconds timeout);
    void setFailurePause(std::chrono::milliseconds pause);

    // Starts an attempt when the link is disconnected and no failure is
    // being waited out; otherwise does nothing.
    void open();
    // Ends the link or the attempt. A failure being waited out is finished
    // at once, without its retry.
    void close();

    // One command's bytes, in one send; while the socket is not up nothing
    // leaves and nothing is reported.
    void send(const QByteArray &bytes);
    // The same bytes twice in a row, as most commands go.
    void sendTwice(const QByteArray &bytes);

    // Reads what is waiting, up to ReadChunk, as one frame (none waiting
    // included, which is an empty frame).
    void readFrame();
    // Bytes already received, taken as one frame.
    void takeFrame(const QByteArray &bytes);

    QTcpSocket *socket() { return &m_socket; }
    ModuleConnector *connector() { return &m_connector; }

signals:
    void stateChanged(StationLink::State state);
    // The socket was closed, by the program, the module or the network.
    void socketClosed();
    // Every frame, those that carry no reading included.
    void frameReceived(const ReadingFrame &frame);

private:
    void setState(State state);
    void startAttempt();
    void closeSocket();
    void onModuleConnected(qintptr descriptor);
    void onSocketError(QAbstractSocket::SocketError error);
    void onConnectTimeout();
    // Closes the link, and waits the pause out before the rest of the rule.
    void fail(const SocketFailure &failure);
    void finishFailure(bool retry);

    Messages &m_messages;
    QTcpSocket m_socket;
    ModuleConnector m_connector;
    PeerResetProbe m_resetProbe;
    QTimer m_connectTimer;
    QTimer m_pauseTimer;
    State m_state = State::Disconnected;
    QString m_host;
    QString m_lastFrame;
    int m_failureCount = 0;
    // The report of the failure being waited out; empty when it is silent.
    QString m_pendingReport;
    bool m_sending = false;
};
