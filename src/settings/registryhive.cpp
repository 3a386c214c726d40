#include "registryhive.h"

#include "base/wholenumber.h"

#include <QStringDecoder>

#include <algorithm>
#include <numeric>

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

// The empty path for a key right below the root.
QString parentPath(const QString &path)
{
    return path.first(std::max(path.lastIndexOf(Separator), qsizetype(0)));
}

// The same case folding, code point by code point, that a case-insensitive
// compare uses: names equal without regard to letter case fold alike. No
// character folds into another plane, so each keeps its length in UTF-16.
QString caseFolded(QStringView name)
{
    QString folded = name.toString();
    char16_t *units = reinterpret_cast<char16_t *>(folded.data());
    for (qsizetype i = 0; i < folded.size(); ++i) {
        if (QChar::isHighSurrogate(units[i]) && i + 1 < folded.size()
            && QChar::isLowSurrogate(units[i + 1])) {
            const char32_t c = QChar::toCaseFolded(QChar::surrogateToUcs4(units[i], units[i + 1]));
            units[i] = QChar::highSurrogate(c);
            units[++i] = QChar::lowSurrogate(c);
        } else {
            units[i] = char16_t(QChar::toCaseFolded(char32_t(units[i])));
        }
    }
    return folded;
}

// The control characters: a set Unicode has fixed for good, so told apart
// without the tables, as each character of every path is checked.
bool isControl(QChar c)
{
    return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f);
}

// Stops at the first name too many, so that a path of millions of names
// costs no more than one of the deepest allowed.
bool isTooDeep(QStringView path)
{
    qsizetype names = 1;
    for (const QChar c : path) {
        if (c == Separator && ++names > RegistryHive::MaxKeyDepth)
            return true;
    }
    return false;
}

// Past the spaces and tabs from `at`.
qsizetype skipBlanks(QStringView line, qsizetype at)
{
    while (at < line.size() && (line.at(at) == u' ' || line.at(at) == u'\t'))
        ++at;
    return at;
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

// The decoded file, handed out line by line without copying; a carriage
// return before a line feed is no part of the line.
struct Lines
{
    QStringView text;
    qsizetype at = 0;

    bool atEnd() const { return at > text.size(); }
    QStringView next()
    {
        qsizetype end = text.indexOf(u'\n', at);
        if (end < 0)
            end = text.size();
        const QStringView line = text.sliced(at, end - at);
        at = end + 1;
        return line.endsWith(u'\r') ? line.chopped(1) : line;
    }
};

// Reads a quoted text starting at `at` (the opening quote); on success `at` is
// just past the closing quote. Only \\ and \" are escapes.
std::optional<QString> readQuoted(QStringView line, qsizetype &at)
{
    if (at >= line.size() || line.at(at) != QLatin1Char('"'))
        return std::nullopt;
    QString text;
    for (qsizetype i = at + 1; i < line.size(); ++i) {
        QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            at = i + 1;
            return text;
        }
        if (c == Separator) {
            if (++i >= line.size())
                return std::nullopt;
            c = line.at(i);
            if (c != Separator && c != QLatin1Char('"'))
                return std::nullopt;
        }
        text += c;
    }
    return std::nullopt;
}

// Comma-separated bytes of one or two hex digits, blanks around each allowed;
// a list of blanks only is no bytes.
std::optional<QByteArray> parseHexList(QStringView list)
{
    QByteArray bytes;
    if (list.trimmed().isEmpty())
        return bytes;
    bytes.reserve(list.size() / 3 + 1);
    for (const QStringView item : list.tokenize(u',')) {
        const auto byte = parseHex(item.trimmed(), 2);
        if (!byte)
            return std::nullopt;
        bytes.append(char(*byte));
    }
    return bytes;
}

// The data of a value line, after its '='. A hex list ending in a backslash
// goes on over the following lines, which are taken from `lines`.
std::optional<RegistryValue> parseData(Lines &lines, QStringView data)
{
    if (data.startsWith(QLatin1Char('"'))) {
        qsizetype at = 0;
        const auto text = readQuoted(data, at);
        if (!text || skipBlanks(data, at) != data.size())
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

    RegistryValue value;
    value.kind = RegistryValue::Binary;
    QStringView rest = data.mid(3);
    if (rest.startsWith(QLatin1Char('('))) {
        const qsizetype close = rest.indexOf(QLatin1Char(')'));
        const auto kind = close < 0 ? std::nullopt : parseHex(rest.mid(1, close - 1), 8);
        if (!kind)
            return std::nullopt;
        value.kind = *kind;
        rest = rest.mid(close + 1);
    }
    if (!rest.startsWith(QLatin1Char(':')))
        return std::nullopt;

    // Continuation lines are joined, each trimmed, into one list.
    QString list = rest.mid(1).trimmed().toString();
    while (list.endsWith(Separator)) {
        list.chop(1);
        if (lines.atEnd())
            return std::nullopt;
        list += lines.next().trimmed();
        while (!list.isEmpty() && list.back().isSpace())
            list.chop(1);
    }
    auto bytes = parseHexList(list);
    if (!bytes)
        return std::nullopt;
    value.data = std::move(*bytes);
    return value;
}

// `"name"=data` or `@=data`, blanks allowed around each part.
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
    auto value = parseData(lines, line.mid(skipBlanks(line, at + 1)));
    if (value)
        value->name = std::move(name);
    return value;
}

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
    // Checked before it is copied: a hostile line can be the whole file.
    const QStringView path = inner.mid(slash + 1);
    if (path.isEmpty() || !RegistryHive::isValidKeyPath(path))
        return std::nullopt;
    return normalizedPath(path.toString());
}

QString quoted(QString text)
{
    text.replace(Separator, QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + text + u'"';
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
    for (qsizetype i = 0; i < data.size(); ++i) {
        const bool last = i + 1 == data.size();
        const qsizetype width = last ? 2 : 3;
        if (i > 0 && column + width > HexLineLimit) {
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
    }
}

void appendValueLine(QString &out, const RegistryValue &value)
{
    const qsizetype lineStart = out.size();
    out += value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name);
    out += QLatin1Char('=');
    if (fitsQuotedForm(value)) {
        out += quoted(value.text());
    } else if (const auto number = value.dwordValue()) {
        out += QStringLiteral("dword:");
        out += QString::number(*number, 16).rightJustified(8, QLatin1Char('0'));
    } else {
        out += value.kind == RegistryValue::Binary
            ? QStringLiteral("hex:")
            : QStringLiteral("hex(%1):").arg(value.kind, 0, 16);
        appendHexForm(out, out.size() - lineStart, value.data);
    }
    out += QLatin1Char('\n');
}

} // namespace

RegistryHive::FoldedPath::FoldedPath(QString path)
    : hash(qHash(path, QHashSeed::globalSeed()))
    , text(std::move(path))
{
}

RegistryHive::ValueName::ValueName(qsizetype section, QStringView name)
    : section(section)
    , folded(caseFolded(name))
{
    hash = qHash(folded, qHash(section, QHashSeed::globalSeed()));
}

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

    Lines lines {text};
    if (lines.next().trimmed() != Header)
        return std::nullopt;
    qsizetype section = -1;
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
            section = hive.sectionFor(*path, foldedPath(*path));
            continue;
        }
        auto value = section < 0 ? std::nullopt : parseValueLine(lines, line);
        if (!value)
            return std::nullopt;
        hive.putValue(section, std::move(*value));
    }
    return hive;
}

QByteArray RegistryHive::serialize() const
{
    QString out = Header + QStringLiteral("\n\n");
    for (const Key &key : m_keys) {
        out += QLatin1Char('[');
        out += Root;
        if (!key.path.isEmpty())
            out += Separator + key.path;
        out += QStringLiteral("]\n");
        for (const RegistryValue &value : key.values)
            appendValueLine(out, value);
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

bool RegistryHive::isValidKeyPath(QStringView path)
{
    const QStringView normalized = path.endsWith(Separator) ? path.chopped(1) : path;
    if (normalized.isEmpty())
        return path.isEmpty();
    // No name is empty: no backslash leads, ends or follows another.
    return !isTooDeep(normalized) && normalized.isValidUtf16() && !normalized.startsWith(Separator)
        && !normalized.endsWith(Separator) && !normalized.contains(u"\\\\")
        && std::none_of(normalized.cbegin(), normalized.cend(), isControl);
}

bool RegistryHive::operator==(const RegistryHive &other) const
{
    return std::equal(
        m_keys.cbegin(), m_keys.cend(), other.m_keys.cbegin(), other.m_keys.cend(),
        [](const Key &a, const Key &b) { return a.path == b.path && a.values == b.values; });
}

RegistryHive::FoldedPath RegistryHive::foldedPath(const QString &path)
{
    return FoldedPath(caseFolded(path));
}

qsizetype RegistryHive::addSection(const QString &path, FoldedPath folded)
{
    const qsizetype section = m_keys.size();
    m_keyAt.insert(folded, section);
    // Keys created one by one after a lookup go into the index in their
    // place; a parse leaves it empty, for one sort at the first lookup.
    if (!m_sorted.isEmpty() && m_sorted.size() == section) {
        const auto place = std::upper_bound(m_sorted.cbegin(), m_sorted.cend(), folded.text,
                                            [this](const QString &path, qsizetype other) {
                                                return QStringView(path) < foldedText(other);
                                            });
        m_sorted.insert(place, section);
    }
    m_keys.append(Key {path, {}, std::move(folded)});
    return section;
}

qsizetype RegistryHive::sectionFor(const QString &path, FoldedPath folded)
{
    // A key takes the letter case of its own section, not that of a key below it.
    const qsizetype section = m_keyAt.value(folded, -1);
    return section >= 0 ? section : addSection(path, std::move(folded));
}

QStringView RegistryHive::foldedText(qsizetype section) const
{
    return m_keys.at(section).folded.text;
}

bool RegistryHive::hasSectionBelow(const QString &folded) const
{
    if (m_sorted.size() != m_keys.size()) {
        m_sorted.resize(m_keys.size());
        std::iota(m_sorted.begin(), m_sorted.end(), 0);
        std::sort(m_sorted.begin(), m_sorted.end(),
                  [this](qsizetype a, qsizetype b) { return foldedText(a) < foldedText(b); });
    }
    // The paths below come together, right after where the path with a
    // backslash would go.
    const QString below = folded + Separator;
    const auto first = std::lower_bound(m_sorted.cbegin(), m_sorted.cend(), below,
                                        [this](qsizetype section, const QString &path) {
                                            return foldedText(section) < QStringView(path);
                                        });
    return first != m_sorted.cend() && foldedText(*first).startsWith(below);
}

bool RegistryHive::hasKey(const QString &path) const
{
    const QString normalized = normalizedPath(path);
    if (normalized.isEmpty())
        return path.isEmpty();
    return exists(foldedPath(normalized));
}

bool RegistryHive::exists(const FoldedPath &folded) const
{
    return m_keyAt.contains(folded) || hasSectionBelow(folded.text);
}

void RegistryHive::addMissingKeys(const QString &path, const FoldedPath &folded)
{
    // A key's parents exist as soon as it does, so the search goes up from
    // the path to the first key there; each missing one below it gets a
    // section of its own.
    QList<FoldedPath> missing;
    for (FoldedPath key = folded; !key.text.isEmpty() && !exists(key);
         key = FoldedPath(parentPath(key.text)))
        missing.append(key);
    for (auto key = missing.rbegin(); key != missing.rend(); ++key) {
        // Read before the move: folding keeps the path's length.
        const qsizetype length = key->text.size();
        addSection(path.first(length), std::move(*key));
    }
}

void RegistryHive::createKey(const QString &path)
{
    if (!isValidKeyPath(path))
        return;
    const QString normalized = normalizedPath(path);
    addMissingKeys(normalized, foldedPath(normalized));
}

qsizetype RegistryHive::findSection(const QString &path) const
{
    return m_keyAt.value(foldedPath(normalizedPath(path)), -1);
}

void RegistryHive::putValue(qsizetype section, RegistryValue value)
{
    QList<RegistryValue> &values = m_keys[section].values;
    const qsizetype known = m_valueAt.size();
    qsizetype &at = m_valueAt[ValueName {section, value.name}];
    if (m_valueAt.size() > known) {
        at = values.size();
        values.append(std::move(value));
    } else {
        values[at].kind = value.kind;
        values[at].data = std::move(value.data);
    }
}

const RegistryValue *RegistryHive::value(const QString &keyPath, const QString &name) const
{
    const qsizetype section = findSection(keyPath);
    const qsizetype at = section < 0 ? -1 : m_valueAt.value(ValueName {section, name}, -1);
    return at < 0 ? nullptr : &m_keys.at(section).values.at(at);
}

std::optional<QString> RegistryHive::text(const QString &keyPath, const QString &name) const
{
    const RegistryValue *found = value(keyPath, name);
    if (found && !found->isString())
        return std::nullopt;
    return found ? found->text() : QString();
}

void RegistryHive::setValue(const QString &keyPath, const RegistryValue &value)
{
    if (!isValidKeyPath(keyPath))
        return;
    const QString normalized = normalizedPath(keyPath);
    const FoldedPath folded = foldedPath(normalized);
    addMissingKeys(normalized, folded);
    // Only a key that exists through a key below it, or the root, lacks its section.
    putValue(sectionFor(normalized, folded), value);
}

QList<RegistryValue> RegistryHive::values(const QString &keyPath) const
{
    const qsizetype section = findSection(keyPath);
    return section < 0 ? QList<RegistryValue>() : m_keys.at(section).values;
}

QStringList RegistryHive::keys() const
{
    QStringList paths;
    paths.reserve(m_keys.size());
    for (const Key &key : m_keys)
        paths.append(key.path);
    return paths;
}
