// The stabilizers of a stroke's filter chain: each is a decorator in front of
// the next filter (finally the curve fitter) that smooths the raw view-space
// samples with its own step and hands every result on with the same context.
// Also the leash, which lets the pointer drag the brush point on a string, and
// the factory that makes the stabilizer of a chosen kind.
#pragma once

#include <memory>

#include "input/PointerEventFilterProcessor.h"
#include "input/StrokeSmoothingLinks.h"

namespace tamborelle {

class PointerEventStabilizer : public PointerEventFilterProcessor {
  public:
    PointerEventStabilizer(const SmoothingSettings& settings, float dpi);

    void Replay(PointerEventConsumerRef& sink, PointerEventConsumerRef& next) override;
    void Tick(PointerEventConsumerRef& sink) override;
    void Prime(const PointerSample&, const StrokeFilterContext&, float) override {}
    bool ProcessSample(const PointerSample& sample, PointerEventConsumerRef& sink,
                       PointerEventConsumerRef& next, const StrokeFilterContext& context, bool* insideFlag,
                       float t) override;
    void ForwardNewestPoint(PointerEventConsumerRef& sink) override;
    void Reset() override;
    bool IsEnded() const override;
    bool NeedsFlush() const override;
    bool HasStarted() const override;
    bool IsBefore(double time) const override;
    void Finish(PointerEventConsumerRef& sink, PointerEventConsumerRef& next) override;

    void SetNext(std::shared_ptr<PointerEventFilterProcessor> next) { next_ = std::move(next); }
    const std::shared_ptr<PointerEventFilterProcessor>& Next() const { return next_; }

    // The stabilizer's own work on one sample: appends zero or more results to
    // output; flush marks the stroke's last sample; hold reports a sample
    // withheld, for which the chain below replays its last one.
    virtual bool FilterStep(const PointerSample& sample, PointerSamples& output, bool flush, bool* insideFlag,
                            bool& hold) = 0;

  protected:
    // The fitter's step does not apply to a stabilizer.
    bool FilterStep(const PointerSample&, PointerEventConsumerRef&, PointerEventConsumerRef&, bool) final {
        return false;
    }

    const SmoothingSettings& Switches() const { return switches_; }
    // Hands a sample on to the next filter (there must be one) under the
    // context and t of the newest sample this stabilizer was given.
    void ForwardToNext(const PointerSample& sample, PointerEventConsumerRef& sink,
                       PointerEventConsumerRef& next);

  private:
    SmoothingSettings switches_;  // only the five smoothing switches are meaningful
    float dpi_;
    float t_ = 0.0f;
    StrokeFilterContext context_;
    std::shared_ptr<PointerEventFilterProcessor> next_;
    PointerSamples output_;  // reused for every step
};

class PointerEventLeashDraggingStabilizer final : public PointerEventStabilizer {
  public:
    PointerEventLeashDraggingStabilizer(std::shared_ptr<SmoothingViewerLink> viewer,
                                        std::shared_ptr<SmoothingCanvasViewLink> canvasView,
                                        float leashLengthInMM, float dpi);

    using PointerEventStabilizer::FilterStep;
    bool FilterStep(const PointerSample& sample, PointerSamples& output, bool flush, bool* insideFlag,
                    bool& hold) override;
    void AfterSample() override;
    void Reset() override;
    void Finish(PointerEventConsumerRef& sink, PointerEventConsumerRef& next) override;

    const PointerSample& Anchor() const { return anchor_; }
    // The leash length in view pixels (96 per inch).
    double LengthInViewPixels() const;

  private:
    void HideLeash();

    std::shared_ptr<SmoothingViewerLink> viewer_;
    std::shared_ptr<SmoothingCanvasViewLink> canvasView_;
    float lengthMm_;
    PointerSample anchor_;
    PointerSample lastOutput_;
};

// The stabilizer of settings.InputSmoothingType, or empty for a kind outside 0 to 8.
std::shared_ptr<PointerEventStabilizer> MakePointerEventStabilizer(
    std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<SmoothingCanvasViewLink> canvasView,
    const SmoothingSettings& settings, float dpi, float reportRate);

std::shared_ptr<PointerEventLeashDraggingStabilizer> MakePointerEventLeashDraggingStabilizer(
    std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<SmoothingCanvasViewLink> canvasView,
    float leashLengthInMM, float dpi);

// The chain of a stroke from the two switches: leash, stabilizer, fitter.
std::shared_ptr<PointerEventFilterProcessor> MakeStrokeFilterChain(
    std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<SmoothingCanvasViewLink> canvasView,
    const StrokeSmoothingPreferences& preferences, float dpi, float reportRate,
    std::shared_ptr<PointerEventFilterProcessor> curveFitter);

}  // namespace tamborelle
