// Fuzzes the JPEG XR reader (jxrlib runs contained in a child process).
#include "ImagingFuzz.h"
#include "platform/imaging/JxrCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tamborelle::platform::FuzzOneImage<tamborelle::platform::JxrCodec>(data, size);
}
