// GravityWell: the input filter both canvas wells share. A continuous value (an
// angle, a zoom) flows freely; once every input of the last time window has found
// the same snap value, the well pins the value there and, while pinned, keeps
// accumulating where the input alone would have put it, so that moving clearly
// away releases it to that value. Subclasses give the snap values, how a change
// combines with a value, and how a value is applied.
#pragma once

#include <list>

namespace tamborelle {

struct GravityWellSample {
    double time = 0.0;  // seconds, on the caller's clock
    float rawValue = 0.0f;
    float snappedValue = 0.0f;
    bool snapped = false;
};

class GravityWell {
  public:
    virtual ~GravityWell() = default;

    // The value to show for an input that changes the current value by change at
    // time (seconds); newlyCaptured tells when a snap value was just taken.
    float Filter(float current, float change, double time, bool& newlyCaptured);
    // The same, applied through SetValue or ApplyDelta; returns whether a snap value
    // was newly captured.
    bool Apply(float current, float change, double time);

    bool Tracking() const { return tracking_; }

  protected:
    // What Apply reports and keeps on a capture.
    enum class ApplyCapture {
        // Reports a first capture or a change of the captured value, and keeps it.
        ReportChanges,
        // Reports only the first capture of a gesture; the captured value stays.
        ReportFirst,
    };
    explicit GravityWell(ApplyCapture applyCapture, float captureTolerance, float currentValue)
        : captureTolerance_(captureTolerance), currentValue_(currentValue), applyCapture_(applyCapture) {}

    virtual void SetValue(float value) = 0;
    virtual void ApplyDelta(float change) = 0;
    // Pixels at which distances are measured; 0 or less turns snapping off.
    virtual float ReferenceRadius() = 0;
    virtual float Combine(float value, float change) const = 0;
    // The snap value for raw, if one lies within the capture tolerance.
    virtual bool FindSnap(float raw, float& snapped) = 0;

    // Clears the per-gesture state. The history stays: the time window drops its
    // old samples at the next input.
    void BeginGesture(float current, bool alternate, float captureTolerance);

    float CaptureTolerance() const { return captureTolerance_; }
    float CurrentValue() const { return currentValue_; }
    bool Alternate() const { return alternate_; }

  private:
    enum class Outcome { PassThrough, Captured, Released, Free };
    struct StepResult {
        Outcome outcome = Outcome::Free;
        float value = 0.0f;
        bool wasTracking = false;
        bool capturedChanged = false;
    };
    StepResult Step(float current, float change, double time, bool keepCapture);
    // SetValue with the tracking flag reading false during the call.
    void SetValueUntracked(float value);

    float captureTolerance_;
    float capturedValue_ = 0.0f;
    float currentValue_;
    float timeWindow_ = 0.5f;
    std::list<GravityWellSample> history_;  // newest first
    bool tracking_ = false;
    bool alternate_ = false;
    bool windowFilled_ = false;
    ApplyCapture applyCapture_;
};

}  // namespace tamborelle
