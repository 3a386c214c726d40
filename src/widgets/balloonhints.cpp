/*
 * An application-wide event filter turns a pointer resting on a hinted control into a delayed
 * balloon. Enter records the control as pending and starts the single-shot delay, whose timeout
 * calls showBalloon. Leave or Hide clears whichever of the pending and shown controls it matches,
 * and clicks, the wheel and keys dismiss both. Hints live as dynamic properties on the controls
 * themselves, so the static setters need no instance.
 */
#include "widgets/balloonhints.h"

#include "base/hinttext.h"
#include "widgets/balloontip.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace {

// The hint as given, kept on the control because its tooltip may hold only the spoken form.
constexpr char HintProperty[] = "balloonHint";
// Set by setPlainHint; showsBalloon refuses any control on which it reads true.
constexpr char PlainProperty[] = "plainHint";

} // namespace

BalloonHints::BalloonHints(QObject *parent)
    : QObject(parent)
    , m_balloon(new BalloonTip)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(ShowDelay);
    connect(&m_delay, &QTimer::timeout, this, &BalloonHints::showBalloon);
    // On the application, the filter sees the events of every widget in every window.
    QCoreApplication::instance()->installEventFilter(this);
}

BalloonHints::~BalloonHints()
{
    QCoreApplication::instance()->removeEventFilter(this);
    // The balloon was made without a parent, so nothing else deletes it.
    delete m_balloon;
}

void BalloonHints::setHint(QWidget *control, const QString &hint)
{
    const QString spoken = HintText::split(hint).spoken();
    control->setProperty(HintProperty, hint);
    // Only a plain hint given before needs undoing: a property set on each of
    // the window's many controls costs start-up a lookup through all of
    // Qt's own properties.
    if (control->dynamicPropertyNames().contains(PlainProperty))
        control->setProperty(PlainProperty, QVariant());
    control->setToolTip(spoken);
    control->setAccessibleDescription(spoken);
}

void BalloonHints::setPlainHint(QWidget *control, const QString &hint)
{
    control->setProperty(HintProperty, hint);
    control->setProperty(PlainProperty, true);
    control->setToolTip(hint);
}

QString BalloonHints::hintOf(const QWidget *control)
{
    const QVariant given = control->property(HintProperty);
    // With no property set, a hint given by setToolTip alone still counts.
    return given.isValid() ? given.toString() : control->toolTip();
}

bool BalloonHints::showsBalloon(const QWidget *control)
{
    return control && !control->isWindow() && !control->property(PlainProperty).toBool()
        && !hintOf(control).isEmpty();
}

bool BalloonHints::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        // qobject_cast gives null for a non-widget, and showsBalloon refuses null.
        if (auto *control = qobject_cast<QWidget *>(watched); showsBalloon(control))
            pointerEntered(control);
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        if (auto *control = qobject_cast<QWidget *>(watched))
            pointerLeft(control);
        break;
    case QEvent::ToolTip:
        // The balloon stands in for the plain tooltip.
        if (showsBalloon(qobject_cast<QWidget *>(watched)))
            return true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        // Any press, wheel or key anywhere in the program hides the balloon and cancels a pending
        // one.
        dismiss();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void BalloonHints::pointerEntered(QWidget *control)
{
    m_pending = control;
    // start() restarts a running timer, so entering another control replaces the pending one and
    // waits the full ShowDelay again.
    m_delay.start();
}

void BalloonHints::pointerLeft(QWidget *control)
{
    if (control == m_pending) {
        m_delay.stop();
        m_pending = nullptr;
    }
    if (control == m_shownFor) {
        m_balloon->fadeOut();
        m_shownFor = nullptr;
    }
}

void BalloonHints::showBalloon()
{
    QWidget *control = m_pending;
    m_pending = nullptr;
    // The QPointer is null if the control was destroyed while waiting; its visibility and hint may
    // also have changed since Enter.
    if (!control || !control->isVisible() || !showsBalloon(control))
        return;
    // Under the pointer when it is on the control, else below the control's middle.
    QPoint point = QCursor::pos(control->screen());
    // For a 100x20 control, the fallback point is its local (50, 20), the middle of its bottom
    // edge; otherwise the point is 16 pixels below the pointer.
    if (!control->rect().contains(control->mapFromGlobal(point)))
        point = control->mapToGlobal(QPoint(control->width() / 2, control->height()));
    else
        point += QPoint(0, 16);
    m_shownFor = control;
    m_balloon->showAt(point, HintText::split(hintOf(control)));
}

void BalloonHints::dismiss()
{
    m_delay.stop();
    m_pending = nullptr;
    if (m_shownFor) {
        m_balloon->fadeOut();
        m_shownFor = nullptr;
    }
}
