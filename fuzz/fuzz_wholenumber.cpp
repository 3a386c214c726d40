// Whole-number conversion against a plain reference: blanks, a sign, then
// decimal digits or hex digits after "$", "x" or "0x", checked with 64-bit
// arithmetic on the whole text at once.

#include "base/wholenumber.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// The plain model that parseWholeNumber must match exactly, nullopt for every text it rejects
// included.
std::optional<int> reference(const QString &text)
{
    qsizetype at = 0;
    // Only spaces count as leading blanks; a tab falls through to the digit check and is rejected.
    while (at < text.size() && text.at(at) == u' ')
        ++at;
    bool negative = false;
    // At most one sign; the postfix increment steps past it.
    if (at < text.size() && (text.at(at) == u'-' || text.at(at) == u'+'))
        negative = text.at(at++) == u'-';
    int base = 10;
    const QString rest = text.mid(at);
    QString digits = rest;
    // "$", "x" or "X" start hex digits. "0x" is a prefix only when something follows it; bare "0x"
    // leaves no digits and so gives nullopt.
    if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X')) {
        base = 16;
        digits = rest.mid(1);
    } else if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) && rest.size() > 2) {
        base = 16;
        digits = rest.mid(2);
    } else if (rest.compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
        base = 16;
        digits = QString();
    }
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        const bool decimal = c >= u'0' && c <= u'9';
        const bool hex = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!decimal && !(base == 16 && hex))
            return std::nullopt;
    }
    // Leading zeros do not count towards the size.
    bool ok = false;
    QString significant = digits;
    // Keeps one zero: "0007" becomes "7" and "000" becomes "0".
    while (significant.size() > 1 && significant.startsWith(u'0'))
        significant.remove(0, 1);
    // More than 10 significant digits cannot fit in 32 bits in either base. Ten digits still fit
    // in 64 bits, so the range checks below do the rest.
    if (significant.size() > 10)
        return std::nullopt;
    const qint64 value = significant.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    if (base == 16) {
        if (value > 0xFFFFFFFFll)
            return std::nullopt;
        // Hex is taken as a 32-bit pattern: "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives 1.
        const qint64 bits = qint32(quint32(value));
        return int(negative ? -bits : bits);
    }
    // A minus allows one more: "-2147483648" parses, while "2147483648" is rejected.
    if (value > qint64(INT32_MAX) + (negative ? 1 : 0))
        return std::nullopt;
    return int(negative ? -value : value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto value = parseWholeNumber(text);
    const auto expected = reference(text);
    if (value != expected)
        std::abort();
    // Never overflows, whatever the text.
    (void)leadingDigitsValue(text);
    return 0;
}
