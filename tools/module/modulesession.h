#pragma once

#include "commands/modulecommandparser.h"
#include "moduledisplay.h"
#include "moduleoptions.h"
#include "roomclimate.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

// One client of the simulated module, served as a module of its own: a
// greeting, then a reading every interval (or, when hostile, as fast as the
// link takes them); the commands it receives change its display.
class ModuleSession : public QObject
{
    Q_OBJECT

public:
    // Takes over the connected socket.
    ModuleSession(QTcpSocket *socket, int number, const QString &name, const ModuleOptions &options,
                  quint32 seed, QObject *parent = nullptr);

    int number() const { return m_number; }
    const ModuleDisplay &display() const { return m_display; }
    QByteArray lastFrame() const { return m_lastFrame; }

    // A 1 MB frame in megabyte mode; the reading stands at its start.
    static constexpr qsizetype MegabyteFrame = 1024 * 1024;
    // How much flood mode keeps queued on the link before waiting for it.
    static constexpr qsizetype FloodBacklog = 64 * 1024;

signals:
    void line(const QString &text);
    // The module was told to reset: the link is closing.
    void rebootRequested();
    void finished();

private:
    void say(const QString &text);
    void readCommands();
    void sendReading();
    void topUp();
    QByteArray nextFrame();

    QTcpSocket *m_socket = nullptr;
    int m_number = 0;
    QString m_name;
    ModuleOptions::Hostile m_hostile = ModuleOptions::Hostile::None;
    ModuleCommandParser m_parser;
    ModuleDisplay m_display;
    RoomClimate m_climate;
    QTimer m_frameTimer;
    QByteArray m_lastFrame;
    bool m_closing = false;
};
