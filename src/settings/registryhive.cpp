#include "registryhive.h"

#include "base/wholenumber.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr auto Header = QLatin1StringView("Windows Registry Editor Version 5.00");
constexpr auto Root = QLatin1StringView("HKEY_CURRENT_USER");
constexpr QChar Separator = QLatin1Char('\\');

// Hex lists are wrapped, like regedit's, to keep lines within 80 columns: at
// most 77 characters before the continuation backslash.
constexpr qsizetype HexLineLimit = 77;
constexpr auto HexIndent = QLatin1StringView("  ");

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One trailing backslash is tolerated, as the registry's own calls do.
QString normalizedPath(const QString &path)
{
    return path.endsWith(Separator) ? path.chopped(1) : path;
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
    for (qsizetype i = at + 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            at = i + 1;
            return text;
        }
        if (c == Separator) {
            if (++i >= line.size())
                return std::nullopt;
            const QChar escaped = line.at(i);
            if (escaped != Separator && escaped != QLatin1Char('"'))
                return std::nullopt;
            text += escaped;
        } else {
            text += c;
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

QString hexForm(const QString &start, const QByteArray &data)
{
    QString out = start;
    qsizetype column = start.size();
    bool bytesOnLine = false;
    for (qsizetype i = 0; i < data.size(); ++i) {
        QString piece = QString::number(quint8(data.at(i)), 16).rightJustified(2, QLatin1Char('0'));
        if (i + 1 < data.size())
            piece += QLatin1Char(',');
        if (bytesOnLine && column + piece.size() > HexLineLimit) {
            out += Separator;
            out += QLatin1Char('\n');
            out += HexIndent;
            column = HexIndent.size();
        }
        out += piece;
        column += piece.size();
        bytesOnLine = true;
    }
    return out;
}

QString valueLine(const RegistryValue &value)
{
    const QString start
        = (value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name)) + QLatin1Char('=');
    if (fitsQuotedForm(value))
        return start + quoted(value.text());
    if (const auto number = value.dwordValue())
        return start + QStringLiteral("dword:")
            + QString::number(*number, 16).rightJustified(8, QLatin1Char('0'));
    const QString kind = value.kind == RegistryValue::Binary
        ? QStringLiteral("hex:")
        : QStringLiteral("hex(%1):").arg(value.kind, 0, 16);
    return hexForm(start + kind, value.data);
}

std::optional<QByteArray> parseHexList(QStringView list)
{
    QByteArray bytes;
    if (list.trimmed().isEmpty())
        return bytes;
    for (const QStringView item : list.split(QLatin1Char(','))) {
        const auto byte = parseHex(item.trimmed(), 2);
        if (!byte)
            return std::nullopt;
        bytes.append(char(*byte));
    }
    return bytes;
}

// Parses the data part of a value line (after the '='). A hex list may go on
// over the following lines; `next` is advanced past those it used.
std::optional<RegistryValue> parseData(const QStringList &lines, qsizetype &next, QStringView data)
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

    QString list = rest.mid(1).toString();
    while (true) {
        const QString trimmed = QStringView(list).trimmed().toString();
        if (!trimmed.endsWith(Separator))
            break;
        if (next >= lines.size())
            return std::nullopt;
        list = trimmed.chopped(1) + lines.at(next++).trimmed();
    }
    const auto bytes = parseHexList(list);
    if (!bytes)
        return std::nullopt;
    value.data = *bytes;
    return value;
}

std::optional<RegistryValue> parseValueLine(const QStringList &lines, qsizetype &next,
                                            QStringView line)
{
    qsizetype at = skipBlanks(line, 0);
    QString name;
    if (at < line.size() && line.at(at) == QLatin1Char('@')) {
        ++at;
    } else {
        const auto quotedName = readQuoted(line, at);
        if (!quotedName)
            return std::nullopt;
        name = *quotedName;
    }
    at = skipBlanks(line, at);
    if (at >= line.size() || line.at(at) != QLatin1Char('='))
        return std::nullopt;
    at = skipBlanks(line, at + 1);

    auto value = parseData(lines, next, line.mid(at));
    if (value)
        value->name = name;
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

    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (QStringView(lines.first()).trimmed() != Header)
        return std::nullopt;

    qsizetype current = -1;
    for (qsizetype next = 1; next < lines.size();) {
        const QStringView line = lines.at(next++);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            const auto path = parseSection(line);
            if (!path)
                return std::nullopt;
            // A key named twice gathers the values of both sections, as an import would.
            current = hive.indexOfKey(*path);
            if (current < 0) {
                hive.m_keys.append(Key {*path, {}});
                current = hive.m_keys.size() - 1;
            }
            continue;
        }
        if (current < 0)
            return std::nullopt;
        const auto value = parseValueLine(lines, next, line);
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
        if (!key.path.isEmpty())
            out += Separator + key.path;
        out += QStringLiteral("]\n");
        for (const RegistryValue &value : key.values)
            out += valueLine(value) + QLatin1Char('\n');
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
    const auto names = QStringView(normalized).split(Separator);
    return std::all_of(names.cbegin(), names.cend(), [](QStringView name) {
        return !name.isEmpty() && std::none_of(name.cbegin(), name.cend(), isControl);
    });
}

bool RegistryHive::hasKey(const QString &path) const
{
    const QString normalized = normalizedPath(path);
    if (normalized.isEmpty())
        return path.isEmpty();
    // A key whose section is missing still exists when a key below it has one.
    const QString below = normalized + Separator;
    return std::any_of(m_keys.cbegin(), m_keys.cend(), [&](const Key &key) {
        return sameName(key.path, normalized) || key.path.startsWith(below, Qt::CaseInsensitive);
    });
}

void RegistryHive::createKey(const QString &path)
{
    if (!isValidKeyPath(path))
        return;
    const QString normalized = normalizedPath(path);
    if (normalized.isEmpty())
        return;
    qsizetype end = 0;
    while (end < normalized.size()) {
        end = normalized.indexOf(Separator, end + 1);
        if (end < 0)
            end = normalized.size();
        const QString prefix = normalized.left(end);
        if (!hasKey(prefix))
            m_keys.append(Key {prefix, {}});
    }
}

qsizetype RegistryHive::indexOfKey(const QString &path) const
{
    const QString normalized = normalizedPath(path);
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (sameName(m_keys.at(i).path, normalized))
            return i;
    }
    return -1;
}

RegistryHive::Key &RegistryHive::keyForWriting(const QString &path)
{
    createKey(path);
    const qsizetype index = indexOfKey(path);
    if (index >= 0)
        return m_keys[index];
    // Only a key that exists through a key below it, or the root, lacks its section.
    m_keys.append(Key {normalizedPath(path), {}});
    return m_keys.last();
}

void RegistryHive::putValue(Key &key, const RegistryValue &value)
{
    for (RegistryValue &earlier : key.values) {
        if (sameName(earlier.name, value.name)) {
            earlier.kind = value.kind;
            earlier.data = value.data;
            return;
        }
    }
    key.values.append(value);
}

const RegistryValue *RegistryHive::value(const QString &keyPath, const QString &name) const
{
    const qsizetype index = indexOfKey(keyPath);
    if (index < 0)
        return nullptr;
    for (const RegistryValue &value : m_keys.at(index).values) {
        if (sameName(value.name, name))
            return &value;
    }
    return nullptr;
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
    const qsizetype index = indexOfKey(keyPath);
    return index < 0 ? QList<RegistryValue>() : m_keys.at(index).values;
}

QStringList RegistryHive::keys() const
{
    QStringList paths;
    paths.reserve(m_keys.size());
    for (const Key &key : m_keys)
        paths.append(key.path);
    return paths;
}
