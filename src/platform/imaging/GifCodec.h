// GIF reading for the imaging layer (frame 0 only).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/imaging/FrameReader.h"

namespace tamborelle::platform {

class GifCodec {
  public:
    static std::unique_ptr<FrameReader> OpenReader(std::span<const uint8_t> bytes, const ImageLimits& limits);
};

}  // namespace tamborelle::platform
