/*
 * Runs a floating colour picker: it ties a colour to a palette's well, routes presses to drags,
 * gestures or moves, and draws the result through a cached texture. Changes to colour, mode or
 * place are made under stateMutex_ in constants_ and then published, and Render takes the
 * published state under renderMutex_. Calls to the well, the halo and the host's eraser are made
 * after the state lock is let go, since they can lead back to methods that take it. Create the
 * picker with Make, which hooks up the listeners that the constructor cannot.
 */
#include "overlays/picker/HSVPicker.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/color/CPNotifier.h"
#include "core/color/ColorChangeNotificationParticipant.h"
#include "core/color/ColorPalette.h"
#include "core/color/ColorPaletteChangeNotificationParticipant.h"
#include "core/color/ColorWell.h"
#include "core/color/TRGBColor.h"
#include "core/system/DialogRequestQueue.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "overlays/OverlayGestureRouter.h"
#include "overlays/OverlayPointerConsumers.h"
#include "overlays/picker/HSVPickerConsumers.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {

// The picker's listeners on its well and on the palette: weak, so a well that
// outlives the picker only keeps a listener that does nothing.
class HSVPickerNotifier final : public ColorChangeNotificationParticipant {
  public:
    explicit HSVPickerNotifier(std::weak_ptr<HSVPicker> picker) : picker_(std::move(picker)) {}
    void ColorChanged(ColorChangeNotificationParticipant*, const std::shared_ptr<ColorWell>&,
                      int32_t) override {
        // The lock keeps the picker alive until the call is over. The arguments go unused, because
        // the picker reads the colour again from its own well.
        if (const auto picker = picker_.lock()) {
            picker->OnWellColorChanged();
        }
    }

  private:
    std::weak_ptr<HSVPicker> picker_;
};

class HSVPaletteNotifier final : public ColorPaletteChangeNotificationParticipant {
  public:
    explicit HSVPaletteNotifier(std::weak_ptr<HSVPicker> picker) : picker_(std::move(picker)) {}
    void PaletteChanged(ColorPaletteChangeNotificationParticipant*,
                        const std::shared_ptr<ColorPalette>&) override {
        if (const auto picker = picker_.lock()) {
            picker->OnPaletteChanged();
        }
    }

  private:
    std::weak_ptr<HSVPicker> picker_;
};

namespace {

// Passed with the notification while a drag goes on; the closing change passes 0.
constexpr std::int32_t kWellInterim = 1;

// Gives null for an empty palette, and the last well when the current index lies past the end.
std::shared_ptr<ColorWell> SelectedWell(const ColorPalette& palette) {
    if (palette.GetWellCount() == 0) {
        return nullptr;
    }
    return palette.GetWell(std::min<std::size_t>(palette.GetCurrentWellIndex(), palette.GetWellCount() - 1));
}

// rect shifted (not resized) so that it lies in bounds; its left and top edges
// win when it is larger.
DoubleRect ShiftedIntoView(DoubleRect rect, const DoubleRect& bounds) {
    double dx = 0.0;
    double dy = 0.0;
    if (rect.right > bounds.right) {
        dx = bounds.right - rect.right;
    }
    // Tested after the shift above, which is how the left edge wins. In bounds of 0 to 100, a rect
    // from 90 to 130 moves to 60 to 100, while one from 10 to 130 does not fit and ends at 0 to
    // 120.
    if (rect.left + dx < bounds.left) {
        dx = bounds.left - rect.left;
    }
    if (rect.bottom > bounds.bottom) {
        dy = bounds.bottom - rect.bottom;
    }
    if (rect.top + dy < bounds.top) {
        dy = bounds.top - rect.top;
    }
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

bool PickerTouchContact(PointerDeviceKind kind) {
    return kind == PointerDeviceKind::TouchScreen || kind == PointerDeviceKind::OtherTouch;
}

}  // namespace

// Construction takes two steps because the notifiers hold weak pointers to the picker, and those
// need the shared pointer to exist first. The notifiers in turn must exist before SetColorWell,
// which registers one of them on the well. The last Layout also covers a picker without a palette.
std::shared_ptr<HSVPicker> HSVPicker::Make(std::shared_ptr<OverlayViewerLink> viewer,
                                           std::shared_ptr<GPUResources> hub,
                                           std::shared_ptr<HSVPickerHost> host) {
    auto picker = std::make_shared<HSVPicker>(std::move(viewer), std::move(hub), std::move(host));
    picker->pickerNotifier_ = std::make_shared<HSVPickerNotifier>(picker);
    picker->paletteNotifier_ = std::make_shared<HSVPaletteNotifier>(picker);
    picker->InitializeGestures();
    if (picker->host_) {
        picker->palette_ = picker->host_->Palette();
    }
    if (picker->palette_) {
        picker->palette_->AddPaletteParticipant(picker->paletteNotifier_);
        picker->SetColorWell(SelectedWell(*picker->palette_));
    }
    picker->Layout();
    return picker;
}

HSVPicker::HSVPicker(std::shared_ptr<OverlayViewerLink> viewer, std::shared_ptr<GPUResources> hub,
                     std::shared_ptr<HSVPickerHost> host)
    : ViewOverlay(viewer, hub, 1.0f, 1.0f), viewer_(std::move(viewer)), host_(std::move(host)) {
    // Names the base version so that this class's own SetVisible, which would run a layout, is not
    // used in a half-built picker.
    ViewOverlay::SetVisible(false);
    if (Hub()) {
        const DoubleRect view = Hub()->Display().WindowBounds();
        // A first place as a share of the window, (770, 120) in one of 1000 by 800. It holds until
        // settings are applied or the first layout shifts it into view.
        centreDips_ = {view.Width() * 0.77, view.Height() * 0.15};
        tipRing_ = platform::Utf8ToUtf16(Hub()->GetResourceString("HueScrub_Cpp"));
        tipSlice_ = platform::Utf8ToUtf16(Hub()->GetResourceString("SatValueScrub_Cpp"));
        tipMove_ = platform::Utf8ToUtf16(Hub()->GetResourceString("MoveAndScaleColorPicker_Cpp"));
    }
    // Captures the hub instead of the picker, so the callback does not depend on the picker's
    // lifetime. The %0D%0A parts are percent-encoded line breaks.
    reportShaderFailure_ = [hub = Hub()](const std::string& name) {
        PostDialogRequest(
            "Shaders failed to compile. Please update your GPU drivers.", "please report this issue to us.",
            "the following shader failed to load..." + name + "%0D%0A" + "GPU Debugging Information%0D%0A" +
                (hub ? hub->GetGPUDebuggingInformation() : ""));
    };
}

HSVPicker::~HSVPicker() {
    if (palette_ && paletteNotifier_) {
        palette_->RemovePaletteParticipant(paletteNotifier_);
    }
    // An edit claim left over from a tap is given back, or the well would stay claimed after the
    // picker is gone.
    ReleaseTapLock();
}

// ---- Colour binding ----

THSLColor HSVPicker::Color() const {
    std::lock_guard lock(stateMutex_);
    return color_;
}

// Call with stateMutex_ held. It keeps color_ and the constants for the shader in step, but does
// not publish them; the caller has to do that.
void HSVPicker::WriteColorLocked(const THSLColor& color) {
    color_ = color;
    SetPickerColor(constants_, mode_, color_);
}

// Sets the colour and, with notify, passes it on to the well. settingColor_ marks the time in
// which notifications are out: a call that comes in meanwhile is dropped, and OnWellColorChanged
// takes the news for an echo. The new constants are not published here, so callers follow up with
// Layout.
void HSVPicker::SetColor(const THSLColor& color, bool notify) {
    std::shared_ptr<ColorWell> well;
    {
        std::lock_guard lock(stateMutex_);
        if (settingColor_ != 0) {
            return;
        }
        settingColor_ = 1;
        WriteColorLocked(color);
        well = colorWell_;
    }
    // Notifications go out with no lock of the picker's held.
    if (notify && well) {
        well->SetColor(color);
        well->NotifyColorChanged(pickerNotifier_.get(), 0);
        // When the palette's selected well is not the one the picker is bound to, the colour goes
        // to both, the second time in the name of the palette's notifier.
        if (const std::shared_ptr<ColorWell> selected = palette_ ? SelectedWell(*palette_) : nullptr;
            selected && selected != well) {
            selected->SetColor(color);
            selected->NotifyColorChanged(palette_->GetNotifier().get(), 0);
        }
    }
    {
        std::lock_guard lock(stateMutex_);
        settingColor_ = 0;
    }
    RequestRedraw();
}

// Copies the well and the colour under the lock and notifies without it. Drag steps use this after
// they have written and published their colour, so the picture does not wait for the well's
// listeners.
void HSVPicker::WriteColorToWell(bool interim) {
    std::shared_ptr<ColorWell> well;
    THSLColor color;
    {
        std::lock_guard lock(stateMutex_);
        well = colorWell_;
        color = color_;
    }
    if (!well) {
        return;
    }
    well->SetColor(color);
    well->NotifyColorChanged(pickerNotifier_.get(), interim ? kWellInterim : 0);
}

// Moves the listener from the old well to the new one. The same well again changes nothing, and a
// null well leaves the last colour showing.
void HSVPicker::SetColorWell(const std::shared_ptr<ColorWell>& well) {
    if (well == colorWell_) {
        return;
    }
    if (colorWell_) {
        colorWell_->RemoveColorParticipant(pickerNotifier_);
    }
    colorWell_ = well;
    if (!well) {
        return;
    }
    well->AddColorParticipant(pickerNotifier_);
    // The colour comes from the well itself, so there is nobody to tell. Layout then publishes it.
    SetColor(well->GetColor(), false);
    Layout();
}

void HSVPicker::OnWellColorChanged() {
    bool echo = false;
    {
        std::lock_guard lock(stateMutex_);
        echo = settingColor_ != 0;
    }
    // An echo of the picker's own change is not read back, but the layout below still runs and
    // publishes the colour that SetColor wrote.
    if (!echo && colorWell_) {
        SetColor(colorWell_->GetColor(), false);
    }
    Layout();
}

void HSVPicker::OnPaletteChanged() {
    const std::shared_ptr<ColorWell> selected = palette_ ? SelectedWell(*palette_) : nullptr;
    // The palette can change without a new selection, for instance when the same well has another
    // colour, so the colour is read again before the layout.
    if (selected == colorWell_) {
        if (colorWell_) {
            SetColor(colorWell_->GetColor(), false);
        }
        Layout();
        return;
    }
    SetColorWell(selected);
}

// ---- Mode ----

ColorPickerMode HSVPicker::Mode() const {
    std::lock_guard lock(stateMutex_);
    return mode_;
}

// Refuses while the ring, the slice, a slider or a finger holds a colour drag, because each drag
// step reads mode_ to turn a point into a colour. Moving the picker does not stand in the way.
bool HSVPicker::SetMode(ColorPickerMode mode) {
    {
        std::lock_guard lock(stateMutex_);
        if (hueRingPointer_ != 0 || slicePointer_ != 0 || fingerSliceDrag_ ||
            std::any_of(sliderPointer_.begin(), sliderPointer_.end(),
                        [](std::uint32_t p) { return p != 0; })) {
            return false;
        }
        mode_ = mode;
    }
    Layout();
    return true;
}

// Tells whether no pointer holds any part and no finger drags the slice. It takes stateMutex_
// itself, so call it with the lock released, as the callers here do.
bool HSVPicker::IsIdle() const {
    std::lock_guard lock(stateMutex_);
    return hueRingPointer_ == 0 && slicePointer_ == 0 && movePointer_ == 0 && !fingerSliceDrag_ &&
           std::all_of(sliderPointer_.begin(), sliderPointer_.end(), [](std::uint32_t p) { return p == 0; });
}

// ---- Geometry ----

double HSVPicker::Dpi() const {
    const float dpi = Hub() ? Hub()->Display().LogicalDpi() : 96.0f;
    // Never gives zero or less, so the conversions between DIPs and pixels can divide by it.
    return dpi > 0.0f ? static_cast<double>(dpi) : 96.0;
}

DoublePoint HSVPicker::ToPixels(const DoublePoint& dips) const {
    return dips * (Dpi() / 96.0);
}

// Call with stateMutex_ held. Lays the picker out at its wished centre, shifts it into the view if
// need be and lays it out again at the new centre. Without a hub nothing changes.
void HSVPicker::UpdateGeometryLocked() {
    if (!Hub()) {
        return;
    }
    const double dpi = Dpi();
    const double k = dpi / 96.0;
    const DoubleRect window = Hub()->Display().WindowBounds();
    const double width = window.Width() * k;
    const double height = window.Height() * k;
    const TRGBColor grey = Hub()->Interface().InterfaceColors()[2];
    const float background[3] = {grey.red, grey.green, grey.blue};
    LayOutHSVPicker(constants_, radiusMm_, dpi, centreDips_ * k, background, framePixels_);
    const bool viewChanged = width != lastViewSize_[0] || height != lastViewSize_[1];
    // The shift is made for the first real window size and after a change of size. Made on every
    // layout, it would pull back a picker that MoveBy has left partly over the edge.
    if (width > 0.0 && height > 0.0 && (!placed_ || viewChanged)) {
        const DoubleRect shifted = ShiftedIntoView(framePixels_, {0.0, 0.0, width, height});
        centreDips_ = shifted.Center() * (1.0 / k);
        placed_ = true;
        LayOutHSVPicker(constants_, radiusMm_, dpi, centreDips_ * k, background, framePixels_);
    }
    // A window without width is not recorded, so the next real size counts as a change and the
    // shift is made then.
    if (width > 0.0) {
        lastViewSize_ = {width, height};
    }
    SetPickerColor(constants_, mode_, color_);
    const DoubleRect& f = framePixels_;
    SetFrameDips({f.left / k, f.top / k, f.right / k, f.bottom / k});
}

// Call with stateMutex_ held, since the state is copied from the guarded fields. The raised
// counter tells Render that its texture is out of date.
void HSVPicker::PublishLocked() {
    const bool shown = Visible();
    handoff_.Publish(shown, [&] {
        HSVPickerState state;
        state.constants = constants_;
        state.framePixels = framePixels_;
        state.mode = mode_;
        state.visible = shown;
        return state;
    });
    changeCounter_.fetch_add(1);
}

void HSVPicker::Publish() {
    {
        std::lock_guard lock(stateMutex_);
        PublishLocked();
    }
    RequestRedraw();
}

// Refreshes geometry, published state and halo together; most changes end here. The lock is let go
// before the halo's turn because KeepHaloInWindow reads the centre under the same mutex.
void HSVPicker::Layout() {
    {
        std::lock_guard lock(stateMutex_);
        UpdateGeometryLocked();
        PublishLocked();
    }
    if (halo_) {
        halo_->Layout();
        KeepHaloInWindow();
    }
    RequestRedraw();
}

void HSVPicker::SetHalo(std::shared_ptr<ViewOverlay> halo) {
    halo_ = std::move(halo);
    if (halo_) {
        // A halo that arrives late takes over the picker's visibility, so the two do not differ
        // until the next SetVisible.
        halo_->SetVisible(Visible());
        halo_->Layout();
        KeepHaloInWindow();
    }
}

void HSVPicker::KeepHaloInWindow() {
    if (!halo_ || !Hub()) {
        return;
    }
    const DoubleRect halo = halo_->GetFrameDips();
    // The small allowance keeps rounding from setting off another move when the halo's top is at
    // the window's edge.
    if (halo.IsEmpty() || halo.top > -0.01) {
        return;
    }
    // The picker goes down no further than its centre can reach the window's bottom. A halo top at
    // -30 with 500 DIPs of room moves it by 30; with 10 of room it moves by 10. MoveBy calls this
    // method again, and that ends once the top is inside or no room is left.
    const double room = Hub()->Display().WindowBounds().Height() - CentreDips().y;
    const double down = std::min(-halo.top, room);
    if (down > 0.0) {
        MoveBy({0.0, down * Dpi() / 96.0});  // lays the halo out again
    }
}

void HSVPicker::CurrentToolDidChange() {
    if (halo_) {
        halo_->CurrentToolDidChange();
    }
}

void HSVPicker::CurrentPageDidChange() {
    if (halo_) {
        halo_->CurrentPageDidChange();
    }
}

void HSVPicker::SettingsDidChange() {
    if (halo_) {
        halo_->SettingsDidChange();
    }
}

void HSVPicker::IconStatesDidChange() {
    if (halo_) {
        halo_->IconStatesDidChange();
    }
}

void HSVPicker::ChromeVisibilityDidChange() {
    if (halo_) {
        halo_->ChromeVisibilityDidChange();
    }
}

float HSVPicker::HandleDpiChanged() {
    const float scale = ViewOverlay::HandleDpiChanged();
    {
        std::lock_guard lock(stateMutex_);
        // No window has a negative size, so the next layout sees a changed view and fits the
        // picker into it at the new scale.
        lastViewSize_ = {-1.0, -1.0};
    }
    if (halo_) {
        halo_->HandleDpiChanged();
    }
    Layout();
    return scale;
}

void HSVPicker::SetVisible(bool visible) {
    if (visible == Visible()) {
        return;
    }
    // The base's flag has to change before the layout, because the published state takes its
    // visibility from it.
    ViewOverlay::SetVisible(visible);
    if (halo_) {
        halo_->SetVisible(visible);
    }
    Layout();
}

// Brings the whole frame into the view from the new centre, where MoveBy holds just the centre
// inside.
void HSVPicker::SetCenter(const DoublePoint& centreDips) {
    {
        std::lock_guard lock(stateMutex_);
        centreDips_ = centreDips;
        // A placed picker is kept inside the view from its new place.
        lastViewSize_ = {-1.0, -1.0};
        UpdateGeometryLocked();
        PublishLocked();
    }
    if (halo_) {
        halo_->Layout();
        KeepHaloInWindow();
    }
    RequestRedraw();
}

// Shifts the finished constants and the frame instead of laying everything out again, which suits
// the many small steps of a drag. It takes pixels, so callers with DIPs convert first.
void HSVPicker::MoveBy(const DoublePoint& deltaPixels) {
    {
        std::lock_guard lock(stateMutex_);
        if (!Hub()) {
            return;
        }
        const double k = Dpi() / 96.0;
        const DoubleRect window = Hub()->Display().WindowBounds();
        const double width = window.Width() * k;
        const double height = window.Height() * k;
        DoublePoint delta = deltaPixels;
        const DoublePoint centre = PickerCentre(constants_);
        if (width > 0.0 && height > 0.0) {
            // Cuts the step so that the centre stops at the view's edge: in a view 1000 wide, a
            // centre at 950 moved by 100 goes just 50. Up to half the picker may stick out.
            delta.x = std::clamp(centre.x + delta.x, 0.0, width) - centre.x;
            delta.y = std::clamp(centre.y + delta.y, 0.0, height) - centre.y;
        }
        MovePickerConstants(constants_, delta);
        framePixels_ = {framePixels_.left + delta.x, framePixels_.top + delta.y, framePixels_.right + delta.x,
                        framePixels_.bottom + delta.y};
        const DoubleRect& f = framePixels_;
        SetFrameDips({f.left / k, f.top / k, f.right / k, f.bottom / k});
        // Read back from the moved constants, so that the next full layout starts from this place
        // and does not undo the move.
        centreDips_ = PickerCentre(constants_) * (1.0 / k);
        PublishLocked();
    }
    if (halo_) {
        halo_->Layout();
        KeepHaloInWindow();
    }
    RequestRedraw();
}

DoublePoint HSVPicker::CentreDips() const {
    std::lock_guard lock(stateMutex_);
    return centreDips_;
}

double HSVPicker::OuterRadiusDips() const {
    std::lock_guard lock(stateMutex_);
    return double{constants_.outerRadius} * 96.0 / Dpi();
}

HSVPickerConstants HSVPicker::Constants() const {
    std::lock_guard lock(stateMutex_);
    return constants_;
}

void HSVPicker::SetRadiusMm(float radiusMm) {
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(radiusMm > 0.0f)) {
        return;
    }
    {
        std::lock_guard lock(stateMutex_);
        radiusMm_ = static_cast<float>(ClampPickerRadiusMm(double{radiusMm}, Dpi()));
    }
    Layout();
}

void HSVPicker::ShowSizeMenu(const DoublePoint& dips) {
    // The menu is held back during a drag or a move, as the right-button paths in OnPointerPressed
    // do.
    if (host_ && IsIdle()) {
        host_->ShowSizeMenu(dips);
    }
}

void HSVPicker::ScaleRadius(double factor) {
    if (!(factor > 0.0) || factor == 1.0) {
        return;
    }
    {
        std::lock_guard lock(stateMutex_);
        // The factor applies to the clamped radius in use, so growing past the limit is not stored
        // up: the next smaller factor takes effect at once.
        radiusMm_ = static_cast<float>(ClampPickerRadiusMm(double{radiusMm_} * factor, Dpi()));
    }
    Layout();
}

// ---- Persistence ----

HSVPickerSettings HSVPicker::Settings() const {
    std::lock_guard lock(stateMutex_);
    HSVPickerSettings settings;
    settings.radiusMm = radiusMm_;
    settings.mode = mode_;
    // A centre that has not yet been fitted to a real window is left out. ApplySettings then falls
    // back to its own default place.
    if (placed_) {
        settings.centreDips = centreDips_;
    }
    settings.visible = Visible();
    return settings;
}

void HSVPicker::ApplySettings(const HSVPickerSettings& settings, bool positionRead) {
    {
        std::lock_guard lock(stateMutex_);
        radiusMm_ = static_cast<float>(ClampPickerRadiusMm(settings.radiusMm, Dpi()));
        mode_ = settings.mode;
        if (Hub()) {
            const DoubleRect view = Hub()->Display().WindowBounds();
            centreDips_ =
                settings.centreDips.value_or(DoublePoint{view.Width() * 0.66, view.Height() * 0.15});
        } else if (settings.centreDips) {
            centreDips_ = *settings.centreDips;
        }
        // A stored place may come from a larger window, so the layout below is made to fit it into
        // this one.
        lastViewSize_ = {-1.0, -1.0};
    }
    // With positionRead false the stored visibility is ignored and the picker stays shown or
    // hidden as it is.
    if (positionRead) {
        SetVisible(settings.visible);  // the halo with it
    }
    Layout();
}

// ---- Input ----

bool HSVPicker::HitTest(const DoublePoint& point) const {
    if (!Visible()) {
        return false;
    }
    if (halo_ && halo_->HitTest(point)) {
        return true;
    }
    std::lock_guard lock(stateMutex_);
    // The picker is hit as a disc, so the corners of its square frame let a press through to what
    // lies behind.
    return Distance(ToPixels(point), PickerCentre(constants_)) <= double{constants_.outerRadius};
}

// Offers the press to the halo, the ring, the sliders, the touch gestures and the slice in that
// order, and makes what is left a move of the picker. Each part remembers the pointer that holds
// it, so different parts can be dragged at the same time. False means the press was not taken.
bool HSVPicker::OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    if (!Visible()) {
        return false;
    }
    const std::uint32_t id = sample.Data.PointerId;
    const PointerDeviceKind kind = sample.Data.DeviceKind;
    const DoublePoint p = ToPixels(sample.Data.Position);
    const auto self = std::static_pointer_cast<HSVPicker>(shared_from_this());
    // Takes a press without acting on it, so a second pointer on a busy part does not reach what
    // lies under the picker.
    const auto swallow = [&] {
        consumer = BlackHoleEventConsumer::Create(id, kind);
        PointerEventConsumerRef next = consumer;
        consumer->OnPressed(sample, next);
        return true;
    };
    if (halo_ && halo_->HitTest(sample.Data.Position) && halo_->OnPointerPressed(sample, consumer)) {
        return true;
    }
    const auto bind = [&](PointerEventConsumerRef made) {
        consumer = std::move(made);
        PointerEventConsumerRef next = consumer;
        consumer->OnPressed(sample, next);
        return true;
    };
    HSVPickerConstants c;
    ColorPickerMode mode;
    THSLColor color;
    std::shared_ptr<ColorWell> well;
    {
        std::lock_guard lock(stateMutex_);
        if (Distance(p, framePixels_.Center()) > framePixels_.Height() / 2.0) {
            return false;
        }
        // While one pointer moves the picker, any other press on it is swallowed, since the parts
        // shift under it.
        if (movePointer_ != 0) {
            return swallow();
        }
        // The hit tests below work on copies, so the lock need not be held across them and across
        // calls such as IsIdle that take it themselves.
        c = constants_;
        mode = mode_;
        color = color_;
        well = colorWell_;
    }
    const bool right = sample.Data.IsRightButtonPressed;
    if ((mode == ColorPickerMode::HSBTriangle || mode == ColorPickerMode::HSBSpherical) &&
        OnPickerRing(c, p)) {
        // The right button opens the size menu just when the picker is idle. During another drag,
        // the press goes on as a normal hue drag.
        if (right && IsIdle()) {
            if (host_) {
                host_->ShowSizeMenu(sample.Data.Position);
            }
            return swallow();
        }
        {
            std::lock_guard lock(stateMutex_);
            // Checked and claimed under one lock, so two presses cannot both get the ring.
            if (hueRingPointer_ != 0) {
                return swallow();
            }
            hueRingPointer_ = id;
        }
        if (host_) {
            host_->LeaveEraser();
        }
        return bind(std::make_shared<ColorPickerHueRingEventConsumer>(self, well, id, kind));
    }
    int slider = 0;
    int kinds = 0;
    if (HitTestSliders(c, mode, p, slider, kinds)) {
        {
            std::lock_guard lock(stateMutex_);
            // Sliders are numbered from 1 and their slots from 0, so slider 3 uses slot 2. Each
            // has its own slot, which lets two of them move at once.
            if (sliderPointer_[static_cast<std::size_t>(slider - 1)] != 0) {
                return swallow();
            }
            sliderPointer_[static_cast<std::size_t>(slider - 1)] = id;
        }
        if (host_) {
            host_->LeaveEraser();
        }
        return bind(std::make_shared<ColorPickerSliderEventConsumer>(self, well, id, kind, slider,
                                                                     static_cast<std::uint32_t>(kinds)));
    }
    // Touch comes after the ring and the sliders, so a finger on those drags them directly.
    // Elsewhere the gesture router decides between tap, drag and pinch, and the flag stays up
    // until the release handler clears it.
    if (PickerTouchContact(kind) && gestureRouter_) {
        {
            std::lock_guard lock(stateMutex_);
            touchGestureActive_ = true;
        }
        return bind(MakeOverlayGesturePointerEventConsumer(gestureRouter_, id, kind));
    }
    // The hit test works on a copy: SliceDragFromTap takes the picked colour from this argument,
    // and a press must not change the picker's colour yet.
    THSLColor probe = color;
    if (!HitTestSlice(c, mode, p, probe, kinds)) {
        // A press beside the slice would move the whole picker, so it is taken up just when
        // nothing else is being dragged.
        if (!IsIdle()) {
            return swallow();
        }
        if (right) {
            if (host_) {
                host_->ShowSizeMenu(sample.Data.Position);
            }
            return swallow();
        }
        {
            std::lock_guard lock(stateMutex_);
            movePointer_ = id;
        }
        return bind(MakeOverlayPointerMoveEventConsumer(self, id, kind));
    }
    {
        std::lock_guard lock(stateMutex_);
        if (fingerSliceDrag_ || slicePointer_ != 0) {
            return swallow();
        }
        slicePointer_ = id;
    }
    if (host_) {
        host_->LeaveEraser();
    }
    // A modifier key, the pen's eraser end or the right button turns the press into a scrub that
    // starts from the colour at press time, instead of picking the colour under the pointer.
    if (sample.Shift || sample.Control || sample.Alt || kind == PointerDeviceKind::PenEraser || right) {
        return bind(std::make_shared<ColorScrubberEventConsumer>(self, well, id, kind, color));
    }
    return bind(std::make_shared<ColorPickerSatBrightnessSliceEventConsumer>(self, well, id, kind));
}

// Wider than IsIdle negated: it also counts touch gestures that have not yet become a drag, an
// active router and the halo.
bool HSVPicker::IsInteracting() const {
    std::lock_guard lock(stateMutex_);
    return hueRingPointer_ != 0 || slicePointer_ != 0 || movePointer_ != 0 ||
           std::any_of(sliderPointer_.begin(), sliderPointer_.end(),
                       [](std::uint32_t p) { return p != 0; }) ||
           fingerSliceDrag_ || touchGestureActive_ || manipulationDrag_ || manipulationMove_ ||
           (gestureRouter_ && gestureRouter_->IsActive()) || (halo_ && halo_->IsInteracting());
}

void HSVPicker::GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) {
    if (!HitTest(sample.Data.Position)) {
        return;
    }
    // The halo is asked first, as in OnPointerPressed, so the tip matches the part that a press
    // would reach.
    if (halo_ && halo_->HitTest(sample.Data.Position)) {
        halo_->GetToolTip(sample, text, area);
        return;
    }
    const DoublePoint p = ToPixels(sample.Data.Position);
    const HSVPickerConstants c = Constants();
    const ColorPickerMode mode = Mode();
    THSLColor probe = Color();
    int kinds = 0;
    if ((mode == ColorPickerMode::HSBTriangle || mode == ColorPickerMode::HSBSpherical) &&
        OnPickerRing(c, p)) {
        text = tipRing_;
    } else if (HitTestSlice(c, mode, p, probe, kinds)) {
        text = tipSlice_;
    } else {
        text = tipMove_;
    }
    const DoublePoint q = sample.Data.Position;
    // The area is just 4 by 4 DIPs around the pointer, because the tip changes from ring to slice
    // to the rest within a short distance.
    area = {q.x - 2.0, q.y - 2.0, q.x + 2.0, q.y + 2.0};
}

bool HSVPicker::BeginReposition(std::uint32_t pointerId, PointerDeviceKind deviceKind,
                                PointerEventConsumerRef& consumer) {
    // A busy picker still returns true, but the pointer gets a consumer that has no link to the
    // picker, so the drag under way is not disturbed.
    if (!IsIdle()) {
        consumer = BlackHoleEventConsumer::Create(pointerId, deviceKind);
        return true;
    }
    {
        std::lock_guard lock(stateMutex_);
        movePointer_ = pointerId;
    }
    consumer = MakeOverlayPointerMoveEventConsumer(shared_from_this(), pointerId, deviceKind);
    return true;
}

void HSVPicker::OnRepositionMoved(const DoublePoint& delta) {
    if (delta.x != 0.0 || delta.y != 0.0) {
        // ToPixels scales without adding an origin, so it serves for distances as well as for
        // points.
        MoveBy(ToPixels(delta));
    }
}

void HSVPicker::OnRepositionEnded(std::uint32_t pointerId) {
    std::lock_guard lock(stateMutex_);
    // The end of some other pointer leaves the current move alone.
    if (movePointer_ == pointerId) {
        movePointer_ = 0;
    }
}

void HSVPicker::InitializeGestures() {
    gestureRouter_ = MakeOverlayGestureRouter();
    GestureRouterOptions options;
    options.tap = true;
    options.translate = true;
    options.scale = true;
    options.rightTap = true;
    gestureRouter_->Configure(this, options, 0);
}

// Without the router, touch presses go on to the slice test as a mouse press does, and HandleWheel
// turns the wheel away.
void HSVPicker::ReleaseGestures() {
    gestureRouter_.reset();
}

bool HSVPicker::HandleWheel(const platform::PlatformWheelEvent& wheel) {
    if (!Visible() || !gestureRouter_ || !HitTest({wheel.x, wheel.y})) {
        return false;
    }
    if (!IsIdle() || gestureRouter_->IsActive()) {
        return true;  // a drag or a touch gesture is under way: the wheel waits
    }
    gestureRouter_->ProcessMouseWheel(wheel, wheel.shift, wheel.control);
    // Completed straight away, because a router left active would make the next wheel step stop at
    // the check above.
    gestureRouter_->CompleteGesture();
    return true;
}

// Ends a touch gesture only; drags held by a pointer consumer keep their slots until their own end
// calls.
void HSVPicker::CancelInteraction() {
    if (gestureRouter_ && gestureRouter_->IsActive()) {
        gestureRouter_->CompleteGesture();
    }
}

bool HSVPicker::HoldsGesture(int) const {
    std::lock_guard lock(stateMutex_);
    return touchGestureActive_;
}

void HSVPicker::ReleaseTapLock() {
    std::shared_ptr<ColorWell> well;
    std::uint32_t kinds = 0;
    {
        std::lock_guard lock(stateMutex_);
        // Taken out of the fields under the lock and released outside it. A second call finds
        // nothing to release, so callers need not know whether a claim is held.
        well = std::move(tapLockWell_);
        kinds = tapLockKinds_;
        tapLockWell_.reset();
        tapLockKinds_ = 0;
    }
    if (well && kinds != 0) {
        well->ReleaseEdit(kinds);
    }
}

// Picks the colour under a tap or at the start of a finger drag and claims the well for editing.
// On true the claim is held and fingerSliceDrag_ is set, and the caller must undo both. It gives
// false off the slice, while another drag holds the slice or the picker, or when the well refuses.
bool HSVPicker::SliceDragFromTap(const DoublePoint& dips) {
    const DoublePoint p = ToPixels(dips);
    std::shared_ptr<ColorWell> well;
    {
        std::lock_guard lock(stateMutex_);
        THSLColor probe = color_;
        int kinds = 0;
        if (!HitTestSlice(constants_, mode_, p, probe, kinds) || movePointer_ != 0 || slicePointer_ != 0 ||
            fingerSliceDrag_) {
            return false;
        }
        well = colorWell_;
    }
    // Any earlier claim goes back before the new one is asked for, so the fields hold one claim at
    // most.
    ReleaseTapLock();
    if (!well || !well->TryBeginEdit(48)) {
        return false;
    }
    {
        std::lock_guard lock(stateMutex_);
        tapLockWell_ = well;
        // Must be the same number as was given to TryBeginEdit, since ReleaseTapLock hands it back
        // to the well.
        tapLockKinds_ = 48;
        fingerSliceDrag_ = true;
        // Worked out again because the lock was open in between, and the colour may have changed
        // while the well was asked.
        THSLColor probe = color_;
        int kinds = 0;
        HitTestSlice(constants_, mode_, p, probe, kinds);
        WriteColorLocked(probe);
        PublishLocked();
    }
    WriteColorToWell(true);
    return true;
}

void HSVPicker::FingerSliceDragTo(const DoublePoint& dips, bool final) {
    {
        std::lock_guard lock(stateMutex_);
        if (!fingerSliceDrag_) {
            return;
        }
        DoublePoint p = ToPixels(dips);
        THSLColor color = color_;
        // There is no hit test here, so the drag goes on when the finger leaves the slice.
        SnapToSlice(constants_, mode_, p, color);
        WriteColorLocked(color);
        PublishLocked();
    }
    RequestRedraw();
    WriteColorToWell(!final);
}

void HSVPicker::OnManipulationStarted(platform::GestureRecognizer&,
                                      const platform::ManipulationStartedEvent& args, bool wheel,
                                      bool deviceKind5, int) {
    std::lock_guard lock(stateMutex_);
    manipulationStart_ = {args.positionX, args.positionY};
    manipulationDrag_ = false;
    // A manipulation from the wheel, or with deviceKind5 set, starts as a move and so cannot turn
    // into a colour drag.
    manipulationMove_ = wheel || deviceKind5;
}

// Decides once per manipulation what the fingers do, then keeps to it: a first change that is pure
// translation tries for a colour drag, and a change of scale makes it a move and resize.
// manipulationDrag_ and manipulationMove_ hold the choice.
void HSVPicker::OnManipulationUpdated(platform::GestureRecognizer&, const platform::ManipulationUpdate& args,
                                      bool, bool deviceKind5, int) {
    const DoublePoint position{args.positionX, args.positionY};
    bool drag = false;
    bool startDrag = false;
    {
        std::lock_guard lock(stateMutex_);
        drag = manipulationDrag_;
        if (!drag && !manipulationMove_) {
            const bool translated =
                args.cumulative.translationX != 0.0 || args.cumulative.translationY != 0.0;
            if (args.cumulative.scale == 1.0 && !deviceKind5) {
                if (!translated) {
                    // Nothing has moved or scaled yet, so the choice stays open for the next
                    // update.
                    return;
                }
                startDrag = true;
            } else {
                // A pinch ends any slice drag, which also lets the IsIdle check further down pass.
                fingerSliceDrag_ = false;
                manipulationMove_ = true;
            }
        }
    }
    if (drag) {
        FingerSliceDragTo(position, false);
        return;
    }
    if (startDrag) {
        {
            std::lock_guard lock(stateMutex_);
            fingerSliceDrag_ = false;
        }
        ReleaseTapLock();
        // The test uses the point where the finger went down, so a quick flick out of the slice
        // still counts as a colour drag. The call below then catches up with the present position.
        if (!deviceKind5 && SliceDragFromTap(manipulationStart_)) {
            {
                std::lock_guard lock(stateMutex_);
                manipulationDrag_ = true;
            }
            FingerSliceDragTo(position, false);
            return;
        }
        std::lock_guard lock(stateMutex_);
        manipulationMove_ = true;
    } else {
        ReleaseTapLock();
    }
    // A pen or mouse may hold a part while the fingers pinch. The picker stays still until that
    // drag is over.
    if (!IsIdle()) {
        return;
    }
    // Move and scale.
    const double m = args.delta.scale;
    // ScaleRadius multiplies the present radius, so it needs the step since the last update: two
    // steps of 1.1 give 1.21. The cumulative value would count earlier steps again.
    if (m != 1.0 && m != 0.0) {
        ScaleRadius(m);
    }
    if (!deviceKind5 && (args.delta.translationX != 0.0 || args.delta.translationY != 0.0)) {
        MoveBy(ToPixels({args.delta.translationX, args.delta.translationY}));
    }
}

void HSVPicker::OnManipulationCompleted(platform::GestureRecognizer&,
                                        const platform::ManipulationCompletedEvent& args, bool, bool,
                                        int routerTag, std::uint32_t pointerId) {
    OnPointerReleasedByGesture({args.positionX, args.positionY}, routerTag, pointerId);
}

// Ends a touch in a fixed order: write the last colour as final, count the edit, give back the
// claim, then clear the flags. FingerSliceDragTo does nothing once fingerSliceDrag_ is down, so
// the flags cannot be cleared first.
void HSVPicker::OnPointerReleasedByGesture(const DoublePoint& position, int, std::uint32_t) {
    bool drag = false;
    bool counted = false;
    {
        std::lock_guard lock(stateMutex_);
        drag = manipulationDrag_;
        counted = fingerSliceDrag_;
    }
    if (drag) {
        FingerSliceDragTo(position, true);
    }
    if (counted) {
        CountColorEdit();
    }
    ReleaseTapLock();
    {
        std::lock_guard lock(stateMutex_);
        fingerSliceDrag_ = false;
        touchGestureActive_ = false;
        manipulationDrag_ = false;
        manipulationMove_ = false;
    }
    RequestRedraw();
}

void HSVPicker::OnTapped(platform::GestureRecognizer&, const platform::TappedEvent& args, int,
                         std::uint32_t) {
    SliceDragFromTap({args.positionX, args.positionY});
    ReleaseTapLock();
    {
        std::lock_guard lock(stateMutex_);
        // A tap is over at once. Left set, the flag would keep IsIdle false and block moves,
        // resizing and changes of mode.
        fingerSliceDrag_ = false;
    }
    RequestRedraw();
}

// ---- Drag steps ----

void HSVPicker::SetHueFromPoint(const DoublePoint& dips, bool interim) {
    {
        std::lock_guard lock(stateMutex_);
        if (mode_ != ColorPickerMode::HSBTriangle && mode_ != ColorPickerMode::HSBSpherical) {
            return;
        }
        const float hue = RingHueAt(constants_, ToPixels(dips));
        // Steps that leave the hue as it was are dropped during the drag. The last one goes
        // through even so, because the well has to be told that the change is final.
        if (hue == color_.hue && interim) {
            return;
        }
        THSLColor color = color_;
        color.hue = hue;
        WriteColorLocked(color);
        PublishLocked();
    }
    RequestRedraw();
    WriteColorToWell(interim);
}

void HSVPicker::DragSliceTo(const DoublePoint& dips, bool interim) {
    {
        std::lock_guard lock(stateMutex_);
        DoublePoint p = ToPixels(dips);
        THSLColor color = color_;
        SnapToSlice(constants_, mode_, p, color);
        WriteColorLocked(color);
        PublishLocked();
    }
    RequestRedraw();
    WriteColorToWell(interim);
}

void HSVPicker::SetChannelFromPoint(int channel, const DoublePoint& dips) {
    std::optional<THSLColor> color;
    {
        std::lock_guard lock(stateMutex_);
        const double t = SliderValueAt(constants_, channel, ToPixels(dips));
        // With no colour for this channel in the present mode, the drag step changes nothing.
        color = ColorWithChannel(mode_, color_, channel, t);
    }
    if (color) {
        // Outside the lock, because SetColor takes it. Layout then publishes the constants that
        // SetColor wrote.
        SetColor(*color, true);
        Layout();
    }
}

void HSVPicker::ScrubTo(const THSLColor& color) {
    SetColor(color, true);
    Layout();
}

void HSVPicker::EndHueRingDrag(std::uint32_t pointerId) {
    {
        std::lock_guard lock(stateMutex_);
        // The slot is cleared just for the pointer that holds it, so a late end of another pointer
        // does not break off a drag. The slice and the sliders follow the same rule.
        if (hueRingPointer_ == pointerId) {
            hueRingPointer_ = 0;
        }
    }
    if (host_) {
        host_->LeaveEraser();
    }
}

void HSVPicker::EndSliceDrag(std::uint32_t pointerId) {
    {
        std::lock_guard lock(stateMutex_);
        if (slicePointer_ == pointerId) {
            slicePointer_ = 0;
        }
    }
    if (host_) {
        host_->LeaveEraser();
    }
}

void HSVPicker::EndSliderDrag(std::uint32_t pointerId, int sliderIndex) {
    {
        std::lock_guard lock(stateMutex_);
        // The number is clamped to 1 to 3 before it becomes an index, so a stray one still lands
        // on a slot, where the pointer test decides.
        auto& slot = sliderPointer_[static_cast<std::size_t>(std::clamp(sliderIndex, 1, 3) - 1)];
        if (slot == pointerId) {
            slot = 0;
        }
    }
    if (host_) {
        host_->LeaveEraser();
    }
}

void HSVPicker::CountColorEdit() {
    if (host_) {
        host_->CountColorEdit();
    }
}

// ---- Device resources and drawing ----

void HSVPicker::CreateDeviceResources() {
    if (halo_) {
        halo_->CreateDeviceResources();
    }
    std::lock_guard lock(renderMutex_);
    const auto& hub = Hub();
    // One attempt per device: after a failure the flag stops a new try and a new report each
    // frame, until ReleaseDeviceResources clears it.
    if (!hub || shadersTried_) {
        return;
    }
    shadersTried_ = true;
    shadersFailed_ = false;
    for (std::size_t i = 0; i < shaders_.size(); ++i) {
        // The array index is the mode's number, and Render looks its shader up in the same way. A
        // new mode therefore needs its place in shaders_.
        const auto mode = static_cast<ColorPickerMode>(i);
        try {
            shaders_[i] = GPUPixelShader::MakeFromFile(
                hub->Device(), hub->ShaderFileLoader(), ColorPickerShaderFile(mode),
                ColorPickerShaderName(mode), GPUPixelShader::Build::AtFirstUse);
        } catch (const std::exception&) {
            shaders_[i].reset();
        }
        if (!shaders_[i] || !shaders_[i]->IsLoaded()) {
            // One shader that fails stops the drawing in all modes, though the loop goes on and
            // reports each one that fails.
            shadersFailed_ = true;
            if (reportShaderFailure_) {
                reportShaderFailure_(ColorPickerShaderName(mode));
            }
        }
    }
    constantBuffer_ =
        GPUShaderConstantBuffer::Create(static_cast<std::int32_t>(sizeof(HSVPickerConstants)), hub->Device());
    // The constant buffer is new and empty, so the record of the last upload must go, and the
    // raised counter has the texture drawn again.
    upload_.Reset();
    changeCounter_.fetch_add(1);
}

void HSVPicker::ReleaseDeviceResources() {
    if (halo_) {
        halo_->ReleaseDeviceResources();
    }
    std::lock_guard lock(renderMutex_);
    shaders_ = {};
    constantBuffer_.reset();
    texture_.reset();
    // Opens the way for CreateDeviceResources to build everything again, and the lines below have
    // the last state drawn anew although nothing in it changed.
    shadersTried_ = false;
    handoff_.Republish();
    changeCounter_.fetch_add(1);
}

void HSVPicker::UpdateRenderState() {
    handoff_.Take();
    if (halo_) {
        halo_->UpdateRenderState();
    }
}

bool HSVPicker::NeedsRedraw() const {
    // Only a shown picker is drawn, which is what answers its wish: a hidden
    // one's last state asked the render loop for frame after frame without
    // end (hiding it asks for the frame that takes it away).
    return (Visible() && (handoff_.RedrawWanted() || changeCounter_.load() != drawnCounter_)) ||
           (halo_ && halo_->Visible() && halo_->NeedsRedraw());
}

void HSVPicker::Render(GPUContext& context) {
    // Done before renderMutex_ is taken, because CreateDeviceResources takes it too.
    if (!shadersTried_) {
        CreateDeviceResources();
    }
    // Read before the state is taken. A change published in between then costs one more redraw; in
    // the other order, it could be marked as drawn while the old state was on screen.
    const std::uint64_t change = changeCounter_.load();
    handoff_.Take();
    std::lock_guard lock(renderMutex_);
    const HSVPickerState& state = handoff_.Drawn();
    if (!state.visible || !Hub()) {
        // Noted for a hidden picker too, so that this change does not count as still to be drawn.
        drawnCounter_ = change;
        return;
    }
    const auto& shader = shaders_[static_cast<std::size_t>(state.mode)];
    if (shadersFailed_ || !constantBuffer_ || !shader || !shader->IsLoaded()) {
        return;
    }
    const DoubleRect& f = state.framePixels;
    // Rounds outwards with a spare pixel on each side: a frame from 20.5 to 80.5 gives a box from
    // 19 to 82, 63 pixels wide. Whole pixels let the texture be drawn one to one.
    const DoubleRect box{std::floor(f.left) - 1.0, std::floor(f.top) - 1.0, std::ceil(f.right) + 1.0,
                         std::ceil(f.bottom) + 1.0};
    if (box.IsEmpty()) {
        return;
    }
    const auto width = static_cast<std::uint32_t>(box.Width());
    const auto height = static_cast<std::uint32_t>(box.Height());
    const bool sized = texture_ && texture_->Width() == width && texture_->Height() == height;
    // The picker's shader runs just for a new size or a new change. In other frames the finished
    // texture is blended again, which is far cheaper.
    if (!sized || change != drawnCounter_) {
        RenderTargetStateSaver saved(context);
        if (!sized) {
            texture_ =
                GPUTexture2D::MakeRenderable(width, height, GPUPixelFormat::RGBA8, 1, RGBColorSpace(), Hub());
        }
        if (!texture_) {
            return;
        }
        HSVPickerConstants block = state.constants;
        // The constants are in window pixels, while the texture starts at the box's corner. The
        // shift is made on a copy so that the drawn state stays as it was published.
        MovePickerConstants(block, {-box.left, -box.top});
        block.textureSize[0] = static_cast<std::int32_t>(width);
        block.textureSize[1] = static_cast<std::int32_t>(height);
        upload_.Upload(
            block, [&](const HSVPickerConstants& b) { constantBuffer_->SetContents(&b, sizeof b, context); });
        texture_->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, context);
        context.SetRenderTarget(texture_->GetTexture(), static_cast<int>(width), static_cast<int>(height));
        const std::array<double, 2> size{static_cast<double>(width), static_cast<double>(height)};
        DrawShapeQuad(*Hub(), context, *shader, *constantBuffer_, 0, {0.0, 0.0, size[0], size[1]}, size);
        textureRenders_.fetch_add(1);
    }
    // Reached just after the texture is ready. The returns above for failed shaders or a missing
    // texture leave the old number, so the picker still counts as undrawn.
    drawnCounter_ = change;
    const std::array<float, 2>& target = Hub()->Display().RenderTargetSize();
    texture_->DrawWholeToRectBlended(box, {target[0], target[1]}, context, false, false);
    // The halo comes after the picker and so lies on top of it, which fits the order in which
    // presses are offered.
    if (halo_ && halo_->Visible()) {
        halo_->Render(context);
    }
}

}  // namespace tamborelle
