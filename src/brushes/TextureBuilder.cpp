// Levels, previews and textures from gray pictures.
#include "brushes/TextureBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brushes/TextureRecord.h"
#include "core/image/ImageResampler.h"
#include "core/image/TGray8Image.h"
#include "gpu/GPUCPUTexture2D.h"

namespace tamborelle::TextureBuilder {

// Turns 8-bit gray pixels into paper and tip textures by way of temporary gray images and the
// image resampler. MakePaper and MakeTip build the preview first, then pass packed base pixels to
// Make, which gets the size chain from LevelSizes, has BuildLevels fill it and hands everything to
// the texture. The sizes and the level bytes travel as separate arrays that must stay in step,
// because the bytes carry no headers or padding. No state is kept between calls.
std::vector<MipLevelSize> LevelSizes(std::int32_t width, std::int32_t height) {
    std::vector<MipLevelSize> sizes;
    std::int32_t shorter = std::min(width, height);
    std::int32_t count = 0;
    // A 300 x 100 picture halves its shorter side through 50, 25, 12, 6, 3 and 1, so it gets six
    // levels, from 150 x 50 down to 4 x 1.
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

namespace {

// The image resampler's filters for the imports: nearest neighbour along a
// side that grows, the box along one that shrinks or keeps its size.
constexpr std::int32_t kImportFilterKinds[4] = {0, 23, 1, 23};

// A width x height picture (rows stride bytes apart) as a gray image.
std::unique_ptr<TGray8Image> GrayImage(std::span<const std::uint8_t> pixels, std::int32_t width,
                                       std::int32_t height, std::int32_t stride) {
    // Rows are copied one at a time because the source's stride need not match the image's own row
    // layout. The offset is computed in size_t so that a large picture cannot overflow 32 bits.
    auto image = std::make_unique<TGray8Image>(LongRect{0, 0, width, height});
    for (std::int32_t y = 0; y < height; ++y) {
        StoreRowBytes(0, y, width,
                      pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride), *image);
    }
    return image;
}

// A blank width x height gray image.
std::unique_ptr<TGray8Image> BlankImage(std::int32_t width, std::int32_t height) {
    auto image = std::make_unique<TGray8Image>(LongRect{0, 0, width, height});
    // TipPreview relies on these zeros: it writes only the content's rectangle and leaves the rest
    // as background.
    for (std::int32_t y = 0; y < height; ++y) {
        std::memset(RowPointer(0, y, *image), 0, static_cast<std::size_t>(width));
    }
    return image;
}

// The whole source resampled into the destination's rectangle into.
void ResampleInto(const TGray8Image& source, TGray8Image& destination, const LongRect& into) {
    ResampleImage(kImportFilterKinds, 0, source, destination, source.Bounds(), into, FetchRowBytes);
}

// The image's rows packed without padding.
std::vector<std::uint8_t> PackedRows(TGray8Image& image) {
    const auto width = static_cast<std::size_t>(image.Bounds().Width());
    const auto height = static_cast<std::int32_t>(image.Bounds().Height());
    // Row y starts at y * width in the result, whatever padding the image has between its rows.
    std::vector<std::uint8_t> out(width * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        std::memcpy(out.data() + static_cast<std::size_t>(y) * width, RowPointer(0, y, image), width);
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> Resample(std::span<const std::uint8_t> pixels, std::int32_t width,
                                   std::int32_t height, std::int32_t stride, std::int32_t newWidth,
                                   std::int32_t newHeight) {
    const std::unique_ptr<TGray8Image> source = GrayImage(pixels, width, height, stride);
    const std::unique_ptr<TGray8Image> destination = BlankImage(newWidth, newHeight);
    ResampleInto(*source, *destination, destination->Bounds());
    return PackedRows(*destination);
}

// The bytes follow the order of sizes, and the full-size picture is not among them. A 4 x 4
// picture with sizes 2 x 2 and 1 x 1 gives 4 + 1 = 5 bytes.
std::vector<std::uint8_t> BuildLevels(std::span<const std::uint8_t> pixels, std::int32_t width,
                                      std::int32_t height, std::int32_t stride,
                                      const std::vector<MipLevelSize>& sizes) {
    std::vector<std::uint8_t> out;
    // Each level from the one before: where a side halves exactly that is the
    // 2 x 2 mean, rounded once per level, which the package's papers were made by.
    std::unique_ptr<TGray8Image> previous = GrayImage(pixels, width, height, stride);
    for (const MipLevelSize& size : sizes) {
        std::unique_ptr<TGray8Image> level = BlankImage(size.width, size.height);
        ResampleInto(*previous, *level, level->Bounds());
        const std::vector<std::uint8_t> rows = PackedRows(*level);
        out.insert(out.end(), rows.begin(), rows.end());
        // The next pass reads from this level, and the image before it is freed here.
        previous = std::move(level);
    }
    return out;
}

// Wraps both coordinates by remainder: a paper 100 pixels wide fills columns 100 to 127 with its
// columns 0 to 27 again. Width and height must be above zero, since they are divisors.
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

// Scales by the tighter of the two fits, and the limit of 1.0 keeps a small tip from being
// enlarged. Content of 192 x 96 gives f = 0.5, so it covers 96 x 48, from column 16 to 112 and
// from row 40 to 88. Both content sides must be above zero.
std::vector<std::uint8_t> TipPreview(std::span<const std::uint8_t> pixels, std::int32_t contentWidth,
                                     std::int32_t contentHeight, std::int32_t stride) {
    constexpr std::int32_t side = TextureRecord::kPreviewSide;
    constexpr double middle = side / 2.0;
    const double f = std::min({96.0 / contentWidth, 96.0 / contentHeight, 1.0});
    const auto edge = [&](std::int32_t size, double sign) {
        return std::clamp(middle + sign * size * f / 2.0, 0.0, static_cast<double>(side));
    };
    // Low edges round down and high edges round up, so a fractional extent grows outward instead
    // of losing a border pixel.
    const LongRect into{static_cast<std::int32_t>(std::floor(edge(contentWidth, -1.0))),
                        static_cast<std::int32_t>(std::floor(edge(contentHeight, -1.0))),
                        static_cast<std::int32_t>(std::ceil(edge(contentWidth, 1.0))),
                        static_cast<std::int32_t>(std::ceil(edge(contentHeight, 1.0)))};
    const std::unique_ptr<TGray8Image> preview = BlankImage(side, side);
    // Even sides of at most 96 land on whole pixels and are copied: 40 x 20 covers columns 44 to
    // 84 and rows 54 to 74. An odd side does not: 5 pixels span 61.5 to 66.5, which rounds out to
    // 6, so that tip is resampled.
    if (into.Width() == contentWidth && into.Height() == contentHeight) {
        for (std::int32_t y = 0; y < contentHeight; ++y) {
            StoreRowBytes(into.left, into.top + y, contentWidth,
                          pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride),
                          *preview);
        }
    } else {
        // Only the content's width is taken from each longer row, so the zero padding of MakeTip's
        // square is not mixed into the scaled edges.
        ResampleInto(*GrayImage(pixels, contentWidth, contentHeight, stride), *preview, into);
    }
    return PackedRows(*preview);
}

namespace {

// Expects packed rows of exactly width * height bytes: BuildLevels gets width as the stride, and
// the copy below fills a buffer allocated for that many pixels. The levels are built before sizes
// is moved into the texture.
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
    // Built first, because the next statement moves the pixels away.
    std::vector<std::uint8_t> preview = PaperPreview(pixels, width, height, width);
    return Make(std::move(pixels), width, height, width, height, std::move(preview), std::move(name), id);
}

std::shared_ptr<GPUCPUTexture2D> MakeTip(std::span<const std::uint8_t> content, std::int32_t contentWidth,
                                         std::int32_t contentHeight, std::u16string name, const Uuid& id) {
    std::int32_t side = 1;
    // Doubles from 1 until the longer side fits: 100 x 60 gives 128, and 128 x 60 stays at 128.
    while (side < std::max(contentWidth, contentHeight)) {
        side *= 2;
    }
    std::vector<std::uint8_t> square(static_cast<std::size_t>(side) * side, 0);
    for (std::int32_t y = 0; y < contentHeight; ++y) {
        std::memcpy(square.data() + static_cast<std::size_t>(y) * side,
                    content.data() + static_cast<std::size_t>(y) * contentWidth,
                    static_cast<std::size_t>(contentWidth));
    }
    // The preview gets the content's size with the square's side as the stride, so it centres the
    // tip itself and not the padded square.
    std::vector<std::uint8_t> preview = TipPreview(square, contentWidth, contentHeight, side);
    return Make(std::move(square), side, side, contentWidth, contentHeight, std::move(preview),
                std::move(name), id);
}

}  // namespace tamborelle::TextureBuilder
