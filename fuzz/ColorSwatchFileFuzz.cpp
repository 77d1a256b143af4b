// Feeds arbitrary bytes to the colour swatch reader. It must never throw,
// crash or allocate more than the input can describe; what it gives must
// survive our encoder and read back to as many swatches.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "io/ColorSwatchFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tamborelle;
    const ColorSwatchReadResult read = ReadColorSwatchBytes(std::span<const std::uint8_t>(data, size));
    if (read.swatches.size() > size / 10) {
        std::abort();
    }
    if (ReadColorSwatchBytes(EncodeColorSwatchFile(read.swatches)).swatches.size() != read.swatches.size()) {
        std::abort();
    }
    return 0;
}
