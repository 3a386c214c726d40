#include "pagecontrols.h"

#include "base/hinttext.h"
#include "widgets/balloonhints.h"
#include "widgets/formstyle.h"
#include "widgets/shadowbutton.h"

#include <QLineEdit>

#include <limits>

using FormStyle::tahoma;

namespace PageControls {

const char BrightnessSliderLook[]
    = "QSlider::groove:vertical { width: 22px; border: 1px solid #404040; border-radius: 11px;"
      " background: #3a3a3a; }"
      "QSlider::add-page:vertical { border: 1px solid #404040; border-radius: 11px;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff6a0, stop:1 #e0a000); }"
      "QSlider::sub-page:vertical { border: 1px solid #404040; border-radius: 11px;"
      " background: #3a3a3a; }"
      "QSlider::handle:vertical { height: 28px; margin: 0 -42px; border: 1px solid #303030;"
      " border-radius: 5px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
      " stop:0 #fafafa, stop:0.5 #c8c8c8, stop:1 #9a9a9a); }"
      "QSlider::handle:vertical:focus { border: 2px solid #1e5ac8; }";

void applyHint(QWidget *widget, const QString &hint, bool nameFromHint)
{
    BalloonHints::setHint(widget, hint);
    if (nameFromHint)
        widget->setAccessibleName(HintText::split(hint).spoken());
}

QLineEdit *makeField(const QString &name, const QString &text, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    // The module and the settings decide what these fields hold, not an input limit.
    field->setMaxLength(std::numeric_limits<int>::max());
    // The text last: a field lays out its text anew at each change of limit or font.
    field->setText(text);
    return field;
}

QLineEdit *makeReadingField(const QString &name, const QString &text, const QString &hint,
                            QWidget *parent)
{
    QLineEdit *field = makeField(name, QString(), parent);
    field->setFont(tahoma(27));
    // Lime on black without a frame, the text a pixel in from each edge.
    FormStyle::setColours(field, QPalette::Text, FormStyle::Lime, QPalette::Base, FormStyle::Black);
    field->setFrame(false);
    field->setTextMargins(1, 1, 1, 1);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    applyHint(field, hint, true);
    field->setText(text);
    return field;
}

ShadowButton *makeButton(const QString &name, const QString &caption, const QString &hint,
                         int fontPixels, QWidget *parent)
{
    auto *button = new ShadowButton(caption, parent);
    button->setObjectName(name);
    button->setFont(tahoma(fontPixels));
    if (!hint.isEmpty())
        applyHint(button, hint, false);
    return button;
}

} // namespace PageControls
