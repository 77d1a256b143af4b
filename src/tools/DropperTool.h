// The dropper: picks the page colour under the pointer into the colour
// palette's current well while the pen moves, shows it in a loupe, and lets
// the other canvas view follow the pointer at a higher zoom. The well's edit
// lock is held for the gesture so that other editors leave the well alone,
// and given back exactly once.
#pragma once

#include <cstdint>
#include <memory>

#include "core/color/TRGBColor.h"
#include "input/PointerEventConsumer.h"
#include "tools/ImageTool.h"
#include "tools/OneShotToolLinks.h"

namespace tamborelle {

class ColorWell;
class GPUResources;

class DropperTool final : public ImageTool {
  public:
    DropperTool(std::shared_ptr<ToolViewerLink> viewer, std::shared_ptr<ToolGraphicsLink> graphics,
                std::shared_ptr<OneShotViewerLink> oneShot, std::shared_ptr<GPUResources> gpu);
    static std::shared_ptr<DropperTool> Make(std::shared_ptr<ToolViewerLink> viewer,
                                             std::shared_ptr<ToolGraphicsLink> graphics,
                                             std::shared_ptr<OneShotViewerLink> oneShot,
                                             std::shared_ptr<GPUResources> gpu);

    ToolType GetToolType() const override { return ToolType::Dropper; }
    bool CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) override;
    void UpdateCursor(const PointerSample& sample) override;

    // The page colour under the view point of view, read through the current
    // journal; its view id, or kNoCanvasView (colour and page point untouched)
    // when the view does not contain the point.
    int SampleColorAt(const StrokeCanvasViewLink& view, const DoublePoint& viewPoint, TRGBColor& color,
                      DoublePoint& pagePoint) const;
    // Counts a finished pick on the current page (counters 8 and 9) when the
    // journal and the page are idle, and marks the journal modified.
    void CountPick() const;

    const std::shared_ptr<OneShotViewerLink>& OneShot() const { return oneShot_; }
    const std::shared_ptr<ToolViewerLink>& Viewer() const { return viewer_; }
    void Redraw() const { RequestRedraw(); }

  private:
    std::shared_ptr<OneShotViewerLink> oneShot_;
    std::shared_ptr<GPUResources> gpu_;
};

class DropperToolEventConsumer final : public PointerEventConsumer {
  public:
    // The zoom of the view under the pointer below which the other view follows.
    static constexpr float kFollowZoomLimit = 8.0f;
    // The lock bits the dropper takes: every edit kind.
    static constexpr std::uint32_t kLockBits = 63;

    DropperToolEventConsumer(std::shared_ptr<DropperTool> tool, std::shared_ptr<ColorWell> well,
                             std::uint32_t pointerId, PointerDeviceKind deviceKind);
    ~DropperToolEventConsumer() override;
    DropperToolEventConsumer(const DropperToolEventConsumer&) = delete;
    DropperToolEventConsumer& operator=(const DropperToolEventConsumer&) = delete;

    bool IsStrokeConsumer() const override { return false; }
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnHoverMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override;
    bool OnMovedBatchWithData(const PointerSamples& samples, const PointerSample* data,
                              PointerEventConsumerRef& next) override;
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;
    void OnViewChanged(int viewId) override;
    bool GetFocusPoint(DoublePoint& point) override;

    std::uint32_t HeldLockBits() const { return heldLockBits_; }
    int FollowedViewId() const { return followedViewId_; }
    const TRGBColor& CurrentColor() const { return currentColor_; }

  private:
    // Samples under the pointer into the well; the view id that held the point.
    int SamplingStep(const DoublePoint& viewPoint);
    void FollowViewStep(int viewId, bool leaving);
    void StartFollowing(int viewId);
    void StopFollowing();
    void GiveBackLock();
    void Unbind(PointerEventConsumerRef& next);

    StrokeViewTransform savedTransform_;
    std::uint32_t heldLockBits_ = 0;
    std::shared_ptr<ColorWell> well_;
    std::int32_t changeCode_ = 0;
    std::shared_ptr<DropperTool> tool_;
    std::shared_ptr<StrokeCanvasViewLink> followedView_;
    TRGBColor currentColor_;
    DoublePoint lastPagePoint_{-100000.0, -100000.0};
    DoublePoint lastPointerPosition_;
    int followedViewId_ = kNoCanvasView;
    bool following_ = false;
    bool focusValid_ = false;
    std::uint32_t pointerId_;
    PointerDeviceKind deviceKind_;
};

}  // namespace tamborelle
