// The delivery step of the renderer's pointer handlers: each platform pointer
// event becomes a sample through the device manager and goes to the consumer
// bound to its pointer; a press that no bound consumer takes, and a hover that
// none handles, go to the controller's routing. Whatever a consumer leaves in
// next is the binding. The gates around it (GPU readiness, the viewer's own
// steps) are the renderer's (TamborelleRenderer::OnPointerPressed and the rest).
#pragma once

#include "input/PointerDeviceManager.h"
#include "platform/input/PlatformPointer.h"

namespace tamborelle {

// What the handlers need of the controller.
class PointerRoutingLink {
  public:
    virtual ~PointerRoutingLink() = default;
    // Finds a consumer for a press; binding is the current one on entry.
    virtual bool RoutePointerPressed(const PointerSample& sample, PointerEventConsumerRef& binding) = 0;
    virtual void HandlePointerHover(const PointerSample& sample) = 0;
    virtual void HandlePointerEntered(const PointerSample& sample) = 0;
};

class PointerEventRouter final {
  public:
    PointerEventRouter(PointerDeviceManager& manager, PointerRoutingLink& routing)
        : manager_(manager), routing_(routing) {}

    void OnPointerEvent(const platform::PlatformPointerEvent& event);
    // Whether the last event was marked handled.
    bool LastHandled() const { return handled_; }

  private:
    void Pressed(const PointerSample& sample);
    void Moved(const platform::PlatformPointerEvent& event);
    void Ended(platform::PlatformPointerEventType type, const PointerSample& sample);
    // Calls the bound consumer through next and stores a changed binding;
    // a consumer's exception leaves the binding as it was.
    template <typename Call>
    bool CallBound(std::uint32_t pointerId, Call&& call);
    PointerSample MakeSample(const platform::PlatformPointerPoint& point, PointerEventKind kind,
                             bool& accepted);

    PointerDeviceManager& manager_;
    PointerRoutingLink& routing_;
    bool handled_ = false;
};

}  // namespace tamborelle
