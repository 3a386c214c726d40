/*
 * Tests RegistryHive, which reads and writes the text of a Windows registry export under
 * HKEY_CURRENT_USER and keeps values with their numeric kind and raw data. Reference files check
 * byte-exact round trips and canonical output, and data rows check how each kind and escape is
 * decoded. Other tests cover lookups that ignore letter case but keep the first case given, keys
 * that exist through their children, creation of missing parents, path validation and rejection of
 * damaged input. Every parse test is also run on a copy with a non-ASCII comment, so that both
 * input forms give the same hive. Seeded random hives and random damage check that whatever is
 * written parses back equal and that parsing never crashes.
 */
#include "settings/registryhive.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

// Reference files are read from the folder named by the TELLARIN_TEST_DATA macro; a missing one
// stops the whole run through qFatal instead of failing a single test.
QByteArray referenceFile(const char *name)
{
    QFile file(QStringLiteral(TELLARIN_TEST_DATA "/settings/") + QLatin1StringView(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing reference file %s", name);
    return file.readAll();
}

// Expected string data comes from the same encoder RegistryValue::string uses, so rows do not
// spell out the encoded bytes by hand.
QByteArray utf16(const QString &text)
{
    return RegistryValue::string(QString(), text).data;
}

// Builds a value of any kind with arbitrary data, bypassing the typed constructors, so kinds and
// sizes those constructors would not produce can be tested.
RegistryValue rawValue(const QString &name, quint32 kind, const QByteArray &data)
{
    RegistryValue value;
    value.name = name;
    value.kind = kind;
    value.data = data;
    return value;
}

const QString ComPort = QStringLiteral("Software\\Orvane baud\\ComPort1");
const QString Program = QStringLiteral("Orvane");

// A key path of that many names, each "a".
QString keyOfDepth(int depth)
{
    // Depth 1 gives "a" and depth 3 gives "a\a\a"; the tests use 512 as the deepest path accepted
    // and 513 as too deep.
    return QStringLiteral("a") + QStringLiteral("\\a").repeated(depth - 1);
}

} // namespace

class TestRegistryHive : public QObject
{
    Q_OBJECT

private slots:
    void allKindsRoundTripByteForByte()
    {
        const QByteArray file = referenceFile("allkinds.reg");
        const auto hive = RegistryHive::parse(file);
        QVERIFY(hive);
        // Serializing must reproduce the reference file exactly, so that file is already in the
        // form the hive writes.
        QCOMPARE(hive->serialize(), file);
    }

    void allKindsReadAsWritten_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("kind");
        QTest::addColumn<QByteArray>("data");

        // Kinds use the registry type numbers: 0 none, 1 string, 2 expand string, 3 binary, 4
        // dword and 11 qword.
        QTest::newRow("plain") << Program << "Orvane IP" << 1u << utf16("192.168.1.20");
        QTest::newRow("empty") << Program << "Empty" << 1u << utf16("");
        QTest::newRow("escapes") << Program << "Quote and backslash" << 1u
                                 << utf16("say \"hi\" to C:\\temp\\");
        QTest::newRow("escaped name") << Program << "a \"quoted\" name" << 1u << utf16("x");
        QTest::newRow("beyond latin-1")
            << Program << "Unicode" << 1u << utf16(QString::fromUtf8("Grüße 20 €, 𝄞"));
        // An empty name stands for the key's default value.
        QTest::newRow("default value") << Program << "" << 1u << utf16("the default value");
        QTest::newRow("dword") << ComPort << "CustomBaudRate" << 4u
                               << QByteArray("\x90\xd0\x03\x00", 4);
        QTest::newRow("line break") << ComPort << "Two lines" << 1u << utf16("line 1\r\nline 2");
        QTest::newRow("tab") << ComPort << "Tab" << 1u << utf16("a\tb");
        // These string rows keep data exactly as stored, even when it does not end in a zero
        // character or holds zeros inside.
        QTest::newRow("unterminated") << ComPort << "Unterminated" << 1u << QByteArray("A\0", 2);
        QTest::newRow("zero inside")
            << ComPort << "Zero inside" << 1u << QByteArray("a\0b\0\0\0c\0d\0\0\0", 12);
        QTest::newRow("expand over five lines")
            << ComPort << "Path" << 2u
            << utf16("%USERPROFILE%\\AppData\\Local\\Microsoft\\WindowsApps");
        QTest::newRow("binary") << ComPort << "Blob" << 3u << QByteArray("\x00\x01\x7f\x80\xff", 5);
        QTest::newRow("empty binary") << ComPort << "Empty blob" << 3u << QByteArray();
        QTest::newRow("none") << ComPort << "Nothing" << 0u << QByteArray();
        QTest::newRow("qword") << ComPort << "Big" << 11u
                               << QByteArray("\x88\x77\x66\x55\x44\x33\x22\x11", 8);
        // A dword row with two bytes and a kind above 16 bits are both kept as found, so the
        // parser does not force data sizes or limit kinds to known ones.
        QTest::newRow("short dword") << ComPort << "Short dword" << 4u << QByteArray("\x01\x02", 2);
        QTest::newRow("kind beyond 16 bits")
            << ComPort << "Odd kind" << 0xffff0001u << QByteArray("\xbe\xef", 2);
    }

    void allKindsReadAsWritten()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(quint32, kind);
        QFETCH(QByteArray, data);

        const auto hive = RegistryHive::parse(referenceFile("allkinds.reg"));
        QVERIFY(hive);
        const RegistryValue *value = hive->value(key, name);
        QVERIFY(value);
        QCOMPARE(value->name, name);
        QCOMPARE(value->kind, kind);
        QCOMPARE(value->data, data);
    }

    void handWrittenFileReadsLikeItsCleanForm()
    {
        const auto handWritten = RegistryHive::parse(referenceFile("continued.reg"));
        const QByteArray clean = referenceFile("continued-canonical.reg");
        QVERIFY(handWritten);
        // The continued lines of the hand-written file must come out in canonical form and equal a
        // parse of that form, and keys() lists only the section that was written.
        QCOMPARE(handWritten->serialize(), clean);
        QCOMPARE(handWritten, RegistryHive::parse(clean));
        QCOMPARE(handWritten->keys(), QStringList {ComPort});
        QCOMPARE(handWritten->value(ComPort, "Blob")->data, QByteArray("\xde\xad\xbe\xef\x01\x02"));
    }

    void lookupIgnoresCaseAndKeepsFirstCase()
    {
        RegistryHive hive;
        hive.setValue(ComPort, RegistryValue::string("Port", "COM1"));
        // Same key in other case, with the value name in other case too: the value is replaced,
        // not added.
        hive.setValue("software\\ORVANE BAUD\\comport1", RegistryValue::string("PORT", "COM2"));
        hive.setValue(ComPort.toLower(), RegistryValue::string("Parity", "Odd"));

        // setValue on an empty hive creates both parents as keys of their own, spelled as in the
        // first call.
        QCOMPARE(
            hive.keys(),
            (QStringList {"Software", "Software\\Orvane baud", "Software\\Orvane baud\\ComPort1"}));
        const auto values = hive.values("SOFTWARE\\orvane BAUD\\COMPORT1");
        QCOMPARE(values.size(), 2);
        // The replaced value keeps the name case "Port" from its first write but takes the new
        // data.
        QCOMPARE(values.at(0), RegistryValue::string("Port", "COM2"));
        QCOMPARE(values.at(1), RegistryValue::string("Parity", "Odd"));
        QCOMPARE(hive.value(ComPort, "pOrT")->text(), QStringLiteral("COM2"));
        QVERIFY(hive.hasKey("software\\orvane baud"));

        const auto reread = RegistryHive::parse(hive.serialize());
        QCOMPARE(reread, hive);
        // Serialization must use the first spelling for both the section path and the value name.
        QVERIFY(
            reread->serialize().contains("[HKEY_CURRENT_USER\\Software\\Orvane baud\\ComPort1]\n"
                                         "\"Port\"=\"COM2\"\n"));
    }

    // A key takes the letter case of its own section, or of the call that
    // gives it one, not that of a key below it met first; in a file of
    // ASCII or not alike.
    void keyTakesCaseOfItsOwnSection_data()
    {
        QTest::addColumn<QByteArray>("comment");
        QTest::newRow("ascii") << QByteArray();
        QTest::newRow("decoded") << QByteArray("; \xC3\xA9\n");
    }

    void keyTakesCaseOfItsOwnSection()
    {
        QFETCH(QByteArray, comment);
        auto hive = RegistryHive::parse("Windows Registry Editor Version 5.00\n" + comment
                                        + "[HKEY_CURRENT_USER\\software\\orvane\\ComPort1]\n"
                                          "[HKEY_CURRENT_USER\\Software]\n");
        QVERIFY(hive);
        // The key "software\orvane" existed only through its child, so setValue gives it the case
        // of this call, whole path included, while the key "Software" keeps its own section's
        // case.
        hive->setValue("SOFTWARE\\ORVANE", RegistryValue::string("a", "b"));
        QCOMPARE(hive->keys(),
                 (QStringList {"software\\orvane\\ComPort1", "Software", "SOFTWARE\\ORVANE"}));
    }

    // Names are the same when a case-insensitive compare says so, code point
    // by code point: supplementary planes included, half a surrogate pair
    // being only itself, and no letter turned into two.
    void namesMatchAsCaseInsensitiveCompare_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("same");
        QTest::newRow("ascii") << "Port"
                               << "pORT" << true;
        QTest::newRow("latin-1") << QString::fromUtf8("Grüße") << QString::fromUtf8("GRÜßE")
                                 << true;
        QTest::newRow("kelvin sign") << QString::fromUtf8("K") << "k" << true;
        QTest::newRow("deseret") << QString::fromUtf8("𐐀x") << QString::fromUtf8("𐐨X") << true;
        QTest::newRow("sharp s is not ss") << QString::fromUtf8("straße") << "STRASSE" << false;
        QTest::newRow("lone surrogates")
            << "A" + QString(QChar(0xdc00)) << "A" + QString(QChar(0xdc01)) << false;
    }

    void namesMatchAsCaseInsensitiveCompare()
    {
        QFETCH(QString, written);
        QFETCH(QString, asked);
        QFETCH(bool, same);
        RegistryHive hive;
        hive.setValue(Program, RegistryValue::string(written, "1"));
        // The same text is also used as a key name, so key lookup is checked with the same case
        // rules as value names.
        hive.setValue(written, RegistryValue::string("a", "2"));
        QCOMPARE(hive.value(Program, asked) != nullptr, same);
        QCOMPARE(hive.hasKey(asked), same);
        QCOMPARE(hive.text(asked, "A"), same ? QStringLiteral("2") : QString());
        // Writing under the asked name must replace the value when the names match, and add a
        // second one otherwise; either way the first value keeps its written name.
        hive.setValue(Program, RegistryValue::string(asked, "3"));
        QCOMPARE(hive.values(Program).size(), same ? 1 : 2);
        QCOMPARE(hive.values(Program).at(0).name, written);
    }

    void replacingKeepsPlaceWhateverTheKind()
    {
        RegistryHive hive;
        hive.setValue(Program, RegistryValue::string("First", "1"));
        hive.setValue(Program, RegistryValue::dword("Second", 2));
        hive.setValue(Program, RegistryValue::string("Third", "3"));
        // Replacing a dword with a string by a name in other case keeps index 1 and the original
        // name "Second".
        hive.setValue(Program, RegistryValue::string("second", "two"));

        const auto values = hive.values(Program);
        QCOMPARE(values.size(), 3);
        QCOMPARE(values.at(1), RegistryValue::string("Second", "two"));
        QCOMPARE(values.at(2).name, QStringLiteral("Third"));
    }

    // What a file gives does not hang on whether it holds anything beyond
    // ASCII: a comment in another script after the header changes nothing.
    void asciiAndDecodedFilesReadAlike_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("readable");
        const QByteArray header = "Windows Registry Editor Version 5.00\r\n";
        QTest::newRow("hand-written") << referenceFile("continued.reg") << true;
        // The same key appears twice in different case and its values repeat in other case, so the
        // second section must merge into the first.
        QTest::newRow("key named twice, names repeated in other case") << header
                + "[HKEY_CURRENT_USER\\Orvane]\n\"A\"=\"1\"\n\"b\"=dword:2\n"
                  "[HKEY_CURRENT_USER\\Other]\n\"x\"=\"y\"\n"
                  "[hkey_current_user\\ORVANE]\n\"a\"=hex:03\n\"B\"=\"two\"\n\"c\"=\"\"\n"
                                                                       << true;
        // Forty writes over 25 names: V0 to V14 are written twice and keep the later value, for
        // example V2 ends as "27".
        QTest::newRow("many values in one key") << [&] {
            QByteArray file = header + "[HKEY_CURRENT_USER\\Orvane]\n";
            for (int v = 0; v < 40; ++v)
                file += "\"V" + QByteArray::number(v % 25) + "\"=\"" + QByteArray::number(v)
                    + "\"\n";
            return file;
        }() << true;
        // Continuations may have blanks around bytes, a CRLF after the backslash, and may end the
        // file without a newline.
        QTest::newRow("hex continued to the end of the file")
            << header + "[HKEY_CURRENT_USER\\Orvane]\n\"a\"=hex:01, 0\\\n  2 ,\\\r\n\t3" << true;
        // A byte split across a continuation reads as the two digits joined, here 01.
        QTest::newRow("hex split inside a byte")
            << header + "[HKEY_CURRENT_USER\\Orvane]\n\"a\"=hex:0\\\n1,ab,CD\n"
            << true;
        QTest::newRow("blank continuation line")
            << header + "[HKEY_CURRENT_USER\\Orvane]\n\"a\"=hex:01,\\\n\n"
            << false;
        QTest::newRow("escapes and blanks") << header
                + "[HKEY_CURRENT_USER\\Orvane]\n  \"a \\\"b\\\\\" \t= \"c\\\"\\\\d\"  \n@=\"\"\n"
                                            << true;
        QTest::newRow("blank in a byte") << header + "[HKEY_CURRENT_USER\\Orvane]\n\"a\"=hex:0 1\n"
                                         << false;
        QTest::newRow("short lines beside escaped ones") << header
                + "[HKEY_CURRENT_USER\\Orvane]\n\"a\"=\"b\"\n\"c\"=\"d\\\\e\\\"\"\n\"f\"=\"g\"\n"
                  "\"a name past 16 bytes\"=\"with \\\"quotes\\\" late\"\n\"h\"=dword:0000000a\n"
                  "\"i\"=\"0123456789abcdef0123456789\"\n"
                                                         << true;
        QTest::newRow("text after a string")
            << header + "[HKEY_CURRENT_USER\\Orvane]\n\"a\"=\"b\"c\n"
            << false;
    }

    void asciiAndDecodedFilesReadAlike()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, readable);
        QByteArray decoded = file;
        // The comment goes in right after the header line, so the two inputs differ only in
        // holding non-ASCII text.
        decoded.insert(decoded.indexOf('\n') + 1, "; \xC3\xA9\n");
        const auto fromBytes = RegistryHive::parse(file);
        const auto fromText = RegistryHive::parse(decoded);
        QCOMPARE(fromBytes.has_value(), readable);
        QCOMPARE(fromText.has_value(), readable);
        if (!fromBytes)
            return;
        QCOMPARE(fromBytes->serialize(), fromText->serialize());
        QCOMPARE(*fromBytes, *fromText);
        // Looking up each key in upper case in one hive and as listed in the other also checks
        // case-insensitive lookup in both.
        for (const QString &key : fromText->keys())
            QCOMPARE(fromBytes->values(key.toUpper()), fromText->values(key));
    }

    // The parsed hive keeps what it needs of the file: bytes only lent to it
    // may change or go away.
    void valuesOutliveLentBytes()
    {
        const QByteArray file
            = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Orvane]\n"
              "\"Orvane IP\"=\"10.0.0.1\"\n\"Blob\"=hex:01,\\\n  02\n";
        auto lent = std::make_unique<char[]>(size_t(file.size()));
        std::memcpy(lent.get(), file.constData(), size_t(file.size()));
        // fromRawData does not copy, so the parser sees only the lent buffer, which is then
        // overwritten and freed before the hive is queried.
        const auto hive = RegistryHive::parse(QByteArray::fromRawData(lent.get(), file.size()));
        std::memset(lent.get(), 'x', size_t(file.size()));
        lent.reset();
        QVERIFY(hive);
        QCOMPARE(hive->text(Program, "orvane ip"), QStringLiteral("10.0.0.1"));
        QCOMPARE(hive->value(Program, "Blob")->data, QByteArray("\x01\x02"));
    }

    void createKeyAddsMissingParentsOnly()
    {
        auto hive = RegistryHive::parse("Windows Registry Editor Version 5.00\n\n"
                                        "[HKEY_CURRENT_USER\\Software\\Other]\n\n");
        QVERIFY(hive);
        // "Software" exists through the key below it, as in the registry.
        QVERIFY(hive->hasKey("software"));
        QVERIFY(!hive->hasKey("Soft"));
        // The trailing backslash is accepted, and only keys not already present are added:
        // "Software" exists through "Software\Other" and is not listed again.
        hive->createKey("Software\\Orvane baud\\ComPort1\\");
        hive->createKey(Program);
        QCOMPARE(hive->keys(),
                 (QStringList {"Software\\Other", "Software\\Orvane baud",
                               "Software\\Orvane baud\\ComPort1", "Orvane"}));
        // Each created key is written as an empty section in creation order.
        QCOMPARE(hive->serialize(),
                 QByteArray("Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_CURRENT_USER\\Software\\Other]\n\n"
                            "[HKEY_CURRENT_USER\\Software\\Orvane baud]\n\n"
                            "[HKEY_CURRENT_USER\\Software\\Orvane baud\\ComPort1]\n\n"
                            "[HKEY_CURRENT_USER\\Orvane]\n\n"));
    }

    // Sections mostly share the start of their paths with the one before;
    // each key's parents must exist all the same, however the paths overlap.
    void parentsOfOverlappingSectionsExist_data()
    {
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("sibling, then deeper")
            << QStringList {"A\\B", "A\\C\\D"} << QStringList {"a", "A\\b", "A\\C", "a\\c\\d"}
            << QStringList {"A\\D", "A\\B\\D"};
        // "Soft" shares text with "Software" but is a different name, so neither path may become a
        // parent of the other's child.
        QTest::newRow("start shared inside a name")
            << QStringList {"Software\\Y", "Soft\\X"}
            << QStringList {"Software", "Soft", "Soft\\X", "Software\\Y"}
            << QStringList {"Soft\\Y", "Software\\X"};
        QTest::newRow("shorter after longer")
            << QStringList {"A\\BC\\D", "A\\B"} << QStringList {"A\\BC", "A\\B", "A\\BC\\D"}
            << QStringList {"A\\B\\D", "A\\C"};
        QTest::newRow("a parent after its child")
            << QStringList {"A\\B\\C", "A\\B", "A"} << QStringList {"A", "A\\B", "A\\B\\C"}
            << QStringList {"B", "A\\C"};
        QTest::newRow("other case, then deeper")
            << QStringList {"a\\b", "A\\B\\C", "A\\B\\C"} << QStringList {"A\\b\\c", "a\\B"}
            << QStringList {"A\\C"};
        // A trailing backslash names the same key as the path without it, and a doubled backslash
        // is not a key.
        QTest::newRow("trailing backslash, then deeper")
            << QStringList {"A\\B\\", "A\\B\\C"} << QStringList {"A\\B", "A\\B\\C"}
            << QStringList {"A\\B\\\\C"};
        QTest::newRow("as deep as a registry nests")
            << QStringList {keyOfDepth(512) + "\\"}
            << QStringList {keyOfDepth(511), keyOfDepth(512)} << QStringList {keyOfDepth(513)};
    }

    void parentsOfOverlappingSectionsExist()
    {
        QFETCH(QStringList, sections);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QByteArray file = "Windows Registry Editor Version 5.00\n\n";
        // Every section gets a value, so each key is explicit in the file while its parents exist
        // only through it.
        for (const QString &section : sections)
            file += "[HKEY_CURRENT_USER\\" + section.toLatin1() + "]\n\"x\"=\"1\"\n\n";
        QByteArray decoded = file;
        decoded.insert(decoded.indexOf('\n') + 1, "; \xC3\xA9\n");
        for (const QByteArray &form : {file, decoded}) {
            const auto hive = RegistryHive::parse(form);
            QVERIFY(hive);
            for (const QString &path : present)
                QVERIFY2(hive->hasKey(path), qPrintable(path));
            for (const QString &path : absent)
                QVERIFY2(!hive->hasKey(path), qPrintable(path));
        }
        // Both forms of the file must parse to equal hives, not only answer the same hasKey
        // queries.
        QCOMPARE(RegistryHive::parse(file), RegistryHive::parse(decoded));
    }

    // Keys created after a lookup must keep the keys below a path findable,
    // wherever their paths fall among those there already: the same keys read
    // afresh from their file give the same answers. Names sort before and
    // after the backslash and differ in letter case only.
    void keysCreatedAfterLookupsLeaveParentsFound()
    {
        // A fixed seed makes every run use the same sequence of paths.
        QRandomGenerator random(20261213);
        const QStringList names {"a", "B", "b", "c", "c d", "c_", "C!"};
        const auto randomPath = [&](int depth) {
            QStringList path;
            while (path.size() < depth)
                path << names.at(random.bounded(int(names.size())));
            return path.join(u'\\');
        };
        // Asked paths: all 7 names, all 49 pairs and each pair with "\a" below it, 105 paths in
        // all.
        QStringList asked;
        for (const QString &first : names) {
            asked << first;
            for (const QString &second : names)
                asked << first + u'\\' + second << first + u'\\' + second + "\\a";
        }
        for (int round = 0; round < 20; ++round) {
            QByteArray file = "Windows Registry Editor Version 5.00\n\n";
            for (int k = 0; k < 4; ++k)
                file += "[HKEY_CURRENT_USER\\" + randomPath(3).toLatin1() + "]\n\n";
            auto hive = RegistryHive::parse(file);
            QVERIFY(hive);
            for (int k = 0; k < 12; ++k) {
                // Even steps create keys and odd steps set a value at depth 1 to 3, and after each
                // step a fresh parse of the serialized hive must give the same hasKey answer for
                // every asked path.
                if (k % 2 == 0)
                    hive->createKey(randomPath(random.bounded(1, 4)));
                else
                    hive->setValue(randomPath(random.bounded(1, 4)), RegistryValue::dword("x", 1));
                const auto fresh = RegistryHive::parse(hive->serialize());
                QVERIFY(fresh);
                for (const QString &path : asked)
                    QVERIFY2(hive->hasKey(path) == fresh->hasKey(path),
                             qPrintable(path + "\n" + fresh->serialize()));
            }
        }
    }

    void invalidKeyPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("leading backslash") << "\\Orvane";
        QTest::newRow("empty name inside") << "Software\\\\Orvane";
        QTest::newRow("line break") << "Orv\nane";
        QTest::newRow("lone surrogate") << QString(QChar(0xd800));
        QTest::newRow("deeper than a registry nests") << keyOfDepth(513);
    }

    void invalidKeyPaths()
    {
        QFETCH(QString, path);
        // Besides being reported invalid, such a path must make createKey and setValue leave the
        // hive equal to an empty one.
        QVERIFY(!RegistryHive::isValidKeyPath(path));
        RegistryHive hive;
        hive.createKey(path);
        hive.setValue(path, RegistryValue::string("a", "b"));
        QCOMPARE(hive, RegistryHive());
    }

    void textThatQuotesCannotHoldGoesOutAsHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("line feed") << "one\ntwo";
        QTest::newRow("carriage return") << "one\rtwo";
        QTest::newRow("zero character") << QString::fromUtf16(u"a\0b", 3);
        QTest::newRow("escape character") << "\x1b[0m";
        QTest::newRow("delete") << "a\x7f";
        QTest::newRow("lone surrogate") << QString(QChar(0xdc00));
    }

    void textThatQuotesCannotHoldGoesOutAsHex()
    {
        QFETCH(QString, text);
        RegistryHive hive;
        hive.setValue(Program, RegistryValue::string("Text", text));
        const QByteArray file = hive.serialize();
        // Text a quoted string cannot hold must be written as hex(1): and read back as a string
        // with the same data.
        QVERIFY2(file.contains("\"Text\"=hex(1):"), file.constData());
        const auto reread = RegistryHive::parse(file);
        QVERIFY(reread);
        QCOMPARE(reread->value(Program, "Text")->data, utf16(text));
        QCOMPARE(reread->value(Program, "Text")->kind, quint32(RegistryValue::String));
    }

    void emptyFileIsEmptyHive()
    {
        QCOMPARE(RegistryHive::parse(QByteArray()), RegistryHive());
        // Empty input and input holding only a UTF-8 byte order mark both give an empty hive
        // without any header.
        QCOMPARE(RegistryHive::parse("\xEF\xBB\xBF"), RegistryHive());
        // An empty hive serializes to the header and one blank line.
        QCOMPARE(RegistryHive().serialize(),
                 QByteArray("Windows Registry Editor Version 5.00\n\n"));
    }

    void unreadable_data()
    {
        QTest::addColumn<QByteArray>("body");

        // Each body follows a good header, except where the header is the fault.
        QTest::newRow("no header") << QByteArray("[HKEY_CURRENT_USER\\Orvane]\n");
        QTest::newRow("regedit4 header") << QByteArray("REGEDIT4\n\n[HKEY_CURRENT_USER\\Orvane]\n");
        QTest::newRow("binary garbage") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11);
        QTest::newRow("invalid utf-8")
            << QByteArray("Windows Registry Editor Version 5.00\n\n"
                          "[HKEY_CURRENT_USER\\Orvane]\n\"a\"=\"\xff\"\n");
        QTest::newRow("cut-off utf-8 in a comment")
            << QByteArray("Windows Registry Editor Version 5.00\n\n; Gr\xc3");
        const QByteArray header = "Windows Registry Editor Version 5.00\n\n";
        const QByteArray key = header + "[HKEY_CURRENT_USER\\Orvane]\n";
        QTest::newRow("value before any key") << header + "\"a\"=\"b\"\n";
        QTest::newRow("other root") << header + "[HKEY_LOCAL_MACHINE\\Software]\n";
        QTest::newRow("key deletion") << header + "[-HKEY_CURRENT_USER\\Orvane]\n";
        QTest::newRow("unclosed section") << header + "[HKEY_CURRENT_USER\\Orvane\n";
        QTest::newRow("empty key name") << header + "[HKEY_CURRENT_USER\\Software\\\\Orvane]\n";
        QTest::newRow("root with backslash") << header + "[HKEY_CURRENT_USER\\]\n";
        QTest::newRow("value deletion") << key + "\"a\"=-\n";
        QTest::newRow("stray line") << key + "Orvane IP = 1.2.3.4\n";
        QTest::newRow("unknown escape") << key + "\"a\"=\"C:\\temp\"\n";
        QTest::newRow("unterminated text") << key + "\"a\"=\"abc\n";
        QTest::newRow("unterminated name") << key + "\"a=\"abc\"\n";
        QTest::newRow("text after value") << key + "\"a\"=\"b\" c\n";
        QTest::newRow("no value") << key + "\"a\"=\n";
        QTest::newRow("dword too long") << key + "\"a\"=dword:000000001\n";
        QTest::newRow("dword not hex") << key + "\"a\"=dword:0000000g\n";
        QTest::newRow("dword empty") << key + "\"a\"=dword:\n";
        QTest::newRow("byte of three digits") << key + "\"a\"=hex:100\n";
        // The bad byte sits in the middle of a longer list, so the error must be found wherever it
        // falls.
        QTest::newRow("byte of three digits in a long list")
            << key + "\"a\"=hex:27,28,29,2a,2b,12c,2d,23\n";
        QTest::newRow("empty byte") << key + "\"a\"=hex:01,,02\n";
        QTest::newRow("trailing comma") << key + "\"a\"=hex:01,\n";
        QTest::newRow("bad kind") << key + "\"a\"=hex(zz):01\n";
        QTest::newRow("kind beyond 32 bits") << key + "\"a\"=hex(100000000):01\n";
        QTest::newRow("unclosed kind") << key + "\"a\"=hex(2:01\n";
        QTest::newRow("continuation at end of file") << key + "\"a\"=hex:01,\\\n";
        QTest::newRow("continuation into a key")
            << key + "\"a\"=hex:01,\\\n[HKEY_CURRENT_USER\\X]\n";
        // A good line after the fault, so that more than 32 bytes follow it.
        const QByteArray more = "\"padding\"=\"0123456789abcdef0123456789\"\n";
        // The rows below put the fault after the first 16 bytes of a line, or add the padding line
        // so that more than 32 bytes follow it.
        QTest::newRow("unknown escape, followed") << key + "\"a\"=\"C:\\temp\"\n" + more;
        QTest::newRow("unknown escape past 16 bytes, followed")
            << key + "\"a\"=\"0123456789ab\\q\"\n" + more;
        QTest::newRow("unterminated text past 16 bytes, followed")
            << key + "\"a\"=\"0123456789abcdefgh\n" + more;
        QTest::newRow("control character in a key name")
            << header + "[HKEY_CURRENT_USER\\Orvane\x01]\n" + more;
        QTest::newRow("control character past 16 bytes of a key path")
            << header + "[HKEY_CURRENT_USER\\Software\\Orvane baud\x7f]\n" + more + more;
        QTest::newRow("key deeper than a registry nests")
            << key + more + "[HKEY_CURRENT_USER\\" + keyOfDepth(513).toLatin1() + "]\n" + more;
    }

    void unreadable()
    {
        QFETCH(QByteArray, body);
        QVERIFY(!RegistryHive::parse(body));
    }

    // Whatever the values, what is written reads back the same.
    void randomHivesRoundTrip()
    {
        // Fixed seed, so the same 200 hives are generated each run.
        QRandomGenerator random(20240611);
        // Whole characters: a name with half a surrogate pair cannot be written.
        const QStringList alphabet
            = QString::fromUtf8("a Z 0 9 \\ \" = @ [ ] ; , . - _ ä ß € 𝄞").split(QLatin1Char(' '))
            << " "
            << "\t"
            << "\n";
        const auto randomText = [&](int maxLength) {
            QString text;
            const int length = random.bounded(maxLength + 1);
            for (int i = 0; i < length; ++i)
                text += alphabet.at(random.bounded(int(alphabet.size())));
            return text;
        };
        for (int round = 0; round < 200; ++round) {
            RegistryHive hive;
            for (int k = 0, keys = random.bounded(1, 4); k < keys; ++k) {
                const QString path = QStringLiteral("K%1\\Sub %2").arg(k).arg(random.bounded(3));
                hive.createKey(path);
                for (int v = 0, values = random.bounded(6); v < values; ++v) {
                    // Names drop tab and line feed but keep every other letter, while string data
                    // keeps them and so can force the hex(1) form.
                    QString name
                        = randomText(8).remove(QLatin1Char('\t')).remove(QLatin1Char('\n'));
                    // Kind 1 appears three times of ten, so strings are picked most often; 0x12345
                    // checks that an unknown kind survives.
                    const quint32 kinds[] = {0, 1, 1, 1, 2, 3, 4, 7, 11, 0x12345};
                    const quint32 kind = kinds[random.bounded(10)];
                    RegistryValue value = kind == 1 ? RegistryValue::string(name, randomText(40))
                                                    : rawValue(name, kind, {});
                    // Every kind other than string gets 0 to 119 random bytes.
                    if (kind != 1) {
                        const int size = random.bounded(120);
                        for (int b = 0; b < size; ++b)
                            value.data.append(char(random.bounded(256)));
                    }
                    hive.setValue(path, value);
                }
            }
            const QByteArray file = hive.serialize();
            const auto reread = RegistryHive::parse(file);
            QVERIFY2(reread, file.constData());
            QCOMPARE(*reread, hive);
            QCOMPARE(reread->serialize(), file);
            // A line that holds "hex" must stay within 80 characters, counted as UTF-16 units, so
            // long hex data is split across continuation lines.
            for (const QByteArray &line : file.split('\n'))
                QVERIFY2(QString::fromUtf8(line).size() <= 80 || !line.contains("hex"),
                         line.constData());
        }
    }

    // Damaged files must give a clean refusal or a hive, never a crash or a hang.
    void damagedFilesDoNotCrash()
    {
        QRandomGenerator random(7);
        const QByteArray original = referenceFile("allkinds.reg");
        for (int round = 0; round < 2000; ++round) {
            QByteArray damaged = original;
            // Each round makes one to three hits: overwrite one byte, remove 1 to 19 bytes, or
            // insert a run of syntax characters.
            for (int i = 0, hits = random.bounded(1, 4); i < hits; ++i) {
                const int at = random.bounded(int(damaged.size()));
                switch (random.bounded(3)) {
                case 0:
                    damaged[at] = char(random.bounded(256));
                    break;
                case 1:
                    damaged.remove(at, random.bounded(1, 20));
                    break;
                default:
                    damaged.insert(at, "\\\n[\"=,");
                    break;
                }
            }
            // When damaged input still parses, its serialization must parse back to an equal hive.
            if (const auto hive = RegistryHive::parse(damaged))
                QCOMPARE(RegistryHive::parse(hive->serialize()), hive);
        }
    }
};

QTEST_GUILESS_MAIN(TestRegistryHive)
#include "tst_registryhive.moc"
