#pragma once

#include <QScrollBar>

class QLabel;

// The horizontal bar that sets how many minutes a chart spans: 60 to 1440,
// step 1, starting at 60. While its thumb is dragged a small yellow tip
// beside the pointer shows the position.
class ZoomBar : public QScrollBar
{
    Q_OBJECT

public:
    static constexpr int Minimum = 60;
    static constexpr int Maximum = 1440;

    explicit ZoomBar(QWidget *parent = nullptr);

    // The tip's text for a position: a blank, then the number.
    static QString tipText(int position);

protected:
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showTip(int position);
    void hideTip();

    QLabel *m_tip = nullptr;
    QString m_nameFromHint;
};
