/*
 * Checks that RoomClimate is deterministic for a given seed and behaves like a real room over a
 * simulated day. Readings must stay within bounds and move only a little from one minute to the
 * next. Afternoons must be warmer and drier than nights. Each test steps `next` through one-minute
 * times and compares the temperature and humidity it returns.
 */
#include "roomclimate.h"

#include <QTest>

class TestRoomClimate : public QObject
{
    Q_OBJECT

private slots:
    void sameSeedSameReadings()
    {
        RoomClimate a(7);
        RoomClimate b(7);
        RoomClimate other(8);
        bool differs = false;
        for (int minute = 0; minute < 60; ++minute) {
            const QTime time = QTime(10, 0).addSecs(minute * 60);
            const RoomClimate::Reading ra = a.next(time);
            const RoomClimate::Reading rb = b.next(time);
            QCOMPARE(ra.temperature, rb.temperature);
            QCOMPARE(ra.humidity, rb.humidity);
            // Over 60 minutes at least one temperature from seed 8 must differ from seed 7's, so a
            // generator that ignored its seed would fail here.
            differs = differs || other.next(time).temperature != ra.temperature;
        }
        QVERIFY(differs);
    }

    // A day of readings stays in a room's range, warm afternoons are drier
    // than cool nights, and one reading never jumps far from the last.
    void aDayInTheRoom()
    {
        RoomClimate room(1);
        double afternoon = 0, night = 0, afternoonHumidity = 0, nightHumidity = 0;
        RoomClimate::Reading last = room.next(QTime(0, 0));
        // The first reading at midnight is taken before the loop, so each step can be compared
        // with the one before it.
        for (int step = 1; step < 24 * 60; ++step) {
            const QTime time = QTime(0, 0).addSecs(step * 60);
            const RoomClimate::Reading r = room.next(time);
            QVERIFY2(r.temperature > 19 && r.temperature < 23, qPrintable(time.toString()));
            QVERIFY2(r.humidity > 36 && r.humidity < 54, qPrintable(time.toString()));
            QVERIFY(std::abs(r.temperature - last.temperature) < 0.3);
            QVERIFY(std::abs(r.humidity - last.humidity) < 1.5);
            if (time.hour() == 15) {
                afternoon += r.temperature;
                afternoonHumidity += r.humidity;
            } else if (time.hour() == 3) {
                night += r.temperature;
                nightHumidity += r.humidity;
            }
            last = r;
        }
        // Each of the two hours adds 60 one-minute samples, so these sums require the 15:00 hour
        // to average more than 2 degrees above the 03:00 hour, and more than 8 points lower in
        // humidity.
        QVERIFY(afternoon > night + 60 * 2);
        QVERIFY(afternoonHumidity < nightHumidity - 60 * 8);
    }
};

QTEST_GUILESS_MAIN(TestRoomClimate)
#include "tst_roomclimate.moc"
