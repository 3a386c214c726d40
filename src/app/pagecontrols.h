#pragma once

#include <QString>

class QLineEdit;
class QWidget;
class ShadowButton;

// How a station page makes its controls: one look for each kind.
namespace PageControls {

// A broad track lit from the bottom up to a wide thumb, so the brightness
// slider reads as a brightness control across the whole panel.
extern const char BrightnessSliderLook[];

// A control with no caption or label of its own is named by its hint.
void applyHint(QWidget *widget, const QString &hint, bool nameFromHint);

// A one-line field without an input limit.
QLineEdit *makeField(const QString &name, const QString &text, QWidget *parent);

// Lime digits on black, right-aligned, named by its hint.
QLineEdit *makeReadingField(const QString &name, const QString &text, const QString &hint,
                            QWidget *parent);

// A shadowed Tahoma button; an empty hint gives none.
ShadowButton *makeButton(const QString &name, const QString &caption, const QString &hint,
                         int fontPixels, QWidget *parent);

} // namespace PageControls
