// Per-pixel compositing of 8-bit layers through the blend reference.
#include "layers/CPULayerCompositing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "layers/BlendArithmetic.h"

namespace tamborelle {

namespace {

// Blends a stack of 8-bit layers into an output image, one pixel at a time. The rectangle is
// clipped first and the layers that can contribute are gathered once; each pixel then starts from
// a fresh accumulator and takes them in span order. The accumulator stays straight from layer to
// layer, and premultiplication, where asked for, happens only when the bytes are written.
std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void CompositeLayersOnCPU(std::span<const CPUCompositeLayer> layers, std::int32_t width, std::int32_t height,
                          LongRect rect, std::uint8_t* out, std::uint64_t outRowBytes,
                          CPUCompositeOutput form) {
    const std::int32_t left = std::max(rect.left, 0);
    const std::int32_t top = std::max(rect.top, 0);
    const std::int32_t right = std::min(rect.right, width);
    const std::int32_t bottom = std::min(rect.bottom, height);
    std::vector<const CPUCompositeLayer*> inputs;
    for (const CPUCompositeLayer& layer : layers) {
        if (layer.visible && layer.opacity != 0.0f) {
            inputs.push_back(&layer);
        }
    }
    for (std::int32_t y = top; y < bottom; ++y) {
        for (std::int32_t x = left; x < right; ++x) {
            BlendRGBA blend;
            for (const CPUCompositeLayer* layer : inputs) {
                const std::uint8_t* p = layer->pixels + layer->rowBytes * static_cast<std::uint64_t>(y) +
                                        4u * static_cast<std::uint64_t>(x);
                const BlendRGBA source{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
                // The blend gives a premultiplied result, but the next layer needs a straight
                // backdrop, so it is converted before being carried on.
                blend =
                    StraightFromPremultiplied(CompositeBlendMode(layer->mode, blend, source, layer->opacity));
            }
            // Straight red 1.0 at alpha 0.5 is stored as 128 in the premultiplied form and 255 in
            // the straight one.
            const float k = form == CPUCompositeOutput::Premultiplied ? blend.a : 1.0f;
            std::uint8_t* o =
                out + outRowBytes * static_cast<std::uint64_t>(y) + 4u * static_cast<std::uint64_t>(x);
            o[0] = ToByte(blend.r * k);
            o[1] = ToByte(blend.g * k);
            o[2] = ToByte(blend.b * k);
            o[3] = ToByte(blend.a);
        }
    }
}

}  // namespace tamborelle
