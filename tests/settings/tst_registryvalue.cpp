/*
 * Checks how RegistryValue turns text and DWORDs into the raw bytes of a registry value and reads
 * them back. Text becomes UTF-16 little-endian with a two-byte zero terminator, and a DWORD
 * becomes four little-endian bytes. The text() rows set kind and data directly: kinds 1 and 2
 * count as text while 3 and 7 do not, reading stops at the first zero unit or a lone last byte,
 * and expand strings stay unexpanded. dwordValue() needs both the DWord kind and all four bytes.
 */
#include "settings/registryvalue.h"

#include <QTest>

class TestRegistryValue : public QObject
{
    Q_OBJECT

private slots:
    void stringData()
    {
        const RegistryValue value
            = RegistryValue::string(QStringLiteral("Name"), QStringLiteral("A\u20ac"));
        QCOMPARE(value.kind, quint32(RegistryValue::String));
        // 'A' is stored as 41 00 and U+20AC low byte first as ac 20, then two zero bytes end it,
        // so even an empty string gets two bytes.
        QCOMPARE(value.data, QByteArray("A\0\xac\x20\0\0", 6));
        QCOMPARE(RegistryValue::string(QString(), QString()).data, QByteArray(2, '\0'));
    }

    void dwordData()
    {
        const RegistryValue value = RegistryValue::dword(QStringLiteral("Rate"), 250000);
        QCOMPARE(value.kind, quint32(RegistryValue::DWord));
        // 250000 is 0x0003D090, written low byte first as 90 d0 03 00.
        QCOMPARE(value.data, QByteArray("\x90\xd0\x03\x00", 4));
        QCOMPARE(value.dwordValue(), std::optional<quint32>(250000));
        QVERIFY(!value.isString());
    }

    void text_data()
    {
        QTest::addColumn<quint32>("kind");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("isString");
        QTest::addColumn<QString>("text");

        QTest::newRow("terminated") << quint32(1) << QByteArray("a\0b\0\0\0", 6) << true << "ab";
        QTest::newRow("unterminated") << quint32(1) << QByteArray("a\0b\0", 4) << true << "ab";
        QTest::newRow("stops at first zero")
            << quint32(1) << QByteArray("a\0\0\0b\0\0\0", 8) << true << "a";
        // Three bytes hold one whole UTF-16 unit; the odd last byte is dropped, leaving just "a".
        QTest::newRow("odd trailing byte") << quint32(1) << QByteArray("a\0b", 3) << true << "a";
        QTest::newRow("empty data") << quint32(1) << QByteArray() << true << "";
        QTest::newRow("expand string not expanded")
            << quint32(2) << QByteArray("%\0P\0%\0\0\0", 8) << true << "%P%";
        // text() still decodes bytes of non-text kinds, as the expected column shows; only
        // isString() tells them apart.
        QTest::newRow("binary is no text") << quint32(3) << QByteArray("a\0", 2) << false << "a";
        QTest::newRow("multi string is no text")
            << quint32(7) << QByteArray("a\0\0\0\0\0", 6) << false << "a";
    }

    void text()
    {
        QFETCH(quint32, kind);
        QFETCH(QByteArray, data);
        QFETCH(bool, isString);
        QFETCH(QString, text);

        RegistryValue value;
        value.kind = kind;
        value.data = data;
        QCOMPARE(value.isString(), isString);
        QCOMPARE(value.text(), text);
    }

    void dwordNeedsFourBytes()
    {
        RegistryValue value = RegistryValue::dword(QString(), 1);
        value.data.chop(1);
        QVERIFY(!value.dwordValue());
        value = RegistryValue::dword(QString(), 1);
        value.kind = RegistryValue::Binary;
        QVERIFY(!value.dwordValue());
    }
};

QTEST_GUILESS_MAIN(TestRegistryValue)
#include "tst_registryvalue.moc"
