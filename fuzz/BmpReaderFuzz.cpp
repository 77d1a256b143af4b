// Fuzzes the BMP reader (our own).
#include "ImagingFuzz.h"
#include "platform/imaging/BmpCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tamborelle::platform::FuzzOneImage<tamborelle::platform::BmpCodec>(data, size);
}
