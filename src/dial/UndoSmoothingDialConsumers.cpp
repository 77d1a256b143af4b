/*
 * Turns dial events into ring visibility, smoothing amounts and undo steps. The shared base
 * decides where a ring sits and asks whether it may show, then hands a turn made on the screen to
 * the derived consumer's OnRotationChanged, which changes its value, refreshes its ring and calls
 * BringBack. The undo consumer reaches the page only through UndoHistory and keeps its own step
 * counts, read again after a turn, on selection and when control returns. Busy marks keep calls
 * that come back during a turn from disturbing it.
 */
#include "dial/UndoSmoothingDialConsumers.h"

#include <algorithm>
#include <mutex>

#include "dial/RadialDialMenu.h"
#include "dial/RingCommonLayout.h"
#include "dial/SmoothingRadialMenuOverlay.h"
#include "dial/UndoRadialMenuOverlay.h"
#include "engine/JournalViewer.h"
#include "journal/JournalSaveSupport.h"
#include "journal/TamborelleDocument.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/input/PlatformDial.h"
#include "tools/ToolStateBroker.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

float UndoDegreesPerStep(std::uint32_t undoable, std::uint32_t redoable) {
    // Added in 64 bits, since two large 32-bit counts could wrap, even to 0, and pass for an empty
    // history.
    const std::uint64_t total = static_cast<std::uint64_t>(undoable) + redoable;
    if (total == 0) {
        return kUndoDegreesPerStep;
    }
    // 72 steps fill one turn at 5 degrees each; 60 to undo and 40 to redo make 100, so each takes
    // 3.6 degrees.
    return std::min(kUndoDegreesPerStep, 360.0f / static_cast<float>(total));
}

// ---- The ring pattern ----

void FollowingRingDialEventConsumer::BringBack() {
    // A ring on the dial is left alone here: detaching it during contact would pull it off the
    // dial. The activity rules may still keep the free ring hidden.
    if (IsCurrent() && !InContact() && !ring_->Visible()) {
        ring_->SetAnchored(false);
        ring_->SetVisible(DialRingMayShow(false));
    }
}

void FollowingRingDialEventConsumer::RefreshRingVisibility() {
    ring_->SetAnchored(InContact());
    ring_->SetVisible(DialRingMayShow(false));
}

bool FollowingRingDialEventConsumer::OnRotationChangedWithContact(double delta, bool buttonPressed,
                                                                  const DoublePoint& position,
                                                                  const DoublePoint&,
                                                                  const DoubleRect& bounds,
                                                                  platform::HapticsController* haptics) {
    // Contact is recorded even when the item is not current; only the ring's own changes depend on
    // that.
    RadialDialEventConsumer::UpdateContact(true, position, bounds);
    if (IsCurrent()) {
        ring_->SetAnchored(true);
        // Placed before it is shown, so that the ring does not appear at its old position first.
        PlaceOnDial(position, bounds);
        ring_->SetVisible(DialRingMayShow(true));
    }
    // A virtual call: the derived consumer applies the turn in the same way on and off the screen.
    return OnRotationChanged(delta, buttonPressed, haptics);
}

// Shown at the dial even when this event is one the engagement ignores.
void FollowingRingDialEventConsumer::OnScreenContactStarted(const DoublePoint& position,
                                                            const DoubleRect& bounds) {
    ShowOnDial(position, bounds);
}

void FollowingRingDialEventConsumer::OnScreenContactContinued(const DoublePoint& position, const DoublePoint&,
                                                              const DoubleRect& bounds) {
    ShowOnDial(position, bounds);
}

void FollowingRingDialEventConsumer::OnSelected() {
    RadialDialEventConsumer::OnSelected();
    ring_->SetAnchored(InContact());
    ring_->SetVisible(DialRingMayShow(InContact()));
}

void FollowingRingDialEventConsumer::OnControlAcquired(bool contact, const DoublePoint& position,
                                                       const DoublePoint&, const DoubleRect& bounds) {
    UpdateContact(contact, position, bounds);
    ring_->SetVisible(DialRingMayShow(contact));
}

// ---- Stabilization ----

SmoothingRadialDialEventConsumer::SmoothingRadialDialEventConsumer(
    std::weak_ptr<JournalViewer> viewer, std::shared_ptr<SmoothingRadialMenuOverlay> ring)
    : FollowingRingDialEventConsumer(std::move(viewer), ring), ring_(std::move(ring)) {}

bool SmoothingRadialDialEventConsumer::OnButtonClicked() {
    // Shown without asking the activity rules, unlike elsewhere. A click on a hidden ring
    // therefore both shows it and moves on to the next amount.
    if (!ring_->Visible()) {
        ring_->SetVisible(true);
    }
    const auto viewer = Viewer();
    if (viewer && viewer->GetCurrentToolPaintSpec()) {
        ring_->SelectNextParameter();
    } else {
        ring_->SetVisible(false);
    }
    PrepareForSelection();
    return true;
}

bool SmoothingRadialDialEventConsumer::OnRotationChanged(double delta, bool, platform::HapticsController*) {
    // A rotation that arrives while one is being applied is reported as handled and dropped, so
    // the settings copied below cannot be overwritten by a nested change.
    if (busy_) {
        return true;
    }
    const auto viewer = Viewer();
    if (!viewer) {
        return true;
    }
    busy_ = true;
    // Read afresh: the smoothing page may have changed them.
    SmoothingSettings settings = viewer->Preferences().smoothing;
    const float size = viewer->Tools().IsBrushToolInUse() ? kPaintingStep : kStep;
    // Only the sign of the turn counts, not its size: events of 1 and 10 degrees both move the
    // amount by one step. A delta of 0 counts as forwards.
    const float step = delta < 0.0 ? -size : size;
    // A reference into the local copy, so the clamped sum changes just the selected field and the
    // write back keeps the others. While painting, 0.998 plus 0.005 ends at 1.
    float& amount = ring_->SelectedParameter() == kSmoothingSensitivity ? settings.DampeningSpeedFactor
                                                                        : settings.DampeningFactor;
    amount = std::clamp(amount + step, 0.0f, 1.0f);
    viewer->Preferences().smoothing = settings;
    ring_->Refresh();
    viewer->RequestRedraw();
    BringBack();
    busy_ = false;
    return true;
}

void SmoothingRadialDialEventConsumer::OnControlLost() {
    FollowingRingDialEventConsumer::OnControlLost();
    if (const auto viewer = Viewer()) {
        viewer->HideBrushSizePreview();
    }
}

// ---- Undo ----

namespace {

// Holds the viewer weakly and locks it for each call, so the history does not keep the viewer
// alive. Once it is gone, Counts returns false and steps do nothing.
class UndoHistoryOfViewer final : public UndoHistory {
  public:
    explicit UndoHistoryOfViewer(std::weak_ptr<JournalViewer> viewer) : viewer_(std::move(viewer)) {}
    bool Counts(std::uint32_t& undoable, std::uint32_t& redoable) override {
        const auto viewer = viewer_.lock();
        return viewer && viewer->GetUndoRedoCounts(undoable, redoable);
    }
    void Undo() override {
        if (const auto viewer = viewer_.lock()) {
            viewer->Undo();
        }
    }
    void Redo() override {
        if (const auto viewer = viewer_.lock()) {
            viewer->Redo();
        }
    }
    std::shared_ptr<const void> PageWithUnreadStore() override {
        const auto viewer = viewer_.lock();
        const std::shared_ptr<TamborelleDocument> page = viewer ? viewer->CurrentPage() : nullptr;
        if (!page) {
            return nullptr;
        }
        std::lock_guard pageLock(page->Mutex());
        const std::shared_ptr<UndoSupervisor>& undo = page->GetUndoSupervisor();
        // The pointer handed out is the page's undo supervisor, not the page, so "told once" is
        // tied to that object. It is copied while the page lock is still held.
        return undo && undo->LoadErrorCode() != 0 ? undo : nullptr;
    }
    void TellUnreadStore() override {
        PostJournalToast(u"The page's undo history could not be read",
                         u"Only the steps since the page was opened can be undone.");
    }

  private:
    std::weak_ptr<JournalViewer> viewer_;
};

}  // namespace

std::shared_ptr<UndoHistory> ViewerUndoHistory(std::weak_ptr<JournalViewer> viewer) {
    return std::make_shared<UndoHistoryOfViewer>(std::move(viewer));
}

UndoRedoRadialDialEventConsumer::UndoRedoRadialDialEventConsumer(std::weak_ptr<JournalViewer> viewer,
                                                                 std::shared_ptr<UndoRadialMenuOverlay> ring,
                                                                 std::shared_ptr<UndoHistory> history)
    : FollowingRingDialEventConsumer(std::move(viewer), ring),
      ring_(std::move(ring)),
      history_(std::move(history)) {}

void UndoRedoRadialDialEventConsumer::Reset() {
    // Clearing valid_ as well makes HistoryFraction read the history again if no refresh succeeds
    // first.
    accumulated_ = 0.0f;
    fraction_ = 0.0f;
    undoable_ = 0;
    redoable_ = 0;
    degreesPerStep_ = kUndoDegreesPerStep;
    valid_ = false;
}

void UndoRedoRadialDialEventConsumer::Recompute() {
    degreesPerStep_ = UndoDegreesPerStep(undoable_, redoable_);
    const float total = static_cast<float>(undoable_) + static_cast<float>(redoable_);
    // The pending part turn counts as a fraction of a step. With 18 to undo, 7 to redo and 5
    // degrees a step, 90 / 125 gives 0.72; a further 2.5 degrees backwards gives 87.5 / 125, or
    // 0.70.
    fraction_ = total > 0.0f ? std::clamp((static_cast<float>(undoable_) * degreesPerStep_ + accumulated_) /
                                              (total * degreesPerStep_),
                                          0.0f, 1.0f)
                             : 0.0f;
    valid_ = true;
}

void UndoRedoRadialDialEventConsumer::TellUnreadStoreOnce() {
    const std::shared_ptr<const void> page = history_ ? history_->PageWithUnreadStore() : nullptr;
    // The mark is weak, so it does not keep a closed page's history alive, and an expired one
    // matches no new object.
    if (!page || page == toldUnreadStore_.lock()) {
        return;
    }
    toldUnreadStore_ = page;
    platform::DebugOutput::Printf("UndoRing: the stored history could not be read\n");
    history_->TellUnreadStore();
}

void UndoRedoRadialDialEventConsumer::RefreshHistory() {
    // During a turn a refresh would discard the degrees still being worked off and replace the
    // counts that bound the loops.
    if (busy_ > 0) {
        return;
    }
    TellUnreadStoreOnce();
    accumulated_ = 0.0f;
    std::uint32_t undoable = 0;
    std::uint32_t redoable = 0;
    // On failure valid_ is not set, so after a Reset each HistoryFraction call tries again.
    if (!history_ || !history_->Counts(undoable, redoable)) {
        fraction_ = 0.0f;
        platform::DebugOutput::Printf("UndoRing: no history to scrub\n");
        return;
    }
    undoable_ = undoable;
    redoable_ = redoable;
    Recompute();
    platform::DebugOutput::Printf("UndoRing: %u steps to undo, %u to redo\n", undoable, redoable);
}

float UndoRedoRadialDialEventConsumer::HistoryFraction() {
    if (!valid_) {
        RefreshHistory();
    }
    return fraction_;
}

bool UndoRedoRadialDialEventConsumer::OnButtonClicked() {
    return OnButtonHolding();
}

void UndoRedoRadialDialEventConsumer::OnSelected() {
    // History is read before the base shows the ring, so the ring does not appear with the share
    // of an earlier selection.
    Reset();
    RefreshHistory();
    FollowingRingDialEventConsumer::OnSelected();
    ring_->Refresh();
}

void UndoRedoRadialDialEventConsumer::OnControlAcquired(bool contact, const DoublePoint& position,
                                                        const DoublePoint& movement,
                                                        const DoubleRect& bounds) {
    // The page may have changed while the dial was elsewhere, so old counts and any part turn are
    // dropped.
    Reset();
    RefreshHistory();
    FollowingRingDialEventConsumer::OnControlAcquired(contact, position, movement, bounds);
}

bool UndoRedoRadialDialEventConsumer::OnRotationChanged(double delta, bool, platform::HapticsController*) {
    if (!history_) {
        return true;
    }
    // A counter rather than a flag, so a nested turn that ends does not lift the guard of the
    // outer one.
    ++busy_;
    accumulated_ += static_cast<float>(delta);
    // No more steps are asked for than the history has.
    while (accumulated_ < -degreesPerStep_ && undoable_ > 0) {
        history_->Undo();
        --undoable_;
        ++redoable_;
        accumulated_ += degreesPerStep_;
    }
    while (accumulated_ > degreesPerStep_ && redoable_ > 0) {
        history_->Redo();
        --redoable_;
        ++undoable_;
        accumulated_ -= degreesPerStep_;
    }
    std::uint32_t undoable = 0;
    std::uint32_t redoable = 0;
    // The counts kept in the loops are only a running estimate; what the history reports now
    // replaces them.
    if (history_->Counts(undoable, redoable)) {
        undoable_ = undoable;
        redoable_ = redoable;
        // Nothing builds up past either end of the history.
        if (redoable_ == 0) {
            accumulated_ = std::min(accumulated_, 0.0f);
        }
        // With nothing left to undo, 20 degrees further back are forgotten, so turning forwards
        // counts towards a redo from the first degree.
        if (undoable_ == 0) {
            accumulated_ = std::max(accumulated_, 0.0f);
        }
        Recompute();
    } else {
        fraction_ = 0.0f;
    }
    // Comes after the fraction is settled, since the ring asks for it while laying itself out.
    ring_->Refresh();
    if (const auto viewer = Viewer()) {
        viewer->RequestRedraw();
    }
    BringBack();
    --busy_;
    return true;
}

}  // namespace tamborelle
