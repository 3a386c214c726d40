#pragma once

#include "base/hinttext.h"

#include <QTimer>
#include <QWidget>

#include <chrono>

class QPropertyAnimation;

// A hint drawn as a balloon: a rounded box with a bold title over its text and
// a tail pointing at the pointer. It fades in, stays, and fades out by itself.
class BalloonTip : public QWidget
{
    Q_OBJECT
    // Drawn, not set on the window: not every window system can fade a window.
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    static constexpr auto StayTime = std::chrono::milliseconds(2000);
    static constexpr auto FadeTime = std::chrono::milliseconds(150);

    explicit BalloonTip(QWidget *parent = nullptr);

    // Shows the hint with the tail's point at a place on the screen.
    void showAt(const QPoint &globalPoint, const HintText &hint);
    // Starts to fade out; does nothing when the balloon is not shown.
    void fadeOut();

    HintText hint() const { return m_hint; }
    // Shown and not yet fading out.
    bool isShowing() const { return isVisible() && !m_fadingOut; }

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect titleRect() const;
    QRect textRect() const;
    void fadeFinished();

    HintText m_hint;
    QTimer m_stay;
    QPropertyAnimation *m_fade = nullptr;
    bool m_fadingOut = false;
    qreal m_opacity = 0.0;
};
