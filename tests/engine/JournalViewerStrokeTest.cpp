// The viewer's stroke path and page commands over a real viewer on the headless
// device: a stroke through the routing of a new contact is smoothed as its
// filter chain, run on its own, smooths it; the pen's eraser end paints a
// quick stroke and erases what a held one outlines, with one undo step, and
// erases while the brush is current; the viewer's tilt overrides and mirrored
// canvas reach the applicator; the whole-selection commands change the page's
// selection with one undo step each; a stroke paints only inside the page's
// selection; a contact ended without a release keeps its paint in one undo
// step, and so does a stroke made while the periodic save writes the page;
// strokes drawn while the page loads its layers are painted once it has; a
// stroke follows the palette's wells and the page's symmetry until it ends; the
// journal information change; pictures and journal archives handed
// over before the engine was ready are imported once it is, on every pass that
// finds some waiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "brushes/BrushPresetStore.h"
#include "brushes/PaperTexture.h"
#include "core/color/CPNotifier.h"
#include "core/color/ColorPalette.h"
#include "core/files/UTF16Text.h"
#include "engine/JournalViewerLinks.h"
#include "engine/JournalViewerStrokeLinks.h"
#include "engine/PageModeParameters.h"
#include "engine/StrokeWarmUp.h"
#include "engine/ViewerPageFixture.h"
#include "fakes/PaintFocusFakes.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "input/BaseBrushEventConsumer.h"
#include "input/PointerEventCurveFitter.h"
#include "input/PointerEventStabilizer.h"
#include "input/SmoothingBrushEventConsumer.h"
#include "input/SmoothingFakes.h"
#include "journal/JournalArchiveQueue.h"
#include "layers/LayerStack.h"
#include "layers/SelectionMask.h"
#include "layers/StateModification.h"
#include "layers/VirtualCPUGPUImage.h"
#include "paint/BrushColorApplicator.h"
#include "paint/JitterProvider.h"
#include "paint/StrokeBuffer.h"
#include "paint/StrokeTexturePool.h"
#include "platform/storage/StorageFaults.h"
#include "support/RecordingToasts.h"
#include "tools/BaseBrushTool.h"
#include "tools/EvenOddReference.h"
#include "tools/HeldStroke.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {
namespace {

// Keeps the position of every sample the stroke hands its applicator.
class RecordingApplicator final : public StrokeApplicatorLink {
  public:
    bool BeginStroke(const PointerSample& s, PointerEventConsumerRef&) override { return Keep(s); }
    bool ContinueStrokeBatchWithData(const PointerSamples& samples, const PointerSample*) override {
        return ContinueStrokeBatch(samples);
    }
    bool ContinueStrokeBatch(const PointerSamples& samples) override {
        for (const PointerSample& s : samples) {
            Keep(s);
        }
        return true;
    }
    bool ContinueStrokeWithData(const PointerSample& s, const PointerSample*) override { return Keep(s); }
    bool ContinueStroke(const PointerSample& s) override { return Keep(s); }
    void EndStroke(const PointerSample& s) override { Keep(s); }
    bool IsUpdateDue() override { return false; }
    void OnPressFiltered() override {}
    void OnMoveFiltered() override {}
    void CancelStroke() override {}
    void OnTick() override {}
    void OnFrameStarted() override {}

    std::vector<DoublePoint> positions;

  private:
    bool Keep(const PointerSample& s) {
        positions.push_back(s.Data.Position);
        return true;
    }
};

// The rows [first, last] of a page image that differ from another; empty when none does.
std::optional<std::pair<int, int>> ChangedRows(const std::vector<std::uint8_t>& before,
                                               const std::vector<std::uint8_t>& after, int height) {
    const std::size_t row = before.size() / static_cast<std::size_t>(height);
    std::optional<std::pair<int, int>> rows;
    for (int y = 0; y < height && before.size() == after.size(); ++y) {
        const auto offset = static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y));
        const bool changed =
            !std::equal(before.begin() + offset, before.begin() + offset + static_cast<std::ptrdiff_t>(row),
                        after.begin() + offset, [](std::uint8_t a, std::uint8_t b) {
                            return std::abs(static_cast<int>(a) - static_cast<int>(b)) <= 4;
                        });
        if (changed) {
            rows = rows ? std::pair{rows->first, y} : std::pair{y, y};
        }
    }
    return rows;
}

class ViewerStroke : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        ViewerPageTest::SetUp();
        ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
        ASSERT_TRUE(WaitForCurrentPage());
        DrawPageFrame();
    }

    // Across the page and up and down by 24 page pixels, turning every 8 (in
    // view DIPs).
    std::vector<DoublePoint> Zigzag() const {
        const ViewTransform& transform = viewer_->MainCanvasView()->Transform();
        std::vector<DoublePoint> points;
        for (int i = 0; i <= 60; ++i) {
            const int phase = i % 12;
            const double up = phase < 6 ? phase : 12 - phase;
            points.push_back(transform.PageToViewPoint({8.0 + 80.0 * i / 60.0, 20.0 + 24.0 * up / 6.0}));
        }
        return points;
    }

    // A thin line along page row y, 10 to 80 page pixels in.
    std::vector<PointerSample> LineAt(double y) const {
        const ViewTransform& transform = viewer_->MainCanvasView()->Transform();
        std::vector<DoublePoint> line;
        for (int i = 0; i <= 20; ++i) {
            line.push_back(transform.PageToViewPoint({10.0 + 3.5 * i, y}));
        }
        return Drag(line);
    }

    static std::vector<std::uint8_t> FileBytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // Until the layer's file holds its pixels and no save is left running (a
    // save that never writes the layer fails the caller's check of the file).
    void WaitForLayerFile(const VirtualCPUGPUImage& image) {
        EXPECT_TRUE(dispatcher_->RunUntil(
            [&] {
                return journal_->SavingFlag() == 0 && journal_->MetadataState() == 0 &&
                       !journal_->HasPendingPageWork() && image.IsBackingFileCurrent() && !image.IsBusy();
            },
            std::chrono::seconds(60)));
    }

    // The save of every page; a save resumes parts of itself on the interface
    // thread, which is this one.
    void FullSave() {
        const platform::Task<void> save = journal_->SaveAsync(true, Hub().Device().ImmediateContext());
        ASSERT_TRUE(dispatcher_->RunUntil([&] { return save.IsDone(); }, std::chrono::seconds(60)));
    }

    // Fills the current layer with one opaque colour and draws; its pixels.
    std::vector<std::uint8_t> FillLayerOpaque() {
        WaitUntilEditable();
        viewer_->FillCurrentLayer(TRGBColor{0.2f, 0.6f, 0.3f}, 1.0f);
        DrawPageFrame();
        WaitUntilEditable();
        return LayerPixels();
    }

    // Routes the contact through the viewer as the window does and draws.
    void Stroke(const std::vector<PointerSample>& samples) {
        PointerEventConsumerRef consumer;
        ASSERT_TRUE(viewer_->RoutePointerPressed(samples.front(), consumer));
        Feed(consumer, samples);
        consumer.reset();
        DrawPageFrame();
        WaitUntilEditable();
    }

    // Hands the samples to the consumer bound at the press as the pointer
    // handlers do.
    static void Feed(PointerEventConsumerRef& consumer, const std::vector<PointerSample>& samples) {
        for (std::size_t i = 1; i < samples.size() && consumer; ++i) {
            const PointerEventConsumerRef bound = consumer;
            if (samples[i].Data.EventKind == PointerEventKind::Released) {
                bound->OnReleased(samples[i], consumer);
            } else {
                bound->OnMoved(samples[i], consumer);
            }
        }
    }

    std::vector<std::uint8_t> LayerPixels() {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        const auto layer = viewer_->CurrentPage()->GetCurrentLayerImage();
        const auto view = layer ? layer->GetShaderResourceView() : nullptr;
        return view ? ReadPixels(view) : std::vector<std::uint8_t>{};
    }

    // The stroke through the viewer's routing; the rows it painted.
    std::optional<std::pair<int, int>> PaintThroughTheViewer(const std::vector<PointerSample>& samples,
                                                             bool& smoothingConsumer) {
        WaitUntilEditable();
        const std::vector<std::uint8_t> before = LayerPixels();
        PointerEventConsumerRef consumer;
        EXPECT_TRUE(viewer_->RoutePointerPressed(samples.front(), consumer));
        smoothingConsumer = std::dynamic_pointer_cast<SmoothingBrushEventConsumer>(consumer) != nullptr;
        Feed(consumer, samples);
        consumer.reset();
        DrawPageFrame();
        const auto rows = ChangedRows(before, LayerPixels(), kPageHeight);
        viewer_->Undo();
        DrawPageFrame();
        return rows;
    }

    // The same samples through the same kind of chain and consumer on their
    // own, into a recording applicator: the page rows [top, bottom] the
    // filtered samples span.
    std::pair<double, double> FilteredPageRows(const std::vector<PointerSample>& samples,
                                               const StrokeSmoothingPreferences& preferences) {
        auto viewer = std::make_shared<test::FakeSmoothingViewer>();
        viewer->settings = preferences.settings;
        const auto view = std::make_shared<CanvasStrokeView>(viewer_->MainCanvasView());
        auto chain = MakeStrokeFilterChain(viewer, view, preferences, Hub().Display().LogicalDpi(),
                                           kDefaultReportRate, std::make_shared<PointerEventCurveFitter>());
        auto applicator = std::make_shared<RecordingApplicator>();
        PointerEventConsumerRef consumer =
            SmoothingBrushEventConsumer::Create(viewer, view, std::make_shared<test::FakeStrokeTool>(),
                                                applicator, chain, 1, PointerDeviceKind::Mouse, 0);
        const PointerEventConsumerRef pressed = consumer;
        pressed->OnPressed(samples.front(), consumer);
        Feed(consumer, samples);
        double top = 1e9;
        double bottom = -1e9;
        // The chain's curve fitter hands on page coordinates.
        for (const DoublePoint& p : applicator->positions) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        return {top, bottom};
    }

    static constexpr float kDefaultReportRate = 60.0f;
};

TEST_F(ViewerStroke, SmoothingReachesTheStrokeAsItsFilterSmoothsIt) {
    // A thin brush, so that the paint follows the samples closely.
    const auto tool = viewer_->Tools().GetCurrentTool();
    ASSERT_TRUE(tool && tool->IsPaintTool());
    tool->GetPaintSpec()->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 2.0f; });
    const std::vector<PointerSample> samples = Drag(Zigzag());

    viewer_->Preferences().applyStrokeSmoothing = false;
    StrokeSmoothingPreferences off;
    off.settings = viewer_->Preferences().smoothing;
    bool smoothingConsumer = false;
    const auto plainRows = PaintThroughTheViewer(samples, smoothingConsumer);
    ASSERT_TRUE(plainRows);
    // With smoothing off the chain is the pointer's curve fitter, and the
    // stroke still goes through it.
    EXPECT_TRUE(smoothingConsumer);
    const auto [plainTop, plainBottom] = FilteredPageRows(samples, off);
    const int plainSpan = plainRows->second - plainRows->first;

    // Stabilizer kinds that narrow this zigzag: dampening, mean, tent. The
    // painted band narrows the way the filtered samples do.
    for (const std::int32_t kind : {0, 1, 3}) {
        SCOPED_TRACE(kind);
        viewer_->Preferences().applyStrokeSmoothing = true;
        viewer_->Preferences().smoothing.InputSmoothingType = kind;
        StrokeSmoothingPreferences on = off;
        on.ApplyStrokeSmoothing = true;
        on.settings.InputSmoothingType = kind;
        const auto [top, bottom] = FilteredPageRows(samples, on);
        ASSERT_LT(bottom - top, (plainBottom - plainTop) - 3.0);
        const auto rows = PaintThroughTheViewer(samples, smoothingConsumer);
        ASSERT_TRUE(rows);
        EXPECT_TRUE(smoothingConsumer);
        EXPECT_LT(rows->second - rows->first, plainSpan - 3);
    }
}

TEST_F(ViewerStroke, ThePenEraserEndPaintsAQuickStrokeAndErasesWhatAHeldOneOutlines) {
    viewer_->Tools().SetCurrentTool(ToolPosition::kEraser, true, true);
    const auto tool = viewer_->Tools().GetCurrentTool();
    ASSERT_TRUE(tool && tool->GetToolType() == ToolType::Eraser);
    tool->GetPaintSpec()->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 3.0f; });
    const std::vector<std::uint8_t> filled = FillLayerOpaque();
    ASSERT_EQ(filled.size(), static_cast<std::size_t>(kPageWidth * kPageHeight * 4));

    // Moved more than 3 millimetres at once: an eraser stroke like any other.
    Stroke(Drag(Zigzag(), PointerDeviceKind::PenEraser));
    const std::vector<std::uint8_t> painted = LayerPixels();
    // The whole zigzag, from its top (page row 20) to its bottom (row 44).
    const auto rows = ChangedRows(filled, painted, kPageHeight);
    ASSERT_TRUE(rows) << "the quick stroke left the layer as it was";
    EXPECT_LE(rows->first, 21);
    EXPECT_GE(rows->second, 43);

    std::uint32_t undoable = 0;
    std::uint32_t redoable = 0;
    ASSERT_TRUE(viewer_->GetUndoRedoCounts(undoable, redoable));
    const std::uint32_t steps = undoable;

    // Held still for more than half a second, then drawn around part of the
    // painted band and released near where it started.
    const std::vector<DoublePoint> outline = {{30.25, 10.25}, {31.25, 10.25}, {45.25, 10.25}, {60.25, 10.25},
                                              {60.25, 30.25}, {60.25, 52.25}, {45.25, 52.25}, {30.25, 52.25},
                                              {30.25, 30.25}, {30.25, 11.25}};
    const ViewTransform& transform = viewer_->MainCanvasView()->Transform();
    std::vector<DoublePoint> viewPoints;
    for (const DoublePoint& p : outline) {
        viewPoints.push_back(transform.PageToViewPoint(p));
    }
    const std::vector<PointerSample> samples = Drag(viewPoints, PointerDeviceKind::PenEraser);
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(viewer_->RoutePointerPressed(samples.front(), consumer));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Feed(consumer, samples);
    consumer.reset();
    DrawPageFrame();
    WaitUntilEditable();

    const std::vector<std::uint8_t> erased = LayerPixels();
    int notErased = 0;
    int changedOutside = 0;
    int inside = 0;
    for (int y = 0; y < kPageHeight; ++y) {
        for (int x = 0; x < kPageWidth; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * kPageWidth + x) * 4;
            if (test::InsideEvenOdd(outline, x + 0.5, y + 0.5)) {
                ++inside;
                notErased += erased[at + 3] != 0;
            } else {
                changedOutside +=
                    !std::equal(erased.begin() + at, erased.begin() + at + 4, painted.begin() + at);
            }
        }
    }
    EXPECT_EQ(inside, 30 * 42);
    EXPECT_EQ(notErased, 0);
    EXPECT_EQ(changedOutside, 0);
    ASSERT_TRUE(viewer_->GetUndoRedoCounts(undoable, redoable));
    EXPECT_EQ(undoable, steps + 1);

    viewer_->Undo();
    DrawPageFrame();
    WaitUntilEditable();
    const std::vector<std::uint8_t> undone = LayerPixels();
    ASSERT_EQ(undone.size(), painted.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < undone.size(); ++i) {
        differing += undone[i] != painted[i];
    }
    EXPECT_EQ(differing, 0u);
}

// The pen turned over erases with the tool assigned to its eraser end while
// another tool is current, and the current tool stays what it was.
TEST_F(ViewerStroke, ThePenEraserEndErasesWhileTheBrushIsCurrent) {
    const auto brush = viewer_->Tools().GetCurrentTool();
    ASSERT_TRUE(brush && brush->GetToolType() != ToolType::Eraser);
    const auto eraser = viewer_->Tools().StylusEraserTool();
    ASSERT_TRUE(eraser && eraser->GetToolType() == ToolType::Eraser);
    eraser->GetPaintSpec()->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 3.0f; });
    const std::vector<std::uint8_t> filled = FillLayerOpaque();
    ASSERT_EQ(filled.size(), static_cast<std::size_t>(kPageWidth * kPageHeight * 4));

    Stroke(Drag(Zigzag(), PointerDeviceKind::PenEraser));
    const std::vector<std::uint8_t> after = LayerPixels();
    ASSERT_TRUE(ChangedRows(filled, after, kPageHeight)) << "the eraser end left the layer as it was";
    // Erasing only takes paint away: every pixel the stroke changed is less
    // opaque than the fill (a brush stroke over an opaque layer stays opaque).
    int changed = 0;
    int keptOpaque = 0;
    for (std::size_t at = 0; at < after.size(); at += 4) {
        if (!std::equal(after.begin() + at, after.begin() + at + 4, filled.begin() + at)) {
            ++changed;
            keptOpaque += after[at + 3] == 255;
        }
    }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(keptOpaque, 0) << "the eraser end painted instead of erasing";
    EXPECT_EQ(viewer_->Tools().GetCurrentTool(), brush);
}

TEST_F(ViewerStroke, TiltOverridesAndTheMirroredCanvasReachTheApplicator) {
    const auto tool = viewer_->Tools().GetCurrentTool();
    ASSERT_TRUE(tool && tool->GetPaintSpec());
    struct Case {
        bool muted, startOverride;
        float startAngle;
        bool mirror;
    };
    for (const Case c :
         {Case{false, false, 80.0f, false}, Case{true, true, 55.0f, true}, Case{false, true, 30.0f, false}}) {
        SCOPED_TRACE(c.startAngle);
        ViewerPreferenceValues& prefs = viewer_->Preferences();
        prefs.tiltMuteOverride = c.muted;
        prefs.tiltStartAngleOverride = c.startOverride;
        prefs.tiltTypeOverride = c.startAngle;
        if (viewer_->MainCanvasView()->Transform().Mirrored() != c.mirror) {
            viewer_->ToggleMirrorView();
        }
        BrushStrokeRequest request;
        request.paint = tool->GetPaintSpec();
        const auto link = std::dynamic_pointer_cast<PageStrokeApplicator>(
            viewer_->StrokeBuilder().CreatePaintApplicator(request));
        ASSERT_TRUE(link && link->Applicator());
        const BrushApplicatorOptions& options = link->Applicator()->Options();
        EXPECT_EQ(options.tiltMuted, c.muted);
        EXPECT_EQ(options.tiltStartAngleOverride, c.startOverride);
        EXPECT_FLOAT_EQ(options.tiltStartAngle, c.startAngle);
        EXPECT_EQ(options.canvasMirrored, c.mirror);
    }
}

TEST_F(ViewerStroke, SelectionCommandsChangeTheSelectionWithOneUndoStepEach) {
    const auto page = viewer_->CurrentPage();
    auto mask = [&] {
        std::lock_guard lock(page->GetLayerStack()->Mutex());
        return page->GetLayerStack()->GetSelectionMask();
    };
    auto undoSteps = [&] {
        std::uint32_t undoable = 0;
        std::uint32_t redoable = 0;
        EXPECT_TRUE(viewer_->GetUndoRedoCounts(undoable, redoable));
        return undoable;
    };
    WaitUntilEditable();
    const std::uint32_t steps = undoSteps();

    // Nothing selected: deselect and invert leave the page alone.
    viewer_->Deselect();
    viewer_->InvertSelection();
    DrawPageFrame();
    EXPECT_FALSE(mask());
    EXPECT_EQ(undoSteps(), steps);

    viewer_->SelectAll();
    DrawPageFrame();
    const std::shared_ptr<SelectionMask> all = mask();
    ASSERT_TRUE(all);
    {
        std::lock_guard lock(all->Mutex());
        EXPECT_EQ(all->VisibleBounds(), (LongRect{0, 0, kPageWidth, kPageHeight}));
        EXPECT_FALSE(all->IsInverted());
    }
    EXPECT_EQ(undoSteps(), steps + 1);

    WaitUntilEditable();
    viewer_->InvertSelection();
    DrawPageFrame();
    ASSERT_TRUE(mask());
    EXPECT_TRUE(mask()->IsInverted());
    EXPECT_EQ(undoSteps(), steps + 2);

    WaitUntilEditable();
    viewer_->Deselect();
    DrawPageFrame();
    EXPECT_FALSE(mask());
    EXPECT_EQ(undoSteps(), steps + 3);

    WaitUntilEditable();
    viewer_->Undo();
    DrawPageFrame();
    ASSERT_TRUE(mask());
    EXPECT_TRUE(mask()->IsInverted());
}

// The columns of a page image that differ from another by more than a
// rounding step.
std::vector<bool> ChangedColumns(const std::vector<std::uint8_t>& before,
                                 const std::vector<std::uint8_t>& after, int width, int height) {
    std::vector<bool> columns(static_cast<std::size_t>(width), false);
    if (before.size() != after.size() || before.empty()) {
        return columns;
    }
    const std::size_t pixel = before.size() / static_cast<std::size_t>(width * height);
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (std::abs(static_cast<int>(before[i]) - static_cast<int>(after[i])) > 1) {
            columns[(i / pixel) % static_cast<std::size_t>(width)] = true;
        }
    }
    return columns;
}

// A stroke across the edge of the page's selection paints inside it and
// nowhere outside; the same stroke without the selection crosses the edge.
TEST_F(ViewerStroke, AStrokePaintsOnlyInsideThePagesSelection) {
    const auto tool = viewer_->Tools().GetCurrentTool();
    ASSERT_TRUE(tool && tool->IsPaintTool());
    tool->GetPaintSpec()->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 6.0f; });
    const ViewTransform& transform = viewer_->MainCanvasView()->Transform();
    std::vector<DoublePoint> points;
    for (int i = 0; i <= 16; ++i) {
        points.push_back(transform.PageToViewPoint({12.0 + 4.0 * i, 30.0}));  // page x 12 to 76
    }
    const std::vector<PointerSample> samples = Drag(points);
    constexpr int kEdge = kPageWidth / 2;  // the selection: the page's left half
    auto paint = [&] {
        WaitUntilEditable();
        const std::vector<std::uint8_t> before = LayerPixels();
        PointerEventConsumerRef consumer;
        EXPECT_TRUE(viewer_->RoutePointerPressed(samples.front(), consumer));
        Feed(consumer, samples);
        consumer.reset();
        DrawPageFrame();
        return ChangedColumns(before, LayerPixels(), kPageWidth, kPageHeight);
    };
    const std::vector<bool> unselected = paint();
    ASSERT_TRUE(unselected[20] && unselected[kEdge + 16]);
    viewer_->Undo();
    DrawPageFrame();

    WaitUntilEditable();
    StateModification state;
    state.kind = StateModification::kMarquee;
    state.record.x1 = kEdge;
    state.record.y1 = kPageHeight;
    state.record.editKind = 20;
    state.record.flags = StateModificationRecord::kBegin | StateModificationRecord::kInProgress |
                         StateModificationRecord::kCommit;
    {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        journal_->PushStateModification(state, viewer_->CurrentPage());
    }
    DrawPageFrame();
    {
        const auto page = viewer_->CurrentPage();
        std::lock_guard lock(page->GetLayerStack()->Mutex());
        ASSERT_TRUE(page->GetLayerStack()->GetSelectionMask());
    }
    const std::vector<bool> selected = paint();
    EXPECT_TRUE(selected[20]);
    for (int x = kEdge; x < kPageWidth; ++x) {
        EXPECT_FALSE(selected[static_cast<std::size_t>(x)]) << "column " << x;
    }

    // An inversion the page has not drawn yet holds the next stroke: it
    // paints outside the old selection only.
    viewer_->Undo();
    DrawPageFrame();
    WaitUntilEditable();
    viewer_->InvertSelection();
    const std::vector<bool> inverted = paint();
    EXPECT_TRUE(inverted[kEdge + 16]);
    for (int x = 0; x < kEdge - 2; ++x) {
        EXPECT_FALSE(inverted[static_cast<std::size_t>(x)]) << "column " << x;
    }
}

// A contact pressed, moved and then ended without a release (cancelled, its
// capture lost, or the pointer gone out of the window) keeps the paint it laid
// and commits it as one undo step, which gives the layer back; the layer's edit
// is closed and no deferred work is left asked for. The consumer is the one the
// viewer's routing binds (smoothing over the pointer's filter chain) or the
// plain brush consumer.
TEST_F(ViewerStroke, AContactEndedWithoutAReleaseKeepsItsPaintInOneUndoStep) {
    using End = bool (PointerEventConsumer::*)(const PointerSample&, PointerEventConsumerRef&);
    const struct {
        const char* name;
        bool plain;
        End end;
    } cases[] = {
        {"routed, cancelled", false, &PointerEventConsumer::OnCanceled},
        {"plain, cancelled", true, &PointerEventConsumer::OnCanceled},
        {"plain, capture lost", true, &PointerEventConsumer::OnCaptureLost},
        {"plain, exited", true, &PointerEventConsumer::OnExited},
    };
    const auto tool = viewer_->Tools().GetCurrentTool();
    ASSERT_TRUE(tool && tool->GetPaintSpec());
    tool->GetPaintSpec()->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 6.0f; });
    std::vector<PointerSample> samples = Drag(Zigzag());
    samples.pop_back();  // no release
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WaitUntilEditable();
        std::uint32_t steps = 0;
        std::uint32_t redoable = 0;
        ASSERT_TRUE(viewer_->GetUndoRedoCounts(steps, redoable));
        const std::vector<std::uint8_t> before = LayerPixels();
        PointerEventConsumerRef consumer;
        if (c.plain) {
            BrushStrokeRequest request;
            request.paint = tool->GetPaintSpec();
            request.toolType = ToolType::Brush;
            auto applicator = viewer_->StrokeBuilder().CreatePaintApplicator(request);
            ASSERT_TRUE(applicator);
            const ToolContact contact = viewer_->MakeToolContact(*viewer_->MainCanvasView(), samples.front());
            consumer = viewer_->StrokeBuilder().CreateConsumer(
                BrushConsumerKind::Plain, contact, std::make_shared<test::FakeStrokeTool>(), applicator, 0);
            ASSERT_TRUE(std::dynamic_pointer_cast<BaseBrushEventConsumer>(consumer));
            const PointerEventConsumerRef pressed = consumer;
            EXPECT_TRUE(pressed->OnPressed(samples.front(), consumer));
        } else {
            ASSERT_TRUE(viewer_->RoutePointerPressed(samples.front(), consumer));
        }
        Feed(consumer, samples);
        ASSERT_TRUE(consumer);
        {
            const PointerEventConsumerRef bound = consumer;
            EXPECT_FALSE(((*bound).*(c.end))(samples.back(), consumer));
        }
        EXPECT_FALSE(consumer);  // unbound, and so let go of
        EXPECT_EQ(renderer_->DeferredWorkPending().load(), 0);
        DrawPageFrame();

        const std::vector<std::uint8_t> painted = LayerPixels();
        EXPECT_TRUE(ChangedRows(before, painted, kPageHeight));
        {
            std::lock_guard gpu(Hub().Device().GPUMutex());
            const auto layer = viewer_->CurrentPage()->GetCurrentLayerImage();
            ASSERT_TRUE(layer);
            EXPECT_FALSE(layer->EditIsOpen());
        }
        std::uint32_t after = 0;
        ASSERT_TRUE(viewer_->GetUndoRedoCounts(after, redoable));
        EXPECT_EQ(after, steps + 1);

        WaitUntilEditable();
        EXPECT_FALSE(tool->IsInteracting());
        viewer_->Undo();
        DrawPageFrame();
        EXPECT_FALSE(ChangedRows(before, LayerPixels(), kPageHeight));
    }
}

// A brush stroke follows the viewer's palette and the page's symmetry while it
// is drawn, and only then: from the press every well of the palette and the
// page's symmetry listeners hold its notifiers, a well's change recolours the
// stroke and a symmetry change moves its mirrors; after the release neither
// reaches it.
TEST_F(ViewerStroke, AStrokeFollowsTheWellsAndTheSymmetryUntilItsRelease) {
    SymmetryParams symmetry;
    symmetry.enabled = 1;
    symmetry.kind = 0;
    viewer_->PageModes().SetSymmetryParams(symmetry, nullptr);
    const auto tool = viewer_->Tools().GetCurrentTool();
    ASSERT_TRUE(tool && tool->GetPaintSpec());
    BrushStrokeRequest request;
    request.paint = tool->GetPaintSpec();
    request.toolType = ToolType::Brush;
    auto link = viewer_->StrokeBuilder().CreatePaintApplicator(request);
    auto* page = dynamic_cast<PageStrokeApplicator*>(link.get());
    ASSERT_TRUE(page);
    const std::shared_ptr<BrushColorApplicator> applicator = page->Applicator();
    ASSERT_TRUE(applicator->ColorNotifier() && applicator->SymmetryNotifier());
    const std::shared_ptr<ColorPalette>& palette = viewer_->Colors();
    auto wellsHolding = [&] {
        std::size_t held = 0;
        for (std::size_t i = 0; i < palette->GetWellCount(); ++i) {
            held += palette->GetWell(i)->HasColorParticipant(applicator->ColorNotifier().get()) ? 1 : 0;
        }
        return held;
    };
    const auto sender = std::make_shared<CPNotifier>(std::weak_ptr<ColorPalette>{});
    const std::shared_ptr<ColorWell> well = palette->GetWell(2);
    auto changeWell = [&](const THSLColor& color) {
        well->SetColor(color);
        well->NotifyColorChanged(sender.get(), 0);
    };
    const std::vector<PointerSample> samples = Drag(Zigzag());
    const ToolContact contact = viewer_->MakeToolContact(*viewer_->MainCanvasView(), samples.front());
    PointerEventConsumerRef consumer = viewer_->StrokeBuilder().CreateConsumer(
        BrushConsumerKind::Plain, contact, std::make_shared<test::FakeStrokeTool>(), link, 0);
    EXPECT_EQ(wellsHolding(), 0u);
    {
        const PointerEventConsumerRef pressed = consumer;
        ASSERT_TRUE(pressed->OnPressed(samples.front(), consumer));
    }
    EXPECT_EQ(wellsHolding(), palette->GetWellCount());
    changeWell(THSLColor(0.0f, 1.0f, 0.5f));  // pure red
    EXPECT_NEAR(applicator->StrokeColor()[0], 1.0f, 1e-5f);
    EXPECT_NEAR(applicator->StrokeColor()[1], 0.0f, 1e-5f);
    EXPECT_NEAR(applicator->StrokeColor()[2], 0.0f, 1e-5f);
    symmetry.angle = 30.0f;
    symmetry.centerX = 40.0f;
    symmetry.centerY = 70.0f;
    viewer_->PageModes().SetSymmetryParams(symmetry, nullptr);
    EXPECT_EQ(applicator->Symmetry().angle, 30.0);
    EXPECT_EQ(applicator->Symmetry().Center(), (DoublePoint{40.0, 70.0}));
    ApplicatorSymmetry fresh;  // set up with the new values from the start
    fresh.SetUp(symmetry);
    EXPECT_EQ(applicator->Symmetry().mirror1Cos, fresh.mirror1Cos);
    EXPECT_EQ(applicator->Symmetry().mirror1Sin, fresh.mirror1Sin);
    ASSERT_NE(fresh.mirror1Sin, 0.0);

    Feed(consumer, samples);
    EXPECT_FALSE(consumer);
    EXPECT_EQ(wellsHolding(), 0u);
    changeWell(THSLColor(0.5f, 1.0f, 0.5f));
    EXPECT_NEAR(applicator->StrokeColor()[0], 1.0f, 1e-5f);
    SymmetryParams later = symmetry;
    later.angle = 45.0f;
    viewer_->PageModes().SetSymmetryParams(later, nullptr);
    EXPECT_EQ(applicator->Symmetry().angle, 30.0);
    viewer_->PageModes().SetSymmetryParams(SymmetryParams{}, nullptr);
    DrawPageFrame();
    WaitUntilEditable();
}

// The periodic save of the page being painted, held in the middle of writing
// its files: a stroke made meanwhile paints and records its undo step, and the
// save still ends with the page's files written.
TEST_F(ViewerStroke, AStrokeMadeWhileThePeriodicSaveWritesThePageIsKept) {
    const auto tool = viewer_->Tools().GetCurrentTool();
    ASSERT_TRUE(tool && tool->GetPaintSpec());
    tool->GetPaintSpec()->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 6.0f; });
    Stroke(Drag(Zigzag()));  // something for the save to write
    std::uint32_t steps = 0;
    std::uint32_t redoable = 0;
    ASSERT_TRUE(viewer_->GetUndoRedoCounts(steps, redoable));
    const std::vector<std::uint8_t> before = LayerPixels();

    // Once the save is stalled, only a pause of a wait on the journal's clock
    // lets it go on.
    JournalClock clock = journal_->Clock();
    clock.sleepUntilChange = [](const platform::StateSignal& signal, std::uint64_t seen,
                                JournalClock::SteadyClock::time_point until) {
        platform::ReleaseHeldWrites();
        signal.WaitForChange(seen, until);
    };
    journal_->SetClock(std::move(clock));
    platform::StorageFaults faults;
    faults.holdWrites = true;
    platform::ScopedStorageFaults held(faults);
    journal_->AutoSaveFireForget(true, static_cast<std::int32_t>(ViewMode::PageEditing),
                                 Hub().Device().ImmediateContext());
    ASSERT_TRUE(platform::WaitForHeldWrite(std::chrono::seconds(30)));
    ASSERT_EQ(journal_->SavingFlag(), 1);

    // A line below the zigzag, while the save's write is stalled.
    const ViewTransform& transform = viewer_->MainCanvasView()->Transform();
    std::vector<DoublePoint> line;
    for (int i = 0; i <= 20; ++i) {
        line.push_back(transform.PageToViewPoint({10.0 + 3.5 * i, 54.0}));
    }
    const std::vector<PointerSample> samples = Drag(line);
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(viewer_->RoutePointerPressed(samples.front(), consumer));
    EXPECT_FALSE(std::dynamic_pointer_cast<BlackHoleEventConsumer>(consumer)) << "the press was swallowed";
    Feed(consumer, samples);
    consumer.reset();
    DrawPageFrame();
    WaitUntilEditable();

    const auto rows = ChangedRows(before, LayerPixels(), kPageHeight);
    ASSERT_TRUE(rows);
    EXPECT_LE(rows->first, 54);
    EXPECT_GE(rows->second, 54);
    EXPECT_GT(rows->first, 44) << "only the line changed the layer";
    std::uint32_t after = 0;
    ASSERT_TRUE(viewer_->GetUndoRedoCounts(after, redoable));
    EXPECT_EQ(after, steps + 1);
    EXPECT_GT(platform::StorageCalls().heldWrites, 0);
    EXPECT_EQ(journal_->FailedSaves(), 0);

    viewer_->Undo();
    DrawPageFrame();
    EXPECT_FALSE(ChangedRows(before, LayerPixels(), kPageHeight));
}

// Strokes drawn while the current page still loads its layers (its memory let
// go after a save, as a restarted page's is) are held, not dropped: each is
// painted once the page has loaded, in the order drawn, one undo step each.
// One drawn on a page that is no longer current when it could be painted is
// refused with a notice.
TEST_F(ViewerStroke, StrokesDrawnWhileThePageLoadsItsLayersArePaintedOnceItHasLoaded) {
    const auto toasts = std::make_shared<test::RecordingToasts>();
    SetJournalToastPoster(toasts);
    struct Unset {
        ~Unset() { SetJournalToastPoster(nullptr); }
    } unset;
    const auto tool = viewer_->Tools().GetCurrentTool();
    ASSERT_TRUE(tool && tool->GetPaintSpec());
    tool->GetPaintSpec()->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 4.0f; });
    Stroke(Drag(Zigzag()));  // something the page must read back from its files
    FullSave();
    WaitUntilEditable();
    std::uint32_t steps = 0;
    std::uint32_t redoable = 0;
    ASSERT_TRUE(viewer_->GetUndoRedoCounts(steps, redoable));
    const std::vector<std::uint8_t> before = LayerPixels();
    const auto releaseCurrentPage = [&] {
        // The last stroke's end has run (the tool takes no press before).
        ASSERT_TRUE(PassUntil([&] { return !tool->IsInteracting() && !viewer_->IsToolBusy(); }));
        const auto page = viewer_->CurrentPage();
        std::lock_guard gpu(Hub().Device().GPUMutex());
        std::lock_guard lock(page->Mutex());
        page->ReleaseMemory(false);
    };
    releaseCurrentPage();
    ASSERT_TRUE(viewer_->CurrentPageStillLoading());

    // Two lines, the second pressed while the first is still held.
    const std::vector<PointerSample> first = LineAt(48.0);
    const std::vector<PointerSample> second = LineAt(56.0);
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(viewer_->RoutePointerPressed(first.front(), consumer));
    EXPECT_TRUE(std::dynamic_pointer_cast<HeldStrokeConsumer>(consumer))
        << "the press was not held: swallowed "
        << (std::dynamic_pointer_cast<BlackHoleEventConsumer>(consumer) != nullptr) << ", loading "
        << viewer_->CurrentPageStillLoading() << ", editable " << viewer_->IsCurrentPageEditable();
    Feed(consumer, first);
    const bool firstWaits = viewer_->HoldsStrokes();
    ASSERT_TRUE(viewer_->RoutePointerPressed(second.front(), consumer));
    if (firstWaits) {
        EXPECT_TRUE(std::dynamic_pointer_cast<HeldStrokeConsumer>(consumer)) << "it would overtake the first";
    }
    Feed(consumer, second);
    consumer.reset();
    ASSERT_TRUE(PassUntil([&] {
        DrawFrame();
        return !viewer_->HoldsStrokes() && !journal_->HasPendingPageWork() &&
               viewer_->IsCurrentPageEditable();
    }));
    DrawPageFrame();
    WaitUntilEditable();

    const auto rows = ChangedRows(before, LayerPixels(), kPageHeight);
    ASSERT_TRUE(rows) << "the held strokes were dropped";
    EXPECT_LE(rows->first, 48);
    EXPECT_GE(rows->second, 56);
    EXPECT_GT(rows->first, 42) << "only the two lines changed the layer";
    std::uint32_t after = 0;
    ASSERT_TRUE(viewer_->GetUndoRedoCounts(after, redoable));
    EXPECT_EQ(after, steps + 2);
    viewer_->Undo();  // the second line goes, the first stays: they were painted in their order
    DrawPageFrame();
    const auto left = ChangedRows(before, LayerPixels(), kPageHeight);
    ASSERT_TRUE(left);
    EXPECT_LT(left->second, 54);
    EXPECT_GE(left->second, 48);
    EXPECT_TRUE(toasts->Lines().empty());

    // Held on one page and ended after another became current: never painted
    // on the other page's view, and the user is told.
    WaitUntilEditable();
    FullSave();
    WaitUntilEditable();
    releaseCurrentPage();
    const std::vector<PointerSample> third = LineAt(30.0);
    ASSERT_TRUE(viewer_->RoutePointerPressed(third.front(), consumer));
    ASSERT_TRUE(std::dynamic_pointer_cast<HeldStrokeConsumer>(consumer));
    const auto firstPage = viewer_->CurrentPage();
    ASSERT_TRUE(viewer_->TurnToNextPage());
    ASSERT_TRUE(PassUntil([&] { return viewer_->CurrentPage() != firstPage; }));
    const std::vector<std::uint8_t> otherBefore = LayerPixels();
    Feed(consumer, third);
    consumer.reset();
    ASSERT_TRUE(PassUntil([&] {
        DrawFrame();
        return !viewer_->HoldsStrokes();
    }));
    EXPECT_FALSE(ChangedRows(otherBefore, LayerPixels(), kPageHeight)) << "painted on the other page";
    EXPECT_TRUE(toasts->Saying(u"could not be painted"));
}

// Strokes drawn while the tool still finishes the last one (its work kept
// going here) wait and are painted once it is free, in the order drawn: one
// ended while the tool was busy, and one whose pen is still down when it is
// freed, which goes on live.
TEST_F(ViewerStroke, StrokesDrawnWhileTheToolIsStillAtWorkArePaintedOnceItIsFree) {
    const auto tool = viewer_->Tools().GetCurrentTool();
    ASSERT_TRUE(tool && tool->GetPaintSpec());
    tool->GetPaintSpec()->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 4.0f; });
    WaitUntilEditable();
    std::uint32_t steps = 0;
    std::uint32_t redoable = 0;
    ASSERT_TRUE(viewer_->GetUndoRedoCounts(steps, redoable));
    const std::vector<std::uint8_t> before = LayerPixels();
    const auto feed = [](PointerEventConsumerRef& consumer, const std::vector<PointerSample>& samples,
                         std::size_t from, std::size_t to) {
        Feed(consumer, std::vector<PointerSample>(samples.begin() + static_cast<std::ptrdiff_t>(from) - 1,
                                                  samples.begin() + static_cast<std::ptrdiff_t>(to)));
    };

    // The first line's work outlasts its contact (as a slow device's would).
    const std::vector<PointerSample> first = LineAt(40.0);
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(viewer_->RoutePointerPressed(first.front(), consumer));
    tool->Retain();
    Feed(consumer, first);
    ASSERT_TRUE(viewer_->IsToolBusy());

    const std::vector<PointerSample> second = LineAt(48.0);
    ASSERT_TRUE(viewer_->RoutePointerPressed(second.front(), consumer));
    EXPECT_TRUE(std::dynamic_pointer_cast<HeldStrokeConsumer>(consumer))
        << "the press was not held: swallowed "
        << (std::dynamic_pointer_cast<BlackHoleEventConsumer>(consumer) != nullptr);
    Feed(consumer, second);
    const std::vector<PointerSample> third = LineAt(56.0);
    ASSERT_TRUE(viewer_->RoutePointerPressed(third.front(), consumer));
    EXPECT_TRUE(std::dynamic_pointer_cast<HeldStrokeConsumer>(consumer));
    feed(consumer, third, 1, 8);
    DrawFrame();
    DrawFrame();
    const auto whileBusy = ChangedRows(before, LayerPixels(), kPageHeight);
    ASSERT_TRUE(whileBusy) << "the first line was not painted";
    EXPECT_LT(whileBusy->second, 46) << "a held line was painted while the tool was busy";

    tool->Release();
    ASSERT_TRUE(PassUntil([&] {
        DrawFrame();
        return !viewer_->HoldsStrokes() && !viewer_->IsToolBusy();
    }));
    feed(consumer, third, 8, 9);
    EXPECT_FALSE(std::dynamic_pointer_cast<HeldStrokeConsumer>(consumer))
        << "the pen still down did not go live";
    feed(consumer, third, 9, third.size());
    consumer.reset();
    ASSERT_TRUE(PassUntil([&] {
        DrawFrame();
        return !viewer_->HoldsStrokes() && !viewer_->IsToolBusy();
    }));
    DrawPageFrame();
    WaitUntilEditable();

    const auto rows = ChangedRows(before, LayerPixels(), kPageHeight);
    ASSERT_TRUE(rows);
    EXPECT_LE(rows->first, 40);
    EXPECT_GE(rows->second, 56) << "the last line was lost";
    std::uint32_t after = 0;
    ASSERT_TRUE(viewer_->GetUndoRedoCounts(after, redoable));
    EXPECT_EQ(after, steps + 3);
    // Undone last first: the lines were painted in the order drawn.
    for (const int below : {54, 46}) {
        viewer_->Undo();
        DrawPageFrame();
        const auto left = ChangedRows(before, LayerPixels(), kPageHeight);
        ASSERT_TRUE(left);
        EXPECT_LT(left->second, below);
        EXPECT_GE(left->second, below - 8);
    }
}

// A stroke painted after the layer's file was first written changes that file
// at the next save, whichever path saves the page: the stroke is the layer's
// write even when the layer was no longer blank and its file was current.
TEST_F(ViewerStroke, EveryStrokeAfterASaveReachesTheLayerFileWhicheverPathSaves) {
    const auto context = Hub().Device().ImmediateContext();
    const std::shared_ptr<VirtualCPUGPUImage> image = viewer_->CurrentPage()->GetCurrentLayerImage();
    ASSERT_TRUE(image);
    const std::filesystem::path file = image->BackingFilePath();
    const auto waitForSave = [&] { WaitForLayerFile(*image); };
    const auto fileBytes = [&] { return FileBytes(file); };
    const auto lineAt = [&](double y) { return LineAt(y); };
    const auto fullSave = [&] { FullSave(); };
    const auto tool = viewer_->Tools().GetCurrentTool();
    ASSERT_TRUE(tool && tool->GetPaintSpec());
    tool->GetPaintSpec()->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 3.0f; });
    Stroke(Drag(Zigzag()));
    fullSave();
    waitForSave();
    std::vector<std::uint8_t> saved = fileBytes();
    ASSERT_FALSE(saved.empty()) << "the first save wrote no layer file";

    struct SavePath {
        const char* name;
        std::function<void()> save;
    };
    const SavePath paths[] = {
        {"the full save", fullSave},
        // Asked again while it finds the page busy, as the program's timer asks.
        {"the periodic save",
         [&] {
             ASSERT_TRUE(dispatcher_->RunUntil(
                 [&] {
                     if (journal_->SavingFlag() != 0) {
                         return false;
                     }
                     if (image->IsBackingFileCurrent()) {
                         return true;
                     }
                     journal_->AutoSaveFireForget(true, static_cast<std::int32_t>(ViewMode::PageEditing),
                                                  context);
                     return false;
                 },
                 std::chrono::seconds(60)));
         }},
        {"the page's save on leaving it",
         [&] { journal_->SavePage(viewer_->CurrentPage(), true, true, context); }},
    };
    // Thin lines below the zigzag, one for each path; before each save a
    // stroke that misses the page, which must not keep the line from the file.
    int y = 48;
    for (const SavePath& path : paths) {
        SCOPED_TRACE(path.name);
        Stroke(lineAt(y));
        Stroke(lineAt(kPageHeight + 40.0));
        path.save();
        waitForSave();
        const std::vector<std::uint8_t> now = fileBytes();
        const auto rows = ChangedRows(saved, now, kPageHeight);
        ASSERT_TRUE(rows) << "the stroke at row " << y << " never reached " << file;
        EXPECT_LE(rows->first, y);
        EXPECT_GE(rows->second, y);
        EXPECT_GT(rows->first, y - 5) << "only the new line changed the file";
        saved = now;
        y += 6;
    }
}

// A page's own save (leaving the page, Ctrl+S) counts as a running save from
// its first file to its commit: a layer it has written is marked current while
// its pixels are still only in a temporary file. Whoever waits for the
// running saves (the save at the close, a deletion, the periodic save's turn)
// must not find none then, or the close could end before the commit and the
// stroke be lost.
TEST_F(ViewerStroke, APageSaveCountsAsRunningUntilItsFilesAreCommitted) {
    const auto context = Hub().Device().ImmediateContext();
    const std::shared_ptr<VirtualCPUGPUImage> image = viewer_->CurrentPage()->GetCurrentLayerImage();
    ASSERT_TRUE(image);
    const std::filesystem::path file = image->BackingFilePath();
    const auto tool = viewer_->Tools().GetCurrentTool();
    ASSERT_TRUE(tool && tool->GetPaintSpec());
    tool->GetPaintSpec()->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 3.0f; });
    Stroke(Drag(Zigzag()));
    FullSave();
    WaitForLayerFile(*image);
    const std::vector<std::uint8_t> saved = FileBytes(file);
    ASSERT_FALSE(saved.empty()) << "the first save wrote no layer file";

    constexpr int kRow = 50;
    Stroke(LineAt(kRow));
    {
        platform::StorageFaults faults;
        faults.holdWrites = true;
        platform::ScopedStorageFaults held(faults);
        journal_->SavePage(viewer_->CurrentPage(), true, true, context);
        ASSERT_TRUE(platform::WaitForHeldWrite(std::chrono::seconds(30)));
        EXPECT_NE(journal_->SavingFlag(), 0) << "the page's save runs unseen";

        // The save of every page, asked while the page's save is held (as the
        // close asks right after Ctrl+S), ends after that save's commit.
        std::thread release([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            platform::ReleaseHeldWrites();
        });
        FullSave();
        release.join();
        EXPECT_EQ(journal_->SavingFlag(), 0) << "the save of every page ended before the page's save";
        const auto rows = ChangedRows(saved, FileBytes(file), kPageHeight);
        ASSERT_TRUE(rows) << "the line at row " << kRow << " is not in " << file << " after both saves";
        EXPECT_LE(rows->first, kRow);
        EXPECT_GE(rows->second, kRow);
    }
    WaitForLayerFile(*image);
}

// A busy render loop that runs a stroke's last GPU work only after the end of
// the stroke stopped waiting for it: a save between the commit and that work
// reads the layer without it, and the next save still writes the whole stroke.
TEST_F(ViewerStroke, AStrokeWhoseWorkRunsAfterItsCommitReachesTheNextSave) {
    const auto context = Hub().Device().ImmediateContext();
    const std::shared_ptr<VirtualCPUGPUImage> image = viewer_->CurrentPage()->GetCurrentLayerImage();
    ASSERT_TRUE(image);
    const std::filesystem::path file = image->BackingFilePath();
    const auto saveAndRead = [&] {
        const platform::Task<void> save = journal_->SaveAsync(true, context);
        EXPECT_TRUE(dispatcher_->RunUntil([&] { return save.IsDone(); }, std::chrono::seconds(60)));
        EXPECT_TRUE(dispatcher_->RunUntil(
            [&] {
                return journal_->SavingFlag() == 0 && journal_->MetadataState() == 0 &&
                       !journal_->HasPendingPageWork() && !image->IsBusy();
            },
            std::chrono::seconds(60)));
        std::ifstream in(file, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    const auto tool = viewer_->Tools().GetCurrentTool();
    ASSERT_TRUE(tool && tool->GetPaintSpec());
    tool->GetPaintSpec()->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 3.0f; });
    Stroke(Drag(Zigzag()));
    const std::vector<std::uint8_t> before = saveAndRead();
    ASSERT_FALSE(before.empty()) << "the first save wrote no layer file";

    const std::shared_ptr<GPURendererLink> loop = Hub().Renderer();
    auto stalled = std::make_shared<test::FakeFrameRenderer>();
    stalled->loopStarted = true;  // started, and draws nothing
    Hub().Renderer() = stalled;
    constexpr double kRow = 48.0;  // below the zigzag
    const ViewTransform& transform = viewer_->MainCanvasView()->Transform();
    std::vector<DoublePoint> line;
    for (int i = 0; i <= 20; ++i) {
        line.push_back(transform.PageToViewPoint({10.0 + 3.5 * i, kRow}));
    }
    Stroke(Drag(line));
    saveAndRead();
    Hub().Renderer() = loop;
    Hub().RunAllDeferredGPUWork();  // the loop catches up
    dispatcher_->RunPending();

    const auto rows = ChangedRows(before, saveAndRead(), kPageHeight);
    ASSERT_TRUE(rows) << "the stroke never reached " << file;
    EXPECT_LE(rows->first, kRow);
    EXPECT_GE(rows->second, kRow);
    EXPECT_GT(rows->first, kRow - 5) << "only the new line changed the file";
}

TEST_F(ViewerStroke, JournalInformationTakesTheNameCoverAndCurrentPaper) {
    const std::shared_ptr<PaperTexture> paper = viewer_->GetCurrentPaperTextureOrDefault();
    ASSERT_TRUE(paper);
    // A default paper the current one is not.
    PaperParams other = paper->GetPaperParams();
    other.Scale += 1.0f;
    journal_->SetProperties(journal_->Name(), journal_->CoverIndex(), &other);
    for (const auto& [cover, stored] : {std::pair{5, 5}, std::pair{20, 1}}) {
        viewer_->HandleJournalInfoChanged(u"Renamed", cover);
        EXPECT_EQ(journal_->Name(), u"Renamed");
        EXPECT_EQ(journal_->CoverIndex(), stored);
        EXPECT_TRUE(journal_->GetDefaultPaperParams() == paper->GetPaperParams());
    }
}

// A stroke shows while the pen is down: at the first frame start 0.1 s into
// the stroke (and the deferred work the render loop runs before its frame),
// the layer holds what the stroke's first half laid, before the release, and
// nothing beyond it; the release adds the rest.
TEST_F(ViewerStroke, AStrokeShowsWhileThePenIsDown) {
    const auto tool = viewer_->Tools().GetCurrentTool();
    ASSERT_TRUE(tool && tool->GetPaintSpec());
    tool->GetPaintSpec()->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 3.0f; });
    const std::vector<std::uint8_t> before = FillLayerOpaque();
    const ViewTransform& transform = viewer_->MainCanvasView()->Transform();
    std::vector<DoublePoint> points;
    for (int x = 8; x <= 88; ++x) {
        points.push_back(transform.PageToViewPoint({x + 0.25, 30.0}));
    }
    const std::vector<PointerSample> samples = Drag(points, PointerDeviceKind::Pen);
    const auto half = static_cast<std::ptrdiff_t>(samples.size() / 2);  // up to page column 48
    // The first and last page columns that differ from the layer before the stroke.
    const auto paintedColumns = [&] {
        const std::vector<bool> changed = ChangedColumns(before, LayerPixels(), kPageWidth, kPageHeight);
        std::pair<int, int> span{kPageWidth, -1};
        for (int x = 0; x < kPageWidth; ++x) {
            if (changed[static_cast<std::size_t>(x)]) {
                span = {std::min(span.first, x), std::max(span.second, x)};
            }
        }
        return span;
    };

    PointerEventConsumerRef consumer;
    ASSERT_TRUE(viewer_->RoutePointerPressed(samples.front(), consumer));
    // Bound to its pointer as the window's router binds it.
    viewer_->PointerDevices().SetConsumerForPointer(1, consumer);
    Feed(consumer, {samples.begin(), samples.begin() + half});
    EXPECT_EQ(paintedColumns().second, -1) << "the paint showed before a frame started";
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    renderer_->OnFrameStarted();
    Hub().RunAllDeferredGPUWork();
    const auto [first, last] = paintedColumns();
    ASSERT_GE(last, 0) << "nothing of the stroke is on the layer before the release";
    EXPECT_LE(first, 10);
    EXPECT_GE(last, 30) << "the stroke's first half is not all on the layer before the release";
    EXPECT_LE(last, 50) << "paint beyond the samples handed over";

    Feed(consumer, {samples.begin() + half - 1, samples.end()});
    viewer_->PointerDevices().SetConsumerForPointer(1, {});
    consumer.reset();
    DrawPageFrame();
    WaitUntilEditable();
    EXPECT_GE(paintedColumns().second, 80) << "the stroke's second half is missing after the release";
}

// The eraser leaves holes: its stroke clears the layer's known-opaque flag,
// which a brush stroke over the same opaque layer leaves set.
TEST_F(ViewerStroke, TheEraserClearsTheLayersKnownOpaqueFlag) {
    const ViewTransform& transform = viewer_->MainCanvasView()->Transform();
    for (const auto& [position, opaqueAfter] :
         {std::pair{ToolPosition::kBrush, true}, std::pair{ToolPosition::kEraser, false}}) {
        SCOPED_TRACE(opaqueAfter ? "brush" : "eraser");
        viewer_->Tools().SetCurrentTool(position, true, true);
        FillLayerOpaque();
        const auto image = viewer_->CurrentPage()->GetCurrentLayerImage();
        ASSERT_TRUE(image);
        ASSERT_TRUE(image->IsOpaque()) << "an opaque fill left the layer not known to be opaque";
        Stroke(Drag({transform.PageToViewPoint({10, 30}), transform.PageToViewPoint({40, 30}),
                     transform.PageToViewPoint({70, 30})}));
        EXPECT_EQ(image->IsOpaque(), opaqueAfter);
    }
}

// Every stroke of a brush tool takes the tool's one jitter provider, so each
// stroke's jitter goes on from the last one's; another tool has its own.
TEST_F(ViewerStroke, TheStrokesOfOneToolShareItsJitterProvider) {
    const auto jitterOf = [](const std::shared_ptr<ImageTool>& tool) -> std::shared_ptr<JitterProvider> {
        auto* brush = dynamic_cast<BaseBrushTool*>(tool.get());
        if (!brush) {
            return nullptr;
        }
        const auto link = std::dynamic_pointer_cast<PageStrokeApplicator>(
            brush->CreatePaintApplicator(brush->GetPaintSpec(), false));
        return link && link->Applicator() ? link->Applicator()->Jitter() : nullptr;
    };
    viewer_->Tools().SetCurrentTool(ToolPosition::kBrush, true, true);
    const auto brush = viewer_->Tools().GetCurrentTool();
    viewer_->Tools().SetCurrentTool(ToolPosition::kEraser, true, true);
    const auto eraser = viewer_->Tools().GetCurrentTool();
    const std::shared_ptr<JitterProvider> first = jitterOf(brush);
    ASSERT_TRUE(first);
    EXPECT_EQ(jitterOf(brush), first);
    const std::shared_ptr<JitterProvider> other = jitterOf(eraser);
    ASSERT_TRUE(other);
    EXPECT_NE(other, first);
    EXPECT_EQ(jitterOf(eraser), other);
}

// The hidden warm-up of the stroke programs runs once, handed from the timer's
// readiness passes to the frames that follow, one step a frame, and leaves the
// page as it was: the layer's pixels and its known-opaque flag (which an
// eraser stroke on the page would clear), the undo history and the journal's
// change count. Without frames nothing is drawn.
TEST_F(ViewerStroke, TheStrokeWarmUpRunsOnceAndLeavesThePageAsItWas) {
    const ViewTransform& transform = viewer_->MainCanvasView()->Transform();
    FillLayerOpaque();
    Stroke(Drag({transform.PageToViewPoint({10, 30}), transform.PageToViewPoint({40, 40}),
                 transform.PageToViewPoint({70, 30})}));
    ASSERT_EQ(viewer_->StrokeWarmUpsDone(), 0) << "the warm-up ran without a timer pass";
    const auto page = viewer_->CurrentPage();
    const auto undo = page->GetUndoSupervisor();
    const auto image = page->GetCurrentLayerImage();
    ASSERT_TRUE(undo && image);
    ASSERT_TRUE(image->IsOpaque());
    const std::uint64_t records = undo->RecordCount();
    const std::uint64_t undone = undo->UndoneCount();
    ASSERT_GE(records, 1u);
    const std::uint64_t changes = journal_->ChangeCount();
    const std::size_t layers = page->GetLayerStack()->Layers().size();
    const std::vector<std::uint8_t> before = LayerPixels();

    for (int i = 0; i < 4; ++i) {
        renderer_->OnTimerTick();
        viewer_->ScheduleStrokeWarmUp();
        dispatcher_->RunPending();
    }
    EXPECT_EQ(viewer_->StrokeWarmUpDraws(), 0) << "a step was drawn outside a frame";
    const auto tick = [&] {
        for (int i = 0; i < 4; ++i) {
            renderer_->OnTimerTick();
            viewer_->ScheduleStrokeWarmUp();
            DrawFrame();
        }
        WaitUntilEditable();
    };
    tick();
    EXPECT_EQ(viewer_->StrokeWarmUpsDone(), 1);
    EXPECT_EQ(viewer_->StrokeWarmUpDraws(), 3) << "the brush's, the eraser's and the composite";
    tick();
    DrawPageFrame();
    EXPECT_EQ(viewer_->StrokeWarmUpsDone(), 1) << "the warm-up ran again";
    EXPECT_EQ(LayerPixels(), before);
    EXPECT_TRUE(image->IsOpaque()) << "the eraser's warm-up reached the page's layer";
    EXPECT_EQ(undo->RecordCount(), records);
    EXPECT_EQ(undo->UndoneCount(), undone);
    EXPECT_EQ(journal_->ChangeCount(), changes);
    EXPECT_EQ(page->GetLayerStack()->Layers().size(), layers);
}

// A contact down when a step comes puts the warm-up off: the step runs at a
// pass after the release, so the press never waits for it.
TEST_F(ViewerStroke, TheStrokeWarmUpWaitsForAContactToEnd) {
    const ViewTransform& transform = viewer_->MainCanvasView()->Transform();
    const std::vector<PointerSample> samples =
        Drag({transform.PageToViewPoint({10, 30}), transform.PageToViewPoint({40, 30}),
              transform.PageToViewPoint({70, 30})});
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(viewer_->RoutePointerPressed(samples.front(), consumer));
    viewer_->PointerDevices().SetConsumerForPointer(1, consumer);
    for (int i = 0; i < 4; ++i) {
        renderer_->OnTimerTick();
        viewer_->ScheduleStrokeWarmUp();
        DrawFrame();
    }
    EXPECT_EQ(viewer_->StrokeWarmUpsDone(), 0) << "the warm-up ran under a contact";
    EXPECT_EQ(viewer_->StrokeWarmUpDraws(), 0) << "the warm-up drew under a contact";
    Feed(consumer, {samples.begin(), samples.end()});
    viewer_->PointerDevices().SetConsumerForPointer(1, {});
    consumer.reset();
    DrawPageFrame();
    WaitUntilEditable();
    for (int i = 0; i < 4; ++i) {
        renderer_->OnTimerTick();
        viewer_->ScheduleStrokeWarmUp();
        DrawFrame();
    }
    EXPECT_EQ(viewer_->StrokeWarmUpsDone(), 1);
}

// A page's stroke textures (its snapshot and stroke buffer) are made on the
// render loop once the page is open, before its first stroke, which then
// takes them from the pool; the timer pass only asks for them. A page of
// another size replaces them.
TEST_F(ViewerStroke, AnOpenedPageHasItsStrokeTexturesBeforeItsFirstStroke) {
    const StrokeTexturePool& pool = StrokeTexturePool::Shared();
    const auto holds = [&](std::int32_t width, std::int32_t height) {
        const GPUPixelFormat format = viewer_->CurrentPage()->GetCurrentLayerImage()->Format();
        const auto w = static_cast<std::uint32_t>(width);
        const auto h = static_cast<std::uint32_t>(height);
        return pool.Holds(static_cast<int>(StrokeTextureRole::Snapshot), w, h, format, Hub()) &&
               pool.Holds(static_cast<int>(StrokeTextureRole::StrokeBuffer), w, h, StrokeBufferFormat(format),
                          Hub());
    };
    // The timer's passes and the loop's frames (the stroke warm-up's among them).
    const auto passes = [&] {
        for (int i = 0; i < 6; ++i) {
            renderer_->OnTimerTick();
            DrawFrame();
        }
    };
    WaitUntilEditable();
    for (int i = 0; i < 3; ++i) {
        renderer_->OnTimerTick();
        dispatcher_->RunPending();
    }
    EXPECT_FALSE(holds(kPageWidth, kPageHeight)) << "made outside the render loop's frame";
    passes();
    EXPECT_TRUE(holds(kPageWidth, kPageHeight)) << "not made before the first stroke";
    EXPECT_EQ(viewer_->StrokeWarmUpsDone(), 1);

    const ViewTransform& transform = viewer_->MainCanvasView()->Transform();
    Stroke(Drag({transform.PageToViewPoint({10, 30}), transform.PageToViewPoint({40, 40}),
                 transform.PageToViewPoint({70, 30})}));
    EXPECT_TRUE(holds(kPageWidth, kPageHeight));

    std::filesystem::create_directories(folder_ / "wide");
    const auto wide =
        Journal::Create(u"wide journal", 120, 48, 1'700'000'000, folder_ / "wide", HubReference());
    wide->AddPage();
    list_->AppendJournal(wide);
    viewer_->SetCurrentJournal(wide);
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    ASSERT_TRUE(dispatcher_->RunUntil(
        [&] {
            const auto page = viewer_->CurrentPage();
            return page && page->GetLayerStack() && page->GetLayerStack()->width == 120 &&
                   wide->WaitForPageReady(page, false) && viewer_->IsCurrentPageEditable();
        },
        std::chrono::seconds(60)));
    DrawPageFrame();
    passes();
    EXPECT_TRUE(holds(120, 48)) << "a page of another size did not get its own";
    EXPECT_FALSE(holds(kPageWidth, kPageHeight)) << "the other size's were kept as well";
}

// A warm-up stroke draws inside a frame on the loop's immediate context, from
// the cleared state a stroke's replayed lists start from: whatever the stroke
// binds meanwhile, the frame finds its own bindings again afterwards (its
// target, viewport, rasterizer and blend states, programs and textures).
TEST_F(ViewerStroke, AWarmUpStrokeGivesTheFrameItsBindingsBack) {
    auto* brush = dynamic_cast<BaseBrushTool*>(viewer_->Tools().GetCurrentPaintTool().get());
    ASSERT_TRUE(brush && brush->GetPaintSpec());
    StrokeWarmUpStep step;
    step.stroke.spec = brush->GetPaintSpec()->Clone(false);
    step.stroke.tool = brush->GetToolType();
    const auto context = Hub().Device().ImmediateContext();
    std::lock_guard gpu(Hub().Device().GPUMutex());
    platform::GLDeviceContext& bound = context->GetDeviceContext();
    const auto frameTarget =
        GPUTexture2D::MakeRenderable(32, 32, GPUPixelFormat::RGBA8, 1, RGBColorSpace(), HubReference());
    ASSERT_TRUE(frameTarget);
    context->SetRenderTarget(frameTarget->GetTexture(), 32, 32);
    context->UseScissorRasterizerState();
    context->SetPremultipliedAlphaBlending();
    const platform::GLPipelineState frame = bound.State();
    ASSERT_TRUE(frame.rasterizerState && frame.blendState);

    ASSERT_TRUE(DrawWarmUpStep(HubReference(), step, context));
    const platform::GLPipelineState& after = bound.State();
    EXPECT_EQ(after.renderTargets, frame.renderTargets);
    EXPECT_EQ(after.viewports, frame.viewports);
    EXPECT_EQ(after.rasterizerState, frame.rasterizerState);
    EXPECT_EQ(after.blendState, frame.blendState);
    EXPECT_EQ(after.vertexShader, frame.vertexShader);
    EXPECT_EQ(after.pixelShader, frame.pixelShader);
    EXPECT_EQ(after.pixelResources, frame.pixelResources);
    EXPECT_EQ(after.pixelConstantBuffers, frame.pixelConstantBuffers);
}

class ViewerImports : public test::ViewerPageTest {
  protected:
    void TearDown() override {
        // An import's last steps are posts to the interface thread (a page
        // added, the viewer told): they run before the viewer and the
        // dispatcher go, or their coroutines would be dropped half-way.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < until) {
            dispatcher_->RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ViewerPageTest::TearDown();
    }

    static std::filesystem::path Picture() {
        return std::filesystem::path(TAMBORELLE_SOURCE_DIR) / "tests/data/imaging/png-rgba8.png";
    }

    // A journal archive of one blank page, written by the journals' own export
    // (an import takes journals of at least 1024 x 700).
    std::filesystem::path MakeArchive(const std::string& name, std::int32_t side = 32) {
        std::filesystem::create_directories(folder_ / name);
        const auto source =
            Journal::Create(UTF8ToUTF16(name), side, side, 1'700'000'000, folder_ / name, HubReference());
        source->AddPage();
        const std::filesystem::path archive = folder_ / (name + ".VqJ");
        // The export finishes on the interface thread, which is this test's.
        auto exported = source->ExportToArchiveAsync(archive, Hub().Device().ImmediateContext());
        EXPECT_TRUE(dispatcher_->RunUntil([&] { return exported.IsDone(); }, std::chrono::seconds(60)));
        EXPECT_TRUE(exported.IsDone() && exported.Get());
        return archive;
    }
};

TEST_F(ViewerImports, WhatArrivesBeforeTheEngineIsReadyIsImportedOnceItIs) {
    const std::filesystem::path archive = MakeArchive("first");
    // The program's own copies, which the imports delete once read.
    const std::filesystem::path first = folder_ / "first.png";
    const std::filesystem::path later = folder_ / "later.PNG";
    std::filesystem::copy_file(Picture(), first);
    std::filesystem::copy_file(Picture(), later);
    // No frame drawn yet: the engine is not ready for imports.
    ASSERT_FALSE(viewer_->IsReadyForImports());
    viewer_->ImportImageFileAsync(first, u"picture", true);
    viewer_->ImportJournalArchiveAsync(archive, false);
    renderer_->OnSaveTimerTick();
    EXPECT_EQ(viewer_->DeferredImageImportCount(), 1u);
    EXPECT_EQ(JournalArchiveQueue::Instance().PendingCount(), 1u);
    EXPECT_EQ(journal_->PageCount(), 2u);
    EXPECT_TRUE(std::filesystem::exists(first)) << "a deferred picture stays until its import runs";

    DrawPageFrame();
    viewer_->SetViewMode(ViewMode::Pages);
    ASSERT_TRUE(viewer_->IsReadyForImports());
    EXPECT_TRUE(PassUntil([&] { return journal_->PageCount() == 3; }));
    EXPECT_EQ(viewer_->DeferredImageImportCount(), 0u);
    EXPECT_EQ(journal_->PagesSnapshot().back()->Title(), u"picture");
    EXPECT_TRUE(PassUntil([&] { return !std::filesystem::exists(first); }));
    // The queued archive was handed to the journals' import.
    EXPECT_EQ(JournalArchiveQueue::Instance().PendingCount(), 0u);

    // Deferred again after the first drain: drained on a later pass as well.
    viewer_->AddDeferredImageImport(later, u"later", true);
    EXPECT_TRUE(PassUntil([&] { return journal_->PageCount() == 4; }));
    EXPECT_EQ(viewer_->DeferredImageImportCount(), 0u);
}

// A journal archive queued before the engine was ready comes in as a picked
// one does: once it is imported its cover joins the journals view's row, and
// the journal shown stays the current one.
TEST_F(ViewerImports, AJournalArchiveQueuedAtTheStartJoinsTheCoverRow) {
    const std::filesystem::path archive = MakeArchive("queued", 1024);
    ASSERT_FALSE(viewer_->IsReadyForImports());
    viewer_->ImportJournalArchiveAsync(archive, false);
    ASSERT_EQ(JournalArchiveQueue::Instance().PendingCount(), 1u);
    const auto navigator = viewer_->Navigator();
    ASSERT_NE(navigator, nullptr);

    DrawPageFrame();
    ASSERT_TRUE(viewer_->IsReadyForImports());
    ASSERT_TRUE(PassUntil([&] { return list_->CountJournals() == 2 && Journal::IsArchiveTransferIdle(); }));
    EXPECT_TRUE(PassUntil([&] { return navigator->State().coverRects.size() == 2; }))
        << "the imported journal has no cover in the row";
    EXPECT_EQ(viewer_->CurrentJournal(), journal_);
}

// A preset set an import queued reaches the tools at the next readiness pass,
// not while a tool is at work.
TEST_F(ViewerImports, AQueuedPresetSetIsAppliedByTheReadinessPass) {
    while (PendingBrushPresetImports::TakeOldest()) {
    }
    DrawPageFrame();
    ASSERT_TRUE(viewer_->IsReadyForImports());
    auto set = std::make_shared<PaintSpecPresets>();
    set->Append = false;
    ToolPresetList pens;
    pens.ToolType = ToIndex(ToolType::Pen);
    pens.Presets = {std::make_shared<PaintSpec>()};
    pens.Presets[0]->SetName(u"imported pen");
    set->Lists = {pens};
    PendingBrushPresetImports::Append(set);

    const auto pen = viewer_->Tools().ToolAt(ToIndex(ToolType::Pen));
    viewer_->Tools().ToolAt(ToolPosition::kBrush)->SetInteracting(true);
    renderer_->OnSaveTimerTick();
    EXPECT_EQ(PendingBrushPresetImports::Count(), 1u) << "applied while a tool was at work";
    viewer_->Tools().ToolAt(ToolPosition::kBrush)->SetInteracting(false);
    EXPECT_TRUE(PassUntil([&] { return PendingBrushPresetImports::Count() == 0; }));
    ASSERT_EQ(pen->GetPresetCount(), 1u);
    EXPECT_EQ(pen->GetPaintSpec()->Name(), u"imported pen");
}

TEST_F(ViewerImports, TheImportCommandMakesAPageOfEachPictureInThePagesView) {
    DrawPageFrame();
    ASSERT_TRUE(viewer_->IsReadyForImports());
    const std::filesystem::path text = folder_ / "notes.txt";
    std::ofstream(text) << "not a picture";
    viewer_->SetViewMode(ViewMode::Pages);
    viewer_->ImportIntoCurrentItem({Picture(), text, Picture()});
    // Each picture becomes a new last page, which is then shown.
    EXPECT_TRUE(PassUntil([&] {
        return journal_->PageCount() == 4 && viewer_->CurrentPage() == journal_->PagesSnapshot().back();
    }));
}

}  // namespace
}  // namespace tamborelle
