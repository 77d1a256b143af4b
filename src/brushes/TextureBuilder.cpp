// Levels, previews and textures from gray pictures.
#include "brushes/TextureBuilder.h"

#include <algorithm>
#include <cstring>

#include "brushes/TextureRecord.h"
#include "core/image/TGray8Image.h"
#include "gpu/GPUCPUTexture2D.h"

namespace tamborelle::TextureBuilder {

std::vector<MipLevelSize> LevelSizes(std::int32_t width, std::int32_t height) {
    std::vector<MipLevelSize> sizes;
    std::int32_t shorter = std::min(width, height);
    std::int32_t count = 0;
    while (shorter >= 2) {
        shorter /= 2;
        ++count;
    }
    std::int32_t w = width;
    std::int32_t h = height;
    for (std::int32_t level = 0; level < count; ++level) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        sizes.push_back({w, h});
        if (w < 2 || h == 1) {
            break;
        }
    }
    return sizes;
}

std::vector<std::uint8_t> BuildLevels(std::span<const std::uint8_t> pixels, std::int32_t width,
                                      std::int32_t height, std::int32_t stride,
                                      const std::vector<MipLevelSize>& sizes) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> previous(static_cast<std::size_t>(width) * height);
    for (std::int32_t y = 0; y < height; ++y) {
        std::memcpy(previous.data() + static_cast<std::size_t>(y) * width,
                    pixels.data() + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(width));
    }
    std::int32_t pw = width;
    std::int32_t ph = height;
    for (const MipLevelSize& size : sizes) {
        std::vector<std::uint8_t> level(static_cast<std::size_t>(size.width) * size.height);
        for (std::int32_t y = 0; y < size.height; ++y) {
            const std::int32_t y0 = std::min(2 * y, ph - 1);
            const std::int32_t y1 = std::min(2 * y + 1, ph - 1);
            for (std::int32_t x = 0; x < size.width; ++x) {
                const std::int32_t x0 = std::min(2 * x, pw - 1);
                const std::int32_t x1 = std::min(2 * x + 1, pw - 1);
                const auto at = [&](std::int32_t px, std::int32_t py) {
                    return static_cast<std::uint32_t>(previous[static_cast<std::size_t>(py) * pw + px]);
                };
                const std::uint32_t sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                level[static_cast<std::size_t>(y) * size.width + x] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
        out.insert(out.end(), level.begin(), level.end());
        previous = std::move(level);
        pw = size.width;
        ph = size.height;
    }
    return out;
}

std::vector<std::uint8_t> PaperPreview(std::span<const std::uint8_t> pixels, std::int32_t width,
                                       std::int32_t height, std::int32_t stride) {
    constexpr std::int32_t side = TextureRecord::kPreviewSide;
    std::vector<std::uint8_t> preview(TextureRecord::kPreviewBytes);
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            preview[static_cast<std::size_t>(y) * side + x] =
                pixels[static_cast<std::size_t>(y % height) * stride + static_cast<std::size_t>(x % width)];
        }
    }
    return preview;
}

std::vector<std::uint8_t> TipPreview(std::span<const std::uint8_t> pixels, std::int32_t contentWidth,
                                     std::int32_t contentHeight, std::int32_t stride) {
    constexpr std::int32_t side = TextureRecord::kPreviewSide;
    constexpr double fit = 96.0;
    std::vector<std::uint8_t> preview(TextureRecord::kPreviewBytes, 0);
    const double scale = std::min(1.0, fit / std::max(contentWidth, contentHeight));
    const auto w = std::max<std::int32_t>(1, static_cast<std::int32_t>(contentWidth * scale));
    const auto h = std::max<std::int32_t>(1, static_cast<std::int32_t>(contentHeight * scale));
    const std::int32_t left = (side - w) / 2;
    const std::int32_t top = (side - h) / 2;
    for (std::int32_t y = 0; y < h; ++y) {
        const auto sy0 = static_cast<std::int32_t>(y / scale);
        const auto sy1 =
            std::max(sy0 + 1, std::min(contentHeight, static_cast<std::int32_t>((y + 1) / scale)));
        for (std::int32_t x = 0; x < w; ++x) {
            const auto sx0 = static_cast<std::int32_t>(x / scale);
            const auto sx1 =
                std::max(sx0 + 1, std::min(contentWidth, static_cast<std::int32_t>((x + 1) / scale)));
            std::uint64_t sum = 0;
            for (std::int32_t sy = sy0; sy < sy1; ++sy) {
                for (std::int32_t sx = sx0; sx < sx1; ++sx) {
                    sum += pixels[static_cast<std::size_t>(sy) * stride + static_cast<std::size_t>(sx)];
                }
            }
            const std::uint64_t count =
                static_cast<std::uint64_t>(sy1 - sy0) * static_cast<std::uint64_t>(sx1 - sx0);
            preview[static_cast<std::size_t>(top + y) * side + static_cast<std::size_t>(left + x)] =
                static_cast<std::uint8_t>((sum + count / 2) / count);
        }
    }
    return preview;
}

namespace {

std::shared_ptr<GPUCPUTexture2D> Make(std::vector<std::uint8_t> pixels, std::int32_t width,
                                      std::int32_t height, std::int32_t contentWidth,
                                      std::int32_t contentHeight, std::vector<std::uint8_t> preview,
                                      std::u16string name, const Uuid& id) {
    std::vector<MipLevelSize> sizes = LevelSizes(width, height);
    std::vector<std::uint8_t> levels = BuildLevels(pixels, width, height, width, sizes);
    PixelBuffer buffer =
        PixelBuffer::Allocate(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    std::memcpy(buffer.Data(), pixels.data(), pixels.size());
    auto image = std::make_unique<TGray8Image>(LongRect{0, 0, width, height}, std::move(buffer));
    return GPUCPUTexture2D::MakeWithSourceData(std::move(image), std::move(levels), std::move(preview),
                                               std::move(sizes), nullptr, contentWidth, contentHeight,
                                               std::move(name), id);
}

}  // namespace

std::shared_ptr<GPUCPUTexture2D> MakePaper(std::vector<std::uint8_t> pixels, std::int32_t width,
                                           std::int32_t height, std::u16string name, const Uuid& id) {
    std::vector<std::uint8_t> preview = PaperPreview(pixels, width, height, width);
    return Make(std::move(pixels), width, height, width, height, std::move(preview), std::move(name), id);
}

std::shared_ptr<GPUCPUTexture2D> MakeTip(std::span<const std::uint8_t> content, std::int32_t contentWidth,
                                         std::int32_t contentHeight, std::u16string name, const Uuid& id) {
    std::int32_t side = 1;
    while (side < std::max(contentWidth, contentHeight)) {
        side *= 2;
    }
    std::vector<std::uint8_t> square(static_cast<std::size_t>(side) * side, 0);
    for (std::int32_t y = 0; y < contentHeight; ++y) {
        std::memcpy(square.data() + static_cast<std::size_t>(y) * side,
                    content.data() + static_cast<std::size_t>(y) * contentWidth,
                    static_cast<std::size_t>(contentWidth));
    }
    std::vector<std::uint8_t> preview = TipPreview(square, contentWidth, contentHeight, side);
    return Make(std::move(square), side, side, contentWidth, contentHeight, std::move(preview),
                std::move(name), id);
}

}  // namespace tamborelle::TextureBuilder
