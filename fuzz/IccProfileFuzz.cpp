// Feeds arbitrary bytes to the ICC profile reader: it must never crash, read out of bounds or
// allocate without limit, whatever the counts and offsets in the data say.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/color/ColorProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto profile =
        tamborelle::ColorProfile::CreateFromBytes(std::span<const uint8_t>(data, size), u"fuzz");
    if (profile->IsValid()) {
        // Touch what a consumer reads from a valid profile.
        volatile float sink = profile->GetXYZToRGB()[0] + profile->GetWhitePoint()[1];
        const auto& table = profile->GetProfileColorSpace().redTable;
        if (!table.empty()) {
            sink = sink + table.back();
        }
        (void)sink;
    }
    return 0;
}
