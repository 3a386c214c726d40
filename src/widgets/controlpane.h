#pragma once

#include <QWidget>

// A plain holder of controls: the toolbar strip, the window's content, a
// station's tab page. A screen reader meets only the controls it shows, and
// hears of each one that comes into view or leaves it.
class ControlPane : public QWidget
{
    Q_OBJECT

public:
    explicit ControlPane(QWidget *parent = nullptr);
};
