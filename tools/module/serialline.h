#pragma once

#include "service/provisioningparser.h"

#include <QObject>
#include <QString>

class QSocketNotifier;

// The module's serial side: a pseudo-terminal whose other end is linked at a
// path of the user's choice, so the program's serial setup can pick it. It
// reads the network settings frames written to it and says what they hold.
class SerialLine : public QObject
{
    Q_OBJECT

public:
    explicit SerialLine(const QString &linkPath, QObject *parent = nullptr);
    // Removes the link, if it is still the one made here.
    ~SerialLine() override;

    // Creates the terminal and the link; false with a reason in error. An
    // existing link into /dev/pts (left by an earlier run) is replaced;
    // anything else at the path is left alone and refused.
    bool open(QString &error);
    QString devicePath() const { return m_device; }

signals:
    void line(const QString &text);

private:
    void readAvailable();
    void say(const QString &text);

    QString m_linkPath;
    QString m_device;
    int m_master = -1;
    int m_peer = -1;
    bool m_linked = false;
    QSocketNotifier *m_notifier = nullptr;
    ProvisioningParser m_parser;
};
