// Defaults shared by every filter of a stroke's chain.
#include "input/PointerEventFilterProcessor.h"

namespace tamborelle {

// Drops the notice in every state but Drawing, so an Armed or Lifting stroke sends none.
void PointerEventFilterProcessor::ForwardDrawingNotice(PointerEventConsumerRef& sink,
                                                       PointerEventConsumerRef& next) {
    if (!sink || state_ != State::Drawing) {
        return;
    }
    CallThroughNext(sink, next, [](PointerEventConsumer& c, PointerEventConsumerRef& n) {
        c.OnPressFiltered(n);
        return true;
    });
}

// Clearing hasPrevious_ makes the next sample count as a stroke's first.
void PointerEventFilterProcessor::Reset() {
    state_ = State::Idle;
    hasPrevious_ = false;
}

}  // namespace tamborelle
