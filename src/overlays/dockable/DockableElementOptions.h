// DockableElementOptions: which gestures an element of a palette takes, nine
// switches in their record order, mapped onto the gesture router's settings.
#pragma once

#include "view/CanvasViewGestureRouter.h"

namespace tamborelle {

struct DockableElementOptions {
    bool tap = false;
    bool doubleTap = false;
    bool drag = false;
    bool hold = false;  // hold, also with the mouse
    bool rightTap = false;
    bool scale = false;
    bool translate = false;  // both axes
    bool rotate = false;
    bool inertia = false;  // for the enabled manipulations

    constexpr DockableElementOptions() = default;
    // The eight switches in the constructor's own order; inertia is always off.
    constexpr DockableElementOptions(bool tap_, bool doubleTap_, bool drag_, bool translate_, bool scale_,
                                     bool rotate_, bool rightTap_, bool hold_)
        : tap(tap_),
          doubleTap(doubleTap_),
          drag(drag_),
          hold(hold_),
          rightTap(rightTap_),
          scale(scale_),
          translate(translate_),
          rotate(rotate_) {}

    // The sets the icons use.
    static constexpr DockableElementOptions TapOnly() {
        return {true, false, false, false, false, false, false, false};
    }
    static constexpr DockableElementOptions TapAndRightTap() {
        return {true, false, false, false, false, false, true, false};
    }
    static constexpr DockableElementOptions TapHoldAndRightTap() {
        return {true, false, false, false, false, false, true, true};
    }

    GestureRouterOptions RouterOptions() const {
        GestureRouterOptions o;
        o.tap = tap;
        o.doubleTap = doubleTap;
        o.drag = drag;
        o.hold = hold;
        o.rightTap = rightTap;
        o.scale = scale;
        o.translate = translate;
        o.rotate = rotate;
        o.inertia = inertia && (scale || translate || rotate);
        return o;
    }
};

}  // namespace tamborelle
