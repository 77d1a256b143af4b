// An EditingBarViewer that answers the defaults and does nothing but keep a
// temporary tool, for the tests of icons that join the editing bar and do not
// look at its own icons, and for the editing bar's benchmark.
#pragma once

#include "icons/EditingBarViewer.h"

namespace tamborelle::test {

class QuietEditingBarViewer : public EditingBarViewer {
  public:
    ToolType CurrentToolType() const override { return ToolType::Brush; }
    ToolType TemporaryToolType() const override { return temporary; }
    void SelectTool(ToolType) override {}
    void SetTemporaryTool(ToolType type) override { temporary = type; }
    void EndTemporaryTool() override { temporary = ToolType::None; }
    void HideAllSubPalettes() override {}
    void PlayIconTapHaptic(std::uint32_t) override {}
    bool LeftHanded() const override { return false; }
    bool SpeechAvailable() const override { return false; }
    bool IsFullScreen() const override { return false; }
    void ToggleFullScreen() override {}
    bool IsMirrored() const override { return false; }
    void ToggleMirrorView() override {}
    bool IsTonalFilterOn() const override { return false; }
    void ToggleTonalFilter() override {}
    bool IsXRayVisionOn() const override { return false; }
    void ToggleXRayVision() override {}
    bool HasVisibleLayerAboveCurrent() override { return false; }
    void ShowPageTurning() override {}
    void ShowHamburgerMenu(const DoublePoint&) override {}
    void ShowBucketOptions(const DoublePoint&) override {}
    void ShowMagicEraserOptions(const DoublePoint&) override {}
    void ShowLayerInfo(const DoublePoint&) override {}
    void ShowLayersEditor() override {}
    void ShowZoomLevelMenu(const DoublePoint&) override {}
    void ToggleTransformOverlay() override {}
    PointerEventConsumerRef PressDropper(const PointerSample&) override { return nullptr; }

    // A temporary tool set is kept (a pulsing icon's benchmark sets one).
    ToolType temporary = ToolType::None;
};

}  // namespace tamborelle::test
