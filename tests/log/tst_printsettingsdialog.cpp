/*
 * Checks PrintSettingsDialog in five ways: its tabs, group boxes, buttons and accessible names;
 * that showSettings and shownSettings round-trip a PrintSettings value; the OK and Cancel contract
 * of edit(); loading and saving Print.ini; and the font buttons. Each test builds a dialog around
 * a RecordingMessages sink and reads its shown list to see which errors were reported. Tests that
 * call edit() queue their clicks with a zero-delay single-shot timer, because edit() returns only
 * after the dialog closes. The callback therefore runs inside the dialog's own event loop. Tests
 * that touch Print.ini first move into an empty temporary folder through InFreshFolder, so the
 * default path resolves there.
 */
#include "log/printsettingsdialog.h"
#include "log/printsettingsfile.h"
#include "recordingmessages.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Fixed settings that the tests show, save and compare. Showing them before another value lets a
// test see whether each control really gets overwritten.
PrintSettings changed()
{
    PrintSettings s;
    s.borders = PrintSettings::Borders::Vertical;
    s.centred = true;
    s.headerOnEveryPage = true;
    s.cellFont = PrintSettings::pointFont(9, true);
    s.headerColour = QColor(0, 0, 0x80);
    s.datePlace = PrintSettings::Place::TopLeft;
    s.dateWithTime = true;
    s.title = QStringLiteral("Cellar");
    s.titlePlace = PrintSettings::Place::BottomRight;
    s.pageNumberPlace = PrintSettings::Place::TopCentre;
    s.pageNumberWithCount = false;
    s.pageNumberSeparator = QStringLiteral(" of ");
    s.pageNumberPrefix = QStringLiteral("p. ");
    s.pageNumberSuffix = QStringLiteral(" -");
    // A half millimetre. shownSettings must give it back exactly, so the margin spin box has to
    // keep at least one decimal.
    s.leftMargin = 20.5;
    s.topMargin = 5;
    s.rightMargin = 0;
    s.bottomMargin = 30;
    s.orientation = QPageLayout::Landscape;
    s.rowSpacing = 2;
    s.columnSpacing = 3.5;
    return s;
}

// Looks up a margin or spacing spin box by object name. It returns null when no child has that
// name, so the names used here must match the dialog's object names.
QDoubleSpinBox *field(const QDialog &dialog, const char *name)
{
    return dialog.findChild<QDoubleSpinBox *>(QLatin1String(name));
}

// The working directory, where Print.ini lives, in a fresh folder.
struct InFreshFolder
{
    // Runs after both members are initialised, so previous already holds the old working directory
    // before the switch.
    InFreshFolder() { QDir::setCurrent(directory.path()); }
    // The members are destroyed after this body runs, so the temporary folder is no longer the
    // working directory when it is removed.
    ~InFreshFolder() { QDir::setCurrent(previous); }
    QString previous = QDir::currentPath();
    QTemporaryDir directory;
};

} // namespace

class TestPrintSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the visible layout. The tab texts, the group titles of each tab in order, the button
    // captions and the millimetre suffix must all match.
    void pagesAndGroupsAsDesigned()
    {
        RecordingMessages messages;
        PrintSettingsDialog dialog(messages);
        QCOMPARE(dialog.objectName(), QStringLiteral("PrintSettings"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Print Settings"));

        const QList<QPair<QString, QStringList>> pages {
            {"General", {"Borders:", "General:", "Fonts:"}},
            {"Headers / Footers", {"Date / Time:", "Title:", "Page Numbers:"}},
            {"Margins", {"Margins:", "Orientation:", "Spacing:"}},
            {"Preferences", {"Save settings"}},
        };
        QTabWidget *tabs = dialog.pages();
        QCOMPARE(tabs->count(), pages.size());
        for (int index = 0; index < tabs->count(); ++index) {
            QCOMPARE(tabs->tabText(index), pages.at(index).first);
            QStringList titles;
            // The titles are compared as an ordered list, so moving a group within its tab fails
            // this test. Every group must also be enabled.
            for (const QGroupBox *group : tabs->widget(index)->findChildren<QGroupBox *>()) {
                titles << group->title();
                QVERIFY(group->isEnabled());
            }
            QCOMPARE(titles, pages.at(index).second);
        }
        QCOMPARE(dialog.loadButton()->text(), QStringLiteral("&Load settings"));
        QCOMPARE(dialog.saveButton()->text(), QStringLiteral("&Save settings"));
        QCOMPARE(field(dialog, "leftMargin")->suffix(), QStringLiteral(" mm"));
        const auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons->button(QDialogButtonBox::Ok));
        QVERIFY(buttons->button(QDialogButtonBox::Cancel));

        // Every control a user can reach has a name a screen reader reads.
        dialog.show();
        // Each tab is made current in turn so its widgets become visible. Widgets on hidden tabs
        // fail isVisible and would otherwise be skipped.
        for (int index = 0; index < tabs->count(); ++index) {
            tabs->setCurrentIndex(index);
            for (QWidget *widget : dialog.findChildren<QWidget *>()) {
                // A spin box presents its own line edit.
                if (!widget->isVisible() || !widget->focusPolicy()
                    || qobject_cast<QAbstractSpinBox *>(widget->parentWidget()))
                    continue;
                // A missing interface and an empty Name both fail. The failure text joins the
                // widget's object name and class so the offending control can be found.
                QAccessibleInterface *ifc = QAccessible::queryAccessibleInterface(widget);
                QVERIFY2(ifc && !ifc->text(QAccessible::Name).isEmpty(),
                         qPrintable(widget->objectName() + widget->metaObject()->className()));
            }
        }
    }

    void showsWhatItIsGiven_data()
    {
        QTest::addColumn<PrintSettings>("settings");
        QTest::newRow("start values") << PrintSettings();
        QTest::newRow("everything changed") << changed();
    }
    // Showing changed() first means the "start values" row passes only if every control is reset,
    // not left as the earlier call set it.
    void showsWhatItIsGiven()
    {
        QFETCH(PrintSettings, settings);
        RecordingMessages messages;
        PrintSettingsDialog dialog(messages);
        dialog.showSettings(changed());
        dialog.showSettings(settings);
        QVERIFY(dialog.shownSettings() == settings);
    }

    void okKeepsAndCancelRestores_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("load");
        QTest::newRow("OK") << true << false;
        QTest::newRow("Cancel") << false << false;
        QTest::newRow("Load, then OK") << true << true;
        QTest::newRow("Load, then Cancel") << false << true;
    }
    // Print.ini holds changed(), and the table starts with only its title altered. While the
    // dialog is open, the top margin is set to 42 and Load may be clicked before closing. Cancel
    // must restore the opened value even after a load has already reached the table.
    void okKeepsAndCancelRestores()
    {
        QFETCH(bool, ok);
        QFETCH(bool, load);
        InFreshFolder folder;
        PrintSettings inFile = changed();
        PrintSettingsFile::save(inFile, PrintSettingsFile::defaultPath());
        RecordingMessages messages;
        PrintSettingsDialog dialog(messages);
        PrintSettings table;
        table.title = QStringLiteral("before");
        const PrintSettings opened = table;

        PrintSettings whileOpen;
        // The lambda captures locals by reference. That is sound because edit() returns only after
        // this callback has closed the dialog.
        QTimer::singleShot(0, &dialog, [&] {
            field(dialog, "topMargin")->setValue(42);
            if (load) {
                dialog.loadButton()->click();
                // Loading reaches the table at once.
                whileOpen = *dialog.editing();
            }
            ok ? dialog.accept() : dialog.reject();
        });
        // edit() returns true for OK and false for Cancel.
        QCOMPARE(dialog.edit(table), ok);

        QCOMPARE(messages.shown, QStringList());
        if (load)
            QVERIFY(whileOpen == inFile);
        // For "Load, then OK" the expected value is the file's, since loading overwrites the
        // margin of 42. For plain "OK" it is the "before" settings with topMargin 42.
        PrintSettings expected = load ? inFile : opened;
        if (!load)
            expected.topMargin = 42;
        QVERIFY(table == (ok ? expected : opened));
        // editing() points at the table only while edit() runs; afterwards it is null.
        QCOMPARE(dialog.editing(), nullptr);
    }

    void saveThenLoadRoundTripsThroughPrintIni()
    {
        InFreshFolder folder;
        RecordingMessages messages;
        PrintSettingsDialog dialog(messages);
        dialog.showSettings(changed());
        dialog.saveButton()->click();
        // The Save button writes Print.ini into the working directory, which is where the Load
        // button reads it back from.
        QVERIFY(QFile::exists(folder.directory.filePath(QStringLiteral("Print.ini"))));

        dialog.showSettings(PrintSettings());
        dialog.loadButton()->click();
        QCOMPARE(messages.shown, QStringList());
        QVERIFY(dialog.shownSettings() == changed());
    }

    void aBadFileOnLoadIsReportedAndChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("contents"); // "<none>": no file
        QTest::addColumn<QString>("shown");
        QTest::newRow("missing") << QByteArray("<none>")
                                 << "error: Cannot open file \"<dir>/Print.ini\". "
                                    "No such file or directory.";
        // The file has the right section but lacks JobName, and the message names that setting.
        QTest::newRow("malformed") << QByteArray("[PRINTSETTINGS]\nLeftMargin=3\n")
                                   << "error: The file \"<dir>/Print.ini\" holds no valid print "
                                      "settings: JobName is missing.";
    }
    // A failed load inside edit() must report exactly one message and leave both the live edit and
    // the table unchanged, even though OK follows.
    void aBadFileOnLoadIsReportedAndChangesNothing()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, shown);
        InFreshFolder folder;
        if (contents != "<none>") {
            QFile file(QStringLiteral("Print.ini"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        RecordingMessages messages;
        PrintSettingsDialog dialog(messages);
        PrintSettings table = changed();
        PrintSettings whileOpen;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.loadButton()->click();
            whileOpen = *dialog.editing();
            dialog.accept();
        });
        dialog.edit(table);

        // The message carries the absolute path of the working directory, which is substituted for
        // the placeholder here.
        const QString dir = QDir::current().path();
        QCOMPARE(messages.shown, QStringList {QString(shown).replace("<dir>", dir)});
        QVERIFY(whileOpen == changed());
        QVERIFY(table == changed());
    }

    // The stub chooser records the font each button offers and returns a font of offered.size() +
    // 6 points. The four clicks therefore get 7, 8, 9 and 10 points in caption order, which ties
    // each button to its own field.
    void fontButtonsChangeTheirFont()
    {
        RecordingMessages messages;
        PrintSettingsDialog dialog(messages);
        QList<QFont> offered;
        dialog.setFontChooser([&](const QFont &initial, QWidget *) -> std::optional<QFont> {
            offered << initial;
            return PrintSettings::pointFont(offered.size() + 6, false);
        });
        const QStringList captions {"Cell font...", "Header font...", "Title font...",
                                    "Date and page number font..."};
        for (const QString &caption : captions) {
            const auto buttons = dialog.findChildren<QPushButton *>();
            auto button = std::find_if(buttons.begin(), buttons.end(),
                                       [&](QPushButton *b) { return b->text() == caption; });
            // A missing caption ends the test here and names the caption in the failure.
            QVERIFY2(button != buttons.end(), qPrintable(caption));
            (*button)->click();
        }
        const PrintSettings start;
        QCOMPARE(
            offered,
            (QList<QFont> {start.cellFont, start.headerFont, start.titleFont, start.pageTextFont}));
        const PrintSettings shown = dialog.shownSettings();
        QCOMPARE((QList<double> {shown.cellFont.pointSizeF(), shown.headerFont.pointSizeF(),
                                 shown.titleFont.pointSizeF(), shown.pageTextFont.pointSizeF()}),
                 (QList<double> {7, 8, 9, 10}));
    }
};

QTEST_MAIN(TestPrintSettingsDialog)
#include "tst_printsettingsdialog.moc"
