/*
 * Checks, through QtTest data-driven slots, how the builders from commands.h compose each module
 * command as text, and how toWire and toSerialWire turn that text into bytes. Each *_data slot
 * lists rows of input and expected output, and the slot of the same name without the suffix
 * fetches one row and compares. Wire bytes are compared as upper-case spaced hex, so a mismatch
 * shows byte by byte. The encoding rows hold toWire to one byte per character of a single-byte
 * code page, with '?' for what it lacks. The provisioning rows hold toSerialWire to keeping the
 * low byte of each UTF-16 code unit.
 */
#include "commands/commands.h"

#include <QTest>

class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void wireBytes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("hex");

        // The first column is the composed command text and the second its bytes after toWire, so
        // each row checks a builder and the encoder together.
        QTest::newRow("step 5") << BrightnessStepCommand(5)
                                << QByteArray("35 2A 2A 2A 2A 2A 2A 2A 2A 2A 2A 7C");
        // A two-digit and a three-digit level differ by one byte in length, because the same
        // number of padding bytes follows the digits whatever their count.
        QTest::newRow("level 75") << BrightnessLevelCommand(75)
                                  << QByteArray("36 37 35 2A 2A 2A 2A 2A 2A 2A 2A 7C");
        QTest::newRow("level 100")
            << BrightnessLevelCommand(100) << QByteArray("36 31 30 30 2A 2A 2A 2A 2A 2A 2A 2A 7C");
        QTest::newRow("time set") << TimeSetCommand(QStringLiteral("14:05:09"))
                                  << QByteArray("37 31 34 3A 30 35 3A 30 39 7C");
        // The interval "10" goes through intervalText first, so three interval digits reach the
        // wire, as the intervalTexts rows show for two-digit input.
        QTest::newRow("time and date")
            << TimeDateCommand(QStringLiteral("14:05:09"), QStringLiteral("070325"),
                               intervalText(QStringLiteral("10")))
            << QByteArray("37 31 34 3A 30 35 3A 30 39 30 37 30 33 32 35 30 31 30 7C");
        QTest::newRow("reset") << ResetCommand() << QByteArray("38 7C");
        QTest::newRow("calibration")
            << CalibrationCommand(QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("120"))
            << QByteArray("39 35 2A 33 2A 31 32 30 2A 7C");
        // Fields are not checked: empty ones shorten the command, nothing fills them in.
        QTest::newRow("calibration with empty fields")
            << CalibrationCommand(QString(), QString(), QString()) << QByteArray("39 2A 2A 2A 7C");
        // An empty time leaves only the command digit and the closing byte, two bytes in all.
        QTest::newRow("time set, empty time") << TimeSetCommand(QString()) << QByteArray("37 7C");
        // The row name ties 101 to the lowest slider position; it is sent like any other
        // three-digit level, with no clamping to 100.
        QTest::newRow("connect level at the lowest slider position")
            << BrightnessLevelCommand(101) << QByteArray("36 31 30 31 2A 2A 2A 2A 2A 2A 2A 2A 7C");
    }

    void wireBytes()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, hex);
        // toHex(' ') spaces the bytes and toUpper matches the case of the expected strings, so on
        // failure both sides print in the same form.
        QCOMPARE(toWire(command).toHex(' ').toUpper(), hex);
    }

    void levelLengthFollowsItsDigits()
    {
        // A level's wire length is its digit count plus ten, so 99 and 51 give 12 bytes and 100
        // gives 13.
        QCOMPARE(toWire(BrightnessLevelCommand(99)).size(), 12);
        QCOMPARE(toWire(BrightnessLevelCommand(100)).size(), 13);
        QCOMPARE(toWire(BrightnessLevelCommand(51)).size(), 12);
    }

    void zeroIntervalKeepsTheLength()
    {
        const QString time = QStringLiteral("14:00:00");
        const QString date = QStringLiteral("050324");
        // "120" is already three characters and "000" is passed in directly, so both fill the same
        // three places and the command stays at 19 bytes: 1 command digit, 8 time characters, 6
        // date digits, 3 interval digits and the bar.
        const QByteArray withInterval = toWire(TimeDateCommand(time, date, intervalText("120")));
        const QByteArray zero = toWire(TimeDateCommand(time, date, QStringLiteral("000")));
        QCOMPARE(zero.size(), withInterval.size());
        QCOMPARE(zero.size(), 19);
        QCOMPARE(zero, QByteArray("714:00:00050324000|"));
    }

    void intervalTexts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("interval");
        // intervalText pads by length alone. One or two characters get leading zeros up to three,
        // and three are left as they are, digits or not.
        QTest::newRow("one digit") << "5"
                                   << "005";
        QTest::newRow("two digits") << "10"
                                    << "010";
        QTest::newRow("three characters unchanged") << "120"
                                                    << "120";
        QTest::newRow("not digits, still by length") << "a"
                                                     << "00a";
        // Empty input and anything longer than three characters both give an empty interval, which
        // intervalTexts then sees as nothing between the date and the bar.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("four characters") << "1234"
                                         << "";
    }

    void intervalTexts()
    {
        QFETCH(QString, field);
        QFETCH(QString, interval);
        QCOMPARE(intervalText(field), interval);
        // The interval text is what stands between the date and the bar.
        QCOMPARE(TimeDateCommand(QStringLiteral("t"), QStringLiteral("d"), intervalText(field)),
                 QStringLiteral("7td") + interval + QStringLiteral("|"));
    }

    void encoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("wire");
        // toWire maps characters to a single-byte code page rather than taking their Unicode
        // values: the euro sign becomes 0x80 and the curly quote becomes 0x93.
        QTest::newRow("euro sign") << QStringLiteral("\u20AC") << QByteArray("\x80");
        QTest::newRow("latin-1 letter") << QStringLiteral("\u00E9") << QByteArray("\xE9");
        QTest::newRow("cp1252 quote") << QStringLiteral("\u201C") << QByteArray("\x93");
        // A character the code page lacks becomes one '?', and the characters around it pass
        // unchanged.
        QTest::newRow("cyrillic") << QStringLiteral("9\u0416*|") << QByteArray("9?*|");
        // A character outside the Basic Multilingual Plane is two UTF-16 code units but still
        // yields a single '?'. An unpaired surrogate also gives one '?'.
        QTest::newRow("outside the BMP is one character")
            << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
        QTest::newRow("control character stays") << QStringLiteral("\x1A") << QByteArray("\x1A");
        // A null QString encodes to an empty array, so toWire adds no prefix or terminator of its
        // own.
        QTest::newRow("nothing added") << QString() << QByteArray();
        QByteArray ascii;
        // All 128 ASCII values, NUL included, must come through as the same bytes.
        for (int c = 0; c < 0x80; ++c)
            ascii.append(char(c));
        QTest::newRow("ASCII as it is") << QString::fromLatin1(ascii) << ascii;
        QTest::newRow("ASCII around others")
            << QStringLiteral("\x7F\u00E9 \u20AC") << QByteArray("\x7F\xE9 \x80");
    }

    void encoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, wire);
        QCOMPARE(toWire(text), wire);
    }

    void provisioningFrame_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("passPhrase");
        QTest::addColumn<QByteArray>("wire");

        QTest::newRow("empty fields") << ""
                                      << "" << QByteArray("#|Orvane|\r");
        // The frame is '#', the SSID, a bar, the fixed middle text, a bar, the passphrase and a
        // carriage return. For 7 and 12 characters that is 4 + 7 + 6 + 12 = 29 bytes.
        QTest::newRow("7 and 12 characters")
            << "HomeNet"
            << "correcthorse" << QByteArray("#HomeNet|Orvane|correcthorse\r");
        // toSerialWire escapes nothing, so bars, hashes and carriage returns inside the fields are
        // copied as they are.
        QTest::newRow("marks and a carriage return unescaped")
            << "a|b#c"
            << "x\ry|" << QByteArray("#a|b#c|Orvane|x\ry|\r");
        QTest::newRow("latin-1 as one byte each")
            << QStringLiteral("caf\u00E9") << QStringLiteral("\u00FF\u0080")
            << QByteArray("#caf\xE9|Orvane|\xFF\x80\r");
        // Each UTF-16 code unit keeps only its low byte. The euro sign gives 0xAC, U+0416 gives
        // 0x16, and the emoji's two surrogate units give 0x3D and 0x00. The explicit length of 14
        // keeps that trailing NUL in the expected array.
        QTest::newRow("above latin-1 keeps the low byte")
            << QStringLiteral("\u20AC") << QStringLiteral("\u0416\U0001F600")
            << QByteArray("#\xAC|Orvane|\x16\x3D\x00\r", 14);
    }

    void provisioningFrame()
    {
        QFETCH(QString, ssid);
        QFETCH(QString, passPhrase);
        QFETCH(QByteArray, wire);
        const QString frame = ProvisioningFrame(ssid, QStringLiteral("Orvane"), passPhrase);
        QCOMPARE(toSerialWire(frame), wire);
        // One byte per UTF-16 code unit: 4 plus the three texts.
        QCOMPARE(wire.size(), 4 + ssid.size() + 6 + passPhrase.size());
    }

    void unrepresentableFieldInACommand()
    {
        // The two CJK characters, which the code page lacks, each become '?', and the rest of the
        // time field and the framing are left intact.
        const QByteArray wire = toWire(TimeSetCommand(QStringLiteral("14:05:09 \u5348\u540E")));
        QCOMPARE(wire, QByteArray("714:05:09 ??|"));
    }
};

// QTEST_GUILESS_MAIN supplies a main that runs every private slot under a QCoreApplication.
QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
