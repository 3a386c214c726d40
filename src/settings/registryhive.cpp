#include "registryhive.h"

#include "base/wholenumber.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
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

// A hash that names equal without regard to letter case share: the same case
// folding, code point by code point, that a case-insensitive compare uses. The
// seed differs from run to run, so a file cannot be made of names that collide.
size_t foldedHash(QStringView name)
{
    QVarLengthArray<char16_t, 128> folded;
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
    explicit Lines(View text)
        : m_text(text)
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
    // Where the last line handed out ends, line break not included.
    qsizetype endOfLast() const { return m_at - 1; }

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

// Whether every byte is ASCII, eight at a time.
bool isAscii(QByteArrayView bytes)
{
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    quint64 high = 0;
    for (; end - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, at, 8);
        high |= word;
    }
    for (; at != end; ++at)
        high |= uchar(*at);
    return (high & 0x8080808080808080ull) == 0;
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

    if (isAscii(bytes)) {
        // Values are built from the file's bytes when first asked for, so the
        // bytes are kept; bytes only lent to us (fromRawData, which has no
        // capacity of its own) are copied.
        hive.m_source = fileContents.capacity() > 0
            ? fileContents
            : QByteArray(fileContents.constData(), fileContents.size());
        const qsizetype skipped = fileContents.size() - bytes.size();
        if (!hive.parseText(QLatin1StringView(hive.m_source).sliced(skipped)))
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

template<typename View>
bool RegistryHive::parseText(View text)
{
    // ASCII text stays in m_source: its values are only checked here.
    constexpr bool lazy = std::is_same_v<View, QLatin1StringView>;
    Lines<View> lines(text);
    if (lines.next().trimmed() != Header)
        return false;

    qsizetype current = -1;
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
        if constexpr (lazy) {
            if (!parseValueLine<Mode::Check>(lines, line))
                return false;
            Key &key = m_keys[current];
            const qsizetype start = line.data() - m_source.constData();
            m_pending.push_back({start, text.data() + lines.endOfLast() - m_source.constData()});
            if (key.lastPending >= 0)
                m_pending[size_t(key.lastPending)].next = qsizetype(m_pending.size() - 1);
            else
                key.firstPending = qsizetype(m_pending.size() - 1);
            key.lastPending = qsizetype(m_pending.size() - 1);
        } else {
            const auto value = parseValueLine<Mode::Build>(lines, line);
            if (!value)
                return false;
            putValue(m_keys[current], *value);
        }
    }
    return true;
}

const RegistryHive::Key &RegistryHive::builtKey(qsizetype index) const
{
    Key &key = m_keys[index];
    for (qsizetype at = std::exchange(key.firstPending, -1); at >= 0;) {
        const Pending &pending = m_pending.at(size_t(at));
        Lines<QLatin1StringView> lines(
            QLatin1StringView(m_source.constData() + pending.start, pending.end - pending.start));
        // The whole file was checked when parsed, so each line builds.
        if (const auto value = parseValueLine<Mode::Build>(lines, lines.next()))
            putValue(key, *value);
        at = pending.next;
    }
    key.lastPending = -1;
    return key;
}

QByteArray RegistryHive::serialize() const
{
    QString out = Header + QStringLiteral("\n\n");
    for (qsizetype index = 0; index < m_keys.size(); ++index) {
        const Key &key = builtKey(index);
        out += QLatin1Char('[');
        out += Root;
        if (!key.path.isEmpty()) {
            out += Separator;
            out += key.path;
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
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (m_keys.at(i).path != other.m_keys.at(i).path
            || builtKey(i).values != other.builtKey(i).values)
            return false;
    }
    return true;
}

qsizetype RegistryHive::findChild(qsizetype node, QStringView name) const
{
    const Node &parent = m_nodes.at(node);
    const qsizetype at = findName(parent.byName, name, foldedHash(name), [&](qsizetype i) {
        return QStringView(m_nodes.at(parent.children.at(i)).name);
    });
    return at < 0 ? -1 : parent.children.at(at);
}

qsizetype RegistryHive::addChild(qsizetype node, QStringView name)
{
    m_nodes.append(Node {name.toString(), -1, {}, {}});
    const qsizetype child = m_nodes.size() - 1;
    Node &parent = m_nodes[node];
    parent.children.append(child);
    addName(parent.byName, foldedHash(name));
    return child;
}

qsizetype RegistryHive::findNode(QStringView path) const
{
    if (path.isEmpty())
        return 0;
    qsizetype node = 0;
    qsizetype at = 0;
    while (node >= 0) {
        qsizetype end = path.indexOf(Separator, at);
        if (end < 0)
            end = path.size();
        node = findChild(node, path.sliced(at, end - at));
        if (end == path.size())
            break;
        at = end + 1;
    }
    return node;
}

qsizetype RegistryHive::sectionFor(const QString &path)
{
    qsizetype node = 0;
    for (qsizetype at = 0; !path.isEmpty() && at <= path.size();) {
        qsizetype end = path.indexOf(Separator, at);
        if (end < 0)
            end = path.size();
        const QStringView name = QStringView(path).sliced(at, end - at);
        const qsizetype child = findChild(node, name);
        node = child >= 0 ? child : addChild(node, name);
        at = end + 1;
    }
    if (m_nodes.at(node).key < 0) {
        m_keys.append(Key {path, {}, {}});
        m_nodes[node].key = m_keys.size() - 1;
    }
    return m_nodes.at(node).key;
}

bool RegistryHive::hasKey(const QString &path) const
{
    const QString normalized = normalizedPath(path);
    if (normalized.isEmpty())
        return path.isEmpty();
    return findNode(normalized) >= 0;
}

void RegistryHive::createKey(const QString &path)
{
    if (!isValidKeyPath(path))
        return;
    const QString normalized = normalizedPath(path);
    // Each missing key on the way gets a section of its own.
    qsizetype node = 0;
    for (qsizetype at = 0; !normalized.isEmpty() && at <= normalized.size();) {
        qsizetype end = normalized.indexOf(Separator, at);
        if (end < 0)
            end = normalized.size();
        const QStringView name = QStringView(normalized).sliced(at, end - at);
        const qsizetype child = findChild(node, name);
        if (child >= 0) {
            node = child;
        } else {
            node = addChild(node, name);
            m_keys.append(Key {normalized.left(end), {}, {}});
            m_nodes[node].key = m_keys.size() - 1;
        }
        at = end + 1;
    }
}

const RegistryHive::Key *RegistryHive::findKey(const QString &path) const
{
    const qsizetype node = findNode(normalizedPath(path));
    if (node < 0 || m_nodes.at(node).key < 0)
        return nullptr;
    return &builtKey(m_nodes.at(node).key);
}

RegistryHive::Key &RegistryHive::keyForWriting(const QString &path)
{
    createKey(path);
    // Only a key that exists through a key below it, or the root, lacks its section.
    const qsizetype index = sectionFor(normalizedPath(path));
    builtKey(index);
    return m_keys[index];
}

void RegistryHive::putValue(Key &key, const RegistryValue &value)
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
    const Key *key = findKey(keyPath);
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
    const Key *key = findKey(keyPath);
    return key ? key->values : QList<RegistryValue>();
}

QStringList RegistryHive::keys() const
{
    QStringList paths;
    paths.reserve(m_keys.size());
    for (const Key &key : m_keys)
        paths.append(key.path);
    return paths;
}
