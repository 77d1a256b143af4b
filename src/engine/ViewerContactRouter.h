// The journal viewer's contact router: where a new contact goes (an overlay,
// the navigator outside page editing, the canvas view under it with the tool
// the tool state chose), the tools' contacts on the canvas views (the eraser
// end, a press, a touch that turned out to paint, a tap), and where a wheel
// step goes. It answers each canvas view's input questions through a
// CanvasViewInputLink of its own (one per view, holding the viewer and the
// view weakly). Owned by the viewer; interface thread.
#pragma once

#include <memory>

#include "input/PointerEventConsumer.h"
#include "platform/input/PlatformPointer.h"

namespace tamborelle {

class CanvasView;
class CanvasViewInputLink;
class ImageTool;
class JournalViewer;
class ViewOverlay;

class ViewerContactRouter {
  public:
    explicit ViewerContactRouter(std::weak_ptr<JournalViewer> viewer) : viewer_(std::move(viewer)) {}

    // A new contact: true when a consumer was bound (a swallowed one included).
    bool RoutePointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer);
    // A wheel step: to the overlay under it, else in page editing to the canvas
    // view under it (main, then magnifier), else to the navigator.
    void HandlePointerWheelChanged(const platform::PlatformWheelEvent& wheel);
    // The input link handed to a canvas view (one for each view).
    std::shared_ptr<CanvasViewInputLink> InputFor(const std::shared_ptr<CanvasView>& view);

  private:
    class ViewInput;

    // A new contact on a canvas view, with the tool the tool state chose for it:
    // the view decides what the contact is (the eraser end, the tool's press,
    // or a touch contact of its gesture).
    bool BeginViewContact(CanvasView& view, const PointerSample& sample, PointerEventConsumerRef& consumer,
                          const std::shared_ptr<ImageTool>& tool);
    // The tool's consumer for a contact on the view (a touch through the tool
    // state, a paint tool with the current colour).
    static bool BeginToolContact(JournalViewer& viewer, CanvasView& view, const PointerSample& sample,
                                 PointerEventConsumerRef& consumer, const std::shared_ptr<ImageTool>& tool);
    // A press of the pen's eraser end: the tool state's eraser-end tool takes it
    // as its function says; false when no tool is assigned to that end.
    bool BeginEraserContact(JournalViewer& viewer, CanvasView& view, const PointerSample& sample,
                            PointerEventConsumerRef& consumer) const;
    // The consumer of the current tool for a press the view makes up or held
    // back (a tap, a touch that turned out to paint).
    static PointerEventConsumerRef MakeHeldBackConsumer(JournalViewer& viewer, CanvasView& view,
                                                        const PointerSample& sample);

    std::weak_ptr<JournalViewer> viewer_;
    std::shared_ptr<ViewInput> mainInput_;
    std::shared_ptr<ViewInput> magnifierInput_;
    // The tool chosen for the contact being routed.
    std::shared_ptr<ImageTool> contactTool_;
};

}  // namespace tamborelle
