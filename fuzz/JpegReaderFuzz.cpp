// Fuzzes the JPEG reader.
#include "ImagingFuzz.h"
#include "platform/imaging/JpegCodec.h"

// Only ImagingException is caught inside; another exception type escapes and ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tamborelle::platform::FuzzOneImage<tamborelle::platform::JpegCodec>(data, size);
}
