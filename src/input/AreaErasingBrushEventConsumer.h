// The eraser's consumer when area erasing is available. Within its first half
// second a gesture is decided: a quick move of more than 3 millimetres becomes
// a normal eraser stroke, handed to an inner smoothing consumer as if it had
// received the press and the moves itself; a pointer held within 3 millimetres
// for longer becomes an area erase, whose path is a closed outline whose
// enclosed area is erased live and committed at the release.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "input/SmoothingBrushEventConsumer.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class AreaErasingBrushEventConsumer : public PointerEventConsumer {
    struct Token {};

  public:
    static std::shared_ptr<AreaErasingBrushEventConsumer> Create(
        std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<SmoothingCanvasViewLink> canvasView,
        std::shared_ptr<StrokeToolLink> tool, std::shared_ptr<SmoothingBrushEventConsumer> inner,
        const DoublePoint& position, std::uint32_t pointerId, PointerDeviceKind deviceKind,
        std::shared_ptr<AreaEraserLink> areaEraser);
    AreaErasingBrushEventConsumer(Token, std::shared_ptr<SmoothingViewerLink> viewer,
                                  std::shared_ptr<SmoothingCanvasViewLink> canvasView,
                                  std::shared_ptr<StrokeToolLink> tool,
                                  std::shared_ptr<SmoothingBrushEventConsumer> inner,
                                  const DoublePoint& position, std::uint32_t pointerId,
                                  PointerDeviceKind deviceKind, std::shared_ptr<AreaEraserLink> areaEraser);
    ~AreaErasingBrushEventConsumer() override;
    AreaErasingBrushEventConsumer(const AreaErasingBrushEventConsumer&) = delete;
    AreaErasingBrushEventConsumer& operator=(const AreaErasingBrushEventConsumer&) = delete;

    bool WantsIntermediatePoints() const override { return true; }
    bool IsStrokeConsumer() const override { return true; }
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnHoverMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override;
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;
    void OnTick() override;
    bool IsUpdateDue() override;
    // To the smoothed stroke while there is one.
    void OnFrameStarted() override;

    bool IsAreaMode() const;
    bool IsErasing() const;
    double Threshold() const { return threshold_; }

  private:
    double Elapsed() const;
    double DistanceOf(const PointerSample& sample) const;
    void StartErasing();
    bool HandOver(PointerEventConsumerRef& next);
    void Conclude();
    void Update(bool fromTick);

    std::uint32_t pointerId_;
    PointerDeviceKind deviceKind_;
    mutable platform::LeveledRecursiveMutex<platform::LockLevel::EraserInput> lock_;
    std::shared_ptr<SmoothingViewerLink> viewer_;
    std::shared_ptr<SmoothingCanvasViewLink> canvasView_;
    std::shared_ptr<StrokeToolLink> tool_;
    std::shared_ptr<SmoothingBrushEventConsumer> inner_;
    PointerSamples held_;
    PointerSample press_;
    bool areaMode_ = false;
    std::shared_ptr<AreaEraserLink> areaEraser_;
    double threshold_;
    double startTime_;
    double farthest_ = 0.0;
    DoublePoint pressPosition_;
    bool erasing_ = false;
    bool finished_ = false;
};

}  // namespace tamborelle
