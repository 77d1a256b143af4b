// The black-hole consumer.
#include "input/PointerEventConsumer.h"

namespace tamborelle {

std::shared_ptr<BlackHoleEventConsumer> BlackHoleEventConsumer::Create(std::uint32_t pointerId,
                                                                       PointerDeviceKind deviceKind) {
    return std::make_shared<BlackHoleEventConsumer>(pointerId, deviceKind);
}

bool BlackHoleEventConsumer::OnPressed(const PointerSample&, PointerEventConsumerRef& next) {
    next = shared_from_this();  // raises std::bad_weak_ptr when not owned by a shared pointer
    return true;
}

bool BlackHoleEventConsumer::OnReleased(const PointerSample&, PointerEventConsumerRef& next) {
    next.reset();
    return true;
}

bool BlackHoleEventConsumer::OnCanceled(const PointerSample&, PointerEventConsumerRef& next) {
    next.reset();
    return false;
}

bool BlackHoleEventConsumer::OnCaptureLost(const PointerSample&, PointerEventConsumerRef& next) {
    next.reset();
    return false;
}

bool BlackHoleEventConsumer::OnExited(const PointerSample&, PointerEventConsumerRef& next) {
    next.reset();
    return false;
}

}  // namespace tamborelle
