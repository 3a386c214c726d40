/*
 * Tests LogRow, which keeps a row's cell texts packed in one block. Cells written in any order,
 * replaced with longer or shorter text, erased, or put at very large column numbers must read back
 * exactly, while unwritten and negative columns read as empty. Other cases check that a row with
 * no cells holds no block, that blockSize adds up as the sample row's comment describes, and that
 * moving a row keeps its texts. The data-driven case applies all writes first and only then does
 * the reads.
 */
#include "log/logrow.h"

#include <QTest>

// Each case writes cells in order, as "column=text" (an empty text erases),
// then expects the listed columns to read back as given.
using Writes = QList<QPair<int, QString>>;
using Reads = QList<QPair<int, QString>>;

class TestLogRow : public QObject
{
    Q_OBJECT

private slots:
    void cellsReadBackAsWritten_data()
    {
        QTest::addColumn<Writes>("writes");
        QTest::addColumn<Reads>("reads");

        const QString wide
            = QStringLiteral("21 \u20ac \U0001F321"); // euro sign and a surrogate pair
        const QString long200(200, QLatin1Char('x')); // two-byte length
        const QString long20000(20000, QChar(0x263a)); // three-byte length, wide

        // Column 4 is never written and must read back empty.
        QTest::newRow("a sample row")
            << Writes {{0, "05.03.24"}, {1, "13:59:00"}, {2, "21,5"}, {3, "45"}}
            << Reads {{0, "05.03.24"}, {1, "13:59:00"}, {2, "21,5"}, {3, "45"}, {4, ""}};
        QTest::newRow("columns written out of order")
            << Writes {{3, "d"}, {0, "a"}, {2, "c"}, {1, "b"}}
            << Reads {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}};
        // The neighbours at 0 and 2 must be left as they were after column 1 grows and then
        // shrinks.
        QTest::newRow("replacing a middle cell, longer then shorter")
            << Writes {{0, "a"}, {1, "b"}, {2, "c"}, {1, "a much longer text"}, {1, "B"}}
            << Reads {{0, "a"}, {1, "B"}, {2, "c"}};
        QTest::newRow("erasing cells") << Writes {{0, "a"}, {1, "b"}, {2, "c"}, {1, ""}, {0, ""}}
                                       << Reads {{0, ""}, {1, ""}, {2, "c"}};
        // Erasing a column that was never written changes nothing.
        QTest::newRow("erasing a cell never written")
            << Writes {{0, "a"}, {5, ""}} << Reads {{0, "a"}, {5, ""}};
        QTest::newRow("Latin-1 and wide texts side by side")
            << Writes {{0, QStringLiteral("°C é")}, {1, wide}, {2, "plain"}}
            << Reads {{0, QStringLiteral("°C é")}, {1, wide}, {2, "plain"}};
        QTest::newRow("a wide text replaced by a narrow one")
            << Writes {{1, wide}, {1, "narrow"}} << Reads {{1, "narrow"}};
        QTest::newRow("long texts") << Writes {{0, long200}, {1, long20000}, {2, "z"}}
                                    << Reads {{0, long200}, {1, long20000}, {2, "z"}};
        // The column just below the far one was never written and must still read empty.
        QTest::newRow("a column far to the right")
            << Writes {{0, "a"}, {1'000'000'000, "far"}}
            << Reads {{0, "a"}, {1'000'000'000, "far"}, {999'999'999, ""}};
        // The write to -1 is dropped, and reading -1 gives an empty text.
        QTest::newRow("negative columns are ignored")
            << Writes {{-1, "x"}, {0, "a"}} << Reads {{-1, ""}, {0, "a"}};
        // The explicit length of 6 keeps the NUL and the characters after it inside the text.
        QTest::newRow("texts with separators and NULs")
            << Writes {{0, QString::fromLatin1("a\0b|c\t", 6)}}
            << Reads {{0, QString::fromLatin1("a\0b|c\t", 6)}};
    }

    void cellsReadBackAsWritten()
    {
        QFETCH(Writes, writes);
        QFETCH(Reads, reads);
        LogRow row;
        for (const auto &[column, text] : writes)
            row.setCell(column, text);
        for (const auto &[column, text] : reads)
            QCOMPARE(row.cell(column), text);
    }

    void aRowWithoutCellsHoldsNoBlock()
    {
        LogRow row;
        QVERIFY(row.isEmpty());
        row.setCell(2, QStringLiteral("x"));
        QVERIFY(!row.isEmpty());
        row.setCell(2, QString());
        QVERIFY(row.isEmpty());
        // Erasing the only cell leaves the row empty again, with a block size of 0.
        QCOMPARE(row.blockSize(), 0u);
    }

    void aSampleRowIsPacked()
    {
        // Date, time, temperature and humidity: 22 characters, one byte each,
        // plus two bytes of bookkeeping a cell and the block's own size.
        LogRow row;
        row.setCell(0, QStringLiteral("05.03.24"));
        row.setCell(1, QStringLiteral("13:59:00"));
        row.setCell(2, QStringLiteral("21,5"));
        row.setCell(3, QStringLiteral("45"));
        // 8 + 8 + 4 + 2 = 22 text bytes, plus 4 cells × 2 bytes = 30, plus one byte for the
        // block's own size gives 31.
        QCOMPARE(row.blockSize(), 31u);
    }

    void movingKeepsTheTexts()
    {
        LogRow row;
        row.setCell(1, QStringLiteral("kept"));
        LogRow moved = std::move(row);
        QCOMPARE(moved.cell(1), QStringLiteral("kept"));
    }
};

// LogRow needs no QApplication, so the tests run without creating one.
QTEST_APPLESS_MAIN(TestLogRow)
#include "tst_logrow.moc"
