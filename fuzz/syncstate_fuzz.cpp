// Any bytes as a sync state file, through both of its readers: wherever the
// fast reader takes the bytes, Qt's JSON parser (the path every other file
// takes) must read the very same state from them. Then the state written
// anew must read back through the fast reader unchanged.
#include "fuzz/fuzzsupport.h"
#include "sync/statereader.h"

#include <cstddef>
#include <cstdint>

using namespace velmora;
using namespace velmora::sync;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<SyncState> fast = internal::readStateFast(bytes);
    if (!fast)
        return 0;
    const std::optional<SyncState> json = internal::readStateJson(bytes);
    fuzz::check(json.has_value(), "the fast reader took bytes Qt's parser refuses", fuzz::dump(bytes));
    fuzz::check(*fast == *json, "the two readers read different states", fuzz::dump(bytes));
    const QByteArray again = stateBytes(*fast);
    const std::optional<SyncState> reread = internal::readStateFast(again);
    fuzz::check(reread && *reread == *fast, "a written state that does not read back", fuzz::dump(again));
    return 0;
}
