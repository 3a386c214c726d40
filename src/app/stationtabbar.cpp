/*
 * A tab bar that lets the style draw each tab's shape but paints the caption itself in a fixed
 * font and colour. Tab sizes come from caption measurements, cached by caption text. The first bar
 * constructed installs an accessibility factory that gives StationTabBar objects a
 * TabStripAccessible interface.
 */
#include "stationtabbar.h"

#include "widgets/formstyle.h"
#include "widgets/shownchildrennotifier.h"
#include "widgets/tabstripaccessible.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace {

// Screen readers meet the tabs and only the strip's shown controls: Qt's own
// presentation of a tab strip lists its scroll arrows even while hidden.
QAccessibleInterface *tabStripAccessible(const QString &className, QObject *object)
{
    // The class name is checked before the cast; any other object gets nullptr, and Qt then uses
    // its own interfaces.
    if (className == QLatin1String(StationTabBar::staticMetaObject.className())) {
        if (auto *bar = qobject_cast<StationTabBar *>(object))
            return new TabStripAccessible(bar);
    }
    return nullptr;
}

void installAccessibleFactoryOnce()
{
    // A function-local static is initialised once, so the factory is installed only on the first
    // construction, however many bars are made.
    static const bool installed = [] {
        QAccessible::installFactory(&tabStripAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

StationTabBar::StationTabBar(QWidget *parent)
    : QTabBar(parent)
{
    installAccessibleFactoryOnce();
    new ShownChildrenNotifier(this);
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
    // Example: a tab at (0, 0, 80, 26) gives a text rect of (5, 3, 80, 26); the width and height
    // stay the tab's own, so only the corner moves.
    const QRect textRect(rect.left() + 5, rect.top() + 3, rect.width(), rect.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, tabText(index));
}

QSize StationTabBar::tabSizeHint(int index) const
{
    const QString caption = tabText(index);
    // The cache key is the caption text, so tabs with the same caption share one measurement; the
    // hash is mutable because this method is const.
    auto known = m_captionSizes.constFind(caption);
    if (known == m_captionSizes.cend())
        known = m_captionSizes.insert(
            caption, QFontMetrics(captionFont()).size(Qt::TextSingleLine, caption));
    const QSize text = *known;
    // Adds 18 px to the width and 10 px to the height, with at least 26 px of height. Example: a
    // 50x19 caption gives 68x29, and a 50x12 one gives 68x26.
    return {text.width() + 18, std::max(text.height() + 10, 26)};
}

void StationTabBar::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        // The style then draws only the tab shape, and PageControl1DrawTab paints the caption on
        // top.
        option.text.clear(); // the caption is ours to draw
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        PageControl1DrawTab(painter, i, tabRect(i), i == currentIndex());
    }
}
