// Stabilizers that smooth a stroke sample by sample with a recursive filter:
// speed-dependent dampening, a mass dragged on a spring, Holt's linear-trend
// smoothing, and the One Euro filter (adaptive low-pass whose cutoff rises
// with speed) with its double-exponential variant, Two Euro.
#pragma once

#include "input/PointerEventStabilizer.h"

namespace tamborelle {

// Holt's double-exponential smoothing of one value.
struct HoltFilter {
    // The last input before smoothing. TwoEuroFilter takes its speed from this, since differences
    // of the smoothed level would lag.
    double lastRaw = 0.0;
    double alpha = double{0.11f};  // data factor
    double beta = double{0.11f};   // trend factor
    double level = 0.0;
    double trend = 0.0;
    // While false, the next Step takes its input over as it is.
    bool hasValue = false;

    double Step(double x);
    void Reset();
};

// First-order exponential low-pass of one value.
struct LowPassFilter {
    // Overwritten by every Step with the clamped factor, so the initial value never reaches a
    // result.
    double alpha = double{0.11f};
    double output = 0.0;
    double lastRaw = 0.0;
    bool hasValue = false;

    double Step(double x, double factor);
};

// The smoothing factor of a first-order low-pass at cutoff fc (Hz) sampled at frequency.
double OneEuroAlpha(double frequency, double cutoff);

// Two low-passes in a chain: derivative smooths the speed, the speed sets the cutoff, and the
// cutoff sets how strongly value smooths the input.
struct OneEuroFilter {
    // Samples per second. It turns differences between samples into speed, so a wrong rate shifts
    // both the speed and the smoothing.
    double frequency = 120.0;
    double minCutoff = 1.0;
    // Hz of cutoff added per unit of smoothed speed; 0 would make this a plain low-pass at
    // minCutoff.
    double beta = 0.007;
    double derivativeCutoff = 1.0;
    LowPassFilter value;
    LowPassFilter derivative;

    double Step(double x);
};

// The same speed-driven cutoff as OneEuroFilter, but with Holt filters, whose trend term lets the
// output keep up with steady movement.
struct TwoEuroFilter {
    double frequency = 120.0;
    double minCutoff = 1.0;
    double beta = 0.007;
    double derivativeCutoff = 1.0;
    HoltFilter value;
    HoltFilter derivative;

    // Throws std::range_error for a parameter that is not positive.
    void SetParameters(double frequency, double minCutoff, double beta, double derivativeCutoff);
    double Step(double x);
};

// Keeps its last result and blends it with each new sample. Settings are asked of the viewer for
// every sample, so the strength can change during a stroke.
class PointerEventDampeningStabilizer final : public PointerEventStabilizer {
  public:
    PointerEventDampeningStabilizer(std::shared_ptr<SmoothingViewerLink> viewer,
                                    std::shared_ptr<SmoothingCanvasViewLink> canvasView,
                                    const SmoothingSettings& settings, float dpi);

    using PointerEventStabilizer::FilterStep;
    bool FilterStep(const PointerSample& sample, PointerSamples& output, bool flush, bool* insideFlag,
                    bool& hold) override;

  private:
    std::shared_ptr<SmoothingViewerLink> viewer_;
    std::shared_ptr<SmoothingCanvasViewLink> canvasView_;
    SmoothingSettings settings_;  // used when there is no viewer to ask
    PointerSample result_;
    // Raw position of the last sample that was let through; the dead zone is measured from here.
    DoublePoint lastRaw_;
    float baseFactor_ = 0.0f;
    float speedFactor_ = 0.0f;
    // One 96th of an inch in pixels taken inversely to dpi: 96 / dpi, so 1 at 96 dpi and 0.5 at
    // 192; 1 when the dpi is not positive.
    double deadZone_;
    std::int32_t speedType_;
};

// Simulates a cursor with mass and drag that chases the pen. Steps are limited by a minimum
// interval, so there can be fewer results than samples, but a release is put out whenever it
// comes.
class PointerEventDynadrawStabilizer final : public PointerEventStabilizer {
  public:
    PointerEventDynadrawStabilizer(const SmoothingSettings& settings, float dpi);

    using PointerEventStabilizer::FilterStep;
    bool FilterStep(const PointerSample& sample, PointerSamples& output, bool flush, bool* insideFlag,
                    bool& hold) override;

    // Mass and drag are worked out on the first sample; until then these return 1 and 0.
    double Mass() const { return mass_; }
    double Drag() const { return drag_; }

  private:
    PointerSample current_, lastInput_, lastEmitted_;
    // Time of the last step taken, in the unit of the sample timestamps, as is minInterval_.
    std::uint64_t lastStep_ = 0;
    std::uint64_t minInterval_;
    float massSetting_, dragSetting_;
    // cursor_ is the simulated point the stroke is drawn from; velocity_ carries over between
    // steps and gives the cursor its inertia.
    DoublePoint cursor_, velocity_, acceleration_, direction_, lastCursor_;
    double accelerationMagnitude_ = 0.0, velocityMagnitude_ = 0.0;
    double mass_ = 1.0, drag_ = 0.0;
    bool fixedDirection_ = true;
};

// Runs x and y, and pressure when switched on, through separate Holt filters whose data factor
// follows the dampening setting.
class PointerEventDoubleExpStabilizer final : public PointerEventStabilizer {
  public:
    PointerEventDoubleExpStabilizer(const SmoothingSettings& settings, float dpi, float reportRate);

    using PointerEventStabilizer::FilterStep;
    bool FilterStep(const PointerSample& sample, PointerSamples& output, bool flush, bool* insideFlag,
                    bool& hold) override;

    const HoltFilter& FilterX() const { return x_; }

  private:
    HoltFilter x_, y_, pressure_;
    PointerSample result_;
    float reportRate_;
    float dampening_, dampeningSpeed_;
};

// One filter per axis, so a fast horizontal move does not loosen the smoothing of the vertical.
class PointerEventOneEuroStabilizer final : public PointerEventStabilizer {
  public:
    PointerEventOneEuroStabilizer(const SmoothingSettings& settings, float dpi, float reportRate);

    using PointerEventStabilizer::FilterStep;
    bool FilterStep(const PointerSample& sample, PointerSamples& output, bool flush, bool* insideFlag,
                    bool& hold) override;

    const OneEuroFilter& FilterX() const { return x_; }

  private:
    OneEuroFilter x_, y_, pressure_;
    PointerSample result_;
    float reportRate_;
    float dampening_, dampeningSpeed_;
};

// Takes the same settings as the One Euro stabilizer but maps them to a wider beta range and
// checks them through SetParameters on the first sample.
class PointerEventTwoEuroStabilizer final : public PointerEventStabilizer {
  public:
    PointerEventTwoEuroStabilizer(const SmoothingSettings& settings, float dpi, float reportRate);

    using PointerEventStabilizer::FilterStep;
    bool FilterStep(const PointerSample& sample, PointerSamples& output, bool flush, bool* insideFlag,
                    bool& hold) override;

    const TwoEuroFilter& FilterX() const { return x_; }

  private:
    TwoEuroFilter x_, y_, pressure_;
    PointerSample result_;
    float reportRate_;
    float dampening_, dampeningSpeed_;
};

}  // namespace tamborelle
