// TransformTool: the tool of tool type 12. Made current it opens a transform of
// the current layer (inside the selection when there is one) on the viewer's
// current page, or resumes the one the page holds, and puts a
// TransformCanvasOverlay over each canvas view, both drawing one
// TransformModel. Leaving it (another tool, accept, a page turn, leaving page
// editing) commits the transform as one undo step on the page it was opened
// on; dismissing it (a switch without notice) puts the layer back. An empty
// layer leaves the tool current with no overlay; the next press tries again.
// A finger off the handles pans the view.
#pragma once

#include <memory>

#include "journal/Journal.h"
#include "overlays/transform/TransformKeys.h"
#include "overlays/transform/TransformModel.h"
#include "tools/ImageTool.h"

namespace tamborelle {

class GPUResources;
class JournalViewer;
class JournalViewerForwarder;
class TamborelleDocument;

class TransformTool final : public ImageTool {
  public:
    TransformTool(std::shared_ptr<ToolViewerLink> viewer, std::shared_ptr<ToolGraphicsLink> graphics,
                  std::shared_ptr<JournalViewerForwarder> journalViewer);
    ~TransformTool() override;

    ToolType GetToolType() const override { return ToolType::Transform; }
    bool IsTransformTool() const override { return true; }
    bool IsEditingTool() const override { return true; }
    bool IsAvailable() const override;
    bool HasPendingWork() const override { return model_ != nullptr; }
    // An unforced switch waits for the handle or move gesture to end.
    bool CanDeactivate() const override { return !model_ || !model_->Interacting(); }
    void Deactivate(bool) override { End(true); }
    void DeactivateLocked(bool) override;
    void Cancel(bool) override { End(true); }
    void Abandon() override { End(false); }
    bool Activate() override;
    // Left for another tool: its palette hides.
    void Deselected() override;
    bool CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) override;

    // Opens (or resumes) a transform of the current layer of the viewer's
    // current page and shows its overlays: true when one is open. A placed
    // picture's new layer is started this way with the tool current.
    bool StartOnCurrentLayer();
    // Ends the open transform: commit keeps the placed pixels (one undo step),
    // otherwise the layer is put back. Nothing without an open transform.
    void End(bool commit);
    // The arrow and digit keys while the tool is current; false when not handled.
    bool HandleKey(const platform::AcceleratorKeyRecord& key);

    // The open transform's model (null without one).
    const std::shared_ptr<TransformModel>& Model() const { return model_; }
    const std::shared_ptr<TamborelleDocument>& Page() const { return page_; }

  private:
    std::shared_ptr<JournalViewer> Viewer() const;
    void ShowOverlays();
    void HideOverlays();
    void SetLayerOpacityFromDigit(int digit);

    std::shared_ptr<JournalViewerForwarder> journalViewer_;
    std::shared_ptr<Journal> journal_;
    std::shared_ptr<TamborelleDocument> page_;
    std::shared_ptr<TransformModel> model_;
    TransformOpacityDigits digits_;
};

// Installs the maker of the selection tools and of the transform tool in the
// tool state (start-up, before the viewer makes its tools).
void RegisterModeTools();

}  // namespace tamborelle
