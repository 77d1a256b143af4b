#include "overlays/dockable/DockableIconPaletteOverlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/color/ColorConversions.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "platform/canvas2d/Canvas2DBrush.h"
#include "platform/canvas2d/Canvas2DContext.h"
#include "platform/canvas2d/Canvas2DPath.h"
#include "view/TextElement.h"

namespace tamborelle {

namespace {

constexpr float kBackdropShade = 0.8f;
constexpr float kBackdropOpacity = 0.8f;

double DegreesToRadians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// The band between the two radii from the start to the end angle, closed by
// half circles at both ends.
void PaintRingBand(platform::Canvas2DPixelBuffer& pixels, const IconPaletteState& state) {
    platform::Canvas2DContext canvas(pixels);
    canvas.SetAntialias(true);
    platform::Canvas2DBrush brush =
        platform::Canvas2DBrush::Solid({state.backdrop.r, state.backdrop.g, state.backdrop.b, 1.0f});
    brush.SetOpacity(state.backdrop.a);
    const DoublePoint c = state.ringCentre;
    const auto at = [&](double radius, double degrees) {
        const double t = DegreesToRadians(degrees);
        return platform::Canvas2DPoint{static_cast<float>(c.x + radius * std::sin(t)),
                                       static_cast<float>(c.y - radius * std::cos(t))};
    };
    const double start = state.ringStartDegrees;
    const double end = std::max(state.ringEndDegrees, start);
    const double half = (state.ringOuter - state.ringInner) / 2.0;
    const double mid = state.ringInner + half;
    constexpr double kStepDegrees = 2.0;
    const int steps = std::max(1, static_cast<int>(std::ceil((end - start) / kStepDegrees)));
    platform::Canvas2DPath path;
    path.BeginFigure(at(state.ringOuter, start));
    for (int i = 1; i <= steps; ++i) {
        path.AddLine(at(state.ringOuter, start + (end - start) * i / steps));
    }
    // The end cap: a half circle round the band's middle at the end angle.
    const auto cap = [&](double degrees, double from) {
        const DoublePoint m{c.x + mid * std::sin(DegreesToRadians(degrees)),
                            c.y - mid * std::cos(DegreesToRadians(degrees))};
        constexpr int kCapSteps = 16;
        for (int i = 1; i < kCapSteps; ++i) {
            const double t = DegreesToRadians(from + degrees + 180.0 * i / kCapSteps);
            path.AddLine(
                {static_cast<float>(m.x + half * std::sin(t)), static_cast<float>(m.y - half * std::cos(t))});
        }
    };
    cap(end, 0.0);
    for (int i = steps; i >= 0; --i) {
        path.AddLine(at(state.ringInner, start + (end - start) * i / steps));
    }
    cap(start, 180.0);
    path.EndFigure(true);
    canvas.FillPath(path, brush);
    canvas.Flush();
}

}  // namespace

bool PointOnRingBand(const DoublePoint& point, const DoublePoint& centre, double inner, double outer,
                     double startDegrees, double endDegrees) {
    const double dx = point.x - centre.x;
    const double dy = point.y - centre.y;
    const double distance = std::hypot(dx, dy);
    const double half = (outer - inner) / 2.0;
    const double mid = inner + half;
    const auto nearEnd = [&](double degrees) {
        const double t = DegreesToRadians(degrees);
        return std::hypot(point.x - (centre.x + mid * std::sin(t)),
                          point.y - (centre.y - mid * std::cos(t))) <= half;
    };
    if (nearEnd(startDegrees) || nearEnd(endDegrees)) {
        return true;
    }
    if (distance < inner || distance > outer) {
        return false;
    }
    double angle = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
    angle = startDegrees + std::fmod(std::fmod(angle - startDegrees, 360.0) + 360.0, 360.0);
    return angle <= endDegrees;
}

DockableDrawColors PaletteColorsFor(float red, float green, float blue,
                                    const platform::Canvas2DColor& highlight) {
    (void)green;
    (void)blue;
    DockableDrawColors colors;
    if (red >= 0.7f) {
        colors.icon = {0.0f, 0.0f, 0.0f, 1.0f};
        colors.disabled = {0.4f, 0.4f, 0.4f, 1.0f};
    } else {
        colors.icon = {1.0f, 1.0f, 1.0f, 1.0f};
        colors.disabled = {0.6f, 0.6f, 0.6f, 1.0f};
    }
    colors.highlight = highlight;
    return colors;
}

platform::Canvas2DPixelBuffer PaintIconPalette(const IconPaletteState& state) {
    platform::Canvas2DPixelBuffer pixels = platform::Canvas2DPixelBuffer::Make(
        state.textureWidth, state.textureHeight, platform::Canvas2DPixelFormat::Bgra8Premultiplied);
    if (pixels.width <= 0 || pixels.height <= 0) {
        return pixels;
    }
    const DoubleRect band{
        state.framePixels.left - state.textureLeft, state.framePixels.top - state.textureTop,
        state.framePixels.right - state.textureLeft, state.framePixels.bottom - state.textureTop};
    if (state.ring && state.ringOuter > state.ringInner) {
        PaintRingBand(pixels, state);
    } else if (!band.IsEmpty()) {
        platform::Canvas2DContext canvas(pixels);
        canvas.SetAntialias(true);
        platform::Canvas2DBrush brush =
            platform::Canvas2DBrush::Solid({state.backdrop.r, state.backdrop.g, state.backdrop.b, 1.0f});
        brush.SetOpacity(state.backdrop.a);
        const double radius = std::min({state.cornerRadius, band.Width() / 2.0, band.Height() / 2.0});
        const auto f = [](double v) { return static_cast<float>(v); };
        platform::Canvas2DPath path;
        path.AddRoundedRectangle(f(band.left), f(band.top), f(band.right), f(band.bottom), f(radius));
        canvas.FillPath(path, brush);
        canvas.Flush();
    }
    for (std::size_t i = 0; i < state.cellElements.size() && i < state.cellRects.size(); ++i) {
        state.cellElements[i]->Draw(pixels, state.cellRects[i], state.colors);
    }
    return pixels;
}

DockableIconPaletteOverlay::DockableIconPaletteOverlay(std::string name,
                                                       std::shared_ptr<ViewOverlayHost> viewer,
                                                       std::shared_ptr<GPUResources> hub, Placement placement)
    : ViewOverlay(std::move(viewer), std::move(hub), 1.0f, 1.0f),
      name_(std::move(name)),
      placement_(placement) {}

DockableIconPaletteOverlay::~DockableIconPaletteOverlay() = default;

double DockableIconPaletteOverlay::Dpi() const {
    const float dpi = Hub() ? Hub()->Display().LogicalDpi() : 96.0f;
    return dpi > 0.0f ? static_cast<double>(dpi) : 96.0;
}

void DockableIconPaletteOverlay::Build() {
    elements_.clear();
    BuildIcons(elements_);
    for (const auto& element : elements_) {
        element->LoadImages();
    }
}

void DockableIconPaletteOverlay::Layout() {
    if (!Hub()) {
        return;
    }
    const DoubleRect bounds = Hub()->Display().WindowBounds();
    const DoubleRect window{0.0, 0.0, bounds.Width(), bounds.Height()};
    const DoubleRect area = hasParent_ ? window : DockArea(window);
    const double dpi = Dpi();
    IconPaletteLayoutInput input;
    input.viewWidth = area.Width();
    input.viewHeight = area.Height();
    input.dpi = dpi;
    input.orientation = placement_.orientation;
    input.anchoring = placement_.anchoring;
    input.dockPosition = placement_.dockPosition;
    input.groupAlignment = placement_.groupAlignment;
    input.smallCells = placement_.smallCells;
    input.revealFraction = reveal_;
    if (hasParent_) {
        const std::shared_ptr<DockableIconPaletteOverlay> parent = parent_.lock();
        if (!parent) {
            return;
        }
        input.hasParent = true;
        input.parentSizes = parent->Sizes();
        // A sub-palette's own parent may be a sub-palette: its orientation as laid out.
        input.parentOrientation = parent->EffectiveOrientation();
        input.orientation =
            EffectivePaletteOrientation(placement_.orientation, input.parentOrientation, true);
        input.dockPosition = SubPaletteDock(parent->placement_.dockPosition, placement_.dockPosition);
        input.hasReference = true;
        input.referenceIsParent = true;
        input.referenceFrame = parent->GetFrameDips();
        if (const std::shared_ptr<DockableUIElement> icon = ownerIcon_.lock()) {
            const DoubleRect& f = icon->DipFrame();
            input.hasAnchor = true;
            input.anchorCentre = {(f.left + f.right) / 2.0, (f.top + f.bottom) / 2.0};
        }
    }
    if (!hasParent_) {
        if (const std::optional<DoubleRect> reference = OwnerReference()) {
            input.hasReference = true;
            input.referenceFrame = {reference->left - area.left, reference->top - area.top,
                                    reference->right - area.left, reference->bottom - area.top};
        }
    }
    if (input.orientation == 2) {
        if (const std::optional<PaletteRingAnchor> anchor = RingAnchor()) {
            ringAnchor_ = *anchor;
        }
        input.ringCentre = ringAnchor_.centreDips;
        input.ringRadius = ringAnchor_.radiusDips;
        input.ringStartDegrees = ringAnchor_.startDegrees;
    }
    for (const auto& element : elements_) {
        int columns = 1;
        int rows = 1;
        element->GetCellCount(false, columns, rows);
        input.elements.push_back({std::max(columns, rows), element->Visible(), element->PlacementGroup()});
    }
    layout_ = ComputeIconPaletteLayout(input);
    DoubleRect frame = layout_.frameDips;
    if (placement_.dockPosition == 4) {
        frame = PlaceFreely(frame);
    } else if (!hasParent_ && !frame.IsEmpty()) {
        frame = {frame.left + area.left, frame.top + area.top, frame.right + area.left,
                 frame.bottom + area.top};
    }
    const double dx = (frame.left - layout_.frameDips.left) * dpi / 96.0;
    const double dy = (frame.top - layout_.frameDips.top) * dpi / 96.0;
    const auto moved = [&](const DoubleRect& r) {
        return DoubleRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    };
    layout_.frameDips = frame;
    layout_.framePixels = moved(layout_.framePixels);
    const DoubleRect& fp = layout_.framePixels;
    layout_.textureLeft = static_cast<std::int32_t>(std::floor(fp.left)) - 1;
    layout_.textureTop = static_cast<std::int32_t>(std::floor(fp.top)) - 1;
    SetFrameDips(frame);

    IconPaletteState state;
    state.framePixels = fp;
    state.textureLeft = layout_.textureLeft;
    state.textureTop = layout_.textureTop;
    state.textureWidth = layout_.textureWidth;
    state.textureHeight = layout_.textureHeight;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const auto& element = elements_[i];
        if (!element->Visible()) {
            element->SetFrames({}, {});
            continue;
        }
        const DoubleRect pixels = moved(layout_.elementPixels[i]);
        element->SetFrames({pixels.left * 96.0 / dpi, pixels.top * 96.0 / dpi, pixels.right * 96.0 / dpi,
                            pixels.bottom * 96.0 / dpi},
                           pixels);
        state.cellRects.push_back({pixels.left - state.textureLeft, pixels.top - state.textureTop,
                                   pixels.right - state.textureLeft, pixels.bottom - state.textureTop});
        state.cellElements.push_back(element);
    }
    const TRGBColor& ui = Hub()->Interface().InterfaceColor();
    const THSLColor& hsl = Hub()->Interface().InterfaceHSLColor();
    const TRGBColor highlight = ConvertHSLToRGB(hsl.hue, hsl.saturation, hsl.lightness);
    state.backdrop = {ui.red * kBackdropShade, ui.green * kBackdropShade, ui.blue * kBackdropShade,
                      kBackdropOpacity};
    state.colors =
        PaletteColorsFor(ui.red, ui.green, ui.blue, {highlight.red, highlight.green, highlight.blue, 1.0f});
    state.cornerRadius = layout_.sizes.gapPixels + layout_.sizes.cellPixels / 2.0;
    if (input.orientation == 2) {
        state.ring = true;
        state.ringCentre = {input.ringCentre.x * dpi / 96.0 + dx - state.textureLeft,
                            input.ringCentre.y * dpi / 96.0 + dy - state.textureTop};
        state.ringInner = layout_.ringInner;
        state.ringOuter = layout_.ringOuter;
        state.ringStartDegrees = layout_.ringBandStartDegrees;
        state.ringEndDegrees = layout_.ringBandEndDegrees;
    }
    state.visible = Visible();
    if (!Hub()->IsInterfaceThread()) {
        return;  // computed; published only by the interface thread
    }
    {
        std::lock_guard lock(mutex_);
        const bool same =
            publishedOnce_ && pending_.visible == state.visible &&
            pending_.framePixels == state.framePixels && pending_.cellRects == state.cellRects &&
            pending_.cellElements == state.cellElements && pending_.backdrop.r == state.backdrop.r &&
            pending_.colors.icon.r == state.colors.icon.r && pending_.ringCentre == state.ringCentre &&
            pending_.ringInner == state.ringInner && pending_.ringEndDegrees == state.ringEndDegrees;
        if (same && !AnyElementNeedsRedraw()) {
            return;  // nothing changed: nothing published
        }
        pending_ = state;
        publishedOnce_ = true;
    }
    queue_.Push(state);
    publishes_.fetch_add(1);
    changeCounter_.fetch_add(1);
    RequestRedraw();
}

int DockableIconPaletteOverlay::EffectiveOrientation() const {
    const std::shared_ptr<DockableIconPaletteOverlay> parent = hasParent_ ? parent_.lock() : nullptr;
    return parent ? EffectivePaletteOrientation(placement_.orientation, parent->EffectiveOrientation(), true)
                  : placement_.orientation;
}

void DockableIconPaletteOverlay::SetParent(std::weak_ptr<DockableIconPaletteOverlay> parent,
                                           std::weak_ptr<DockableUIElement> ownerIcon) {
    parent_ = std::move(parent);
    ownerIcon_ = std::move(ownerIcon);
    hasParent_ = true;
}

void DockableIconPaletteOverlay::SetRevealFraction(float fraction) {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction == reveal_) {
        return;
    }
    reveal_ = fraction;
    if (fraction < 1.0f) {
        HideSubPalettes(nullptr);
    }
    Layout();
}

void DockableIconPaletteOverlay::HideSubPalettes(const DockableUIElement* except) {
    for (const auto& element : elements_) {
        if (element.get() != except) {
            element->HideSubPalette();
        }
    }
}

void DockableIconPaletteOverlay::RelayoutUpward() {
    Layout();
    if (const std::shared_ptr<DockableIconPaletteOverlay> parent = parent_.lock()) {
        parent->Layout();
    }
}

void DockableIconPaletteOverlay::SetDockPosition(int dock) {
    if (dock == placement_.dockPosition) {
        return;
    }
    placement_.dockPosition = dock;
    HideSubPalettes(nullptr);
    Layout();
}

IconPaletteState DockableIconPaletteOverlay::PendingState() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void DockableIconPaletteOverlay::SetVisible(bool visible) {
    if (visible == Visible()) {
        return;
    }
    if (!visible) {
        CancelInteraction();  // a gesture cut short leaves its icon usable
    }
    ViewOverlay::SetVisible(visible);
    Layout();
}

float DockableIconPaletteOverlay::HandleDpiChanged() {
    const float scale = ViewOverlay::HandleDpiChanged();
    for (const auto& element : elements_) {
        element->LoadImages();
    }
    Layout();
    return scale;
}

bool DockableIconPaletteOverlay::AnyElementNeedsRedraw() const {
    return std::any_of(elements_.begin(), elements_.end(),
                       [](const auto& e) { return e->Visible() && e->NeedsRedraw(); });
}

void DockableIconPaletteOverlay::RelayAndRedraw(void (DockableUIElement::*notice)()) {
    for (const auto& element : elements_) {
        if (notice != nullptr) {
            ((*element).*notice)();
        }
    }
    if (AnyElementNeedsRedraw()) {
        Layout();
    }
}

void DockableIconPaletteOverlay::CurrentToolDidChange() {
    RelayAndRedraw(&DockableUIElement::CurrentToolDidChange);
}
void DockableIconPaletteOverlay::RefreshToolIcons() {
    // The temporary tool changed: tool icons read the tool state again.
    RelayAndRedraw(&DockableUIElement::CurrentToolDidChange);
}
void DockableIconPaletteOverlay::LayersDidChange() {
    RelayAndRedraw(&DockableUIElement::LayersDidChange);
}
void DockableIconPaletteOverlay::CurrentPageDidChange() {
    RelayAndRedraw(&DockableUIElement::CurrentPageDidChange);
}
void DockableIconPaletteOverlay::SettingsDidChange() {
    RelayAndRedraw(&DockableUIElement::SettingsDidChange);
}
void DockableIconPaletteOverlay::IconStatesDidChange() {
    RelayAndRedraw(&DockableUIElement::IconStatesDidChange);
}
void DockableIconPaletteOverlay::ChromeVisibilityDidChange() {
    RelayAndRedraw(&DockableUIElement::ChromeVisibilityDidChange);
}
void DockableIconPaletteOverlay::WindowBoundsDidChange() {
    for (const auto& element : elements_) {
        element->WindowBoundsDidChange();
        element->UIModeDidChange();
    }
    Layout();
}

bool DockableIconPaletteOverlay::HitTest(const DoublePoint& point) const {
    if (!Visible() || !GetFrameDips().Contains(point)) {
        return false;
    }
    if (placement_.orientation != 2 || hasParent_) {
        return true;
    }
    // A ring is hit on its band (or an icon) only, never across the middle.
    const double k = Dpi() / 96.0;
    const DoublePoint pixels{point.x * k, point.y * k};
    const DoublePoint centre{ringAnchor_.centreDips.x * k, ringAnchor_.centreDips.y * k};
    if (PointOnRingBand(pixels, centre, layout_.ringInner, layout_.ringOuter, layout_.ringBandStartDegrees,
                        layout_.ringBandEndDegrees)) {
        return true;
    }
    return std::any_of(elements_.begin(), elements_.end(),
                       [&](const auto& e) { return e->Visible() && e->DipFrame().Contains(point); });
}

bool DockableIconPaletteOverlay::OnPointerPressed(const PointerSample& sample,
                                                  PointerEventConsumerRef& consumer) {
    if (!HitTest(sample.Data.Position)) {
        return false;
    }
    for (const auto& element : elements_) {
        if (element->OnPointerPressed(sample, consumer)) {
            return true;
        }
    }
    // The backdrop between the icons never reaches the canvas.
    consumer = BlackHoleEventConsumer::Create(sample.Data.PointerId, sample.Data.DeviceKind);
    return true;
}

void DockableIconPaletteOverlay::GetToolTip(const PointerSample& sample, std::u16string& text,
                                            DoubleRect& area) {
    const DoublePoint p = sample.Data.Position;
    if (!HitTest(p)) {
        return;
    }
    for (const auto& element : elements_) {
        if (element->Visible() && element->GetToolTip(p, text, area)) {
            return;
        }
    }
    text.clear();
    area = {p.x - 2.0, p.y - 2.0, p.x + 2.0, p.y + 2.0};
}

bool DockableIconPaletteOverlay::IsInteracting() const {
    return std::any_of(elements_.begin(), elements_.end(), [](const auto& e) { return e->IsInteracting(); });
}

void DockableIconPaletteOverlay::CancelInteraction() {
    for (const auto& element : elements_) {
        if (element->IsInteracting()) {
            element->CancelInteraction();
        }
    }
}

void DockableIconPaletteOverlay::InitializeGestures() {
    for (const auto& element : elements_) {
        element->InitializeGestures();
    }
}

void DockableIconPaletteOverlay::ReleaseGestures() {
    for (const auto& element : elements_) {
        element->ReleaseGestures();
    }
}

void DockableIconPaletteOverlay::CreateDeviceResources() {
    std::lock_guard lock(mutex_);
    deviceReady_ = true;
}

void DockableIconPaletteOverlay::ReleaseDeviceResources() {
    {
        std::lock_guard lock(mutex_);
        texture_.reset();
        deviceReady_ = false;
    }
    changeCounter_.fetch_add(1);
}

void DockableIconPaletteOverlay::UpdateRenderState() {
    std::lock_guard lock(mutex_);
    if (queue_.ReadNewest(render_)) {
        snapshotReceived_ = true;
    }
}

bool DockableIconPaletteOverlay::NeedsRedraw() const {
    return Visible() && (drawnCounter_.load() != changeCounter_.load() || AnyElementNeedsRedraw());
}

void DockableIconPaletteOverlay::Render(GPUContext& context) {
    std::lock_guard lock(mutex_);
    if (queue_.ReadNewest(render_)) {
        snapshotReceived_ = true;
    }
    if (!render_.visible || !snapshotReceived_ || !deviceReady_ || !Hub() || render_.framePixels.IsEmpty()) {
        return;
    }
    const std::uint32_t previous = drawnCounter_.exchange(changeCounter_.load());
    const bool elementsChanged = std::any_of(render_.cellElements.begin(), render_.cellElements.end(),
                                             [](const auto& e) { return e->NeedsRedraw(); });
    const bool sized = texture_ && texture_->Width() == static_cast<std::uint32_t>(render_.textureWidth) &&
                       texture_->Height() == static_cast<std::uint32_t>(render_.textureHeight);
    if (!sized || previous != changeCounter_.load() || elementsChanged) {
        texture_ = UploadCanvasPixels(PaintIconPalette(render_), context, Hub());
        pictureRenders_.fetch_add(1);
    }
    if (!texture_) {
        return;
    }
    const DoubleRect destination{static_cast<double>(render_.textureLeft),
                                 static_cast<double>(render_.textureTop),
                                 static_cast<double>(render_.textureLeft + render_.textureWidth),
                                 static_cast<double>(render_.textureTop + render_.textureHeight)};
    const std::array<float, 2>& target = Hub()->Display().RenderTargetSize();
    texture_->DrawWholeToRectBlended(destination, {target[0], target[1]}, context, false, true);
}

}  // namespace tamborelle
