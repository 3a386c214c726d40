/*
 * Drives one libmosquitto client from the Qt event loop instead of a library thread. open()
 * creates the handle, sets credentials, will and TLS, and connects on the spot; it then hands the
 * socket to a read notifier, a write notifier and a one-second timer, which call the library's
 * read, write and misc steps. The static callbacks only note what happened in members, and
 * settle() turns those notes into signals after each library call has returned. fail() ends the
 * object for good: it sets m_done, after which the notifier and timer slots and publish() leave
 * the library alone.
 */
#include "mqttconnection.h"

#include "mqttsettings.h"

#include <QSocketNotifier>

#include <mosquitto.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

// std::call_once runs mosquitto_lib_init a single time per process, however many connections are
// built and on whatever threads.
void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

} // namespace

MqttConnection::Options MqttConnection::Options::forBroker(const BrokerAddress &address,
                                                           const MqttSettings &settings)
{
    Options options;
    options.address = address;
    options.user = settings.user;
    options.password = settings.password;
    options.caFile = settings.caFile;
    return options;
}

// The timer drives mosquitto_loop_misc, which sends keep-alive pings; it starts only once open()
// has a socket.
MqttConnection::MqttConnection(QObject *parent)
    : QObject(parent)
{
    initialiseLibrary();
    m_housekeeping.setInterval(std::chrono::seconds(1));
    connect(&m_housekeeping, &QTimer::timeout, this, &MqttConnection::housekeeping);
}

// The notifiers are disabled before the handle goes. m_handle is still null when open() was never
// called.
MqttConnection::~MqttConnection()
{
    dropSocket();
    if (m_handle)
        mosquitto_destroy(m_handle);
}

// The codes are the MQTT 3.1.1 CONNACK refusals 1 to 5; any other code keeps its number, so 7
// gives "(code 7)".
QString MqttConnection::refusalText(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("the broker refused the connection: it does not speak MQTT 3.1.1");
    case 2:
        return QStringLiteral("the broker refused the connection: client identifier rejected");
    case 3:
        return QStringLiteral("the broker refused the connection: server unavailable");
    case 4:
        return QStringLiteral("the broker refused the connection: bad user name or password");
    case 5:
        return QStringLiteral("the broker refused the connection: not authorised (check the user "
                              "name and password)");
    default:
        return QStringLiteral("the broker refused the connection (code %1)").arg(code);
    }
}

void MqttConnection::open(const Options &options)
{
    const QByteArray clientId = options.clientId.toUtf8();
    // An empty client id passes nullptr, so the library picks a random id, which it allows because
    // clean session is true. `this` becomes the userdata that the static callbacks cast back.
    m_handle = mosquitto_new(clientId.isEmpty() ? nullptr : clientId.constData(), true, this);
    if (!m_handle) {
        fail(QStringLiteral("out of memory"));
        return;
    }
    mosquitto_connect_callback_set(m_handle, &MqttConnection::onConnect);
    mosquitto_disconnect_callback_set(m_handle, &MqttConnection::onDisconnect);
    mosquitto_publish_callback_set(m_handle, &MqttConnection::onPublish);
    mosquitto_log_callback_set(m_handle, &MqttConnection::onLog);
    // Small messages go out at once instead of waiting for the last one's ACK.
    mosquitto_int_option(m_handle, MOSQ_OPT_TCP_NODELAY, 1);

    int result = MOSQ_ERR_SUCCESS;
    // A password is only sent together with a user name, and an empty password is sent as none.
    if (!options.user.isEmpty()) {
        result = mosquitto_username_pw_set(
            m_handle, options.user.toUtf8().constData(),
            options.password.isEmpty() ? nullptr : options.password.toUtf8().constData());
    }
    // The will is published at QoS 1 and retained if the session ends without a goodbye.
    if (result == MOSQ_ERR_SUCCESS && !options.willTopic.isEmpty()) {
        result = mosquitto_will_set(m_handle, options.willTopic.toUtf8().constData(),
                                    int(options.willPayload.size()),
                                    options.willPayload.constData(), 1, true);
    }
    // Without a CA file, the operating system's certificates and the /etc/ssl/certs directory are
    // trusted. With one, MOSQ_ERR_INVAL is reworded to name the file.
    if (result == MOSQ_ERR_SUCCESS && options.address.tls) {
        if (options.caFile.isEmpty()) {
            mosquitto_int_option(m_handle, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
            result
                = mosquitto_tls_set(m_handle, nullptr, "/etc/ssl/certs", nullptr, nullptr, nullptr);
        } else {
            result = mosquitto_tls_set(m_handle, options.caFile.toLocal8Bit().constData(), nullptr,
                                       nullptr, nullptr, nullptr);
            if (result == MOSQ_ERR_INVAL)
                m_lastLibraryError
                    = QStringLiteral("the CA file %1 cannot be read").arg(options.caFile);
        }
    }
    // errno is read first, before fail() can change it. A noted library message, such as the CA
    // file text or the last logged error, wins over the generic description.
    if (result != MOSQ_ERR_SUCCESS) {
        const int error = errno;
        fail(m_lastLibraryError.isEmpty() ? describe(result, error) : m_lastLibraryError);
        return;
    }

    result = mosquitto_connect(m_handle, options.address.host.toUtf8().constData(),
                               options.address.port, int(options.keepAlive.count()));
    if (result != MOSQ_ERR_SUCCESS) {
        const int error = errno;
        fail(describe(result, error));
        return;
    }
    // The read notifier stays enabled. The write notifier is switched by settle() to match
    // mosquitto_want_write, so that a socket that is always writable does not fire it without end.
    const int socket = mosquitto_socket(m_handle);
    m_reader = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(m_reader, &QSocketNotifier::activated, this, &MqttConnection::readable);
    m_writer = new QSocketNotifier(socket, QSocketNotifier::Write, this);
    connect(m_writer, &QSocketNotifier::activated, this, &MqttConnection::writable);
    m_housekeeping.start();
    // No library call has run yet; this only enables the write notifier so the queued CONNECT
    // leaves. The CONNACK then arrives through readable().
    settle(MOSQ_ERR_SUCCESS);
}

std::optional<int> MqttConnection::publish(const QString &topic, const QByteArray &payload, int qos,
                                           bool retain)
{
    // Before the CONNACK, and after the end, nothing is queued at all.
    if (!m_connected || m_done)
        return std::nullopt;
    int messageId = 0;
    const int result = mosquitto_publish(m_handle, &messageId, topic.toUtf8().constData(),
                                         int(payload.size()), payload.constData(), qos, retain);
    // errno is captured straight after the call, before anything else can overwrite it.
    const int error = errno;
    if (result != MOSQ_ERR_SUCCESS) {
        // A refused message (too long, a bad topic) leaves the connection as it is.
        if (result == MOSQ_ERR_INVAL || result == MOSQ_ERR_PAYLOAD_SIZE
            || result == MOSQ_ERR_MALFORMED_UTF8)
            return std::nullopt;
        fail(describe(result, error));
        return std::nullopt;
    }
    // settle() enables the write notifier so the new message leaves. It may also emit delivered()
    // for earlier ids.
    settle(MOSQ_ERR_SUCCESS);
    return messageId;
}

// m_done is set before the disconnect so that no later settle() or fail() can emit anything. The
// flush runs at most 8 single-packet writes and stops early once nothing is queued or a write
// fails.
void MqttConnection::close()
{
    if (m_handle && !m_done) {
        m_done = true;
        if (m_connected) {
            mosquitto_disconnect(m_handle);
            // What is queued (the goodbye included) leaves before the socket goes.
            for (int round = 0; round < 8 && mosquitto_want_write(m_handle); ++round) {
                if (mosquitto_loop_write(m_handle, 1) != MOSQ_ERR_SUCCESS)
                    break;
            }
        }
    }
    m_connected = false;
    dropSocket();
}

// Like writable() and housekeeping(), it hands the library step's result to settle() and does
// nothing once the connection is done.
void MqttConnection::readable()
{
    if (!m_done)
        settle(mosquitto_loop_read(m_handle, 1));
}

void MqttConnection::writable()
{
    if (!m_done)
        settle(mosquitto_loop_write(m_handle, 1));
}

void MqttConnection::housekeeping()
{
    if (!m_done)
        settle(mosquitto_loop_misc(m_handle));
}

// The order is deliveries, then the CONNACK, then a disconnect, then the call's result. A slot may
// call close(), so m_done is checked after each emit. Examples: a CONNACK code of 5 fails with
// refusalText(5), and a disconnect noted with code 0 is treated as MOSQ_ERR_CONN_LOST, giving "the
// broker closed the connection".
void MqttConnection::settle(int result)
{
    const int error = errno;
    for (const int messageId : std::exchange(m_delivered, {})) {
        emit delivered(messageId);
        if (m_done)
            return;
    }
    if (const auto code = std::exchange(m_connack, std::nullopt)) {
        if (*code != 0) {
            fail(refusalText(*code));
            return;
        }
        m_connected = true;
        emit connected();
        if (m_done)
            return;
    }
    if (const auto code = std::exchange(m_disconnect, std::nullopt)) {
        fail(describe(*code == MOSQ_ERR_SUCCESS ? MOSQ_ERR_CONN_LOST : *code, error));
        return;
    }
    if (result != MOSQ_ERR_SUCCESS) {
        fail(describe(result, error));
        return;
    }
    if (m_writer)
        m_writer->setEnabled(mosquitto_want_write(m_handle));
}

// Only the first reason is emitted. m_done is set before the signal so that slots already see the
// connection as over.
void MqttConnection::fail(const QString &reason)
{
    if (m_done)
        return;
    m_done = true;
    m_connected = false;
    dropSocket();
    emit failed(reason);
}

// The errno text is lowercased, and an errno of 0 falls back to a generic text. TLS failures
// append the last logged library warning or error when there is one.
QString MqttConnection::describe(int result, int error) const
{
    switch (result) {
    case MOSQ_ERR_ERRNO:
        return error ? QString::fromLocal8Bit(std::strerror(error)).toLower()
                     : QStringLiteral("the connection failed");
    case MOSQ_ERR_EAI:
        return QStringLiteral("the broker's host name is not known");
    case MOSQ_ERR_TLS:
    case MOSQ_ERR_TLS_HANDSHAKE:
        return m_lastLibraryError.isEmpty()
            ? QStringLiteral("the TLS handshake failed")
            : QStringLiteral("the TLS handshake failed: ") + m_lastLibraryError;
    case MOSQ_ERR_CONN_LOST:
    case MOSQ_ERR_NO_CONN:
        return QStringLiteral("the broker closed the connection");
    case MOSQ_ERR_KEEPALIVE:
        return QStringLiteral("the broker stopped answering");
    default:
        return QString::fromUtf8(mosquitto_strerror(result));
    }
}

// The notifiers are disabled at once but deleted later. The exchange nulls the members, so a
// second call finds nothing to drop.
void MqttConnection::dropSocket()
{
    m_housekeeping.stop();
    // Possibly called from the notifier's own signal, so they go later.
    for (QSocketNotifier *notifier :
         {std::exchange(m_reader, nullptr), std::exchange(m_writer, nullptr)}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
}

// Called from inside a library call, so it only records the code for settle().
void MqttConnection::onConnect(mosquitto *, void *self, int code)
{
    static_cast<MqttConnection *>(self)->m_connack = code;
}

void MqttConnection::onDisconnect(mosquitto *, void *self, int code)
{
    static_cast<MqttConnection *>(self)->m_disconnect = code;
}

// The id waits in m_delivered until settle() emits it.
void MqttConnection::onPublish(mosquitto *, void *self, int messageId)
{
    static_cast<MqttConnection *>(self)->m_delivered.append(messageId);
}

// Only errors and warnings are kept, and the last one wins. describe() and open() use it.
void MqttConnection::onLog(mosquitto *, void *self, int level, const char *text)
{
    if (level & (MOSQ_LOG_ERR | MOSQ_LOG_WARNING))
        static_cast<MqttConnection *>(self)->m_lastLibraryError = QString::fromUtf8(text);
}
