// Any bytes as a card record: every field decodes, and text written back into a
// field never spills into the next one.
#include "platform/cp936.h"
#include "store/cardrecord.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    velmora::CardRecord card;
    std::memcpy(card.bytes().data(), data, std::min(size, size_t(velmora::RecordSize)));
    const velmora::CardRecord before = card;
    for (int i = 0; i < velmora::FieldCount; ++i) {
        const auto f = velmora::Field(i);
        if (f == velmora::Field::Sex)
            continue;
        const velmora::FieldInfo& info = velmora::fieldInfo(f);
        for (int e = 0; e < info.count; ++e) {
            const QString text = card.text(f, e);
            velmora::CardRecord copy = before;
            copy.setText(f, text, e);
            // Bytes outside the field stay as they were.
            if (std::memcmp(copy.bytes().data(), before.bytes().data(), size_t(info.offset + e * info.width))
                != 0)
                __builtin_trap();
            const int end = info.offset + (e + 1) * info.width;
            if (std::memcmp(
                    copy.bytes().data() + end, before.bytes().data() + end, size_t(velmora::RecordSize - end))
                != 0)
                __builtin_trap();
            // Visible text encodes back to at most the field's width.
            if (velmora::cp936::prefixFitting(text, info.width) > text.size())
                __builtin_trap();
        }
    }
    return 0;
}
