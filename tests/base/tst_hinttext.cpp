/*
 * Checks how HintText::split cuts a hint at its first '|' into a title and a text, and what
 * spoken() makes of the two. Title and text keep their blanks exactly. spoken() joins them with a
 * single blank, drops the blanks around the bar and leaves out an empty side, so "a|b" gives "a b"
 * and "|b" gives just "b".
 */
#include "base/hinttext.h"

#include <QTest>

class TestHintText : public QObject
{
    Q_OBJECT

private slots:
    void split_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");

        QTest::newRow("a|b") << "a|b"
                             << "a"
                             << "b"
                             << "a b";
        QTest::newRow("a") << "a"
                           << "a"
                           << ""
                           << "a";
        QTest::newRow("|b") << "|b"
                            << ""
                            << "b"
                            << "b";
        // Later bars stay in the text and reach spoken() unchanged.
        QTest::newRow("a|b|c: first bar only") << "a|b|c"
                                               << "a"
                                               << "b|c"
                                               << "a b|c";
        QTest::newRow("blanks kept") << "Temperature measurement | in Celisius"
                                     << "Temperature measurement "
                                     << " in Celisius"
                                     << "Temperature measurement in Celisius";
        // Two blanks after the bar still give a single blank in spoken().
        QTest::newRow("two blanks kept") << "Set and save virtual |  port seting"
                                         << "Set and save virtual "
                                         << "  port seting"
                                         << "Set and save virtual port seting";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
        // A bar with nothing around it gives an empty title, text and spoken form.
        QTest::newRow("bar alone") << "|"
                                   << ""
                                   << ""
                                   << "";
    }

    void split()
    {
        QFETCH(QString, hint);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        const HintText split = HintText::split(hint);
        QCOMPARE(split.title, title);
        QCOMPARE(split.text, text);
        QCOMPARE(split.spoken(), spoken);
    }
};

// Runs without any application object, so split and spoken() need none.
QTEST_APPLESS_MAIN(TestHintText)
#include "tst_hinttext.moc"
