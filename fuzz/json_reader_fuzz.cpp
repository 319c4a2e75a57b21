// One JSON reader of the service's answers under libFuzzer: any input, read as a JSON document,
// goes to the reader, which must neither crash nor do anything undefined, and may throw nothing
// but the error it documents. Which reader: TOVRA_FUZZ_HEADER and TOVRA_FUZZ_READ (see
// CMakeLists.txt).

#include TOVRA_FUZZ_HEADER

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

// Keeps the result alive so nothing of the reading is optimised away.
template<typename T>
void consume(const T &value)
{
    static volatile const void *sink;
    sink = &value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // The readers get objects; a list or anything else reaches them as the empty object.
    const QJsonObject json = document.object();
#ifdef TOVRA_FUZZ_MAY_THROW
    try {
        consume(TOVRA_FUZZ_READ(json));
    } catch (const TOVRA_FUZZ_MAY_THROW &) {
    }
#else
    consume(TOVRA_FUZZ_READ(json));
#endif
    return 0;
}
