// The last filter of every brush stroke: fits a uniform cubic B-spline through
// the incoming samples, maps them from view to page space, resamples each span
// at about one sample per page pixel, decides when the stroke really begins and
// ends, and emits pressed, moved and released events to the inner consumer.
// One fitter exists per pointer; its output list is reused so that the steady
// state of a stroke does not allocate.
#pragma once

#include <array>

#include "input/PointerEventFilterProcessor.h"

namespace tamborelle {

class PointerEventCurveFitter final : public PointerEventFilterProcessor {
  public:
    PointerEventCurveFitter();

    void Replay(PointerEventConsumerRef& sink, PointerEventConsumerRef& next) override;
    void Prime(const PointerSample& sample, const StrokeFilterContext& context, float t) override;
    bool ProcessSample(const PointerSample& sample, PointerEventConsumerRef& sink,
                       PointerEventConsumerRef& next, const StrokeFilterContext& context, bool* insideFlag,
                       float t) override;
    void ForwardNewestPoint(PointerEventConsumerRef& sink) override;
    void Reset() override;
    bool IsBefore(double time) const override;
    void Finish(PointerEventConsumerRef& sink, PointerEventConsumerRef& next) override;

    // The sample mapped into page space as ProcessSample and Prime map it.
    static PointerSample MapToPage(const PointerSample& sample, const StrokeFilterContext& context, float t);

    // The uniform cubic B-spline weights of the four control samples at s.
    static std::array<double, 4> BasisWeights(double s);

  protected:
    bool FilterStep(const PointerSample& sample, PointerEventConsumerRef& sink, PointerEventConsumerRef& next,
                    bool force) override;

  private:
    void Shift(const PointerSample& sample);
    void PushIntoWindow(const PointerSample& sample);
    void EmitSegment(PointerEventConsumerRef& sink, PointerEventConsumerRef& next);
    PointerSample OutputFrom(const PointerSample& control) const;

    PointerSample lastInput_;
    PointerSamples output_;
    std::array<PointerSample, 4> window_;  // P0 (oldest) .. P3 (newest)
};

}  // namespace tamborelle
