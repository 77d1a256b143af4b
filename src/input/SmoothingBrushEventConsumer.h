// The consumer of a smoothed brush stroke: every sample goes into the stroke's
// filter chain (leash, stabilizer, the pointer's curve fitter), which emits the
// fitted stroke to an inner base brush consumer that paints it. Around the
// chain it hands on the canvas view's transform with every sample and re-feeds
// the last sample when the view changes mid-stroke, holds back a touch press
// until the first move, keeps the consumer bound while the chain still needs
// flushing after the lift, and drives the brush cursor, the chrome and the
// pen haptics while drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "input/PointerEventFilterProcessor.h"
#include "input/StrokeSmoothingLinks.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class SmoothingBrushEventConsumer : public PointerEventConsumer {
    struct Token {};

  public:
    static std::shared_ptr<SmoothingBrushEventConsumer> Create(
        std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<SmoothingCanvasViewLink> canvasView,
        std::shared_ptr<StrokeToolLink> tool, std::shared_ptr<StrokeApplicatorLink> applicator,
        std::shared_ptr<PointerEventFilterProcessor> chain, std::uint32_t pointerId,
        PointerDeviceKind deviceKind, std::uint16_t toolType);
    SmoothingBrushEventConsumer(Token, std::shared_ptr<SmoothingViewerLink> viewer,
                                std::shared_ptr<SmoothingCanvasViewLink> canvasView,
                                std::shared_ptr<StrokeToolLink> tool,
                                std::shared_ptr<StrokeApplicatorLink> applicator,
                                std::shared_ptr<PointerEventFilterProcessor> chain, std::uint32_t pointerId,
                                PointerDeviceKind deviceKind, std::uint16_t toolType);
    ~SmoothingBrushEventConsumer() override;
    SmoothingBrushEventConsumer(const SmoothingBrushEventConsumer&) = delete;
    SmoothingBrushEventConsumer& operator=(const SmoothingBrushEventConsumer&) = delete;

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
    void OnViewChanged(int viewId) override;
    // To the brush consumer behind the chain.
    void OnFrameStarted() override;

    std::uint32_t PointerId() const { return pointerId_; }
    bool HasChain() const;
    bool IsPressHeld() const;

  private:
    struct View {
        AffineMatrix matrix;
        double rotation = 0.0;
    };
    View ReadView();
    void Store(const View& view);
    bool Feed(const PointerSample& sample, const View& previous, const View& current, float t,
              bool* inside = nullptr);
    void FeedHeldPress(const PointerSample& motionFrom);
    void CursorCondition(const PointerSample& sample);
    void UpdateHaptics(bool inside);
    void DropChain();
    void EndStroke();
    bool Abort(PointerEventConsumerRef& next);

    std::uint32_t pointerId_;
    PointerDeviceKind deviceKind_;
    // Recursive: a view change may arrive from inside an event operation on
    // the same thread (the view following the pen, the dial).
    mutable platform::LeveledRecursiveMutex<platform::LockLevel::SmoothingInput> lock_;
    AffineMatrix viewMatrix_;
    std::shared_ptr<PointerEventFilterProcessor> chain_;
    std::shared_ptr<SmoothingCanvasViewLink> canvasView_;
    std::shared_ptr<SmoothingViewerLink> viewer_;
    std::shared_ptr<StrokeToolLink> tool_;
    PointerEventConsumerRef inner_;
    PointerEventConsumerRef chainNext_;  // the chain's rebinding slot
    PointerSample heldPress_;
    bool pressHeld_ = false;
    PointerSample lastSample_;
    double rotation_ = 0.0;
    int pageWidth_ = 0;
    bool mirrored_ = false;
    bool gridHaptics_ = false;
    bool canvasHaptics_ = false;
    bool feedbackOn_ = false;
    std::uint16_t toolType_;
};

// The shortest signed turn from one angle to another, in degrees.
double ShortestRotation(double from, double to);

}  // namespace tamborelle
