#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

class QWidget;

// Lets a group of widgets repaint at most once per display frame however
// often their contents change. Their contents change at once; only the
// painting waits. A change after a quiet frame paints as usual; further
// changes within the same frame hold the widgets' repaint until the frame is
// over, then the widgets repaint once. When nothing changes no timer runs.
class RepaintPacer : public QObject
{
    Q_OBJECT

public:
    explicit RepaintPacer(QObject *parent = nullptr);

    void addWidget(QWidget *widget);

    // Call before changing the widgets' contents.
    void aboutToChange();

    bool holding() const { return !m_held.isEmpty(); }
    std::chrono::milliseconds frameInterval() const;

private:
    void frameOver();

    QList<QPointer<QWidget>> m_widgets;
    // The widgets whose updates this pacer switched off, and only those.
    QList<QPointer<QWidget>> m_held;
    QTimer m_frameEnd;
    QElapsedTimer m_lastPaintedChange;
};
