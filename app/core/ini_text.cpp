/*
 * Reads and writes the text of a QSettings-style INI file as a flat hash from keys to texts, text
 * lists and booleans. parse walks the text line by line, keeps the current [group] as a key
 * prefix, unescapes keys and values, and drops values marked as typed. serialise writes every key
 * under [General] in sorted order, escaping keys and texts in the same scheme so parse can read
 * them back. Values of other types and empty lists are not written.
 */
#include "core/ini_text.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace {

bool isHexDigit(char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

bool isOctalDigit(char ch)
{
    return ch >= '0' && ch <= '7';
}

int digitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    // `ch | 0x20` turns 'A'..'F' into 'a'..'f', so both cases give 10..15; callers only pass
    // digits they have already checked.
    return (ch | 0x20) - 'a' + 10;
}

// "%XX" and "%UXXXX" are characters, a backslash is the group separator "/".
QString unescapeKey(QByteArrayView key)
{
    QString result;
    for (qsizetype i = 0; i < key.size();) {
        const char ch = key[i];
        if (ch == '\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        // "%20" reads two hex digits and gives a space; "%U" reads four. Too few digits or non-hex
        // digits leave the '%' as a plain character.
        if (ch == '%' && i + 1 < key.size()) {
            const bool wide = key[i + 1] == 'U';
            const qsizetype first = i + (wide ? 2 : 1);
            const qsizetype digits = wide ? 4 : 2;
            bool ok = first + digits <= key.size();
            const uint code = ok ? key.sliced(first, digits).toUInt(&ok, 16) : 0;
            if (ok) {
                result += QChar(char16_t(code));
                i = first + digits;
                continue;
            }
        }
        // Any other byte, a lone '%' included, is taken as Latin-1.
        result += QLatin1Char(ch);
        ++i;
    }
    return result;
}

void escapeKey(const QString &key, QByteArray &out)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const QChar c : key) {
        const char16_t ch = c.unicode();
        // Letters, digits, '_', '-' and '.' pass through; other characters up to 0xFF become %XX
        // and the rest %UXXXX, in upper-case hex, e.g. a space becomes "%20".
        if (ch == u'/') {
            out += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9')
                   || ch == u'_' || ch == u'-' || ch == u'.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(ch >> shift) & 0xF];
        }
    }
}

void chopTrailingBlanks(QString &text, qsizetype limit)
{
    // Never cuts below limit, so blanks that came from escapes stay.
    while (text.size() > limit && (text.endsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char('\t'))))
        text.chop(1);
}

// A value: one text, or a list when commas outside quotes separate several.
QVariant unescapeValue(QByteArrayView raw)
{
    QStringList list;
    bool isList = false;
    QString current;
    bool quoted = false;     // inside "..."
    bool wasQuoted = false;  // the current item had quotes: its blanks are its own
    qsizetype keepFrom = 0;  // blanks before this position were escaped and stay
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t'))
            ++i;
    };
    skipBlanks();
    while (i < raw.size()) {
        const char ch = raw[i];
        if (ch == '\\') {
            // A backslash at the very end is dropped.
            if (++i >= raw.size())
                break;
            const char code = raw[i++];
            static const char simple[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                             {'r', '\r'}, {'t', '\t'}, {'v', '\v'}, {'"', '"'},
                                             {'?', '?'}, {'\'', '\''}, {'\\', '\\'}};
            const auto found = std::find_if(std::begin(simple), std::end(simple),
                                            [code](const char (&pair)[2]) { return pair[0] == code; });
            if (found != std::end(simple)) {
                current += QLatin1Char((*found)[1]);
            } else if (code == 'x' || isOctalDigit(code)) {
                const bool hexCode = code == 'x';
                uint value = hexCode ? 0 : uint(code - '0');
                while (i < raw.size() && (hexCode ? isHexDigit(raw[i]) : isOctalDigit(raw[i])))
                    value = value * (hexCode ? 16 : 8) + uint(digitValue(raw[i++]));
                current += QChar(char16_t(value));
            }
            // Escaped characters are content, so trailing-blank trimming stops in front of them.
            keepFrom = current.size();
        } else if (ch == '"') {
            ++i;
            quoted = !quoted;
            wasQuoted = true;
            if (!quoted)
                skipBlanks();
        } else if (ch == ',' && !quoted) {
            // A quoted item keeps its trailing blanks; an unquoted one loses those after its last
            // escape.
            if (!wasQuoted)
                chopTrailingBlanks(current, keepFrom);
            // Even one comma makes a list: "a," gives ["a", ""].
            isList = true;
            list.append(current);
            current.clear();
            wasQuoted = false;
            keepFrom = 0;
            ++i;
            skipBlanks();
        } else {
            qsizetype end = i + 1;
            // Plain bytes run to the next backslash, quote or comma and are decoded as UTF-8 in
            // one slice, so multibyte characters stay whole.
            while (end < raw.size() && raw[end] != '\\' && raw[end] != '"' && raw[end] != ',')
                ++end;
            current += QString::fromUtf8(raw.sliced(i, end - i));
            i = end;
        }
    }
    if (!wasQuoted)
        chopTrailingBlanks(current, keepFrom);
    if (isList) {
        list.append(current);
        return list;
    }
    return current;
}

void escapeText(const QString &text, QByteArray &out)
{
    const qsizetype start = out.size();
    bool needsQuotes = false;
    bool escapeNextHexDigit = false; // after "\x..": a following hex digit must not join it
    for (const QChar c : text) {
        const char16_t ch = c.unicode();
        if (ch == u';' || ch == u',' || ch == u'=')
            needsQuotes = true;
        // After "\x1f", a following 'a' is written as "\x61" so a reader does not take it as a
        // third digit; the flag stays set for further hex digits.
        if (escapeNextHexDigit && ch < 0x80 && isHexDigit(char(ch))) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextHexDigit = false;
        switch (ch) {
        case u'\0': out += "\\0"; escapeNextHexDigit = true; break;
        case u'\a': out += "\\a"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        case u'\v': out += "\\v"; break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextHexDigit = true;
            } else {
                // Every other character goes out as UTF-8.
                out += QString(c).toUtf8();
            }
        }
    }
    // Only this text's bytes, from start, are wrapped: quotes keep ';', ',' and '=' from acting as
    // separators and keep leading or trailing spaces from being trimmed.
    if (needsQuotes || (out.size() > start && (out[start] == ' ' || out.endsWith(' ')))) {
        out.insert(start, '"');
        out += '"';
    }
}

// QSettings marks its own typed values with a leading "@" and writes a text's own leading "@"
// twice.
std::optional<QString> fromStored(const QString &text)
{
    // "@@x" reads back as "@x"; any other leading '@' marks a typed value, which parse leaves out.
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    if (text.startsWith(QLatin1Char('@')))
        return std::nullopt;
    return text;
}

QString toStored(const QString &text)
{
    // "@home" is stored as "@@home" so parse does not take it for a typed value.
    return text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text;
}

} // namespace

namespace IniText {

QHash<QString, QVariant> parse(const QByteArray &text)
{
    QHash<QString, QVariant> values;
    QByteArrayView rest(text);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    QString group;
    while (!rest.isEmpty()) {
        qsizetype end = rest.indexOf('\n');
        if (end < 0)
            end = rest.size();
        const QByteArrayView line = rest.first(end).trimmed();
        // qMin lets a last line without '\n' empty the rest and end the loop.
        rest = rest.sliced(qMin(end + 1, rest.size()));
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            // Without ']' the rest of the line is the group name.
            const QString name = unescapeKey(line.sliced(1, (close < 0 ? line.size() : close) - 1));
            // "[General]" in any case means no prefix; any other group prefixes its keys with
            // "name/".
            group = name.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ? QString() : name + u'/';
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Lines with no '=' or an empty key before it are skipped.
        if (equals <= 0)
            continue;
        const QString key = group + unescapeKey(line.first(equals).trimmed());
        const QVariant value = unescapeValue(line.sliced(equals + 1));
        // In a list each typed item is dropped on its own; a single typed value drops the whole
        // key.
        if (value.typeId() == QMetaType::QStringList) {
            QStringList items;
            for (const QString &item : value.toStringList()) {
                if (const auto stored = fromStored(item))
                    items.append(*stored);
            }
            values.insert(key, items);
        } else if (const auto stored = fromStored(value.toString())) {
            values.insert(key, *stored);
        }
    }
    return values;
}

QByteArray serialise(const QHash<QString, QVariant> &values)
{
    QStringList keys = values.keys();
    keys.sort();
    // Everything goes under [General]; a key's '/' is written as '\', which parse turns back into
    // '/'.
    QByteArray out("[General]\n");
    for (const QString &key : keys) {
        const QVariant &value = values.value(key);
        QByteArray line;
        escapeKey(key, line);
        line += '=';
        switch (value.typeId()) {
        case QMetaType::Bool:
            line += value.toBool() ? "true" : "false";
            break;
        case QMetaType::QString:
            escapeText(toStored(value.toString()), line);
            break;
        case QMetaType::QStringList: {
            const QStringList items = value.toStringList();
            // An empty list is skipped because an empty value would read back as an empty text,
            // not a list.
            if (items.isEmpty())
                continue;
            for (qsizetype i = 0; i < items.size(); ++i) {
                // parse skips the blank after each comma, so items read back unchanged.
                if (i > 0)
                    line += ", ";
                escapeText(toStored(items[i]), line);
            }
            break;
        }
        default:
            // Values of any other type are left out.
            continue;
        }
        out += line + '\n';
    }
    return out;
}

} // namespace IniText
