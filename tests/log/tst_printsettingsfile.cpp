/*
 * Checks PrintSettingsFile in three ways. save() must write a [PRINTSETTINGS] section that load()
 * reads back equal, without disturbing other sections of the same file. load() must refuse
 * missing, empty, foreign or damaged files with a TellarinError naming the problem. save() must
 * report a path it cannot create. Damaged files are made by saving default settings and then
 * dropping or rewriting a single key line in the written bytes.
 */
#include "base/tellarinerror.h"
#include "log/printsettingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every setting away from its start value, texts with the characters an INI
// file treats specially.
PrintSettings everythingChanged()
{
    PrintSettings s;
    s.jobName = QStringLiteral("Log file; cellar");
    s.borders = PrintSettings::Borders::Grid;
    s.centred = true;
    s.headerOnEveryPage = true;
    s.cellFont = PrintSettings::pointFont(10.5, true);
    // The family is set after pointFont, so it must be saved in addition to whatever pointFont
    // sets.
    s.cellFont.setFamily(QStringLiteral("DejaVu Serif"));
    s.headerFont = PrintSettings::pointFont(8, false);
    s.headerFont.setItalic(true);
    s.headerColour = QColor(0x12, 0x34, 0x56);
    s.titleFont = PrintSettings::pointFont(20, false);
    s.pageTextFont = PrintSettings::pointFont(7.5, true);
    s.datePlace = PrintSettings::Place::BottomLeft;
    s.dateWithTime = true;
    // Commas, equals signs, quotes, a non-ASCII letter, brackets, a semicolon, a hash and a
    // backslash. Saving must escape or quote them so the line reads back whole.
    s.title = QStringLiteral("Cellar, north = \"wärme\" [1] ; #2 \\ end");
    s.titlePlace = PrintSettings::Place::TopRight;
    s.pageNumberPlace = PrintSettings::Place::TopLeft;
    s.pageNumberWithCount = false;
    s.pageNumberSeparator = QStringLiteral(" of ");
    s.pageNumberPrefix = QStringLiteral("Page ");
    s.pageNumberSuffix = QStringLiteral(",");
    s.leftMargin = 12.5;
    // Zero here and 100 for the right margin are the two ends of the accepted "0 to 100 mm" range,
    // so both limits must be inclusive.
    s.topMargin = 0;
    s.rightMargin = 100;
    // A value with no exact binary form; the written text must parse back to the same double.
    s.bottomMargin = 7.3;
    s.orientation = QPageLayout::Landscape;
    s.rowSpacing = 1.5;
    s.columnSpacing = 2;
    return s;
}

// Gives an empty array when the file cannot be opened, instead of failing inside the helper.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY in a void helper returns only from the helper, so the calling test carries on after a
// failed open.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestPrintSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void savedSettingsLoadBackUnchanged_data()
    {
        QTest::addColumn<PrintSettings>("settings");
        QTest::newRow("start values") << PrintSettings();
        QTest::newRow("everything changed") << everythingChanged();
    }
    void savedSettingsLoadBackUnchanged()
    {
        QFETCH(PrintSettings, settings);
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("Print.ini"));
        // A foreign section that exists before the save. It must still be there afterwards, so
        // save merges into the file rather than replacing it.
        writeFile(path, "[Other]\nkept=yes\n");

        PrintSettingsFile::save(settings, path);
        const PrintSettings loaded = PrintSettingsFile::load(path);

        QVERIFY(loaded == settings);
        const QByteArray bytes = fileBytes(path);
        QVERIFY(bytes.contains("[PRINTSETTINGS]\n"));
        QVERIFY(bytes.contains("[Other]\nkept=yes\n"));
    }

    // Besides literal contents, "<drop KEY>" removes that key's line from a freshly saved good
    // file and "<set KEY=VALUE>" replaces it.
    void aFileWithoutValidSettingsIsRefused_data()
    {
        QTest::addColumn<QByteArray>("contents"); // "<none>": no file at all
        QTest::addColumn<QString>("message");
        const QString invalid
            = QStringLiteral("The file \"<path>\" holds no valid print settings: ");
        QTest::newRow("missing") << QByteArray("<none>")
                                 << "Cannot open file \"<path>\". No such file or directory";
        QTest::newRow("empty") << QByteArray() << invalid + "it has no section [PRINTSETTINGS]";
        QTest::newRow("other section only") << QByteArray("[Other]\nLeftMargin=3\n")
                                            << invalid + "it has no section [PRINTSETTINGS]";
        // The length is passed so the whole array is kept rather than cut at the first zero byte.
        QTest::newRow("binary") << QByteArray("\x00\xff\x01[\x80\n=\x00", 9)
                                << invalid + "it has no section [PRINTSETTINGS]";
        QTest::newRow("a setting missing")
            << QByteArray("<drop RowSpacing>") << invalid + "RowSpacing is missing";
        QTest::newRow("unknown place") << QByteArray("<set DatePlace=Middle>")
                                       << invalid + "DatePlace is not one of the known values";
        QTest::newRow("length not a number")
            << QByteArray("<set LeftMargin=wide>")
            << invalid + "LeftMargin is no length from 0 to 100 mm";
        QTest::newRow("negative length") << QByteArray("<set RowSpacing=-1>")
                                         << invalid + "RowSpacing is no length from 0 to 100 mm";
        // A number that parses but lies beyond the range, so the range check is tested apart from
        // the number check.
        QTest::newRow("length past any page")
            << QByteArray("<set TopMargin=1e300>")
            << invalid + "TopMargin is no length from 0 to 100 mm";
        QTest::newRow("not a flag")
            << QByteArray("<set Centred=yes>") << invalid + "Centred is neither true nor false";
        QTest::newRow("not a font")
            << QByteArray("<set CellFont=>") << invalid + "CellFont is no font with a point size";
        QTest::newRow("not a colour")
            << QByteArray("<set HeaderColour=maroonish>") << invalid + "HeaderColour is no colour";
    }
    void aFileWithoutValidSettingsIsRefused()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("Print.ini"));
        if (contents.startsWith("<drop ") || contents.startsWith("<set ")) {
            // A good file with one line taken out or changed.
            PrintSettingsFile::save(PrintSettings(), path);
            // For "<set LeftMargin=wide>", the text after the space is "LeftMargin=wide>" and
            // chopped(1) removes the closing bracket, leaving "LeftMargin=wide".
            const QByteArray edit = contents.mid(contents.indexOf(' ') + 1).chopped(1);
            // The key keeps its '=' so only the line for exactly that key matches, not another key
            // that begins with the same name.
            const QByteArray key = edit.split('=').first() + '=';
            QByteArrayList lines = fileBytes(path).split('\n');
            for (QByteArray &line : lines) {
                if (line.startsWith(key))
                    line = contents.startsWith("<set ") ? edit : QByteArray();
            }
            writeFile(path, lines.join('\n'));
        } else if (contents != "<none>") {
            writeFile(path, contents);
        }

        try {
            PrintSettingsFile::load(path);
            QFAIL("the file was taken");
        } catch (const TellarinError &error) {
            // The expected message is compared in full, with the temporary path put in place of
            // the placeholder.
            QCOMPARE(error.message(), QString(message).replace(QLatin1String("<path>"), path));
        }
    }

    void anUnwritableFileIsReported()
    {
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("Print.ini"));
        // A directory stands where the file should go, so creating the file must fail.
        QVERIFY(QDir(directory.path()).mkdir(QStringLiteral("Print.ini")));
        try {
            PrintSettingsFile::save(PrintSettings(), path);
            QFAIL("saving reported success");
        } catch (const TellarinError &error) {
            // Only the start is compared, because the system's reason that follows varies.
            QVERIFY2(
                error.message().startsWith(QStringLiteral("Cannot create file \"%1\".").arg(path)),
                qPrintable(error.message()));
        }
        // The failed save must not have removed or replaced the directory.
        QVERIFY(QFileInfo(path).isDir());
    }
};

QTEST_MAIN(TestPrintSettingsFile)
#include "tst_printsettingsfile.moc"
