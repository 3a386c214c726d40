#pragma once

#include <QColor>
#include <QLineF>
#include <QPixmap>
#include <QProgressBar>
#include <QString>

#include <array>

// A coloured stretch of a meter's scale, as a share of its tick count.
struct DialMeterZone
{
    int percent = 0; // of the tick count, fraction dropped; the last zone takes the rest
    QColor colour;
};

struct DialMeterSettings
{
    QString caption;
    QString hint;
    int minimum = 0;
    int maximum = 50;
    int ticks = 100;
    int longTickLength = 5;
    int shortTickLength = 5;
    int longTickEvery = 10;
    std::array<DialMeterZone, 3> zones;

    static DialMeterSettings temperature();
    static DialMeterSettings humidity();
};

// A needle meter over a 100 degree arc on a black face.
//
// It is a QProgressBar underneath so that screen readers get its caption as
// the name and its position as the value; the bar itself is never drawn.
class DialMeter : public QProgressBar
{
    Q_OBJECT

public:
    static constexpr double Sweep = 100.0;

    explicit DialMeter(const DialMeterSettings &settings, QWidget *parent = nullptr);

    const DialMeterSettings &settings() const { return m_settings; }

    // Limits the value into minimum..maximum. Repaints only when the limited
    // position differs from the one shown; adds no signal of its own.
    void setPosition(int value);
    int position() const;

    // Degrees from straight up, clockwise positive: the minimum at -50, the
    // maximum at +50. Positions outside the range are limited first.
    double needleAngle(int position) const;

    // Ticks are counted from 1 at the low end.
    int zoneOfTick(int tick) const; // 0, 1 or 2
    bool isLongTick(int tick) const;
    double tickAngle(int tick) const;

    // Where the needle of the current position is painted, in widget coordinates.
    QLineF needleLine() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Dial
    {
        QPointF pivot;
        double radius = 0; // outer end of the ticks
    };
    Dial dial() const;
    QLineF needleLine(const Dial &d) const;
    int limited(int value) const;
    // Everything but the needle and its hub.
    void paintFace(QPainter &painter, const Dial &d) const;

    DialMeterSettings m_settings;
    // The face once the needle has moved: a meter that follows readings
    // repaints often, one that stands still costs no picture.
    bool m_keepFace = false;
    QPixmap m_face;
};
