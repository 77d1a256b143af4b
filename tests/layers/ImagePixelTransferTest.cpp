// Page image draws, row export, block moves, GPU compositing and clones on
// headless GL, each against a CPU reference: within one 8-bit step (point
// sampling on whole pixels), exact for the CPU-only moves and row export.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "core/files/DataWriter.h"
#include "core/image/TRGBA32Image.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle::test {
namespace {

namespace fs = std::filesystem;
using Image = VirtualCPUGPUImage;
using Pixel = std::array<int, 4>;
using Bytes4 = std::array<std::uint8_t, 4>;

// Uses EXPECT so that all four channels of a wrong pixel are reported. A tolerance of 0 makes the
// comparison exact.
void ExpectNear(const Pixel& got, const Pixel& want, int tolerance, const std::string& where) {
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(got[c], want[c], tolerance) << where << " channel " << c;
    }
}

// Premultiplied source over destination, per 8-bit channel.
Pixel Over(const Bytes4& s, const Pixel& d) {
    // Adds the source to what its alpha leaves of the destination. {50, 50, 64, 128} over opaque
    // blue leaves 127/255 of the blue: 64 + 127 = 191, and alpha 128 + 127 = 255, so the result is
    // {50, 50, 191, 255}.
    Pixel out{};
    for (int c = 0; c < 4; ++c) {
        out[c] = static_cast<int>(std::lround(s[c] + d[c] * (1.0 - s[3] / 255.0)));
    }
    return out;
}

// A distinct premultiplied-valid pixel for every position of a small image.
Bytes4 Pattern(int x, int y) {
    // Even rows are opaque and odd rows half covering, so a draw that ignores alpha shows up. Red
    // and green are held at alpha to stay valid as premultiplied values: Pattern(1, 1) is {50, 50,
    // 64, 128}, while the red of Pattern(4, 1) would be 140 and is held at 128.
    const auto a = static_cast<std::uint8_t>(y % 2 == 0 ? 255 : 128);
    return {static_cast<std::uint8_t>(std::min(int{a}, 20 + 30 * x)),
            static_cast<std::uint8_t>(std::min(int{a}, 10 + 40 * y)), static_cast<std::uint8_t>(a / 2), a};
}

Pixel PatternPixel(int x, int y) {
    const Bytes4 p = Pattern(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Adds a folder of its own to the GPU test base. The fixture puts no file into it, so an image
// made with blank false finds nothing to load, which the refusal and export tests rely on.
class ImagePixelTransferTest : public TextureHubTest {
  protected:
    void SetUp() override {
        // The base comes first here and last in TearDown, so that the hub handed to the images
        // exists for as long as the fixture's own set-up does.
        TextureHubTest::SetUp();
        folder_ =
            platform::TemporaryFolder() /
            ("transfer-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::remove_all(folder_);
        TextureHubTest::TearDown();
    }
    std::shared_ptr<GPUContext> Ctx() { return Hub().Device().ImmediateContext(); }

    std::shared_ptr<Image> Make(std::int32_t w, std::int32_t h, bool blank,
                                GPUPixelFormat format = GPUPixelFormat::RGBA8,
                                TARGBColor fill = TARGBColor(0, 0, 0, 0)) {
        return Image::Create(w, h, blank, false, false, format, RGBColorSpace(), fill, folder_, u"3_4.raw",
                             HubReference());
    }
    // An RGBA8 image whose current CPU copy holds Pattern.
    std::shared_ptr<Image> Painted(std::int32_t w, std::int32_t h) {
        auto image = Make(w, h, true);
        // Creates the CPU copy of the blank image; the reference taken on the next line needs it
        // to exist.
        image->AdviseWillReadOnCPUAsync(Ctx());
        TContiguousWriteableImage& cpu = *image->CPUImage();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::memcpy(cpu.MutablePixelAddress(x, y), Pattern(x, y).data(), 4);
            }
        }
        // Makes the CPU copy the current one. Without this call the image would not know that its
        // pixels differ from the blank fill.
        image->DidWriteOnCPU(false);
        return image;
    }
    // Pixels only on the GPU; the CPU copy is scribbled over and stale.
    std::shared_ptr<Image> GPUOnly(std::int32_t w, std::int32_t h) {
        auto image = Painted(w, h);
        // The order matters here. This call brings the painted pixels to the GPU, then the CPU
        // bytes are spoiled, then DidWriteOnGPU declares them stale. Spoiling them first would
        // upload 0x5A. A result of 90 in all channels therefore means that the stale CPU copy was
        // read.
        EXPECT_TRUE(image->BlockingWillWriteOnGPU(Ctx()));
        const PixelBuffer& buffer = image->CPUImage()->Buffer();
        std::memset(buffer.Data(), 0x5A, buffer.ByteSize());
        image->DidWriteOnGPU(false);
        return image;
    }
    // Copies the rows as they lie in memory, padding included, whether or not the CPU copy is
    // current.
    static std::vector<std::uint8_t> CPUBytes(const Image& image) {
        const PixelBuffer& buffer = image.CPUImage()->Buffer();
        return {buffer.Data(), buffer.Data() + std::uint64_t{image.RowBytes()} * image.Height()};
    }
    static std::vector<std::uint8_t> PatternRows(const Image& image) {
        // Padding is left at zero here, so whole rows can be compared with CPUBytes only at a
        // width whose rows have no padding.
        std::vector<std::uint8_t> rows(std::size_t{image.RowBytes()} * image.Height(), 0);
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x) {
                std::memcpy(rows.data() + std::size_t{image.RowBytes()} * y + 4u * x, Pattern(x, y).data(),
                            4);
            }
        }
        return rows;
    }
    static Pixel At(const TContiguousImage& image, int x, int y) {
        const std::uint8_t* p = image.PixelAddress(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    fs::path folder_;
};

// ---- Draws of the GPU copy into a bound target ----

TEST_F(ImagePixelTransferTest, DrawsMatchTheCPUReference) {
    constexpr int kW = 5, kH = 3, kTW = 12, kTH = 8;
    const Pixel blue{0, 0, 255, 255};
    // The corners form the upright rectangle {2, 1, 7, 4}, the size of the image. The perspective
    // draws therefore come down to a plain copy that the same reference can check.
    const DoubleQuad quad{DoublePoint{2, 1}, DoublePoint{7, 1}, DoublePoint{7, 4}, DoublePoint{2, 4}};
    struct Case {
        const char* name;
        std::function<bool(Image&, const std::shared_ptr<GPUContext>&)> draw;
        LongRect covered;    // target pixels the draw reaches
        LongPoint sourceAt;  // source pixel of the covered rectangle's top-left
        // True when the source is laid over the blue, false when it replaces it. The method names
        // do not settle this: DrawWholeToRect and DrawToRect blend too, and of the six only
        // DrawPerspective replaces.
        bool blended;
    };
    const std::array<double, 2> size{kTW, kTH};
    // Source and target rectangles have the same size in each case, for example 3 x 2 from {1, 0,
    // 4, 2} to {8, 5, 11, 7}. Samples then fall on texel centres and the expected pixel needs no
    // filtering.
    const std::vector<Case> cases{
        {"DrawWholeToRect",
         [&](Image& i, const auto& c) {
             return i.DrawWholeToRect({2, 1, 7, 4}, size, c, false, false);
         },
         {2, 1, 7, 4},
         {0, 0},
         true},
        {"DrawToRect",
         [&](Image& i, const auto& c) {
             return i.DrawToRect({1, 1, 3, 3}, {0, 0, 2, 2}, size, c, false, false);
         },
         {0, 0, 2, 2},
         {1, 1},
         true},
        {"DrawToRectBlended",
         [&](Image& i, const auto& c) {
             return i.DrawToRectBlended({1, 0, 4, 2}, {8, 5, 11, 7}, size, c, false, false);
         },
         {8, 5, 11, 7},
         {1, 0},
         true},
        {"DrawWholeToRectBlended",
         [&](Image& i, const auto& c) {
             return i.DrawWholeToRectBlended({2, 1, 7, 4}, size, c, false, false);
         },
         {2, 1, 7, 4},
         {0, 0},
         true},
        {"DrawPerspective",
         [&](Image& i, const auto& c) {
             return i.DrawPerspective({0, 0}, {5, 3}, quad, size, c, false);
         },
         {2, 1, 7, 4},
         {0, 0},
         false},
        {"DrawPerspectiveBlended",
         [&](Image& i, const auto& c) {
             return i.DrawPerspectiveBlended({0, 0}, {5, 3}, quad, size, c, false, false);
         },
         {2, 1, 7, 4},
         {0, 0},
         true},
    };
    // One image serves all the draws. Its CPU copy is spoiled, so a draw that took its pixels from
    // there could not match the reference.
    auto image = GPUOnly(kW, kH);
    for (const Case& test : cases) {
        const auto target = Target(kTW, kTH);
        // Opaque blue shows through the half-covering rows and also marks the pixels a draw must
        // leave alone.
        target->Clear(TRGBColor(0.0f, 0.0f, 1.0f), 1.0f, Context());
        Bind(*target);
        ASSERT_TRUE(test.draw(*image, Ctx())) << test.name;
        // The context is shared between draws, so a blend state left set by one would change the
        // result of the next.
        EXPECT_EQ(Context().GetDeviceContext().GetBlendState(), nullptr) << test.name;
        const std::vector<std::uint8_t> rows = Read(*target);
        for (int y = 0; y < kTH; ++y) {
            for (int x = 0; x < kTW; ++x) {
                Pixel want = blue;
                if (test.covered.Contains(x, y)) {
                    // Shifts the target position back to the source. In DrawToRect the target
                    // pixel (1, 1) reads source (1 + 1 - 0, 1 + 1 - 0) = (2, 2), which is {80, 90,
                    // 127, 255}.
                    const Bytes4 s = Pattern(test.sourceAt.x + x - test.covered.left,
                                             test.sourceAt.y + y - test.covered.top);
                    want = test.blended ? Over(s, blue) : Pixel{s[0], s[1], s[2], s[3]};
                }
                // Runs over the whole target, so a draw that spills past its rectangle fails as
                // well.
                ExpectNear(PixelAt(rows, kTW, x, y), want, 1,
                           std::string(test.name) + " at " + std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
}

TEST_F(ImagePixelTransferTest, DrawGateRefusesImagesWithoutGPUPixels) {
    const std::array<double, 2> size{4, 4};
    const DoubleRect rect{0, 0, 4, 4};
    const DoubleQuad quad{DoublePoint{0, 0}, DoublePoint{4, 0}, DoublePoint{4, 4}, DoublePoint{0, 4}};
    // Default inputs, and below them a null constant buffer, are enough here: each draw has to
    // refuse because of the state of the image.
    const MatteDrawInputs inputs;
    const MatteXRay xray;
    const auto extra = Target(4, 4);
    const std::shared_ptr<GPUShaderConstantBuffer> shape;
    using Draw = std::function<bool(Image&, const std::shared_ptr<GPUContext>&)>;
    // A draw method added to the image belongs in this list as well. Failures are reported by
    // position, counted from 0.
    const std::vector<Draw> draws{
        [&](Image& i, const auto& c) { return i.DrawWholeToRect(rect, size, c, false, false); },
        [&](Image& i, const auto& c) { return i.DrawToRect(rect, rect, size, c, false, false); },
        [&](Image& i, const auto& c) {
            return i.DrawPerspective({0, 0}, {4, 4}, quad, size, c, false);
        },
        [&](Image& i, const auto& c) { return i.DrawWholeToRectBlended(rect, size, c, false, false); },
        [&](Image& i, const auto& c) { return i.DrawToRectBlended(rect, rect, size, c, false, false); },
        [&](Image& i, const auto& c) {
            return i.DrawPerspectiveBlended({0, 0}, {4, 4}, quad, size, c, false, false);
        },
        [&](Image& i, const auto& c) { return i.DrawWholeOverBackground(inputs, rect, size, c); },
        [&](Image& i, const auto& c) { return i.DrawOverBackground(inputs, rect, rect, size, c); },
        [&](Image& i, const auto& c) { return i.DrawQuadOverBackground(inputs, rect, quad, size, c); },
        [&](Image& i, const auto& c) { return i.DrawRectToPoints(rect, quad, size, c, inputs.background); },
        [&](Image& i, const auto& c) {
            return i.DrawWholeOverBackgroundWithConstants(inputs, rect, size, shape, c);
        },
        [&](Image& i, const auto& c) {
            return i.DrawQuadOverBackgroundWithConstants(inputs, rect, quad, size, shape, c);
        },
        [&](Image& i, const auto& c) {
            return i.DrawOverBackgroundWithTexture(inputs, rect, rect, size, xray, extra, c);
        },
        [&](Image& i, const auto& c) {
            return i.DrawQuadOverBackgroundWithTexture(inputs, rect, quad, size, xray, extra, c);
        },
        [&](Image& i, const auto& c) {
            return i.DrawOverBackgroundWithConstantsAndTexture(inputs, rect, rect, size, shape, xray, extra,
                                                               c);
        },
        [&](Image& i, const auto& c) {
            return i.DrawQuadOverBackgroundWithConstantsAndTexture(inputs, rect, quad, size, shape, xray,
                                                                   extra, c);
        },
    };
    // Pixels only in a backing file: nothing is drawn, nothing is loaded.
    auto fileOnly = Make(4, 4, false);
    // A GPU copy being made: refused at once, without the busy wait.
    auto uploading = GPUOnly(4, 4);
    // Sets the state by hand, since a real upload would be over too soon to be met reliably. It is
    // set back after the loop so that the image does not stay busy.
    uploading->Transition({.transfer = ImageTransfer::MakingGPUResident});
    const auto target = Target(4, 4);
    Bind(*target);
    for (std::size_t i = 0; i < draws.size(); ++i) {
        EXPECT_FALSE(draws[i](*fileOnly, Ctx())) << "draw " << i;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(draws[i](*uploading, Ctx())) << "draw " << i;
        // The operations that wait for a busy image take at least 390 ms, as the test of busy
        // images checks. Staying under 200 ms shows that the draws do not enter that wait.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    }
    EXPECT_FALSE(fileOnly->IsResidentOnCPU());
    // The target was bound during all the refused draws and must still be empty.
    EXPECT_EQ(PixelAt(Read(*target), 4, 1, 1), (Pixel{0, 0, 0, 0}));
    uploading->Transition({.transfer = ImageTransfer::None});

    // A blank image draws its fill colour from a fresh cleared GPU copy and stays blank.
    auto blank = Make(4, 4, true, GPUPixelFormat::RGBA8, TARGBColor(1, 0, 1, 0));
    // The image's colour arguments run alpha, red, green, blue, so (1, 0, 1, 0) is opaque green.
    // Having a GPU copy does not end blankness: only an edit gives the image pixels of its own.
    ASSERT_TRUE(blank->DrawWholeToRect(rect, size, Ctx(), false, false));
    EXPECT_TRUE(blank->IsResidentOnGPU());
    EXPECT_TRUE(blank->IsBlank());
    ExpectNear(PixelAt(Read(*target), 4, 2, 3), {0, 255, 0, 255}, 0, "blank");
}

TEST_F(ImagePixelTransferTest, OverBackgroundDrawsShowTheBackgroundThroughClearPixels) {
    // Left column opaque, the rest clear, over a green background.
    auto image = Make(4, 2, true);
    // The two opaque pixels are written into the CPU copy of a blank image; the other three
    // columns keep the clear fill {0, 0, 0, 0}.
    image->AdviseWillReadOnCPUAsync(Ctx());
    for (int y = 0; y < 2; ++y) {
        const Bytes4 red{200, 10, 30, 255};
        std::memcpy(image->CPUImage()->MutablePixelAddress(0, y), red.data(), 4);
    }
    image->DidWriteOnCPU(false);
    // Puts the pixels on the GPU before the draws, which refuse an image that has them only
    // elsewhere. Nothing is drawn into the copy here.
    ASSERT_TRUE(image->BlockingWillWriteOnGPU(Ctx()));
    MatteDrawInputs inputs;
    inputs.background.color = TRGB24Color(0, 255, 0);
    inputs.magnification = 0;
    const std::array<double, 2> size{4, 2};
    const DoubleRect rect{0, 0, 4, 2};
    const DoubleQuad quad{DoublePoint{0, 0}, DoublePoint{4, 0}, DoublePoint{4, 2}, DoublePoint{0, 2}};
    const auto xrayTexture = Target(4, 2);
    using Draw = std::function<bool()>;
    const std::vector<std::pair<const char*, Draw>> draws{
        {"whole", [&] { return image->DrawWholeOverBackground(inputs, rect, size, Ctx()); }},
        {"rect", [&] { return image->DrawOverBackground(inputs, rect, rect, size, Ctx()); }},
        {"quad", [&] { return image->DrawQuadOverBackground(inputs, rect, quad, size, Ctx()); }},
        {"points", [&] { return image->DrawRectToPoints(rect, quad, size, Ctx(), inputs.background); }},
        {"x-ray far away",
         [&] {
             // With a default MatteXRay the extra texture must have no effect, so this draw is
             // held to the same pixels as the others.
             return image->DrawOverBackgroundWithTexture(inputs, rect, rect, size, MatteXRay{}, xrayTexture,
                                                         Ctx());
         }},
    };
    for (const auto& [name, draw] : draws) {
        // A new target for each draw keeps the result of the one before from passing for this
        // one's.
        const auto target = Target(4, 2);
        Bind(*target);
        ASSERT_TRUE(draw()) << name;
        const std::vector<std::uint8_t> rows = Read(*target);
        for (int y = 0; y < 2; ++y) {
            ExpectNear(PixelAt(rows, 4, 0, y), {200, 10, 30, 255}, 1, name);
            // The clear pixel shows the background with full alpha: these draws fill in the
            // background themselves and do not leave a hole for the target to show through.
            ExpectNear(PixelAt(rows, 4, 3, y), {0, 255, 0, 255}, 1, name);
        }
    }
}

// ---- Row export ----

TEST_F(ImagePixelTransferTest, RowExportWritesEveryRowOrNothing) {
    struct Case {
        GPUPixelFormat format;
        std::int32_t width;
    };
    // Odd widths: rows carry padding, which is exported too.
    for (const Case c :
         {Case{GPUPixelFormat::RGBA8, 7}, Case{GPUPixelFormat::RGBA16, 5}, Case{GPUPixelFormat::Alpha8, 3}}) {
        SCOPED_TRACE(GPUPixelFormatCode(c.format));
        // Row size is taken from a throwaway image of the same shape, so the expected length
        // includes the padding without the test repeating the alignment rule.
        const std::uint64_t expected = std::uint64_t{Make(c.width, 3, true, c.format)->RowBytes()} * 3;

        // GPU master: read back before writing.
        auto image = Make(c.width, 3, true, c.format);
        image->AdviseWillReadOnCPUAsync(Ctx());
        std::mt19937 random(7);
        const PixelBuffer& buffer = image->CPUImage()->Buffer();
        for (std::uint64_t i = 0; i < buffer.ByteSize(); ++i) {
            buffer.Data()[i] = static_cast<std::uint8_t>(random());
        }
        image->DidWriteOnCPU(false);
        // The reference is copied before the upload, because the CPU bytes are cleared right after
        // it. An export that skipped the read-back would then write zeros and fail the comparison.
        const std::vector<std::uint8_t> painted = CPUBytes(*image);
        ASSERT_TRUE(image->BlockingWillWriteOnGPU(Ctx()));
        // The buffer reference still reaches the image's own CPU copy after the upload. Clearing
        // comes before DidWriteOnGPU, which declares that copy stale and leaves the GPU as the
        // only source.
        std::memset(buffer.Data(), 0, buffer.ByteSize());
        image->DidWriteOnGPU(false);
        DataWriter writer;
        ASSERT_TRUE(image->WriteRGBAPixels(writer, Ctx(), false));
        ASSERT_EQ(writer.Buffer().size(), expected);
        // Compare the pixels; padding bytes are whatever the read-back left.
        const std::uint32_t used =
            static_cast<std::uint32_t>(c.width) * GPUPixelFormatBitsPerPixel(c.format) / 8;
        // Rows start RowBytes apart, but only the used bytes are compared: 7 x 4 = 28 for RGBA8, 5
        // x 8 = 40 for RGBA16 and 3 for Alpha8.
        for (int y = 0; y < 3; ++y) {
            const auto* got = writer.Buffer().data() + std::size_t{image->RowBytes()} * y;
            const auto* want = painted.data() + std::size_t{image->RowBytes()} * y;
            EXPECT_TRUE(std::equal(got, got + used, want)) << "row " << y;
        }

        // No file to load: zeros when asked for, else nothing at all.
        auto missing = Make(c.width, 3, false, c.format);
        DataWriter none;
        EXPECT_FALSE(missing->WriteRGBAPixels(none, Ctx(), false));
        // A refused export must not leave some of its rows behind, since whatever is written next
        // to the same writer would then be out of place.
        EXPECT_EQ(none.Buffer().size(), 0u);
        DataWriter zeros;
        // The last argument asks for zeros in place of pixels that cannot be had. The same image
        // is used again, so the earlier failure must not prevent this, and the length has to equal
        // that of a real export.
        ASSERT_TRUE(missing->WriteRGBAPixels(zeros, Ctx(), true));
        EXPECT_EQ(zeros.Buffer().size(), expected);
        EXPECT_TRUE(std::all_of(zeros.Buffer().begin(), zeros.Buffer().end(), [](auto b) { return b == 0; }));
    }
}

// ---- CPU block moves ----

TEST_F(ImagePixelTransferTest, MemMovesCopyStraightAndTurnedBlocks) {
    auto image = Painted(6, 4);
    enum class Turn { None, Clockwise, Anticlockwise };
    struct Case {
        Turn turn;
        // The top-left corner of the source block in the image; rect is where the block lands in
        // the target, so its size is the size after turning.
        LongPoint point;
        LongRect rect;
    };
    // The three rectangles are 3 x 2, not square, so a move that mixes up width and height cannot
    // pass.
    for (const Case c : {Case{Turn::None, {1, 1}, {2, 3, 5, 5}}, Case{Turn::Clockwise, {2, 0}, {1, 2, 4, 4}},
                         Case{Turn::Anticlockwise, {3, 1}, {4, 0, 7, 2}}}) {
        SCOPED_TRACE(static_cast<int>(c.turn));
        TRGBA32Image target(LongRect{0, 0, 8, 8});
        // A value that Pattern does not give for this image marks the pixels outside the
        // rectangle, which must keep it.
        std::memset(target.Buffer().Data(), 0xEE, target.Buffer().ByteSize());
        const bool done = c.turn == Turn::None ? image->MemMovePixelsTo(target, c.point, c.rect, Ctx(), false)
                          : c.turn == Turn::Clockwise
                              ? image->MemMovePixels90To(target, c.point, c.rect, Ctx())
                              : image->MemMovePixels270To(target, c.point, c.rect, Ctx());
        ASSERT_TRUE(done);
        const int w = c.rect.Width();
        const int h = c.rect.Height();
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                Pixel want{0xEE, 0xEE, 0xEE, 0xEE};
                if (c.rect.Contains(x, y)) {
                    const int u = x - c.rect.left;
                    const int v = y - c.rect.top;
                    // The source block is w x h straight, h x w turned.
                    const int sx = c.turn == Turn::None ? u : c.turn == Turn::Clockwise ? v : h - 1 - v;
                    // Finds the source of target position (u, v) within the block. Clockwise with
                    // w = 3, the top-left target pixel reads (0, 2), the bottom-left of the block,
                    // so point {2, 0} gives Pattern(2, 2). Anticlockwise with h = 2 it reads (1,
                    // 0), the top right, so point {3, 1} gives Pattern(4, 1).
                    const int sy = c.turn == Turn::None ? v : c.turn == Turn::Clockwise ? w - 1 - u : u;
                    const Bytes4 s = Pattern(c.point.x + sx, c.point.y + sy);
                    want = {s[0], s[1], s[2], s[3]};
                }
                ExpectNear(At(target, x, y), want, 0, std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
    // (a b / c d) turns to (c a / d b) clockwise and to (b d / a c) anticlockwise.
    TRGBA32Image turned(LongRect{0, 0, 2, 2});
    // The expected pixels are written out by hand, so an error in the mapping above cannot hide an
    // equal error in the moves.
    ASSERT_TRUE(image->MemMovePixels90To(turned, {0, 0}, {0, 0, 2, 2}, Ctx()));
    EXPECT_EQ(At(turned, 0, 0), PatternPixel(0, 1));
    EXPECT_EQ(At(turned, 1, 0), PatternPixel(0, 0));
    EXPECT_EQ(At(turned, 0, 1), PatternPixel(1, 1));
    EXPECT_EQ(At(turned, 1, 1), PatternPixel(1, 0));
    ASSERT_TRUE(image->MemMovePixels270To(turned, {0, 0}, {0, 0, 2, 2}, Ctx()));
    EXPECT_EQ(At(turned, 0, 0), PatternPixel(1, 0));
    EXPECT_EQ(At(turned, 1, 0), PatternPixel(1, 1));
    EXPECT_EQ(At(turned, 0, 1), PatternPixel(0, 0));
    EXPECT_EQ(At(turned, 1, 1), PatternPixel(0, 1));
    // A block reaching outside the image copies nothing.
    TRGBA32Image untouched(LongRect{0, 0, 8, 8});
    std::memset(untouched.Buffer().Data(), 0, untouched.Buffer().ByteSize());
    // The turned 4 x 3 target needs a source block 3 wide and 4 high. Starting at column 4 it
    // would end at 4 + 3 = 7, past the width of 6. The call still returns true: a block outside
    // the image is not a failure.
    ASSERT_TRUE(image->MemMovePixels90To(untouched, {4, 0}, {0, 0, 4, 3}, Ctx()));
    EXPECT_EQ(At(untouched, 0, 0), (Pixel{0, 0, 0, 0}));
}

TEST_F(ImagePixelTransferTest, MemMovesReadTheRightCopy) {
    // A GPU master is read back first, unless the CPU copy is to be used as it is.
    auto image = GPUOnly(3, 2);
    TRGBA32Image asIs(LongRect{0, 0, 3, 2});
    // The last argument takes the CPU copy as it stands, without a read-back. The 0x5A bytes prove
    // it, and the copy must not count as current afterwards.
    ASSERT_TRUE(image->MemMovePixelsTo(asIs, {0, 0}, {0, 0, 3, 2}, Ctx(), true));
    EXPECT_EQ(At(asIs, 1, 1), (Pixel{0x5A, 0x5A, 0x5A, 0x5A}));
    EXPECT_FALSE(image->IsResidentOnCPU());
    TRGBA32Image current(LongRect{0, 0, 3, 2});
    ASSERT_TRUE(image->MemMovePixelsTo(current, {0, 0}, {0, 0, 3, 2}, Ctx(), false));
    const Bytes4 p = Pattern(1, 1);
    EXPECT_EQ(At(current, 1, 1), (Pixel{p[0], p[1], p[2], p[3]}));

    // A blank image fills the target rectangle and never makes its CPU copy.
    auto blank = Make(3, 2, true, GPUPixelFormat::RGBA8, TARGBColor(1, 1, 0, 0));
    TRGBA32Image filled(LongRect{0, 0, 3, 2});
    std::memset(filled.Buffer().Data(), 0, filled.Buffer().ByteSize());
    // The rectangle starts at column 1, so column 0 has to stay zero: the fill keeps to the
    // rectangle and does not clear the whole target.
    ASSERT_TRUE(blank->MemMovePixels270To(filled, {0, 0}, {1, 0, 3, 2}, Ctx()));
    EXPECT_EQ(At(filled, 2, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(filled, 0, 0), (Pixel{0, 0, 0, 0}));
    // Filling needs only the colour, so asking a blank image for pixels must not cost it a buffer.
    EXPECT_EQ(blank->CPUImage(), nullptr);

    // The read-back of a GPU master leaves both copies current.
    auto master = GPUOnly(4, 2);  // rows without padding
    master->EnsureCPUCopyFromGPUMaster(Ctx());
    EXPECT_TRUE(master->IsResidentOnCPU());
    EXPECT_TRUE(master->IsResidentOnGPU());
    // Compares whole rows, which works because 4 pixels of 4 bytes leave no padding. At a padded
    // width the bytes left by the read-back could differ from the zeros of PatternRows.
    EXPECT_EQ(CPUBytes(*master), PatternRows(*master));
}

// ---- Busy images ----

TEST_F(ImagePixelTransferTest, BusyImagesRefuseAfterTheWaitAndChangeNothing) {
    auto image = GPUOnly(4, 4);
    const auto source = Target(4, 4);
    const DoubleQuad quad{DoublePoint{0, 0}, DoublePoint{4, 0}, DoublePoint{4, 4}, DoublePoint{0, 4}};
    TRGBA32Image target(LongRect{0, 0, 4, 4});
    std::memset(target.Buffer().Data(), 0, target.Buffer().ByteSize());
    DataWriter writer;
    // Taken before the refused operations so that the end of the loop can show that none of them
    // counted as an edit.
    const std::int64_t count = image->ModificationCount();
    using Op = std::function<bool()>;
    const std::vector<std::pair<const char*, Op>> ops{
        {"WriteRGBAPixels", [&] { return image->WriteRGBAPixels(writer, Ctx(), true); }},
        {"MemMovePixelsTo",
         [&] {
             return image->MemMovePixelsTo(target, {0, 0}, {0, 0, 4, 4}, Ctx(), false);
         }},
        {"MemMovePixels90To",
         [&] {
             return image->MemMovePixels90To(target, {0, 0}, {0, 0, 4, 4}, Ctx());
         }},
        {"MemMovePixels270To",
         [&] {
             return image->MemMovePixels270To(target, {0, 0}, {0, 0, 4, 4}, Ctx());
         }},
        {"CompositeImage",
         [&] {
             return image->CompositeImage(source, Ctx(), {0, 0, 4, 4});
         }},
        {"CopyAffineImage",
         [&] {
             return image->CopyAffineImage(source, {0, 0, 4, 4}, quad, Ctx(), false, false, 0, false);
         }},
        {"CompositeAffineImage",
         [&] {
             return image->CompositeAffineImage(source, Target(4, 4), {0, 0, 4, 4}, quad, Ctx(), false, false,
                                                0);
         }},
    };
    // Keeps the image busy by hand for the whole loop. Seven operations that each wait at least
    // 390 ms make this part take about 2.7 seconds or more.
    image->Transition({.io = ImageIO::Loading});
    for (const auto& [name, op] : ops) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(op()) << name;
        // The lower bound shows that the operation gave the image time to become idle, unlike the
        // draws, which refuse at once.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(390)) << name;
    }
    // Returns nothing, so its refusal shows only in the CPU copy, which must still be stale.
    image->EnsureCPUCopyFromGPUMaster(Ctx());
    EXPECT_FALSE(image->IsResidentOnCPU());
    EXPECT_EQ(writer.Buffer().size(), 0u);
    EXPECT_EQ(At(target, 1, 1), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(image->ModificationCount(), count);
    image->Transition({.io = ImageIO::Idle});

    // Clones wait for the image without holding its mutex, however long it takes.
    image->Transition({.io = ImageIO::Loading});
    std::thread finisher([&] {
        // 600 ms is longer than the wait after which the operations above give up, so a clone with
        // the same limit would return null here.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        // If the clone held this mutex while it waited, the thread could not get past this line
        // and neither side would finish.
        std::lock_guard lock(image->Mutex());  // the awaited work needs the mutex
        image->Transition({.io = ImageIO::Idle});
    });
    EXPECT_NE(image->GetPremultipliedCloneOfGPUTexture(false, false, {0, 0, 4, 4}, RGBColorSpace(), Ctx()),
              nullptr);
    finisher.join();

    // A mask that cannot be made current gives no clone rather than unmasked
    // pixels, also for an untouched opaque layer.
    auto mask = Make(4, 4, true, GPUPixelFormat::R8);
    SetLockLevel(mask->Mutex(), platform::LockLevel::MaskImage);  // as a selection mask's image
    // Only the mask is busy now; both layers are idle. A null result is therefore due to the mask
    // alone.
    mask->Transition({.io = ImageIO::Loading});
    auto white = Make(4, 4, true, GPUPixelFormat::RGBA8, TARGBColor(1, 1, 1, 1));
    for (const auto& layer : {image, white}) {
        EXPECT_EQ(layer->GetMaskedCloneOfGPUTexture(mask, false, {0, 0, 4, 4}, Ctx()), nullptr);
        EXPECT_EQ(layer->GetMaskedPremultipliedCloneOfGPUTexture(mask, false, false, false, RGBColorSpace(),
                                                                 {0, 0, 4, 4}, Ctx()),
                  nullptr);
    }
    // Set back to idle after the last clone, so that the mask is not left busy at the end of the
    // test.
    mask->Transition({.io = ImageIO::Idle});
}

// ---- Drawing into the GPU copy ----

TEST_F(ImagePixelTransferTest, CompositeAndAffineCopiesDrawIntoTheGPUCopy) {
    // Starts with the CPU copy as the current one, so CompositeImage must bring the pixels to the
    // GPU before it blends, or the surroundings would not match Pattern.
    auto image = Painted(8, 6);
    const std::int64_t count = image->ModificationCount();
    const Bytes4 s{60, 0, 0, 128};
    // Whole pixels one to one, so the filter samples texel centres only.
    const auto source =
        GPUTexture2D::MakeFromImage(*RGBAImage(4, 2, [&](int, int) { return s; }), false,
                                    GPUPixelFormat::RGBA8, RGBColorSpace{}, true, true, HubReference());
    ASSERT_TRUE(image->CompositeImage(source, Ctx(), {2, 2, 6, 4}));
    EXPECT_TRUE(image->IsResidentOnGPU());
    // Drawing makes the GPU copy the only current one, and the operation counts as exactly one
    // edit.
    EXPECT_FALSE(image->IsResidentOnCPU());
    EXPECT_EQ(image->ModificationCount(), count + 1);
    std::vector<std::uint8_t> rows = Read(*image->GPUTexture());
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const Bytes4 d = Pattern(x, y);
            const Pixel below{d[0], d[1], d[2], d[3]};
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 4;
            // At (2, 2) the pixel below is {80, 90, 127, 255}. With 127/255 of it left, red is 60
            // + 39.8 and the result {100, 45, 63, 255}. Pixels outside the rectangle are compared
            // too and must be as painted.
            ExpectNear(PixelAt(rows, 8, x, y), inside ? Over(s, below) : below, 1,
                       std::to_string(x) + "," + std::to_string(y));
        }
    }

    // Affine copies replace pixels: mirrored, and with premultiplication removed.
    const std::array<Bytes4, 2> texels{{{128, 0, 0, 128}, {0, 255, 0, 255}}};
    const auto pair =
        GPUTexture2D::MakeFromImage(*RGBAImage(2, 1, [&](int x, int) { return texels[x]; }), false,
                                    GPUPixelFormat::RGBA8, RGBColorSpace{}, true, true, HubReference());
    // Covers the two pixels (1, 1) and (2, 1), one for each texel of the pair.
    const DoubleQuad at{DoublePoint{1, 1}, DoublePoint{3, 1}, DoublePoint{3, 2}, DoublePoint{1, 2}};
    // The first flag after the context mirrors the source, so the left pixel gets the second
    // texel. Its neighbour keeps alpha 128 exactly as in the source, which shows that the copy
    // replaces and does not blend.
    ASSERT_TRUE(image->CopyAffineImage(pair, {0, 0, 2, 1}, at, Ctx(), true, false, 0, false));
    rows = Read(*image->GPUTexture());
    ExpectNear(PixelAt(rows, 8, 1, 1), {0, 255, 0, 255}, 1, "mirrored left");
    ExpectNear(PixelAt(rows, 8, 2, 1), {128, 0, 0, 128}, 1, "mirrored right");
    // The last argument divides colour by alpha: 128 / (128 / 255) = 255, so {128, 0, 0, 128} is
    // stored as {255, 0, 0, 128}.
    ASSERT_TRUE(image->CopyAffineImage(pair, {0, 0, 2, 1}, at, Ctx(), false, false, 0, true));
    rows = Read(*image->GPUTexture());
    ExpectNear(PixelAt(rows, 8, 1, 1), {255, 0, 0, 128}, 1, "straight");
    const Bytes4 p = Pattern(0, 0);
    ExpectNear(PixelAt(rows, 8, 0, 0), {p[0], p[1], p[2], p[3]}, 0, "outside");
    // A null source is refused with false, even though the image itself is ready to be drawn into.
    EXPECT_FALSE(image->CompositeImage(nullptr, Ctx(), {0, 0, 1, 1}));

    // A premultiplied source over the straight pixels of another texture, written
    // straight: half-covering red over opaque blue gives (128, 0, 127) opaque.
    const auto lifted = GPUTexture2D::MakeFromImage(*RGBAImage(2, 1,
                                                               [](int, int) {
                                                                   return Bytes4{128, 0, 0, 128};
                                                               }),
                                                    false, GPUPixelFormat::RGBA8, RGBColorSpace{}, true, true,
                                                    HubReference());
    const auto below = GPUTexture2D::MakeFromImage(*RGBAImage(8, 6,
                                                              [](int, int) {
                                                                  return Bytes4{0, 0, 255, 255};
                                                              }),
                                                   false, GPUPixelFormat::RGBA8, RGBColorSpace{}, false,
                                                   false, HubReference());
    // The backdrop is the texture passed in, not the image, whose pixel at (1, 1) is half-covering
    // red from the copy before. Blue keeps 255 x 127 / 255 = 127, and alpha adds up to 255, so
    // dividing by it changes nothing.
    ASSERT_TRUE(image->CompositeAffineImage(lifted, below, {0, 0, 2, 1}, at, Ctx(), false, false, 0));
    rows = Read(*image->GPUTexture());
    ExpectNear(PixelAt(rows, 8, 1, 1), {128, 0, 127, 255}, 1, "over straight");
    ExpectNear(PixelAt(rows, 8, 0, 0), {p[0], p[1], p[2], p[3]}, 0, "outside the corners");
}

// ---- Clones ----

TEST_F(ImagePixelTransferTest, PremultipliedClonesOfPaintedAndBlankImages) {
    auto image = Painted(5, 3);
    const LongRect rect{1, 1, 4, 3};
    auto clone = image->GetPremultipliedCloneOfGPUTexture(false, false, rect, RGBColorSpace(), Ctx());
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->Width(), 3u);
    ASSERT_EQ(clone->Height(), 2u);
    const std::vector<std::uint8_t> rows = Read(*clone);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const Bytes4 s = Pattern(x + 1, y + 1);
            // The stored pixels are taken as straight and multiplied by their alpha. The clone's
            // top-left pixel comes from Pattern(1, 1) = {50, 50, 64, 128} and becomes {25, 25, 32,
            // 128}.
            const Pixel want{static_cast<int>(std::lround(s[0] * s[3] / 255.0)),
                             static_cast<int>(std::lround(s[1] * s[3] / 255.0)),
                             static_cast<int>(std::lround(s[2] * s[3] / 255.0)), s[3]};
            ExpectNear(PixelAt(rows, 3, x, y), want, 1, std::to_string(x) + "," + std::to_string(y));
        }
    }
    // Blank: a cleared texture of the premultiplied fill colour.
    auto blank = Make(5, 3, true, GPUPixelFormat::RGBA8, TARGBColor(0.5f, 1, 0, 0));
    // Half alpha over full red gives 0.5 x 255, about 128, in both red and alpha. The clone has
    // the size of the rectangle and not of the image, so (2, 1) is its last pixel.
    auto cleared = blank->GetPremultipliedCloneOfGPUTexture(false, false, rect, RGBColorSpace(), Ctx());
    ASSERT_NE(cleared, nullptr);
    ExpectNear(PixelAt(Read(*cleared), 3, 2, 1), {128, 0, 0, 128}, 1, "blank");
    EXPECT_TRUE(cleared->PixelsPremultiplied());
    // Left and right are both 2, so the rectangle is empty and there is no texture to make.
    EXPECT_EQ(image->GetPremultipliedCloneOfGPUTexture(false, false, {2, 2, 2, 3}, RGBColorSpace(), Ctx()),
              nullptr);

    // 16-bit texels: promoted for a painted image's premultiplied clone and for a
    // blank image's masked one, never the other way round.
    Hub().Capabilities().SetUseUnorm16PaintTextures(true);
    EXPECT_EQ(image->GetPremultipliedCloneOfGPUTexture(false, true, rect, RGBColorSpace(), Ctx())->Format(),
              GPUPixelFormat::RGBA16);
    EXPECT_EQ(blank->GetPremultipliedCloneOfGPUTexture(false, true, rect, RGBColorSpace(), Ctx())->Format(),
              GPUPixelFormat::RGBA8);
    // A null mask is allowed and still takes the masked path, which promotes for the blank image
    // and not for the painted one, the reverse of the two checks above.
    EXPECT_EQ(blank
                  ->GetMaskedPremultipliedCloneOfGPUTexture(nullptr, false, false, true, RGBColorSpace(),
                                                            rect, Ctx())
                  ->Format(),
              GPUPixelFormat::RGBA16);
    EXPECT_EQ(image
                  ->GetMaskedPremultipliedCloneOfGPUTexture(nullptr, false, false, true, RGBColorSpace(),
                                                            rect, Ctx())
                  ->Format(),
              GPUPixelFormat::RGBA8);
    // The switch belongs to the hub and not to an image, so it is put back once the checks are
    // done.
    Hub().Capabilities().SetUseUnorm16PaintTextures(false);
}

TEST_F(ImagePixelTransferTest, MaskedClonesKeepComplementaryParts) {
    if (!Hub().BasicPixelShader("EraseSelectionMaskFromStraightDX10.cso") ||
        !Hub().BasicPixelShader("MultiplyUnweightedRGBAWithMaskDX10PS.cso")) {
        GTEST_SKIP() << "the mask copy shaders are not in the package";
    }
    // Mask: left half selected.
    auto mask = Make(4, 2, true, GPUPixelFormat::R8);
    SetLockLevel(mask->Mutex(), platform::LockLevel::MaskImage);  // as a selection mask's image
    // Two rows of 8 bytes, matching the row size given to CopyPixels: the first four bytes are the
    // mask's pixels, 255 in columns 0 and 1, and the other four are padding.
    const std::uint8_t maskBytes[16] = {255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(mask->CopyPixels(maskBytes, 8, false));
    const LongRect rect{0, 0, 4, 2};
    // An untouched opaque white layer goes through the mask like a painted one.
    auto white = Make(4, 2, true, GPUPixelFormat::RGBA8, TARGBColor(1, 1, 1, 1));
    // Both layers have alpha of at least 128 in each pixel, so an alpha of 0 in a clone can only
    // come from the mask.
    for (const auto& image : {Painted(4, 2), white}) {
        std::array<std::vector<std::uint8_t>, 2> parts;
        // Makes one clone with the mask as it is and one with it inverted; together they must
        // account for the whole layer.
        for (int inverted = 0; inverted < 2; ++inverted) {
            auto clone = image->GetMaskedCloneOfGPUTexture(mask, inverted == 1, rect, Ctx());
            ASSERT_NE(clone, nullptr);
            parts[inverted] = Read(*clone);
        }
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                const int a0 = PixelAt(parts[0], 4, x, y)[3];
                const int a1 = PixelAt(parts[1], 4, x, y)[3];
                // Exactly one of the two keeps each pixel, and the sides differ.
                EXPECT_EQ(std::min(a0, a1), 0) << x << "," << y;
                // Without this check two empty clones would pass, since the smaller alpha would be
                // 0 throughout.
                EXPECT_GT(std::max(a0, a1), 0) << x << "," << y;
            }
        }
        // The checks above would also accept one full clone and one empty one, as if the mask had
        // been ignored. Columns 0 and 3 lie on different sides of the mask, so just one of them
        // may be cleared in the same clone. Which side that is, the test leaves open.
        EXPECT_NE(PixelAt(parts[0], 4, 0, 0)[3] == 0, PixelAt(parts[0], 4, 3, 0)[3] == 0);
    }
}

}  // namespace
}  // namespace tamborelle::test
