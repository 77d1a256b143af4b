// The navigator's frames on the headless GL hub against CPU references: the cover
// row over its drop shadows (the backdrop and shadow within 1.5/255 of the grain
// and profile they are made of), the open book with its fore edges, the page turn
// through the page composites (each pixel well inside a region within 2/255 of
// the page shown there), the titles, and the device resources with the report of
// a fore-edge shader that cannot be loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "core/files/ShaderFileLoader.h"
#include "core/image/TRGBA32Image.h"
#include "core/system/DialogRequestQueue.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "layers/LayerStack.h"
#include "platform/gl/GLDevice.h"
#include "view/JournalNavigatorDrawing.h"
#include "view/JournalNavigatorFixture.h"
#include "view/NavigatorFrame.h"
#include "view/QuadInside.h"

namespace tamborelle::test {
namespace {

using Colour = std::array<double, 4>;

class JournalNavigatorRenderingTest : public JournalNavigatorTest {
  protected:
    void SetUp() override {
        JournalNavigatorTest::SetUp();
        while (TryPopDialogRequest()) {
        }
    }

    void MakeDeviceResources() {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        navigator_->CreateDeviceResources(false);
    }

    // The pages get their layer stacks, each its own page colour.
    void PreparePages(const std::shared_ptr<Journal>& journal, const std::vector<TRGB24Color>& colours) {
        const std::vector<std::shared_ptr<TamborelleDocument>> pages = journal->PagesSnapshot();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            journal->PreparePageForEditing(pages[i], Hub().Device().ImmediateContext());
            for (int wait = 0; wait < 5000 && !journal->WaitForPageReady(pages[i], false); ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_TRUE(journal->WaitForPageReady(pages[i], false));
            std::lock_guard lock(pages[i]->Mutex());
            pages[i]->GetLayerStack()->SetBackgroundColor(colours.at(i));
        }
    }

    static std::unique_ptr<TRGBA32Image> SolidImage(int width, int height, std::uint8_t r, std::uint8_t g,
                                                    std::uint8_t b) {
        auto pixels = std::make_unique<TRGBA32Image>(LongRect{0, 0, width, height});
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row =
                pixels->Buffer().Data() + static_cast<std::size_t>(y) * pixels->Buffer().RowBytes();
            for (int x = 0; x < width; ++x) {
                row[4 * x] = r;
                row[4 * x + 1] = g;
                row[4 * x + 2] = b;
                row[4 * x + 3] = 255;
            }
        }
        return pixels;
    }
    std::shared_ptr<GPUTexture2D> SolidTexture(int width, int height, std::uint8_t r, std::uint8_t g,
                                               std::uint8_t b) {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        return GPUCPUTexture2D::MakeColorOn(SolidImage(width, height, r, g, b),
                                            Hub().ColorProfiles().SRGBProfile,
                                            *Hub().Device().ImmediateContext(), base_->Resources())
            ->GetGPUTexture();
    }

    // One frame as the viewer draws it: the back buffer cleared to transparent,
    // the vertex identity bound, the drawing run; the frame read back as RGBA.
    template <typename Drawing>
    std::vector<std::uint8_t> Frame(Drawing&& drawing) {
        lastResult_ = DrawOnClearedBackBuffer(Hub(), kOutputWidth, kOutputHeight, [&](GPUContext&) {
            return drawing(Hub().Device().ImmediateContext());
        });
        std::vector<std::uint8_t> bgra = ReadPixels(Hub().Device().BackBufferTargetView());
        for (std::size_t i = 0; i < bgra.size(); i += 4) {
            std::swap(bgra[i], bgra[i + 2]);
        }
        return bgra;
    }
    // The open book drawn again until its pages are on the GPU.
    std::vector<std::uint8_t> BookFrame() {
        std::vector<std::uint8_t> frame;
        for (int attempt = 0; attempt < 200; ++attempt) {
            navigator_->PublishRenderState();
            frame = Frame([&](const std::shared_ptr<GPUContext>& context) {
                return navigator_->DrawPageTurning(0, nullptr, viewer_->current,
                                                   viewer_->current->CurrentPage(), context);
            });
            if (!lastResult_) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(lastResult_) << "the pages never became drawable";
        return frame;
    }

    static Colour At(const std::vector<std::uint8_t>& frame, int x, int y) {
        const std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * kOutputWidth + x) * 4];
        return {static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2]),
                static_cast<double>(p[3])};
    }
    static void ExpectColour(const Colour& got, const Colour& want, double tolerance,
                             const std::string& where) {
        for (int c = 0; c < 4; ++c) {
            ASSERT_NEAR(got[c], want[c], tolerance) << where << " channel " << c;
        }
    }
    static double Grain(int x, int y) { return static_cast<double>(CanvasGrainReference(x, y)); }
    // The backdrop grey at a pixel.
    static double Backdrop(int x, int y) { return 0.27 * (1.0 + 0.1 * (Grain(x, y) - 0.5)) * 255.0; }
    // The shadow profile read by the linear sampler at texel coordinate s (0 .. 256).
    static double Profile(double s) {
        static const std::array<std::uint8_t, 256> bytes = ProfileTableBytes('E');
        const double c = std::clamp(s - 0.5, 0.0, 255.0);
        const auto i = static_cast<std::size_t>(std::floor(c));
        const std::size_t j = std::min<std::size_t>(i + 1, 255);
        const double f = c - static_cast<double>(i);
        return (bytes[i] * (1.0 - f) + bytes[j] * f) / 255.0;
    }

    DoubleRect OpenPage() const {
        const auto& s = navigator_->State();
        return OpenPageRect(s.pageOrigin, s.pageSize.x, s.pageSize.y, s.displayZoom, 96.0);
    }

    bool lastResult_ = false;
};

TEST_F(JournalNavigatorRenderingTest, CoverRowOverItsShadows) {
    const std::shared_ptr<Journal> first = AddJournal(u"first", 1);
    const std::shared_ptr<Journal> second = AddJournal(u"second", 1);
    first->SetCoverIndex(1);
    second->SetCoverIndex(7);  // no such cover: the default one
    viewer_->covers = {SolidTexture(8, 8, 200, 30, 30)};
    viewer_->defaultCover = SolidTexture(8, 8, 30, 30, 200);
    MakeDeviceResources();
    EXPECT_EQ(viewer_->coverLoads, 1);
    Show(first);
    const std::vector<DoubleRect> covers = navigator_->State().coverRects;
    ASSERT_EQ(covers.size(), 2u);

    const std::vector<std::uint8_t> frame = Frame(
        [&](const std::shared_ptr<GPUContext>& context) { return navigator_->DrawJournalPicking(context); });
    EXPECT_FALSE(lastResult_) << "the row matches the journal list";
    const auto centre = [](const DoubleRect& r) {
        return std::pair{static_cast<int>(r.Center().x), static_cast<int>(r.Center().y)};
    };
    const auto [x0, y0] = centre(covers[0]);
    const auto [x1, y1] = centre(covers[1]);
    ExpectColour(At(frame, x0, y0), {200, 30, 30, 255}, 1.0, "first cover");
    ExpectColour(At(frame, x1, y1), {30, 30, 200, 255}, 1.0, "second cover");
    ExpectColour(At(frame, 3, 790), {Backdrop(3, 790), Backdrop(3, 790), Backdrop(3, 790), 255}, 1.5,
                 "backdrop");

    // Below the first cover, the bottom band of its shadow: moved by (8, 8) and
    // inset by half the blur, so it starts 24 px inside the cover and fades over 64.
    const double edge = covers[0].bottom + 8 - 32;
    for (int y = static_cast<int>(covers[0].bottom); y < static_cast<int>(edge) + 70; ++y) {
        const double s = std::clamp((y + 0.5 - edge) / 64.0, 0.0, 1.0) * 255.0;
        const double alpha = y + 0.5 < edge + 64 ? 0.5 * Profile(s) + (Grain(x0, y) - 0.5) / 255.0 : 0.0;
        const double v = Backdrop(x0, y) * (1.0 - std::clamp(alpha, 0.0, 1.0));
        ExpectColour(At(frame, x0, y), {v, v, v, 255}, 1.5, "shadow row " + std::to_string(y));
    }
    // Along the diagonal of its bottom-right corner the profile is read at the
    // distance from the corner.
    const double cx = covers[0].right + 8 - 32;
    for (int k = 0; k < 50; ++k) {
        const int x = static_cast<int>(std::ceil(cx)) + k + 2;  // past the cover's right edge
        const int y = static_cast<int>(std::ceil(edge)) + k + 2;
        if (x < covers[0].right) {
            continue;
        }
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - edge) / 64.0;
        const double alpha = d < 1.0 ? 0.5 * Profile(std::min(d, 1.0) * 255.0) + (Grain(x, y) - 0.5) / 255.0
                                     : (Grain(x, y) - 0.5) / 255.0;
        const double v = Backdrop(x, y) * (1.0 - std::clamp(alpha, 0.0, 1.0));
        ExpectColour(At(frame, x, y), {v, v, v, 255}, 1.5, "corner " + std::to_string(k));
    }
    EXPECT_EQ(navigator_->JournalTitle().Text(), u"first");
    // The same row again: the title keeps its picture (no texture goes up).
    const std::uint64_t textures = Hub().Device().D3DDevice()->Uploads().Totals().textures;
    Frame(
        [&](const std::shared_ptr<GPUContext>& context) { return navigator_->DrawJournalPicking(context); });
    EXPECT_EQ(Hub().Device().D3DDevice()->Uploads().Totals().textures, textures);

    // A journal added to the list before the row is laid out again asks for frames.
    AddJournal(u"third", 1);
    Frame(
        [&](const std::shared_ptr<GPUContext>& context) { return navigator_->DrawJournalPicking(context); });
    EXPECT_TRUE(lastResult_);

    // Without device resources nothing is drawn, and after them not before the
    // view is laid out again.
    navigator_->ReleaseDeviceResources();
    const auto empty = [&] {
        const std::vector<std::uint8_t> f = Frame([&](const std::shared_ptr<GPUContext>& context) {
            return navigator_->DrawJournalPicking(context);
        });
        return std::all_of(f.begin(), f.end(), [](std::uint8_t b) { return b == 0; });
    };
    EXPECT_TRUE(empty());
    MakeDeviceResources();
    EXPECT_TRUE(empty());
    navigator_->SetViewBounds({0, 0, kOutputWidth, kOutputHeight});
    EXPECT_FALSE(empty());
}

// Each cover number draws its own image: 0 the journal's own cover (an
// archive's, kept on the CPU until drawn), n the viewer's entry n - 1, and a
// number without an image the default cover. Drawing leaves the number alone.
TEST_F(JournalNavigatorRenderingTest, EachCoverIndexDrawsItsOwnCover) {
    const std::shared_ptr<Journal> journal = AddJournal(u"", 1);
    for (int entry = 0; entry < 13; ++entry) {
        const auto k = static_cast<std::uint8_t>(entry);
        viewer_->covers.push_back(SolidTexture(8, 8, 10 + 15 * k, 200 - 10 * k, 40 + 5 * k));
    }
    viewer_->defaultCover = SolidTexture(8, 8, 250, 250, 250);
    const Colour ownColour{90, 160, 220, 255};
    const auto entryColour = [](double entry) {
        return Colour{10 + 15 * entry, 200 - 10 * entry, 40 + 5 * entry, 255};
    };
    const Colour defaultColour{250, 250, 250, 255};
    struct Case {
        std::int32_t index;
        bool hasOwnCover;
        Colour want;
    };
    const Case cases[] = {
        {0, true, ownColour},       {0, false, defaultColour},    {1, true, entryColour(0)},
        {2, false, entryColour(1)}, {13, false, entryColour(12)}, {14, true, defaultColour},
    };
    MakeDeviceResources();
    Show(journal);
    const std::vector<DoubleRect> covers = navigator_->State().coverRects;
    ASSERT_EQ(covers.size(), 1u);
    const DoublePoint centre = covers[0].Center();
    for (const Case& c : cases) {
        SCOPED_TRACE("cover " + std::to_string(c.index) + (c.hasOwnCover ? " with" : " without") +
                     " an own cover");
        {
            std::lock_guard lock(journal->Mutex());
            journal->SetCoverIndex(c.index);
            journal->SetOwnCoverTexture(c.hasOwnCover
                                            ? GPUCPUTexture2D::MakeColor(SolidImage(8, 8, 90, 160, 220),
                                                                         Hub().ColorProfiles().SRGBProfile)
                                            : nullptr);
        }
        const std::vector<std::uint8_t> frame = Frame([&](const std::shared_ptr<GPUContext>& context) {
            return navigator_->DrawJournalPicking(context);
        });
        ExpectColour(At(frame, static_cast<int>(centre.x), static_cast<int>(centre.y)), c.want, 1.0,
                     "centre");
        std::lock_guard lock(journal->Mutex());
        EXPECT_EQ(journal->CoverIndex(), c.index);
    }
}

TEST_F(JournalNavigatorRenderingTest, OpenBookWithItsForeEdges) {
    const std::shared_ptr<Journal> journal = AddJournal(u"book", 3);
    PreparePages(journal, {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}});
    MakeDeviceResources();
    Open(journal, 1);
    const std::vector<std::uint8_t> frame = BookFrame();
    const DoubleRect p = OpenPage();
    const int midY = static_cast<int>(p.Center().y);
    ExpectColour(At(frame, static_cast<int>(p.Center().x), midY), {40, 200, 40, 255}, 2.0, "the open page");
    ExpectColour(At(frame, 3, 3), {Backdrop(3, 3), Backdrop(3, 3), Backdrop(3, 3), 255}, 1.5, "backdrop");

    // Page 2 of 3: two thirds of the stack on the left, a third on the right, each
    // against the page; outside the stacks the backdrop and shadow show through.
    const auto width = static_cast<double>(navigator_->foreEdgeWidth());
    const DoubleRect left = ForeEdgeRect(p.left - width, p.top, p.left, p.bottom);
    const DoubleRect right = ForeEdgeRect(p.right, p.top, p.right + width, p.bottom);
    int stacked = 0;
    for (const auto& [rect, fraction, mirrored] :
         {std::tuple{left, 2.0f / 3.0f, false}, std::tuple{right, 1.0f / 3.0f, true}}) {
        for (int x = static_cast<int>(rect.left); x < static_cast<int>(rect.right); ++x) {
            if (x + 0.5 > p.left && x + 0.5 < p.right) {
                continue;  // the whole-pixel edge reaches under the page
            }
            const double u = mirrored ? rect.right - (x + 0.5) : x + 0.5 - rect.left;
            const std::array<float, 4> want = ForeEdgeColor(u, fraction, static_cast<float>(rect.Width()));
            const Colour got = At(frame, x, midY);
            if (want[3] > 0.0f) {
                ExpectColour(got,
                             {static_cast<double>(want[0]) * 255.0, static_cast<double>(want[1]) * 255.0,
                              static_cast<double>(want[2]) * 255.0, 255},
                             2.0, "stack at " + std::to_string(x));
                ++stacked;
            } else {
                ASSERT_EQ(got[3], 255) << "nothing erased beside the stack at " << x;
                ASSERT_GT(got[0], 20) << x;
                ASSERT_LT(got[0], 75) << x;
            }
        }
    }
    EXPECT_EQ(stacked, 32 + 16);
    EXPECT_EQ(navigator_->PageCounter().Text(), u"2 of 3");
    EXPECT_EQ(navigator_->PageTitle().Text(), u"untitled");
    // The same book again: its title and counter keep their pictures, its
    // fore edges their blocks: nothing goes up.
    const platform::GLUploadCounts before = Hub().Device().D3DDevice()->Uploads().Totals();
    BookFrame();
    EXPECT_EQ(Hub().Device().D3DDevice()->Uploads().Totals(), before);
}

TEST_F(JournalNavigatorRenderingTest, PageTurnShowsEachPageWhereItLies) {
    const std::shared_ptr<Journal> journal = AddJournal(u"book", 3);
    const Colour colours[3] = {{200, 40, 40, 255}, {40, 200, 40, 255}, {40, 40, 200, 255}};
    PreparePages(journal, {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}});
    MakeDeviceResources();
    struct Case {
        float t;
        bool forward;
        Colour a;  // left of the spine
        Colour b;  // right of it
    };
    // Forward from page 2: A is page 2, B page 3; backward: A page 1, B page 2.
    for (const Case& c : {Case{0.3f, true, colours[1], colours[2]}, Case{0.7f, true, colours[1], colours[2]},
                          Case{0.6f, false, colours[0], colours[1]}}) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << (c.forward ? " forward" : " backward"));
        Open(journal, 1);
        navigator_->SetPageTurn(c.t, c.forward, false);
        const std::vector<std::uint8_t> frame = BookFrame();
        const DoubleRect p = OpenPage();
        const double spine = kOutputWidth / 2.0;
        const auto t = static_cast<double>(c.t);
        const TurningSheet sheet = PageTurnSheet(p, spine, t, 1024, 768);
        const double x = spine + FoldedWidth(t, p.right - spine);
        int onSheet = 0;
        int lying = 0;
        for (int y = static_cast<int>(p.top) + 2; y < static_cast<int>(p.bottom) - 2; y += 4) {
            for (int px = static_cast<int>(p.left) + 2; px < static_cast<int>(p.right) - 2; px += 3) {
                const DoublePoint centre{px + 0.5, y + 0.5};
                const double d = InsideBy(sheet.quad, centre);
                const std::string where = std::to_string(px) + "," + std::to_string(y);
                if (d >= 0.5) {
                    ExpectColour(At(frame, px, y), sheet.showsBack ? c.b : c.a, 2.0, "sheet " + where);
                    ++onSheet;
                } else if (d <= -0.5 && std::abs(centre.x - spine) >= 0.5 && std::abs(centre.x - x) >= 0.5) {
                    ExpectColour(At(frame, px, y), centre.x < spine ? c.a : c.b, 2.0, "lying " + where);
                    ++lying;
                }
            }
        }
        EXPECT_GT(onSheet, 500);
        EXPECT_GT(lying, 500);
        // The page title stays over the sheet until it passes the spine.
        EXPECT_EQ(navigator_->PageCounter().Text(), u"2 of 3");
        navigator_->SetPageTurn(0.0f, true, true);
    }
}

TEST_F(JournalNavigatorRenderingTest, UnloadableForeEdgeShaderIsReportedAndTheBookStillDrawn) {
    const std::shared_ptr<Journal> journal = AddJournal(u"book", 3);
    PreparePages(journal, {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}});
    const std::filesystem::path empty = folder_ / "no-shaders";
    std::filesystem::create_directories(empty);
    Hub().SetShaderFileLoader(ShaderFileLoader(empty));
    MakeDeviceResources();
    const std::optional<DialogRequest> report = TryPopDialogRequest();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->title, "Shaders failed to compile. Please update your GPU drivers.");
    EXPECT_EQ(report->message, "please report this issue to us.");
    EXPECT_EQ(report->body.rfind(
                  "the following shader failed to load...ForeEdge%0D%0AGPU Debugging Information%0D%0A", 0),
              0u)
        << report->body;
    EXPECT_TRUE(navigator_->DeviceReady());

    Open(journal, 1);
    const std::vector<std::uint8_t> frame = BookFrame();
    const DoubleRect p = OpenPage();
    const int midY = static_cast<int>(p.Center().y);
    ExpectColour(At(frame, static_cast<int>(p.Center().x), midY), {40, 200, 40, 255}, 2.0, "the open page");
    // Where the left stack would lie the book's shadow and the backdrop show.
    const Colour beside = At(frame, static_cast<int>(p.left) - 4, midY);
    EXPECT_EQ(beside[3], 255);
    EXPECT_LT(beside[0], 75);
}

}  // namespace
}  // namespace tamborelle::test
