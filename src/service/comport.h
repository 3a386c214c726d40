#pragma once

#include "settings/serialsettings.h"

#include <QObject>
#include <QSerialPort>

#include <chrono>

// The serial port a module is plugged into, run with the line settings of
// SerialSettings. Open, write and close raise TellarinErrors whose texts end
// in " (Error: n)", n the system's error number.
class ComPort : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 BufferSize = 1024;

    explicit ComPort(QObject *parent = nullptr);
    ~ComPort() override;

    // What the next open applies; loaded at start-up, stored at close.
    SerialSettings &settings() { return m_settings; }
    const SerialSettings &settings() const { return m_settings; }

    bool isOpen() const { return m_port.isOpen(); }
    // Opens the named port for reading and writing, then applies the line
    // settings with the data-terminal-ready line held inactive. Does nothing
    // while the port is open. Raises "Unable to open com port" when the port
    // cannot be opened and "SetCommState function failed" when it refuses a
    // line setting; after a failure the port is closed.
    void open();
    // Writes the text's serial bytes (toSerialWire) and returns once the port
    // has sent them. Raises "WriteFile function failed" when the write fails
    // or has not finished within writeTimeout(); the port stays open.
    void writeText(const QString &text);
    // Ends what is pending, discards what is buffered either way and closes.
    // Nothing happens while the port is closed.
    void close();

    static std::chrono::milliseconds writeTimeout(qsizetype bytes);

    QSerialPort *serialPort() { return &m_port; }

signals:
    // Characters have arrived while the port is open.
    void rxChar();

private:
    void applyLineSettings();
    bool applied(bool result, bool modemLine = false);
    int systemError(int fallback) const;
    void waitUntilSent(qsizetype bytes);

    QSerialPort m_port;
    SerialSettings m_settings;
    // errno as it stood when the port last reported an error.
    int m_systemError = 0;
    // The last write did not complete.
    bool m_outputPending = false;
};
