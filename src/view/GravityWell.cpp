// The shared input filter of the gravity wells.
#include "view/GravityWell.h"

namespace tamborelle {

// Pins a value to a snap value once the samples left in the time window agree on it, and lets it
// go when they stop agreeing. Filter and Apply both run Step: Filter returns the resulting value,
// while Apply passes it on through SetValue or ApplyDelta. Step works from the history, tracking
// flag and running value left by earlier inputs, so an input must go through only one of the two,
// once, and in time order.
void GravityWell::BeginGesture(float current, bool alternate, float captureTolerance) {
    currentValue_ = current;
    tracking_ = false;
    windowFilled_ = false;
    alternate_ = alternate;
    timeWindow_ = 0.5f;
    captureTolerance_ = captureTolerance;
}

GravityWell::StepResult GravityWell::Step(float current, float change, double time, bool keepCapture) {
    const float direct = Combine(current, change);
    float raw = direct;
    if (tracking_) {
        // The change goes onto the running value, not onto current, which may already sit at the
        // snap value: small changes added there would never build up to a release.
        currentValue_ = Combine(currentValue_, change);
        raw = currentValue_;
    }
    float snapped = raw;
    const bool found = FindSnap(raw, snapped);
    if (!found) {
        snapped = raw;
    }
    history_.push_front({time, raw, snapped, found});

    const double window = timeWindow_;
    // Warm-up: until the history spans the window, the input passes through.
    if (!windowFilled_ && time - history_.back().time <= window) {
        currentValue_ = direct;
        return {Outcome::PassThrough, direct, false, false};
    }
    windowFilled_ = true;
    // With samples at 0.0, 0.3 and 0.7 and a window of 0.5, the one at 0.0 goes and the other two
    // stay.
    while (history_.size() > 1 && time - history_.back().time > window) {
        history_.pop_back();
    }
    const float newest = history_.front().snappedValue;
    bool captured = true;
    for (const GravityWellSample& s : history_) {
        captured = captured && s.snapped && s.snappedValue == newest;
    }
    if (captured) {
        const StepResult result{Outcome::Captured, newest, tracking_, newest != capturedValue_};
        if (keepCapture) {
            capturedValue_ = newest;
        }
        tracking_ = true;
        return result;
    }
    if (tracking_) {
        // tracking_ stays set after a release, so later inputs carry on from the running value
        // until BeginGesture clears it.
        return {Outcome::Released, currentValue_, true, false};
    }
    currentValue_ = direct;
    return {Outcome::Free, direct, false, false};
}

float GravityWell::Filter(float current, float change, double time, bool& newlyCaptured) {
    const StepResult result = Step(current, change, time, true);
    newlyCaptured = result.outcome == Outcome::Captured && (!result.wasTracking || result.capturedChanged);
    return result.value;
}

void GravityWell::SetValueUntracked(float value) {
    const bool tracking = tracking_;
    tracking_ = false;
    SetValue(value);
    tracking_ = tracking;
}

bool GravityWell::Apply(float current, float change, double time) {
    const bool reportChanges = applyCapture_ == ApplyCapture::ReportChanges;
    const StepResult result = Step(current, change, time, reportChanges);
    switch (result.outcome) {
        case Outcome::Captured:
            SetValueUntracked(result.value);
            return !result.wasTracking || (reportChanges && result.capturedChanged);
        case Outcome::Released:
            SetValueUntracked(result.value);
            return false;
        case Outcome::PassThrough:
        case Outcome::Free:
            break;
    }
    ApplyDelta(change);
    return false;
}

}  // namespace tamborelle
