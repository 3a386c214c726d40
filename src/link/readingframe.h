#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a module sends: a short text read by character position. There is
// no framing, so whatever one read delivers is one frame; short or
// malformed frames are not rejected, their positions simply read as they
// stand (or as nothing past the end).
struct ReadingFrame
{
    // The received bytes as text, Windows-1252 decoded. The raw-frame field
    // that holds a frame cannot hold a NUL, so the text ends at the first one.
    static QString decode(const QByteArray &bytes);

    // Reads the positions of a frame's text. A frame that carries no reading
    // leaves every other member at its default.
    static ReadingFrame parse(const QString &rawText);

    bool carriesReading = false; // false when the first four characters are exactly "*HEL"
    QString temperatureText; // characters 1..4, every "." replaced by ","
    QString humidityText; // characters 6..7
    std::optional<int> temperature; // characters 1..2 as a whole number
    std::optional<int> humidity; // characters 6..7 as a whole number
};
