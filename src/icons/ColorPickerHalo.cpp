/*
 * Arranges a ring of icons round the colour picker and turns presses on them into picker moves,
 * mode changes and the size menu. Make constructs the overlay and then builds it, because the
 * icons need a weak pointer to their finished owner. The icons and the overlay hold the picker
 * weakly and lock it at each use, so they do nothing to a picker that is gone. A tap on a mode
 * icon sets the mode and asks the owner for a layout, which compares the icons' on states with the
 * last ones drawn and marks those that differ.
 */
#include "icons/ColorPickerHalo.h"

#include "gpu/GPUResources.h"
#include "icons/MaterialsIcons.h"
#include "icons/TouchInputIcons.h"
#include "overlays/picker/HSVPicker.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {

namespace {

constexpr DockableIconPaletteOverlay::Placement kPickerHaloPlacement{2, 1, 5, 2, true};

// Without a hub the tooltip is empty; otherwise the UTF-8 resource string is converted to UTF-16.
std::u16string PickerHaloToolTip(const std::shared_ptr<GPUResources>& hub, const char* key) {
    return hub ? platform::Utf8ToUtf16(hub->GetResourceString(key)) : std::u16string();
}

}  // namespace

// The hub is copied into the base call, not moved, because the tooltip argument reads it too and
// the order in which arguments are evaluated is not fixed.
DockablePickerModeIcon::DockablePickerModeIcon(std::weak_ptr<ViewOverlay> owner,
                                               std::shared_ptr<GPUResources> hub,
                                               std::weak_ptr<HSVPicker> picker, ColorPickerMode mode,
                                               const char* image, const char* toolTipKey)
    : DockableIcon(std::move(owner), hub, image, image, PickerHaloToolTip(hub, toolTipKey),
                   DockableElementOptions::TapOnly()),
      picker_(std::move(picker)),
      mode_(mode) {}

void DockablePickerModeIcon::ResetInteractionState() {
    DockableIcon::ResetInteractionState();
    ShowAfterReset();
}

// An expired picker counts as off, whatever the mode.
bool DockablePickerModeIcon::IsOn() const {
    const auto picker = picker_.lock();
    return picker && picker->Mode() == mode_;
}

// A tap on the icon of the current mode changes nothing but still runs the owner's layout. That
// layout is also what marks the icon of the previous mode, since this method only bumps its own
// counter.
void DockablePickerModeIcon::OnTap(std::uint32_t, const DoublePoint&, bool) {
    if (const auto picker = picker_.lock(); picker && picker->Mode() != mode_) {
        BumpChangeCounter();
        picker->SetMode(mode_);  // refused while the picker is dragged
    }
    if (const auto owner = Owner()) {
        owner->Layout();
    }
}

// The four mode icons differ only in mode, picture and tooltip key. The hub can be moved here
// because it is used once.
DockableHSBSliderPickerIcon::DockableHSBSliderPickerIcon(std::weak_ptr<ViewOverlay> owner,
                                                         std::shared_ptr<GPUResources> hub,
                                                         std::weak_ptr<HSVPicker> picker)
    : DockablePickerModeIcon(std::move(owner), std::move(hub), std::move(picker), ColorPickerMode::HSBSlider,
                             "imageassets/ZD_Icons/ZD_HSB.png", "ShowHSBsliders_Cpp") {}
DockableRGBSliderPickerIcon::DockableRGBSliderPickerIcon(std::weak_ptr<ViewOverlay> owner,
                                                         std::shared_ptr<GPUResources> hub,
                                                         std::weak_ptr<HSVPicker> picker)
    : DockablePickerModeIcon(std::move(owner), std::move(hub), std::move(picker), ColorPickerMode::RGBSlider,
                             "imageassets/ZD_Icons/ZD_RGB.png", "ShowRGBSliders_Cpp") {}
DockableHSBTrianglePickerIcon::DockableHSBTrianglePickerIcon(std::weak_ptr<ViewOverlay> owner,
                                                             std::shared_ptr<GPUResources> hub,
                                                             std::weak_ptr<HSVPicker> picker)
    : DockablePickerModeIcon(
          std::move(owner), std::move(hub), std::move(picker), ColorPickerMode::HSBTriangle,
          "imageassets/ZD_Icons/ZD_Dial_HSBTrianglePicker.png", "ShowHSBtriangleColorPicker_Cpp") {}
DockableHSBSphericalPickerIcon::DockableHSBSphericalPickerIcon(std::weak_ptr<ViewOverlay> owner,
                                                               std::shared_ptr<GPUResources> hub,
                                                               std::weak_ptr<HSVPicker> picker)
    : DockablePickerModeIcon(std::move(owner), std::move(hub), std::move(picker),
                             ColorPickerMode::HSBSpherical, "imageassets/ZD_Icons/ZD_Dial-HSBSphere1.png",
                             "ShowHSBsphericalColorPicker_Cpp") {}

DockableColorPickerMoveIcon::DockableColorPickerMoveIcon(std::weak_ptr<ViewOverlay> owner,
                                                         std::shared_ptr<GPUResources> hub,
                                                         std::weak_ptr<HSVPicker> picker)
    : DockableIcon(std::move(owner), hub, "imageassets/ZD_Icons/ZD_Dial_Grabber.png",
                   "imageassets/ZD_Icons/ZD_Dial_Grabber.png", PickerHaloToolTip(hub, "MoveColorPicker_Cpp"),
                   DockableElementOptions::TapHoldAndRightTap()),
      picker_(std::move(picker)) {}

// Passes the place of the action on to the picker for its menu, and does nothing once the picker
// is gone.
void DockableColorPickerMoveIcon::OnContextAction(std::uint32_t, const DoublePoint& position) {
    if (const auto picker = picker_.lock()) {
        picker->ShowSizeMenu(position);
    }
}

void DockableColorPickerMoveIcon::ResetInteractionState() {
    DockableIcon::ResetInteractionState();
    ShowAfterReset();
}

std::shared_ptr<ColorPickerHaloOverlay> ColorPickerHaloOverlay::Make(std::shared_ptr<ViewOverlayHost> host,
                                                                     std::shared_ptr<GPUResources> hub,
                                                                     std::weak_ptr<HSVPicker> picker,
                                                                     std::vector<PickerQuickIcon> quickIcons,
                                                                     std::function<bool()> editingBarHidden) {
    auto halo = std::make_shared<ColorPickerHaloOverlay>(std::move(host), std::move(hub), std::move(picker),
                                                         std::move(quickIcons), std::move(editingBarHidden));
    // BuildIcons hands out weak_from_this(), which is empty until a shared_ptr owns the object, so
    // building cannot happen in the constructor. An overlay made without Make is left unbuilt.
    halo->Build();
    return halo;
}

ColorPickerHaloOverlay::ColorPickerHaloOverlay(std::shared_ptr<ViewOverlayHost> host,
                                               std::shared_ptr<GPUResources> hub,
                                               std::weak_ptr<HSVPicker> picker,
                                               std::vector<PickerQuickIcon> quickIcons,
                                               std::function<bool()> editingBarHidden)
    : DockableIconPaletteOverlay("ColorPickerHaloOverlay", std::move(host), std::move(hub),
                                 kPickerHaloPlacement),
      picker_(std::move(picker)),
      quickIcons_(std::move(quickIcons)),
      editingBarHidden_(std::move(editingBarHidden)) {}

// The grabber has to be added first, because OnPointerPressed takes the front element for it.
// Icons added here must also keep compactWindow_ in step with elements, index by index.
void ColorPickerHaloOverlay::BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) {
    const auto add = [&](std::shared_ptr<DockableIcon> icon) {
        icon->ResetInteractionState();
        icon->InitializeGestures();
        icon->LoadImages();
        elements.push_back(std::move(icon));
    };
    add(std::make_shared<DockableColorPickerMoveIcon>(weak_from_this(), Hub(), picker_));
    add(std::make_shared<DockableHSBSliderPickerIcon>(weak_from_this(), Hub(), picker_));
    add(std::make_shared<DockableRGBSliderPickerIcon>(weak_from_this(), Hub(), picker_));
    add(std::make_shared<DockableHSBTrianglePickerIcon>(weak_from_this(), Hub(), picker_));
    add(std::make_shared<DockableHSBSphericalPickerIcon>(weak_from_this(), Hub(), picker_));
    // The picker's own icons do not follow the compact-window rule, so each gets false.
    compactWindow_.assign(elements.size(), false);
    for (const PickerQuickIcon& quick : quickIcons_) {
        // An empty maker or a null result adds to neither list, so the indices stay matched. Quick
        // icons are pushed as their maker returns them, without the three preparation calls that
        // add makes.
        if (std::shared_ptr<DockableUIElement> element =
                quick.make ? quick.make(weak_from_this(), Hub()) : nullptr) {
            elements.push_back(std::move(element));
            compactWindow_.push_back(quick.compactWindow);
        }
    }
}

void ColorPickerHaloOverlay::Layout() {
    const auto& elements = Elements();
    // Without a hub there are no window bounds to judge by, so the icons count as having room. An
    // empty editingBarHidden_ reads as false.
    const bool roomy = !Hub() || CompactWindowIconShown(editingBarHidden_ && editingBarHidden_(),
                                                        Hub()->Display().WindowBounds());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // The flag is written only when it differs, so an unchanged layout leaves the element
        // alone.
        if (i < compactWindow_.size() && compactWindow_[i] && elements[i]->Visible() != roomy) {
            elements[i]->SetVisibleFlag(roomy);
        }
        // Comes after the compact-window step, so for a touch setting icon its own rule has the
        // last word.
        if (auto* touch = dynamic_cast<TouchSettingIcon*>(elements[i].get())) {
            touch->UpdateVisibility();
        }
    }
    // New entries start as off, so an icon that is on at the first layout is marked once; later
    // layouts keep the stored states.
    shownOn_.resize(elements.size(), false);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto* icon = dynamic_cast<const DockableIcon*>(elements[i].get());
        // Going from the HSB sliders to the RGB sliders marks two icons: the one turned off and
        // the one turned on. Elements that are not a DockableIcon are skipped.
        if (icon != nullptr && icon->IsOn() != shownOn_[i]) {
            shownOn_[i] = icon->IsOn();
            elements[i]->BumpChangeCounter();
        }
    }
    // The base layout runs last so that it works with the visibility settled above.
    DockableIconPaletteOverlay::Layout();
}

bool ColorPickerHaloOverlay::OnPointerPressed(const PointerSample& sample,
                                              PointerEventConsumerRef& consumer) {
    const auto& elements = Elements();
    const auto picker = picker_.lock();
    // A right-button press on the grabber fails this test and goes to the base, as does a press
    // anywhere else or one made when the picker is gone.
    if (picker && !elements.empty() && !sample.Data.IsRightButtonPressed &&
        elements.front()->DipFrame().Contains(sample.Data.Position)) {
        // The consumer is called straight after this, so BeginReposition must leave one in it.
        picker->BeginReposition(sample.Data.PointerId, sample.Data.DeviceKind, consumer);
        // The consumer gets a copy to write its successor to, so the caller's reference still
        // names the consumer that took the press.
        PointerEventConsumerRef next = consumer;
        consumer->OnPressed(sample, next);
        return true;
    }
    return DockableIconPaletteOverlay::OnPointerPressed(sample, consumer);
}

std::optional<PaletteRingAnchor> ColorPickerHaloOverlay::RingAnchor() const {
    const auto picker = picker_.lock();
    // No picker means no centre to lay the ring round.
    if (!picker) {
        return std::nullopt;
    }
    // At 96 DPI the product is about 3.78, so a picker radius of 100 puts the ring at about
    // 103.78; at 192 DPI it is about 107.56.
    constexpr double kInchPerMillimetre = 0.03937008;
    return PaletteRingAnchor{picker->CentreDips(), picker->OuterRadiusDips() + Dpi() * kInchPerMillimetre,
                             0.0};
}

}  // namespace tamborelle
