// Any bytes as a postal code table: the reader ends, and what it gives writes back readably.
#include "search/zipcodes.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<velmora::ZipRecord> records = velmora::readZipRecords(bytes);
    for (const velmora::ZipRecord& r : records) {
        const QByteArray line = velmora::zipRecordLine(r.place, r.postalCode, r.areaCode);
        if (velmora::readZipRecords(line).size() != 1)
            __builtin_trap();
    }
    return 0;
}
