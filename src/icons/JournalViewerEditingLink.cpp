/*
 * Serves the editing bar by forwarding its questions and commands to the running journal viewer,
 * keeping no copy of any state it reports. Tool selection takes the overlay link, the tap haptic
 * takes the palette link, and the rest goes to the viewer or to its shell, navigator, canvas view
 * or tools. Shell, navigator and canvas view are fetched anew at each call and tested for null, so
 * a missing one turns a command into nothing and a question into a fixed answer. The dropper press
 * is the exception to plain forwarding: it builds a pointer consumer and hands it back.
 */
#include "icons/JournalViewerEditingLink.h"

#include "engine/JournalViewer.h"
#include "icons/JournalPaletteIcons.h"
#include "overlays/dockable/DockableIconPaletteOverlay.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/JournalNavigatorView.h"

namespace tamborelle {

ToolType JournalViewerEditingLink::CurrentToolType() const {
    return viewer_.Tools().GetCurrentToolType();
}

// The temporary tool is held apart from the current one; ToolType::None means that there is none.
ToolType JournalViewerEditingLink::TemporaryToolType() const {
    const std::shared_ptr<ImageTool> tool = viewer_.Tools().TemporaryTool();
    return tool ? tool->GetToolType() : ToolType::None;
}

// overlays_ is used here without a test, so the link must be built with a non-null overlay link.
void JournalViewerEditingLink::SelectTool(ToolType type) {
    overlays_->SelectTool(type);
}

void JournalViewerEditingLink::SetTemporaryTool(ToolType type) {
    overlays_->SetTemporaryTool(type);
}

void JournalViewerEditingLink::EndTemporaryTool() {
    viewer_.EndTemporaryTool();
}

void JournalViewerEditingLink::PlayIconTapHaptic(std::uint32_t pointerId) {
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function, and the call would not compile.
    tamborelle::PlayIconTapHaptic(palettes_, pointerId);
}

void JournalViewerEditingLink::HideAllSubPalettes() {
    // Two overlays are asked: the editing bar and the materials palette. A further icon palette
    // with sub-palettes has to be added to this list.
    for (const ViewerOverlayKind kind : {ViewerOverlayKind::EditingBar, ViewerOverlayKind::Materials}) {
        // The cast gives null both for an overlay that does not exist and for one that is no icon
        // palette; either is passed over.
        if (auto* palette = dynamic_cast<DockableIconPaletteOverlay*>(viewer_.OverlayOf(kind).get())) {
            // Null because no icon makes this request; the mask icons pass themselves here.
            palette->HideSubPalettes(nullptr);
        }
    }
}

// Without a shell speech reads as off, and SpeechDisabled reads as true, so the two answers agree.
bool JournalViewerEditingLink::SpeechOn() const {
    return viewer_.Shell() && viewer_.Shell()->SpeechOn();
}

bool JournalViewerEditingLink::SpeechDisabled() const {
    return !viewer_.Shell() || viewer_.Shell()->SpeechDisabled();
}

void JournalViewerEditingLink::ToggleSpeech() {
    if (viewer_.Shell()) {
        viewer_.Shell()->ToggleSpeech();
    }
}

bool JournalViewerEditingLink::LeftHanded() const {
    return viewer_.LeftHanded();
}

int JournalViewerEditingLink::BarEdge() const {
    return viewer_.EditingBarEdge();
}

bool JournalViewerEditingLink::IsPenAndTouchDevice() const {
    return viewer_.IsPenAndTouchDevice();
}

bool JournalViewerEditingLink::PalmRejectionOn() const {
    return viewer_.PalmRejectionOn();
}

void JournalViewerEditingLink::TogglePalmRejection() {
    viewer_.TogglePalmRejection();
}

bool JournalViewerEditingLink::TouchCanPaint() const {
    return viewer_.TouchCanPaint();
}

void JournalViewerEditingLink::ToggleTouchCanPaint() {
    viewer_.ToggleTouchCanPaint();
}

bool JournalViewerEditingLink::GestureRotationLocked() const {
    return viewer_.GestureRotationLocked();
}

void JournalViewerEditingLink::ToggleGestureRotationLock() {
    viewer_.ToggleGestureRotationLock();
}

bool JournalViewerEditingLink::IsFullScreen() const {
    return viewer_.IsFullScreen();
}

void JournalViewerEditingLink::ToggleFullScreen() {
    viewer_.ToggleFullScreen();
}

bool JournalViewerEditingLink::IsMirrored() const {
    // The flag lives in the main canvas view's transform; with no view the answer is not mirrored.
    const std::shared_ptr<CanvasView> view = viewer_.MainCanvasView();
    return view && view->Transform().Mirrored();
}

void JournalViewerEditingLink::ToggleMirrorView() {
    viewer_.ToggleMirrorView();
}

bool JournalViewerEditingLink::IsTonalFilterOn() const {
    return viewer_.TonalFilterOn();
}

void JournalViewerEditingLink::ToggleTonalFilter() {
    viewer_.ToggleTonalFilter();
}

bool JournalViewerEditingLink::IsXRayVisionOn() const {
    return viewer_.XRayVisionOn();
}

void JournalViewerEditingLink::ToggleXRayVision() {
    viewer_.ToggleXRayVision();
}

bool JournalViewerEditingLink::HasVisibleLayerAboveCurrent() {
    return viewer_.HasVisibleLayerAboveCurrent();
}

void JournalViewerEditingLink::ShowPageTurning() {
    // This asks for the page-turning controls to be shown and never hides them; without a
    // navigator nothing happens.
    if (const std::shared_ptr<JournalNavigatorView> navigator = viewer_.Navigator()) {
        navigator->ShowPageTurning(true);
    }
}

void JournalViewerEditingLink::ShowHamburgerMenu(const DoublePoint& at) {
    viewer_.ShowHamburgerMenu(at);
}

void JournalViewerEditingLink::ShowBucketOptions(const DoublePoint& at) {
    // The viewer takes single-precision coordinates here, so the point is narrowed explicitly.
    viewer_.ShowBucketOptions(static_cast<float>(at.x), static_cast<float>(at.y));
}

void JournalViewerEditingLink::ShowLayerInfo(const DoublePoint& at) {
    viewer_.ShowLayerInfoPopup(static_cast<float>(at.x), static_cast<float>(at.y));
}

void JournalViewerEditingLink::ShowLayersEditor() {
    viewer_.ShowLayersEditor();
}

void JournalViewerEditingLink::ShowMagicEraserOptions(const DoublePoint& at) {
    viewer_.ShowMagicEraserOptions(static_cast<float>(at.x), static_cast<float>(at.y));
}

void JournalViewerEditingLink::ShowZoomLevelMenu(const DoublePoint& at) {
    viewer_.MakeZoomLevelMenu(at);
}

void JournalViewerEditingLink::ShowCanvasFitMenu(const DoublePoint& at) {
    viewer_.ShowCanvasFitMenuAsync(at);
}

void JournalViewerEditingLink::ShowCanvasRotationMenu(const DoublePoint& at) {
    viewer_.ShowCanvasRotationMenuAsync(at);
}

void JournalViewerEditingLink::ToggleTransformOverlay() {
    viewer_.ToggleTransformOverlay();
}

// Starts a dropper contact whatever tool is current, without changing the current tool. Null means
// that no contact began: there is no dropper or canvas view, or the tool gave no consumer.
PointerEventConsumerRef JournalViewerEditingLink::PressDropper(const PointerSample& sample) {
    const std::shared_ptr<ImageTool> tool = viewer_.Tools().GetToolOfType(ToolType::Dropper);
    const std::shared_ptr<CanvasView> view = viewer_.MainCanvasView();
    if (!tool || !view) {
        return nullptr;
    }
    PointerEventConsumerRef consumer;
    // Both tests are needed: the call can report failure, or report success and leave the consumer
    // empty.
    if (!tool->CreatePointerEventConsumer(viewer_.MakeToolContact(*view, sample), consumer) || !consumer) {
        return nullptr;
    }
    // OnPressed gets its own pointer to work with, so the caller receives the consumer made above
    // whatever becomes of next. The press has been delivered by the time this returns.
    PointerEventConsumerRef next = consumer;
    consumer->OnPressed(sample, next);
    return consumer;
}

void JournalViewerPageTurnLink::TurnToNextPage() {
    viewer_.TurnToNextPage();
}

void JournalViewerPageTurnLink::TurnToPreviousPage() {
    viewer_.TurnToPreviousPage();
}

void JournalViewerPageTurnLink::ShowPageSelection() {
    // With no shell the request is dropped.
    if (const std::shared_ptr<ViewerShellLink>& shell = viewer_.Shell()) {
        shell->ShowPageSelectionPopup();
    }
}

}  // namespace tamborelle
