/*
 * Checks the payload and topic builders used for MQTT publishing, with no broker involved. Data
 * rows feed readingAsJson, which builds a Sample and compares the bytes from readingPayload
 * exactly, then checks that the expected text parses as JSON. topicsOfANode pins the topic layout
 * for one node name. discoveryConfig parses the output of discoveryPayload and checks each field
 * against the same MqttTopics object that built it, so the discovery config and the topics must
 * agree.
 */
#include "base/sample.h"
#include "service/mqttpayloads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

#include <limits>

class TestMqttPayloads : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a sample's inputs with the exact bytes expected. Key order is temperature,
    // humidity, time, and the time keeps the QDateTime's own offset instead of being converted to
    // UTC.
    void readingAsJson_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<std::optional<double>>("temperature");
        QTest::addColumn<int>("humidity");
        QTest::addColumn<QByteArray>("payload");

        const QDateTime winter(QDate(2026, 12, 13), QTime(10, 0, 5), QTimeZone(3600));
        QTest::newRow("reading") << winter << std::optional(21.5) << 44
                                 << QByteArray("{\"temperature\":21.5,\"humidity\":44,"
                                               "\"time\":\"2026-12-13T10:00:05+01:00\"}");
        // An empty optional temperature must be written as JSON null, not left out.
        QTest::newRow("not a number") << winter << std::optional<double>() << 0
                                      << QByteArray("{\"temperature\":null,\"humidity\":0,"
                                                    "\"time\":\"2026-12-13T10:00:05+01:00\"}");
        // Infinity has no JSON form, so it is expected as null, the same as an empty optional.
        QTest::newRow("infinite") << winter
                                  << std::optional(std::numeric_limits<double>::infinity()) << 3
                                  << QByteArray("{\"temperature\":null,\"humidity\":3,"
                                                "\"time\":\"2026-12-13T10:00:05+01:00\"}");
        // Covers a negative half-hour offset (-(4 × 3600 + 30 × 60) = -16200 s, written -04:30)
        // and a whole temperature, which is expected as -5 with no decimal point.
        QTest::newRow("negative, whole, west of UTC")
            << QDateTime(QDate(2026, 7, 1), QTime(23, 59, 59), QTimeZone(-(4 * 3600 + 30 * 60)))
            << std::optional(-5.0) << 100
            << QByteArray(
                   "{\"temperature\":-5,\"humidity\":100,\"time\":\"2026-07-01T23:59:59-04:30\"}");
        // UTC is expected as an explicit +00:00 offset rather than a Z suffix, and 0.1 must come
        // out with no extra digits.
        QTest::newRow("UTC") << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc())
                             << std::optional(0.1) << 50
                             << QByteArray("{\"temperature\":0.1,\"humidity\":50,"
                                           "\"time\":\"2026-01-02T03:04:05+00:00\"}");
    }

    void readingAsJson()
    {
        QFETCH(QDateTime, time);
        QFETCH(std::optional<double>, temperature);
        QFETCH(int, humidity);
        QFETCH(QByteArray, payload);

        // The second field is given text that appears in no expected payload, so an exact match
        // shows that readingPayload does not write it.
        const Sample sample {time, QStringLiteral("ignored"), temperature, humidity};
        QCOMPARE(readingPayload(sample), payload);
        // The expected bytes are parsed as well, so a typo in a row's literal JSON fails here
        // instead of passing by matching an equally wrong payload.
        QJsonParseError error {};
        QJsonDocument::fromJson(payload, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
    }

    void topicsOfANode()
    {
        // Every topic starts with tellarin/<node>, and station numbers become a clockN segment.
        // Discovery topics join prefix, node, station and quantity with underscores into one
        // object id.
        const MqttTopics topics(QStringLiteral("shed"));
        QCOMPARE(topics.status(), QStringLiteral("tellarin/shed/status"));
        QCOMPARE(topics.availability(2), QStringLiteral("tellarin/shed/clock2/availability"));
        QCOMPARE(topics.reading(1), QStringLiteral("tellarin/shed/clock1/reading"));
        QCOMPARE(topics.sample(2), QStringLiteral("tellarin/shed/clock2/sample"));
        QCOMPARE(topics.discovery(1, MqttTopics::Quantity::Humidity),
                 QStringLiteral("homeassistant/sensor/tellarin_shed_clock1_humidity/config"));
    }

    // Station and quantity are the inputs. deviceClass and unit are the expected device_class and
    // unit_of_measurement, and field is the JSON key named in value_template and unique_id.
    void discoveryConfig_data()
    {
        QTest::addColumn<int>("station");
        QTest::addColumn<MqttTopics::Quantity>("quantity");
        QTest::addColumn<QString>("deviceClass");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("field");

        QTest::newRow("temperature, station 1")
            << 1 << MqttTopics::Quantity::Temperature << "temperature"
            << "°C"
            << "temperature";
        QTest::newRow("humidity, station 2") << 2 << MqttTopics::Quantity::Humidity << "humidity"
                                             << "%"
                                             << "humidity";
    }

    void discoveryConfig()
    {
        QFETCH(int, station);
        QFETCH(MqttTopics::Quantity, quantity);
        QFETCH(QString, deviceClass);
        QFETCH(QString, unit);
        QFETCH(QString, field);

        const MqttTopics topics(QStringLiteral("shed"));
        QJsonParseError error {};
        // The version string passed in here is checked below as the device's sw_version.
        const QJsonObject config
            = QJsonDocument::fromJson(
                  discoveryPayload(topics, station, quantity, QStringLiteral("4.19")), &error)
                  .object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QString stationName = QStringLiteral("clock") + QString::number(station);
        QCOMPARE(config[u"device_class"].toString(), deviceClass);
        QCOMPARE(config[u"unit_of_measurement"].toString(), unit);
        QCOMPARE(config[u"state_class"].toString(), QStringLiteral("measurement"));
        // Tying state_topic to topics.reading makes the sensor follow the reading topic, and
        // value_template picks one key out of that JSON payload.
        QCOMPARE(config[u"state_topic"].toString(), topics.reading(station));
        QCOMPARE(config[u"value_template"].toString(),
                 QStringLiteral("{{ value_json.%1 }}").arg(field));
        QCOMPARE(config[u"unique_id"].toString(),
                 QStringLiteral("tellarin_shed_%1_%2").arg(stationName, field));
        // With availability_mode all, both entries below must be online: the node-wide status and
        // the station's own availability.
        QCOMPARE(config[u"availability_mode"].toString(), QStringLiteral("all"));
        const QJsonArray availability = config[u"availability"].toArray();
        QCOMPARE(availability.size(), 2);
        QCOMPARE(availability[0].toObject()[u"topic"].toString(), topics.status());
        QCOMPARE(availability[1].toObject()[u"topic"].toString(), topics.availability(station));
        const QJsonObject device = config[u"device"].toObject();
        QCOMPARE(device[u"name"].toString(), QStringLiteral("Tellarin shed Clock %1").arg(station));
        QCOMPARE(device[u"sw_version"].toString(), QStringLiteral("4.19"));
        // Only the first identifier is checked. It matches unique_id without the quantity, so both
        // quantities of a station land in one device.
        QCOMPARE(device[u"identifiers"].toArray().first().toString(),
                 QStringLiteral("tellarin_shed_") + stationName);
    }
};

// Expands to a main that creates the application object and runs every private slot as a test,
// data rows included.
QTEST_MAIN(TestMqttPayloads)
#include "tst_mqttpayloads.moc"
