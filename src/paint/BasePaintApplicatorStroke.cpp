// The stroke's GPU timing: sinks, paced submissions, the end of a stroke and
// its commit.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/geometry/PointGeometry.h"
#include "gpu/DeferredGPUWorkItem.h"
#include "gpu/DeferrendGPUWorkFocus.h"
#include "gpu/GPUContext.h"
#include "gpu/GPURendererLink.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/RTVFocus.h"
#include "paint/BasePaintApplicator.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

namespace {

// The page of the target form: nothing to tell.
class NoPage final : public GPUPaintPage {
  public:
    void InvalidateRect(const DoubleRect&) override {}
};

constexpr std::int32_t kUndoTileSize = 256;

}  // namespace

// One operation's sink. Immediate painting holds the GPU mutex for the sink's
// life (the immediate context is shared with the render loop).
class BasePaintApplicator::Sink {
  public:
    // Picks one of two ways to paint. A deferred context gets a DeferrendGPUWorkFocus that holds a
    // shared reference to the applicator; an immediate context, or forceImmediate, gets an
    // RTVFocus under the GPU mutex. A stroke without a page passes a NoPage, so neither focus is
    // handed a null page.
    Sink(BasePaintApplicator& owner, bool forceImmediate, PaintFocusState& state) {
        std::shared_ptr<GPUPaintPage> page = owner.page_;
        if (!page) {
            page = std::make_shared<NoPage>();
        }
        if (owner.deferred_ && !forceImmediate) {
            // Raises bad_weak_ptr when the last owner has let go of the applicator.
            std::shared_ptr<BasePaintApplicator> self = owner.shared_from_this();
            deferred_ = std::make_unique<DeferrendGPUWorkFocus>(owner.strokeTarget_, owner.hub_,
                                                                owner.context_, page, self, state);
            sink_ = deferred_.get();
        } else {
            // Locked before the focus is built, because building it already touches the shared
            // immediate context.
            lock_ = std::unique_lock(owner.hub_->Device().GPUMutex());
            immediate_ = std::make_unique<RTVFocus>(owner.strokeTarget_, owner.hub_, page, state);
            sink_ = immediate_.get();
        }
    }
    ~Sink() {
        // The focus restores the bound state before the mutex is let go.
        immediate_.reset();
        deferred_.reset();
    }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    void Flush(const DoubleRect& rect) { sink_->Flush(rect); }

  private:
    // Declared first so that it is destroyed last: the destructor body has already reset both
    // focuses when the mutex is released. Moving it below them is harmless only as long as that
    // body stays.
    std::unique_lock<GPUDeviceMutex> lock_;
    std::unique_ptr<RTVFocus> immediate_;
    std::unique_ptr<DeferrendGPUWorkFocus> deferred_;
    // Not owning: points at whichever of the two focuses the constructor made, so it is valid as
    // long as this object.
    BrushTipGPUSink* sink_ = nullptr;
};

// The counter lives behind a shared pointer because queued work items hold it too and may still be
// waiting when the applicator is gone.
BasePaintApplicator::BasePaintApplicator()
    : pendingGPUWork_(std::make_shared<std::atomic<std::int32_t>>(0)) {}

BasePaintApplicator::~BasePaintApplicator() = default;

// Zero without a hub. AddSamplesTo needs more than 1000 to submit early, so a zero here reads as
// "not now".
std::int64_t BasePaintApplicator::MicrosecondsSinceVBlank() const {
    return hub_ ? hub_->MicrosecondsSinceVBlank() : 0;
}

// Binds the stroke to a page's layer. Page, hub and context are all needed before the layer
// texture is fetched, and the selection is read after the texture has been obtained. Without a
// texture there is nothing for GetStrokeTarget to offer, and BeginStroke then returns false.
void BasePaintApplicator::AttachPage(ToolType toolType, std::shared_ptr<StrokePageLink> page,
                                     std::shared_ptr<GPUResources> hub, std::shared_ptr<GPUContext> context) {
    toolType_ = toolType;
    page_ = std::move(page);
    hub_ = std::move(hub);
    context_ = std::move(context);
    captureUndo_ = true;
    deferred_ = context_ && context_->IsDeferred();
    if (page_ && hub_ && context_) {
        std::lock_guard lock(hub_->Device().GPUMutex());
        layerTexture_ = page_->LayerTextureForWriting(*context_);
        if (layerTexture_) {
            selection_ = page_->SelectionForWriting(*context_);
            if (selection_.active && !selection_.mask) {
                // Unread, the selection could not keep the paint inside it: no stroke.
                layerTexture_.reset();
            }
        }
    }
}

// Binds the stroke to a bare texture. With captureUndo_ off, BeginStroke sets up no undo tiles and
// CommitStroke returns before it records anything.
void BasePaintApplicator::AttachTarget(ToolType toolType, std::shared_ptr<GPUTexture2D> target,
                                       std::shared_ptr<GPUResources> hub,
                                       std::shared_ptr<GPUContext> context) {
    toolType_ = toolType;
    layerTexture_ = std::move(target);
    hub_ = std::move(hub);
    context_ = std::move(context);
    captureUndo_ = false;
    deferred_ = context_ && context_->IsDeferred();
}

std::unique_ptr<BasePaintApplicator::Sink> BasePaintApplicator::MakeSink(bool forceImmediate) {
    return std::make_unique<Sink>(*this, forceImmediate, focus_);
}

// Builds the GPU resources at the first call and does nothing afterwards. The mutex is released
// again on return, so RenderWholeStroke can take it for its own drawing.
void BasePaintApplicator::PrepareStroke() {
    if (prepared_) {
        return;
    }
    if (hub_) {
        std::lock_guard lock(hub_->Device().GPUMutex());
        CreateStrokeGPUResources();
    }
    prepared_ = true;
}

void BasePaintApplicator::MarkLayerWrittenOnGPU() {
    if (page_) {
        page_->MarkLayerWrittenOnGPU();
    }
}

// Returns false, with strokeUnderWay_ untouched, when there is no target to paint on. The sink is
// made before StartStroke so that the target is bound if the first dab is drawn at once.
bool BasePaintApplicator::BeginStroke(const PointerSample& sample) {
    PrepareStroke();
    strokeTarget_ = hub_ && context_ ? GetStrokeTarget() : nullptr;
    if (captureUndo_ && layerTexture_) {
        touchedTiles_.Init(static_cast<std::int32_t>(layerTexture_->Width()),
                           static_cast<std::int32_t>(layerTexture_->Height()), kUndoTileSize, kUndoTileSize);
    }
    if (!strokeTarget_) {
        return false;
    }
    const std::unique_ptr<Sink> sink = MakeSink(false);
    DirtyRegion out;
    StartStroke(sample, out);
    // Set before the request below, which returns early while no stroke is under way.
    strokeUnderWay_ = true;
    AskForFrameStartWhenHeldBack();
    return true;
}

// Work is held back in two forms: dabs not drawn yet, and drawn area not composited yet. Either
// one keeps the stroke asking for frame notices.
bool BasePaintApplicator::HoldsWorkBack() const {
    return !pendingRegion_.IsEmpty() || HasUndrawnDabs();
}

// Immediate painting queues nothing, so this is false there whatever the counter says.
bool BasePaintApplicator::SubmissionQueued() const {
    return deferred_ && pendingGPUWork_->load() > 0;
}

// Many small dabs reach the count limit, a few large ones the area limit. The count triggers on
// reaching its limit, the area on passing it.
bool BasePaintApplicator::EnoughToSubmit() const {
    return PendingDabCount() >= kSubmitDabCount || pendingRegion_.SummedArea() > kSubmitArea;
}

// hub_ needs no check: strokeUnderWay_ is set after a target was found, and a target requires a
// hub.
void BasePaintApplicator::AskForFrameStartWhenHeldBack() {
    if (!strokeUnderWay_ || !HoldsWorkBack()) {
        return;
    }
    if (const std::shared_ptr<GPURendererLink> renderer = hub_->Renderer()) {
        renderer->RequestFrameStartNotice();
    }
}

void BasePaintApplicator::FlushHeldBack() {
    if (!strokeTarget_ || !strokeUnderWay_ || !HoldsWorkBack()) {
        return;
    }
    // FlushDue also raises the redraw flag for work drawn at once and not shown yet.
    const bool due = FlushDue();
    // A new submission waits while an earlier one is still queued, even if the work is due.
    // Otherwise a slow render loop would see the queue grow; the request below tries again at the
    // next frame.
    if (!SubmissionQueued() && (due || EnoughToSubmit())) {
        FlushNow();
        return;
    }
    AskForFrameStartWhenHeldBack();
}

// Steps through the samples and leaves the touched area in pendingRegion_. Unpaced or immediate
// calls submit nothing here; paced deferred calls may submit in the middle of the samples. An
// empty list succeeds without making a sink.
bool BasePaintApplicator::AddSamplesTo(const PointerSample* samples, std::size_t count, bool paced,
                                       void* /*context*/) {
    if (!strokeTarget_) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    const std::unique_ptr<Sink> sink = MakeSink(false);
    DirtyRegion region;
    for (std::size_t i = 0; i < count; ++i) {
        DirtyRegion local;
        StepToSample(samples[i], local);
        region.UnionWith(local);
        if (!paced || !deferred_) {
            continue;
        }
        // Merged before the test because EnoughToSubmit reads pendingRegion_. The clear matters as
        // well: without it the union after the loop would put area back that has already been
        // composited.
        pendingRegion_.UnionWith(region);
        region.Clear();
        if (!EnoughToSubmit() || SubmissionQueued()) {
            continue;
        }
        // Early in the frame only, so the render loop runs the list before the next present.
        const std::int64_t t = MicrosecondsSinceVBlank();
        const std::int64_t budget = hub_->Clock().DeferredWorkBudgetMicroseconds();
        // With a budget of 4000, a sample handled 3200 microseconds after the vertical blank
        // submits, while one at 5000 leaves its dabs pending for a later flush.
        if (t > 1000 && t < budget + 1000) {
            const DoubleRect drawn = DrawAndComposite();
            // Raised around the flush: if Flush throws, the flag stays set and the next FlushDue
            // asks for a redraw.
            unflushedWork_ = true;
            sink->Flush(drawn);
            unflushedWork_ = false;
            drawnDabCount_ = 0;
        }
    }
    pendingRegion_.UnionWith(region);
    AskForFrameStartWhenHeldBack();
    return true;
}

// The paced entry point; the other three below pass false and leave submission to later flushes.
bool BasePaintApplicator::AddSamplesWithContext(const std::vector<PointerSample>& samples, void* context) {
    return AddSamplesTo(samples.data(), samples.size(), true, context);
}

bool BasePaintApplicator::AddSamples(const std::vector<PointerSample>& samples) {
    return AddSamplesTo(samples.data(), samples.size(), false, nullptr);
}

bool BasePaintApplicator::AddSampleWithContext(const PointerSample& sample, void* context) {
    return AddSamplesTo(&sample, 1, false, context);
}

bool BasePaintApplicator::AddSample(const PointerSample& sample) {
    return AddSamplesTo(&sample, 1, false, nullptr);
}

// Dabs must be in the stroke target before it is composited, so the batch is flushed first. The
// result is one rectangle around the whole composited region.
DoubleRect BasePaintApplicator::DrawAndComposite() {
    FlushDabBatch();
    DirtyRegion composited;
    CompositeStroke(composited);
    return composited.Bounds();
}

// Draws what is left, then waits for the queue or asks for a redraw. CancelStroke passes null
// because it has no closing sample.
void BasePaintApplicator::FinishStroke(const PointerSample* last) {
    if (last) {
        AddSample(*last);
    }
    if (HasUndrawnDabs() || !pendingRegion_.IsEmpty()) {
        // This sink ends with the block, ahead of the wait below.
        const std::unique_ptr<Sink> sink = MakeSink(false);
        const DoubleRect drawn = DrawAndComposite();
        unflushedWork_ = true;
        sink->Flush(drawn);
        unflushedWork_ = false;
        drawnDabCount_ = 0;
    }
    if (deferred_) {
        // Bounded: with no render loop the wait runs the queue itself; a loop that
        // stopped leaves the work queued, and the flag set so a new loop drains it.
        const bool drained = DeferrendGPUWorkFocus::WaitForSubmittedWork(*hub_, *this, kEndStrokeWait);
        if (const std::shared_ptr<GPURendererLink> renderer = hub_->Renderer()) {
            // The pending flag is cleared only once the queue has drained.
            if (drained) {
                renderer->DeferredWorkPending().store(0);
            }
        }
        if (!drained) {
            platform::DebugOutput::Printf(
                "The end of a stroke gave up waiting for %d queued GPU work items\n",
                static_cast<int>(pendingGPUWork_->load()));
            // The commit that follows may read the layer before that work has run.
            if (page_) {
                // The item holds its own reference to the page, which therefore stays alive until
                // the item is gone, even if the applicator is released first.
                std::shared_ptr<StrokePageLink> page = page_;
                hub_->Clock().DeferredGPUWork().Push(DeferredGPUWorkItem::Make(
                    pendingGPUWork_, [page] { page->MarkLayerWrittenAfterCommit(); }));
            }
        }
    } else if (const std::shared_ptr<GPURendererLink> renderer = hub_->Renderer()) {
        renderer->NeedsRedraw().exchange(1);
    }
    strokeUnderWay_ = false;
}

// The finish comes before the commit so that the tiles touched by the closing dabs are in
// touchedTiles_ when the page records the undo.
bool BasePaintApplicator::EndStroke(const PointerSample& sample) {
    if (!strokeTarget_) {
        return false;
    }
    FinishStroke(&sample);
    CommitStroke();
    return true;
}

// Outstanding paint is finished in both cases, so the restore is not overtaken by dabs still
// queued. FinishStroke clears strokeUnderWay_, so a second cancel, or one after EndStroke, returns
// false.
bool BasePaintApplicator::CancelStroke(bool keepPaint) {
    if (!strokeTarget_ || !strokeUnderWay_) {
        return false;
    }
    FinishStroke(nullptr);
    if (keepPaint) {
        CommitStroke();
        return true;
    }
    {
        const std::unique_ptr<Sink> sink = MakeSink(false);
        sink->Flush(RestoreLayerFromSnapshot());
    }
    FinishStroke(nullptr);  // waits for the restore as for the paint
    return true;
}

void BasePaintApplicator::FlushNowWithContext(void* /*context*/) {
    if (!strokeTarget_ || (pendingRegion_.IsEmpty() && !HasUndrawnDabs())) {
        return;
    }
    const std::unique_ptr<Sink> sink = MakeSink(false);
    const DoubleRect drawn = DrawAndComposite();
    unflushedWork_ = true;
    sink->Flush(drawn);
    unflushedWork_ = false;
    drawnDabCount_ = 0;
}

// Raises the redraw flag once for unflushed work, then reports whether a tenth of a second has
// passed since firstDabTime_: a first dab at 12.0 s is due from 12.1 s on.
bool BasePaintApplicator::FlushDue() {
    if (!strokeTarget_) {
        return false;
    }
    if (unflushedWork_) {
        if (const std::shared_ptr<GPURendererLink> renderer = hub_->Renderer()) {
            renderer->NeedsRedraw().exchange(1);
        }
        unflushedWork_ = false;
    }
    return NowSeconds() >= firstDabTime_ + 0.1;
}

void BasePaintApplicator::RenderWholeStroke(const std::vector<PointerSample>& samples) {
    PrepareStroke();
    strokeTarget_ = hub_ && context_ ? GetStrokeTarget() : nullptr;
    if (!strokeTarget_) {
        return;
    }
    // Always drawn at once; the caller draws the target, so nothing is published.
    PaintFocusState local;
    // Declared before the focus and therefore destroyed after it, so the bound state is restored
    // while the mutex is still held.
    std::unique_lock lock(hub_->Device().GPUMutex());
    RTVFocus sink(strokeTarget_, hub_, nullptr, local);
    // PrepareStroke does its work once, so tracking is restarted here for a repeated rendering.
    BeginTileTracking();
    captureUndo_ = false;
    // A single sample has no segment to step along and draws nothing.
    if (samples.size() < 2) {
        return;
    }
    if (orientationFollowsDirection_ && !firstDirectionKnown_) {
        // The direction runs from the first sample to the third, or to the last
        // of a two-sample stroke.
        const PointerSampleData& from = samples.front().Data;
        const PointerSampleData& to = samples[std::min<std::size_t>(2, samples.size() - 1)].Data;
        const double dx = to.Position.x - from.Position.x;
        const double dy = to.Position.y - from.Position.y;
        if (std::hypot(dx, dy) >= kMinimumMovement) {
            firstDirectionKnown_ = true;
            // With dx as the first argument the angle counts from the positive y axis: a move of
            // (0, 5) is 0 degrees, (5, 0) is 90 and (3, 3) is 45.
            directionDegrees_ =
                static_cast<float>(NormalizeAngleDegrees(std::atan2(dx, dy) * kDegreesPerRadian));
            initialDirection_ = currentDirection_ = directionDegrees_;
        }
    }
    DirtyRegion region;
    // The first dab is laid here, since stepping begins at the second sample with this one as its
    // starting point.
    ComputeDab(samples.front(), region, false);
    spacingStale_ = true;
    lastSample_ = samples.front();
    for (std::size_t i = 1; i < samples.size(); ++i) {
        DirtyRegion segment;
        StepToSampleWholeStroke(samples[i], segment);
        region.UnionWith(segment);
    }
    if (!region.IsEmpty()) {
        FlushDabBatch();
        unflushedWork_ = true;
        // CompositeStroke works from pendingRegion_, not from a region passed in, so the stroke's
        // area has to be merged before the call.
        pendingRegion_.UnionWith(region);
        DirtyRegion composited;
        CompositeStroke(composited);
    }
}

// Does nothing for a bare target or after RenderWholeStroke, both of which turn captureUndo_ off.
void BasePaintApplicator::CommitStroke() {
    if (!page_ || !captureUndo_) {
        return;
    }
    page_->RecordStrokeUndo(touchedTiles_, toolType_);
    page_->MarkModified();
}

}  // namespace tamborelle
