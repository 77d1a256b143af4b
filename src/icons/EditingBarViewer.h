// EditingBarViewer: what the editing bar, its sub-palettes and their icons
// ask of and do to the journal viewer, besides the tool state every tool icon
// reads (ToolIconHost). JournalViewerEditingLink implements it over the
// viewer; tests record through a double. Interface thread, except the flags
// the icons' IsOn reads while the palette is painted (IsMirrored,
// IsTonalFilterOn, IsXRayVisionOn), which are atomic in the viewer.
#pragma once

#include "core/geometry/DoublePoint.h"
#include "input/PointerEventConsumer.h"
#include "input/PointerSample.h"
#include "overlays/dockable/DockableToolIcon.h"

namespace tamborelle {

class EditingBarViewer : public ToolIconHost {
  public:
    // The user's hand preference is left-handed: the bar docks on the right.
    virtual bool LeftHanded() const = 0;
    // The edge the bar docks at: 0 (top) or 1 (bottom) as a row, 2 (left) or
    // 3 (right) as a column; by the hand preference unless the user chose an
    // edge in the settings.
    virtual int BarEdge() const { return LeftHanded() ? 3 : 2; }
    // The program has speech recognition.
    virtual bool SpeechAvailable() const = 0;
    // RecognizeSpeech, DisableSpeech, and the speech icon's tap.
    virtual bool SpeechOn() const { return false; }
    virtual bool SpeechDisabled() const { return true; }
    virtual void ToggleSpeech() {}

    // Both a pen and a touch screen are there (the touch settings' icons show).
    virtual bool IsPenAndTouchDevice() const { return false; }
    // Palm rejection, touch painting and the gesture rotation lock; each
    // toggle does all that follows from it (JournalViewer's).
    virtual bool PalmRejectionOn() const { return false; }
    virtual void TogglePalmRejection() {}
    virtual bool TouchCanPaint() const { return true; }
    virtual void ToggleTouchCanPaint() {}
    virtual bool GestureRotationLocked() const { return false; }
    virtual void ToggleGestureRotationLock() {}

    virtual bool IsFullScreen() const = 0;
    virtual void ToggleFullScreen() = 0;
    virtual bool IsMirrored() const = 0;
    virtual void ToggleMirrorView() = 0;
    virtual bool IsTonalFilterOn() const = 0;
    virtual void ToggleTonalFilter() = 0;
    // The x-ray view of the layers above the current one, and whether a
    // visible layer lies above it (reads the page under its locks).
    virtual bool IsXRayVisionOn() const = 0;
    virtual void ToggleXRayVision() = 0;
    virtual bool HasVisibleLayerAboveCurrent() = 0;

    // Leaves page editing for the page-turning view.
    virtual void ShowPageTurning() = 0;
    // The application menu and the tool popups at a window point (DIPs).
    virtual void ShowHamburgerMenu(const DoublePoint& at) = 0;
    virtual void ShowBucketOptions(const DoublePoint& at) = 0;
    virtual void ShowMagicEraserOptions(const DoublePoint& at) = 0;
    // The current layer's information beside that point (DIPs).
    virtual void ShowLayerInfo(const DoublePoint& at) = 0;
    // The layers editor (nothing without a page ready for it).
    virtual void ShowLayersEditor() = 0;
    virtual void ShowZoomLevelMenu(const DoublePoint& at) = 0;
    // The hand's fit menu and the rotation tool's right angles, at the point.
    virtual void ShowCanvasFitMenu(const DoublePoint& at) { (void)at; }
    virtual void ShowCanvasRotationMenu(const DoublePoint& at) { (void)at; }
    virtual void ToggleTransformOverlay() = 0;
    // The dropper tool's consumer of a contact on the main canvas, pressed with
    // the sample; null without a dropper tool, a canvas view or a consumer.
    virtual PointerEventConsumerRef PressDropper(const PointerSample& sample) = 0;
};

}  // namespace tamborelle
