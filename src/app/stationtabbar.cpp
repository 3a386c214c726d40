#include "stationtabbar.h"

#include "widgets/formstyle.h"

#include <QFontMetrics>
#include <QStyleOptionTab>
#include <QStylePainter>

StationTabBar::StationTabBar(QWidget *parent)
    : QTabBar(parent)
{
    setFont(captionFont());
    setDrawBase(true);
}

QColor StationTabBar::captionColour(bool selected)
{
    return selected ? FormStyle::Red : FormStyle::Gray;
}

QFont StationTabBar::captionFont()
{
    return FormStyle::tahoma(16);
}

void StationTabBar::PageControl1DrawTab(QPainter &painter, int index, const QRect &rect,
                                        bool selected) const
{
    painter.setFont(captionFont());
    painter.setPen(captionColour(selected));
    const QRect textRect(rect.left() + 5, rect.top() + 3, rect.width(), rect.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, tabText(index));
}

QSize StationTabBar::tabSizeHint(int index) const
{
    const QFontMetrics metrics(captionFont());
    const QSize text = metrics.size(Qt::TextSingleLine, tabText(index));
    return {text.width() + 18, std::max(text.height() + 10, 26)};
}

void StationTabBar::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        option.text.clear(); // the caption is ours to draw
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        PageControl1DrawTab(painter, i, tabRect(i), i == currentIndex());
    }
}
