// JournalAnimator: a short linear animation of the navigator or of the chrome,
// stepped once a frame on the interface thread. Its owner keeps one current
// animator and replaces it by what Step hands back, so animations chain: when one
// ends, its follower takes over and starts at that moment's planned end.
#pragma once

#include <functional>
#include <memory>

#include "core/geometry/DoublePoint.h"
#include "core/system/FrameTimer.h"
#include "view/JournalAnimatorLinks.h"

namespace tamborelle {

// Seconds on one monotonic clock.
using AnimationClock = std::function<double()>;
// The clock of a frame timer record (a copy of it).
AnimationClock FrameTimerClock(const FrameTimer& timer);

class JournalAnimator : public std::enable_shared_from_this<JournalAnimator> {
  public:
    virtual ~JournalAnimator() = default;
    JournalAnimator(const JournalAnimator&) = delete;
    JournalAnimator& operator=(const JournalAnimator&) = delete;

    // Ends at once (complete chooses whether the final value is applied where that
    // is optional), then finishes and drops the follower.
    virtual void Finish(bool complete);
    // Advances to the clock's time. While running, keep is left alone; at the end
    // the final value is applied and keep becomes the follower (or empty).
    virtual bool Step(std::shared_ptr<JournalAnimator>& keep);

    // An owner may change the duration before the first step; 0 or less ends the
    // animation at its first step.
    void SetDuration(double seconds) { duration_ = seconds; }
    double Duration() const { return duration_; }
    double StartTime() const { return startTime_; }
    void SetNext(std::shared_ptr<JournalAnimator> next) { next_ = std::move(next); }
    const std::shared_ptr<JournalAnimator>& Next() const { return next_; }

  protected:
    JournalAnimator(std::shared_ptr<JournalAnimatorViewerLink> viewer, AnimationClock clock, double duration);

    // Progress in [0, 1] at the clock's time.
    double Progress() const;
    static float Interpolate(float from, float to, double t);
    // Applies the value at progress t; returns false once the animation has ended.
    virtual bool Advance(double t) = 0;
    virtual void FinishSelf(bool complete) = 0;

    JournalAnimatorViewerLink& Viewer() const { return *viewer_; }

  private:
    double startTime_;
    double duration_;
    std::shared_ptr<JournalAnimatorViewerLink> viewer_;
    AnimationClock clock_;
    std::shared_ptr<JournalAnimator> next_;
};

// Slides the row of journal covers, then makes the journal current.
class JournalPanner final : public JournalAnimator {
  public:
    static constexpr double kDuration = 0.3;
    JournalPanner(std::shared_ptr<JournalAnimatorViewerLink> viewer,
                  std::shared_ptr<JournalAnimatorNavigatorLink> navigator, std::shared_ptr<Journal> journal,
                  float from, float to, AnimationClock clock);

  private:
    bool Advance(double t) override;
    void FinishSelf(bool complete) override;
    void End();

    float from_;
    float to_;
    std::shared_ptr<Journal> journal_;
    std::shared_ptr<JournalAnimatorNavigatorLink> navigator_;
};

// Zooms the navigator between the cover row and a journal's pages.
class JournalZoomer final : public JournalAnimator {
  public:
    static constexpr double kDuration = 0.4;
    JournalZoomer(std::shared_ptr<JournalAnimatorViewerLink> viewer,
                  std::shared_ptr<JournalAnimatorNavigatorLink> navigator, const DoublePoint& centre,
                  float from, float to, AnimationClock clock);

  private:
    bool Advance(double t) override;
    void FinishSelf(bool complete) override;

    float from_;
    float to_;
    std::shared_ptr<JournalAnimatorNavigatorLink> navigator_;
    DoublePoint centre_;
};

// Slides the chrome in (show) or out from a start position (0 hidden, 1 shown).
class ToolBarSlider final : public JournalAnimator {
  public:
    static constexpr double kDuration = 0.2;
    ToolBarSlider(std::shared_ptr<JournalAnimatorViewerLink> viewer, bool show, float startPosition,
                  AnimationClock clock);

  private:
    bool Advance(double t) override;
    void FinishSelf(bool complete) override;
    float Target() const { return show_ ? 1.0f : 0.0f; }

    float startPosition_;
    bool show_;
};

std::shared_ptr<JournalPanner> MakeJournalPanner(std::shared_ptr<JournalAnimatorViewerLink> viewer,
                                                 std::shared_ptr<JournalAnimatorNavigatorLink> navigator,
                                                 std::shared_ptr<Journal> journal, float from, float to,
                                                 AnimationClock clock);
std::shared_ptr<JournalZoomer> MakeJournalZoomer(std::shared_ptr<JournalAnimatorViewerLink> viewer,
                                                 std::shared_ptr<JournalAnimatorNavigatorLink> navigator,
                                                 const DoublePoint& centre, float from, float to,
                                                 AnimationClock clock);
std::shared_ptr<ToolBarSlider> MakeToolBarSlider(std::shared_ptr<JournalAnimatorViewerLink> viewer, bool show,
                                                 float startPosition, AnimationClock clock);

}  // namespace tamborelle
