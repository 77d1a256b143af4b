// The common base of the filters a brush stroke passes through between the
// consumer that receives the raw samples and the one that paints: the
// stabilizers, and the curve fitter that always ends the chain.
#pragma once

#include <cstdint>
#include <memory>

#include "input/PointerEventConsumer.h"
#include "input/StrokeFilterContext.h"

namespace tamborelle {

class PointerEventFilterProcessor : public std::enable_shared_from_this<PointerEventFilterProcessor> {
  public:
    enum class State : std::int32_t { Idle = 0, Armed = 1, Drawing = 2, Lifting = 3, Ended = 4 };

    virtual ~PointerEventFilterProcessor() = default;

    // Called by the chain's owner after each processed sample.
    virtual void AfterSample() {}
    virtual void Replay(PointerEventConsumerRef& sink, PointerEventConsumerRef& next) = 0;
    virtual void Tick(PointerEventConsumerRef& sink) {
        if (sink) {
            sink->OnTick();
        }
    }
    // Takes a sample into the filter's memory without emitting anything.
    virtual void Prime(const PointerSample& sample, const StrokeFilterContext& context, float t) = 0;
    // The entry point of a chain. insideFlag may be set by a stabilizer.
    virtual bool ProcessSample(const PointerSample& sample, PointerEventConsumerRef& sink,
                               PointerEventConsumerRef& next, const StrokeFilterContext& context,
                               bool* insideFlag, float t) = 0;
    virtual void ForwardDrawingNotice(PointerEventConsumerRef& sink, PointerEventConsumerRef& next);
    virtual void ForwardNewestPoint(PointerEventConsumerRef& sink) = 0;
    virtual void Reset();
    virtual bool IsEnded() const { return state_ == State::Ended; }
    virtual bool NeedsFlush() const { return state_ != State::Idle && state_ != State::Ended; }
    virtual bool HasStarted() const { return state_ > State::Armed; }
    virtual bool IsBefore(double time) const = 0;
    // Drives the stroke to its end, emitting what is still pending.
    virtual void Finish(PointerEventConsumerRef& sink, PointerEventConsumerRef& next) = 0;

    State GetState() const { return state_; }

  protected:
    virtual bool FilterStep(const PointerSample& sample, PointerEventConsumerRef& sink,
                            PointerEventConsumerRef& next, bool force) = 0;

    State state_ = State::Idle;
    bool hasPrevious_ = false;
};

}  // namespace tamborelle
