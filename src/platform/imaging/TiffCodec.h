// TIFF reading and writing for the imaging layer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/imaging/FrameReader.h"

namespace tamborelle::platform {

class TiffCodec {
  public:
    static std::unique_ptr<FrameReader> OpenReader(std::span<const uint8_t> bytes, const ImageLimits& limits);
    static std::vector<uint8_t> Encode(const ImageView& view, const EncodeOptions& options);
};

}  // namespace tamborelle::platform
