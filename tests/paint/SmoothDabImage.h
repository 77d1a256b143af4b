// Smooth one-channel images for the dab tests: a tip whose coverage falls off
// unevenly toward its border (off-centre, so a flip moves it), or a paper whose
// grain varies across both axes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <memory>

#include "brushes/PaperParams.h"
#include "brushes/TextureRegistry.h"
#include "core/image/TGray8Image.h"
#include "gpu/GPUCPUTexture2D.h"
#include "paint/DabArithmetic.h"

namespace tamborelle {

inline DabImage SmoothImage(std::int32_t width, std::int32_t height, bool tip) {
    DabImage image{width, height, {}};
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            float value;
            if (tip) {
                const float r = std::hypot(u - 0.45f, v - 0.55f) * 2.0f;
                value = std::clamp(1.0f - r * r, 0.0f, 1.0f) * (0.75f + 0.25f * std::sin(6.0f * u));
            } else {
                value = 0.5f + 0.3f * std::sin(6.2831853f * u) * std::cos(6.2831853f * v) +
                        0.15f * std::sin(12.566371f * (u + v));
            }
            image.values.push_back(value);
        }
    }
    return image;
}

// A smooth image as bytes on the GPU and its CPU form (each value v / 255).
struct GrayTexture {
    std::shared_ptr<GPUCPUTexture2D> texture;
    DabImage values;
};
inline GrayTexture MakeGray(std::int32_t width, std::int32_t height, bool tip) {
    GrayTexture out;
    out.values = SmoothImage(width, height, tip);
    auto image = std::make_unique<TGray8Image>(LongRect{0, 0, width, height});
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            float& value = out.values.values[static_cast<std::size_t>(y * width + x)];
            const auto byte = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
            image->Buffer().Data()[static_cast<std::size_t>(y) * image->Buffer().RowBytes() +
                                   static_cast<std::size_t>(x)] = byte;
            value = static_cast<float>(byte) / 255.0f;
        }
    }
    out.texture = GPUCPUTexture2D::MakeOneChannel(std::move(image), nullptr);
    return out;
}

// The paper registered as the loaded papers' only one (under an id whose
// first byte is given), and the paper parameters that choose it unturned at
// scale 1. The registry is the caller's to reset.
inline PaperParams RegisterSmoothPaper(const GrayTexture& paper, std::uint8_t idByte) {
    Uuid paperId = kNilUuid;
    paperId.data[0] = idByte;
    PaperRegistry().Insert(paperId, RegisteredTexture::Of(paper.texture));
    PaperRegistry().SetLoaded();
    PaperParams params;
    PaperParams::InitDefault(params);
    params.PaperId = paperId;
    params.Scale = 1.0f;
    params.Rotation = 0.0f;
    params.OffsetX = params.OffsetY = 0.0f;
    return params;
}

}  // namespace tamborelle
