#include "comport.h"

#include "base/tellarinerror.h"
#include "commands/commands.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <thread>

#include <sys/ioctl.h>

namespace {

TellarinError failure(const char *text, int code)
{
    return TellarinError(QStringLiteral("%1 (Error: %2)").arg(QLatin1StringView(text)).arg(code));
}

QSerialPort::DataBits dataBitsOf(const QString &text)
{
    return QSerialPort::DataBits(text.toInt());
}

QSerialPort::StopBits stopBitsOf(const QString &text)
{
    if (text == QLatin1StringView("1.5"))
        return QSerialPort::OneAndHalfStop;
    return text == QLatin1StringView("2") ? QSerialPort::TwoStop : QSerialPort::OneStop;
}

QSerialPort::Parity parityOf(const QString &text)
{
    if (text == QLatin1StringView("Odd"))
        return QSerialPort::OddParity;
    if (text == QLatin1StringView("Even"))
        return QSerialPort::EvenParity;
    if (text == QLatin1StringView("Mark"))
        return QSerialPort::MarkParity;
    if (text == QLatin1StringView("Space"))
        return QSerialPort::SpaceParity;
    return QSerialPort::NoParity;
}

// The port knows two kinds of flow control; the four switches map onto them,
// request-to-send handshake and clear-to-send flow first.
QSerialPort::FlowControl flowControlOf(const SerialSettings &s)
{
    if (s.rtsControl == SerialSettings::RtsControl::Handshake || s.ctsOutputFlow)
        return QSerialPort::HardwareControl;
    if (s.xonXoffIn || s.xonXoffOut)
        return QSerialPort::SoftwareControl;
    return QSerialPort::NoFlowControl;
}

// A rate the port cannot take, 0 or beyond its range, is refused by the
// setter like any other.
qint32 baudRateOf(const SerialSettings &s)
{
    const qint64 rate = s.baudRate == QLatin1StringView("Custom") ? qint64(s.customBaudRate)
                                                                  : s.baudRate.toLongLong();
    return rate > std::numeric_limits<qint32>::max() ? 0 : qint32(rate);
}

} // namespace

ComPort::ComPort(QObject *parent)
    : QObject(parent)
{
    m_port.setParent(this);
    m_port.setObjectName(QStringLiteral("ComPort1"));
    m_port.setReadBufferSize(BufferSize);
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // Read at once: errno is still the failed call's here.
        if (error != QSerialPort::NoError && m_systemError == 0)
            m_systemError = errno;
    });
    connect(&m_port, &QSerialPort::readyRead, this, &ComPort::rxChar);
}

ComPort::~ComPort()
{
    close();
}

std::chrono::milliseconds ComPort::writeTimeout(qsizetype bytes)
{
    return std::chrono::milliseconds(1000 + 100 * bytes);
}

int ComPort::systemError(int fallback) const
{
    return m_systemError != 0 ? m_systemError : fallback;
}

void ComPort::open()
{
    if (m_port.isOpen())
        return;
    // No name names no device.
    if (m_settings.port.isEmpty())
        throw failure("Unable to open com port", ENOENT);

    // The port opens with these and takes the stored ones one by one after,
    // so that a refused setting is told apart from a port that is missing.
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.setPortName(m_settings.port);
    m_port.clearError();
    m_systemError = 0;
    errno = 0;
    if (!m_port.open(QIODevice::ReadWrite))
        throw failure("Unable to open com port", systemError(EIO));

    try {
        applyLineSettings();
    } catch (const TellarinError &) {
        m_port.close();
        throw;
    }
}

bool ComPort::applied(bool result, bool modemLine)
{
    // Pseudo-terminals and some adapters have no modem-control lines; there
    // is no line to hold then, which is no reason to refuse the port.
    if (!result && modemLine && m_port.error() == QSerialPort::UnsupportedOperationError) {
        m_port.clearError();
        m_systemError = 0;
        return true;
    }
    return result;
}

void ComPort::applyLineSettings()
{
    const SerialSettings &s = m_settings;
    const QSerialPort::FlowControl flow = flowControlOf(s);
    m_systemError = 0;
    errno = 0;
    bool ok = applied(m_port.setBaudRate(baudRateOf(s)))
        && applied(m_port.setDataBits(dataBitsOf(s.dataBits)))
        && applied(m_port.setParity(parityOf(s.parity)))
        && applied(m_port.setStopBits(stopBitsOf(s.stopBits)))
        && applied(m_port.setFlowControl(flow))
        && applied(m_port.setDataTerminalReady(false), true);
    if (ok && flow != QSerialPort::HardwareControl)
        ok = applied(m_port.setRequestToSend(s.rtsControl == SerialSettings::RtsControl::Enabled),
                     true);
    if (!ok)
        throw failure("SetCommState function failed", systemError(EINVAL));
}

void ComPort::writeText(const QString &text)
{
    const QByteArray bytes = toSerialWire(text);
    m_outputPending = true;
    m_port.clearError();
    m_systemError = 0;
    errno = 0;
    if (m_port.write(bytes) != bytes.size())
        throw failure("WriteFile function failed", systemError(EIO));
    waitUntilSent(bytes.size());
    m_outputPending = false;
}

void ComPort::waitUntilSent(qsizetype bytes)
{
    const QDeadlineTimer deadline(writeTimeout(bytes));
    while (m_port.bytesToWrite() > 0) {
        if (m_port.waitForBytesWritten(int(deadline.remainingTime())))
            continue;
        // A module that talks while the frame goes out fills the input
        // buffer, and a full buffer ends the wait as well. What it says is
        // never read: drop it and wait on.
        if (m_port.error() == QSerialPort::NoError && m_port.bytesAvailable() >= BufferSize
            && !deadline.hasExpired()) {
            m_port.readAll();
            continue;
        }
        const bool timedOut = m_port.error() == QSerialPort::TimeoutError;
        throw failure("WriteFile function failed", timedOut ? ETIMEDOUT : systemError(EIO));
    }
    // Written means handed to the driver; the close discards what the driver
    // still holds, so wait until the line has taken it.
    for (;;) {
        int pending = 0;
        if (::ioctl(int(m_port.handle()), TIOCOUTQ, &pending) != 0 || pending <= 0)
            return;
        if (deadline.hasExpired())
            throw failure("WriteFile function failed", ETIMEDOUT);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ComPort::close()
{
    if (!m_port.isOpen())
        return;
    // A write that completed has left the driver (waitUntilSent()); only one
    // that failed leaves output to discard. Flushing after a completed one
    // could still drop bytes a pseudo-terminal holds for its other end.
    m_port.clear(m_outputPending ? QSerialPort::AllDirections : QSerialPort::Input);
    m_outputPending = false;
    m_port.close();
}
