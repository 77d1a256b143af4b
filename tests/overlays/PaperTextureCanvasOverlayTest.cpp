// Placing the paper with two fingers: the stored scale, rotation and offsets
// (held, wrapped, and chosen so that the paper under the fingers stays there
// as painting reads it), the overlay's manipulation through its controller,
// and its preview on headless GL against a CPU reference of the same blocks.
#include "overlays/PaperTextureCanvasOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "brushes/PaperTexture.h"
#include "brushes/TextureRegistry.h"
#include "core/image/TGray8Image.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "overlays/PageAtOwnSize.h"
#include "platform/input/PlatformManipulation.h"
#include "view/ViewTransform.h"

namespace tamborelle {
namespace {
namespace paper_overlay {

// Checks how a two-finger manipulation turns into stored paper parameters, first as plain
// arithmetic and then through the overlay with a fake controller. The placement tests compare
// PlacePaper with fixed numbers and with a separate formula for which paper point lies under a
// page point. The overlay tests register a small generated paper, send manipulation updates, and
// look at what reached the controller. The last test renders the preview and compares it pixel by
// pixel with a bilinear lookup done on the CPU. The registry is shared by the overlay tests, so it
// is reset after each of them.
constexpr double kPi = 3.14159265358979323846;

// Page point to paper fractions as the dab shaders read the paper (PaperGrain.glsl).
DoublePoint PaperAt(const PaperParams& p, int w, int h, const DoublePoint& page) {
    const double r = static_cast<double>(p.Rotation) * kPi / 180.0;
    const double x = page.x * std::cos(r) - page.y * std::sin(r);
    const double y = page.x * std::sin(r) + page.y * std::cos(r);
    // A tile spans its texel size times the scale on the page, and the offset is added in
    // fractions of a tile. With a width of 100, scale 1, no rotation and offset 0.5, page x 10
    // reads 0.6. At scale 2 it reads 0.55.
    return {x / (w * static_cast<double>(p.Scale)) + static_cast<double>(p.OffsetX),
            y / (h * static_cast<double>(p.Scale)) + static_cast<double>(p.OffsetY)};
}

// The distance between two paper fractions on the torus the tiles make.
double WrappedDistance(double a, double b) {
    // Whole tiles are dropped first, then the shorter way round is taken. For 0.98 and 0.01 the
    // difference is 0.97, and the distance across the seam is 0.03.
    const double d = std::fabs(a - b) - std::floor(std::fabs(a - b));
    return std::min(d, 1.0 - d);
}

// Defaults are filled in first, so fields not named here, such as the paper id and the intensity,
// hold defined values that the tests can compare afterwards.
PaperParams Start(float scale, float rotation, float offsetX, float offsetY) {
    PaperParams p;
    PaperParams::InitDefault(p);
    p.Scale = scale;
    p.Rotation = rotation;
    p.OffsetX = offsetX;
    p.OffsetY = offsetY;
    return p;
}

TEST(PaperPlacement, HoldsTheScaleWrapsTheTurnAndTheOffsetsAndKeepsAStillPlacement) {
    struct Case {
        const char* label;
        PaperParams start;
        PaperManipulation m;
        float scale;
        float rotation;
        float offsetX;
        float offsetY;
    };
    // The manipulation's fields are the start point, the present point, the pinch factor and the
    // twist in degrees. The limits come from products out of range: 0.5 times 0.2 is 0.1 and is
    // held at 0.25, and 2 times 3 is 6 and is held at 4. Twists are subtracted and wrapped: 10
    // less 30 gives 340, and 350 plus 20 gives 10.
    const Case cases[] = {
        {"a pinch below the least scale",
         Start(0.5f, 0.0f, 0.0f, 0.0f),
         {{0, 0}, {0, 0}, 0.2, 0.0},
         0.25f,
         0.0f,
         0.0f,
         0.0f},
        {"a pinch above the most scale",
         Start(2.0f, 0.0f, 0.0f, 0.0f),
         {{0, 0}, {0, 0}, 3.0, 0.0},
         4.0f,
         0.0f,
         0.0f,
         0.0f},
        // A paper's rotation turns it counterclockwise on the page: a clockwise
        // twist of 30 degrees from 10 stores 340.
        {"a twist through 30 from 10",
         Start(1.0f, 10.0f, 0.0f, 0.0f),
         {{0, 0}, {0, 0}, 1.0, 30.0},
         1.0f,
         340.0f,
         0.0f,
         0.0f},
        {"a twist back through 0",
         Start(1.0f, 350.0f, 0.0f, 0.0f),
         {{0, 0}, {0, 0}, 1.0, -20.0},
         1.0f,
         10.0f,
         0.0f,
         0.0f},
        // Half a 100-texel tile to the right from 0.5 lands on 1.0, stored as 0.
        {"an offset landing on 1",
         Start(1.0f, 0.0f, 0.5f, 0.25f),
         {{10, 10}, {-40, 10}, 1.0, 0.0},
         1.0f,
         0.0f,
         0.0f,
         0.25f},
        {"no movement",
         Start(1.7f, 123.0f, 0.3f, 0.9f),
         {{431, 97}, {431, 97}, 1.0, 0.0},
         1.7f,
         123.0f,
         0.3f,
         0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const PaperParams placed = PlacePaper(c.start, c.m, 100, 80);
        EXPECT_FLOAT_EQ(placed.Scale, c.scale);
        EXPECT_FLOAT_EQ(placed.Rotation, c.rotation);
        // An offset left just under 1 would be the same place on the tiles but fails here against
        // 0, so the wrap has to be clean to within the tolerance.
        EXPECT_NEAR(placed.OffsetX, c.offsetX, 1e-6);
        EXPECT_NEAR(placed.OffsetY, c.offsetY, 1e-6);
        EXPECT_EQ(placed.PaperId, c.start.PaperId);
        EXPECT_EQ(placed.Intensity, c.start.Intensity);
    }
    // Exactly: a still manipulation stores the same record.
    const PaperParams still = Start(1.7f, 123.0f, 0.3f, 0.9f);
    // This compares with ==, without a tolerance, so even a rounding error in the last digit from
    // turning and scaling there and back would fail.
    EXPECT_TRUE(PlacePaper(still, {{431, 97}, {431, 97}, 1.0, 0.0}, 100, 80) == still);
}

TEST(PaperPlacement, ThePaperUnderTheFingersStaysUnderThem) {
    // A plain drag, a pinch in place, and two mixtures, the last one starting left of the page.
    // From the start scale of 1.3 the results run from 0.91 to 3.25, inside the limits, so no
    // clamping disturbs the fixed point.
    const PaperManipulation moves[] = {
        {{200, 150}, {260, 110}, 1.0, 0.0},
        {{200, 150}, {200, 150}, 1.6, 0.0},
        {{200, 150}, {180, 190}, 0.7, 25.0},
        {{-35, 512}, {40, 400}, 2.5, -140.0},
    };
    const PaperParams start = Start(1.3f, 40.0f, 0.2f, 0.7f);
    for (const PaperManipulation& m : moves) {
        const PaperParams placed = PlacePaper(start, m, 96, 64);
        // The point first touched is read with the old parameters and the present point with the
        // new ones. Both must name the same spot of paper. The distance is wrapped because the
        // stored offset may have lost a whole tile.
        const DoublePoint before = PaperAt(start, 96, 64, m.startPage);
        const DoublePoint after = PaperAt(placed, 96, 64, m.nowPage);
        EXPECT_LT(WrappedDistance(before.x, after.x), 1e-5) << m.twistDegrees;
        EXPECT_LT(WrappedDistance(before.y, after.y), 1e-5) << m.twistDegrees;
        EXPECT_GE(placed.OffsetX, 0.0f);
        EXPECT_LT(placed.OffsetX, 1.0f);
    }
}

// Stands in for the viewer. It stores what the overlay sends, tells the participants, and counts
// the calls so that a test can see whether a movement was reported at all.
class FakePaperController final : public PaperOverlayController {
  public:
    std::shared_ptr<PaperTexture> CurrentPaper() override { return paper; }
    void MovePaper(const PaperParams& params, PaperTransformChangeNotificationParticipant* source) override {
        ++moves;
        if (paper) {
            // The new parameters are stored before the participants are told, so one that looks at
            // the current paper during its notice finds the new placement.
            paper->SetParams(params);
        }
        // As the viewer does: every participant is told, the mover too.
        for (const auto& p : participants) {
            p->PaperTransformChanged(source, params, 0);
        }
    }
    void PaperPlaced() override { ++placed; }
    void AddPaperParticipant(const std::shared_ptr<PaperTransformChangeNotificationParticipant>& p) override {
        participants.push_back(p);
    }
    void RemovePaperParticipant(const PaperTransformChangeNotificationParticipant* p) override {
        // Participants are found by address, since the caller passes a bare pointer while the list
        // owns its entries. An entry stays until it is removed here, so an empty list proves that
        // the overlay signed off.
        std::erase_if(participants, [p](const auto& q) { return q.get() == p; });
    }
    void AddPaletteListener(const std::shared_ptr<TexturePaletteChangeNotificationParticipant>&) override {
        // Listeners are counted, not kept. A balance of 0 at the end means that each registration
        // was undone.
        ++listeners;
    }
    void RemovePaletteListener(const std::shared_ptr<TexturePaletteChangeNotificationParticipant>&) override {
        --listeners;
    }

    std::shared_ptr<PaperTexture> paper;
    std::vector<std::shared_ptr<PaperTransformChangeNotificationParticipant>> participants;
    int moves = 0;
    int placed = 0;
    int listeners = 0;
};

// A grey paper image whose texel (x, y) is value(x, y), registered as the only paper.
struct RegisteredPaper {
    // The bytes row by row without padding, so texel (x, y) stands at y * width + x. The CPU
    // reference reads these and does not go back to the texture.
    std::vector<std::uint8_t> values;
    int width = 0;
    int height = 0;
    PaperParams params;
};

RegisteredPaper RegisterPaper(int width, int height) {
    RegisteredPaper out;
    out.width = width;
    out.height = height;
    auto image = std::make_unique<TGray8Image>(LongRect{0, 0, width, height});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // One sine wave across and two cosine waves down, each ending where the next tile
            // begins, so the tiles join without a seam. Values run from 0.05 to 0.95, which gives
            // bytes from 13 to 242 and leaves black and white unused.
            const double v = 0.5 + 0.45 * std::sin(x * 2.0 * kPi / width) * std::cos(y * 4.0 * kPi / height);
            const auto byte = static_cast<std::uint8_t>(std::lround(v * 255.0));
            // Rows in the image may be longer than its width, so the row start is worked out from
            // RowBytes, while the copy in values is packed.
            image->Buffer().Data()[static_cast<std::size_t>(y) * image->Buffer().RowBytes() +
                                   static_cast<std::size_t>(x)] = byte;
            out.values.push_back(byte);
        }
    }
    Uuid id = kNilUuid;
    id.data[0] = 0x67;
    // The image is moved into the texture, so it has to be filled before this call and must not be
    // touched after it. A failed insert is noted with EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(PaperRegistry().Insert(
        id, RegisteredTexture::Of(GPUCPUTexture2D::MakeOneChannel(std::move(image), nullptr))));
    PaperRegistry().SetLoaded();
    PaperParams::InitDefault(out.params);
    out.params.PaperId = id;
    return out;
}

// The position given is where the fingers are now, and the start is the position less the
// translation. Update(50, 50, 12, -4, ...) stands at (62, 46), having begun at (50, 50). Scale and
// rotation likewise count from the start of the manipulation, not from the last update.
platform::ManipulationUpdate Update(double x, double y, double dx, double dy, double scale, double turn) {
    platform::ManipulationUpdate u;
    u.positionX = x + dx;
    u.positionY = y + dy;
    u.cumulative.translationX = dx;
    u.cumulative.translationY = dy;
    u.cumulative.scale = scale;
    u.cumulative.rotation = turn;
    return u;
}

class PaperOverlayTest : public test::TextureHubTest {
  protected:
    void TearDown() override {
        // The registry outlives a single test and each test registers the same id, so it is
        // emptied here. That happens before the base class tears down, while what it set up still
        // exists.
        PaperRegistry().ResetForTests();
        test::TextureHubTest::TearDown();
    }
};

TEST_F(PaperOverlayTest, TwoFingersMoveThePaperOnlyWhileShownAndTheEndPlacesIt) {
    const RegisteredPaper registered = RegisterPaper(32, 16);
    auto controller = std::make_shared<FakePaperController>();
    auto overlay = PaperTextureCanvasOverlay::Make(HubReference(), controller);
    EXPECT_EQ(controller->participants.size(), 1u);
    EXPECT_EQ(controller->listeners, 1);
    // View, page and rectangle have the same size, so a point in the view equals a point on the
    // page. That lets the expected placement below use the finger positions directly.
    overlay->SetOverlayRect({0, 0, 200, 100});
    overlay->HandleCanvasMoved(test::PageAtOwnSizeView(200, 100, false));

    // Hidden, it wants no gestures (the view moves itself).
    EXPECT_FALSE(overlay->WantsGestures());
    overlay->SetVisible(true);
    EXPECT_TRUE(overlay->WantsGestures());
    // Without a paper the manipulation changes nothing, yet the view stays put.
    overlay->OnCanvasManipulationStarted(Update(50, 50, 0, 0, 1, 0));
    // The update is answered with true although there is no paper, so the caller regards the
    // gesture as taken. Neither a move nor a placement may reach the controller.
    EXPECT_TRUE(overlay->OnCanvasManipulationUpdated(Update(50, 50, 10, 0, 1.5, 10)));
    overlay->OnCanvasManipulationCompleted(Update(50, 50, 10, 0, 1.5, 10));
    EXPECT_EQ(controller->moves, 0);
    EXPECT_EQ(controller->placed, 0);

    controller->paper = PaperTexture::CreateWithParams(registered.params);
    overlay->OnCanvasManipulationStarted(Update(50, 50, 0, 0, 1, 0));
    EXPECT_TRUE(overlay->IsInteracting());
    EXPECT_TRUE(overlay->OnCanvasManipulationUpdated(Update(50, 50, 0, 0, 1, 0)));
    EXPECT_EQ(controller->moves, 0);  // nothing moved: nothing told
    EXPECT_TRUE(overlay->OnCanvasManipulationUpdated(Update(50, 50, 12, -4, 2.0, 15)));
    EXPECT_EQ(controller->moves, 1);
    const PaperParams moved = controller->paper->GetPaperParams();
    // The expectation starts from the parameters held when the manipulation began, with the
    // fingers going from (50, 50) to (62, 46). The tile size of 32 by 16 has to match the
    // registered image, since offsets are fractions of it.
    const PaperParams want = PlacePaper(registered.params, {{50, 50}, {62, 46}, 2.0, 15.0}, 32, 16);
    EXPECT_TRUE(moved == want);
    // Its own notice lays the preview out again: it shows what was stored.
    EXPECT_TRUE(overlay->Params() == want);
    overlay->OnCanvasManipulationCompleted(Update(50, 50, 12, -4, 2.0, 15));
    // Updates are passed on as moves, but a placement is reported once, at the end. The earlier
    // manipulation without a paper must not have added one.
    EXPECT_EQ(controller->placed, 1);
    EXPECT_FALSE(overlay->IsInteracting());

    // On a mirrored view the same twist turns the paper the other way on the page.
    overlay->HandleCanvasMoved(test::PageAtOwnSizeView(200, 100, true));
    // The paper is set back directly and not through the controller, so no participant is told.
    // The manipulation that follows must therefore take its start from the paper itself.
    controller->paper->SetParams(registered.params);
    overlay->OnCanvasManipulationStarted(Update(50, 50, 0, 0, 1, 0));
    overlay->OnCanvasManipulationUpdated(Update(50, 50, 0, 0, 1, 15));
    // Mirroring reverses the sense of the twist, so 15 degrees are added to the default rotation.
    // Unmirrored, the same twist would be subtracted and stored as 345.
    EXPECT_FLOAT_EQ(controller->paper->GetPaperParams().Rotation, 15.0f);
    overlay->OnCanvasManipulationCompleted(Update(50, 50, 0, 0, 1, 15));

    overlay->SetVisible(false);
    EXPECT_FALSE(overlay->WantsGestures());
    EXPECT_FALSE(overlay->OnCanvasManipulationUpdated(Update(50, 50, 30, 0, 1, 0)));
    // The controller lives on after the overlay, so its lists show whether destroying the overlay
    // removed both registrations.
    overlay.reset();
    EXPECT_TRUE(controller->participants.empty());
    EXPECT_EQ(controller->listeners, 0);
}

// The shader's paper, bilinear with wrapping, in the preview colour (0.25, 0, 0, 0.25).
std::array<double, 4> ReferencePixel(const RegisteredPaper& paper, const PaperPreviewConstants& p,
                                     const PaperPreviewTransformConstants& t, double x, double y) {
    const auto d = [](float v) { return static_cast<double>(v); };
    // The point is multiplied as a row vector: x goes with m00 and m01, y with m10 and m11, and
    // the translation is added last. Swapping m01 and m10 would turn the paper the other way.
    const double px = x * d(t.m00) + y * d(t.m10) + d(t.tx);
    const double py = x * d(t.m01) + y * d(t.m11) + d(t.ty);
    const double u = px / (paper.width * d(t.scale)) + d(t.offsets[0]);
    const double v = py / (paper.height * d(t.scale)) + d(t.offsets[1]);
    // Texel centres lie at half steps, so the 0.5 is taken off before the split into a whole texel
    // and a fraction. For a width of 32, u = 0.5 / 32 gives 0, which is texel 0 alone without its
    // neighbour.
    const double sx = u * paper.width - 0.5;
    const double sy = v * paper.height - 0.5;
    const double fx = sx - std::floor(sx);
    const double fy = sy - std::floor(sy);
    const auto texel = [&](double ix, double iy) {
        // The remainder of a negative number is negative in C++, so the width is added and the
        // remainder taken again: -1 becomes 31 for a width of 32, and 32 becomes 0.
        const int cx = ((static_cast<int>(ix) % paper.width) + paper.width) % paper.width;
        const int cy = ((static_cast<int>(iy) % paper.height) + paper.height) % paper.height;
        return paper.values[static_cast<std::size_t>(cy * paper.width + cx)] / 255.0;
    };
    const double x0 = std::floor(sx);
    const double y0 = std::floor(sy);
    // Two texels are mixed across in each of two rows, then the rows are mixed down. The four
    // weights add up to 1, so a flat paper would keep its grey unchanged.
    const double grey = (texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx) * (1 - fy) +
                        (texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx) * fy;
    // The sign of the intensity does not matter here, just its size, and the product is held
    // between 0 and 1. All four channels are then scaled alike, alpha included.
    const double w = std::clamp(grey * std::fabs(d(p.intensity)), 0.0, 1.0);
    return {d(p.color[0]) * w, d(p.color[1]) * w, d(p.color[2]) * w, d(p.color[3]) * w};
}

TEST_F(PaperOverlayTest, ThePreviewDrawsAsTheReferenceDoesAndAnIdleFrameUploadsNothing) {
    constexpr std::uint32_t kWidth = 96;
    constexpr std::uint32_t kHeight = 64;
    const RegisteredPaper registered = RegisterPaper(32, 16);
    struct Case {
        const char* label;
        float scale;
        float rotation;
        float offsetX;
        bool mirrored;
    };
    // Scales of 1 or more: each target pixel reads the image's first level.
    const Case cases[] = {
        {"plain", 1.0f, 0.0f, 0.0f, false},
        {"scaled and turned", 1.5f, 30.0f, 0.3f, false},
        {"mirrored", 2.0f, 300.0f, 0.8f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto controller = std::make_shared<FakePaperController>();
        PaperParams params = registered.params;
        params.Scale = c.scale;
        params.Rotation = c.rotation;
        params.OffsetX = c.offsetX;
        params.OffsetY = 0.6f;
        controller->paper = PaperTexture::CreateWithParams(params);
        const auto overlay = PaperTextureCanvasOverlay::Make(HubReference(), controller);
        overlay->SetOverlayRect({0, 0, kWidth, kHeight});
        overlay->HandleCanvasMoved(test::PageAtOwnSizeView(kWidth, kHeight, c.mirrored));
        overlay->SetVisible(true);

        const auto target = Target(kWidth, kHeight);
        Bind(*target);
        overlay->Render(Context());
        const std::vector<std::uint8_t> pixels = Read(*target);
        const auto again = Target(kWidth, kHeight);
        Bind(*again);
        overlay->Render(Context());
        // Two frames have been drawn by now, yet each block was uploaded once. The second target
        // must hold the same pixels, so skipping the upload cannot mean skipping the drawing.
        EXPECT_EQ(overlay->PreviewUploads(), 1u);
        EXPECT_EQ(overlay->TransformUploads(), 1u);
        EXPECT_EQ(Read(*again), pixels);

        std::array<double, 2> size{};
        const StencilViewState view =
            ShapeViewStateOf(test::PageAtOwnSizeView(kWidth, kHeight, c.mirrored), size);
        PaperPreviewConstants preview;
        PaperPreviewTransformConstants transform;
        // The blocks are built from the parameters, image size and view that the overlay was
        // given. The reference then works from these constants, so the comparison is about how the
        // shader reads and filters the paper.
        BuildPaperPreviewBlocks(params, registered.width, registered.height, view, 1.0, size, preview,
                                transform);
        int bad = 0;
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            for (std::uint32_t x = 0; x < kWidth; ++x) {
                // Pixels are sampled at their centres, so pixel 0 is read at 0.5. Without the half
                // step the reference would be shifted against the rendered image.
                const auto want = ReferencePixel(registered, preview, transform, x + 0.5, y + 0.5);
                const auto got = test::PixelAt(pixels, kWidth, x, y);
                for (std::size_t ch = 0; ch < 4; ++ch) {
                    // Three steps of 255 are allowed for rounding and filtering. The counter rises
                    // with each channel that is off, and the first four are printed, so a broken
                    // shader does not flood the log with thousands of lines.
                    if (std::fabs(got[ch] / 255.0 - want[ch]) > 3.0 / 255 && bad++ < 4) {
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << ch << ": " << got[ch]
                                      << " instead of " << want[ch] * 255;
                    }
                }
            }
        }
        // The paper's grain shows: the preview is not flat.
        int lo = 255;
        int hi = 0;
        // Starting at 3 in steps of 4 reads alpha alone. At an intensity of 1 the greys give alpha
        // from about 3 to 61, so a spread above 30 needs real grain. A blank or even preview has a
        // spread near 0.
        for (std::size_t i = 3; i < pixels.size(); i += 4) {
            lo = std::min<int>(lo, pixels[i]);
            hi = std::max<int>(hi, pixels[i]);
        }
        EXPECT_GT(hi - lo, 30);

        // Hidden, the next frame draws nothing.
        overlay->SetVisible(false);
        // A new target is used because the earlier ones already hold the preview. All of its bytes
        // must still be 0 after the hidden overlay has been asked to render.
        const auto cleared = Target(kWidth, kHeight);
        Bind(*cleared);
        overlay->Render(Context());
        for (const std::uint8_t v : Read(*cleared)) {
            // An assertion ends the test at the first byte that is not 0, where an expectation
            // could report up to 24576 of them, 96 by 64 pixels of four channels.
            ASSERT_EQ(v, 0);
        }
    }
}

}  // namespace paper_overlay
}  // namespace
}  // namespace tamborelle
