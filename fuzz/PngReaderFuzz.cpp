// Fuzzes the PNG reader.
#include "ImagingFuzz.h"
#include "platform/imaging/PngCodec.h"

// The input size picks the decoded format: 801 bytes give 801 % 4 = 1, Rgba16.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tamborelle::platform::FuzzOneImage<tamborelle::platform::PngCodec>(data, size);
}
