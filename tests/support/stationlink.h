#pragma once

#include "commands/commands.h"
#include "fakeclockmodule.h"
#include "programfixture.h"

#include <QPushButton>

// What a module receives from a command sent twice.
inline QByteArray twice(const QString &command)
{
    return toWire(command) + toWire(command);
}

// Aims a station of the started program at a listening module and connects;
// returns once the module holds the brightness level sent twice on connect.
inline void connectStation(ProgramFixture &f, FakeClockModule &module, int number)
{
    QVERIFY(module.listen());
    StationPage &s = f.station(number);
    s.setHost(module.address().toString());
    s.connectButton()->click();
    QCOMPARE(s.linkState(), QStringLiteral("Trying to connect.."));
    QTRY_COMPARE(s.linkState(), QStringLiteral("Connected"));
    QVERIFY(module.waitForReceived(2 * 13));
}
