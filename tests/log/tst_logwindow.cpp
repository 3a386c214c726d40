/*
 * Tests LogWindow, a top-level window built from one of two LogWindowSettings presets that shows
 * its LogGrid in a QTableView above a clear button. The cases check each preset's names, caption
 * and geometry, its frame buttons and sizing, and that the second preset keeps the table and
 * button in place on resize. They also check that closing only hides the window and that it is
 * centred only when first shown. The rest cover table fonts and sizes, column widths taken from
 * the grid and from log files, a header that stays while scrolling, keyboard use of the button,
 * and accessible names.
 */
#include "log/loggrid.h"
#include "log/logwindow.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestLogWindow : public QObject
{
    Q_OBJECT

private slots:
    void laidOutAsDesigned_data()
    {
        QTest::addColumn<LogWindowSettings>("settings");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<QSize>("clientSize");
        QTest::addColumn<QRect>("table");
        QTest::addColumn<QRect>("button");
        // In both presets the button sits 6 px below the 625 px high table: 8 + 625 + 6 = 639 for
        // station 1 and 3 + 625 + 6 = 634 for station 2.
        QTest::newRow("station 1")
            << LogWindowSettings::station1() << "Form1"
            << "Log"
            << "Grid" << QSize(497, 682) << QRect(8, 8, 481, 625) << QRect(8, 639, 486, 41);
        QTest::newRow("station 2")
            << LogWindowSettings::station2() << "Form2"
            << "Log 1"
            << "Grid1" << QSize(494, 681) << QRect(8, 3, 481, 625) << QRect(8, 634, 486, 41);
    }

    void laidOutAsDesigned()
    {
        QFETCH(LogWindowSettings, settings);
        QFETCH(QString, objectName);
        QFETCH(QString, caption);
        QFETCH(QString, gridName);
        QFETCH(QSize, clientSize);
        QFETCH(QRect, table);
        QFETCH(QRect, button);

        // Constructing the window does not show it; the isHidden check depends on that.
        LogWindow window(settings);
        QVERIFY(window.isWindow());
        QVERIFY(window.isHidden());
        QCOMPARE(window.objectName(), objectName);
        QCOMPARE(window.windowTitle(), caption);
        QCOMPARE(window.size(), clientSize);
        QCOMPARE(window.table()->objectName(), gridName);
        QCOMPARE(window.table()->geometry(), table);
        // The table uses the grid itself as its model, so grid changes show up in the table with
        // no copying.
        QCOMPARE(window.table()->model(), window.grid());
        QCOMPARE(window.clearButton()->objectName(), QStringLiteral("VrShadowButton1"));
        QCOMPARE(window.clearButton()->text(), QStringLiteral("Clear log "));
        QCOMPARE(window.clearButton()->toolTip(), QStringLiteral("Clear log file"));
        QCOMPARE(window.clearButton()->geometry(), button);
        // A new grid already has two rows; each filled row plus addRow adds one more, as
        // closingOnlyHides relies on.
        QCOMPARE(window.grid()->gridRowCount(), 2);
    }

    void frames()
    {
        LogWindow fixed(LogWindowSettings::station1());
        // Station 1 has equal minimum and maximum sizes and only a close button, so it cannot be
        // resized.
        QCOMPARE(fixed.minimumSize(), QSize(497, 682));
        QCOMPARE(fixed.maximumSize(), QSize(497, 682));
        QVERIFY(fixed.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(fixed.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(fixed.windowFlags() & Qt::WindowMaximizeButtonHint));

        LogWindow resizable(LogWindowSettings::station2());
        QVERIFY(resizable.maximumSize().width() > 494);
        QVERIFY(resizable.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(resizable.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(resizable.windowFlags() & Qt::WindowMaximizeButtonHint);
    }

    void station2KeepsTableAndButtonInPlaceWhenResized()
    {
        LogWindow window(LogWindowSettings::station2());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect table = window.table()->geometry();
        const QRect button = window.clearButton()->geometry();
        // Sizes larger and smaller than the design size, then the design size itself; in each case
        // the table and button must keep their first geometry.
        for (const QSize size : {QSize(700, 760), QSize(300, 200), QSize(494, 681)}) {
            window.resize(size);
            // Resize and layout events are handled before the geometries are read.
            QCoreApplication::processEvents();
            QCOMPARE(window.size(), size);
            QCOMPARE(window.table()->geometry(), table);
            QCOMPARE(window.clearButton()->geometry(), button);
        }
    }

    void closingOnlyHides()
    {
        LogWindow window(LogWindowSettings::station1());
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        window.grid()->setCells(0, 1, QStringLiteral("kept"));
        window.grid()->addRow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Closing the only shown log window must not end the program. Qt
        // decides that only inside the application's event loop.
        QTimer::singleShot(0, &window, [&window] { window.close(); });
        // exec returning 7 shows the loop ended by this timer and not because closing the window
        // quit the program.
        QTimer::singleShot(200, qApp, [] { QCoreApplication::exit(7); });
        QCOMPARE(QCoreApplication::exec(), 7);
        QCOMPARE(lastClosed.size(), 0);
        QVERIFY(window.isHidden());

        window.grid()->setCells(0, 2, QStringLiteral("while hidden"));
        window.grid()->addRow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Two samples took the grid from two rows to four; grid row 2 is model row 1, as grid row
        // 0 is the fixed header row.
        QCOMPARE(window.grid()->gridRowCount(), 4);
        QCOMPARE(window.table()->model()->index(1, 0).data().toString(),
                 QStringLiteral("while hidden"));
    }

    void centredOnTheDesktopWhenFirstShown()
    {
        LogWindow window(LogWindowSettings::station2());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // availableGeometry leaves out the space reserved by the desktop, such as task bars.
        const QRect desktop = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        // One pixel of tolerance absorbs rounding when the frame and desktop sizes differ by an
        // odd number.
        QVERIFY2(qAbs(frame.center().x() - desktop.center().x()) <= 1,
                 qPrintable(QStringLiteral("frame %1,%2 on a desktop %3 wide")
                                .arg(frame.x())
                                .arg(frame.width())
                                .arg(desktop.width())));
        if (frame.height() <= desktop.height())
            QVERIFY(qAbs(frame.center().y() - desktop.center().y()) <= 1);
        else
            QCOMPARE(frame.top(), desktop.top()); // the title bar stays reachable

        // Moved by the user, hidden and shown again: it stays where it was put.
        window.move(desktop.topLeft() + QPoint(5, 5));
        const QPoint placed = window.pos();
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.pos(), placed);
    }

    void tableLooks()
    {
        LogWindow window(LogWindowSettings::station1());
        QTableView *table = window.table();
        QHeaderView *header = table->horizontalHeader();

        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!table->isSortingEnabled());
        QVERIFY(!header->sectionsClickable());
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(table->verticalHeader()->isHidden());

        // Designed widths of the four columns, checked one by one.
        for (int column = 0; column < 4; ++column)
            QCOMPARE(header->sectionSize(column), QList<int>({113, 97, 139, 104}).at(column));
        QCOMPARE(header->height(), 25);
        QCOMPARE(table->verticalHeader()->defaultSectionSize(), 25);
        QCOMPARE(table->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);

        QCOMPARE(table->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(table->font().pixelSize(), 19);
        QCOMPARE(header->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(header->font().pixelSize(), 15);
        QVERIFY(header->font().bold());
        QCOMPARE(header->palette().color(QPalette::ButtonText), QColor(0x80, 0x00, 0x00));
        QCOMPARE(window.clearButton()->font().pixelSize(), 16);
    }

    void tableFollowsTheGrid()
    {
        LogWindow window(LogWindowSettings::station1());
        LogGrid *grid = window.grid();
        QHeaderView *header = window.table()->horizontalHeader();

        // A width set on the grid goes straight through to the header section of the same column.
        grid->setColumnWidth(1, 120);
        QCOMPARE(header->sectionSize(1), 120);
        // Growing the grid to five columns adds a header section whose width can then be set.
        grid->setColCount(5);
        grid->setColumnWidth(4, 80);
        QCOMPARE(header->sectionSize(4), 80);

        // With no fixed row left, there is no header row to show.
        grid->setRowCount(1);
        QVERIFY(header->isHidden());
    }

    void logFilesCarryTheTablesColumnWidths()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("widths.log"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The cw lines set widths for columns 0, 3 and 4 only; columns 1 and 2 keep the preset
            // widths 97 and 139, as the expected list shows.
            file.write("5,3\r\ncw 0,50\r\ncw 3,210\r\ncw 4,40\r\n4,1,fifth\r\n");
        }
        LogWindow window(LogWindowSettings::station2());
        window.show();
        window.grid()->LoadFromFile(path);
        QHeaderView *header = window.table()->horizontalHeader();
        const QList<int> loaded {50, 97, 139, 210, 40};
        QList<int> shown;
        for (int column = 0; column < header->count(); ++column)
            shown << header->sectionSize(column);
        QCOMPARE(shown, loaded);
        // The cell given for row 1 of the file is model row 0, below the fixed header row.
        QCOMPARE(window.table()->model()->index(0, 4).data().toString(), QStringLiteral("fifth"));

        // Saving writes the widths the table shows.
        window.grid()->SaveToFile(path);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // The first two bytes are skipped and the rest is read as UTF-16 code units; an odd byte
        // count loses its last byte through the division.
        const QString text = QString::fromUtf16(
            reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        QVERIFY2(text.startsWith(QStringLiteral(
                     "5,3\r\ncw 0,50\r\ncw 1,97\r\ncw 2,139\r\ncw 3,210\r\ncw 4,40\r\n")),
                 qPrintable(text));
    }

    void headerRowStaysOnTopWhileScrolling()
    {
        LogWindow window(LogWindowSettings::station1());
        LogGrid *grid = window.grid();
        // 200 rows are more than the viewport shows, so the table can scroll.
        for (int row = 1; row <= 200; ++row) {
            grid->setCells(0, row, QString::number(row));
            grid->addRow();
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QHeaderView *header = window.table()->horizontalHeader();
        const QRect headerPlace = header->geometry();

        window.table()->scrollToBottom();
        QCoreApplication::processEvents();
        // A positive scroll value proves the view really moved before the header is checked.
        QVERIFY(window.table()->verticalScrollBar()->value() > 0);
        QVERIFY(header->isVisible());
        QCOMPARE(header->geometry(), headerPlace);
        QCOMPARE(header->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Date"));
        // The last rows are in view below it.
        const QModelIndex last = grid->index(grid->rowCount() - 1, 0);
        QVERIFY(window.table()->viewport()->rect().intersects(window.table()->visualRect(last)));
    }

    void clearButtonWorksFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void clearButtonWorksFromTheKeyboard()
    {
        QFETCH(int, key);
        LogWindow window(LogWindowSettings::station1());
        window.show();
        // The window must be active so the key click reaches the focused button.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QPushButton *button = window.clearButton();
        // The button must be reachable with Tab, not only by mouse.
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        button->setFocus();
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::keyClick(button, Qt::Key(key));
        QCOMPARE(clicked.size(), 1);

        // Mouse clicks keep working next to the keys: the count goes from 1 to 2.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 2);
    }

    void screenReadersGetNames()
    {
        LogWindow window(LogWindowSettings::station1());
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(window.clearButton());
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Clear log "));
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(window.table());
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::Table);
        // The table's accessible name is the same text as station 1's window caption.
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Log"));
    }
};

QTEST_MAIN(TestLogWindow)
#include "tst_logwindow.moc"
