// The viewer's stroke path: what a contact on a canvas view brings to the tool
// (the pointer's filter chain among it), the page a brush stroke paints on,
// the applicator the stroke builder makes with the viewer's tilt and mirror
// state, and the consumer around it (smoothing over the filter chain, area
// erasing around that for the pen's eraser end, or plain), with the links
// those consumers and filters ask the viewer through.
#include "brushes/PaperTexture.h"
#include "engine/JournalViewer.h"
#include "engine/JournalViewerLinks.h"
#include "engine/JournalViewerStrokeLinks.h"
#include "engine/PageModeParameters.h"
#include "gpu/GPUResources.h"
#include "input/AreaErasingBrushEventConsumer.h"
#include "input/BaseBrushEventConsumer.h"
#include "input/PointerDeviceManager.h"
#include "input/SmoothingBrushEventConsumer.h"
#include "input/snapping/SnappingBrushEventConsumer.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "layers/DirtyTileBitmap.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "paint/BrushColorApplicator.h"
#include "paint/JitterProvider.h"
#include "platform/threading/InterfaceThread.h"
#include "tools/AreaEraser.h"
#include "view/CanvasView.h"
#include "view/CursorState.h"

namespace tamborelle {
namespace {

// The viewer's palette, page symmetry and main view for the stroke's
// applicator; held weakly, so an applicator outliving the viewer finds none.
class ViewerApplicatorLink final : public ApplicatorViewerLink {
  public:
    explicit ViewerApplicatorLink(std::weak_ptr<JournalViewer> viewer) : viewer_(std::move(viewer)) {}

    std::shared_ptr<ColorPalette> Palette() const override {
        const auto viewer = viewer_.lock();
        return viewer ? viewer->Colors() : nullptr;
    }
    void AddSymmetryParamsParticipant(
        const std::shared_ptr<SymmetryTransformChangeNotificationParticipant>& participant) override {
        if (const auto viewer = viewer_.lock()) {
            viewer->PageModes().AddSymmetryParamsParticipant(participant);
        }
    }
    void RemoveSymmetryParamsParticipant(
        const SymmetryTransformChangeNotificationParticipant* participant) override {
        if (const auto viewer = viewer_.lock()) {
            viewer->PageModes().RemoveSymmetryParamsParticipant(participant);
        }
    }
    bool MainCanvasViewMirrored() const override {
        const auto viewer = viewer_.lock();
        const auto view = viewer ? viewer->MainCanvasView() : nullptr;
        return view && view->Transform().Mirrored();
    }

  private:
    std::weak_ptr<JournalViewer> viewer_;
};

// The current layer of one page: opened for the stroke at its first write, its
// undo step committed through the journal (record kind 1, the tool's edit kind);
// and the page's selection, which limits the stroke.
class JournalStrokePage final : public StrokePageLink {
  public:
    JournalStrokePage(std::shared_ptr<Journal> journal, std::shared_ptr<TamborelleDocument> page,
                      std::shared_ptr<GPUResources> hub)
        : journal_(std::move(journal)),
          page_(std::move(page)),
          hub_(std::move(hub)),
          context_(hub_->Device().ImmediateContext()) {}

    ~JournalStrokePage() override {
        if (image_ && editOpen_ && !committed_) {
            std::lock_guard gpu(hub_->Device().GPUMutex());
            const bool abandoned = image_->EditIsOpen();
            image_->AbandonEdit();
            // The CPU copy it goes back to is the blank picture from before.
            if (clearedBlank_ && abandoned) {
                std::lock_guard imageLock(image_->Mutex());
                image_->Move(residency::kBlankAgain);
            }
        }
    }

    std::shared_ptr<GPUTexture2D> LayerTextureForWriting(GPUContext&) override {
        // The layer's images are opened with the interface thread's context current.
        std::lock_guard gpu(hub_->Device().GPUMutex());
        if (!image_) {
            if (!journal_->IsCurrentLayerEditable(page_)) {
                return nullptr;
            }
            image_ = page_->GetCurrentLayerImage();
            if (!image_) {
                return nullptr;
            }
            // The CPU copy stays the picture before the stroke until the undo
            // step captures it.
            editOpen_ = image_->OpenEdit(context_);
            if (!editOpen_) {
                image_.reset();
                return nullptr;
            }
        }
        return image_->GetGPUTextureForWriting(context_);
    }

    StrokeSelection SelectionForWriting(GPUContext&) override {
        std::shared_ptr<PixelLayer> layer;
        std::shared_ptr<SelectionMask> mask;
        // A selection edit still queued (the page has not drawn since) holds this stroke too.
        journal_->ApplyQueuedSelectionEdits(page_, context_);
        journal_->GetCurrentLayer(page_, layer, mask);
        StrokeSelection selection;
        if (!mask) {
            return selection;
        }
        selection.active = true;
        std::shared_ptr<VirtualCPUGPUImage> image;
        {
            std::lock_guard lock(mask->Mutex());
            image = mask->MaskImage();
            selection.inverted = mask->IsInverted();
        }
        std::lock_guard gpu(hub_->Device().GPUMutex());
        if (image && image->BlockingWillWriteOnGPU(context_)) {
            selection.mask = image->GPUTexture();
        }
        return selection;
    }

    void RecordStrokeUndo(const DirtyTileBitmap& touchedTiles, ToolType editKind) override {
        journal_->CommitStroke(page_, touchedTiles, static_cast<std::int32_t>(editKind),
                               UndoRecordKind::kLayerPixels, context_);
        committed_ = true;
    }

    // The first dab is the stroke's write mark: from here the GPU copy is the
    // picture, the backing file is stale and the modification count has
    // moved, so every save path writes the layer again once the undo step has
    // captured the stroke (no save can finish while the edit is open: the CPU
    // copy is not current). A blank layer stops being blank now, not at the
    // commit: the compositor leaves a blank layer out, so a frame drawn between
    // the stroke's GPU work and its commit (the render thread runs that work,
    // the commit follows on the interface thread) would composite the
    // stroke's region without the stroke and use up its dirty rectangle. The
    // CPU copy is still the picture before the stroke, which the undo step
    // captures as before.
    void MarkLayerWrittenOnGPU() override {
        if (!image_ || !editOpen_) {
            return;
        }
        std::lock_guard gpu(hub_->Device().GPUMutex());
        std::lock_guard imageLock(image_->Mutex());
        clearedBlank_ = clearedBlank_ || image_->IsBlank();
        image_->DidWriteOnGPU(false);
    }
    void MarkLayerWrittenAfterCommit() override {
        if (!image_) {
            return;
        }
        {
            std::lock_guard imageLock(image_->Mutex());
            image_->DidWriteOnGPU(false);
        }
        // The journal's modification marks belong to the interface thread.
        platform::PostToInterfaceThread(platform::DispatchPriority::Normal,
                                        [journal = std::weak_ptr<Journal>(journal_)] {
                                            if (const std::shared_ptr<Journal> j = journal.lock()) {
                                                j->MarkModified();
                                            }
                                        });
    }
    void MarkModified() override { journal_->MarkModified(); }
    void ClearLayerOpaqueFlag() override {
        const std::shared_ptr<VirtualCPUGPUImage> image = page_->GetCurrentLayerImage();
        if (image) {
            std::lock_guard imageLock(image->Mutex());
            image->SetIsOpaque(false);
        }
    }
    void InvalidateRect(const DoubleRect& rect) override { page_->InvalidateRect(rect); }

  private:
    std::shared_ptr<Journal> journal_;
    std::shared_ptr<TamborelleDocument> page_;
    std::shared_ptr<GPUResources> hub_;
    std::shared_ptr<GPUContext> context_;
    std::shared_ptr<VirtualCPUGPUImage> image_;
    bool editOpen_ = false;
    bool committed_ = false;
    bool clearedBlank_ = false;
};

}  // namespace

// ---- The contact ----

ToolContact JournalViewer::MakeToolContact(CanvasView& view, const PointerSample& sample) {
    ToolContact contact;
    const std::shared_ptr<CanvasView> canvas = view.shared_from_this();
    contact.view = std::make_shared<CanvasStrokeView>(canvas);
    contact.sample = sample;
    contact.canvas = canvas;
    // A touch contact that paints gets a fresh curve fitter from the tool state
    // in place of the chain, unless the finger tool takes it.
    contact.stabilizer = BuildStrokeFilterChain(canvas, sample.Data.PointerId, sample.Data.ReportRate);
    // While the view's stencil is shown the stroke snaps to it.
    contact.snapper = StencilSnapperFor(view, contact.view);
    return contact;
}

BrushStrokeBuilder& JournalViewer::StrokeBuilder() {
    return *links_->strokes;
}

// ---- The canvas view as the stroke filters see it ----

void CanvasStrokeView::SetLeashLength(float millimetres) {
    view_->SetLeashLength(millimetres);
}

void CanvasStrokeView::SetLeashAnchor(const DoublePoint& anchor) {
    leashAnchor_ = anchor;
    if (IsLeashDisplayed()) {
        // The pen end is where the viewer last saw the pointer.
        view_->ShowLeash(anchor, anchor);
    }
}

void CanvasStrokeView::SetLeashDisplayed(bool displayed) {
    if (displayed) {
        view_->ShowLeash(leashAnchor_, leashAnchor_);
    } else {
        view_->HideCursors(CursorKind::kLeash);
    }
}

bool CanvasStrokeView::IsLeashDisplayed() const {
    return view_->Cursor().Has(CursorKind::kLeash);
}

void CanvasStrokeView::PublishCursorState() {
    view_->PublishCursorState();
}

bool CanvasStrokeView::IsBrushCursorShown() const {
    return view_->Cursor().Has(CursorKind::kPenOutline);
}

// ---- ViewerSmoothingLink ----

#define WITH_VIEWER(fallback)           \
    const auto viewer = viewer_.lock(); \
    if (!viewer) {                      \
        return fallback;                \
    }

std::shared_ptr<StrokeCanvasViewLink> ViewerSmoothingLink::MainCanvasView() const {
    const auto forwarder = forwarder_.lock();
    return forwarder ? forwarder->MainCanvasView() : nullptr;
}

std::shared_ptr<StrokeCanvasViewLink> ViewerSmoothingLink::MagnifierCanvasView() const {
    const auto forwarder = forwarder_.lock();
    return forwarder ? forwarder->MagnifierCanvasView() : nullptr;
}

void ViewerSmoothingLink::EndTemporaryTool() {
    if (const auto forwarder = forwarder_.lock()) {
        forwarder->EndTemporaryTool();
    }
}

std::shared_ptr<EngineTimerLink> ViewerSmoothingLink::EngineTimer() const {
    const auto forwarder = forwarder_.lock();
    return forwarder ? forwarder->EngineTimer() : nullptr;
}

SmoothingSettings ViewerSmoothingLink::LiveSmoothingSettings() const {
    WITH_VIEWER({});
    return viewer->Preferences().smoothing;
}

float ViewerSmoothingLink::Dpi() const {
    WITH_VIEWER(96.0f);
    return viewer->Hub()->Display().LogicalDpi();
}

void ViewerSmoothingLink::RaiseRedrawFlag() {
    WITH_VIEWER();
    viewer->RequestRedraw();
}

double ViewerSmoothingLink::FrameTimeSeconds() const {
    WITH_VIEWER(0.0);
    return viewer->Hub()->Clock().NowSeconds();
}

void ViewerSmoothingLink::HideBrushCursor() {
    WITH_VIEWER();
    viewer->HideBrushCursor();
}

void ViewerSmoothingLink::HideUIForStroke(const DoublePoint& position) {
    WITH_VIEWER();
    viewer->TrackPointerPosition(position.x, position.y);
    PointerSample sample;
    sample.Data.Position = position;
    viewer->HideUIForStroke(sample);
}

void ViewerSmoothingLink::RestoreUIAfterStroke() {
    WITH_VIEWER();
    viewer->RestoreUIAfterStroke();
}

void ViewerSmoothingLink::HandlePointerHover(const PointerSample& sample) {
    WITH_VIEWER();
    viewer->HandleStrokeHover(sample);
}

bool ViewerSmoothingLink::IsUserGridVisible() const {
    WITH_VIEWER(false);
    return viewer->PageModes().IsUserGridVisible();
}

bool ViewerSmoothingLink::BrushCursorVisibleWhilePainting() const {
    WITH_VIEWER(false);
    return viewer->Preferences().brushCursorVisibleWhilePainting;
}

bool ViewerSmoothingLink::BrushCursorVisibleForIntegratedStylus() const {
    WITH_VIEWER(false);
    return viewer->Preferences().brushCursorVisibleForIntegratedStylus;
}

int ViewerSmoothingLink::HapticsActiveType() const {
    WITH_VIEWER(3);
    return viewer->Preferences().haptics.activeType;
}

float ViewerSmoothingLink::CanvasHapticsStrength() const {
    WITH_VIEWER(0.0f);
    return viewer->Preferences().haptics.canvasStrength;
}

void ViewerSmoothingLink::PlayCanvasHaptics(std::uint32_t pointerId, float strength) {
    WITH_VIEWER();
    viewer->PlayCanvasHaptics(pointerId, strength);
}

void ViewerSmoothingLink::StopPenHaptics(std::uint32_t pointerId) {
    WITH_VIEWER();
    viewer->StopPenHaptics(pointerId);
}

// The tool's continuous feedback while the pen paints (canvas haptics on).
void ViewerSmoothingLink::PlayHaptics(std::uint32_t pointerId, std::uint16_t toolType, float strength) {
    WITH_VIEWER();
    viewer->PointerDevices().PlayHaptics(pointerId, toolType, strength);
}

bool ViewerSmoothingLink::IsAreaEraserOutlineShown() const {
    WITH_VIEWER(false);
    const auto view = viewer->MainCanvasView();
    return view && view->Cursor().Has(CursorKind::kPolyEraser);
}

void ViewerSmoothingLink::ShowAreaEraserOutline(const DoublePoint& position) {
    WITH_VIEWER();
    for (const auto& view : {viewer->MainCanvasView(), viewer->MagnifierCanvasView()}) {
        if (view) {
            view->ShowPolyEraserIcon(position, viewer->LeftHanded());
        }
    }
}

void ViewerSmoothingLink::HideAreaEraserOutline() {
    WITH_VIEWER();
    viewer->HideAreaEraserOutline();
}

// ---- PageStrokeApplicator ----

PointerSample PageStrokeApplicator::ToPage(const PointerSample& sample) const {
    PointerSample page = sample;
    if (view_) {
        page.Data.Position = view_->Transform().ViewToPagePoint(sample.Data.Position);
    }
    return page;
}

bool PageStrokeApplicator::BeginStroke(const PointerSample& sample, PointerEventConsumerRef&) {
    return applicator_->BeginStroke(ToPage(sample));
}

std::vector<PointerSample> PageStrokeApplicator::ToPage(const PointerSamples& samples) const {
    std::vector<PointerSample> page;
    page.reserve(samples.size());
    for (const PointerSample& s : samples) {
        page.push_back(ToPage(s));
    }
    return page;
}

// The curve fitter's batches: submitted between samples as the frame allows, so
// the paint shows while the pen is down.
bool PageStrokeApplicator::ContinueStrokeBatchWithData(const PointerSamples& samples,
                                                       const PointerSample* newest) {
    return applicator_->AddSamplesWithContext(ToPage(samples), const_cast<PointerSample*>(newest));
}

bool PageStrokeApplicator::ContinueStrokeBatch(const PointerSamples& samples) {
    return applicator_->AddSamples(ToPage(samples));
}

bool PageStrokeApplicator::ContinueStrokeWithData(const PointerSample& sample, const PointerSample* data) {
    return applicator_->AddSampleWithContext(ToPage(sample), const_cast<PointerSample*>(data));
}

bool PageStrokeApplicator::ContinueStroke(const PointerSample& sample) {
    return applicator_->AddSample(ToPage(sample));
}

void PageStrokeApplicator::EndStroke(const PointerSample& sample) {
    applicator_->EndStroke(ToPage(sample));
}

void PageStrokeApplicator::CancelStroke() {
    applicator_->CancelStroke(true);
}

void PageStrokeApplicator::OnTick() {
    applicator_->Tick();
}

bool PageStrokeApplicator::IsUpdateDue() {
    return applicator_->FlushDue();
}

void PageStrokeApplicator::OnFrameStarted() {
    applicator_->FlushHeldBack();
}

// ---- PageStrokeBuilder ----

PageStrokeBuilder::PageStrokeBuilder(std::weak_ptr<JournalViewer> viewer,
                                     std::weak_ptr<JournalViewerForwarder> forwarder)
    : viewer_(std::move(viewer)),
      forwarder_(std::move(forwarder)),
      smoothing_(std::make_shared<ViewerSmoothingLink>(viewer_, forwarder_)) {}

std::shared_ptr<StrokeApplicatorLink> PageStrokeBuilder::CreatePaintApplicator(
    const BrushStrokeRequest& request) {
    WITH_VIEWER(nullptr);
    const auto journal = viewer->CurrentJournal();
    const auto page = viewer->CurrentPage();
    const std::shared_ptr<GPUResources>& hub = viewer->Hub();
    if (!journal || !page || !hub || !request.paint) {
        return nullptr;
    }
    // Strokes are recorded for the render loop to draw within its frame budget;
    // without a deferred context they are drawn at once.
    const std::shared_ptr<GPUContext> context =
        hub->Device().DeferredContext() ? hub->Device().DeferredContext() : hub->Device().ImmediateContext();
    BrushApplicatorOptions options;
    options.liveParameter = request.liveParameter;
    options.erase = request.eraser;
    options.snapping = request.snapping;
    options.preserveTransparency = viewer->PreserveTransparency();
    options.sizeVariationsOff = request.sizeVariationsOff;
    options.opacityVariationsOff = request.opacityVariationsOff;
    const ViewerPreferenceValues& prefs = viewer->Preferences();
    options.tiltMuted = prefs.tiltMuteOverride;
    options.tiltStartAngleOverride = prefs.tiltStartAngleOverride;
    options.tiltStartAngle = prefs.tiltTypeOverride;
    options.viewer = std::make_shared<ViewerApplicatorLink>(viewer_);
    // Both canvas views are mirrored together.
    options.canvasMirrored = options.viewer->MainCanvasViewMirrored();
    options.paper = viewer->GetCurrentPaperTexture();
    options.symmetry = journal->GetPageSymmetryParams(page);
    options.mask = journal->GetPageFrisketParams(page);
    auto pageLink = std::make_shared<JournalStrokePage>(journal, page, hub);
    auto applicator = BrushColorApplicator::MakeForPage(
        std::move(pageLink), request.paint, hub, context,
        request.jitter ? request.jitter : JitterProvider::Make(), options, request.toolType);
    if (!applicator) {
        return nullptr;
    }
    auto made = std::make_shared<PageStrokeApplicator>(std::move(applicator));
    lastApplicator_ = made;
    return made;
}

PointerEventConsumerRef PageStrokeBuilder::CreateConsumer(BrushConsumerKind kind, const ToolContact& contact,
                                                          std::shared_ptr<StrokeToolLink> tool,
                                                          std::shared_ptr<StrokeApplicatorLink> applicator,
                                                          int hapticKind) {
    WITH_VIEWER(nullptr);
    // The tool hands back the applicator this builder made it for the contact:
    // it is known by identity, and a stranger's is left as it is.
    std::shared_ptr<PageStrokeApplicator> page = lastApplicator_.lock();
    if (page != applicator) {
        page = nullptr;
    }
    const PointerSampleData& data = contact.sample.Data;
    if (kind == BrushConsumerKind::Snapping && contact.snapper && contact.view) {
        // The snapper hands on page coordinates already.
        if (page) {
            page->SetView(nullptr);
        }
        return SnappingBrushEventConsumer::Create(smoothing_, contact.view, std::move(tool),
                                                  std::move(applicator), contact.snapper, data.PointerId,
                                                  data.DeviceKind);
    }
    if (kind != BrushConsumerKind::Plain && contact.stabilizer && contact.view) {
        // The chain's curve fitter hands on page coordinates already.
        if (page) {
            page->SetView(nullptr);
        }
        auto smoothed = SmoothingBrushEventConsumer::Create(
            smoothing_, contact.view, tool, std::move(applicator), contact.stabilizer, data.PointerId,
            data.DeviceKind, static_cast<std::uint16_t>(hapticKind));
        if (kind != BrushConsumerKind::AreaErasing) {
            return smoothed;
        }
        // The pen's eraser end: the smoothed stroke unless the pen is held
        // still first, when the outline it then draws erases what it encloses
        // from the current page's current layer. The eraser draws under the
        // GPU mutex on the interface thread, as the one-shot tools do.
        const std::shared_ptr<GPUResources>& hub = viewer->Hub();
        auto eraser = std::make_shared<AreaEraser>(forwarder_.lock(), contact.view, hub,
                                                   hub ? hub->Device().ImmediateContext() : nullptr);
        return AreaErasingBrushEventConsumer::Create(smoothing_, contact.view, std::move(tool),
                                                     std::move(smoothed), data.Position, data.PointerId,
                                                     data.DeviceKind, std::move(eraser));
    }
    if (page) {
        page->SetView(contact.canvas ? contact.canvas : viewer->MainCanvasView());
    }
    return BaseBrushEventConsumer::Create(forwarder_.lock(), contact.view, std::move(tool),
                                          std::move(applicator), data.PointerId, data.DeviceKind);
}

#undef WITH_VIEWER

}  // namespace tamborelle
