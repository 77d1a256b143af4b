// The three tools that move the canvas view with a single pointer: the pan
// tool drags the page, the zoom tool zooms by dragging sideways (150 % per 100
// DIPs) or by a click (x2, x0.5 with Alt), the canvas rotate tool turns the
// page about the view's rotation pivot. Zoom and rotation run through gravity
// wells of their own, so that zoom levels and right angles can be felt. Each
// press makes a consumer that does the work until the pointer lets go.
#pragma once

#include <memory>

#include "core/geometry/DoublePoint.h"
#include "input/PointerEventConsumer.h"
#include "tools/ImageTool.h"
#include "view/CanvasGravityWells.h"

namespace tamborelle {

class CanvasView;
class CanvasViewInputLink;

class NavigationTool : public ImageTool {
  public:
    using ImageTool::ImageTool;
    bool IsNavigationTool() const override { return true; }
    // Declines while a tool is busy or without the contact (left-button) flag;
    // otherwise binds the consumer of the gesture and hands it the press.
    bool CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) override;
    // The cursor while the pointer hovers over the canvas.
    virtual void Hover(CanvasView& view, const PointerSample& sample) = 0;

  protected:
    virtual PointerEventConsumerRef MakeConsumer(const std::shared_ptr<CanvasView>& view,
                                                 const PointerSample& sample) = 0;
};

class PanTool final : public NavigationTool {
  public:
    using NavigationTool::NavigationTool;
    ToolType GetToolType() const override { return ToolType::Pan; }
    bool IsPanTool() const override { return true; }
    void Hover(CanvasView& view, const PointerSample& sample) override;

  protected:
    PointerEventConsumerRef MakeConsumer(const std::shared_ptr<CanvasView>& view,
                                         const PointerSample& sample) override;
};

class ZoomTool final : public NavigationTool {
  public:
    using NavigationTool::NavigationTool;
    ToolType GetToolType() const override { return ToolType::Zoom; }
    void Hover(CanvasView& view, const PointerSample& sample) override;

  protected:
    PointerEventConsumerRef MakeConsumer(const std::shared_ptr<CanvasView>& view,
                                         const PointerSample& sample) override;
};

class CanvasRotateTool final : public NavigationTool {
  public:
    using NavigationTool::NavigationTool;
    ToolType GetToolType() const override { return ToolType::CanvasRotate; }
    bool IsCanvasRotateTool() const override { return true; }
    void Hover(CanvasView& view, const PointerSample& sample) override;

  protected:
    PointerEventConsumerRef MakeConsumer(const std::shared_ptr<CanvasView>& view,
                                         const PointerSample& sample) override;
};

// What the three consumers share: the view and the tool, the active flag and
// the focus point; destruction gives the tool's interacting flag back.
class NavigationToolEventConsumer : public PointerEventConsumer {
  public:
    NavigationToolEventConsumer(std::shared_ptr<CanvasView> view, std::shared_ptr<ImageTool> tool,
                                std::uint32_t pointerId, PointerDeviceKind kind);
    ~NavigationToolEventConsumer() override;

    bool IsStrokeConsumer() const override { return false; }
    bool OnHoverMoved(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override;
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool GetFocusPoint(DoublePoint& point) override;
    bool Active() const { return active_; }

  protected:
    CanvasViewInputLink& Input() const;
    // The end of every gesture: the tool's temporary use and interacting flag
    // end, the cursor follows the pointer, the binding is cleared.
    void Finish(const PointerSample& sample, PointerEventConsumerRef& next);
    bool Cancel(PointerEventConsumerRef& next);
    // Starts the times of a drag at the press.
    void StartTiming(const PointerSample& press);
    // Seconds since the press by the samples' clock.
    double SinceSamplePress(const PointerSample& sample) const;
    // While a drag rests for more than half a second, feeds the well once more
    // (so that holding still near a snap value captures it).
    void RefeedRestingWell(GravityWell& well, float current, float change);
    // Records a move: its sample time and the view's gesture clock.
    void NoteMove(const PointerSample& sample);

    CanvasView& View() const { return *view_; }
    std::uint32_t PointerId() const { return pointerId_; }
    // The page point the gesture is about, reported while it is active.
    void SetFocus(const DoublePoint& focus) { focus_ = focus; }
    void Activate() { active_ = true; }
    // Whether the pointer has gone far enough for a drag.
    bool Moved() const { return moved_; }
    void SetMoved(bool moved) { moved_ = moved; }

  private:
    std::shared_ptr<CanvasView> view_;
    std::shared_ptr<ImageTool> tool_;
    std::uint32_t pointerId_;
    PointerDeviceKind kind_;
    bool active_ = false;
    bool moved_ = false;
    DoublePoint focus_;
    std::uint64_t pressTimestamp_ = 0;
    std::uint64_t lastTimestamp_ = 0;
    double startTime_ = 0.0;
    double lastEventTime_ = 0.0;
};

class PanToolEventConsumer final : public NavigationToolEventConsumer {
  public:
    using NavigationToolEventConsumer::NavigationToolEventConsumer;
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;

  private:
    DoublePoint last_;
};

class ZoomToolEventConsumer final : public NavigationToolEventConsumer {
  public:
    // Horizontal travel that turns a click into a drag (DIPs).
    static constexpr double kDragDistance = 10.0;
    // A drag zooms by this factor per 100 DIPs to the right.
    static constexpr double kZoomPerHundred = 1.5;

    ZoomToolEventConsumer(std::shared_ptr<CanvasView> view, std::shared_ptr<ImageTool> tool,
                          std::uint32_t pointerId, PointerDeviceKind kind);
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    void OnTick() override;

  private:
    void ShowCursor(const DoublePoint& at);

    CanvasZoomGravityWell well_;
    DoublePoint press_;
    DoublePoint last_;
    bool zoomIn_ = true;
};

class CanvasRotateToolEventConsumer final : public NavigationToolEventConsumer {
  public:
    static constexpr double kDragDistance = 10.0;

    CanvasRotateToolEventConsumer(std::shared_ptr<CanvasView> view, std::shared_ptr<ImageTool> tool,
                                  std::uint32_t pointerId, PointerDeviceKind kind);
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    void OnTick() override;

    // The angle of p about c in degrees, 0 pointing up and growing clockwise,
    // in [0, 360); 0 when p is c.
    static double AngleAbout(const DoublePoint& p, const DoublePoint& c);

  private:
    CanvasRotationGravityWell well_;
    DoublePoint pivot_;
    DoublePoint press_;
    DoublePoint last_;
};

}  // namespace tamborelle
