#include "modulecommandparser.h"

#include <algorithm>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Field texts come from text fields: a control character in one means the
// bytes are not a command, and the module should not show them.
bool isControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// Finds the "|" that ends a command whose fields may hold any printable
// byte. -1: not there yet; -2: cannot be a command (a control character, or
// no end within the longest command).
qsizetype findEnd(QByteArrayView text)
{
    const qsizetype limit = std::min(text.size(), ModuleCommandParser::MaxCommandLength);
    for (qsizetype at = 1; at < limit; ++at) {
        if (text[at] == '|')
            return at;
        if (isControl(text[at]))
            return -2;
    }
    return text.size() >= ModuleCommandParser::MaxCommandLength ? -2 : -1;
}

} // namespace

QList<ModuleCommand> ModuleCommandParser::feed(QByteArrayView bytes)
{
    QByteArray text = m_pending + bytes.toByteArray();
    QList<ModuleCommand> out;
    qsizetype junkFrom = -1;
    auto flushJunk = [&](qsizetype to) {
        if (junkFrom < 0)
            return;
        ModuleCommand junk;
        junk.kind = ModuleCommand::Kind::Junk;
        junk.bytes = text.mid(junkFrom, to - junkFrom);
        out << junk;
        junkFrom = -1;
    };

    qsizetype at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c >= '1' && c <= '9') {
            qsizetype length = 0;
            ModuleCommand command;
            const Match found = match(QByteArrayView(text).sliced(at), length, command);
            if (found == Match::Complete) {
                flushJunk(at);
                command.bytes = text.mid(at, length);
                out << command;
                at += length;
                continue;
            }
            if (found == Match::NeedMore)
                break;
        }
        if (junkFrom < 0)
            junkFrom = at;
        ++at;
    }
    flushJunk(at);
    m_pending = text.mid(at);
    return out;
}

ModuleCommandParser::Match ModuleCommandParser::match(QByteArrayView text, qsizetype &length,
                                                      ModuleCommand &command)
{
    switch (text[0]) {
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
        return matchStep(text, length, command);
    case '6':
        return matchLevel(text, length, command);
    case '7':
        return matchTime(text, length, command);
    case '8':
        return matchReset(text, length, command);
    case '9':
        return matchCalibration(text, length, command);
    default:
        return Match::Invalid;
    }
}

// The step digit, ten "*", "|".
ModuleCommandParser::Match ModuleCommandParser::matchStep(QByteArrayView text, qsizetype &length,
                                                          ModuleCommand &command)
{
    constexpr qsizetype size = 12;
    for (qsizetype at = 1; at < std::min(text.size(), size); ++at) {
        if (text[at] != (at < size - 1 ? '*' : '|'))
            return Match::Invalid;
    }
    if (text.size() < size)
        return Match::NeedMore;
    command.kind = ModuleCommand::Kind::BrightnessStep;
    command.number = text[0] - '0';
    length = size;
    return Match::Complete;
}

// "6", one to three digits, eight "*", "|".
ModuleCommandParser::Match ModuleCommandParser::matchLevel(QByteArrayView text, qsizetype &length,
                                                           ModuleCommand &command)
{
    qsizetype at = 1;
    int level = 0;
    while (at < text.size() && isDigit(text[at])) {
        if (at > 3)
            return Match::Invalid;
        level = level * 10 + (text[at] - '0');
        ++at;
    }
    if (at == text.size())
        return Match::NeedMore;
    if (at == 1)
        return Match::Invalid;
    const qsizetype size = at + 9;
    for (; at < std::min(text.size(), size); ++at) {
        if (text[at] != (at < size - 1 ? '*' : '|'))
            return Match::Invalid;
    }
    if (text.size() < size)
        return Match::NeedMore;
    command.kind = ModuleCommand::Kind::BrightnessLevel;
    command.number = level;
    length = size;
    return Match::Complete;
}

// "7", the time text, then for the time-and-date command six date digits and
// three interval digits (none when the interval field had an odd length),
// "|". The time text is the PC's long time format and may hold anything
// printable, so the two are told apart by their ends: a time text ends in at
// most two digits ("14:05:09", "2:05:09 PM"), so a run of six or more digits
// at the end holds a date.
ModuleCommandParser::Match ModuleCommandParser::matchTime(QByteArrayView text, qsizetype &length,
                                                          ModuleCommand &command)
{
    const qsizetype end = findEnd(text);
    if (end == -1)
        return Match::NeedMore;
    if (end < 0)
        return Match::Invalid;
    const QByteArrayView body = text.sliced(1, end - 1);
    qsizetype digits = 0;
    while (digits < body.size() && isDigit(body[body.size() - 1 - digits]))
        ++digits;
    if (digits >= 6) {
        const qsizetype intervalLength = digits >= 9 ? 3 : 0;
        const qsizetype timeLength = body.size() - 6 - intervalLength;
        command.kind = ModuleCommand::Kind::TimeDate;
        command.time = body.first(timeLength).toByteArray();
        command.date = body.sliced(timeLength, 6).toByteArray();
        command.interval = body.last(intervalLength).toByteArray();
    } else {
        command.kind = ModuleCommand::Kind::TimeSet;
        command.time = body.toByteArray();
    }
    length = end + 1;
    return Match::Complete;
}

// "8|".
ModuleCommandParser::Match ModuleCommandParser::matchReset(QByteArrayView text, qsizetype &length,
                                                           ModuleCommand &command)
{
    if (text.size() < 2)
        return Match::NeedMore;
    if (text[1] != '|')
        return Match::Invalid;
    command.kind = ModuleCommand::Kind::Reset;
    length = 2;
    return Match::Complete;
}

// "9", three fields each closed by "*", then "|".
ModuleCommandParser::Match ModuleCommandParser::matchCalibration(QByteArrayView text,
                                                                 qsizetype &length,
                                                                 ModuleCommand &command)
{
    const qsizetype end = findEnd(text);
    if (end == -1)
        return Match::NeedMore;
    if (end < 0)
        return Match::Invalid;
    const QByteArrayView body = text.sliced(1, end - 1);
    if (body.count('*') != 3 || !body.endsWith('*'))
        return Match::Invalid;
    const qsizetype first = body.indexOf('*');
    const qsizetype second = body.indexOf('*', first + 1);
    command.kind = ModuleCommand::Kind::Calibration;
    command.temperatureOffset = body.first(first).toByteArray();
    command.humidityOffset = body.sliced(first + 1, second - first - 1).toByteArray();
    command.clockCalibration = body.sliced(second + 1, body.size() - second - 2).toByteArray();
    length = end + 1;
    return Match::Complete;
}
