// What the canvas view reads of and asks of the journal viewer that owns it: its
// readiness, the user-placed origin and pointer positions, the preferences the
// view and its cursors honour, and the calls the view makes after it moved. The
// viewer implements this; the canvas view sees nothing else of it.
#pragma once

#include <functional>

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

class CanvasViewViewerLink {
  public:
    virtual ~CanvasViewViewerLink() = default;

    // The journals are still loading.
    virtual bool JournalsNotReady() const = 0;
    // The page is shown but takes no strokes yet (the program's start-up has
    // not settled): the view keeps its busy spinner turning over the page.
    virtual bool StrokesHeld() const = 0;
    // The journal list holds at least one journal.
    virtual bool AnyJournalLoaded() const = 0;
    // Makes pending journals ready (before a zoom or rotation the user asked for).
    virtual void MakeJournalsReady() = 0;
    // The point the dial zooms and turns the page about, in page pixels: the
    // origin the user placed, or the pen while the dial follows it.
    virtual DoublePoint DialTransformOrigin() const = 0;
    // The pen's last position in page pixels, and the pointer's in view DIPs.
    virtual DoublePoint LastPenPagePosition() const = 0;
    virtual DoublePoint LastPointerPosition() const = 0;
    // "BrushCursorVisible".
    virtual bool BrushCursorVisible() const = 0;

    // Stops the journal navigator's animation (with the complete flag).
    virtual void StopNavigatorAnimation() = 0;
    // Tells the pointer consumers that the view moved, so that smoothing and
    // snapping read its transform again.
    virtual void NotifyConsumersViewChanged(int viewId) = 0;
    // Runs work on the interface thread later, at high priority.
    virtual void PostToInterfaceThread(std::function<void()> work) = 0;
};

}  // namespace tamborelle
