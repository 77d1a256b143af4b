// A picture file whose pixels the tests can predict anywhere, and the copy of
// a page layer's pixels to compare a placed picture with a CPU resampling.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "gpu/GPUResources.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "support/BmpFile.h"

namespace tamborelle::test {

// A 192 x 96 picture whose red rises left to right and green top to bottom,
// as an uncompressed 24-bit BMP.
struct Gradient {
    static constexpr int kWidth = 192;
    static constexpr int kHeight = 96;
    static double Red(double x) { return 255.0 * x / (kWidth - 1); }
    static double Green(double y) { return 255.0 * y / (kHeight - 1); }
    static void Write(const std::filesystem::path& path) {
        WriteBmp24(path, kWidth, kHeight, [](int x, int y) {
            return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(std::lround(Red(x))),
                                               static_cast<std::uint8_t>(std::lround(Green(y))), 40};
        });
    }

    // On a 96 x 64 page the picture is halved to 96 x 48 and centred, rows 8
    // to 55, clear elsewhere: the largest channel offset of the page's RGBA
    // pixels from that CPU resampling, and where it is. The bleed rows just
    // above and below the picture are not compared.
    static int WorstOffsetOnPage(const std::vector<std::uint8_t>& pixels, std::size_t rowBytes,
                                 std::string& where, int bleed = 0) {
        constexpr int kPageWidth = 96;
        constexpr int kPageHeight = 64;
        int worst = 0;
        for (int y = 0; y < kPageHeight; ++y) {
            if ((y >= 8 - bleed && y < 8) || (y >= 56 && y < 56 + bleed)) {
                continue;
            }
            for (int x = 0; x < kPageWidth; ++x) {
                const std::uint8_t* p = pixels.data() + y * rowBytes + x * 4;
                const bool inside = y >= 8 && y < 56;
                // The picture's value at the page pixel's centre.
                const double sx = (x + 0.5) * 2.0 - 0.5;
                const double sy = (y - 8 + 0.5) * 2.0 - 0.5;
                const int expected[4] = {inside ? static_cast<int>(std::lround(Red(sx))) : 0,
                                         inside ? static_cast<int>(std::lround(Green(sy))) : 0,
                                         inside ? 40 : 0, inside ? 255 : 0};
                for (int c = 0; c < 4; ++c) {
                    const int off = std::abs(p[c] - expected[c]);
                    if (off > worst) {
                        worst = off;
                        where = "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                                std::to_string(c) + ": " + std::to_string(p[c]) + " for " +
                                std::to_string(expected[c]);
                    }
                }
            }
        }
        return worst;
    }
};

// The RGBA pixels of the page's layer at index (bottom first), empty when
// they could not be read. A save may let go of the page's pictures at any
// time: the pixels are copied under the page's lock, brought back to the CPU
// again if a save took them meanwhile.
inline std::vector<std::uint8_t> LayerPixels(const std::shared_ptr<TamborelleDocument>& page,
                                             std::size_t index, GPUResources& hub, std::size_t& rowBytes) {
    std::vector<std::uint8_t> pixels;
    for (int attempt = 0; attempt < 5 && pixels.empty(); ++attempt) {
        std::shared_ptr<VirtualCPUGPUImage> image;
        {
            std::lock_guard lock(page->Mutex());
            const auto& layers = page->GetLayerStack()->Layers();
            if (layers.size() <= index) {
                return {};
            }
            image = (*std::next(layers.begin(), static_cast<std::ptrdiff_t>(index)))->Image();
        }
        {
            std::lock_guard gpu(hub.Device().GPUMutex());
            image->AdviseWillReadOnCPUAsync(hub.Device().ImmediateContext());
        }
        std::lock_guard lock(page->Mutex());
        if (const auto* cpu = image->CPUImage()) {
            rowBytes = cpu->RowBytes();
            pixels.assign(cpu->Buffer().Data(), cpu->Buffer().Data() + rowBytes * page->Height());
        }
    }
    return pixels;
}

}  // namespace tamborelle::test
