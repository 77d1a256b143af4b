// The consumers of the page-editing dial menu's Undo and Stabilization items,
// over a base that keeps a ring round the dial while it rests on the screen
// and free elsewhere, shown by the dial's activity rules.
#pragma once

#include <cstdint>
#include <memory>

#include "dial/RadialDialEventConsumer.h"
#include "dial/RingDialEventConsumer.h"

namespace tamborelle {

class JournalViewer;
class SmoothingRadialMenuOverlay;
class UndoRadialMenuOverlay;

// Degrees of the dial per undo step: 5, or a whole turn over the history
// when it holds more than 72 steps; 5 with an empty history.
inline constexpr float kUndoDegreesPerStep = 5.0f;
float UndoDegreesPerStep(std::uint32_t undoable, std::uint32_t redoable);

// An item whose ring follows the dial (the colour and navigation items'
// base): shown once the dial was used (off the screen unless the rings were
// dismissed), brought back by a turn, refreshed when the item is selected or
// the dial's control comes back.
class FollowingRingDialEventConsumer : public RingDialEventConsumer {
  public:
    FollowingRingDialEventConsumer(std::weak_ptr<JournalViewer> viewer,
                                   std::shared_ptr<RadialRingOverlay> ring)
        : RingDialEventConsumer(std::move(viewer), std::move(ring)) {}

    void RefreshRingVisibility() override;
    bool OnRotationChangedWithContact(double delta, bool buttonPressed, const DoublePoint& position,
                                      const DoublePoint& movement, const DoubleRect& bounds,
                                      platform::HapticsController* haptics) override;
    void OnScreenContactStarted(const DoublePoint& position, const DoubleRect& bounds) override;
    void OnScreenContactContinued(const DoublePoint& position, const DoublePoint& movement,
                                  const DoubleRect& bounds) override;
    void OnSelected() override;
    void OnControlAcquired(bool contact, const DoublePoint& position, const DoublePoint& movement,
                           const DoubleRect& bounds) override;

  protected:
    std::shared_ptr<JournalViewer> Viewer() const { return viewer_.lock(); }
    RadialRingOverlay& Ring() const { return *ring_; }
    // Turning the dial brings back a free ring that was hidden.
    void BringBack();
};

// Stabilization: each rotation event moves the selected amount (dampening or
// sensitivity) of the viewer's stroke smoothing by 0.0025, 0.005 while a
// brush paints, in the turn's direction, kept within [0, 1]; a click swaps
// the amounts (hides the ring for a tool without a preset).
class SmoothingRadialDialEventConsumer final : public FollowingRingDialEventConsumer {
  public:
    static constexpr float kStep = 0.0025f;
    static constexpr float kPaintingStep = 0.005f;

    SmoothingRadialDialEventConsumer(std::weak_ptr<JournalViewer> viewer,
                                     std::shared_ptr<SmoothingRadialMenuOverlay> ring);
    bool OnButtonClicked() override;
    bool OnRotationChanged(double delta, bool buttonPressed, platform::HapticsController*) override;
    void OnControlLost() override;

  private:
    std::shared_ptr<SmoothingRadialMenuOverlay> ring_;
    bool busy_ = false;
};

// The page history the undo consumer scrubs: the current page's through the
// viewer in the program.
class UndoHistory {
  public:
    virtual ~UndoHistory() = default;
    // Steps that can be undone and redone; false without a page or history.
    virtual bool Counts(std::uint32_t& undoable, std::uint32_t& redoable) = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // The current page when its stored history could not be read (only what
    // was done since it opened is in memory), else null; the page is the
    // identity the failure is told once for.
    virtual std::shared_ptr<const void> PageWithUnreadStore() { return nullptr; }
    // Tells the user that page's earlier steps are gone.
    virtual void TellUnreadStore() {}
};
std::shared_ptr<UndoHistory> ViewerUndoHistory(std::weak_ptr<JournalViewer> viewer);

// Undo: the dial scrubs the page's history, one step back per
// UndoDegreesPerStep turned backwards, one forward per as many forwards; what
// is turned short of a step stays and shows in the fraction, and nothing
// builds up past either end.
class UndoRedoRadialDialEventConsumer final : public FollowingRingDialEventConsumer {
  public:
    UndoRedoRadialDialEventConsumer(std::weak_ptr<JournalViewer> viewer,
                                    std::shared_ptr<UndoRadialMenuOverlay> ring,
                                    std::shared_ptr<UndoHistory> history);
    bool OnButtonClicked() override;
    bool OnRotationChanged(double delta, bool buttonPressed, platform::HapticsController*) override;
    void OnSelected() override;
    void OnControlAcquired(bool contact, const DoublePoint& position, const DoublePoint& movement,
                           const DoubleRect& bounds) override;

    // Reads the counts again and forgets a partial turn (not while turning).
    void RefreshHistory();
    // The share of the history in effect, 0 .. 1, brought up to date first
    // when it is not.
    float HistoryFraction();
    bool Valid() const { return valid_; }
    float AccumulatedDegrees() const { return accumulated_; }
    float DegreesPerStep() const { return degreesPerStep_; }

  private:
    void Reset();
    void Recompute();
    // Says once for each page that its stored history could not be read.
    void TellUnreadStoreOnce();

    std::shared_ptr<UndoRadialMenuOverlay> ring_;
    std::shared_ptr<UndoHistory> history_;
    std::weak_ptr<const void> toldUnreadStore_;
    float accumulated_ = 0.0f;
    float fraction_ = 0.0f;
    float degreesPerStep_ = kUndoDegreesPerStep;
    std::uint32_t undoable_ = 0;
    std::uint32_t redoable_ = 0;
    int busy_ = 0;
    bool valid_ = false;
};

}  // namespace tamborelle
