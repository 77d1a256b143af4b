// The app bar: layout and input on the interface thread, the picture painted
// on the render thread from the newest snapshot.
#include "overlays/CustomAppBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "core/color/ColorConversions.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "overlays/AppBarToolMenu.h"
#include "overlays/OverlayGestureRouter.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"
#include "platform/canvas2d/Canvas2DBrush.h"
#include "platform/canvas2d/Canvas2DContext.h"
#include "platform/canvas2d/Canvas2DPath.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/strings/Utf8.h"
#include "view/TextElement.h"

namespace tamborelle {

namespace {

// The picture in the colour, edged by the picture in the edge colour moved
// a little each way (a cheap outline of any shape).
void PaintEdgedPicture(platform::Canvas2DPixelBuffer& pixels, const DoubleRect& rect,
                       const IconPicture& picture, const platform::Canvas2DColor& colour,
                       const platform::Canvas2DColor& edge) {
    // The edge is 5% of the width but at least one pixel: 2 pixels for a 40-pixel icon, 1 for
    // anything up to 20. The four shifted copies go first so that the coloured picture covers all
    // but their rims.
    const double d = std::max(1.0, rect.Width() * 0.05);
    for (const auto& [dx, dy] : {std::pair{-d, 0.0}, {d, 0.0}, {0.0, -d}, {0.0, d}}) {
        PaintIconPicture(pixels, {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy}, picture,
                         edge);
    }
    PaintIconPicture(pixels, rect, picture, colour);
}

}  // namespace

// Hue, saturation and alpha are kept and lightness is mirrored about one half: 0.9 becomes 0.1, so
// white turns black, while a colour at 0.5 comes back unchanged.
platform::Canvas2DColor InverseLightness(const platform::Canvas2DColor& color) {
    const THSLColor hsl = RGBToHSL(color.r, color.g, color.b);
    const TRGBColor rgb = ConvertHSLToRGB(hsl.hue, hsl.saturation, 1.0f - hsl.lightness);
    return {rgb.red, rgb.green, rgb.blue, color.a};
}

// Paints one snapshot into a bitmap whose top left corner is the frame's corner rounded down. It
// uses nothing but the snapshot, so it can run on the render thread without touching the bar.
// Width and height must come from the same outward rounding, as RenderBar does.
platform::Canvas2DPixelBuffer PaintAppBar(const AppBarState& state, std::int32_t width, std::int32_t height) {
    platform::Canvas2DPixelBuffer pixels =
        platform::Canvas2DPixelBuffer::Make(width, height, platform::Canvas2DPixelFormat::Bgra8Premultiplied);
    if (pixels.width <= 0 || pixels.height <= 0) {
        return pixels;
    }
    const double originX = std::floor(state.framePixels.left);
    const double originY = std::floor(state.framePixels.top);
    {
        platform::Canvas2DContext canvas(pixels);
        canvas.SetAntialias(true);
        // The strip is given in the frame's coordinates and is moved to the bitmap's here; the
        // icon and fingerprint rectangles were already moved by Layout. A frame left of 10.4 and a
        // strip left of 12.4 give 2.4.
        const DoubleRect strip{state.barPixels.left - originX, state.barPixels.top - originY,
                               state.barPixels.right - originX, state.barPixels.bottom - originY};
        platform::Canvas2DBrush stripBrush = platform::Canvas2DBrush::Solid(state.barColor);
        stripBrush.SetOpacity(CustomAppBar::kStripOpacity);
        platform::Canvas2DPath path;
        // The corner radius is a fifth of the shorter side: 10 pixels for a strip 50 high.
        path.AddRoundedRectangle(static_cast<float>(strip.left), static_cast<float>(strip.top),
                                 static_cast<float>(strip.right), static_cast<float>(strip.bottom),
                                 static_cast<float>(std::min(strip.Height(), strip.Width()) * 0.2));
        canvas.FillPath(path, stripBrush);
        // The strip is flushed and its context closed before the icons are painted into the same
        // buffer, so they end up on top of it.
        canvas.Flush();
    }
    for (std::size_t i = 0; i < kAppBarButtonCount; ++i) {
        if (state.icons[i]) {
            PaintEdgedPicture(pixels, state.iconRects[i], *state.icons[i], state.iconColor, state.barColor);
        }
    }
    // An empty rectangle means that Layout found no finger tool with a button on the bar.
    if (!state.fingerprintRect.IsEmpty() && state.fingerprint) {
        PaintIconPicture(pixels, state.fingerprintRect, *state.fingerprint, state.fingerprintColor);
    }
    return pixels;
}

std::shared_ptr<CustomAppBar> CustomAppBar::Make(std::shared_ptr<OverlayViewerLink> viewer,
                                                 std::shared_ptr<GPUResources> hub,
                                                 platform::GestureClock clock) {
    std::shared_ptr<CustomAppBar> bar(new CustomAppBar(std::move(viewer), std::move(hub)));
    bar->clock_ = std::move(clock);
    // The clock must be set by now, since InitializeGestures hands it to the router.
    bar->InitializeGestures();
    return bar;
}

// The base receives a copy of viewer and is initialised before the members, so moving the pointer
// into link_ comes after its last use.
CustomAppBar::CustomAppBar(std::shared_ptr<OverlayViewerLink> viewer, std::shared_ptr<GPUResources> hub)
    : ViewOverlay(viewer, std::move(hub), 1.0f, 1.0f), link_(std::move(viewer)) {}

CustomAppBar::~CustomAppBar() = default;

// Falls back to 96 without a hub or with a value that is not positive, so callers can divide by
// the result.
double CustomAppBar::Dpi() const {
    const float dpi = Hub() ? Hub()->Display().LogicalDpi() : 96.0f;
    return dpi > 0.0f ? static_cast<double>(dpi) : 96.0;
}

// Computes the geometry for the current window, tool and reveal fraction, then publishes a
// snapshot for the render thread. It reads the link and the display afresh each time, so anything
// that changes one of them only needs to call it again. Frame and geometry are updated on whatever
// thread calls; pictures, snapshot and halos only on the interface thread.
void CustomAppBar::Layout() {
    if (!Hub() || !link_) {
        return;
    }
    const DoubleRect window = Hub()->Display().WindowBounds();
    const ToolType current = link_->CurrentToolType();
    AppBarLayoutInput input;
    input.dpi = Dpi();
    input.windowWidth = window.Width();
    input.windowHeight = window.Height();
    input.revealFraction = revealFraction_;
    // A current tool without a button is passed as the button count, an index that matches none.
    input.currentIndex = IsAppBarTool(current) ? AppBarIndexOfTool(current) : kAppBarButtonCount;
    input.onBottomPalette = link_->PaletteAlongBottomEdge();
    geometry_ = LayoutAppBar(input);
    SetFrameDips(geometry_.frameDips);
    if (!Hub()->IsInterfaceThread()) {
        return;  // computed, published only by the interface thread
    }
    const bool visible = Visible();
    if (!visible && publishedHidden_) {
        // Nothing new is published for a bar that stays hidden, but the halos still have to follow
        // the geometry.
        LayoutHalos();
        return;  // one hidden snapshot is enough
    }
    publishedHidden_ = !visible;
    AppBarState state;
    state.framePixels = geometry_.framePixels;
    state.barPixels = geometry_.barPixels;
    // Icon rectangles are relative to the frame, while the bitmap starts on a whole pixel, so the
    // frame's fraction is added back. With the frame top at 900.25, an icon top of 8 becomes 8.25
    // in a bitmap drawn at 900, which is 908.25 on the screen.
    const double offsetY = geometry_.framePixels.top - std::floor(geometry_.framePixels.top);
    const double offsetX = geometry_.framePixels.left - std::floor(geometry_.framePixels.left);
    for (std::size_t i = 0; i < kAppBarButtonCount; ++i) {
        const DoubleRect& icon = geometry_.iconPixels[i];
        state.iconRects[i] = {icon.left + offsetX, icon.top + offsetY, icon.right + offsetX,
                              icon.bottom + offsetY};
    }
    // The fingerprint mark: on the finger tool's button, centred on its icon,
    // standing on the strip's bottom edge.
    if (const std::optional<FingerToolMark> finger = link_->FingerMark();
        finger && IsAppBarTool(finger->tool)) {
        const std::size_t i = AppBarIndexOfTool(finger->tool);
        const DoubleRect& icon = state.iconRects[i];
        // The smaller of 80% of the icon's width and half the strip's height. For a 40-pixel icon
        // on a strip 50 high that is min(32, 25) = 25, and the mark then ends 3.75 pixels above
        // the strip's lower edge.
        const double side =
            std::min(icon.Width() * 0.8, (state.barPixels.bottom - state.barPixels.top) * 0.5);
        const double bottom = state.barPixels.bottom - std::floor(geometry_.framePixels.top) - side * 0.15;
        const double cx = (icon.left + icon.right) * 0.5;
        state.fingerprintRect = {cx - side * 0.5, bottom - side, cx + side * 0.5, bottom};
        // Without a colour of its own, the mark takes the icon colour with its lightness inverted,
        // which sets it off from the icon it overlaps.
        state.fingerprintColor =
            finger->color
                ? platform::Canvas2DColor{finger->color->red, finger->color->green, finger->color->blue, 1.0f}
                : InverseLightness(state.iconColor);
    }
    RefreshPictures();
    // The snapshot shares the pictures instead of copying them. They are const and replaced whole,
    // so one the render thread still uses stays intact until its last snapshot goes.
    state.icons = iconPictures_;
    state.fingerprint = fingerprintPicture_;
    state.visible = visible;
    {
        std::lock_guard lock(mutex_);
        pending_ = state;
    }
    // Pushed before the counter rises, so a redraw prompted by the new count finds this snapshot
    // in the queue.
    queue_.Push(state);
    changeCounter_.fetch_add(1);
    RequestRedraw();
    LayoutHalos();
}

// Reloads a picture only when the tool's file name has changed, because every Layout comes through
// here. Hub and link must be present, which Layout has checked.
void CustomAppBar::RefreshPictures() {
    for (std::size_t i = 0; i < kAppBarButtonCount; ++i) {
        std::string file = link_->ToolIconFile(AppBarToolAt(i));
        // The name alone is not enough: a button not yet loaded has no picture, and its stored
        // name could equal an empty answer.
        if (iconPictures_[i] && file == iconFiles_[i]) {
            continue;
        }
        if (file.empty()) {
            platform::DebugOutput::Printf("app bar: the tool of button %zu has no icon\n", i);
            // An empty picture is stored, not null, so the message above is not repeated on each
            // layout while the name stays empty.
            iconPictures_[i] = std::make_shared<const IconPicture>();
        } else {
            iconPictures_[i] = std::make_shared<const IconPicture>(LoadIconPicture(*Hub(), file));
        }
        iconFiles_[i] = std::move(file);
    }
    if (!fingerprintPicture_) {
        fingerprintPicture_ = std::make_shared<const IconPicture>(LoadIconPicture(*Hub(), kFingerprintImage));
    }
}

void CustomAppBar::SetHalos(std::vector<std::shared_ptr<ViewOverlay>> halos) {
    halos_ = std::move(halos);
    LayoutHalos();
}

// The halos need more than a visible bar: the layout must also have room for the palettes, as
// palettesShown tells, and the bar must not have slid away.
bool CustomAppBar::HalosShown() const {
    return Visible() && !hiddenBySlide_ && geometry_.palettesShown;
}

void CustomAppBar::LayoutHalos() {
    if (!Hub() || !Hub()->IsInterfaceThread()) {
        return;
    }
    const bool shown = HalosShown();
    for (const auto& halo : halos_) {
        // Visibility is set before the halo lays itself out, so that its layout can take it into
        // account.
        halo->SetVisible(shown);
        halo->Layout();
    }
}

// The first visible halo in list order that contains the point, or null. The pointer is borrowed
// from halos_, so it must not be kept beyond a SetHalos call.
ViewOverlay* CustomAppBar::HaloAt(const DoublePoint& point) const {
    for (const auto& halo : halos_) {
        if (halo->Visible() && halo->HitTest(point)) {
            return halo.get();
        }
    }
    return nullptr;
}

// Points on a halo count as the bar's own, so that a press there reaches OnPointerPressed, which
// passes it on.
bool CustomAppBar::HitTest(const DoublePoint& point) const {
    return ViewOverlay::HitTest(point) || HaloAt(point) != nullptr;
}

// The notices reach the halos' elements too.
#define TAMBORELLE_APP_BAR_NOTICE(Notice) \
    void CustomAppBar::Notice() {         \
        for (const auto& halo : halos_) { \
            halo->Notice();               \
        }                                 \
        Layout();                         \
    }
// Each of these lines defines one method. The halos hear the notice first; the bar's Layout then
// recomputes the geometry and, on the interface thread, places the halos again.
TAMBORELLE_APP_BAR_NOTICE(CurrentToolDidChange)
TAMBORELLE_APP_BAR_NOTICE(RefreshToolIcons)
TAMBORELLE_APP_BAR_NOTICE(LayersDidChange)
TAMBORELLE_APP_BAR_NOTICE(CurrentPageDidChange)
TAMBORELLE_APP_BAR_NOTICE(IconStatesDidChange)
TAMBORELLE_APP_BAR_NOTICE(SettingsDidChange)
TAMBORELLE_APP_BAR_NOTICE(ChromeVisibilityDidChange)
TAMBORELLE_APP_BAR_NOTICE(WindowBoundsDidChange)
TAMBORELLE_APP_BAR_NOTICE(HandPreferenceDidChange)
#undef TAMBORELLE_APP_BAR_NOTICE

AppBarState CustomAppBar::PendingState() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void CustomAppBar::SetVisible(bool visible) {
    if (visible == Visible()) {
        return;
    }
    // Calls the base first, because Layout publishes whatever Visible() answers.
    ViewOverlay::SetVisible(visible);
    Layout();
}

// The halos and the base adjust before Layout, which works out the pixel geometry at the new DPI
// and places the halos by it.
float CustomAppBar::HandleDpiChanged() {
    for (const auto& halo : halos_) {
        halo->HandleDpiChanged();
    }
    const float scale = ViewOverlay::HandleDpiChanged();
    Layout();
    return scale;
}

// Takes one step of the slide, with 0 fully away and 1 fully shown. A slide that ends at 0 hides
// the bar and remembers that it did so; the first later step above 0 shows it again. A bar hidden
// by other means has no such mark and stays hidden whatever the fraction.
void CustomAppBar::SetRevealFraction(float fraction, bool slidingIn, bool animationEnds) {
    // Clamping also makes the exact comparisons below work: an overshoot such as 1.02 becomes
    // exactly 1.
    revealFraction_ = std::clamp(fraction, 0.0f, 1.0f);
    slidingIn_ = slidingIn;
    if (hiddenBySlide_ && revealFraction_ > 0.0f) {
        hiddenBySlide_ = false;
        // The base is called directly because the Layout below follows anyway; the bar's own
        // SetVisible would run it twice.
        ViewOverlay::SetVisible(true);
    }
    Layout();
    if (!animationEnds) {
        return;
    }
    if (revealFraction_ == 0.0f) {
        // Set before SetVisible, whose Layout asks HalosShown.
        hiddenBySlide_ = true;
        SetVisible(false);
    } else if (revealFraction_ == 1.0f) {
        sliding_ = false;
        slidingIn_ = false;
    }
}

// Returns false only when hidden, or when a halo declines the press. Otherwise the press is taken,
// either by the gesture router for a button or by a consumer that swallows it, so that it does not
// go on to the canvas. The order of the checks matters: a bar in mid-slide swallows presses before
// its halos can see them.
bool CustomAppBar::OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    const std::uint32_t id = sample.Data.PointerId;
    const PointerDeviceKind kind = sample.Data.DeviceKind;
    const auto swallow = [&] {
        consumer = BlackHoleEventConsumer::Create(id, kind);
        return true;
    };
    if (!Visible()) {
        return false;
    }
    if (revealFraction_ != 1.0f) {
        return swallow();
    }
    if (ViewOverlay* halo = HaloAt(sample.Data.Position)) {
        return halo->OnPointerPressed(sample, consumer);
    }
    // A gesture can end without its release or tap notice arriving here. If the router is idle the
    // flag is stale, and leaving it set would swallow every later button press.
    if (buttonGestureActive_ && !(buttonRouter_ && buttonRouter_->IsActive())) {
        buttonGestureActive_ = false;
    }
    // The device is remembered because the hold or right tap that opens the menu arrives later;
    // MenuInput reads these flags then.
    pressWasEraser_ = kind == PointerDeviceKind::PenEraser;
    pressWasTouch_ = kind == PointerDeviceKind::TouchScreen;
    const double toPixels = Dpi() / 96.0;
    const DoublePoint at{sample.Data.Position.x * toPixels, sample.Data.Position.y * toPixels};
    const DoubleRect& frame = geometry_.framePixels;
    // Right and bottom edges are excluded, so a point on the border of two neighbouring areas
    // belongs to one of them only.
    if (!(at.x >= frame.left && at.x < frame.right && at.y >= frame.top && at.y < frame.bottom)) {
        return swallow();
    }
    if (link_ && link_->IsToolBusy()) {
        return swallow();
    }
    // Hit areas are relative to the frame and in pixels. At 144 DPI a press at x = 100 DIPs is
    // pixel 150; with the frame's left at 120 it is tested as 30.
    const DoublePoint relative{at.x - frame.left, at.y - frame.top};
    for (std::size_t i = 0; i < kAppBarButtonCount; ++i) {
        const DoubleRect& hit = geometry_.hitPixels[i];
        if (relative.x >= hit.left && relative.x < hit.right && relative.y >= hit.top &&
            relative.y < hit.bottom) {
            // Tap, hold and menu placement all work from this index, so it is set before the
            // router sees the press.
            pressedButton_ = i;
            // While one button gesture runs, or once the router has been released, further button
            // presses are swallowed.
            if (buttonGestureActive_ || !buttonRouter_) {
                return swallow();
            }
            buttonGestureActive_ = true;
            if (link_) {
                link_->HideToolTip();
            }
            consumer = MakeOverlayGesturePointerEventConsumer(buttonRouter_, id, kind);
            PointerEventConsumerRef next = consumer;
            consumer->OnPressed(sample, next);
            return true;
        }
    }
    // Between buttons: never reaches the canvas.
    return swallow();
}

const std::u16string& CustomAppBar::ToolTipText(std::size_t index) {
    // A separate flag, not an empty string, marks a text as loaded, so a key without text is
    // looked up only once.
    if (!toolTipLoaded_[index]) {
        toolTipLoaded_[index] = true;
        const std::string text = Hub() ? Hub()->GetResourceString(AppBarToolTipKey(index)) : std::string();
        toolTips_[index] = platform::Utf8ToUtf16(text);
    }
    return toolTips_[index];
}

void CustomAppBar::GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) {
    const DoublePoint p = sample.Data.Position;
    // Halos answer first, since they can lie outside the bar's own frame.
    if (ViewOverlay* halo = HaloAt(p)) {
        halo->GetToolTip(sample, text, area);
        return;
    }
    const DoubleRect& frame = GetFrameDips();
    if (!Visible() || !(p.x >= frame.left && p.x < frame.right && p.y >= frame.top && p.y < frame.bottom)) {
        return;
    }
    // Inside the frame but between buttons the text is empty and the area is a square of 4 DIPs
    // about the pointer. Outside the frame both are left untouched.
    text.clear();
    area = {p.x - 2.0, p.y - 2.0, p.x + 2.0, p.y + 2.0};
    const double toPixels = Dpi() / 96.0;
    const DoublePoint relative{p.x * toPixels - geometry_.framePixels.left,
                               p.y * toPixels - geometry_.framePixels.top};
    for (std::size_t i = 0; i < kAppBarButtonCount; ++i) {
        const DoubleRect& hit = geometry_.hitPixels[i];
        if (relative.x >= hit.left && relative.x < hit.right && relative.y >= hit.top &&
            relative.y < hit.bottom) {
            text = ToolTipText(i);
            const DoubleRect& cell = geometry_.buttonDips[i];
            // The area is the button's whole cell, moved from frame to window coordinates, and no
            // longer depends on where in the cell the pointer rests.
            area = {cell.left + frame.left, cell.top + frame.top, cell.right + frame.left,
                    cell.bottom + frame.top};
        }
    }
}

bool CustomAppBar::IsInteracting() const {
    for (const auto& halo : halos_) {
        if (halo->IsInteracting()) {
            return true;
        }
    }
    return buttonRouter_ && buttonRouter_->IsActive();
}

// The router calls back with the tag given here, and the handlers below compare it before they act
// on a button. Taps lead to OnTapped, holds to OnHolding and right taps to OnRightTapped.
void CustomAppBar::InitializeGestures() {
    buttonRouter_ = MakeOverlayGestureRouter(clock_);
    GestureRouterOptions options;
    options.tap = true;
    options.doubleTap = true;
    options.translate = true;
    options.scale = true;
    options.rotate = true;
    options.rightTap = true;
    options.hold = true;
    buttonRouter_->Configure(this, options, kButtonRouterTag);
}

// After this, OnPointerPressed still takes presses on the buttons but swallows them.
void CustomAppBar::ReleaseGestures() {
    buttonRouter_.reset();
}

void CustomAppBar::CancelInteraction() {
    for (const auto& halo : halos_) {
        halo->CancelInteraction();
    }
    if (buttonRouter_ && buttonRouter_->IsActive()) {
        // Only a running gesture is completed; an idle or released router is left alone.
        buttonRouter_->CompleteGestures();
    }
}

bool CustomAppBar::HoldsGesture(int routerTag) const {
    return routerTag == kButtonRouterTag && buttonGestureActive_;
}

void CustomAppBar::OnPointerReleasedByGesture(const DoublePoint& position, int routerTag,
                                              std::uint32_t pointerId) {
    OnPointerReleasedByGestureWhileCompleting(position, routerTag, pointerId);
}

// Both kinds of release end here. Clearing the flag lets the next press on a button start a
// gesture.
void CustomAppBar::OnPointerReleasedByGestureWhileCompleting(const DoublePoint&, int routerTag,
                                                             std::uint32_t) {
    if (routerTag == kButtonRouterTag) {
        buttonGestureActive_ = false;
        RequestRedraw();
    }
}

void CustomAppBar::OnTapped(platform::GestureRecognizer&, const platform::TappedEvent&, int routerTag,
                            std::uint32_t) {
    if (routerTag == kButtonRouterTag) {
        ToolButtonTapped();
    }
    buttonGestureActive_ = false;
}

void CustomAppBar::OnHolding(platform::GestureRecognizer&, const platform::HoldingEvent& event, int routerTag,
                             std::uint32_t) {
    // Only the start of a hold acts; its later states would otherwise select the tool and open the
    // menu again.
    if (!Visible() || routerTag != kButtonRouterTag || event.state != platform::HoldingState::Started) {
        return;
    }
    // Runs before the menu is considered, because MenuInput asks for the current tool and the menu
    // should be about the one being held.
    ToolButtonHeld();
    if (IsToolAssignmentMenuAllowed() && pressedButton_ < kAppBarButtonCount) {
        // Above the held button, on the frame's top edge.
        const double toDips = 96.0 / Dpi();
        const DoubleRect& hit = geometry_.hitPixels[pressedButton_];
        // Pixels are turned into DIPs for the popup. At 144 DPI, a hit centre of 60 in a frame
        // starting at 120 is pixel 180, which is 120 DIPs.
        ShowToolAssignmentMenu(
            {(hit.Center().x + geometry_.framePixels.left) * toDips, geometry_.framePixels.top * toDips});
    }
}

void CustomAppBar::OnRightTapped(platform::GestureRecognizer&, const platform::RightTappedEvent& event,
                                 int routerTag, std::uint32_t) {
    if (!Visible() || (link_ && link_->IsToolBusy())) {
        return;
    }
    if (routerTag == kButtonRouterTag && IsToolAssignmentMenuAllowed()) {
        // Unlike a hold, a right tap selects nothing first: the menu is for the tool already in
        // use, at the tapped point.
        ShowToolAssignmentMenu({event.positionX, event.positionY});
    }
}

void CustomAppBar::ToolButtonTapped() {
    // Relies on OnPointerPressed having stored the button before it handed the press to the
    // router.
    SelectTool(AppBarToolAt(pressedButton_));
}

// Holding another tool's button picks it; holding the current one opens its
// stroke preview, unless the tool-assignment menu follows.
void CustomAppBar::ToolButtonHeld() {
    if (!link_ || pressedButton_ >= kAppBarButtonCount) {
        return;
    }
    const ToolType held = AppBarToolAt(pressedButton_);
    // With the pencil current and held by a mouse, the menu is not allowed and the preview opens.
    // Held by a finger while a pen is known, the pencil is selected again and OnHolding opens the
    // menu.
    if (held != link_->CurrentToolType() || IsToolAssignmentMenuAllowed()) {
        SelectTool(held);
        return;
    }
    if (const auto popup = strokePreview_.lock()) {
        popup->Show();
    }
}

bool CustomAppBar::HasStrokePreviewUp() const {
    // The popup is held weakly, so one that has been destroyed simply counts as not shown.
    const auto popup = strokePreview_.lock();
    return popup && popup->Visible();
}

// Needs link_; both callers check it first.
ToolAssignmentMenuInput CustomAppBar::MenuInput() const {
    ToolAssignmentMenuInput input;
    input.current = link_->CurrentToolType();
    input.touchPress = pressWasTouch_;
    input.eraserPress = pressWasEraser_;
    input.penKnown = link_->IsPenKnown();
    input.independentTouchTool = link_->UseIndependentTouchTool();
    return input;
}

bool CustomAppBar::IsToolAssignmentMenuAllowed() const {
    // The qualified name is required: inside the class, the member of the same name hides the free
    // function.
    return link_ && tamborelle::IsToolAssignmentMenuAllowed(MenuInput());
}

std::u16string CustomAppBar::MenuLabel(std::string_view key) {
    const std::string text = Hub() ? Hub()->GetResourceString(key) : std::string();
    // The insert succeeds only the first time, so each missing key is reported once although
    // labels are looked up whenever a menu is built.
    if (text.empty() && missingLabels_.insert(std::string(key)).second) {
        // The length is passed along because a string_view need not end in a zero.
        std::fprintf(stderr, "app bar: no text for the string key \"%.*s\"\n", static_cast<int>(key.size()),
                     key.data());
    }
    return platform::Utf8ToUtf16(text);
}

bool CustomAppBar::ShowToolAssignmentMenu(const DoublePoint& at) {
    if (!link_) {
        return false;
    }
    const platform::PopupMenuEntries entries =
        BuildToolAssignmentMenu(MenuInput(), [this](std::string_view key) { return MenuLabel(key); });
    // The bar lives as long as the viewer, so outlasts any menu it opened.
    const std::weak_ptr<OverlayViewerLink> viewer = link_;
    // The callback holds the viewer weakly: an open menu does not keep it alive, and a choice made
    // after it has gone does nothing. The result tells whether a menu came back.
    return link_->ShowPopupMenu(entries, at, [viewer](std::int32_t id) {
        if (const auto v = viewer.lock()) {
            v->HandleAppBarMenuCommand(id);
        }
    }) != nullptr;
}

void CustomAppBar::SelectTool(ToolType type) {
    if (!link_) {
        return;
    }
    // Compared before the link is told, since afterwards the old tool can no longer be asked for.
    // The link hears even a repeated choice, but the bar is laid out only for a different type.
    const bool changes = link_->CurrentToolType() != type;
    link_->SelectTool(type);
    if (changes) {
        Layout();
    }
}

// A visible stroke preview gets the key first, and what it declines falls through to the bar's own
// shortcuts. Returning false leaves the key for others to handle.
bool CustomAppBar::HandleKey(const platform::AcceleratorKeyRecord& key) {
    if (!link_) {
        return false;
    }
    if (const auto popup = strokePreview_.lock(); popup && popup->Visible()) {
        if (key.NoModifier() && key.virtualKey == platform::VirtualKey::kEscape) {
            popup->SetVisible(false);
            return true;
        }
        const bool otherModifiers = key.alt || key.control;
        if (popup->HandleKey(static_cast<int>(key.virtualKey), key.shift, otherModifiers)) {
            return true;
        }
    }
    const AppBarKeyAction action = AppBarActionForKey(key);
    const ToolType current = link_->CurrentToolType();
    switch (action.command) {
        case AppBarKeyCommand::SelectTool:
            SelectTool(action.tool);
            return true;
        case AppBarKeyCommand::TemporaryTool:
            link_->SetTemporaryTool(action.tool);
            return true;
        case AppBarKeyCommand::NextTool:
        case AppBarKeyCommand::PreviousTool: {
            if (!IsAppBarTool(current)) {
                return false;
            }
            // Stepping from index 4 tries 5 or 3. Index 0 is tested separately because the index
            // is unsigned and subtracting one would wrap to a huge value.
            const std::size_t index = AppBarIndexOfTool(current);
            const bool next = action.command == AppBarKeyCommand::NextTool;
            // At the ends the bar stays where it is.
            const std::size_t target =
                next ? std::min(index + 1, kAppBarButtonCount - 1) : (index == 0 ? 0 : index - 1);
            // If the neighbour has no tool the selection stays put and the search goes no further,
            // yet the key still counts as handled.
            if (target != index && link_->HasToolOfType(AppBarToolAt(target))) {
                SelectTool(AppBarToolAt(target));
            }
            return true;
        }
        case AppBarKeyCommand::Dismiss:
            // Only asks for a redraw and reports the key as unhandled, so others can still react
            // to it.
            RequestRedraw();
            return false;
        case AppBarKeyCommand::TipRadius:
            // Brush sizes step by a pixel, the other tools' by ten.
            link_->AdjustTipRadius(static_cast<float>(action.step) *
                                   (link_->IsBrushToolInUse() ? 1.0f : 10.0f));
            return true;
        case AppBarKeyCommand::TipFeather:
            link_->AdjustTipFeather(static_cast<float>(action.step) * 0.1f);
            return true;
        case AppBarKeyCommand::StrokePreview:
            if (const auto popup = strokePreview_.lock()) {
                popup->Show();
                // Handled only if the preview really came up.
                return popup->Visible();
            }
            break;
        case AppBarKeyCommand::None:
            break;
    }
    return false;
}

void CustomAppBar::CreateDeviceResources() {
    // The halos are called before the bar's mutex is taken, so it is not held while their code
    // runs.
    for (const auto& halo : halos_) {
        halo->CreateDeviceResources();
    }
    std::lock_guard lock(mutex_);
    deviceReady_ = true;
}

void CustomAppBar::ReleaseDeviceResources() {
    for (const auto& halo : halos_) {
        halo->ReleaseDeviceResources();
    }
    {
        std::lock_guard lock(mutex_);
        barTexture_.reset();
        deviceReady_ = false;
    }
    // The last snapshot is kept, so once the device is back the bar can be painted again without a
    // new layout; raising the count makes NeedsRedraw ask for it.
    changeCounter_.fetch_add(1);
}

void CustomAppBar::UpdateRenderState() {
    for (const auto& halo : halos_) {
        halo->UpdateRenderState();
    }
    std::lock_guard lock(mutex_);
    // With nothing new in the queue the previous snapshot stays in use.
    if (queue_.ReadNewest(render_)) {
        snapshotReceived_ = true;
    }
}

bool CustomAppBar::NeedsRedraw() const {
    for (const auto& halo : halos_) {
        if (halo->Visible() && halo->NeedsRedraw()) {
            return true;
        }
    }
    // The counters differ from the moment a change is published until RenderBar records it as
    // drawn.
    return Visible() && drawnCounter_.load() != changeCounter_.load();
}

void CustomAppBar::Render(GPUContext& context) {
    // The bar goes first, so that the halos lie on top of it.
    RenderBar(context);
    for (const auto& halo : halos_) {
        if (halo->Visible()) {
            halo->Render(context);
        }
    }
}

void CustomAppBar::RenderBar(GPUContext& context) {
    std::lock_guard lock(mutex_);
    // Read again here, so a snapshot published since UpdateRenderState is drawn in this frame.
    if (queue_.ReadNewest(render_)) {
        snapshotReceived_ = true;
    }
    // Leaves before the drawn counter is touched, so the redraw stays due until the bar can really
    // be drawn.
    if (!render_.visible || !snapshotReceived_ || !deviceReady_ || !Hub()) {
        return;
    }
    const DoubleRect& f = render_.framePixels;
    const DoubleRect pixels{std::floor(f.left), std::floor(f.top), std::ceil(f.right), std::ceil(f.bottom)};
    if (pixels.IsEmpty()) {
        return;
    }
    const auto width = static_cast<std::int32_t>(pixels.Width());
    const auto height = static_cast<std::int32_t>(pixels.Height());
    // The count is recorded before painting, so a change counted during the painting leaves the
    // counters unequal and brings another redraw.
    const std::uint32_t previous = drawnCounter_.exchange(changeCounter_.load());
    // A sliding frame can change the bitmap's size through rounding alone: 60 pixels high at top
    // 900 gives 60 rows, but at 900.25 it gives 61.
    const bool sized = barTexture_ && barTexture_->Width() == static_cast<std::uint32_t>(width) &&
                       barTexture_->Height() == static_cast<std::uint32_t>(height);
    // Repaints only for a new size or a new count; otherwise the texture is reused, for example
    // when only a halo needed the redraw.
    if (!sized || previous != changeCounter_.load()) {
        barTexture_ = UploadCanvasPixels(PaintAppBar(render_, width, height), context, Hub());
        pictureRenders_.fetch_add(1);
    }
    // With no texture nothing is drawn, and the next render tries again because an absent texture
    // never counts as sized.
    if (!barTexture_) {
        return;
    }
    const std::array<float, 2>& target = Hub()->Display().RenderTargetSize();
    barTexture_->DrawWholeToRectBlended(pixels, {target[0], target[1]}, context, false, true);
}

}  // namespace tamborelle
