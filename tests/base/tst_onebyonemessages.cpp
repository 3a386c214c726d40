#include "base/onebyonemessages.h"
#include "recordingmessages.h"

#include <QTest>

class TestOneByOneMessages : public QObject
{
    Q_OBJECT

private slots:
    // A box's own event loop runs ticks that report again: those boxes wait
    // for it to close instead of opening over it, each text once.
    void boxesAskedForWhileOneIsOpenFollowIt()
    {
        RecordingMessages shown;
        OneByOneMessages messages(shown);
        int open = 0;
        int mostOpen = 0;
        shown.onShown = [&] {
            ++open;
            mostOpen = std::max(mostOpen, open);
            if (shown.shown.size() == 1) {
                messages.error(QStringLiteral("disk full"));
                messages.message(QStringLiteral("second"));
                messages.error(QStringLiteral("second"));
                messages.message(QStringLiteral("second"));
            }
            --open;
        };
        messages.error(QStringLiteral("disk full"));
        QCOMPARE(shown.shown,
                 (QStringList {"error: disk full", "message: second", "error: second"}));
        QCOMPARE(mostOpen, 1);

        // Once closed, the same text is shown again when asked for.
        messages.information(QStringLiteral("again"));
        messages.information(QStringLiteral("again"));
        QCOMPARE(shown.shown.mid(3), (QStringList {"information: again", "information: again"}));
    }
};

QTEST_GUILESS_MAIN(TestOneByOneMessages)
#include "tst_onebyonemessages.moc"
