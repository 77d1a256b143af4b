// A journal page on the headless GL device for the one-shot tools, with the
// viewer and canvas views they talk to, and CPU references of what they do.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "gpu/GPUTexture2D.h"
#include "journal/JournalFixture.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "tools/OneShotToolLinks.h"
#include "tools/ToolFakes.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle::testing {

// A canvas view showing the page at a zoom, offset by a pan; it has no leash,
// cursor or grid of its own.
class FakeCanvasView : public SmoothingCanvasViewLink {
  public:
    FakeCanvasView(int id, double zoom, DoublePoint pan = {3.0, 5.0}) : id_(id) { SetZoom(zoom, pan); }
    // Also puts the pan back to (3, 5) unless one is given, so a view that has moved returns to
    // its starting place. It writes the field directly and does not count as a restore.
    void SetZoom(double zoom, DoublePoint pan = {3.0, 5.0}) {
        transform.zoom = zoom;
        // A page point is the view point divided by the zoom, plus the pan, so the pan is the page
        // point shown at the view's origin. At zoom 4 and pan (3, 5), view point (30, 22) shows
        // page point (10.5, 10.5).
        transform.viewToPage = AffineMatrix{1.0 / zoom, 0.0, 0.0, 1.0 / zoom, pan.x, pan.y};
        transform.valid = true;
    }
    // The view point that shows the page point.
    DoublePoint ViewPointOf(DoublePoint page) const {
        // The inverse of viewToPage, using the transform as it is now. A point computed before
        // TrackPen or SetZoom no longer shows the same page point afterwards.
        return {(page.x - transform.viewToPage.dx) * transform.zoom,
                (page.y - transform.viewToPage.dy) * transform.zoom};
    }
    int ViewId() const override { return id_; }
    float Zoom() const override { return static_cast<float>(transform.zoom); }
    bool IsValid() const override { return valid; }
    bool IsSuspended() const override { return false; }
    StrokeViewTransform GetViewTransform() const override { return transform; }
    // Counts every transform set through the link, which is how a test sees that a tool put the
    // view back.
    void SetViewTransform(const StrokeViewTransform& t) override {
        transform = t;
        ++restores;
    }
    // Ignores where the pen is and shifts by a fixed page unit. That is enough to make a missing
    // restore visible: two calls take a dx of 39.25 to 41.25.
    bool TrackPen() override {
        ++tracks;
        // Following moves the view.
        transform.viewToPage.dx += 1.0;
        return true;
    }
    void SetLeashLength(float) override {}
    void SetLeashAnchor(const DoublePoint&) override {}
    void SetLeashDisplayed(bool) override {}
    bool IsLeashDisplayed() const override { return false; }
    void PublishCursorState() override {}
    bool IsBrushCursorShown() const override { return false; }
    void PlayGridCellHaptics(const PointerSample&) override {}

    StrokeViewTransform transform;
    // Separate from transform.valid: clearing this changes IsValid() only, and GetViewTransform()
    // still returns a transform marked valid.
    bool valid = true;
    // Nothing in the class sets the counters back, so a test that loops over cases zeroes them
    // itself.
    int tracks = 0;
    int restores = 0;

  private:
    int id_;
};

// Answers the tools' questions from public fields and counts their requests. A test may change a
// field between calls, and the next call sees the new value. The links not overridden here come
// from the null base class.
class FakeOneShotViewer : public NullOneShotViewerLink {
  public:
    std::shared_ptr<Journal> CurrentJournal() const override { return journal; }
    std::uint32_t CurrentPageId() const override { return pageId; }
    bool PreserveTransparency() const override { return preserveTransparency; }
    void UpdatePaletteIconStates() override { ++paletteUpdates; }
    std::shared_ptr<ColorWell> CurrentColorWell() const override { return well; }
    std::shared_ptr<StrokeCanvasViewLink> MainCanvasView() const override { return main; }
    std::shared_ptr<StrokeCanvasViewLink> MagnifierCanvasView() const override { return magnifier; }
    // Looks the frame up by view id, and a view without an entry contains nothing. Left and top
    // are inside, right and bottom are not, so with frames 0 to 400 and 400 to 600 a point at x =
    // 400 belongs to the second alone.
    bool ViewContains(const StrokeCanvasViewLink& view, const DoublePoint& p) const override {
        const auto frame = frames.find(view.ViewId());
        return frame != frames.end() && p.x >= frame->second.left && p.x < frame->second.right &&
               p.y >= frame->second.top && p.y < frame->second.bottom;
    }
    // Keeps the colour of the latest call and drops the position, so tests can check what the
    // loupe showed but not where.
    void ShowDropperLoupe(const DoublePoint&, const TRGBColor& color) override {
        ++loupeShown;
        loupeColor = color;
    }
    void HideDropperLoupe() override { ++loupeHidden; }
    void EndTemporaryTool() override { ++temporaryEnded; }
    bool RightClickDropperEnabled() const override { return rightClickDropper; }
    ToolType CurrentToolType() const override { return toolType; }
    // Selects the brush whatever was used before; the counter tells a real request from a tool
    // type that was the brush all along.
    void SelectLastNonEraserPaintTool() override {
        ++paintToolSelections;
        toolType = ToolType::Brush;
    }

    std::shared_ptr<Journal> journal;
    std::uint32_t pageId = 0;
    bool preserveTransparency = false;
    int paletteUpdates = 0;
    // The well and both views are null until a test sets them, and the accessors hand that null on
    // to the tool.
    std::shared_ptr<ColorWell> well;
    std::shared_ptr<FakeCanvasView> main;
    std::shared_ptr<FakeCanvasView> magnifier;
    std::map<int, DoubleRect> frames;  // view id -> frame in view coordinates
    int loupeShown = 0;
    int loupeHidden = 0;
    TRGBColor loupeColor;
    int temporaryEnded = 0;
    bool rightClickDropper = false;
    ToolType toolType = ToolType::Brush;
    int paintToolSelections = 0;
};

using Rgba = std::array<std::uint8_t, 4>;

// Owns one editable page in a one-page journal, plus the fakes the tools are built with. The
// helpers write and read pixels directly on the layer's texture, so a test can compare a tool's
// result with references computed on the CPU.
class OneShotToolTest : public test::JournalTest {
  protected:
    // The base class must be set up first, since the journal is made on its device. The fake
    // viewer then points at that same journal and page, so a tool asking for the current page gets
    // the one the helpers write to.
    void SetUp() override {
        JournalTest::SetUp();
        MakeJournal(1);
        page_ = Page(0);
        MakeEditable(page_);
        oneShot_ = std::make_shared<FakeOneShotViewer>();
        oneShot_->journal = journal_;
        oneShot_->pageId = page_->PageId();
        viewer_ = std::make_shared<FakeViewer>();
        graphics_ = std::make_shared<FakeGraphics>();
    }

    // The fake viewer shares ownership of the journal, so it and the page are dropped before the
    // base class takes the journal and device down. A derived fixture that holds more objects of
    // its own releases them before calling this.
    void TearDown() override {
        oneShot_.reset();
        page_.reset();
        JournalTest::TearDown();
    }

    // A fresh device, journal and page for the next case of a table.
    void Restart() {
        // Both calls are virtual, so a derived fixture's own set-up runs again too. References a
        // test kept to the old page, layer or viewer do not follow to the new ones.
        TearDown();
        SetUp();
    }

    std::shared_ptr<GPUContext> Ctx() { return Hub().Device().ImmediateContext(); }
    LayerStack& Stack() { return *page_->GetLayerStack(); }
    std::shared_ptr<PixelLayer> CurrentLayer() {
        // The stack's mutex covers only the lookup. The returned pointer keeps the layer alive,
        // but the current layer may be another one by the time it is used.
        std::lock_guard lock(Stack().Mutex());
        return Stack().CurrentLayerLocked();
    }

    // ---- Pixels: rows of kWidth RGBA bytes ----
    static std::vector<Rgba> Solid(Rgba colour) { return std::vector<Rgba>(kWidth * kHeight, colour); }
    // Draws a border one pixel thick just inside the rectangle, whose right and bottom are
    // exclusive. {2, 2, 5, 5} colours 8 pixels and leaves (3, 3) alone. The rectangle must lie
    // within the page, as nothing is clipped.
    static void Frame(std::vector<Rgba>& pixels, LongRect r, Rgba colour) {
        for (std::int32_t y = r.top; y < r.bottom; ++y) {
            for (std::int32_t x = r.left; x < r.right; ++x) {
                if (y == r.top || y == r.bottom - 1 || x == r.left || x == r.right - 1) {
                    pixels[y * kWidth + x] = colour;
                }
            }
        }
    }
    // Fills the rectangle with right and bottom exclusive, so {2, 2, 5, 5} colours 9 pixels. It is
    // not clipped to the page either.
    static void Block(std::vector<Rgba>& pixels, LongRect r, Rgba colour) {
        for (std::int32_t y = r.top; y < r.bottom; ++y) {
            for (std::int32_t x = r.left; x < r.right; ++x) {
                pixels[y * kWidth + x] = colour;
            }
        }
    }
    // Replaces the whole layer, so pixels must hold kWidth * kHeight entries. A failed assertion
    // returns from this helper only, and the calling test goes on.
    void WriteLayer(PixelLayer& layer, const std::vector<Rgba>& pixels) {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        const std::shared_ptr<GPUTexture2D> texture = layer.Image()->GetGPUTextureForWriting(Ctx());
        ASSERT_NE(texture, nullptr);
        const platform::GLBox box{0, 0, 0, std::uint32_t(kWidth), std::uint32_t(kHeight), 1};
        Ctx()->GetDeviceContext().UpdateSubresource(texture->GetTexture(), 0, &box, pixels.data(),
                                                    std::uint64_t(kWidth) * 4, 0);
        // Follows the upload while the GPU mutex is still held, so the image learns of its new
        // content before anyone else can take that mutex.
        layer.Image()->DidWriteOnGPU(false);
        // As painting does: the page is composited again there.
        journal_->InvalidatePageRect(page_, DoubleRect{0.0, 0.0, double(kWidth), double(kHeight)});
    }
    std::vector<Rgba> ReadLayer(PixelLayer& layer) {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        VirtualCPUGPUImage& image = *layer.Image();
        // Sized by the image's own row stride, which may be wider than the page's rows.
        std::vector<std::uint8_t> bytes(std::size_t{image.RowBytes()} * kHeight, 0);
        // The pixels are read from the texture, so an image that is not on the GPU has to be
        // brought there first.
        if (!image.IsResidentOnGPU()) {
            EXPECT_TRUE(image.BlockingWillWriteOnGPU(Ctx()));
        }
        image.GPUTexture()->ReadPixels(*Ctx(), bytes.data(), image.RowBytes());
        std::vector<Rgba> pixels(kWidth * kHeight);
        for (std::int32_t y = 0; y < kHeight; ++y) {
            // Copies row by row to drop padding. For instance, with 100 pixels per row and a
            // stride of 512, each row gives 400 bytes and the other 112 are skipped.
            std::memcpy(pixels.data() + y * kWidth, bytes.data() + std::size_t(y) * image.RowBytes(),
                        std::size_t(kWidth) * 4);
        }
        return pixels;
    }
    bool Undo() {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        return page_->GetUndoSupervisor()->Undo(Ctx());
    }

    // A rectangular selection made the way the marquee tool makes it.
    std::vector<std::uint8_t> SelectRect(LongRect r) {
        StateModification m;
        m.kind = StateModification::kMarquee;
        m.record.editStamp = 2000;
        m.record.x0 = r.left;
        m.record.y0 = r.top;
        m.record.x1 = r.right;
        m.record.y1 = r.bottom;
        m.record.editKind = 20;
        // One record carries the beginning, the progress and the commit, so the whole marquee
        // gesture is done in a single push.
        m.record.flags = StateModificationRecord::kBegin | StateModificationRecord::kInProgress |
                         StateModificationRecord::kCommit;
        // The push only queues the change; the selection is there once ApplyStateModifications has
        // run, under the GPU mutex.
        EXPECT_TRUE(journal_->PushStateModification(m, page_));
        std::lock_guard gpu(Hub().Device().GPUMutex());
        EXPECT_TRUE(Stack().ApplyStateModifications(Ctx(), page_->GetUndoSupervisor()));
        const std::shared_ptr<SelectionMask> selection = Stack().GetSelectionMask();
        std::vector<std::uint8_t> coverage(kWidth * kHeight, 0);
        // Records the failure and returns zero coverage, so the caller gets a vector of the usual
        // size to index.
        if (selection == nullptr) {
            ADD_FAILURE() << "no selection";
            return coverage;
        }
        VirtualCPUGPUImage& image = *selection->MaskImage();
        EXPECT_TRUE(image.BlockingWillWriteOnGPU(Ctx()));
        std::vector<std::uint8_t> bytes(std::size_t{image.RowBytes()} * kHeight, 0);
        image.GPUTexture()->ReadPixels(*Ctx(), bytes.data(), image.RowBytes());
        for (std::int32_t y = 0; y < kHeight; ++y) {
            // The mask has one byte per pixel, so a row is kWidth bytes here, not four times that.
            std::memcpy(coverage.data() + y * kWidth, bytes.data() + std::size_t(y) * image.RowBytes(),
                        std::size_t(kWidth));
        }
        // An inverted selection stores the complement of what is selected. Flipping it (0 becomes
        // 255, 200 becomes 55) gives callers the selected coverage either way.
        if (selection->IsInverted()) {
            for (auto& c : coverage) {
                c = static_cast<std::uint8_t>(255 - c);
            }
        }
        return coverage;
    }

    // The 4-connected region of pixels that equal the seed's.
    static std::vector<bool> ReferenceRegion(const std::vector<Rgba>& pixels, LongPoint seed) {
        // A breadth-first fill from the seed, which must lie on the page. Pixels match only when
        // all four channels are equal, alpha included, and regions that touch at a corner stay
        // separate.
        std::vector<bool> in(pixels.size(), false);
        const Rgba want = pixels[seed.y * kWidth + seed.x];
        std::deque<LongPoint> todo{seed};
        in[seed.y * kWidth + seed.x] = true;
        while (!todo.empty()) {
            const LongPoint p = todo.front();
            todo.pop_front();
            const LongPoint next[] = {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
            for (const LongPoint q : next) {
                // Must come before the index is formed: x = -1 would otherwise name the last pixel
                // of the row above.
                if (q.x < 0 || q.y < 0 || q.x >= kWidth || q.y >= kHeight) {
                    continue;
                }
                const std::size_t i = std::size_t(q.y) * kWidth + std::size_t(q.x);
                if (!in[i] && pixels[i] == want) {
                    // Marked when queued rather than when visited, so a pixel reached from several
                    // neighbours enters the queue once.
                    in[i] = true;
                    todo.push_back(q);
                }
            }
        }
        return in;
    }

    // Every channel within tolerance of the reference; reports the first few misses.
    static void ExpectPixelsNear(const std::vector<Rgba>& got, const std::vector<Rgba>& want, int tolerance) {
        // Counts pixels, not channels: the break leaves a pixel at its first bad channel, and the
        // scan stops after five. The loop runs over got, so want must be at least as long.
        int misses = 0;
        for (std::size_t i = 0; i < got.size() && misses < 5; ++i) {
            for (int c = 0; c < 4; ++c) {
                if (std::abs(int(got[i][c]) - int(want[i][c])) > tolerance) {
                    ADD_FAILURE() << "pixel (" << i % kWidth << ", " << i / kWidth << ") channel " << c
                                  << ": " << int(got[i][c]) << " want " << int(want[i][c]);
                    ++misses;
                    break;
                }
            }
        }
    }

    // Turns the page point into a view point with the view's present transform, so build the
    // contact after any zoom change. Passing false for left presses the right button instead.
    ToolContact ContactAt(const std::shared_ptr<FakeCanvasView>& view, DoublePoint pagePoint,
                          bool left = true) {
        ToolContact contact;
        contact.view = view;
        contact.sample = SampleOf(PointerDeviceKind::Pen, left, !left);
        contact.sample.Data.Position = view->ViewPointOf(pagePoint);
        return contact;
    }

    Journal::PagePtr page_;
    std::shared_ptr<FakeOneShotViewer> oneShot_;
    std::shared_ptr<FakeViewer> viewer_;
    std::shared_ptr<FakeGraphics> graphics_;
};

}  // namespace tamborelle::testing
