/*
 * Reads the globe's JSON data file into float arrays with a hand-written parser and caches the
 * result for the process. EarthReader walks the bytes once with one cursor. read handles the outer
 * object, readKey and readNumbers handle each member, and scanNumber finds where each number ends
 * before from_chars converts it. The first error stops parsing and comes back as text with null
 * data, so nothing half-read is returned. sharedEarthData gives the same parsed object to every
 * caller for as long as any of them holds it.
 */
#include "earth_data.h"

#include "core/log_categories.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The four keys every file must contain; their order matches the m_seen flags.
constexpr const char *kDrawnKeys[] = {"particles", "coast", "borders", "mongolia"};

// A strict reader for exactly this shape of JSON (an object of number arrays). QJsonDocument
// builds a value tree first and takes tens of milliseconds on the bundled file; this reads the
// numbers straight into float arrays. Anything outside the shape is refused, never guessed.
class EarthReader
{
public:
    explicit EarthReader(const QByteArray &json) : m_p(json.constData()), m_end(json.constData() + json.size()) {}

    EarthDataResult read()
    {
        auto data = std::make_shared<EarthData>();
        skipSpace();
        if (m_p == m_end)
            return fail(QStringLiteral("not JSON: empty"));
        if (*m_p != '{')
            return fail(QStringLiteral("not a JSON object"));
        ++m_p;
        skipSpace();
        bool first = true;
        // Members are parsed until the closing brace, and a comma is required before every member
        // but the first.
        while (!consume('}')) {
            if (!first && !consume(','))
                return fail(syntax("',' or '}'"));
            first = false;
            QString key;
            if (!readKey(key))
                return fail(syntax("a key"));
            if (!consume(':'))
                return fail(syntax("':'"));
            // Known keys fill their own arrays, and any other key gets an entry in other. A
            // repeated key is read again and replaces the earlier array, because readNumbers
            // clears its output first.
            std::vector<float> *target = key == u"particles" ? &data->particles
                : key == u"coast"                            ? &data->coast
                : key == u"borders"                          ? &data->borders
                : key == u"mongolia"                         ? &data->mongolia
                                                             : &data->other[key];
            if (!readNumbers(key, *target))
                return fail(m_error);
        }
        skipSpace();
        // Any text after the closing brace, other than whitespace, is refused.
        if (m_p != m_end)
            return fail(syntax("the end"));
        // Keys are only checked for presence after the whole object has been read.
        for (std::size_t i = 0; i < std::size(kDrawnKeys); ++i) {
            if (!m_seen[i])
                return fail(QStringLiteral("key \"%1\" is missing").arg(QLatin1String(kDrawnKeys[i])));
        }
        return {std::move(data), {}};
    }

private:
    static EarthDataResult fail(const QString &error) { return {nullptr, error}; }
    QString syntax(const char *expected) const
    {
        // The offset counts bytes from the start of the input.
        return QStringLiteral("not JSON: expected %1 at offset %2").arg(QLatin1String(expected)).arg(m_p - m_begin);
    }

    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }
    bool consume(char c)
    {
        skipSpace();
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        skipSpace();
        return true;
    }

    bool readKey(QString &key)
    {
        if (m_p == m_end || *m_p != '"')
            return false;
        // The key is skipped without decoding, and only the presence of a backslash is noted. The
        // character after a backslash is stepped over, so an escaped quote does not end the key.
        const char *start = ++m_p;
        bool escaped = false;
        while (m_p != m_end && *m_p != '"') {
            // Raw control characters are not allowed inside a JSON string.
            if (uchar(*m_p) < 0x20)
                return false;
            if (*m_p == '\\') {
                escaped = true;
                if (++m_p == m_end)
                    return false;
            }
            ++m_p;
        }
        if (m_p == m_end)
            return false;
        const QByteArray raw(start, m_p - start);
        ++m_p;
        if (!escaped) {
            key = QString::fromUtf8(raw);
        } else {
            // Rare: let the full JSON reader decode the escapes of this one string.
            const QJsonDocument doc = QJsonDocument::fromJson("[\"" + raw + "\"]");
            if (!doc.isArray() || !doc.array().at(0).isString())
                return false;
            key = doc.array().at(0).toString();
        }
        // Marks every drawn key seen so far; a repeated key leaves its flag set.
        for (std::size_t i = 0; i < std::size(kDrawnKeys); ++i)
            m_seen[i] = m_seen[i] || key == QLatin1String(kDrawnKeys[i]);
        return true;
    }

    // A JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    const char *scanNumber() const
    {
        // This only finds the end of the number and returns null when the text does not match the
        // grammar, as with ".5" or "1.". A leading zero ends the integer part, so in "01" the scan
        // stops after the 0 and the following "1" fails as a separator.
        const char *p = m_p;
        const auto digits = [&] {
            const char *s = p;
            while (p != m_end && *p >= '0' && *p <= '9')
                ++p;
            return p != s;
        };
        if (p != m_end && *p == '-')
            ++p;
        if (p != m_end && *p == '0')
            ++p;
        else if (!digits())
            return nullptr;
        if (p != m_end && *p == '.') {
            ++p;
            if (!digits())
                return nullptr;
        }
        if (p != m_end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != m_end && (*p == '+' || *p == '-'))
                ++p;
            if (!digits())
                return nullptr;
        }
        return p;
    }

    bool readNumbers(const QString &key, std::vector<float> &out)
    {
        out.clear();
        if (m_p == m_end || *m_p != '[') {
            m_error = QStringLiteral("value of \"%1\" is not an array").arg(key);
            return false;
        }
        ++m_p;
        // A first guess of the count from the text ahead keeps reallocation rare.
        out.reserve(std::size_t(std::min<qsizetype>(m_end - m_p, 1 << 22) / 8));
        if (consume(']'))
            return true;
        for (qsizetype i = 0;; ++i) {
            const char *end = scanNumber();
            if (!end) {
                // A string, true, false, null, array or object gets a message naming the element's
                // index; anything else is reported as a plain syntax error.
                const bool value = m_p != m_end && std::strchr("\"tfn[{", *m_p) != nullptr;
                m_error = value ? QStringLiteral("element %1 of \"%2\" is not a number").arg(i).arg(key)
                                : syntax("a number");
                return false;
            }
            double v = 0;
            // The number is parsed as a double and checked against float's largest value before it
            // is narrowed.
            const auto [ptr, ec] = std::from_chars(m_p, end, v);
            if (ec != std::errc() || ptr != end || std::abs(v) > std::numeric_limits<float>::max()) {
                m_error = QStringLiteral("element %1 of \"%2\" is out of range").arg(i).arg(key);
                return false;
            }
            out.push_back(float(v));
            m_p = end;
            if (consume(']'))
                return true;
            if (!consume(',')) {
                m_error = syntax("',' or ']'");
                return false;
            }
        }
    }

    const char *m_p;
    const char *m_end;
    // Initialised from m_p, which is declared earlier, so it keeps the input's start for error
    // offsets.
    const char *m_begin = m_p;
    bool m_seen[4] = {false, false, false, false};
    QString m_error;
};

} // namespace

EarthDataResult parseEarthData(const QByteArray &json)
{
    return EarthReader(json).read();
}

EarthDataResult loadEarthData(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {nullptr, QStringLiteral("cannot open %1: %2").arg(path, file.errorString())};
    return parseEarthData(file.readAll());
}

std::shared_ptr<const EarthData> sharedEarthData()
{
    // Weak: the data lives while some globe shows it and is read again after all are gone.
    static std::weak_ptr<const EarthData> cache;
    // Any copy still held by a caller is returned without reading the file again.
    if (auto data = cache.lock())
        return data;
    EarthDataResult result = loadEarthData();
    // A refused file is logged and null is returned. The cache stays empty, so the next call tries
    // again.
    if (!result.data) {
        qCDebug(lcUi).noquote() << "TovraGlobeBackground: earth data refused —" << result.error;
        return nullptr;
    }
    cache = result.data;
    return result.data;
}
