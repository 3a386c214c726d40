/*
 * QTest prints a failed QCOMPARE of SerialSettings through this toString overload, with every
 * field shown.
 */
#pragma once

#include "settings/serialsettings.h"

#include <QString>
#include <QtGlobal>

// Lets a failed comparison of serial settings show both sides whole.
inline char *toString(const SerialSettings &s)
{
    // The text is copied with qstrdup because QTest frees it with delete[], and the temporary
    // UTF-8 buffer dies at the end of the statement.
    return qstrdup(
        QStringLiteral("{%1, %2 (%3), %4 data, %5 stop, %6, %7: rts %8, cts %9, xon %10}")
            .arg(s.port, s.baudRate)
            .arg(s.customBaudRate)
            .arg(s.dataBits, s.stopBits, s.parity, s.flowControl())
            .arg(int(s.rtsControl))
            .arg(s.ctsOutputFlow)
            .arg(QStringLiteral("%1/%2").arg(s.xonXoffIn).arg(s.xonXoffOut))
            .toUtf8()
            .constData());
}
