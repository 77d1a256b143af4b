// A layer's picture for the layers list: PNG bytes (96 dpi) and the pixel size.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tamborelle {

class GPUContext;
class GPUResources;
class GPUTexture2D;
struct MatteBackground;

struct LayerThumbnail {
    std::vector<std::uint8_t> png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The image (sRGB; straight alpha unless the texture says it is premultiplied) scaled to fit the box, never
// enlarged, drawn over the background and encoded as PNG at 96 dpi; runs on the context's thread. Null when
// the image or the scaled size has no area.
std::shared_ptr<const LayerThumbnail> MakeThumbnailOfTexture(GPUTexture2D& image, double boxWidth,
                                                             double boxHeight,
                                                             const MatteBackground& background,
                                                             const std::shared_ptr<GPUResources>& resources,
                                                             GPUContext& gpu);

}  // namespace tamborelle
