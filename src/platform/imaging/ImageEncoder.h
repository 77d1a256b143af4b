// Encodes a block of pixels as PNG, JPEG, TIFF or BMP in memory, with its DPI.
// Premultiplied input is un-premultiplied first, since these files store straight colour.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/imaging/ImagingTypes.h"

namespace tamborelle::platform {

class ImageEncoder {
  public:
    // Throws ImagingException (BadArgument for an empty view or GIF / JPEG XR).
    static std::vector<uint8_t> Encode(ImageFileFormat format, const ImageView& view,
                                       const EncodeOptions& options = {});
};

}  // namespace tamborelle::platform
