#pragma once

#include <QString>

// A control's hint as its balloon shows it: the text before the first "|" is
// the title, the rest the text, blanks kept. A hint without "|" is a title alone.
struct HintText
{
    QString title;
    QString text;

    static HintText split(const QString &hint);

    // Title and text as one line, the way a screen reader or a plain tooltip
    // says it; never the raw form with the bar.
    QString spoken() const;

    bool operator==(const HintText &) const = default;
};
