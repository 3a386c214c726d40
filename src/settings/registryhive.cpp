#include "registryhive.h"

#include "base/wholenumber.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <QtEndian>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {

constexpr auto Header = QLatin1StringView("Windows Registry Editor Version 5.00");
constexpr auto Root = QLatin1StringView("HKEY_CURRENT_USER");
constexpr QChar Separator = QLatin1Char('\\');

// Hex lists are wrapped, like regedit's, to keep lines within 80 columns: at
// most 77 characters before the continuation backslash.
constexpr qsizetype HexLineLimit = 77;
constexpr auto HexIndent = QLatin1StringView("  ");

// One trailing backslash is tolerated, as the registry's own calls do.
QString normalizedPath(const QString &path)
{
    return path.endsWith(Separator) ? path.chopped(1) : path;
}

using Folded = QVarLengthArray<char16_t, 128>;

// The same case folding, code point by code point, that a case-insensitive
// compare uses: names equal without regard to letter case fold alike.
Folded caseFolded(QStringView name)
{
    Folded folded;
    folded.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name.at(i).unicode();
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z')
                c += 'a' - 'A';
            folded.append(char16_t(c));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), name.at(++i).unicode());
        c = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(c)) {
            folded.append(QChar::highSurrogate(c));
            folded.append(QChar::lowSurrogate(c));
        } else {
            folded.append(char16_t(c));
        }
    }
    return folded;
}

// A hash that names equal without regard to letter case share. The seed
// differs from run to run, so a file cannot be made of names that collide.
size_t foldedHash(QStringView name)
{
    const Folded folded = caseFolded(name);
    return qHashBits(folded.constData(), size_t(folded.size()) * sizeof(char16_t),
                     QHashSeed::globalSeed());
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isControl(QChar c)
{
    // ASCII, by far the most common, without the table lookup.
    if (c.unicode() < 0x7f)
        return c.unicode() < 0x20;
    return c.category() == QChar::Other_Control;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// A code unit of either kind of text, for comparing with ASCII.
char16_t unit(char c)
{
    return uchar(c);
}

char16_t unit(QChar c)
{
    return c.unicode();
}

// 1 to maxDigits hexadecimal digits and nothing else.
template<typename View>
std::optional<quint32> parseHex(View text, qsizetype maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    quint32 value = 0;
    for (const auto c : text) {
        const int digit = hexDigitValue(QChar(unit(c)));
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint32(digit);
    }
    return value;
}

QString quoted(const QString &text)
{
    QString result;
    result.reserve(text.size() + 2);
    result += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            result += Separator;
        result += c;
    }
    result += QLatin1Char('"');
    return result;
}

// Whether parsing builds values or only checks that they would parse: a
// file is checked whole first, and its values are built when first asked for.
enum class Mode { Check, Build };

// Reads a quoted text starting at `at` (the opening quote); on success `at` is
// just past the closing quote. Only \\ and \" are escapes. Checking builds no
// text and gives an empty one.
template<Mode mode, typename View>
std::optional<QString> readQuoted(View line, qsizetype &at)
{
    if (at >= line.size() || line.at(at) != QLatin1Char('"'))
        return std::nullopt;
    QString text;
    qsizetype runStart = at + 1;
    const auto *chars = line.data();
    for (qsizetype i = at + 1; i < line.size(); ++i) {
        const char16_t c = unit(chars[i]);
        if (c == '"') {
            if constexpr (mode == Mode::Build)
                text += line.sliced(runStart, i - runStart);
            at = i + 1;
            return text;
        }
        if (c == '\\') {
            if constexpr (mode == Mode::Build)
                text += line.sliced(runStart, i - runStart);
            if (++i >= line.size())
                return std::nullopt;
            const QChar escaped(unit(line.at(i)));
            if (escaped != Separator && escaped != QLatin1Char('"'))
                return std::nullopt;
            if constexpr (mode == Mode::Build)
                text += escaped;
            runStart = i + 1;
        }
    }
    return std::nullopt;
}

template<typename View>
qsizetype skipBlanks(View line, qsizetype at)
{
    while (at < line.size() && isBlank(QChar(unit(line.at(at)))))
        ++at;
    return at;
}

template<typename View>
bool onlyBlanksFrom(View line, qsizetype at)
{
    return skipBlanks(line, at) == line.size();
}

// The quoted form holds a REG_SZ losslessly only when its data is exactly the
// text plus one terminating zero and the text survives a line of UTF-8.
bool fitsQuotedForm(const RegistryValue &value)
{
    if (value.kind != RegistryValue::String || value.data.size() < 2 || value.data.size() % 2 != 0)
        return false;
    const QString text = value.text();
    if (text.size() != value.data.size() / 2 - 1 || !QStringView(text).isValidUtf16())
        return false;
    return std::none_of(text.cbegin(), text.cend(), isControl);
}

void appendHexForm(QString &out, qsizetype column, const QByteArray &data)
{
    static constexpr char Digits[] = "0123456789abcdef";
    out.reserve(out.size() + data.size() * 3 + data.size() / 24 * 4 + 4);
    bool bytesOnLine = false;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const bool last = i + 1 == data.size();
        const qsizetype width = last ? 2 : 3;
        if (bytesOnLine && column + width > HexLineLimit) {
            out += Separator;
            out += QLatin1Char('\n');
            out += HexIndent;
            column = HexIndent.size();
        }
        const auto byte = quint8(data.at(i));
        out += QLatin1Char(Digits[byte >> 4]);
        out += QLatin1Char(Digits[byte & 0xf]);
        if (!last)
            out += QLatin1Char(',');
        column += width;
        bytesOnLine = true;
    }
}

void appendValueLine(QString &out, const RegistryValue &value)
{
    const qsizetype lineStart = out.size();
    if (value.name.isEmpty())
        out += QLatin1Char('@');
    else
        out += quoted(value.name);
    out += QLatin1Char('=');
    if (fitsQuotedForm(value)) {
        out += quoted(value.text());
    } else if (const auto number = value.dwordValue()) {
        out += QStringLiteral("dword:");
        out += QString::number(*number, 16).rightJustified(8, QLatin1Char('0'));
    } else {
        out += value.kind == RegistryValue::Binary ? QStringLiteral("hex:")
                                                   : QStringLiteral("hex(%1):").arg(value.kind, 0, 16);
        appendHexForm(out, out.size() - lineStart, value.data);
    }
    out += QLatin1Char('\n');
}

qsizetype lineFeedFrom(QLatin1StringView text, qsizetype from)
{
    const void *found = std::memchr(text.data() + from, '\n', size_t(text.size() - from));
    return found ? static_cast<const char *>(found) - text.data() : -1;
}

qsizetype lineFeedFrom(QStringView text, qsizetype from)
{
    return text.indexOf(QLatin1Char('\n'), from);
}

// The file, handed out line by line without copying: as bytes when it is all
// ASCII, else decoded.
template<typename View>
class Lines
{
public:
    explicit Lines(View text, qsizetype from = 0)
        : m_text(text)
        , m_at(from)
    {
    }
    bool atEnd() const { return m_at > m_text.size(); }
    View next()
    {
        qsizetype end = lineFeedFrom(m_text, m_at);
        if (end < 0)
            end = m_text.size();
        View line = m_text.sliced(m_at, end - m_at);
        m_at = end + 1;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        return line;
    }
    // Where the next line starts; past the end after the last one.
    qsizetype position() const { return m_at; }

private:
    View m_text;
    qsizetype m_at = 0;
};

constexpr auto HexValues = [] {
    std::array<qint8, 128> values {};
    values.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        values[c] = qint8(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) {
        values[c] = qint8(c - 'a' + 10);
        values[c - 'a' + 'A'] = qint8(c - 'a' + 10);
    }
    return values;
}();

int hexValue(char16_t c)
{
    return c < HexValues.size() ? HexValues[c] : -1;
}

// Comma-separated bytes of one or two hex digits, blanks around each allowed;
// a list of blanks only is no bytes. Checking gives no bytes.
template<Mode mode, typename View>
std::optional<QByteArray> parseHexList(View list)
{
    QByteArray bytes;
    const auto *chars = list.data();
    const qsizetype size = list.size();
    const auto skipSpace = [&](qsizetype at) {
        while (at < size && QChar::isSpace(unit(chars[at])))
            ++at;
        return at;
    };
    qsizetype at = skipSpace(0);
    if (at == size)
        return bytes;
    if constexpr (mode == Mode::Build)
        bytes.reserve(size / 3 + 1);
    while (true) {
        // Most lists are "hh," over and over: those go by without the general steps.
        for (int high, low; at + 3 <= size && (high = hexValue(unit(chars[at]))) >= 0
             && (low = hexValue(unit(chars[at + 1]))) >= 0 && unit(chars[at + 2]) == ',';
             at += 3) {
            if constexpr (mode == Mode::Build)
                bytes.append(char(high * 16 + low));
        }
        at = skipSpace(at);
        int value = 0;
        int digits = 0;
        for (int digit; at < size && (digit = hexValue(unit(chars[at]))) >= 0; ++at) {
            if (++digits > 2)
                return std::nullopt;
            value = value * 16 + digit;
        }
        if (digits == 0)
            return std::nullopt;
        if constexpr (mode == Mode::Build)
            bytes.append(char(value));
        at = skipSpace(at);
        if (at == size)
            return bytes;
        if (unit(chars[at]) != ',')
            return std::nullopt;
        ++at;
    }
}

// A hex list continued over several lines is joined into one of these.
template<typename View>
struct Joined;

template<>
struct Joined<QStringView>
{
    QString text;
    void append(QStringView part) { text += part; }
    QStringView view() const { return text; }
};

template<>
struct Joined<QLatin1StringView>
{
    QByteArray text;
    void append(QLatin1StringView part) { text.append(part.data(), part.size()); }
    QLatin1StringView view() const { return QLatin1StringView(text); }
};

template<typename View>
void chopTrailingSpace(Joined<View> &joined)
{
    qsizetype size = joined.text.size();
    while (size > 0 && QChar::isSpace(unit(joined.text.at(size - 1))))
        --size;
    joined.text.truncate(size);
}

// Parses the data part of a value line (after the '='). A hex list may go on
// over the following lines, which are taken from `lines`.
template<Mode mode, typename View>
std::optional<RegistryValue> parseData(Lines<View> &lines, View data)
{
    RegistryValue value;
    if (data.startsWith(QLatin1Char('"'))) {
        qsizetype at = 0;
        const auto text = readQuoted<mode>(data, at);
        if (!text || !onlyBlanksFrom(data, at))
            return std::nullopt;
        if constexpr (mode == Mode::Build)
            return RegistryValue::string(QString(), *text);
        return value;
    }
    if (data.startsWith(QLatin1StringView("dword:"), Qt::CaseInsensitive)) {
        const auto number = parseHex(data.mid(6).trimmed(), 8);
        if (!number)
            return std::nullopt;
        if constexpr (mode == Mode::Build)
            return RegistryValue::dword(QString(), *number);
        return value;
    }
    if (!data.startsWith(QLatin1StringView("hex"), Qt::CaseInsensitive))
        return std::nullopt;

    View rest = data.mid(3);
    if (rest.startsWith(QLatin1Char('('))) {
        const qsizetype close = rest.indexOf(QLatin1Char(')'));
        if (close < 0)
            return std::nullopt;
        const auto kind = parseHex(rest.mid(1, close - 1), 8);
        if (!kind)
            return std::nullopt;
        value.kind = *kind;
        rest = rest.mid(close + 1);
    } else {
        value.kind = RegistryValue::Binary;
    }
    if (!rest.startsWith(QLatin1Char(':')))
        return std::nullopt;

    // Continuation lines are gathered once, each trimmed, into one list.
    View first = rest.mid(1).trimmed();
    std::optional<QByteArray> bytes;
    if (!first.endsWith(QLatin1Char('\\'))) {
        bytes = parseHexList<mode>(first);
    } else {
        Joined<View> list;
        list.append(first);
        while (list.view().endsWith(QLatin1Char('\\'))) {
            list.text.chop(1);
            if (lines.atEnd())
                return std::nullopt;
            list.append(lines.next().trimmed());
            chopTrailingSpace(list);
        }
        bytes = parseHexList<mode>(list.view());
    }
    if (!bytes)
        return std::nullopt;
    value.data = std::move(*bytes);
    return value;
}

template<Mode mode, typename View>
std::optional<RegistryValue> parseValueLine(Lines<View> &lines, View line)
{
    qsizetype at = skipBlanks(line, 0);
    QString name;
    if (at < line.size() && line.at(at) == QLatin1Char('@')) {
        ++at;
    } else {
        auto quotedName = readQuoted<mode>(line, at);
        if (!quotedName)
            return std::nullopt;
        name = std::move(*quotedName);
    }
    at = skipBlanks(line, at);
    if (at >= line.size() || line.at(at) != QLatin1Char('='))
        return std::nullopt;
    at = skipBlanks(line, at + 1);

    auto value = parseData<mode>(lines, line.mid(at));
    if (value)
        value->name = std::move(name);
    return value;
}

// How many opening brackets there are when every byte is ASCII, else
// nothing; a section begins with one, so this bounds the number of sections.
std::optional<qsizetype> asciiBrackets(QByteArrayView bytes)
{
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    qsizetype brackets = 0;
    bool ascii = true;
#if defined(__SSE2__)
    const __m128i bracket = _mm_set1_epi8('[');
    while (end - at >= 64) {
        // Each byte of `counts` gains up to four a step and holds up to 255.
        const char *const stop = at + std::min<qsizetype>((end - at) / 64, 63) * 64;
        __m128i high = _mm_setzero_si128();
        __m128i counts = _mm_setzero_si128();
        for (; at != stop; at += 64) {
            const auto *chunks = reinterpret_cast<const __m128i *>(at);
            const __m128i a = _mm_loadu_si128(chunks);
            const __m128i b = _mm_loadu_si128(chunks + 1);
            const __m128i c = _mm_loadu_si128(chunks + 2);
            const __m128i d = _mm_loadu_si128(chunks + 3);
            high = _mm_or_si128(high, _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)));
            counts = _mm_sub_epi8(
                counts,
                _mm_add_epi8(_mm_add_epi8(_mm_cmpeq_epi8(a, bracket), _mm_cmpeq_epi8(b, bracket)),
                             _mm_add_epi8(_mm_cmpeq_epi8(c, bracket), _mm_cmpeq_epi8(d, bracket))));
        }
        if (_mm_movemask_epi8(high) != 0)
            return std::nullopt;
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        brackets += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    }
#endif
    for (; at != end; ++at) {
        ascii = ascii && uchar(*at) < 0x80;
        brackets += *at == '[';
    }
    if (!ascii)
        return std::nullopt;
    return brackets;
}

// Byte-wise steps on eight bytes of ASCII at once. Each byte stays below 0x80,
// so no sum below carries into the next byte; a result marks a byte by its
// top bit.
constexpr quint64 Ones = 0x0101010101010101ull;
constexpr quint64 Tops = 0x8080808080808080ull;

quint64 load8(const char *at)
{
    quint64 word;
    std::memcpy(&word, at, 8);
    return qFromLittleEndian(word);
}

// The first `count` (below 8) bytes, the others zero.
quint64 loadTail(const char *at, qsizetype count)
{
    quint64 word = 0;
    for (qsizetype i = count; i-- > 0;)
        word = word << 8 | uchar(at[i]);
    return word;
}

// As load8() and loadTail() would read `count` bytes of a text known when
// compiling, from `from`.
constexpr quint64 wordOf(std::string_view text, std::size_t from, std::size_t count = 8)
{
    quint64 word = 0;
    for (std::size_t i = count; i-- > 0;)
        word = word << 8 | uchar(text[from + i]);
    return word;
}

// Bytes at least c.
quint64 atLeast(quint64 word, char c)
{
    return (word + (0x80 - uchar(c)) * Ones) & Tops;
}

quint64 equalTo(quint64 word, char c)
{
    return ~((word ^ (uchar(c) * Ones)) + 0x7f * Ones) & Tops;
}

quint64 hexDigits(quint64 word)
{
    const quint64 lower = word | 0x20 * Ones;
    return (atLeast(word, '0') & ~atLeast(word, '9' + 1))
        | (atLeast(lower, 'a') & ~atLeast(lower, 'f' + 1));
}

// A..Z to a..z, the rest as it is.
quint64 foldAscii(quint64 word)
{
    return word | (atLeast(word, 'A') & ~atLeast(word, 'Z' + 1)) >> 2;
}

int firstMarked(quint64 marks)
{
    return std::countr_zero(marks) / 8;
}

// The first `count` bytes (at most 8) of the `available` from `at`, the others zero.
quint64 loadPart(const char *at, qsizetype count, qsizetype available)
{
    if (available < 8)
        return loadTail(at, count);
    return count == 8 ? load8(at) : load8(at) & ((quint64(1) << 8 * count) - 1);
}

// How many bytes two texts begin with alike.
qsizetype sameBytes(const char *a, qsizetype aSize, const char *b, qsizetype bSize)
{
    const qsizetype size = std::min(aSize, bSize);
    qsizetype at = 0;
    for (; size - at >= 8; at += 8) {
        if (const quint64 differ = load8(a + at) ^ load8(b + at))
            return at + firstMarked(differ);
    }
    while (at < size && a[at] == b[at])
        ++at;
    return at;
}

// One step of a key path's hash, over a word of a name or a name's end. The
// rotation brings the well-mixed high bits down, where slots are taken from.
quint64 hashStep(quint64 h, quint64 word)
{
    return std::rotl((h ^ word) * 0x9e3779b97f4a7c15ull, 29);
}

// A name ends with how many bytes its last, partial word held (none when
// its words were full).
quint64 hashEnd(quint64 h, qsizetype size)
{
    return hashStep(h, quint64(size % 8) << 56 | 0x5c);
}

// The hash of a key path, built name by name from its parent's (the seed for
// the root), over the UTF-8 of each case-folded name; ASCII text is folded
// here on the way. It also serves as the state the path's children go on
// from.
template<bool foldHere>
Q_ALWAYS_INLINE quint64 childHash(quint64 parent, const char *at, qsizetype size,
                                  const char *readableEnd)
{
    quint64 h = parent;
    const auto step = [&](quint64 word) {
        if constexpr (foldHere)
            word = foldAscii(word);
        h = hashStep(h, word);
    };
    for (; size >= 8; at += 8, size -= 8)
        step(load8(at));
    if (size > 0)
        step(loadPart(at, size, readableEnd - at));
    return hashEnd(h, size);
}

// childHash() of the ASCII name from `at` to the first backslash or
// `pathEnd`, found on the way; where it ends goes to `nameEnd`.
Q_ALWAYS_INLINE quint64 nameHash(quint64 parent, const char *at, const char *pathEnd,
                                 const char *readableEnd, const char *&nameEnd)
{
    quint64 h = parent;
    const char *const start = at;
    while (true) {
        const qsizetype readable = readableEnd - at;
        const quint64 word = readable >= 8 ? load8(at) : loadTail(at, readable);
        const quint64 separators = equalTo(word, '\\');
        const qsizetype left = pathEnd - at;
        qsizetype size = separators ? firstMarked(separators) : 8;
        size = std::min(size, left);
        if (size == 8) {
            h = hashStep(h, foldAscii(word));
            at += 8;
            continue;
        }
        if (size > 0)
            h = hashStep(h, foldAscii(word & ((quint64(1) << 8 * size) - 1)));
        at += size;
        break;
    }
    nameEnd = at;
    return hashEnd(h, at - start);
}

quint64 childHash(quint64 parent, QStringView name)
{
    QVarLengthArray<char, 256> bytes;
    bytes.reserve(name.size());
    bool ascii = true;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
        bytes.append(char(c.unicode()));
    }
    if (ascii)
        return childHash<true>(parent, bytes.constData(), bytes.size(),
                               bytes.constData() + bytes.size());
    const Folded folded = caseFolded(name);
    const QByteArray utf8 = QStringView(folded.constData(), folded.size()).toUtf8();
    return childHash<false>(parent, utf8.constData(), utf8.size(), utf8.constData() + utf8.size());
}

// Equal ASCII without regard to letter case.
bool sameAscii(const char *a, const char *b, qsizetype size)
{
    for (; size >= 8; a += 8, b += 8, size -= 8) {
        if (foldAscii(load8(a)) != foldAscii(load8(b)))
            return false;
    }
    return size == 0 || foldAscii(loadTail(a, size)) == foldAscii(loadTail(b, size));
}

bool isHexDigit(char c)
{
    return hexValue(uchar(c)) >= 0;
}

// Past up to 8 hex digits from `at`.
const char *skipHexDigits(const char *at, const char *end)
{
    if (end - at >= 8) {
        const quint64 others = hexDigits(load8(at)) ^ Tops;
        return at + (others ? firstMarked(others) : 8);
    }
    const char *const start = at;
    while (at != end && at - start < 8 && isHexDigit(*at))
        ++at;
    return at;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

const char *skipBlanks(const char *at, const char *end)
{
    while (at != end && isBlank(*at))
        ++at;
    return at;
}

// The quick steps below read the common forms of an ASCII file. Each gives
// where the line (or its last continuation line) ends, past its line feed, or
// nothing when the line is anything else: the general steps then decide, so a
// file reads the same either way.

// Past the end of a line from `at`, where only blanks may be left; `end` for
// the last line.
const char *lineEnd(const char *at, const char *end)
{
    at = skipBlanks(at, end);
    if (at == end)
        return end;
    if (*at == '\n')
        return at + 1;
    if (*at == '\r') {
        if (at + 1 == end)
            return end;
        if (at[1] == '\n')
            return at + 2;
    }
    return nullptr;
}

// The first quote, backslash or line feed from `at`, or `end`.
const char *findQuoteEscapeOrLineFeed(const char *at, const char *end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i escape = _mm_set1_epi8('\\');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i found = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, escape)),
            _mm_cmpeq_epi8(bytes, lineFeed));
        if (const int marks = _mm_movemask_epi8(found))
            return at + std::countr_zero(unsigned(marks));
    }
#endif
    for (; end - at >= 8; at += 8) {
        const quint64 word = load8(at);
        if (const quint64 marks = equalTo(word, '"') | equalTo(word, '\\') | equalTo(word, '\n'))
            return at + firstMarked(marks);
    }
    while (at != end && *at != '"' && *at != '\\' && *at != '\n')
        ++at;
    return at;
}

// Past the closing quote of a quoted text on one line.
const char *skipQuoted(const char *at, const char *end)
{
    ++at;
    while (true) {
        at = findQuoteEscapeOrLineFeed(at, end);
        if (at == end || *at == '\n')
            return nullptr;
        if (*at == '"')
            return at + 1;
        if (end - at < 2 || (at[1] != '"' && at[1] != '\\'))
            return nullptr;
        at += 2;
    }
}

// Past a run of "hh," (two hex digits and a comma).
const char *skipHexTriples(const char *at, const char *end)
{
#if defined(__SSE2__)
    // Sixteen bytes at a time; 16 is 1 more than a multiple of 3, so the
    // places of the commas shift by one each step and repeat every third.
    const __m128i commas[3] = {_mm_setr_epi8(0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0),
                               _mm_setr_epi8(0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0),
                               _mm_setr_epi8(-1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1)};
    const auto between = [](__m128i bytes, char low, char high) {
        // Bytes of ASCII compare alike signed or not.
        return _mm_andnot_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(high)),
                                _mm_cmpgt_epi8(bytes, _mm_set1_epi8(char(low - 1))));
    };
    const char *const start = at;
    for (int step = 0; end - at >= 16; at += 16, step = step == 2 ? 0 : step + 1) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i hex = _mm_or_si128(
            between(bytes, '0', '9'), between(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 'f'));
        const __m128i comma = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(','));
        // Each byte must be what its place asks for.
        const int right = _mm_movemask_epi8(
            _mm_or_si128(_mm_and_si128(comma, commas[step]), _mm_andnot_si128(commas[step], hex)));
        if (right != 0xffff) {
            at += std::countr_zero(unsigned(~right));
            break;
        }
    }
    // Back to the start of the triple where the run ended.
    at = start + (at - start) / 3 * 3;
#else
    constexpr quint64 Commas[3]
        = {0x0000800000800000ull, 0x0080000080000080ull, 0x8000008000008000ull};
    for (; end - at >= 24; at += 24) {
        quint64 wrong = 0;
        for (int i = 0; i < 3; ++i) {
            const quint64 word = load8(at + 8 * i);
            wrong |= ((hexDigits(word) & ~Commas[i]) | (equalTo(word, ',') & Commas[i])) ^ Tops;
        }
        if (wrong)
            break;
    }
#endif
    while (end - at >= 3 && isHexDigit(at[0]) && isHexDigit(at[1]) && at[2] == ',')
        at += 3;
    return at;
}

// A list of "hh" bytes, wrapped as this class writes it.
const char *skipHexList(const char *at, const char *end)
{
    at = skipBlanks(at, end);
    const char *lineStart = at;
    while (true) {
        at = skipHexTriples(at, end);
        if (end - at >= 2 && isHexDigit(at[0]) && isHexDigit(at[1]))
            return lineEnd(at + 2, end);
        if (at == end || *at != '\\' || at == lineStart || at[-1] != ',')
            return nullptr;
        const char *next = lineEnd(at + 1, end);
        if (!next || next >= end)
            return nullptr;
        at = skipBlanks(next, end);
        if (at == next || at == end || !isHexDigit(*at))
            return nullptr;
        lineStart = at;
    }
}

bool startsWithFolded(const char *at, const char *end, QLatin1StringView lower)
{
    const qsizetype size = lower.size();
    if (end - at < size)
        return false;
    if (size <= 8 && end - at >= 8) {
        const quint64 mask = size == 8 ? ~quint64(0) : (quint64(1) << 8 * size) - 1;
        return (foldAscii(load8(at)) & mask) == loadTail(lower.data(), size);
    }
    for (qsizetype i = 0; i < size; i += 8) {
        const qsizetype count = std::min<qsizetype>(8, size - i);
        if (foldAscii(loadPart(at + i, count, end - at - i))
            != loadPart(lower.data() + i, count, size - i))
            return false;
    }
    return true;
}

// The data of a value line, from after its '=' and blanks.
const char *skipData(const char *at, const char *end)
{
    if (at == end)
        return nullptr;
    if (*at == '"') {
        at = skipQuoted(at, end);
        return at ? lineEnd(at, end) : nullptr;
    }
    if (startsWithFolded(at, end, QLatin1StringView("dword:"))) {
        const char *digits = skipBlanks(at + 6, end);
        at = skipHexDigits(digits, end);
        return at == digits ? nullptr : lineEnd(at, end);
    }
    if (!startsWithFolded(at, end, QLatin1StringView("hex")))
        return nullptr;
    at += 3;
    if (at != end && *at == '(') {
        const char *digits = ++at;
        at = skipHexDigits(digits, end);
        if (at == digits || at == end || *at != ')')
            return nullptr;
        ++at;
    }
    if (at == end || *at != ':')
        return nullptr;
    return skipHexList(at + 1, end);
}

#if defined(__SSE2__)
// The places of c among 16 bytes, a bit each.
quint32 marks16(__m128i bytes, char c)
{
    return quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}

// The places of c among the 32 bytes from `at`, a bit each.
quint32 marks32(const char *at, char c)
{
    const auto *bytes = reinterpret_cast<const __m128i *>(at);
    return marks16(_mm_loadu_si128(bytes), c) | marks16(_mm_loadu_si128(bytes + 1), c) << 16;
}

// "name"="text" or "name"=dword:hhhhhhhh on a short line without escapes,
// as written here, from its opening quote: its quotes alone show its shape.
const char *skipPlainValueLine(const char *at, const char *end)
{
    if (end - at < 32)
        return nullptr;
    const auto *chunks = reinterpret_cast<const __m128i *>(at);
    const __m128i first = _mm_loadu_si128(chunks);
    quint32 lineFeeds = marks16(first, '\n');
    quint32 quotes = marks16(first, '"');
    quint32 escapes = marks16(first, '\\');
    // Many lines end within their first 16 bytes; the others mostly within 32.
    if (lineFeeds == 0) {
        const __m128i second = _mm_loadu_si128(chunks + 1);
        lineFeeds = marks16(second, '\n') << 16;
        if (lineFeeds == 0)
            return nullptr;
        quotes |= marks16(second, '"') << 16;
        escapes |= marks16(second, '\\') << 16;
    }
    const quint32 inLine = (lineFeeds & -lineFeeds) - 1;
    quotes &= inLine;
    const quint32 afterFirst = quotes & (quotes - 1);
    if ((escapes & inLine) != 0 || afterFirst == 0)
        return nullptr;
    const int lineFeed = std::countr_zero(lineFeeds);
    const int nameEnd = std::countr_zero(afterFirst);
    const int dataEnd = lineFeed - (at[lineFeed - 1] == '\r');
    if (at[nameEnd + 1] != '=')
        return nullptr;
    if (nameEnd + 3 < dataEnd
        && quotes == (1u | 5u << nameEnd | 1u << (dataEnd - 1)))
        return at + lineFeed + 1;
    constexpr quint64 DwordWord = wordOf("dword:", 0, 6);
    if (quotes == (1u | 1u << nameEnd) && dataEnd == nameEnd + 16
        && (foldAscii(load8(at + nameEnd + 2)) & 0xffffffffffffull) == DwordWord
        && hexDigits(load8(at + nameEnd + 8)) == Tops)
        return at + lineFeed + 1;
    return nullptr;
}
#endif

// A value line from its name on.
const char *skipValueLine(const char *at, const char *end)
{
#if defined(__SSE2__)
    // Most lines are short and free of escapes: where their quotes are, read
    // from one 32-byte mask, gives their shape.
    if (end - at >= 32) {
        const auto marks = [at](char c) { return marks32(at, c); };
        const quint32 lineFeeds = marks('\n');
        const quint32 inLine = (lineFeeds & -lineFeeds) - 1;
        if (lineFeeds != 0 && (marks('\\') & inLine) == 0) {
            quint32 quotes = marks('"') & inLine;
            // Takes the first quote left, at `at + i`.
            const auto nextQuote = [&] {
                const int i = quotes == 0 ? -1 : std::countr_zero(quotes);
                quotes &= quotes - 1;
                return i;
            };
            int i = 1;
            if (*at == '"') {
                nextQuote();
                i = nextQuote() + 1;
            }
            if (i > 0) {
                while (isBlank(at[i]))
                    ++i;
                if (at[i] == '=') {
                    ++i;
                    while (isBlank(at[i]))
                        ++i;
                    if (at[i] != '"')
                        return skipData(at + i, end);
                    if (nextQuote() == i) {
                        const int close = nextQuote();
                        if (close > 0 && quotes == 0)
                            return lineEnd(at + close + 1, end);
                    }
                }
            }
        }
    }
#endif
    if (*at == '@')
        ++at;
    else if (!(at = skipQuoted(at, end)))
        return nullptr;
    at = skipBlanks(at, end);
    if (at == end || *at != '=')
        return nullptr;
    return skipData(skipBlanks(at + 1, end), end);
}

// The first control character (below 0x20, or 0x7f) from `at`, or `end`.
const char *findControl(const char *at, const char *end)
{
#if defined(__SSE2__)
    // Bytes of ASCII compare alike signed or not.
    const auto controls = [](const char *from) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        return quint32(_mm_movemask_epi8(_mm_or_si128(
            _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7f)))));
    };
    // Most paths end within 32 bytes.
    for (; end - at >= 32; at += 32) {
        if (const quint32 marks = controls(at) | controls(at + 16) << 16)
            return at + std::countr_zero(marks);
    }
    if (end - at >= 16) {
        if (const quint32 marks = controls(at))
            return at + std::countr_zero(marks);
        at += 16;
    }
#endif
    for (; end - at >= 8; at += 8) {
        const quint64 word = load8(at);
        if (const quint64 controls = (~atLeast(word, 0x20) & Tops) | equalTo(word, 0x7f))
            return at + firstMarked(controls);
    }
    while (at != end && uchar(*at) >= 0x20 && *at != 0x7f)
        ++at;
    return at;
}

// A section header's path as the quick steps take it: ASCII without
// control characters, names separated by single backslashes.
struct SlicedPath
{
    const char *start = nullptr; // null when the quick steps cannot tell
    qsizetype size = 0;
    const char *lineEnd = nullptr;
    bool root = false;
};

// From the opening bracket.
SlicedPath sliceSection(const char *at, const char *end)
{
    constexpr auto Lower = QLatin1StringView("[hkey_current_user");
    constexpr std::string_view Upper = "[HKEY_CURRENT_USER\\";
    constexpr std::string_view Folded(Lower.data(), Lower.size());
    constexpr quint64 Words[] = {wordOf(Upper, 0),  wordOf(Upper, 8),  wordOf(Upper, 16, 3),
                                 wordOf(Folded, 0), wordOf(Folded, 8), wordOf(Folded, 16, 2)};
    const char *start = nullptr;
    // Mostly written as regedit writes it, with a path.
    if (end - at >= 24 && load8(at) == Words[0] && load8(at + 8) == Words[1]
        && (load8(at + 16) & 0xffffff) == Words[2]) {
        start = at + Upper.size();
    } else {
        if (end - at >= 24) {
            if (foldAscii(load8(at)) != Words[3] || foldAscii(load8(at + 8)) != Words[4]
                || (foldAscii(load8(at + 16)) & 0xffff) != Words[5])
                return {};
        } else if (!startsWithFolded(at, end, Lower)) {
            return {};
        }
        at += Lower.size();
        if (at == end)
            return {};
        if (*at == ']') {
            const char *next = lineEnd(at + 1, end);
            return next ? SlicedPath {at, 0, next, true} : SlicedPath {};
        }
        if (*at != '\\')
            return {};
        start = at + 1;
    }
    at = findControl(start, end);
    // Most headers end right at their line feed.
    if (at != end && *at == '\n' && at - start >= 2 && at[-1] == ']')
        return {start, at - 1 - start, at + 1, false};
    // The path ends at the last bracket, with only blanks after it.
    const char *next = lineEnd(at, end);
    if (!next)
        return {};
    while (at != start && isBlank(at[-1]))
        --at;
    if (at - start < 2 || at[-1] != ']')
        return {};
    return {start, at - 1 - start, next, false};
}

// Room for one more; a table that grows by half, rather than doubling, leaves
// less unused at the end.
template<typename T>
Q_NEVER_INLINE void growByHalfNow(std::vector<T> &table)
{
    table.reserve(table.capacity() + table.capacity() / 2 + 16);
}

template<typename T>
Q_ALWAYS_INLINE void growByHalf(std::vector<T> &table)
{
    if (table.size() == table.capacity()) [[unlikely]]
        growByHalfNow(table);
}

// Below this many names a scan of the hashes beats building a hash table.
constexpr qsizetype IndexedFrom = 9;

} // namespace

template<typename NameAt>
qsizetype RegistryHive::findName(const NameIndex &index, QStringView name, size_t hash,
                                 NameAt nameAt)
{
    qsizetype from = 0;
    if (!index.first.isEmpty()) {
        const auto it = index.first.constFind(hash);
        if (it == index.first.cend())
            return -1;
        if (sameName(nameAt(*it), name) || !index.shared)
            return sameName(nameAt(*it), name) ? *it : -1;
        from = *it + 1;
    }
    for (qsizetype i = from; i < index.hashes.size(); ++i) {
        if (index.hashes.at(i) == hash && sameName(nameAt(i), name))
            return i;
    }
    return -1;
}

void RegistryHive::addName(NameIndex &index, size_t hash)
{
    index.hashes.append(hash);
    const qsizetype count = index.hashes.size();
    if (count < IndexedFrom)
        return;
    if (count == IndexedFrom) {
        for (qsizetype i = 0; i < count; ++i) {
            if (index.first.contains(index.hashes.at(i)))
                index.shared = true;
            else
                index.first.insert(index.hashes.at(i), i);
        }
        return;
    }
    if (index.first.contains(hash))
        index.shared = true;
    else
        index.first.insert(hash, count - 1);
}

namespace {

// "[HKEY_CURRENT_USER\\path]" gives the path, "[HKEY_CURRENT_USER]" the empty path.
template<typename View>
std::optional<QString> parseSection(View line)
{
    const View trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']')))
        return std::nullopt;
    const View inner = trimmed.mid(1, trimmed.size() - 2);
    const qsizetype slash = inner.indexOf(Separator);
    if (inner.left(slash < 0 ? inner.size() : slash).compare(Root, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (slash < 0)
        return QString();
    const QString path = inner.mid(slash + 1).toString();
    if (path.isEmpty() || !RegistryHive::isValidKeyPath(path))
        return std::nullopt;
    return normalizedPath(path);
}

} // namespace

std::optional<RegistryHive> RegistryHive::parse(const QByteArray &fileContents)
{
    RegistryHive hive;
    QByteArrayView bytes(fileContents);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (bytes.isEmpty())
        return hive;

    if (const auto brackets = asciiBrackets(bytes)) {
        // Values are built from the file's bytes when first asked for, so the
        // bytes are kept; bytes only lent to us (fromRawData, which has no
        // capacity of its own) are copied.
        hive.m_source = fileContents.capacity() > 0
            ? fileContents
            : QByteArray(fileContents.constData(), fileContents.size());
        const qsizetype skipped = fileContents.size() - bytes.size();
        const bool parsed = hive.m_source.size() <= std::numeric_limits<qint32>::max()
            ? hive.parseAscii(skipped, *brackets)
            : hive.parseText(QLatin1StringView(hive.m_source).sliced(skipped));
        if (!parsed)
            return std::nullopt;
        return hive;
    }

    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    if (decode.hasError())
        return std::nullopt;
    if (!hive.parseText(QStringView(text)))
        return std::nullopt;
    return hive;
}

Q_ALWAYS_INLINE void RegistryHive::addBody(qint32 index, qint32 start, qint32 end)
{
    Key &key = m_keys[size_t(index)];
    if (key.bodyStart < 0) {
        key.bodyStart = start;
        key.bodyEnd = end;
        return;
    }
    addLaterBody(index, start, end);
}

void RegistryHive::addLaterBody(qint32 index, qint32 start, qint32 end)
{
    // A key named twice gathers the values of both sections, as an import would.
    m_moreBodies.push_back({start, end, m_latestBody.value(index, -1)});
    m_latestBody.insert(index, qint32(m_moreBodies.size() - 1));
}

bool RegistryHive::parseAscii(qsizetype from, qsizetype brackets)
{
    // Room for as many sections as there are brackets, each with a parent of
    // its own and a few ancestors shared by all, so the tables need not grow
    // while parsing; a section line is at least 22 bytes, which bounds a guess
    // misled by brackets in values.
    const auto sections = size_t(std::min(brackets, m_source.size() / 22));
    m_keys.reserve(sections);
    m_entries.reserve(2 * sections + 8);
    m_slots.assign(std::bit_ceil(2 * sections * 4 / 3 + 1), 0);
    // Slots are fetched ahead through these; should the table grow meanwhile,
    // a fetch from the old one is merely wasted.
    const quint64 *const slotTable = m_slots.data();
    const size_t slotMask = m_slots.size() - 1;

    const char *const begin = m_source.constData();
    const char *const end = begin + m_source.size();
    const QLatin1StringView text(begin, m_source.size());
    Lines<QLatin1StringView> header(text, from);
    if (header.next().trimmed() != Header)
        return false;

    // The key of the current section: none before the first, or Pending.
    constexpr qint32 None = -1;
    constexpr qint32 Pending = -2;
    qint32 current = None;
    // The values of the current section, from its header's end.
    qint32 bodyStart = -1;
    bool bodyHasValues = false;
    // The last section's path that the quick steps read, by its prefixes
    // (the whole path last); the next path overwrites it from where they differ.
    std::vector<Prefix> names;
    size_t nameCount = 0;
    const char *previousStart = begin;
    // A section the quick steps read is entered once the lines below it are
    // read: the slots its path hashes to are fetched into the cache meanwhile.
    // Its path is the previous one.
    size_t pendingKnown = 0;
    const auto inSection = [&] { return current != None; };
    // Sections are entered in the order written, each before the next. A
    // header the quick steps read enters the waiting section inline; the
    // other closes call out for it, which keeps the loop small.
    const auto closeSectionBy = [&](const char *lineStart, auto enter) {
        if (current == Pending)
            current = enter(qint32(previousStart - begin),
                            std::span<const Prefix>(names.data(), nameCount), pendingKnown);
        if (current >= 0 && bodyHasValues)
            addBody(current, bodyStart, qint32(lineStart - begin));
        bodyHasValues = false;
    };
    const auto closeSection = [&](const char *lineStart) {
        closeSectionBy(lineStart, [this](qint32 start, std::span<const Prefix> path,
                                         size_t known) { return enterSlice(start, path, known); });
    };
    const auto openSection = [&](qint32 key, const char *next) {
        current = key;
        bodyStart = qint32(std::min(next, end) - begin);
    };
    for (const char *at = begin + std::min(header.position(), text.size()); at < end;) {
        const char *const lineStart = at;
        if (*at == '"' && inSection()) {
#if defined(__SSE2__)
            if (const char *next = skipPlainValueLine(at, end)) [[likely]] {
                at = next;
                bodyHasValues = true;
                continue;
            }
#endif
            if (const char *next = skipValueLine(at, end)) {
                at = next;
                bodyHasValues = true;
                continue;
            }
        }
        if (*at == '\n') {
            ++at;
            continue;
        }
        if (*at != '[') {
            // Most lines start at their first character.
            if (*at == ' ' || *at == '\t') {
                at = skipBlanks(at, end);
                if (at == end)
                    break;
                if (*at == '\n') {
                    ++at;
                    continue;
                }
            }
            if (*at == ';') {
                const void *lineFeed = std::memchr(at, '\n', size_t(end - at));
                at = lineFeed ? static_cast<const char *>(lineFeed) + 1 : end;
                continue;
            }
            if ((*at == '"' || *at == '@') && inSection()) {
                if (const char *next = skipValueLine(at, end)) {
                    at = next;
                    bodyHasValues = true;
                    continue;
                }
            }
        }
        if (*at == '[') {
            const SlicedPath section = sliceSection(at, end);
            if (section.root) {
                closeSection(lineStart);
                openSection(keyOf(0), section.lineEnd);
                at = section.lineEnd;
                continue;
            }
            if (section.start) {
                // A line that starts with a bracket closes the section above
                // it, whichever steps read it; the previous path is entered
                // now, so its prefixes may be overwritten.
                closeSectionBy(lineStart,
                               [this](qint32 start, std::span<const Prefix> path, size_t known) {
                                   return sectionForSlice(start, path, known);
                               });
                // One trailing backslash is tolerated.
                const char *const pathEnd
                    = section.start + section.size - (section.start[section.size - 1] == '\\');
                // Sections come in order, so a path mostly begins with the
                // names of the one before: those are hashed and entered already.
                const qsizetype common
                    = sameBytes(section.start, pathEnd - section.start, previousStart,
                                nameCount == 0 ? 0 : names[nameCount - 1].size);
                size_t known = 0;
                for (; known < nameCount; ++known) {
                    const qsizetype size = names[known].size;
                    if (size > common
                        || (section.start + size != pathEnd && section.start[size] != '\\'))
                        break;
                }
                quint64 hash = known == 0 ? m_seed : names[known - 1].hash;
                const char *name
                    = known == 0 ? section.start : section.start + names[known - 1].size + 1;
                // Names are not empty: at most one a byte and its backslash.
                // The path may be the previous one's prefix, all known.
                const size_t room = known + size_t(std::max<qsizetype>(pathEnd - name, 0)) / 2 + 2;
                if (names.size() < room)
                    names.resize(std::max(room, 2 * names.size()));
                Prefix *const out = names.data();
                size_t count = known;
                while (name <= pathEnd) {
                    const char *nameEnd = nullptr;
                    const quint64 nextHash = nameHash(hash, name, pathEnd, end, nameEnd);
                    if (nameEnd == name)
                        break;
                    hash = nextHash;
                    out[count++] = {hash, nameEnd - section.start};
                    name = nameEnd + 1;
                }
                if (name == pathEnd + 1) {
                    openSection(Pending, section.lineEnd);
                    pendingKnown = known;
                    nameCount = count;
                    for (size_t i = known; i < count; ++i)
                        __builtin_prefetch(slotTable + (out[i].shortHash() & slotMask));
                    at = section.lineEnd;
                    previousStart = section.start;
                    continue;
                }
                nameCount = 0;
            }
        }

        // Anything else takes the general steps.
        Lines<QLatin1StringView> lines(text, lineStart - begin);
        const QLatin1StringView line = lines.next();
        const QLatin1StringView trimmed = line.trimmed();
        at = begin + std::min(lines.position(), text.size());
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            const auto sectionPath = parseSection(line);
            if (!sectionPath)
                return false;
            closeSection(lineStart);
            openSection(sectionFor(*sectionPath), at);
            continue;
        }
        if (!inSection() || !parseValueLine<Mode::Check>(lines, line))
            return false;
        at = begin + std::min(lines.position(), text.size());
        bodyHasValues = true;
    }
    closeSection(end);
    return true;
}

template<typename View>
bool RegistryHive::parseText(View text)
{
    Lines<View> lines(text);
    if (lines.next().trimmed() != Header)
        return false;

    qint32 current = -1;
    while (!lines.atEnd()) {
        const View line = lines.next();
        const View trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            const auto path = parseSection(line);
            if (!path)
                return false;
            // A key named twice gathers the values of both sections, as an import would.
            current = sectionFor(*path);
            continue;
        }
        if (current < 0)
            return false;
        const auto value = parseValueLine<Mode::Build>(lines, line);
        if (!value)
            return false;
        putValue(valuesForWriting(current), *value);
    }
    return true;
}

const RegistryHive::Values &RegistryHive::builtKey(qint32 index) const
{
    static const Values none;
    Key &key = m_keys[size_t(index)];
    if (size_t(index) >= m_builtOf.size() || m_builtOf[size_t(index)] < 0) {
        if (key.bodyStart < 0)
            return none;
        m_builtOf.resize(m_keys.size(), -1);
        m_built.emplace_back();
        m_builtOf[size_t(index)] = qint32(m_built.size() - 1);
    }
    Values &values = m_built[size_t(m_builtOf[size_t(index)])];
    if (key.bodyStart < 0)
        return values;
    const auto build = [&](qsizetype start, qsizetype end) {
        Lines<QLatin1StringView> lines(
            QLatin1StringView(m_source.constData() + start, end - start));
        // The whole file was checked when parsed, so each value line builds.
        while (!lines.atEnd()) {
            const QLatin1StringView line = lines.next();
            const QLatin1StringView trimmed = line.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
                continue;
            if (const auto value = parseValueLine<Mode::Build>(lines, line))
                putValue(values, *value);
        }
    };
    build(std::exchange(key.bodyStart, -1), key.bodyEnd);
    if (const auto latest = m_latestBody.constFind(index); latest != m_latestBody.cend()) {
        QVarLengthArray<qint32, 8> later;
        for (qint32 at = *latest; at >= 0; at = m_moreBodies[size_t(at)].next)
            later.append(at);
        for (qsizetype i = later.size(); i-- > 0;)
            build(m_moreBodies[size_t(later[i])].start, m_moreBodies[size_t(later[i])].end);
    }
    return values;
}

RegistryHive::Values &RegistryHive::valuesForWriting(qint32 index)
{
    builtKey(index);
    m_builtOf.resize(m_keys.size(), -1);
    if (m_builtOf[size_t(index)] < 0) {
        m_built.emplace_back();
        m_builtOf[size_t(index)] = qint32(m_built.size() - 1);
    }
    return m_built[size_t(m_builtOf[size_t(index)])];
}

QString RegistryHive::entryPath(qint32 index) const
{
    const Entry &entry = m_entries[size_t(index)];
    if (index == 0)
        return QString();
    if (entry.pathSize < 0)
        return m_ownedPaths.at(entry.pathStart);
    return QLatin1StringView(m_source.constData() + entry.pathStart, entry.pathSize);
}

QByteArray RegistryHive::serialize() const
{
    QString out = Header + QStringLiteral("\n\n");
    for (size_t index = 0; index < m_keys.size(); ++index) {
        const Values &key = builtKey(qint32(index));
        const Entry &entry = m_entries[size_t(m_keys[index].entry)];
        out += QLatin1Char('[');
        out += Root;
        if (m_keys[index].entry != 0) {
            out += Separator;
            if (entry.pathSize < 0)
                out += m_ownedPaths.at(entry.pathStart);
            else
                out += QLatin1StringView(m_source.constData() + entry.pathStart, entry.pathSize);
        }
        out += QStringLiteral("]\n");
        for (const RegistryValue &value : key.values)
            appendValueLine(out, value);
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

bool RegistryHive::isValidKeyPath(const QString &path)
{
    const QString normalized = normalizedPath(path);
    if (normalized.isEmpty())
        return path.isEmpty();
    if (!QStringView(normalized).isValidUtf16())
        return false;
    bool nameStarted = false;
    for (const QChar c : normalized) {
        if (c == Separator) {
            if (!nameStarted)
                return false;
            nameStarted = false;
        } else if (isControl(c)) {
            return false;
        } else {
            nameStarted = true;
        }
    }
    return nameStarted;
}

bool RegistryHive::operator==(const RegistryHive &other) const
{
    if (m_keys.size() != other.m_keys.size())
        return false;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (entryPath(m_keys[i].entry) != other.entryPath(other.m_keys[i].entry)
            || builtKey(qint32(i)).values != other.builtKey(qint32(i)).values)
            return false;
    }
    return true;
}

void RegistryHive::prefixes(QStringView path, Prefixes &out) const
{
    out.clear();
    quint64 hash = m_seed;
    for (qsizetype at = 0; at <= path.size();) {
        qsizetype end = path.indexOf(Separator, at);
        if (end < 0)
            end = path.size();
        hash = childHash(hash, path.sliced(at, end - at));
        out.append({hash, end});
        at = end + 1;
    }
}

template<typename Path>
Q_ALWAYS_INLINE qint32 RegistryHive::findEntry(quint32 hash, Path path, size_t *freeSlot) const
{
    if (m_slots.empty()) {
        if (freeSlot)
            *freeSlot = 0;
        return -1;
    }
    const size_t mask = m_slots.size() - 1;
    size_t slot = size_t(hash) & mask;
    for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        if (quint32(m_slots[slot] >> 32) != hash)
            continue;
        const auto index = qint32(quint32(m_slots[slot]) - 1);
        const Entry &entry = m_entries[size_t(index)];
        const bool same = [&] {
            if constexpr (std::is_same_v<Path, QLatin1StringView>) {
                if (entry.pathSize >= 0)
                    return entry.pathSize == path.size()
                        && sameAscii(m_source.constData() + entry.pathStart, path.data(),
                                     path.size());
            }
            if (entry.pathSize < 0)
                return QStringView(m_ownedPaths.at(entry.pathStart))
                           .compare(path, Qt::CaseInsensitive)
                    == 0;
            return QLatin1StringView(m_source.constData() + entry.pathStart, entry.pathSize)
                       .compare(path, Qt::CaseInsensitive)
                == 0;
        }();
        if (same)
            return index;
    }
    if (freeSlot)
        *freeSlot = slot;
    return -1;
}

qint32 RegistryHive::findEntry(QStringView path) const
{
    if (path.isEmpty())
        return 0;
    Prefixes found;
    prefixes(path, found);
    return findEntry(found.back().shortHash(), path);
}

Q_ALWAYS_INLINE qint32 RegistryHive::addEntry(quint32 hash, const Entry &entry, size_t freeSlot)
{
    growByHalf(m_entries);
    m_entries.push_back(entry);
    const auto count = m_entries.size();
    const quint64 slotValue = quint64(hash) << 32 | quint32(count);
    // Kept at most three quarters full; the root is never looked up by hash.
    if (count * 4 <= m_slots.size() * 3)
        m_slots[freeSlot] = slotValue;
    else
        growSlots(slotValue);
    return qint32(count - 1);
}

void RegistryHive::growSlots(quint64 slotValue)
{
    std::vector<quint64> grown(std::max<size_t>(16, m_slots.size() * 2), 0);
    const size_t mask = grown.size() - 1;
    const auto place = [&](quint64 value) {
        size_t slot = size_t(value >> 32) & mask;
        while (grown[slot] != 0)
            slot = (slot + 1) & mask;
        grown[slot] = value;
    };
    for (const quint64 value : m_slots) {
        if (value != 0)
            place(value);
    }
    place(slotValue);
    m_slots = std::move(grown);
}

qint32 RegistryHive::addOwnedEntry(quint32 hash, QStringView path)
{
    size_t freeSlot = 0;
    findEntry(hash, path, &freeSlot);
    m_ownedPaths.append(path.toString());
    return addEntry(hash, {quint32(m_ownedPaths.size() - 1), -1, -1}, freeSlot);
}

qint32 RegistryHive::keyOf(qint32 entry)
{
    Entry &found = m_entries[size_t(entry)];
    if (found.key < 0) {
        growByHalf(m_keys);
        found.key = qint32(m_keys.size());
        m_keys.push_back(Key {entry});
    }
    return found.key;
}

qint32 RegistryHive::enterSlice(qint32 start, std::span<const Prefix> path, size_t known)
{
    return sectionForSlice(start, path, known);
}

Q_ALWAYS_INLINE qint32 RegistryHive::sectionForSlice(qint32 start, std::span<const Prefix> path,
                                                     size_t known)
{
    const QLatin1StringView whole(m_source.constData() + start, path.back().size);
    size_t freeSlot = 0;
    qint32 found = findEntry(path.back().shortHash(), whole, &freeSlot);
    if (found < 0) {
        // A new path is a new key, the next in order.
        const auto key = qint32(m_keys.size());
        found = addEntry(path.back().shortHash(), {quint32(start), qint32(whole.size()), key},
                         freeSlot);
        growByHalf(m_keys);
        m_keys.push_back(Key {found});
        // A key exists when a key below it has a section: its parents are
        // entered too, up to the first that already was.
        for (size_t i = path.size() - 1; i-- > known;) {
            const QLatin1StringView parent = whole.first(path[i].size);
            if (findEntry(path[i].shortHash(), parent, &freeSlot) >= 0)
                break;
            addEntry(path[i].shortHash(), {quint32(start), qint32(parent.size()), -1}, freeSlot);
        }
        return key;
    }
    if (m_entries[size_t(found)].key < 0) {
        // A key takes the letter case of its own section.
        m_entries[size_t(found)].pathStart = quint32(start);
        m_entries[size_t(found)].pathSize = qint32(whole.size());
    }
    return keyOf(found);
}

qint32 RegistryHive::sectionFor(const QString &path)
{
    if (path.isEmpty())
        return keyOf(0);
    Prefixes found;
    prefixes(path, found);
    qint32 entry = findEntry(found.back().shortHash(), QStringView(path));
    if (entry < 0) {
        entry = addOwnedEntry(found.back().shortHash(), path);
        for (qsizetype i = found.size() - 1; i-- > 0;) {
            const QStringView parent = QStringView(path).first(found[i].size);
            if (findEntry(found[i].shortHash(), parent) >= 0)
                break;
            addOwnedEntry(found[i].shortHash(), parent);
        }
    } else if (Entry &existing = m_entries[size_t(entry)]; existing.key < 0) {
        // A key takes the letter case of its own section.
        existing.pathStart = quint32(m_ownedPaths.size());
        existing.pathSize = -1;
        m_ownedPaths.append(path);
    }
    return keyOf(entry);
}

bool RegistryHive::hasKey(const QString &path) const
{
    const QString normalized = normalizedPath(path);
    if (normalized.isEmpty())
        return path.isEmpty();
    return findEntry(normalized) >= 0;
}

void RegistryHive::createKey(const QString &path)
{
    if (!isValidKeyPath(path))
        return;
    const QString normalized = normalizedPath(path);
    Prefixes found;
    if (!normalized.isEmpty())
        prefixes(normalized, found);
    // Each missing key on the way gets a section of its own.
    for (const Prefix &prefix : found) {
        const QStringView name = QStringView(normalized).first(prefix.size);
        if (findEntry(prefix.shortHash(), name) < 0)
            keyOf(addOwnedEntry(prefix.shortHash(), name));
    }
}

const RegistryHive::Values *RegistryHive::findKey(const QString &path) const
{
    const qint32 entry = findEntry(normalizedPath(path));
    if (entry < 0 || m_entries[size_t(entry)].key < 0)
        return nullptr;
    return &builtKey(m_entries[size_t(entry)].key);
}

RegistryHive::Values &RegistryHive::keyForWriting(const QString &path)
{
    createKey(path);
    // Only a key that exists through a key below it, or the root, lacks its section.
    return valuesForWriting(sectionFor(normalizedPath(path)));
}

void RegistryHive::putValue(Values &key, const RegistryValue &value)
{
    const size_t hash = foldedHash(value.name);
    const qsizetype at = findName(key.byName, value.name, hash,
                                  [&](qsizetype i) { return QStringView(key.values.at(i).name); });
    if (at >= 0) {
        RegistryValue &earlier = key.values[at];
        earlier.kind = value.kind;
        earlier.data = value.data;
        return;
    }
    key.values.append(value);
    addName(key.byName, hash);
}

const RegistryValue *RegistryHive::value(const QString &keyPath, const QString &name) const
{
    const Values *key = findKey(keyPath);
    if (!key)
        return nullptr;
    const qsizetype at = findName(key->byName, name, foldedHash(name),
                                  [&](qsizetype i) { return QStringView(key->values.at(i).name); });
    return at < 0 ? nullptr : &key->values.at(at);
}

std::optional<QString> RegistryHive::text(const QString &keyPath, const QString &name) const
{
    const RegistryValue *found = value(keyPath, name);
    if (!found)
        return QString();
    if (!found->isString())
        return std::nullopt;
    return found->text();
}

void RegistryHive::setValue(const QString &keyPath, const RegistryValue &value)
{
    if (isValidKeyPath(keyPath))
        putValue(keyForWriting(keyPath), value);
}

QList<RegistryValue> RegistryHive::values(const QString &keyPath) const
{
    const Values *key = findKey(keyPath);
    return key ? key->values : QList<RegistryValue>();
}

QStringList RegistryHive::keys() const
{
    QStringList paths;
    paths.reserve(qsizetype(m_keys.size()));
    for (const Key &key : m_keys)
        paths.append(entryPath(key.entry));
    return paths;
}
