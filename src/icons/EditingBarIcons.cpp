/*
 * Turns taps, holds and right taps on the editing icons into calls on a shared viewer, which holds
 * the real state. Command icons keep a copy of their on state and redraw only when a fresh read
 * differs, so code that changes the viewer must refresh the icon afterwards. Sub-palette owners
 * open and close a palette of their own, and popup tools select themselves first and offer options
 * when already selected. The dropper icon wraps its press in a consumer that follows the contact
 * from the icon's gesture to colour sampling once the pointer leaves the palette. Owners are held
 * weakly, so each path copes with a palette that is gone.
 */
#include "icons/EditingBarIcons.h"

#include "gpu/GPUResources.h"
#include "overlays/dockable/DockableElementGestureRouter.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {

namespace {

constexpr DockableElementOptions kTapOnly = DockableElementOptions::TapOnly();
// Holds the same options as kFullSet; the sub-palette owner icons use this one.
constexpr DockableElementOptions kTapHoldRight = DockableElementOptions::TapHoldAndRightTap();
// Tap, hold and right tap: what a tool icon's "full gesture set" needs here.
constexpr DockableElementOptions kFullSet = DockableElementOptions::TapHoldAndRightTap();

// Gives null both when the owner is gone and when it is some other kind of overlay, so callers
// have to test the result or pass it to something that does.
std::shared_ptr<DockableIconPaletteOverlay> PaletteOf(const std::shared_ptr<ViewOverlay>& owner) {
    return std::dynamic_pointer_cast<DockableIconPaletteOverlay>(owner);
}

// A null palette is ignored, so callers need no test of their own. Sub-palette owners and the view
// toggles (mirror, X-ray, tonal filter) pass upward; the other icons lay out only their own
// palette.
void Relayout(const std::shared_ptr<DockableIconPaletteOverlay>& palette, bool upward) {
    if (!palette) {
        return;
    }
    if (upward) {
        palette->RelayoutUpward();
    } else {
        palette->Layout();
    }
}

}  // namespace

// "Hamburger" becomes "imageassets/ZD_Icons/ZD_Hamburger.png", so callers pass the bare picture
// name.
std::string EditingIconFile(const char* pictureName) {
    return std::string("imageassets/ZD_Icons/ZD_") + pictureName + ".png";
}

// Without a hub the tooltip is empty and no lookup is made.
std::u16string EditingIconToolTip(const std::shared_ptr<GPUResources>& hub, const char* key) {
    return hub ? platform::Utf8ToUtf16(hub->GetResourceString(key)) : std::u16string();
}

// The same picture serves for both image arguments. The hub is copied, not moved, because the
// tooltip argument needs it as well.
EditingCommandIcon::EditingCommandIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                       std::shared_ptr<EditingBarViewer> viewer, const char* picture,
                                       const char* toolTipKey, DockableElementOptions options)
    : DockableIcon(std::move(owner), hub, EditingIconFile(picture), EditingIconFile(picture),
                   EditingIconToolTip(hub, toolTipKey), options),
      viewer_(std::move(viewer)) {}

void EditingCommandIcon::ResetInteractionState() {
    DockableIcon::ResetInteractionState();
    // The first read happens here and not in the constructor, where a virtual ReadOn would not
    // reach the derived class. The value is stored without a redraw request, unlike in RefreshOn.
    on_ = ReadOn();
    ShowAfterReset();
}

void EditingCommandIcon::RefreshOn() {
    const bool on = ReadOn();
    // The exchange stores the new state and returns the old one in a single step, so one change is
    // reported once and an unchanged state costs no redraw.
    if (on_.exchange(on) != on) {
        BumpChangeCounter();
        RequestRedraw();
    }
}

std::shared_ptr<DockableIconPaletteOverlay> EditingCommandIcon::OwnerPalette() const {
    return PaletteOf(Owner());
}

void SubPaletteOwnerIcon::HideSubPalette() {
    if (const std::shared_ptr<ViewOverlay> palette = SubPalette()) {
        palette->SetVisible(false);
    }
}

// Shows or hides this icon's sub-palette and lays out the bar afterwards, even when the icon has
// no sub-palette at the moment.
void SubPaletteOwnerIcon::ToggleSubPalette() {
    const std::shared_ptr<DockableIconPaletteOverlay> owner = OwnerPalette();
    if (owner) {
        // Passing this icon tells the owner who is asking. The toggle below relies on its own
        // sub-palette keeping its visibility here; if it were hidden too, a second tap would open
        // it again instead of closing it.
        owner->HideSubPalettes(this);
    }
    if (const std::shared_ptr<ViewOverlay> palette = SubPalette()) {
        // Layout is needed only on the way to being shown, and comes before SetVisible so that the
        // palette does not appear at its old place first.
        if (!palette->Visible()) {
            palette->Layout();  // beside where the bar is now
        }
        palette->SetVisible(!palette->Visible());
    }
    Relayout(owner, true);
}

// A hold or right tap does what a tap does, but plays no haptic.
void SubPaletteOwnerIcon::OnContextAction(std::uint32_t, const DoublePoint&) {
    ToggleSubPalette();
}

DockableHamburgerMenuIcon::DockableHamburgerMenuIcon(std::weak_ptr<ViewOverlay> owner,
                                                     std::shared_ptr<GPUResources> hub,
                                                     std::shared_ptr<EditingBarViewer> viewer)
    : EditingCommandIcon(std::move(owner), std::move(hub), std::move(viewer), "Hamburger",
                         "SettingsAndMore_Cpp", kTapOnly) {}

void DockableHamburgerMenuIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    // The temporary shared pointer lives to the end of the statement, so the raw palette pointer
    // stays valid during the call. It is null when the owner is gone.
    Viewer().ShowHamburgerMenu(PopupPointOf(OwnerPalette().get(), DipFrame()));
    Viewer().PlayIconTapHaptic(pointerId);
    BumpChangeCounter();
}

// The order of the two pictures matters: ReadFullScreen selects them by index.
DockableFullScreenToggleIcon::DockableFullScreenToggleIcon(std::weak_ptr<ViewOverlay> owner,
                                                           std::shared_ptr<GPUResources> hub,
                                                           std::shared_ptr<EditingBarViewer> viewer)
    : DockableVarietyIcon(std::move(owner), hub,
                          {EditingIconFile("FullScreenOff"), EditingIconFile("FullScreenOn")},
                          EditingIconToolTip(hub, "FullScreenModeToggle_Cpp"), kTapOnly),
      viewer_(std::move(viewer)) {}

void DockableFullScreenToggleIcon::ResetInteractionState() {
    DockableIcon::ResetInteractionState();
    ReadFullScreen();
    ShowAfterReset();
}

void DockableFullScreenToggleIcon::ReadFullScreen() {
    // In full screen index 0, the FullScreenOff picture, is selected, so the icon shows what a tap
    // will do and not the present state.
    SelectVariety(viewer_->IsFullScreen() ? 0 : 1);
}

void DockableFullScreenToggleIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    viewer_->ToggleFullScreen();
    // Asks the viewer again rather than flipping the picture, so the icon follows the state really
    // reached. If that comes later, WindowBoundsDidChange picks it up.
    ReadFullScreen();
    BumpChangeCounter();
    Relayout(PaletteOf(Owner()), false);
    viewer_->PlayIconTapHaptic(pointerId);
}

// Catches changes of full screen that did not come from this icon.
void DockableFullScreenToggleIcon::WindowBoundsDidChange() {
    ReadFullScreen();
}

DockableGoToPageTurningIcon::DockableGoToPageTurningIcon(std::weak_ptr<ViewOverlay> owner,
                                                         std::shared_ptr<GPUResources> hub,
                                                         std::shared_ptr<EditingBarViewer> viewer)
    : EditingCommandIcon(std::move(owner), std::move(hub), std::move(viewer), "OpenJournal",
                         "ExitEditingMode_Cpp", kTapOnly) {}

void DockableGoToPageTurningIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    Viewer().PlayIconTapHaptic(pointerId);
    Viewer().ShowPageTurning();
    BumpChangeCounter();
}

DockableLayerInfoIcon::DockableLayerInfoIcon(std::weak_ptr<ViewOverlay> owner,
                                             std::shared_ptr<GPUResources> hub,
                                             std::shared_ptr<EditingBarViewer> viewer)
    : EditingCommandIcon(std::move(owner), std::move(hub), std::move(viewer), "LayersInfo", "LayersInfo_Cpp",
                         kTapOnly) {}

// This and the next two overrides let the base handle the event first and then read the on state,
// so a change made during the handling is drawn at once. The base's answer is kept and returned as
// it was.
bool DockableLayerInfoIcon::OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    const bool taken = EditingCommandIcon::OnPointerPressed(sample, consumer);
    RefreshOn();
    return taken;
}

void DockableLayerInfoIcon::OnTapped(const platform::TappedEvent& e, std::uint32_t pointerId,
                                     bool duringPointerUp, bool completing) {
    EditingCommandIcon::OnTapped(e, pointerId, duringPointerUp, completing);
    RefreshOn();
}

void DockableLayerInfoIcon::OnPointerReleasedByGesture(const DoublePoint& position, std::uint32_t pointerId) {
    EditingCommandIcon::OnPointerReleasedByGesture(position, pointerId);
    RefreshOn();
}

void DockableLayerInfoIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    // Sub-palettes are closed before the layer information opens, so the two are not up together.
    Viewer().HideAllSubPalettes();
    Viewer().PlayIconTapHaptic(pointerId);
    Viewer().ShowLayerInfo(PopupPointOf(OwnerPalette().get(), DipFrame()));
    BumpChangeCounter();
}

DockableLayerPaletteIcon::DockableLayerPaletteIcon(std::weak_ptr<ViewOverlay> owner,
                                                   std::shared_ptr<GPUResources> hub,
                                                   std::shared_ptr<EditingBarViewer> viewer)
    : EditingCommandIcon(std::move(owner), std::move(hub), std::move(viewer), "Layers", "LayersPalette_Cpp",
                         kTapOnly) {}

// The bar is laid out after the editor call, so the layout sees whatever that call changed.
void DockableLayerPaletteIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    Viewer().PlayIconTapHaptic(pointerId);
    Viewer().ShowLayersEditor();
    Relayout(OwnerPalette(), false);
}

DockableSpeechRecognitionToolIcon::DockableSpeechRecognitionToolIcon(std::weak_ptr<ViewOverlay> owner,
                                                                     std::shared_ptr<GPUResources> hub,
                                                                     std::shared_ptr<EditingBarViewer> viewer)
    : EditingCommandIcon(std::move(owner), std::move(hub), std::move(viewer), "Microphone",
                         "VoiceRecognition_Cpp", kFullSet) {}

void DockableSpeechRecognitionToolIcon::ResetInteractionState() {
    EditingCommandIcon::ResetInteractionState();
    // Has to follow the base reset, which ends in ShowAfterReset; set earlier, the flag could be
    // overwritten and the icon shown where speech is not available.
    SetVisibleFlag(Viewer().SpeechAvailable());
}

// A read with a side effect: ResetInteractionState and RefreshOn both come through here, so each
// of them also updates disabled_, although the method is const.
bool DockableSpeechRecognitionToolIcon::ReadOn() const {
    // Read with the on state, so both follow a settings change.
    disabled_.store(Viewer().SpeechDisabled());
    return Viewer().SpeechOn();
}

void DockableSpeechRecognitionToolIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    Viewer().HideAllSubPalettes();
    Viewer().PlayIconTapHaptic(pointerId);
    Viewer().ToggleSpeech();
    RefreshOn();
    // RefreshOn bumps the counter only when the on state changed; this bump also covers a tap that
    // left it as it was.
    BumpChangeCounter();
}

// The viewer is copied into the base and moved into viewer_ only afterwards, since bases are
// initialized before members. Moving it in the base call would leave viewer_ null.
EditingToolIcon::EditingToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                 std::shared_ptr<EditingBarViewer> viewer, ToolType type, const char* picture,
                                 const char* toolTipKey, DockableElementOptions options)
    : DockableToolIcon(std::move(owner), hub, viewer, type, EditingIconFile(picture),
                       EditingIconToolTip(hub, toolTipKey), options),
      viewer_(std::move(viewer)) {}

std::shared_ptr<DockableIconPaletteOverlay> EditingToolIcon::OwnerPalette() const {
    return PaletteOf(Owner());
}

DockableTransformToolIcon::DockableTransformToolIcon(std::weak_ptr<ViewOverlay> owner,
                                                     std::shared_ptr<GPUResources> hub,
                                                     std::shared_ptr<EditingBarViewer> viewer)
    : EditingToolIcon(std::move(owner), std::move(hub), std::move(viewer), ToolType::Transform,
                      "TransformTool", "TransformToolToolTip_Cpp", kTapOnly) {}

// The overlay is toggled at each tap, also when the tool is already the current one, so a second
// tap undoes the first. The owner is fetched once and used for both hiding and layout.
void DockableTransformToolIcon::OnTap(std::uint32_t pointerId, const DoublePoint& position,
                                      bool duringPointerUp) {
    DockableToolIcon::OnTap(pointerId, position, duringPointerUp);
    const std::shared_ptr<DockableIconPaletteOverlay> owner = OwnerPalette();
    if (owner) {
        owner->HideSubPalettes(this);
    }
    Viewer().ToggleTransformOverlay();
    Relayout(owner, false);
    Viewer().PlayIconTapHaptic(pointerId);
}

DoublePoint PopupToolIcon::PopupPoint() const {
    return PopupPointOf(OwnerPalette().get(), DipFrame());
}

// The first tap selects the tool and the next one, with the tool now current, opens its options.
// With another tool current, a tap on the bucket only selects it; tapping again calls ShowOptions.
void PopupToolIcon::SelectOrShowOptions(std::uint32_t pointerId) {
    if (Viewer().CurrentToolType() == GetToolType()) {
        DockableToolIcon::OnTap(pointerId, {}, false);
        ShowOptions(PopupPoint());
        Relayout(OwnerPalette(), false);
        // Returns before the selection step, which would close the sub-palettes and select the
        // tool a second time.
        return;
    }
    Viewer().HideAllSubPalettes();
    Viewer().SelectTool(GetToolType());
    // The icon tells itself about the change, so its own look does not depend on a notice from
    // elsewhere.
    CurrentToolDidChange();
}

void PopupToolIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    SelectOrShowOptions(pointerId);
    Viewer().PlayIconTapHaptic(pointerId);
}

// Does the same as a tap, except that the subclass decides through HapticOnContextAction whether
// it is felt.
void PopupToolIcon::OnContextAction(std::uint32_t pointerId, const DoublePoint&) {
    SelectOrShowOptions(pointerId);
    if (HapticOnContextAction()) {
        Viewer().PlayIconTapHaptic(pointerId);
    }
}

DockableBucketToolIcon::DockableBucketToolIcon(std::weak_ptr<ViewOverlay> owner,
                                               std::shared_ptr<GPUResources> hub,
                                               std::shared_ptr<EditingBarViewer> viewer)
    : PopupToolIcon(std::move(owner), std::move(hub), std::move(viewer), ToolType::Bucket, "PaintBucket",
                    "PaintBucket_Cpp", kFullSet) {}

DockableMagicEraserToolIcon::DockableMagicEraserToolIcon(std::weak_ptr<ViewOverlay> owner,
                                                         std::shared_ptr<GPUResources> hub,
                                                         std::shared_ptr<EditingBarViewer> viewer)
    : PopupToolIcon(std::move(owner), std::move(hub), std::move(viewer), ToolType::MagicEraser, "MagicEraser",
                    "MagicEraser_Cpp", kFullSet) {}

DockableCanvasInteractionOptionsIcon::DockableCanvasInteractionOptionsIcon(
    std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<EditingBarViewer> viewer)
    : SubPaletteOwnerIcon(std::move(owner), std::move(hub), std::move(viewer), "CanvasMenu",
                          "CanvasNavigationMenu_Cpp", kTapHoldRight) {}

void DockableCanvasInteractionOptionsIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    Viewer().PlayIconTapHaptic(pointerId);
    ToggleSubPalette();
}

DockableViewFiltersIcon::DockableViewFiltersIcon(std::weak_ptr<ViewOverlay> owner,
                                                 std::shared_ptr<GPUResources> hub,
                                                 std::shared_ptr<EditingBarViewer> viewer)
    : SubPaletteOwnerIcon(std::move(owner), std::move(hub), std::move(viewer), "Visibility",
                          "ViewFilters_Cpp", kTapHoldRight) {}

// X-ray counts only while a visible layer lies above the current one. With X-ray on and the
// current layer topmost, the icon is off unless mirroring or the tonal filter is on.
// DockableXRayVisionIcon uses the same layer test for its disabled state.
bool DockableViewFiltersIcon::ReadOn() const {
    return Viewer().IsMirrored() || Viewer().IsTonalFilterOn() ||
           (Viewer().IsXRayVisionOn() && Viewer().HasVisibleLayerAboveCurrent());
}

void DockableViewFiltersIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    ToggleSubPalette();
    Viewer().PlayIconTapHaptic(pointerId);
}

DockableHandToolIcon::DockableHandToolIcon(std::weak_ptr<ViewOverlay> owner,
                                           std::shared_ptr<GPUResources> hub,
                                           std::shared_ptr<EditingBarViewer> viewer)
    : NavigationToolIcon(std::move(owner), std::move(hub), std::move(viewer), ToolType::Pan, "HandTool",
                         "HandToolToolTip_Cpp", kFullSet) {}

// The menu opens at the pointer, as for the rotation tool; the zoom tool places its menu by the
// icon's frame instead.
void DockableHandToolIcon::OnContextAction(std::uint32_t, const DoublePoint& position) {
    Viewer().ShowCanvasFitMenu(position);
}

DockableZoomToolIcon::DockableZoomToolIcon(std::weak_ptr<ViewOverlay> owner,
                                           std::shared_ptr<GPUResources> hub,
                                           std::shared_ptr<EditingBarViewer> viewer)
    : NavigationToolIcon(std::move(owner), std::move(hub), std::move(viewer), ToolType::Zoom, "ZoomTool",
                         "ZoomToolToolTip_Cpp", kFullSet) {}

// Ignores the pointer position, so the menu opens at the same place wherever on the icon the
// action fell.
void DockableZoomToolIcon::OnContextAction(std::uint32_t, const DoublePoint&) {
    Viewer().ShowZoomLevelMenu(PopupPointOf(PaletteOf(Owner()).get(), DipFrame()));
}

DockableCanvasRotationToolIcon::DockableCanvasRotationToolIcon(std::weak_ptr<ViewOverlay> owner,
                                                               std::shared_ptr<GPUResources> hub,
                                                               std::shared_ptr<EditingBarViewer> viewer)
    : NavigationToolIcon(std::move(owner), std::move(hub), std::move(viewer), ToolType::CanvasRotate,
                         "RotaionTool", "CanvasRotateToolToolTip_Cpp", kFullSet) {}

void DockableCanvasRotationToolIcon::OnContextAction(std::uint32_t, const DoublePoint& position) {
    Viewer().ShowCanvasRotationMenu(position);
}

DockableDropperToolIcon::DockableDropperToolIcon(std::weak_ptr<ViewOverlay> owner,
                                                 std::shared_ptr<GPUResources> hub,
                                                 std::shared_ptr<EditingBarViewer> viewer)
    : NavigationToolIcon(std::move(owner), std::move(hub), std::move(viewer), ToolType::Dropper, "EyeDropper",
                         "DropperToolToolTip_Cpp", kTapOnly) {}

namespace {

// The dropper icon's contact: the icon's gesture while the pointer stays on
// the palette; once it leaves, the dropper's consumer with copies of the
// press sample at each position, to the release.
class DropperDragConsumer final : public PointerEventConsumer {
  public:
    // Holds the icon weakly, so a contact under way does not keep it alive, and copies the press,
    // which is needed long after the caller's sample is gone.
    DropperDragConsumer(std::weak_ptr<DockableDropperToolIcon> icon, PointerEventConsumerRef gesture,
                        const PointerSample& press)
        : icon_(std::move(icon)), gesture_(std::move(gesture)), press_(press) {}

    bool IsStrokeConsumer() const override { return false; }
    // The icon's gesture has already had the press, because the wrapper is made only after
    // DockableIcon::OnPointerPressed; passing it on again would press twice.
    bool OnPressed(const PointerSample&, PointerEventConsumerRef&) override { return true; }
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override {
        // Names itself as the next consumer, so the contact stays with the wrapper whatever the
        // inner consumer asks for.
        next = shared_from_this();
        if (!dropper_) {
            const std::shared_ptr<DockableDropperToolIcon> icon = icon_.lock();
            // With the icon gone there is nothing to sample through, so the moves stay with the
            // gesture.
            if (!icon || icon->InsidePalette(sample.Data.Position)) {
                return Forward(&PointerEventConsumer::OnMoved, sample);
            }
            // The change goes one way. The gesture is dropped and dropper_ is tested first from
            // now on, so coming back over the palette goes on sampling. This move is used up as
            // the dropper's press and is not sent as a move as well.
            dropper_ = icon->BeginSampling(press_, sample.Data.Position);
            gesture_.reset();
            return true;
        }
        // A copy to write to: a successor that the dropper's consumer names is not taken up.
        PointerEventConsumerRef inner = dropper_;
        dropper_->OnMoved(At(sample, PointerEventKind::ContactMove), inner);
        return true;
    }
    // Hover moves go only to the gesture; after the switch Forward finds none and reports them
    // handled.
    bool OnHoverMoved(const PointerSample& sample, PointerEventConsumerRef& next) override {
        next = shared_from_this();
        return Forward(&PointerEventConsumer::OnHoverMoved, sample);
    }
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override {
        // Only the newest sample of a batch counts: of five positions the fifth is used, and the
        // palette test sees that one alone. An empty batch is handled and leaves next untouched.
        return samples.empty() ? true : OnMoved(samples.back(), next);
    }
    // The three ways a contact can end share End and differ only in the event kind and the handler
    // called.
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override {
        return End(sample, next, PointerEventKind::Released, &PointerEventConsumer::OnReleased);
    }
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override {
        return End(sample, next, PointerEventKind::Canceled, &PointerEventConsumer::OnCanceled);
    }
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override {
        return End(sample, next, PointerEventKind::CaptureLost, &PointerEventConsumer::OnCaptureLost);
    }
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override {
        next = shared_from_this();
        return Forward(&PointerEventConsumer::OnExited, sample);
    }

  private:
    using Handler = bool (PointerEventConsumer::*)(const PointerSample&, PointerEventConsumerRef&);
    // A copy of the press sample at the sample's place.
    PointerSample At(const PointerSample& sample, PointerEventKind kind) const {
        // Starting from the press keeps its other data, such as pointer id and device kind, the
        // same through the whole drag. A ContactMove is marked in contact with the left button
        // down; the ending kinds have both cleared.
        PointerSample copy = press_;
        copy.Data.Position = sample.Data.Position;
        copy.Data.EventKind = kind;
        copy.Data.Timestamp = sample.Data.Timestamp;
        copy.Data.IsInContact = kind == PointerEventKind::ContactMove;
        copy.Data.IsLeftButtonPressed = copy.Data.IsInContact;
        return copy;
    }
    bool Forward(Handler handler, const PointerSample& sample) {
        // The gesture is gone once sampling has begun; the event then counts as handled.
        if (!gesture_) {
            return true;
        }
        PointerEventConsumerRef inner = gesture_;
        return ((*gesture_).*handler)(sample, inner);
    }
    bool End(const PointerSample& sample, PointerEventConsumerRef& next, PointerEventKind kind,
             Handler handler) {
        // Cleared first, so the contact ends here on either path.
        next = nullptr;
        // After the switch the dropper's consumer alone hears of the end. It is released before
        // the icon is told, and EndSampling is skipped if the icon no longer exists.
        if (dropper_) {
            PointerEventConsumerRef inner = dropper_;
            ((*dropper_).*handler)(At(sample, kind), inner);
            dropper_.reset();
            if (const std::shared_ptr<DockableDropperToolIcon> icon = icon_.lock()) {
                icon->EndSampling();
            }
            return true;
        }
        return Forward(handler, sample);
    }

    std::weak_ptr<DockableDropperToolIcon> icon_;
    // The contact starts with gesture_ set and dropper_ empty; leaving the palette swaps them.
    PointerEventConsumerRef gesture_;
    PointerEventConsumerRef dropper_;
    PointerSample press_;
};

}  // namespace

// The base decides first whether the press is taken, and a refusal is returned unchanged.
bool DockableDropperToolIcon::OnPointerPressed(const PointerSample& sample,
                                               PointerEventConsumerRef& consumer) {
    if (!DockableIcon::OnPointerPressed(sample, consumer)) {
        return false;
    }
    // The wrapper needs a gesture to wrap, so a press that did not leave the icon pressed, or gave
    // no consumer, keeps the base's result.
    if (IsPressed() && consumer) {
        consumer = std::make_shared<DropperDragConsumer>(
            std::static_pointer_cast<DockableDropperToolIcon>(shared_from_this()), consumer, sample);
    }
    return true;
}

PointerEventConsumerRef DockableDropperToolIcon::BeginSampling(const PointerSample& pressed,
                                                               const DoublePoint& at) {
    // Ends the icon's own tap or hold before sampling starts. pressed_ is set after it, so that
    // cancelling cannot clear the mark that keeps the icon pressed during the drag.
    CancelInteraction();
    pressed_ = true;
    // The dropper gets the original press moved to where the pointer now is, as if the contact had
    // begun outside the palette.
    PointerSample first = pressed;
    first.Data.Position = at;
    first.Data.EventKind = PointerEventKind::Pressed;
    return Viewer().PressDropper(first);
}

// Undoes the pressed mark set by BeginSampling and has the icon drawn without it.
void DockableDropperToolIcon::EndSampling() {
    pressed_ = false;
    RequestRedraw();
}

// Without a palette each point counts as outside, so the next move of the contact starts sampling.
bool DockableDropperToolIcon::InsidePalette(const DoublePoint& at) const {
    const std::shared_ptr<DockableIconPaletteOverlay> palette = OwnerPalette();
    return palette && palette->GetFrameDips().Contains(at);
}

DockableMirrorViewIcon::DockableMirrorViewIcon(std::weak_ptr<ViewOverlay> owner,
                                               std::shared_ptr<GPUResources> hub,
                                               std::shared_ptr<EditingBarViewer> viewer)
    : EditingCommandIcon(std::move(owner), std::move(hub), std::move(viewer), "MirrorView", "Mirror_Cpp",
                         kTapOnly) {}

void DockableMirrorViewIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    Viewer().ToggleMirrorView();
    // Must follow the toggle, since it reads the state back from the viewer.
    RefreshOn();
    Relayout(OwnerPalette(), true);
    Viewer().PlayIconTapHaptic(pointerId);
}

DockableXRayVisionIcon::DockableXRayVisionIcon(std::weak_ptr<ViewOverlay> owner,
                                               std::shared_ptr<GPUResources> hub,
                                               std::shared_ptr<EditingBarViewer> viewer)
    : EditingCommandIcon(std::move(owner), std::move(hub), std::move(viewer), "xRayView", "XRayVision_Cpp",
                         kTapOnly) {}

void DockableXRayVisionIcon::ResetInteractionState() {
    EditingCommandIcon::ResetInteractionState();
    // Set along with the on state at a reset, without a redraw request; later changes go through
    // RefreshState.
    disabled_ = !Viewer().HasVisibleLayerAboveCurrent();
}

// Compares the on state and the disabled state separately, so a change of either one redraws the
// icon. A change of layers can alter the second while X-ray itself stays as it was.
void DockableXRayVisionIcon::RefreshState() {
    RefreshOn();
    const bool disabled = !Viewer().HasVisibleLayerAboveCurrent();
    if (disabled_.exchange(disabled) != disabled) {
        BumpChangeCounter();
        RequestRedraw();
    }
}

void DockableXRayVisionIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    Viewer().PlayIconTapHaptic(pointerId);
    Viewer().ToggleXRayVision();
    // Refreshes both states, where the mirror and tonal filter icons need only RefreshOn.
    RefreshState();
    Relayout(OwnerPalette(), true);
}

DockableUseTonalFilterIcon::DockableUseTonalFilterIcon(std::weak_ptr<ViewOverlay> owner,
                                                       std::shared_ptr<GPUResources> hub,
                                                       std::shared_ptr<EditingBarViewer> viewer)
    : EditingCommandIcon(std::move(owner), std::move(hub), std::move(viewer), "GreyScaleView",
                         "TonalFilter_Cpp", kTapOnly) {}

// The viewer changes first, then the icon's copy of the state, then the layout, so the layout
// works with the new state.
void DockableUseTonalFilterIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    Viewer().ToggleTonalFilter();
    RefreshOn();
    Relayout(OwnerPalette(), true);
    Viewer().PlayIconTapHaptic(pointerId);
}

}  // namespace tamborelle
