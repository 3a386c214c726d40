#pragma once

#include <QHash>
#include <QTabBar>

// The tab strip draws its captions itself: Tahoma 16 px, red on the
// selected tab and grey on the others.
class StationTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit StationTabBar(QWidget *parent = nullptr);

    static QColor captionColour(bool selected);
    static QFont captionFont();

    // Draws one tab's caption with its top-left corner at (left + 5, top + 3).
    void PageControl1DrawTab(QPainter &painter, int index, const QRect &rect, bool selected) const;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Each caption is measured once: the strip asks for the tabs' sizes over
    // and over while the window is put together, and the font never changes.
    mutable QHash<QString, QSize> m_captionSizes;
};
