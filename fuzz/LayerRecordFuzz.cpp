// Feeds arbitrary bytes to the layer record reader at both versions: it must
// never crash, read out of bounds or allocate more than the bytes allow, and
// whatever it accepts holds only values a layer can use.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "layers/LayerRecord.h"

namespace {

bool InUnitRange(float v) {
    return v >= 0.0f && v <= 1.0f;
}

void ReadOne(const uint8_t* data, size_t size, std::uint32_t version) {
    tamborelle::DataReader reader{std::span<const uint8_t>(data, size)};
    tamborelle::LayerRecord record(0, 0);
    try {
        record.Read(reader, version);
    } catch (...) {
        return;  // a damaged or short record is refused
    }
    const bool sound = InUnitRange(record.Opacity) && InUnitRange(record.FillAlpha) &&
                       InUnitRange(record.FillColor.red) && InUnitRange(record.FillColor.green) &&
                       InUnitRange(record.FillColor.blue) && InUnitRange(record.LabelColor.red) &&
                       InUnitRange(record.LabelColor.green) && InUnitRange(record.LabelColor.blue) &&
                       record.Name.size() <= 2048;
    if (!sound) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadOne(data, size, 2);
    ReadOne(data, size, 3);
    return 0;
}
