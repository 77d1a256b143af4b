// Timing, chaining and the three animations of the navigator and the chrome.
#include "view/JournalAnimator.h"

#include <algorithm>

namespace tamborelle {

// Runs timed animations that push values into the viewer and navigator links. An owner calls Step
// once a frame; it turns the clock into a progress from 0 to 1 and gives it to the subclass's
// Advance, which applies a value and tells whether the animation goes on. At the end Step hands
// the follower to the owner, while Finish skips the remaining time for the whole chain. Animators
// must be held by shared_ptr, since Step and Finish call shared_from_this.
AnimationClock FrameTimerClock(const FrameTimer& timer) {
    return [timer] { return timer.NowSeconds(); };
}

// startTime_ is declared before clock_ in the class, so the clock parameter is called before it is
// moved from; changing the member order would break this.
JournalAnimator::JournalAnimator(std::shared_ptr<JournalAnimatorViewerLink> viewer, AnimationClock clock,
                                 double duration)
    : startTime_(clock()), duration_(duration), viewer_(std::move(viewer)), clock_(std::move(clock)) {}

double JournalAnimator::Progress() const {
    const double now = clock_();
    // Compared with the end time itself, so a step at exactly start + duration ends.
    if (!(duration_ > 0.0) || now >= startTime_ + duration_) {
        return 1.0;
    }
    // The lower bound matters for a follower whose start still lies ahead. A slider that begins at
    // its target ends at its first step, and its follower, set to start at the planned end, then
    // holds at 0 until that time comes.
    return std::clamp((now - startTime_) / duration_, 0.0, 1.0);
}

float JournalAnimator::Interpolate(float from, float to, double t) {
    const float s = static_cast<float>(t);
    return from - s * from + s * to;
}

bool JournalAnimator::Step(std::shared_ptr<JournalAnimator>& keep) {
    // keep may hold the only reference to this animator.
    const std::shared_ptr<JournalAnimator> self = shared_from_this();
    if (Advance(Progress())) {
        return true;
    }
    if (next_) {
        // The follower was made with this one, so its own start has long passed;
        // it runs from this animation's planned end.
        next_->startTime_ = startTime_ + std::max(duration_, 0.0);
    }
    // With no follower keep becomes empty. The follower is not advanced in this call, so its first
    // value appears at the owner's next step.
    keep = std::move(next_);
    // The result is true here as well; an owner learns of the end from the change in keep.
    return true;
}

void JournalAnimator::Finish(bool complete) {
    // FinishSelf calls out to the viewer or the navigator, and the animator must outlive that call
    // even if the owner lets go of it meanwhile.
    const std::shared_ptr<JournalAnimator> self = shared_from_this();
    FinishSelf(complete);
    if (next_) {
        // The follower finishes after this animation, so its values are the last ones applied, and
        // it passes the same flag down its own chain.
        next_->Finish(complete);
        next_.reset();
    }
}

JournalPanner::JournalPanner(std::shared_ptr<JournalAnimatorViewerLink> viewer,
                             std::shared_ptr<JournalAnimatorNavigatorLink> navigator,
                             std::shared_ptr<Journal> journal, float from, float to, AnimationClock clock)
    : JournalAnimator(std::move(viewer), std::move(clock), kDuration),
      from_(from),
      to_(to),
      journal_(std::move(journal)),
      navigator_(std::move(navigator)) {}

// The cover offset returns to 0 instead of resting at to_, and only then does the journal become
// current. Both ways of ending come through here.
void JournalPanner::End() {
    navigator_->SetCoverScrollOffset(0.0f);
    Viewer().SetCurrentJournal(journal_);
}

bool JournalPanner::Advance(double t) {
    if (t < 1.0) {
        navigator_->SetCoverScrollOffset(Interpolate(from_, to_, t));
        return true;
    }
    End();
    return false;
}

// The flag makes no difference: a pan that is cut short still switches to its journal.
void JournalPanner::FinishSelf(bool /*complete*/) {
    End();
}

JournalZoomer::JournalZoomer(std::shared_ptr<JournalAnimatorViewerLink> viewer,
                             std::shared_ptr<JournalAnimatorNavigatorLink> navigator,
                             const DoublePoint& centre, float from, float to, AnimationClock clock)
    : JournalAnimator(std::move(viewer), std::move(clock), kDuration),
      from_(from),
      to_(to),
      navigator_(std::move(navigator)),
      centre_(centre) {}

bool JournalZoomer::Advance(double t) {
    if (t < 1.0) {
        navigator_->SetZoomAboutPoint(Interpolate(from_, to_, t), centre_);
        return true;
    }
    navigator_->SetZoomAboutPoint(to_, centre_);
    return false;
}

// Without complete the zoom stays where the last step left it, so whoever cuts the animation short
// can set a zoom of its own.
void JournalZoomer::FinishSelf(bool complete) {
    if (complete) {
        navigator_->SetZoomAboutPoint(to_, centre_);
    }
}

ToolBarSlider::ToolBarSlider(std::shared_ptr<JournalAnimatorViewerLink> viewer, bool show,
                             float startPosition, AnimationClock clock)
    : JournalAnimator(std::move(viewer), std::move(clock), kDuration),
      startPosition_(startPosition),
      show_(show) {}

bool ToolBarSlider::Advance(double t) {
    const float position = startPosition_ + static_cast<float>(t) * (Target() - startPosition_);
    // The end is judged by the position reached, not by t. Showing from 0.5, half the time gives
    // 0.5 + 0.5 * 0.5 = 0.75 and the slide goes on; starting at 1 it is final at once.
    const bool final = position == Target();
    Viewer().SetChromeSlidePosition(position, show_, final);
    return !final;
}

void ToolBarSlider::FinishSelf(bool /*complete*/) {
    Viewer().SetChromeSlidePosition(Target(), show_, true);
}

std::shared_ptr<JournalPanner> MakeJournalPanner(std::shared_ptr<JournalAnimatorViewerLink> viewer,
                                                 std::shared_ptr<JournalAnimatorNavigatorLink> navigator,
                                                 std::shared_ptr<Journal> journal, float from, float to,
                                                 AnimationClock clock) {
    return std::make_shared<JournalPanner>(std::move(viewer), std::move(navigator), std::move(journal), from,
                                           to, std::move(clock));
}

std::shared_ptr<JournalZoomer> MakeJournalZoomer(std::shared_ptr<JournalAnimatorViewerLink> viewer,
                                                 std::shared_ptr<JournalAnimatorNavigatorLink> navigator,
                                                 const DoublePoint& centre, float from, float to,
                                                 AnimationClock clock) {
    return std::make_shared<JournalZoomer>(std::move(viewer), std::move(navigator), centre, from, to,
                                           std::move(clock));
}

// The start time is read while the slider is being made, not at its first step, so one left
// waiting uses up its time unless it is chained as a follower.
std::shared_ptr<ToolBarSlider> MakeToolBarSlider(std::shared_ptr<JournalAnimatorViewerLink> viewer, bool show,
                                                 float startPosition, AnimationClock clock) {
    return std::make_shared<ToolBarSlider>(std::move(viewer), show, startPosition, std::move(clock));
}

}  // namespace tamborelle
