// What the renderer's pointer, wheel, dial and timer handlers need of the
// controller (the journal viewer implements it through its forwarder).
#pragma once

#include <array>
#include <memory>

#include "core/geometry/DoublePoint.h"
#include "engine/ViewerDialMenu.h"
#include "input/PointerEventRouter.h"
#include "platform/input/PlatformPointer.h"

namespace tamborelle {

class PointerDeviceManager;

// The three dial menus (page editing, journal picking, page turning, in this
// order; any may be missing) and which of them belongs to the current view
// mode (-1: none, as in the transition between journals and pages).
struct DialMenuSet {
    std::array<std::shared_ptr<ViewerDialMenu>, 3> menus;
    int current = -1;
};

class RendererInputLink : public PointerRoutingLink {
  public:
    virtual PointerDeviceManager& PointerDevices() = 0;
    virtual void StampActivity() = 0;
    // No pointer is bound: no tool may stay stuck in an interaction.
    virtual void ClearStuckInteractions() = 0;
    // A pointer was cancelled, lost its capture or left the window.
    virtual void HandlePointerLeft(PointerEventKind kind, bool touch) = 0;
    virtual void HandlePointerWheelChanged(const platform::PlatformWheelEvent& wheel) = 0;
    // After each pointer event that reached the handlers' consumer step.
    virtual void NotifyDialOfPointerEvent() = 0;

    // The start-up loads and shader groups have ended (a shader group that
    // failed was reported; the program goes on without it).
    virtual bool StartupResourcesSettled() const = 0;

    // The timers.
    virtual void MakeJournalsReady() = 0;
    virtual void TickViewGestures() = 0;
    virtual void AutoSaveJournals() = 0;
    // Frees the memory of pages left behind whose files are current.
    virtual void ReleasePagesLeftBehind() = 0;

    // The dial.
    virtual DialMenuSet DialMenus() const = 0;
    // Where the dial rests on the screen before each dial event (zero while it does not).
    virtual void SetDialContactPlace(const DoublePoint& /*position*/, const DoubleRect& /*bounds*/) {}
    virtual void HandleDialControlAcquired(bool contact, const DoublePoint& contactDelta) = 0;
    virtual void HandleDialButtonClicked(bool contact, const DoublePoint& contactDelta) = 0;
    virtual void HandleDialContactEnded() = 0;
    // The dial was set on the screen (after the menus were told).
    virtual void HandleDialScreenContactStarted() {}
    virtual void HandleDialRotationChanged(double degrees, const DoublePoint& contactDelta, bool contact,
                                           bool buttonPressed) = 0;
};

}  // namespace tamborelle
