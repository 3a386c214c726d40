// Bytes on the link, as the simulated module takes them in: fed whole and fed
// in pieces (cut where the first byte says), the parser hands back every byte
// once, as commands or junk, in order; holds back no more than one command's
// worth; and finds the same commands however the bytes were cut.

#include "commands/modulecommandparser.h"

#include <cstdint>
#include <cstdlib>

namespace {

QList<ModuleCommand> commandsOnly(const QList<ModuleCommand> &all)
{
    QList<ModuleCommand> commands;
    for (const ModuleCommand &command : all) {
        if (command.kind != ModuleCommand::Kind::Junk)
            commands.append(command);
    }
    return commands;
}

QList<ModuleCommand> feedAll(ModuleCommandParser &parser, QByteArrayView bytes, qsizetype piece)
{
    QList<ModuleCommand> out;
    QByteArray handedBack;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const QList<ModuleCommand> got = parser.feed(bytes.sliced(at, std::min(piece, bytes.size() - at)));
        for (const ModuleCommand &command : got)
            handedBack += command.bytes;
        out += got;
        if (parser.pending().size() > ModuleCommandParser::MaxCommandLength)
            std::abort();
        if (handedBack + parser.pending() != bytes.first(std::min(at + piece, bytes.size())))
            std::abort();
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0] % 16;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    ModuleCommandParser whole;
    ModuleCommandParser cut;
    const QList<ModuleCommand> once = feedAll(whole, bytes, qMax<qsizetype>(1, bytes.size()));
    const QList<ModuleCommand> pieces = feedAll(cut, bytes, piece);
    if (commandsOnly(once) != commandsOnly(pieces) || whole.pending() != cut.pending())
        std::abort();
    return 0;
}
