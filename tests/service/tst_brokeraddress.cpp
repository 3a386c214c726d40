#include "service/brokeraddress.h"

#include <QTest>

class TestBrokerAddress : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatUsersWrite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");

        QTest::newRow("plain") << "mqtt://broker.local:1884" << false << "broker.local" << 1884;
        QTest::newRow("tls") << "mqtts://10.0.0.2:8884" << true << "10.0.0.2" << 8884;
        QTest::newRow("plain, port left out") << "mqtt://broker" << false << "broker" << 1883;
        QTest::newRow("tls, port left out") << "mqtts://broker" << true << "broker" << 8883;
        // The scheme matches in any case, but the host keeps its own capitals. Outer blanks and
        // the closing slash are dropped.
        QTest::newRow("scheme in capitals, blanks, closing slash")
            << "  MQTT://Broker_1:1883/ " << false << "Broker_1" << 1883;
        // The brackets are stripped from an IPv6 host, and the port after them is read as usual.
        QTest::newRow("IPv6 with port") << "mqtt://[::1]:1885" << false << "::1" << 1885;
        QTest::newRow("IPv6 without port") << "mqtts://[fe80::1]" << true << "fe80::1" << 8883;
        QTest::newRow("highest port") << "mqtt://h:65535" << false << "h" << 65535;
        // Leading zeros are accepted; the port is compared as a number, so 01883 equals 1883.
        QTest::newRow("leading zeros") << "mqtt://h:01883" << false << "h" << 1883;
    }

    void readsWhatUsersWrite()
    {
        QFETCH(QString, text);
        QFETCH(bool, tls);
        QFETCH(QString, host);
        QFETCH(int, port);

        // The error starts out non-empty, so the check below proves that a successful parse clears
        // it rather than leaving it untouched.
        QString error = QStringLiteral("left over");
        const auto address = BrokerAddress::parse(text, &error);
        QVERIFY2(address, qPrintable(error));
        QCOMPARE(error, QString());
        QCOMPARE(address->tls, tls);
        QCOMPARE(address->host, host);
        QCOMPARE(int(address->port), port);
        // What it writes back reads as the same address.
        QCOMPARE(BrokerAddress::parse(address->toString()), address);
    }

    void refusesWithAReason_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");

        QTest::newRow("no scheme") << "broker:1883"
                                   << "must start with mqtt:// or mqtts://";
        QTest::newRow("other scheme") << "http://broker"
                                      << "must start with mqtt://";
        QTest::newRow("websocket") << "ws://broker:9001"
                                   << "must start with mqtt://";
        QTest::newRow("no host") << "mqtt://:1883"
                                 << "host is missing";
        QTest::newRow("scheme alone") << "mqtt://"
                                      << "host is missing";
        QTest::newRow("port zero") << "mqtt://h:0"
                                   << "from 1 to 65535";
        QTest::newRow("port too high") << "mqtt://h:65536"
                                       << "from 1 to 65535";
        // 4294967297 is 2^32 + 1, so a parse that wrapped in 32 bits would see 1 and accept it.
        // The range check has to see the full value.
        QTest::newRow("port of many digits") << "mqtt://h:4294967297"
                                             << "from 1 to 65535";
        // A sign is refused with the range reason instead of being read as a positive number.
        QTest::newRow("port with a sign") << "mqtt://h:+1883"
                                          << "from 1 to 65535";
        QTest::newRow("port missing after colon") << "mqtt://h:"
                                                  << "port is missing";
        QTest::newRow("user in the address") << "mqtt://me@h:1883"
                                             << "letters, digits";
        // A path is not split off the port; its reason is the port-range one, not one about paths.
        QTest::newRow("path") << "mqtt://h:1883/x"
                              << "from 1 to 65535";
        QTest::newRow("blank in host") << "mqtt://my host"
                                       << "letters, digits";
        QTest::newRow("unclosed IPv6") << "mqtt://[::1:1883"
                                       << "closing";
        // Brackets require an IPv6 address: both an IPv4 address and an address with a zone inside
        // them are refused.
        QTest::newRow("IPv4 in brackets") << "mqtt://[10.0.0.1]"
                                          << "not an IPv6 address";
        QTest::newRow("IPv6 zone") << "mqtt://[fe80::1%eth0]"
                                   << "not an IPv6 address";
        QTest::newRow("text after brackets") << "mqtt://[::1]x"
                                             << "Only a port";
    }

    void refusesWithAReason()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);

        QString error;
        QVERIFY(!BrokerAddress::parse(text, &error));
        // Reasons are matched as substrings of the error, so only the quoted part of each message
        // is fixed by these cases.
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // Empty means publishing is off, which is no error.
    void emptyIsOffWithoutError()
    {
        // Text made only of blanks counts as empty, and the preset error must come back cleared.
        QString error = QStringLiteral("left over");
        QVERIFY(!BrokerAddress::parse(QStringLiteral("  "), &error));
        QCOMPARE(error, QString());
    }
};

QTEST_MAIN(TestBrokerAddress)
#include "tst_brokeraddress.moc"
