// A layer's picture for the layers list: PNG bytes (96 dpi) and the pixel size.
#pragma once

#include <cstdint>
#include <vector>

namespace tamborelle {

struct LayerThumbnail {
    std::vector<std::uint8_t> png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

}  // namespace tamborelle
