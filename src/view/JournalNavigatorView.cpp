// The navigator's state on the interface thread: layout, zoom levels and the mode
// machine, journal selection, the entry into page editing, animation and the
// hand-over of snapshots to the render thread.
#include "view/JournalNavigatorView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"

namespace tamborelle {

namespace {

// Fallback clock in seconds. steady_clock never runs backwards, so a change to the system time
// cannot disturb an animation. Its epoch is arbitrary, so only differences between readings mean
// anything.
AnimationClock SteadyClock() {
    return [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
}

}  // namespace

// StartZoom and SelectJournalAt call shared_from_this(), which needs the view to be owned by a
// shared_ptr. Building it through this factory ensures that.
std::shared_ptr<JournalNavigatorView> JournalNavigatorView::Create(
    std::shared_ptr<JournalNavigatorViewerLink> viewer, std::shared_ptr<GPUResources> hub,
    AnimationClock clock) {
    return std::make_shared<JournalNavigatorView>(Passkey{}, std::move(viewer), std::move(hub),
                                                  std::move(clock));
}

JournalNavigatorView::JournalNavigatorView(Passkey, std::shared_ptr<JournalNavigatorViewerLink> viewer,
                                           std::shared_ptr<GPUResources> hub, AnimationClock clock)
    : hub_(std::move(hub)), viewer_(std::move(viewer)), clock_(std::move(clock)) {
    // A clock passed in wins, then the hub's frame timer, then the steady clock, so clock_ is set
    // with or without a hub.
    if (!clock_) {
        clock_ = hub_ ? FrameTimerClock(hub_->Clock().Timer()) : SteadyClock();
    }
    if (hub_) {
        const DoubleRect window = hub_->Display().WindowBounds();
        state_.bounds = window;
    }
    // Gives the render side the initial bounds to work with before its first read from the queue.
    renderState_ = state_;
    CreateGestureRouter();
}

// Without a hub, 96 makes one dip equal one pixel, so the conversions by Dpi() / 96 become the
// identity.
double JournalNavigatorView::Dpi() const {
    return hub_ ? static_cast<double>(hub_->Display().LogicalDpi()) : 96.0;
}

void JournalNavigatorView::Redraw() const {
    if (hub_) {
        hub_->RequestRedraw();
    }
}

// Runs work before returning, so lambdas may capture locals by reference. With no hub there is no
// device to guard and work runs unlocked.
void JournalNavigatorView::UnderGPUMutex(const std::function<void()>& work) {
    if (hub_) {
        std::lock_guard gpu(hub_->Device().GPUMutex());
        work();
    } else {
        work();
    }
}

CoverRowMetrics JournalNavigatorView::RowMetrics() const {
    return {Dpi(), shadowOffset_, shadowBlur_, coverGap_};
}

std::vector<std::shared_ptr<Journal>> JournalNavigatorView::Journals() const {
    if (viewer_->JournalsNotReady()) {
        return {};
    }
    return viewer_->NavigatorJournals();
}

// Returns -1 for a null journal, for one not in the list, and also while the journals are not
// ready, because Journals() is empty then.
std::int64_t JournalNavigatorView::PositionOf(const std::shared_ptr<Journal>& journal) const {
    if (!journal) {
        return -1;
    }
    const std::vector<std::shared_ptr<Journal>> journals = Journals();
    const auto it = std::find(journals.begin(), journals.end(), journal);
    return it == journals.end() ? -1 : it - journals.begin();
}

DoubleRect JournalNavigatorView::OpenPageDips() const {
    // Converts page pixels to dips at the current display zoom. At 192 dpi and zoom 0.5, k is
    // 0.25, so a page 1920 pixels wide covers 480 dips.
    const double k = 96.0 / Dpi() * static_cast<double>(state_.displayZoom);
    const DoublePoint o = state_.pageOrigin;
    return {o.x, o.y, o.x + state_.pageSize.x * k, o.y + state_.pageSize.y * k};
}

// ---- Layout ----

void JournalNavigatorView::SetViewBounds(const DoubleRect& bounds) {
    // ReadRenderState takes the same mutex, so it waits until the whole new layout is in place.
    // Nothing called below may take it again.
    std::lock_guard render(renderMutex_);
    state_.bounds = bounds;
    state_.layoutBounds = bounds;
    state_.pixelRect = NavigatorPixelRect(bounds, Dpi());
    // Rounds to whole pixels, halves upwards: 50 dips at 120 dpi is 62.5, which gives 63.
    const auto pixels = [this](double dips) { return std::floor(dips * Dpi() / 96.0 + 0.5); };
    coverGap_ = static_cast<float>(pixels(50.0));
    shadowOffset_ = {pixels(8.0), pixels(8.0)};
    shadowBlur_ = static_cast<float>(pixels(64.0));
    // Must follow the gap and shadow values and precede the covers: LayoutJournalCovers reads
    // layoutBounds and those metrics.
    ResetLayout();
    foreEdgeWidth_ = static_cast<float>(pixels(48.0));
    LayoutJournalCovers(PositionOf(state_.journal), state_.coverRects);
    viewReady_.store(true);
    // ResetLayout has already published once, but before the cover rectangles were recomputed.
    // This publish carries the finished row.
    PublishRenderState();
}

// Refreshes page size, bounds and zoom levels only. The current zoom, display zoom and page origin
// stay as they were and nothing is published, so callers set those themselves afterwards.
void JournalNavigatorView::ApplyJournalLayout() {
    state_.pageSize = state_.journal ? DoublePoint{static_cast<double>(state_.journal->Width()),
                                                   static_cast<double>(state_.journal->Height())}
                                     : DoublePoint{0.0, 0.0};
    state_.layoutBounds = state_.bounds;
    state_.pixelRect = NavigatorPixelRect(state_.layoutBounds, Dpi());
    // Empty bounds (before the first layout) keep the levels as they were.
    ComputeZoomLevels(state_.pageSize.x, state_.pageSize.y, state_.layoutBounds, Dpi(), state_.levels);
}

void JournalNavigatorView::SetJournalAndPage(std::shared_ptr<Journal> journal,
                                             std::shared_ptr<TamborelleDocument> page, std::uint32_t pageId) {
    state_.journal = std::move(journal);
    state_.page = std::move(page);
    state_.currentPageId = pageId;
    ApplyJournalLayout();
    // Without a page there is nothing to show opened, so the view falls back to the picking level.
    // With a page the current zoom is kept.
    if (!state_.page) {
        state_.zoom = state_.levels.pickingZoom;
        state_.displayZoom = state_.levels.fitZoom;
    }
    LayoutJournalCovers(PositionOf(state_.journal), state_.coverRects);
    PublishRenderState();
    Redraw();
}

// Jumps straight to the turning level with the page centred at fit zoom, with no animation. With
// no journal it sets fixed neutral values instead.
void JournalNavigatorView::ResetLayout() {
    state_.layoutBounds = state_.bounds;
    if (state_.journal) {
        ApplyJournalLayout();
        state_.displayZoom = state_.levels.fitZoom;
        state_.pageOrigin = CentringOrigin(state_.pageSize.x, state_.pageSize.y, state_.layoutBounds,
                                           state_.levels.fitZoom, Dpi());
        state_.zoom = state_.levels.turningZoom;
    } else {
        state_.levels.fitZoom = 0.5f;
        state_.displayZoom = 1.0f;
        state_.pageSize = {0.0, 0.0};
        state_.zoom = 1.0f;
    }
    state_.pixelRect = NavigatorPixelRect(state_.layoutBounds, Dpi());
    PublishRenderState();
}

// Writes to out rather than to the state, so SelectJournalAt can work out the row for a journal
// that is not yet current. With no current journal the row is empty, whatever the position.
void JournalNavigatorView::LayoutJournalCovers(std::int64_t position, std::vector<DoubleRect>& out) const {
    out.clear();
    if (!state_.journal) {
        return;
    }
    out = LayoutCoverRow(Journals().size(), position, state_.layoutBounds, RowMetrics());
}

// ---- Modes ----

void JournalNavigatorView::StartZoom(float from, float to, const DoublePoint& centre, double duration) {
    std::shared_ptr<JournalZoomer> zoomer =
        MakeJournalZoomer(viewer_, shared_from_this(), centre, from, to, clock_);
    zoomer->SetDuration(std::max(duration, kShortestZoom));
    animator_ = std::move(zoomer);
    Redraw();
}

void JournalNavigatorView::ShowJournalPicking() {
    // Stopping comes first because finishing an animation may still move state_.zoom, and the new
    // zoom has to start from the value it ends on.
    StopAnimation(true);
    StartZoom(state_.zoom, state_.levels.pickingZoom, BoundsCentre(), kZoomDuration);
}

void JournalNavigatorView::ShowPageTurning(bool complete) {
    if (!state_.journal || !state_.journal->IsReady() || !viewer_->ArchiveTransferIdle()) {
        return;
    }
    StopAnimation(complete);
    // Leaving the editor is the viewer's job, so no zoom is started here in that case.
    if (viewer_->ViewMode() == NavigatorViewMode::PageEditing) {
        viewer_->ReturnToPageTurning();
        return;
    }
    ApplyJournalLayout();
    state_.displayZoom = state_.levels.fitZoom;
    StartZoom(state_.zoom, state_.levels.turningZoom, BoundsCentre(), kZoomDuration);
}

void JournalNavigatorView::EnterPageEditing() {
    const std::shared_ptr<Journal> journal = state_.journal;
    if (!journal || !journal->IsReady() || !viewer_->ArchiveTransferIdle() ||
        !viewer_->StartupResourcesLoaded() || !state_.page) {
        return;
    }
    // The result is kept outside the block so that both locks are released before the viewer is
    // called. It stays false when the page has no layer stack.
    bool fits = false;
    {
        std::lock_guard journalLock(journal->Mutex());
        std::lock_guard pageLock(state_.page->Mutex());
        std::int32_t excess = 0;
        fits = state_.page->GetLayerStack() && state_.page->GetLayerStack()->FitsGPUBudget(excess);
    }
    if (!fits) {
        viewer_->ReportPageExceedsGPUResources();
        return;
    }
    // Stopped only once every check has passed, so a refused entry leaves a running animation
    // alone.
    StopAnimation(true);
    viewer_->EnterPageEditing();
}

void JournalNavigatorView::ResumePageTurning() {
    if (!state_.journal || !state_.journal->IsReady() || !viewer_->ArchiveTransferIdle()) {
        return;
    }
    state_.zoom = state_.levels.fitZoom;
    // Discards any half-made page turn, so that turning starts again from rest in the forward
    // direction.
    state_.pageTurnPosition = 0.0f;
    turnForward_ = true;
    turnInProgress_ = false;
    state_.pageOrigin = CentringOrigin(state_.pageSize.x, state_.pageSize.y, state_.layoutBounds,
                                       state_.levels.fitZoom, Dpi());
    PublishRenderState();
    Redraw();
}

// Derives the mode from the zoom: exactly the picking level is picking, the turning level is page
// turning, and anything else is the transition. The page is placed at fit zoom in each case;
// translation and focus are not used.
void JournalNavigatorView::ApplyZoom(float zoom, const DoublePoint& /*translation*/,
                                     const DoublePoint& /*focus*/, bool& changed) {
    // Read before SetViewMode changes it, because ApplyViewModeChange needs the mode being left.
    const NavigatorViewMode old = viewer_->ViewMode();
    NavigatorZoomLevels& levels = state_.levels;
    state_.zoom = std::clamp(zoom, levels.minZoom, levels.turningZoom);
    changed = false;
    const bool noJournals = Journals().empty();
    // With nothing that can be opened, any requested zoom is forced to the picking level, which
    // also sends control into the first branch below.
    if (viewer_->JournalsNotReady() || noJournals || (state_.journal && !state_.journal->IsReady())) {
        state_.zoom = levels.pickingZoom;
    }
    const auto centred = [this] {
        return state_.journal ? CentringOrigin(state_.pageSize.x, state_.pageSize.y, state_.layoutBounds,
                                               state_.levels.fitZoom, Dpi())
                              : DoublePoint{0.0, 0.0};
    };
    // An exact comparison, so a value merely close to the picking level counts as transition. The
    // forced case above matches because it copies this very number.
    if (state_.zoom == levels.pickingZoom) {
        if (old != NavigatorViewMode::JournalPicking) {
            state_.displayZoom = levels.fitZoom;
            state_.pageOrigin = centred();
        }
        viewer_->SetViewMode(NavigatorViewMode::JournalPicking);
        state_.snapZoom = levels.pickingZoom;
        transition_ = 0.0f;
        changed = true;
        LayoutJournalCovers(PositionOf(state_.journal), state_.coverRects);
        if (old != NavigatorViewMode::JournalPicking) {
            viewer_->ApplyViewModeChange(old);
        }
    } else if (state_.zoom >= levels.turningZoom) {
        viewer_->SetViewMode(NavigatorViewMode::PageTurning);
        state_.displayZoom = levels.fitZoom;
        state_.snapZoom = levels.turningZoom;
        transition_ = 0.0f;
        changed = true;
        if (old != NavigatorViewMode::PageTurning) {
            viewer_->ApplyViewModeChange(old);
        }
        viewer_->LayoutPageTurningControls();
        state_.pageOrigin = centred();
    } else {
        viewer_->SetViewMode(NavigatorViewMode::Transition);
        state_.displayZoom = levels.fitZoom;
        double t = TransitionProgress(state_.zoom, levels.pickingZoom, levels.turningZoom);
        // Folds progress about the midpoint so that transition_ peaks at 1 halfway and falls to 0
        // at both ends, matching the 0 set by the other branches. Progress 0.75 becomes 0.25,
        // giving 0.5 with a snap to turning; 0.25 also gives 0.5 but snaps to picking.
        if (t >= 0.5) {
            t = 1.0 - t;
            state_.snapZoom = levels.turningZoom;
        } else {
            state_.snapZoom = levels.pickingZoom;
        }
        transition_ = static_cast<float>(2.0 * t);
        changed = true;
        if (old != NavigatorViewMode::JournalPicking) {
            state_.pageOrigin = centred();
        }
    }
    PublishRenderState();
    Redraw();
}

// ---- Journal selection ----

void JournalNavigatorView::RequestResidency(const std::shared_ptr<Journal>& journal,
                                            const std::shared_ptr<TamborelleDocument>& page) {
    if (!hub_ || !page || !hub_->Device().ImmediateContext()) {
        return;
    }
    // The GPU mutex first (held here or by the caller), then the journal lock.
    std::lock_guard gpu(hub_->Device().GPUMutex());
    std::lock_guard lock(journal->Mutex());
    // Tested again under the lock, since the caller's own test was made without it and the journal
    // may have changed in between.
    if (journal->IsAlive()) {
        page->RequestGPUResidency(hub_->Device().ImmediateContext());
    }
}

// Starts the move to another journal but leaves state_.journal as it is. A position past the end,
// or the journal already current, is ignored.
void JournalNavigatorView::SelectJournalAt(std::size_t position, bool open) {
    UnderGPUMutex([&] {
        const std::vector<std::shared_ptr<Journal>> journals = Journals();
        if (position >= journals.size()) {
            return;
        }
        const std::shared_ptr<Journal> journal = journals[position];
        if (!journal || journal == state_.journal) {
            return;
        }
        if (journal->IsAlive() && !journal->IsBusy()) {
            std::shared_ptr<TamborelleDocument> page;
            {
                // Held only for the lookup and released before RequestResidency, which locks the
                // same journal mutex itself.
                std::lock_guard lock(journal->Mutex());
                page = journal->GetPageById(journal->CurrentPageId());
            }
            RequestResidency(journal, page);
        }
        std::vector<DoubleRect> row;
        LayoutJournalCovers(static_cast<std::int64_t>(position), row);
        // How far the row must travel: if the first cover lies at 100 now and at -200 in the new
        // row, dx is -300. It is 0 when either row is empty.
        const double dx = row.empty() || state_.coverRects.empty()
                              ? 0.0
                              : row.front().left - state_.coverRects.front().left;
        // Levels for the target journal go into a local, because state_.levels still describes the
        // current one.
        NavigatorZoomLevels own;
        ComputeZoomLevels(journal->Width(), journal->Height(), state_.layoutBounds, Dpi(), own);
        state_.displayZoom = state_.levels.fitZoom;
        double t = TransitionProgress(state_.zoom, own.pickingZoom, own.turningZoom);
        if (t >= 0.5) {
            t = 1.0 - t;
            state_.snapZoom = own.turningZoom;
        } else {
            state_.snapZoom = own.pickingZoom;
        }
        transition_ = static_cast<float>(2.0 * t);
        if (!journal->IsReady()) {
            // A journal that could not be read is never made current; the user is
            // told why instead.
            viewer_->ShowJournalLoadingErrors(journal);
        } else {
            std::shared_ptr<JournalPanner> panner = MakeJournalPanner(
                viewer_, shared_from_this(), journal, state_.coverScroll, static_cast<float>(dx), clock_);
            // The zoom is chained behind the pan, so the row slides to the journal before it
            // opens.
            if (open) {
                std::shared_ptr<JournalZoomer> zoomer = MakeJournalZoomer(
                    viewer_, shared_from_this(), BoundsCentre(), own.pickingZoom, own.turningZoom, clock_);
                zoomer->SetDuration(std::max(kZoomDuration, kShortestZoom));
                panner->SetNext(std::move(zoomer));
            }
            animator_ = std::move(panner);
        }
        PublishRenderState();
    });
}

void JournalNavigatorView::SelectNextJournal() {
    const std::vector<std::shared_ptr<Journal>> journals = Journals();
    const std::int64_t position = PositionOf(state_.journal);
    // PositionOf gives -1 when there is no current journal, and -1 + 1 would wrongly pick the
    // first one, hence the test for 0. A neighbour that is not ready blocks the step and is not
    // skipped; there is no wrap at the end.
    if (position >= 0 && static_cast<std::size_t>(position + 1) < journals.size() &&
        journals[static_cast<std::size_t>(position + 1)]->IsReady()) {
        viewer_->SetCurrentJournal(journals[static_cast<std::size_t>(position + 1)]);
    }
    PublishRenderState();
    Redraw();
}

void JournalNavigatorView::SelectPreviousJournal() {
    const std::vector<std::shared_ptr<Journal>> journals = Journals();
    const std::int64_t position = PositionOf(state_.journal);
    // Greater than 0 rules out both the first journal and the -1 for none.
    if (position > 0 && journals[static_cast<std::size_t>(position - 1)]->IsReady()) {
        viewer_->SetCurrentJournal(journals[static_cast<std::size_t>(position - 1)]);
    }
    PublishRenderState();
    Redraw();
}

// ---- Animation and publishing ----

void JournalNavigatorView::StopAnimation(bool complete) {
    if (animator_) {
        // Moved out before Finish, so animator_ is already empty: a nested stop finds nothing to
        // do, and an animation started from Finish is not overwritten.
        const std::shared_ptr<JournalAnimator> running = std::move(animator_);
        running->Finish(complete);
    }
}

void JournalNavigatorView::DispatchAnimationToUIThread() {
    if (!animator_) {
        return;
    }
    // This second reference keeps the animation alive during its own step even if animator_ is
    // replaced, and serves for the comparison afterwards.
    const std::shared_ptr<JournalAnimator> running = animator_;
    std::shared_ptr<JournalAnimator> keep = running;
    running->Step(keep);
    // The step may have replaced the animation (a stop, a new selection).
    if (animator_ == running) {
        // Whatever the step left in keep carries on as the current animation.
        animator_ = std::move(keep);
    }
}

void JournalNavigatorView::PublishRenderState() {
    // state_ belongs to the interface thread, so calls from any other thread are dropped. Without
    // a hub there is no such check.
    if (hub_ && !hub_->IsInterfaceThread()) {
        return;
    }
    renderStateQueue_.Push(state_);
    statePublished_.fetch_add(1);
    Redraw();
}

bool JournalNavigatorView::ReadRenderState() {
    // Waits for SetViewBounds to finish, so its early publish, made before the covers are laid
    // out, is not picked up on its own.
    std::lock_guard render(renderMutex_);
    if (!renderStateQueue_.ReadNewest(renderState_)) {
        return false;
    }
    stateReceived_ = true;
    int drawn = stateDrawn_.load();
    if (drawn == statePublished_.load()) {
        statePublished_.fetch_add(1);
    }
    return true;
}

// ---- Animator link ----

void JournalNavigatorView::SetCoverScrollOffset(float offset) {
    // SelectJournalAt hands this offset to the next panner, so a new pan starts from where the row
    // stands.
    state_.coverScroll = offset;
    PublishRenderState();
}

void JournalNavigatorView::SetZoomAboutPoint(float zoom, const DoublePoint& centre) {
    bool changed = false;
    ApplyZoom(zoom, {0.0, 0.0}, centre, changed);
}

}  // namespace tamborelle
