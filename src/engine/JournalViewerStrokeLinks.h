// What a smoothed brush stroke asks of the journal viewer (the settings, the
// cursors and chrome around the stroke, the redraw flag), and the applicator
// side of a stroke on the current page. Each holds the viewer weakly: a link
// outliving the viewer does nothing.
#pragma once

#include <memory>

#include "input/StrokeSmoothingLinks.h"

namespace tamborelle {

class BrushColorApplicator;
class CanvasView;
class JournalViewer;
class JournalViewerForwarder;

class ViewerSmoothingLink final : public SmoothingViewerLink {
  public:
    ViewerSmoothingLink(std::weak_ptr<JournalViewer> viewer, std::weak_ptr<JournalViewerForwarder> forwarder)
        : viewer_(std::move(viewer)), forwarder_(std::move(forwarder)) {}

    // The plain brush stroke's needs, as the forwarder answers them.
    std::shared_ptr<StrokeCanvasViewLink> MainCanvasView() const override;
    std::shared_ptr<StrokeCanvasViewLink> MagnifierCanvasView() const override;
    void EndTemporaryTool() override;
    std::shared_ptr<EngineTimerLink> EngineTimer() const override;

    SmoothingSettings LiveSmoothingSettings() const override;
    float Dpi() const override;
    void RaiseRedrawFlag() override;
    double FrameTimeSeconds() const override;
    void HideBrushCursor() override;
    // Also follows the pen, so the leash's pen end is where the pen is.
    void HideUIForStroke(const DoublePoint& position) override;
    void RestoreUIAfterStroke() override;
    void HandlePointerHover(const PointerSample& sample) override;
    bool IsUserGridVisible() const override;
    // The haptics preferences; the pulses pass the viewer's gate (on Linux the
    // pens' service plays none).
    int HapticsActiveType() const override;
    float CanvasHapticsStrength() const override;
    bool BrushCursorVisibleWhilePainting() const override;
    bool BrushCursorVisibleForIntegratedStylus() const override;
    void PlayCanvasHaptics(std::uint32_t pointerId, float strength) override;
    void StopPenHaptics(std::uint32_t pointerId) override;
    void PlayHaptics(std::uint32_t pointerId, std::uint16_t toolType, float strength) override;
    bool IsAreaEraserOutlineShown() const override;
    void ShowAreaEraserOutline(const DoublePoint& position) override;
    void HideAreaEraserOutline() override;

  private:
    std::weak_ptr<JournalViewer> viewer_;
    std::weak_ptr<JournalViewerForwarder> forwarder_;
};

// The applicator side of a brush consumer: samples arrive in view DIPs and go
// to the applicator in page pixels through the transform of the view that took
// the contact, read afresh for every sample (the view may follow the pen).
class PageStrokeApplicator final : public StrokeApplicatorLink {
  public:
    explicit PageStrokeApplicator(std::shared_ptr<BrushColorApplicator> applicator)
        : applicator_(std::move(applicator)) {}

    void SetView(std::shared_ptr<CanvasView> view) { view_ = std::move(view); }
    const std::shared_ptr<BrushColorApplicator>& Applicator() const { return applicator_; }

    bool BeginStroke(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool ContinueStrokeBatchWithData(const PointerSamples& samples, const PointerSample* newest) override;
    bool ContinueStrokeBatch(const PointerSamples& samples) override;
    bool ContinueStrokeWithData(const PointerSample& sample, const PointerSample* data) override;
    bool ContinueStroke(const PointerSample& sample) override;
    void EndStroke(const PointerSample& sample) override;
    // The paint is kept and committed, as a release would commit it.
    void CancelStroke() override;
    void OnTick() override;
    bool IsUpdateDue() override;
    void OnFrameStarted() override;
    void OnPressFiltered() override {}
    void OnMoveFiltered() override {}

  private:
    PointerSample ToPage(const PointerSample& sample) const;
    std::vector<PointerSample> ToPage(const PointerSamples& samples) const;

    std::shared_ptr<BrushColorApplicator> applicator_;
    std::shared_ptr<CanvasView> view_;
};

}  // namespace tamborelle
