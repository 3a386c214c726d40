/*
 * Checks MqttSettings, which holds the MQTT broker, user, password, node, discovery flag and CA
 * file in a registry-style hive. Data-driven rows fix how defaultNode turns a host name into a
 * node that a topic can carry. Other rows fix how fromHive reads values typed by hand or stored as
 * the wrong kind, falling back to defaults. Two more tests go through SettingsStore on a temporary
 * .reg file. One shows that load writes no key and leaves no pending change; the other shows that
 * save writes one key in a fixed value order, which load then reads back as equal.
 */
#include "recordingmessages.h"
#include "service/mqttsettings.h"
#include "settings/registryhive.h"
#include "settings/settingsstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestMqttSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaultNodeFromHostName_data()
    {
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<QString>("node");

        QTest::newRow("lower case") << "Kitchen-PC"
                                    << "kitchen-pc";
        QTest::newRow("domain dots dropped") << "pc1.example.org"
                                             << "pc1exampleorg";
        QTest::newRow("underscore kept") << "lab_2"
                                         << "lab_2";
        // The rows expect the name lowercased, then only ASCII letters, digits, hyphen and
        // underscore kept: "Küche" loses the ü and becomes kche.
        QTest::newRow("non-ASCII letters dropped") << "Küche"
                                                   << "kche";
        // When filtering leaves no character, as with "..." or an empty name, the fallback node is
        // used instead of an empty one.
        QTest::newRow("nothing usable") << "..."
                                        << "tellarin";
        QTest::newRow("empty") << ""
                               << "tellarin";
    }

    void defaultNodeFromHostName()
    {
        QFETCH(QString, hostName);
        QFETCH(QString, node);
        QCOMPARE(MqttSettings::defaultNode(hostName), node);
    }

    void missingValuesTakeDefaults()
    {
        // An empty hive stands for a first run with no MQTT key: the broker stays empty and the
        // node and discovery flag take their defaults.
        const MqttSettings settings = MqttSettings::fromHive(RegistryHive());
        QCOMPARE(settings.broker, QString());
        QCOMPARE(settings.node, MqttSettings::defaultNode());
        QVERIFY(settings.discovery);
        QVERIFY(!MqttSettings::defaultNode().isEmpty());
        // The default node taken from this machine's own host name must itself pass the character
        // filter, so it can always go into a topic.
        for (const QChar c : MqttSettings::defaultNode())
            QVERIFY(MqttSettings::isNodeCharacter(c));
    }

    // Written by hand or by another version: what topics cannot carry goes.
    void handEditedValuesAreReadSafely_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("discovery");

        QTest::newRow("discovery off as DWORD")
            << QByteArray("\"Node\"=\"shed\"\n\"Discovery\"=dword:00000000\n") << "shed" << false;
        QTest::newRow("discovery on as DWORD")
            << QByteArray("\"Discovery\"=dword:00000007\n") << MqttSettings::defaultNode() << true;
        QTest::newRow("discovery off as text")
            << QByteArray("\"Discovery\"=\"0\"\n") << MqttSettings::defaultNode() << false;
        QTest::newRow("topic wildcards in the node")
            << QByteArray("\"Node\"=\"a/b+#c d\"\n") << "abcd" << true;
        QTest::newRow("node of nothing usable")
            << QByteArray("\"Node\"=\"///\"\n") << MqttSettings::defaultNode() << true;
        QTest::newRow("node of the wrong kind")
            << QByteArray("\"Node\"=dword:00000001\n") << MqttSettings::defaultNode() << true;
    }

    void handEditedValuesAreReadSafely()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, node);
        QFETCH(bool, discovery);

        // Each row's lines go under the same header and key path that save writes, so parse sees a
        // complete .reg file.
        const auto hive = RegistryHive::parse("Windows Registry Editor Version 5.00\n\n"
                                              "[HKEY_CURRENT_USER\\Orvane\\MQTT]\n"
                                              + lines);
        QVERIFY(hive);
        const MqttSettings settings = MqttSettings::fromHive(*hive);
        QCOMPARE(settings.node, node);
        QCOMPARE(settings.discovery, discovery);
    }

    // Publishing that nobody set up leaves no trace in the settings file.
    void loadingMakesNoKey()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registry.reg"));
        RecordingMessages messages;
        SettingsStore store(path, messages);
        // A value under another key gives the file real content to compare and gives flush
        // something to write.
        store.WriteSetting(QStringLiteral("Orvane"), QStringLiteral("Orvane IP"), QStringLiteral("1.2.3.4"));
        QVERIFY(store.flush());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        // Loading with no MQTT key returns an empty broker; the flush and the byte comparison
        // below prove it created neither the key nor a pending change.
        QCOMPARE(MqttSettings::load(store).broker, QString());
        QVERIFY(store.flush());
        QVERIFY(!store.hasUnsavedChanges());
        QVERIFY(file.seek(0));
        QCOMPARE(file.readAll(), before);
    }

    void savedAsTheRegistryKeepsThem()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registry.reg"));
        RecordingMessages messages;
        MqttSettings settings;
        settings.broker = QStringLiteral("mqtts://broker:8883");
        settings.user = QStringLiteral("me");
        // The quote checks escaping: it must appear as backslash-quote inside the written string.
        settings.password = QStringLiteral("p\"w");
        settings.node = QStringLiteral("shed");
        settings.discovery = false;
        settings.caFile = QStringLiteral("/etc/ca.pem");
        {
            // The store is scoped so it is destroyed before the file is read, and the reload below
            // uses a fresh store on the same path.
            SettingsStore store(path, messages);
            settings.save(store);
            QVERIFY(store.flush());
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The key holds its values in this fixed order, and Discovery false is written as dword 0,
        // not as text.
        QVERIFY2(text.contains("[HKEY_CURRENT_USER\\Orvane\\MQTT]\n"
                               "\"Broker\"=\"mqtts://broker:8883\"\n"
                               "\"User\"=\"me\"\n"
                               "\"Password\"=\"p\\\"w\"\n"
                               "\"Node\"=\"shed\"\n"
                               "\"Discovery\"=dword:00000000\n"
                               "\"CAFile\"=\"/etc/ca.pem\"\n"),
                 text.constData());
        SettingsStore again(path, messages);
        QCOMPARE(MqttSettings::load(again), settings);
        // Neither save nor load may have shown any message to the user.
        QCOMPARE(messages.shown, QStringList());
    }
};

QTEST_MAIN(TestMqttSettings)
#include "tst_mqttsettings.moc"
