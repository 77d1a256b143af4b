// Fuzzes the TIFF reader.
#include "ImagingFuzz.h"
#include "platform/imaging/TiffCodec.h"

// The input size picks the decoded format: 803 bytes give 803 % 4 = 3, RgbaFloat.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tamborelle::platform::FuzzOneImage<tamborelle::platform::TiffCodec>(data, size);
}
