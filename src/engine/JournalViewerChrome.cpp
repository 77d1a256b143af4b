// The journal viewer's chrome near strokes and its small show-and-hide
// commands. The sliding bars, the control overlays, the colour picker and the
// stroke preview are overlays the engine does not build yet; until they exist
// ChromeNearStrokes is handed none of them and a stroke leaves the (absent)
// chrome alone, and the toggles of overlays that do not exist do nothing.
#include "engine/ChromeNearStrokes.h"
#include "engine/JournalViewer.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "view/CanvasView.h"

namespace tamborelle {

namespace {

// The chrome of the moment: the GPU mutex the render loop draws under, and no
// bars, control overlays or popups yet.
ChromeNearStrokes CurrentChrome(GPUResources& hub) {
    ChromeNearStrokesParts parts;
    parts.gpuMutex = &hub.Device().GPUMutex();
    parts.requestRedraw = [&hub] { hub.RequestRedraw(); };
    return ChromeNearStrokes(std::move(parts));
}

}  // namespace

void JournalViewer::HideUIForStroke(const PointerSample& sample) {
    if (CurrentViewMode() != ViewMode::PageEditing || !prefs_.strokeProximityHidesUi) {
        return;
    }
    CurrentChrome(*hub_).HideForStrokeSample(sample.Data.Position);
}

void JournalViewer::RestoreUIAfterStroke() {
    if (CurrentViewMode() != ViewMode::PageEditing) {
        return;
    }
    CurrentChrome(*hub_).RestoreAfterStroke();
}

void JournalViewer::SetChromeFadeFraction(float fraction, bool fadingIn, bool finished) {
    CurrentChrome(*hub_).SetChromeFadeFraction(fraction, fadingIn, finished);
}

void JournalViewer::ToggleMirrorView() {
    for (const auto& view : {mainView_, magnifierView_}) {
        if (view) {
            view->SetMirrored(!view->Transform().Mirrored());
        }
    }
    RequestRedraw();
}

// The selection tool options, transform controls, mask controls and swatch
// palette overlays are not built yet.
void JournalViewer::ToggleSelectionToolOptions() {}

void JournalViewer::ToggleTransformOverlay() {}

void JournalViewer::HideColorSwatchPopup() {
    RequestRedraw();
}

void JournalViewer::ToggleColorSwatchPopup() {}

void JournalViewer::ToggleFrisketControls() {}

// The magic wand's options popup belongs to the main page.
void JournalViewer::ShowMagicWandOptions(float, float) {
    StampActivity();
}

bool JournalViewer::IsSelectionControlsPopupOpen() const {
    return false;
}

void JournalViewer::UpdateSelectionControlsPopup() {}

void JournalViewer::HandleCanvasFocusCommand(int command) {
    // The dial menus that would hear of the origin's move are never built (no
    // rotary dial on this platform).
    ApplyCanvasFocusCommand(canvasFocus_, command, session_.CurrentJournal().get());
}

void JournalViewer::ClearCurrentLayer() {
    if (!session_.CurrentJournal() || !session_.CurrentPage() ||
        !session_.CurrentJournal()->IsCurrentLayerEditable(session_.CurrentPage())) {
        return;
    }
    // A pending transform or polygon lasso is finished before the layer changes under it.
    CommitBusyMultiStepTool();
    // Black of alpha 0 clears the layer.
    session_.CurrentJournal()->FillCurrentLayer(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, session_.CurrentPage(),
                                                hub_->Device().ImmediateContext());
    MarkCurrentJournalModified();
    RequestRedraw();
}

}  // namespace tamborelle
