// Fuzzes the GIF reader.
#include "ImagingFuzz.h"
#include "platform/imaging/GifCodec.h"

// The input size picks the decoded format: 802 bytes give 802 % 4 = 2, Gray8.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tamborelle::platform::FuzzOneImage<tamborelle::platform::GifCodec>(data, size);
}
