#include "registryhive.h"

#include "base/wholenumber.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>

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
    return c.category() == QChar::Other_Control;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// 1 to maxDigits hexadecimal digits and nothing else.
std::optional<quint32> parseHex(QStringView text, qsizetype maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : text) {
        const int digit = hexDigitValue(c);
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

// Reads a quoted text starting at `at` (the opening quote); on success `at` is
// just past the closing quote. Only \\ and \" are escapes.
std::optional<QString> readQuoted(QStringView line, qsizetype &at)
{
    if (at >= line.size() || line.at(at) != QLatin1Char('"'))
        return std::nullopt;
    QString text;
    qsizetype runStart = at + 1;
    for (qsizetype i = at + 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            text += line.sliced(runStart, i - runStart);
            at = i + 1;
            return text;
        }
        if (c == Separator) {
            text += line.sliced(runStart, i - runStart);
            if (++i >= line.size())
                return std::nullopt;
            const QChar escaped = line.at(i);
            if (escaped != Separator && escaped != QLatin1Char('"'))
                return std::nullopt;
            text += escaped;
            runStart = i + 1;
        }
    }
    return std::nullopt;
}

qsizetype skipBlanks(QStringView line, qsizetype at)
{
    while (at < line.size() && isBlank(line.at(at)))
        ++at;
    return at;
}

bool onlyBlanksFrom(QStringView line, qsizetype at)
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

// The decoded file, handed out line by line without copying.
class Lines
{
public:
    explicit Lines(QStringView text)
        : m_text(text)
    {
    }
    bool atEnd() const { return m_at > m_text.size(); }
    QStringView next()
    {
        qsizetype end = m_text.indexOf(QLatin1Char('\n'), m_at);
        if (end < 0)
            end = m_text.size();
        QStringView line = m_text.sliced(m_at, end - m_at);
        m_at = end + 1;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        return line;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

// Comma-separated bytes of one or two hex digits, blanks around each allowed.
std::optional<QByteArray> parseHexList(QStringView list)
{
    QByteArray bytes;
    if (list.trimmed().isEmpty())
        return bytes;
    bytes.reserve(list.size() / 3 + 1);
    qsizetype at = 0;
    while (true) {
        qsizetype end = list.indexOf(QLatin1Char(','), at);
        const bool last = end < 0;
        if (last)
            end = list.size();
        const auto byte = parseHex(list.sliced(at, end - at).trimmed(), 2);
        if (!byte)
            return std::nullopt;
        bytes.append(char(*byte));
        if (last)
            return bytes;
        at = end + 1;
    }
}

void chopTrailingSpace(QString &text)
{
    qsizetype size = text.size();
    while (size > 0 && text.at(size - 1).isSpace())
        --size;
    text.truncate(size);
}

// Parses the data part of a value line (after the '='). A hex list may go on
// over the following lines, which are taken from `lines`.
std::optional<RegistryValue> parseData(Lines &lines, QStringView data)
{
    RegistryValue value;
    if (data.startsWith(QLatin1Char('"'))) {
        qsizetype at = 0;
        const auto text = readQuoted(data, at);
        if (!text || !onlyBlanksFrom(data, at))
            return std::nullopt;
        return RegistryValue::string(QString(), *text);
    }
    if (data.startsWith(QLatin1StringView("dword:"), Qt::CaseInsensitive)) {
        const auto number = parseHex(data.mid(6).trimmed(), 8);
        if (!number)
            return std::nullopt;
        return RegistryValue::dword(QString(), *number);
    }
    if (!data.startsWith(QLatin1StringView("hex"), Qt::CaseInsensitive))
        return std::nullopt;

    QStringView rest = data.mid(3);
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
    QStringView first = rest.mid(1).trimmed();
    std::optional<QByteArray> bytes;
    if (!first.endsWith(Separator)) {
        bytes = parseHexList(first);
    } else {
        QString list = first.toString();
        while (list.endsWith(Separator)) {
            list.chop(1);
            if (lines.atEnd())
                return std::nullopt;
            list += lines.next().trimmed();
            chopTrailingSpace(list);
        }
        bytes = parseHexList(list);
    }
    if (!bytes)
        return std::nullopt;
    value.data = std::move(*bytes);
    return value;
}

std::optional<RegistryValue> parseValueLine(Lines &lines, QStringView line)
{
    qsizetype at = skipBlanks(line, 0);
    QString name;
    if (at < line.size() && line.at(at) == QLatin1Char('@')) {
        ++at;
    } else {
        auto quotedName = readQuoted(line, at);
        if (!quotedName)
            return std::nullopt;
        name = std::move(*quotedName);
    }
    at = skipBlanks(line, at);
    if (at >= line.size() || line.at(at) != QLatin1Char('='))
        return std::nullopt;
    at = skipBlanks(line, at + 1);

    auto value = parseData(lines, line.mid(at));
    if (value)
        value->name = std::move(name);
    return value;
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

// "[HKEY_CURRENT_USER\path]" gives the path, "[HKEY_CURRENT_USER]" the empty path.
std::optional<QString> parseSection(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']')))
        return std::nullopt;
    const QStringView inner = trimmed.mid(1, trimmed.size() - 2);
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
    QByteArrayView bytes(fileContents);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);

    RegistryHive hive;
    if (bytes.isEmpty())
        return hive;

    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    if (decode.hasError())
        return std::nullopt;

    Lines lines(text);
    if (lines.next().trimmed() != Header)
        return std::nullopt;

    qsizetype current = -1;
    while (!lines.atEnd()) {
        const QStringView line = lines.next();
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            const auto path = parseSection(line);
            if (!path)
                return std::nullopt;
            // A key named twice gathers the values of both sections, as an import would.
            current = hive.sectionFor(*path);
            continue;
        }
        if (current < 0)
            return std::nullopt;
        const auto value = parseValueLine(lines, line);
        if (!value)
            return std::nullopt;
        putValue(hive.m_keys[current], *value);
    }
    return hive;
}

QByteArray RegistryHive::serialize() const
{
    QString out = Header + QStringLiteral("\n\n");
    for (const Key &key : m_keys) {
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
            || m_keys.at(i).values != other.m_keys.at(i).values)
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
    return &m_keys.at(m_nodes.at(node).key);
}

RegistryHive::Key &RegistryHive::keyForWriting(const QString &path)
{
    createKey(path);
    // Only a key that exists through a key below it, or the root, lacks its section.
    return m_keys[sectionFor(normalizedPath(path))];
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
