#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

class BalloonTip;
class QWidget;

// The program's hint object: every control with a hint shows it as a balloon
// when the pointer rests on it, instead of the plain tooltip. One instance
// watches all of the program's windows.
//
// A control's hint is its tooltip (set through setHint(), or setToolTip() for a
// hint without "|"); setPlainHint() keeps a control on the plain tooltip.
class BalloonHints : public QObject
{
    Q_OBJECT

public:
    static constexpr auto ShowDelay = std::chrono::milliseconds(300);

    explicit BalloonHints(QObject *parent = nullptr);
    ~BalloonHints() override;

    // Gives a control its hint in "title|text" form. Tooltip and accessible
    // description carry the spoken form; the balloon shows title and text.
    static void setHint(QWidget *control, const QString &hint);
    // The hint as a plain tooltip, never a balloon.
    static void setPlainHint(QWidget *control, const QString &hint);
    // The hint as given, "title|text", or the tooltip of a control given none.
    static QString hintOf(const QWidget *control);
    static bool showsBalloon(const QWidget *control);

    BalloonTip *balloon() const { return m_balloon; }
    QWidget *balloonFor() const { return m_shownFor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pointerEntered(QWidget *control);
    void pointerLeft(QWidget *control);
    void showBalloon();
    void dismiss();

    BalloonTip *m_balloon = nullptr;
    QTimer m_delay;
    QPointer<QWidget> m_pending;
    QPointer<QWidget> m_shownFor;
};
