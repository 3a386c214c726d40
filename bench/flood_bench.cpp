// Floods a real clock station (in the shown main window) over loopback and,
// in the same run, a bare QTcpSocket reader that takes the same 16 KiB per
// readable notification, and prints what each takes in per second of the
// reading thread's CPU, and the ratio.
//
// Two floods: 7-byte reading frames back to back (their values change, so the
// fields and meters move), and 1 MB blobs (a reading, then filler). Readers
// alternate in short rounds so that the load of other programs falls on both.
//
// Bytes taken in are counted at the sender: what it sent, less what still
// sits in the kernel (the sender's send queue, the receiver's receive queue)
// and in the Qt socket's buffer. Run with QT_QPA_PLATFORM unset or offscreen.

#include "app/mainwindow.h"
#include "app/stationpage.h"
#include "link/stationlink.h"
#include "processfigures.h"
#include "runningprogram.h"
#include "silentmessages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr auto RoundLength = std::chrono::milliseconds(1500);
constexpr int Rounds = 3;
constexpr qsizetype SendChunk = 64 * 1024;

// A module that floods: listens on address:2000, takes one connection and,
// while running, sends its pattern over and over.
class Flooder
{
public:
    explicit Flooder(const char *address)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in where {};
        where.sin_family = AF_INET;
        where.sin_port = htons(StationLink::ModulePort);
        ::inet_pton(AF_INET, address, &where.sin_addr);
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0
            || ::listen(m_listener, 1) != 0)
            qFatal("cannot listen on %s:%d", address, StationLink::ModulePort);
        m_thread = std::thread([this] { run(); });
    }

    ~Flooder()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        if (m_connection >= 0)
            ::close(m_connection);
        ::close(m_listener);
    }

    // Only while paused.
    void setPattern(const QByteArray &period)
    {
        std::lock_guard lock(m_mutex);
        m_period = period.size();
        m_pattern = period;
        while (m_pattern.size() < m_period + SendChunk)
            m_pattern += period;
    }

    void start()
    {
        {
            std::lock_guard lock(m_mutex);
            m_running = true;
        }
        m_wake.notify_all();
    }

    // Returns once no send is under way.
    void pause()
    {
        std::unique_lock lock(m_mutex);
        m_running = false;
        m_idle.wait(lock, [this] { return !m_sending; });
    }

    qint64 sent() const { return m_sent.load(); }
    bool connected() const { return m_connected.load(); }

    // Sent but not yet taken from the kernel by the reader.
    qint64 inKernel(int readerDescriptor) const
    {
        int unsent = 0;
        int unread = 0;
        ::ioctl(m_connection, SIOCOUTQ, &unsent);
        ::ioctl(readerDescriptor, FIONREAD, &unread);
        return qint64(unsent) + unread;
    }

private:
    void run()
    {
        m_connection = ::accept(m_listener, nullptr, nullptr);
        if (m_connection < 0)
            return;
        m_connected = true;
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_running; });
            if (m_quit)
                return;
            m_sending = true;
            const char *from = m_pattern.constData() + m_sent.load() % m_period;
            lock.unlock();

            pollfd writable {m_connection, POLLOUT, 0};
            if (::poll(&writable, 1, 20) > 0) {
                const ssize_t n
                    = ::send(m_connection, from, SendChunk, MSG_DONTWAIT | MSG_NOSIGNAL);
                if (n > 0)
                    m_sent += n;
            }

            lock.lock();
            m_sending = false;
            m_idle.notify_all();
        }
    }

    int m_listener = -1;
    int m_connection = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    QByteArray m_pattern;
    qsizetype m_period = 1;
    bool m_running = false;
    bool m_sending = false;
    bool m_quit = false;
    std::atomic<qint64> m_sent {0};
    std::atomic<bool> m_connected {false};
};

void runEvents(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// One reader with its flooder; measures rounds.
struct Reader
{
    Flooder &flooder;
    QTcpSocket &socket;
    double bytes = 0;
    double cpu = 0;
    double wall = 0;

    qint64 backlog() const
    {
        return flooder.inKernel(int(socket.socketDescriptor())) + socket.bytesAvailable();
    }

    void drain()
    {
        QElapsedTimer waited;
        waited.start();
        while (backlog() > 0 && waited.elapsed() < 30000)
            runEvents(std::chrono::milliseconds(20));
    }

    void round()
    {
        drain();
        const qint64 sent0 = flooder.sent();
        const qint64 backlog0 = backlog();
        QElapsedTimer clock;
        const double cpu0 = threadCpuSeconds();
        clock.start();
        flooder.start();
        runEvents(RoundLength);
        const double cpu1 = threadCpuSeconds();
        const qint64 elapsed = clock.nsecsElapsed();
        flooder.pause();
        bytes += double(flooder.sent() - sent0 - (backlog() - backlog0));
        cpu += cpu1 - cpu0;
        wall += double(elapsed) / 1e9;
    }
};

QByteArray framePeriod()
{
    // Ten different readings, so that fields and meters keep changing.
    QByteArray period;
    for (int i = 0; i < 10; ++i)
        period += QByteArray::number(15 + i) + '.' + QByteArray::number(i) + ' '
            + QByteArray::number(40 + 3 * i);
    return period;
}

QByteArray blobPeriod()
{
    return QByteArray("31.0 62") + QByteArray(1024 * 1024 - 7, 'x');
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir directory;
    SilentMessages messages;
    RunningProgram running(directory.filePath(QStringLiteral("registry.reg")), messages);

    const char *stationAddress = "127.14.0.1";
    const char *bareAddress = "127.14.0.2";
    Flooder stationFlooder(stationAddress);
    Flooder bareFlooder(bareAddress);

    StationPage &station = running.mainWindow().station(1);
    station.setIpText(QString::fromLatin1(stationAddress));
    station.setHost(QString::fromLatin1(stationAddress));
    station.toggleConnection();

    QTcpSocket bare;
    bare.setReadBufferSize(StationLink::ReadChunk);
    qint64 bareSink = 0;
    QObject::connect(&bare, &QTcpSocket::readyRead, &bare, [&] {
        const QByteArray bytes = bare.read(StationLink::ReadChunk);
        bareSink += bytes.size() + (bytes.isEmpty() ? 0 : bytes.back());
    });
    bare.connectToHost(QString::fromLatin1(bareAddress), StationLink::ModulePort);

    QElapsedTimer waited;
    waited.start();
    while ((station.linkState() != StationPage::Connected
            || bare.state() != QAbstractSocket::ConnectedState || !stationFlooder.connected()
            || !bareFlooder.connected())
           && waited.elapsed() < 10000)
        runEvents(std::chrono::milliseconds(20));
    if (station.linkState() != StationPage::Connected
        || bare.state() != QAbstractSocket::ConnectedState)
        qFatal("the readers did not connect");
    // Let the window settle after connecting before anything is measured.
    runEvents(std::chrono::milliseconds(300));

    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    bool met = true;
    struct Flood
    {
        const char *name;
        QByteArray period;
    };
    for (const Flood &flood :
         {Flood {"7-byte frames", framePeriod()}, Flood {"1 MB blobs", blobPeriod()}}) {
        stationFlooder.setPattern(flood.period);
        bareFlooder.setPattern(flood.period);
        Reader tellarin {stationFlooder, *station.link().socket()};
        Reader plain {bareFlooder, bare};
        for (int round = 0; round < Rounds; ++round) {
            plain.round();
            tellarin.round();
        }
        const double bareRate = plain.bytes / plain.cpu;
        const double stationRate = tellarin.bytes / tellarin.cpu;
        const double ratio = stationRate / bareRate;
        met = met && ratio >= 0.25;
        out.setRealNumberPrecision(1);
        out << flood.name << ":\n"
            << "  bare reader:  " << bareRate / 1e6 << " MB per CPU second ("
            << plain.bytes / plain.wall / 1e6 << " MB/s wall, " << plain.cpu << " s CPU)\n"
            << "  station:      " << stationRate / 1e6 << " MB per CPU second ("
            << tellarin.bytes / tellarin.wall / 1e6 << " MB/s wall, " << tellarin.cpu
            << " s CPU)\n";
        out.setRealNumberPrecision(3);
        out << "  ratio:        " << ratio << " (goal at least 0.25; wall ratio "
            << (tellarin.bytes / tellarin.wall) / (plain.bytes / plain.wall) << ")\n";
        out.flush();
    }
    if (!messages.shown.isEmpty())
        out << "messages shown: " << messages.shown.join(QStringLiteral(" | ")) << '\n';
    out << (met ? "goal met\n" : "goal NOT met\n");
    out.flush();

    station.toggleConnection(); // the user's disconnect
    bare.abort();
    return 0;
}
