// JournalViewerEditingLink: the editing bar's EditingBarViewer over the
// running journal viewer; the tool changes go through the viewer's overlay
// link, the tap haptic through the palettes' link.
#pragma once

#include <memory>

#include "icons/EditingBarViewer.h"
#include "icons/JournalViewerPaletteLink.h"
#include "overlays/OverlayViewerLink.h"
#include "overlays/SingleIconOverlays.h"

namespace tamborelle {

class JournalViewer;

class JournalViewerEditingLink final : public EditingBarViewer {
  public:
    // The viewer outlives its palettes, and so this link.
    JournalViewerEditingLink(JournalViewer& viewer, std::shared_ptr<OverlayViewerLink> overlays)
        : viewer_(viewer), overlays_(std::move(overlays)), palettes_(viewer) {}

    ToolType CurrentToolType() const override;
    ToolType TemporaryToolType() const override;
    void SelectTool(ToolType type) override;
    void SetTemporaryTool(ToolType type) override;
    void EndTemporaryTool() override;
    // The sub-palettes of every icon palette of the viewer.
    void HideAllSubPalettes() override;
    void PlayIconTapHaptic(std::uint32_t pointerId) override;

    bool LeftHanded() const override;
    int BarEdge() const override;
    bool SpeechAvailable() const override { return true; }
    bool SpeechOn() const override;
    bool SpeechDisabled() const override;
    void ToggleSpeech() override;
    bool IsPenAndTouchDevice() const override;
    bool PalmRejectionOn() const override;
    void TogglePalmRejection() override;
    bool TouchCanPaint() const override;
    void ToggleTouchCanPaint() override;
    bool GestureRotationLocked() const override;
    void ToggleGestureRotationLock() override;
    bool IsFullScreen() const override;
    void ToggleFullScreen() override;
    bool IsMirrored() const override;
    void ToggleMirrorView() override;
    bool IsTonalFilterOn() const override;
    void ToggleTonalFilter() override;
    bool IsXRayVisionOn() const override;
    void ToggleXRayVision() override;
    bool HasVisibleLayerAboveCurrent() override;
    void ShowPageTurning() override;
    void ShowHamburgerMenu(const DoublePoint& at) override;
    void ShowBucketOptions(const DoublePoint& at) override;
    void ShowMagicEraserOptions(const DoublePoint& at) override;
    void ShowLayerInfo(const DoublePoint& at) override;
    void ShowLayersEditor() override;
    void ShowZoomLevelMenu(const DoublePoint& at) override;
    void ShowCanvasFitMenu(const DoublePoint& at) override;
    void ShowCanvasRotationMenu(const DoublePoint& at) override;
    void ToggleTransformOverlay() override;
    PointerEventConsumerRef PressDropper(const PointerSample& sample) override;

  private:
    JournalViewer& viewer_;
    std::shared_ptr<OverlayViewerLink> overlays_;
    JournalViewerPaletteLink palettes_;
};

// The page-turning buttons over the viewer.
class JournalViewerPageTurnLink final : public PageTurnHost {
  public:
    explicit JournalViewerPageTurnLink(JournalViewer& viewer) : viewer_(viewer) {}
    void TurnToNextPage() override;
    void TurnToPreviousPage() override;
    // The page selection popup comes with the shell's pages: until then the
    // request is named in the debug output.
    void ShowPageSelection() override;

  private:
    JournalViewer& viewer_;
};

}  // namespace tamborelle
