#pragma once

#include "modulecommand.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The module's side of the command stream. There is no framing: a command
// starts with its digit and ends at its "|" (the calibration command at
// "*|"), and a read may hold several commands, part of one, or junk.
// Whatever cannot be the start of a command is handed out as junk, so the
// parser never stalls on bad bytes, and it holds back at most one
// unfinished command of MaxCommandLength bytes between reads.
class ModuleCommandParser
{
public:
    // No command the program composes comes near this; a time text in the
    // longest long-time format plus date and interval is under 40 bytes.
    static constexpr qsizetype MaxCommandLength = 64;

    // Takes the next bytes off the link and returns, in arrival order, the
    // commands they complete and the junk between them.
    QList<ModuleCommand> feed(QByteArrayView bytes);

    // Bytes held back as the start of a command not yet complete.
    QByteArray pending() const { return m_pending; }

private:
    enum class Match { Complete, NeedMore, Invalid };
    static Match match(QByteArrayView text, qsizetype &length, ModuleCommand &command);
    static Match matchStep(QByteArrayView text, qsizetype &length, ModuleCommand &command);
    static Match matchLevel(QByteArrayView text, qsizetype &length, ModuleCommand &command);
    static Match matchTime(QByteArrayView text, qsizetype &length, ModuleCommand &command);
    static Match matchReset(QByteArrayView text, qsizetype &length, ModuleCommand &command);
    static Match matchCalibration(QByteArrayView text, qsizetype &length, ModuleCommand &command);

    QByteArray m_pending;
};
