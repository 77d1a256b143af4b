// Scripted pointer contacts for input tests: samples of a contact, and a player
// that drives a script of presses, moves and releases by pointer id through
// the consumers each press binds (the way the platform's pointer handlers do).
// How a press is routed is the caller's: the canvas view, the viewer, ...
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "core/geometry/DoublePoint.h"
#include "input/PointerEventConsumer.h"
#include "input/PointerSample.h"

namespace tamborelle::test {

inline PointerSample ContactSample(std::uint32_t id, PointerDeviceKind kind, const DoublePoint& at,
                                   bool contact, PointerEventKind event, std::uint64_t microseconds = 0) {
    PointerSample s;
    s.Data.PointerId = id;
    s.Data.DeviceKind = kind;
    s.Data.Position = at;
    s.Data.IsInContact = contact;
    s.Data.IsLeftButtonPressed = contact;
    s.Data.EventKind = event;
    s.Data.Pressure = contact ? 0.5f : 0.0f;
    s.Data.Timestamp = microseconds;
    return s;
}

// One step of a script: contact id goes down, moves or lifts at a view point,
// dtMs after the step before.
struct ContactStep {
    ContactStep(char step, std::uint32_t pointer, DoublePoint point, int afterMs = 8)
        : op(step), id(pointer), at(point), dtMs(afterMs) {}
    ContactStep(char step, std::uint32_t pointer, double x, double y, int afterMs = 8)
        : ContactStep(step, pointer, DoublePoint{x, y}, afterMs) {}

    char op;  // 'd' down, 'm' move, 'u' up
    std::uint32_t id;
    DoublePoint at;
    int dtMs;
};

class ContactScriptPlayer {
  public:
    // Routes a press and binds its consumer; false ends the script.
    using Press = std::function<bool(const PointerSample&, PointerEventConsumerRef&)>;

    explicit ContactScriptPlayer(Press press) : press_(std::move(press)) {}

    // Plays the steps, advancing clock (microseconds) by each step's delay and
    // stamping the samples with it. A move or release of a contact whose press
    // bound nothing goes nowhere.
    void Play(const std::vector<ContactStep>& script, PointerDeviceKind kind, std::uint64_t& clock) {
        for (const ContactStep& step : script) {
            clock += static_cast<std::uint64_t>(step.dtMs) * 1000u;
            const PointerSample s = ContactSample(step.id, kind, step.at, step.op != 'u',
                                                  step.op == 'd'   ? PointerEventKind::Pressed
                                                  : step.op == 'm' ? PointerEventKind::ContactMove
                                                                   : PointerEventKind::Released,
                                                  clock);
            PointerEventConsumerRef& binding = bindings_[step.id];
            if (step.op == 'd') {
                binding.reset();
                if (!press_(s, binding)) {
                    return;
                }
            } else if (binding) {
                PointerEventConsumerRef next = binding;
                if (step.op == 'm') {
                    binding->OnMoved(s, next);
                } else {
                    binding->OnReleased(s, next);
                }
                binding = next;
            }
        }
    }

  private:
    Press press_;
    std::map<std::uint32_t, PointerEventConsumerRef> bindings_;
};

}  // namespace tamborelle::test
