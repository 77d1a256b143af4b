/*
 * Shows one-icon cells for turning pages and for opening the page selection. A cell is built in
 * two steps, the object first and its icon after; Layout then measures it and stores a pending
 * state under the mutex. Render copies that state, repaints the cell's texture when a change
 * counter, the size or the icon calls for it, and otherwise draws the kept texture. Subclasses
 * supply the icon and the cell's place in the window.
 */
#include "overlays/SingleIconOverlays.h"

#include <algorithm>
#include <cmath>

#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "overlays/dockable/DockableElementGestureRouter.h"
#include "overlays/dockable/DockableIconPaletteOverlay.h"
#include "platform/canvas2d/Canvas2DBrush.h"
#include "platform/canvas2d/Canvas2DContext.h"
#include "platform/canvas2d/Canvas2DPath.h"
#include "platform/strings/Utf8.h"
#include "view/TextElement.h"

namespace tamborelle {

namespace {

constexpr double kCellMillimetresPerInch = 25.4;
constexpr float kPlateOpacity = 0.8f;

// Without a hub the text is empty rather than an error.
std::u16string StringOf(const std::shared_ptr<GPUResources>& hub, const char* key) {
    return hub ? platform::Utf8ToUtf16(hub->GetResourceString(key)) : std::u16string();
}

template <typename Overlay>
std::shared_ptr<Overlay> MakeBuilt(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                                   std::shared_ptr<PageTurnHost> pages) {
    auto overlay = std::make_shared<Overlay>(std::move(host), std::move(hub), std::move(pages));
    // Build cannot move into the constructor: it calls the virtual CreateIcon, whose overrides use
    // shared_from_this, and that needs a shared_ptr already owning the overlay.
    overlay->Build();
    return overlay;
}

std::shared_ptr<DockableIcon> MakeCommandIcon(const std::shared_ptr<ViewOverlay>& owner,
                                              const std::shared_ptr<GPUResources>& hub, const char* picture,
                                              const char* toolTipKey, std::function<void()> action) {
    // The picture name is only the middle of the path: "PageTrayIcon" loads
    // imageassets/ZD_Icons/ZD_PageTrayIcon.png.
    auto icon = std::make_shared<SingleOverlayCommandIcon>(
        owner, hub, std::string("imageassets/ZD_Icons/ZD_") + picture + ".png", StringOf(hub, toolTipKey),
        std::move(action));
    // These steps run on the finished icon, so the override of ResetInteractionState is reached
    // and the icon is shown.
    icon->ResetInteractionState();
    icon->InitializeGestures();
    icon->LoadImages();
    return icon;
}

}  // namespace

// Layout drops a state that compares equal, so a new field that affects the picture must be added
// here or its changes never show. Icons are compared by pointer; a change inside the same icon is
// noticed through its NeedsRedraw instead. Of the colours, just the icon colour and the plate
// colour count.
bool SingleIconCellState::SameAs(const SingleIconCellState& o) const {
    const auto same = [](const platform::Canvas2DColor& a, const platform::Canvas2DColor& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    return framePixels == o.framePixels && textureLeft == o.textureLeft && textureTop == o.textureTop &&
           textureWidth == o.textureWidth && textureHeight == o.textureHeight && iconRect == o.iconRect &&
           plate == o.plate && visible == o.visible && icon == o.icon && same(colors.icon, o.colors.icon) &&
           same(plateColor, o.plateColor);
}

// The icon is 5 mm and the margin 2 mm on either side, times scale. At 96 dpi and scale 1 that is
// 18.9 and 7.6 pixels, and a side of 34.0 DIPs. The dpi must not be zero, as it divides below;
// Layout puts 96 in its place.
SingleIconCellSizes SingleIconCellSizesFor(double dpi, double scale) {
    // Below 96 dpi the cell keeps its 96 dpi pixel size instead of shrinking further.
    const double d = std::max(dpi, 96.0);
    SingleIconCellSizes s;
    s.iconPixels = scale * 5.0 * d / kCellMillimetresPerInch;
    s.marginPixels = scale * 2.0 * d / kCellMillimetresPerInch;
    // Divides by the real dpi, not the raised one, because Layout multiplies by dpi / 96 to get
    // back to pixels. At 48 dpi the side is 68.0 DIPs, which is again 34.0 pixels.
    s.sideDips = (2.0 * s.marginPixels + s.iconPixels) * 96.0 / dpi;
    s.marginDips = s.marginPixels * 96.0 / dpi;
    return s;
}

platform::Canvas2DPixelBuffer PaintSingleIconCell(const SingleIconCellState& state) {
    platform::Canvas2DPixelBuffer pixels = platform::Canvas2DPixelBuffer::Make(
        state.textureWidth, state.textureHeight, platform::Canvas2DPixelFormat::Bgra8Premultiplied);
    // An empty cell returns its buffer unpainted, so neither the plate nor the icon is drawn into
    // it.
    if (pixels.width <= 0 || pixels.height <= 0) {
        return pixels;
    }
    if (state.plate) {
        platform::Canvas2DContext canvas(pixels);
        canvas.SetAntialias(true);
        platform::Canvas2DBrush brush = platform::Canvas2DBrush::Solid(state.plateColor);
        brush.SetOpacity(kPlateOpacity);
        const float w = static_cast<float>(state.textureWidth);
        const float h = static_cast<float>(state.textureHeight);
        platform::Canvas2DPath path;
        // The corner radius is a quarter of the shorter side: 10 pixels on a cell of 40.
        path.AddRoundedRectangle(0.0f, 0.0f, w, h, std::min(w, h) / 4.0f);
        canvas.FillPath(path, brush);
        // The plate has to be in the pixels before the icon is drawn over it into the same buffer.
        canvas.Flush();
    }
    if (state.icon) {
        state.icon->Draw(pixels, state.iconRect, state.colors);
    }
    return pixels;
}

// The hub is copied into the base class, not moved, because the tooltip text is still looked up
// through it afterwards.
SingleDockableIconOverlay::SingleDockableIconOverlay(std::shared_ptr<ViewOverlayHost> host,
                                                     std::shared_ptr<GPUResources> hub,
                                                     const char* toolTipKey)
    : ViewOverlay(std::move(host), hub, 1.0f, 1.0f),
      toolTipKey_(toolTipKey),
      toolTipText_(StringOf(hub, toolTipKey)) {}

SingleDockableIconOverlay::~SingleDockableIconOverlay() = default;

void SingleDockableIconOverlay::Build() {
    icon_ = CreateIcon();
    Layout();
}

// Works out the cell anew from the display and interface settings and publishes it only if
// something differs. It does nothing until Build has made the icon.
void SingleDockableIconOverlay::Layout() {
    if (!Hub() || !icon_) {
        return;
    }
    const float logical = Hub()->Display().LogicalDpi();
    const double dpi = logical > 0.0f ? static_cast<double>(logical) : 96.0;
    const DoubleRect window = Hub()->Display().WindowBounds();
    const SingleIconCellSizes sizes = SingleIconCellSizesFor(dpi, Hub()->Interface().TouchButtonSize());
    // The subclass gets a square at the origin and returns it moved to its place, all in DIPs; the
    // pixel frame is derived from that below.
    const DoubleRect frame = PositionCell({0.0, 0.0, sizes.sideDips, sizes.sideDips}, sizes.marginDips,
                                          window.Width(), window.Height());
    SetFrameDips(frame);
    const double k = dpi / 96.0;
    SingleIconCellState state;
    state.framePixels = {frame.left * k, frame.top * k, frame.right * k, frame.bottom * k};
    const DoubleRect& fp = state.framePixels;
    // Rounds outward so the texture covers a frame with fractional edges: from 10.4 to 44.6 the
    // texture starts at 10 and is 45 - 10 = 35 pixels wide.
    state.textureLeft = static_cast<std::int32_t>(std::floor(fp.left));
    state.textureTop = static_cast<std::int32_t>(std::floor(fp.top));
    state.textureWidth = static_cast<std::int32_t>(std::ceil(fp.right)) - state.textureLeft;
    state.textureHeight = static_cast<std::int32_t>(std::ceil(fp.bottom)) - state.textureTop;
    const double iconLeft = fp.left + sizes.marginPixels;
    const double iconTop = fp.top + (state.textureHeight - sizes.iconPixels) / 2.0;
    const DoubleRect iconPixels{iconLeft, iconTop, iconLeft + sizes.iconPixels, iconTop + sizes.iconPixels};
    // The icon gets its frame twice: in DIPs, which the tooltip test reads, and in pixels.
    icon_->SetFrames({iconPixels.left / k, iconPixels.top / k, iconPixels.right / k, iconPixels.bottom / k},
                     iconPixels);
    // PaintSingleIconCell draws into a buffer of the cell alone, so the icon's place is given from
    // the texture's corner, not the window's.
    state.iconRect = {iconPixels.left - state.textureLeft, iconPixels.top - state.textureTop,
                      iconPixels.right - state.textureLeft, iconPixels.bottom - state.textureTop};
    state.plate = DrawsBackground();
    state.visible = Visible();
    state.icon = icon_;
    const TRGBColor& ui = Hub()->Interface().InterfaceColor();
    state.colors = PaletteColorsFor(ui.red, ui.green, ui.blue, {1.0f, 1.0f, 1.0f, 1.0f});
    state.plateColor = {ui.red, ui.green, ui.blue, 1.0f};
    {
        // Guards pending_ against Render. An unchanged state returns before the counter moves, so
        // repeated layouts cost no repaint.
        std::lock_guard lock(mutex_);
        if (state.SameAs(pending_)) {
            return;
        }
        pending_ = state;
    }
    // Raised after the state is stored. A Render that slips in between still finds the counter
    // changed afterwards and paints again.
    changeCounter_.fetch_add(1);
    RequestRedraw();
}

SingleIconCellState SingleDockableIconOverlay::PendingState() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void SingleDockableIconOverlay::SetVisible(bool visible) {
    if (visible == Visible()) {
        return;
    }
    // The interaction is cancelled while the overlay still counts as visible. Layout at the end
    // carries the new visibility into the pending state, which is what Render goes by.
    if (!visible) {
        CancelInteraction();
    }
    ViewOverlay::SetVisible(visible);
    Layout();
}

float SingleDockableIconOverlay::HandleDpiChanged() {
    const float scale = ViewOverlay::HandleDpiChanged();
    // The icon's pictures are loaded again after the base class has handled the change, and the
    // cell is then measured for the new density.
    if (icon_) {
        icon_->LoadImages();
    }
    Layout();
    return scale;
}

bool SingleDockableIconOverlay::HitTest(const DoublePoint& point) const {
    // The whole cell counts, margins included, not just the icon.
    return Visible() && GetFrameDips().Contains(point);
}

bool SingleDockableIconOverlay::OnPointerPressed(const PointerSample& sample,
                                                 PointerEventConsumerRef& consumer) {
    if (!Visible()) {
        return false;
    }
    // Only a plain left press is offered to the icon. If it declines, the press is still consumed
    // below, so a visible cell never reports a press as unhandled.
    if (icon_ && sample.Data.IsLeftButtonPressed && !sample.Data.IsRightButtonPressed &&
        icon_->OnPointerPressed(sample, consumer)) {
        return true;
    }
    // The right button, the barrel, a press beside the icon: nothing under it hears of it.
    consumer = BlackHoleEventConsumer::Create(sample.Data.PointerId, sample.Data.DeviceKind);
    return true;
}

void SingleDockableIconOverlay::GetToolTip(const PointerSample& sample, std::u16string& text,
                                           DoubleRect& area) {
    // Over the margins or while hidden, text and area are left as the caller passed them.
    if (!Visible() || !icon_ || !icon_->DipFrame().Contains(sample.Data.Position)) {
        return;
    }
    text = toolTipText_;
    area = icon_->DipFrame();
}

bool SingleDockableIconOverlay::IsInteracting() const {
    return icon_ && icon_->IsInteracting();
}

void SingleDockableIconOverlay::CancelInteraction() {
    if (IsInteracting()) {
        icon_->CancelInteraction();
    }
}

void SingleDockableIconOverlay::InitializeGestures() {
    if (icon_) {
        icon_->InitializeGestures();
    }
}

void SingleDockableIconOverlay::ReleaseGestures() {
    if (icon_) {
        icon_->ReleaseGestures();
    }
}

void SingleDockableIconOverlay::ReleaseDeviceResources() {
    {
        // Render uses the texture under the same mutex, so it cannot vanish in the middle of a
        // draw. The missing texture makes the next Render paint anew, and the raised counter asks
        // for that redraw.
        std::lock_guard lock(mutex_);
        texture_.reset();
    }
    changeCounter_.fetch_add(1);
}

bool SingleDockableIconOverlay::NeedsRedraw() const {
    // Two sources can ask for a redraw: the cell's own counter, and the icon, whose changes do not
    // pass through Layout.
    return Visible() && (drawnCounter_.load() != changeCounter_.load() || (icon_ && icon_->NeedsRedraw()));
}

void SingleDockableIconOverlay::Render(GPUContext& context) {
    // Held through painting and drawing, so Layout and ReleaseDeviceResources wait until the frame
    // is done.
    std::lock_guard lock(mutex_);
    drawn_ = pending_;
    // Returns before the counters are matched, so a change that could not be drawn stays marked as
    // outstanding.
    if (!drawn_.visible || !Hub() || drawn_.textureWidth <= 0 || drawn_.textureHeight <= 0) {
        return;
    }
    // Records the current count as drawn and keeps the old one for the test below. With 5 drawn
    // and the counter at 7, the cell is painted; on the next frame both are 7 and the texture is
    // reused.
    const std::uint32_t previous = drawnCounter_.exchange(changeCounter_.load());
    // A texture of another size cannot take the new cell, so a changed size forces a repaint even
    // if the counters agree.
    const bool sized = texture_ && texture_->Width() == static_cast<std::uint32_t>(drawn_.textureWidth) &&
                       texture_->Height() == static_cast<std::uint32_t>(drawn_.textureHeight);
    if (!sized || previous != changeCounter_.load() || (drawn_.icon && drawn_.icon->NeedsRedraw())) {
        texture_ = UploadCanvasPixels(PaintSingleIconCell(drawn_), context, Hub());
        pictureRenders_.fetch_add(1);
    }
    if (!texture_) {
        return;
    }
    // The target rectangle is the texture's own whole-pixel extent, so the picture is not
    // stretched.
    const DoubleRect destination{static_cast<double>(drawn_.textureLeft),
                                 static_cast<double>(drawn_.textureTop),
                                 static_cast<double>(drawn_.textureLeft + drawn_.textureWidth),
                                 static_cast<double>(drawn_.textureTop + drawn_.textureHeight)};
    const std::array<float, 2>& target = Hub()->Display().RenderTargetSize();
    texture_->DrawWholeToRectBlended(destination, {target[0], target[1]}, context, false, true);
}

// One image serves both picture arguments of the base class, and the options admit taps alone. The
// owner is held weakly because the overlay owns the icon.
SingleOverlayCommandIcon::SingleOverlayCommandIcon(std::weak_ptr<ViewOverlay> owner,
                                                   std::shared_ptr<GPUResources> hub, std::string image,
                                                   std::u16string toolTipText, std::function<void()> action)
    : DockableIcon(std::move(owner), std::move(hub), image, image, std::move(toolTipText),
                   DockableElementOptions::TapOnly()),
      action_(std::move(action)) {}

void SingleOverlayCommandIcon::ResetInteractionState() {
    DockableIcon::ResetInteractionState();
    // Has to follow the base class's reset, so the icon ends up shown.
    ShowAfterReset();
}

void SingleOverlayCommandIcon::OnTap(std::uint32_t, const DoublePoint&, bool) {
    // An empty action is allowed; the tap then only raises the change counter.
    if (action_) {
        action_();
    }
    BumpChangeCounter();
}

NextPageOverlay::NextPageOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                                 std::shared_ptr<PageTurnHost> pages)
    : SingleDockableIconOverlay(std::move(host), std::move(hub), "NextPage_Cpp"), pages_(std::move(pages)) {}

std::shared_ptr<NextPageOverlay> NextPageOverlay::Make(std::shared_ptr<ViewOverlayHost> host,
                                                       std::shared_ptr<GPUResources> hub,
                                                       std::shared_ptr<PageTurnHost> pages) {
    return MakeBuilt<NextPageOverlay>(std::move(host), std::move(hub), std::move(pages));
}

std::shared_ptr<DockableIcon> NextPageOverlay::CreateIcon() {
    // The action shares the page host and not the overlay, so the icon does not keep its own
    // overlay alive. The host is called without a check and must not be null.
    return MakeCommandIcon(shared_from_this(), Hub(), "WhiteRightArrowIcon", "NextPage_Cpp",
                           [pages = pages_] { pages->TurnToNextPage(); });
}

// Right edge, centred vertically. With a side of 34, a margin of 8 and a window of 1000 by 600 the
// cell is left 958, top 283, right 992, bottom 317.
DoubleRect NextPageOverlay::PositionCell(const DoubleRect& cell, double margin, double width,
                                         double height) const {
    const double side = cell.Width();
    return {width - margin - side, height / 2.0 - side / 2.0, width - margin, height / 2.0 + side / 2.0};
}

PreviousPageOverlay::PreviousPageOverlay(std::shared_ptr<ViewOverlayHost> host,
                                         std::shared_ptr<GPUResources> hub,
                                         std::shared_ptr<PageTurnHost> pages)
    : SingleDockableIconOverlay(std::move(host), std::move(hub), "TurnPage_Cpp"), pages_(std::move(pages)) {}

std::shared_ptr<PreviousPageOverlay> PreviousPageOverlay::Make(std::shared_ptr<ViewOverlayHost> host,
                                                               std::shared_ptr<GPUResources> hub,
                                                               std::shared_ptr<PageTurnHost> pages) {
    return MakeBuilt<PreviousPageOverlay>(std::move(host), std::move(hub), std::move(pages));
}

std::shared_ptr<DockableIcon> PreviousPageOverlay::CreateIcon() {
    return MakeCommandIcon(shared_from_this(), Hub(), "WhiteLeftArrowIcon", "TurnPage_Cpp",
                           [pages = pages_] { pages->TurnToPreviousPage(); });
}

// The mirror of the next-page cell, needing no window width: the same numbers give left 8, top
// 283, right 42, bottom 317.
DoubleRect PreviousPageOverlay::PositionCell(const DoubleRect& cell, double margin, double,
                                             double height) const {
    const double side = cell.Width();
    return {margin, height / 2.0 - side / 2.0, margin + side, height / 2.0 + side / 2.0};
}

ShowPageSelectionPopupOverlay::ShowPageSelectionPopupOverlay(std::shared_ptr<ViewOverlayHost> host,
                                                             std::shared_ptr<GPUResources> hub,
                                                             std::shared_ptr<PageTurnHost> pages)
    : SingleDockableIconOverlay(std::move(host), std::move(hub), "ShowPageSelection_Cpp"),
      pages_(std::move(pages)) {}

std::shared_ptr<ShowPageSelectionPopupOverlay> ShowPageSelectionPopupOverlay::Make(
    std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<PageTurnHost> pages) {
    return MakeBuilt<ShowPageSelectionPopupOverlay>(std::move(host), std::move(hub), std::move(pages));
}

std::shared_ptr<DockableIcon> ShowPageSelectionPopupOverlay::CreateIcon() {
    return MakeCommandIcon(shared_from_this(), Hub(), "PageTrayIcon", "ShowPageSelection_Cpp",
                           [pages = pages_] { pages->ShowPageSelection(); });
}

// Top right corner, in the same column as the next-page cell: left 958, top 8, right 992, bottom
// 42. The window height plays no part.
DoubleRect ShowPageSelectionPopupOverlay::PositionCell(const DoubleRect& cell, double margin, double width,
                                                       double) const {
    const double side = cell.Width();
    return {width - margin - side, margin, width - margin, margin + side};
}

}  // namespace tamborelle
