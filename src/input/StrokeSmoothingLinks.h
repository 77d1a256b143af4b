// What the stabilizer chain and the smoothing brush consumers need of the
// viewer, the canvas view and the area eraser beyond the plain brush stroke
// links. The subsystems that own those objects implement these interfaces.
#pragma once

#include <cstdint>
#include <memory>

#include "input/BrushStrokeLinks.h"
#include "input/SmoothingSettings.h"

namespace tamborelle {

class SmoothingCanvasViewLink : public StrokeCanvasViewLink {
  public:
    // The on-canvas leash: its length, the point it holds and whether it shows.
    virtual void SetLeashLength(float millimetres) = 0;
    virtual void SetLeashAnchor(const DoublePoint& anchor) = 0;
    virtual void SetLeashDisplayed(bool displayed) = 0;
    virtual bool IsLeashDisplayed() const = 0;
    // Hands the cursor and leash state to the render loop.
    virtual void PublishCursorState() = 0;
    virtual bool IsBrushCursorShown() const = 0;
    // A haptic when the pen enters another cell of the page's user grid.
    virtual void PlayGridCellHaptics(const PointerSample& sample) = 0;
};

class SmoothingViewerLink : public StrokeViewerLink {
  public:
    // The settings as the user is editing them now.
    virtual SmoothingSettings LiveSmoothingSettings() const = 0;
    virtual float Dpi() const = 0;
    // Asks the render loop for a frame; never draws on the calling thread.
    virtual void RaiseRedrawFlag() = 0;
    virtual double FrameTimeSeconds() const = 0;

    virtual void HideBrushCursor() = 0;
    virtual void HideUIForStroke(const DoublePoint& position) = 0;
    virtual void RestoreUIAfterStroke() = 0;
    virtual void HandlePointerHover(const PointerSample& sample) = 0;

    virtual bool IsUserGridVisible() const = 0;
    virtual int HapticsActiveType() const = 0;
    virtual float CanvasHapticsStrength() const = 0;
    virtual bool BrushCursorVisibleWhilePainting() const = 0;
    virtual bool BrushCursorVisibleForIntegratedStylus() const = 0;
    virtual void PlayCanvasHaptics(std::uint32_t pointerId, float strength) = 0;
    virtual void StopPenHaptics(std::uint32_t pointerId) = 0;
    // The pointer device manager's pen haptic of a tool's feedback kind.
    virtual void PlayHaptics(std::uint32_t pointerId, std::uint16_t toolType, float strength) = 0;

    // The area eraser's outline on the main view and the magnifier.
    virtual bool IsAreaEraserOutlineShown() const = 0;
    virtual void ShowAreaEraserOutline(const DoublePoint& position) = 0;
    virtual void HideAreaEraserOutline() = 0;
};

// The tools' area eraser: collects a closed outline in page space and erases
// what it encloses from the current layer.
class AreaEraserLink {
  public:
    virtual ~AreaEraserLink() = default;
    virtual void Start(const DoublePoint& pagePoint) = 0;
    virtual void AddPoint(const PointerSample& viewSample) = 0;
    virtual void RedrawErasedArea() = 0;
    virtual void Commit() = 0;
};

}  // namespace tamborelle
