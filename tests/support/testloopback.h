#pragma once

#include <QHostAddress>
#include <QtGlobal>

// The loopback address 127.<run>.<block>.<host> for a module a test listens
// on. Test files keep to blocks and hosts of their own so ctest can run them
// side by side; the run byte comes from TELLARIN_TEST_NET, which tools/test.sh
// picks for each run, so two checkouts testing at once never meet on a port.
inline QHostAddress testLoopback(int block, int host)
{
    bool ok = false;
    const int run = qEnvironmentVariableIntValue("TELLARIN_TEST_NET", &ok);
    const quint32 runByte = ok && run > 0 && run < 256 ? quint32(run) : 0;
    return QHostAddress((127u << 24) | (runByte << 16) | (quint32(block & 0xff) << 8)
                        | quint32(host & 0xff));
}
