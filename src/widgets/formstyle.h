#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QWidget>

// The named colours and the Tahoma font the windows are drawn with, kept in
// one place so every window shows the same red, silver and lettering.
namespace FormStyle {

inline constexpr QColor Black(0x00, 0x00, 0x00);
inline constexpr QColor Gray(0x80, 0x80, 0x80);
inline constexpr QColor Green(0x00, 0x80, 0x00);
inline constexpr QColor Lime(0x00, 0xff, 0x00);
inline constexpr QColor Maroon(0x80, 0x00, 0x00);
inline constexpr QColor Navy(0x00, 0x00, 0x80);
inline constexpr QColor Red(0xff, 0x00, 0x00);
inline constexpr QColor Silver(0xc0, 0xc0, 0xc0);
inline constexpr QColor White(0xff, 0xff, 0xff);
inline constexpr QColor Yellow(0xff, 0xff, 0x00);

inline QFont tahoma(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Lettering, and a background where given, in colours of the control's own,
// set through its palette: a style sheet to the same effect costs the control
// a style of its own, polished and consulted at every paint.
inline void setColours(QWidget *widget, QPalette::ColorRole textRole, const QColor &text,
                       QPalette::ColorRole backgroundRole = QPalette::NoRole,
                       const QColor &background = {})
{
    QPalette palette = widget->palette();
    palette.setColor(textRole, text);
    if (backgroundRole != QPalette::NoRole)
        palette.setColor(backgroundRole, background);
    widget->setPalette(palette);
}

} // namespace FormStyle
