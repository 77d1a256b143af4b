/*
 * Copies a texture's pixels to the CPU as tightly packed four-byte RGBA and then reworks that
 * buffer in place. Flattening reads its input as premultiplied, the form the readback returns, so
 * it cannot follow the conversion to straight alpha.
 */
#include "engine/PageImagePixels.h"

#include <algorithm>
#include <utility>

#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "journal/LayeredImageWriter.h"

namespace tamborelle {

std::vector<std::uint8_t> ReadBackRGBA(GPUTexture2D& texture, GPUContext& context) {
    const GPUPixelFormat format = texture.Format();
    const bool bgra = format == GPUPixelFormat::BGRA8 || format == GPUPixelFormat::BGRA8SRGB;
    if (!bgra && format != GPUPixelFormat::RGBA8 && format != GPUPixelFormat::RGBA8SRGB) {
        return {};
    }
    // Widened before the multiplication, so the row and buffer sizes are computed in 64 bits.
    const std::uint64_t rowBytes = std::uint64_t{texture.Width()} * 4;
    std::vector<std::uint8_t> pixels(rowBytes * texture.Height());
    texture.ReadPixels(context, pixels.data(), rowBytes);
    if (bgra) {
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            std::swap(pixels[i], pixels[i + 2]);
        }
    }
    return pixels;
}

void FlattenPixels(std::vector<std::uint8_t>& pixels, const TRGB24Color& color) {
    const std::uint8_t background[3] = {static_cast<std::uint8_t>(color.red),
                                        static_cast<std::uint8_t>(color.green),
                                        static_cast<std::uint8_t>(color.blue)};
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            pixels[i + c] = FlattenOverBackground(pixels[i + c], pixels[i + 3], background[c]);
        }
        // Set after the three colours, since each of them still reads the old alpha.
        pixels[i + 3] = 255;
    }
}

void UnpremultiplyPixels(std::vector<std::uint8_t>& pixels) {
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned a = pixels[i + 3];
        if (a == 255) {
            continue;
        }
        for (std::size_t c = 0; c < 3; ++c) {
            // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The
            // cap catches a colour above its alpha, such as 200 at 100, which would give 510.
            pixels[i + c] =
                a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (pixels[i + c] * 255u + a / 2) / a));
        }
    }
}

}  // namespace tamborelle
