/*
 * Lays out a palette of icon elements, publishes the result as a snapshot, and draws that snapshot
 * through one cached texture. Layout turns the placement, the window or parent palette and the
 * elements' cell counts into frames, hands each element its own, then pushes an IconPaletteState
 * into queue_ and raises changeCounter_. Render takes the newest snapshot, repaints the texture
 * when its size, picture or elements changed, and otherwise just places the old texture. mutex_
 * guards the pending state and what Render uses, and drawnCounter_ lagging behind changeCounter_
 * means a frame is owed. Build fills the elements that Layout walks, so it comes first.
 */
#include "overlays/dockable/DockableIconPaletteOverlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/color/ColorConversions.h"
#include "gpu/ConstantBlocks.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDevice.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureDrawState.h"
#include "platform/canvas2d/Canvas2DBrush.h"
#include "platform/canvas2d/Canvas2DContext.h"
#include "platform/canvas2d/Canvas2DPath.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLDeviceContext.h"
#include "view/TextElement.h"

namespace tamborelle {

namespace {

// The backdrop is the interface colour darkened by the first factor and laid on at the second. An
// interface red of 1.0 becomes 0.8, which DrawPaletteBackdrop premultiplies to 0.64.
constexpr float kBackdropShade = 0.8f;
constexpr float kBackdropOpacity = 0.8f;

// Every ring angle here counts clockwise from straight up: x takes the sine and y the negated
// cosine, because y grows downward. So 0 degrees lies above the centre and 90 degrees to its
// right.
double DegreesToRadians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// The band between the two radii from the start to the end angle, closed by
// half circles at both ends.
void PaintRingBand(platform::Canvas2DPixelBuffer& pixels, const IconPaletteState& state) {
    // The outline is one closed figure, so the order of its four parts matters: the outer arc
    // forward, the cap at the end, the inner arc backward, the cap at the start. Each part begins
    // where the one before it stopped.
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
    // An end angle below the start collapses to the start. The sweep is then zero and the two caps
    // together make a plain disc across the band.
    const double end = std::max(state.ringEndDegrees, start);
    const double half = (state.ringOuter - state.ringInner) / 2.0;
    const double mid = state.ringInner + half;
    constexpr double kStepDegrees = 2.0;
    // Segments span at most 2 degrees: a sweep of 91 degrees gives 45.5, rounded up to 46 steps.
    // The minimum of one keeps the divisions by steps below valid when the sweep is zero.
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
        // The first and last points of the half circle, i = 0 and i = kCapSteps, are corners the
        // arcs add themselves. With from at 0 the cap runs from the outer radius to the inner one,
        // bulging past the end angle; with from at 180 it runs from inner to outer, bulging before
        // the start angle.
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

// The band's frame in texture pixels.
DoubleRect TextureBand(const IconPaletteState& state) {
    return {state.framePixels.left - state.textureLeft, state.framePixels.top - state.textureTop,
            state.framePixels.right - state.textureLeft, state.framePixels.bottom - state.textureTop};
}

// A corner radius that reaches half the shorter side makes the band a
// capsule; a smaller one gives corners of the round-rectangle shader's
// radius (8 pixels, or half the shorter side when that is less).
constexpr double kRoundRectCornerPixels = 8.0;

// The radius is compared with the band as laid out, so the same state can be a capsule in one
// shape and not in another: a radius of 28 makes a band 56 pixels across a capsule, but not one 60
// across.
bool PaletteBandIsCapsule(const IconPaletteState& state, const DoubleRect& band) {
    return state.cornerRadius >= std::min(band.Width(), band.Height()) / 2.0;
}

// A band 200 by 12 pixels with a cornerRadius of 4 is no capsule, since 4 is below 6. Its corners
// still come out at 6, because the fixed 8 is limited to half the shorter side.
double PaletteBandCornerRadius(const IconPaletteState& state, const DoubleRect& band) {
    const double half = std::min(band.Width(), band.Height()) / 2.0;
    return PaletteBandIsCapsule(state, band) ? half : std::min(kRoundRectCornerPixels, half);
}

DoublePoint RingPoint(const IconPaletteState& state, double radius, double degrees) {
    const double t = DegreesToRadians(degrees);
    return {state.ringCentre.x + radius * std::sin(t), state.ringCentre.y - radius * std::cos(t)};
}

void PutPair(float (&to)[2], double x, double y) {
    to[0] = static_cast<float>(x);
    to[1] = static_cast<float>(y);
}

// One backdrop shape: its block into the buffer, the shader over the shape's
// bounds (grown by a pixel for the antialiased edge), the union blending bound.
void DrawBackdropShape(GPUResources& hub, GPUContext& context, const char* shaderName,
                       GPUShaderConstantBuffer& constants, const void* block, std::size_t size,
                       const DoubleRect& bounds, const std::array<double, 2>& target,
                       const std::shared_ptr<platform::GLBlendState>& blend) {
    // A shader that is missing or not loaded leaves out this one shape; the caller goes on with
    // the others.
    const std::shared_ptr<GPUPixelShader> shader = hub.BasicPixelShader(shaderName);
    if (!shader || !shader->IsLoaded()) {
        return;
    }
    // Bounds from 1.4 to 60.2 grow to 0 to 62: rounded outward first, then one pixel more. The
    // limits keep the quad inside the texture, and a shape wholly outside it ends up empty and is
    // skipped.
    const DoubleRect grown{std::max(0.0, std::floor(bounds.left) - 1.0),
                           std::max(0.0, std::floor(bounds.top) - 1.0),
                           std::min(target[0], std::ceil(bounds.right) + 1.0),
                           std::min(target[1], std::ceil(bounds.bottom) + 1.0)};
    if (grown.IsEmpty()) {
        return;
    }
    // The shapes of one backdrop share this buffer, so each block has to be written right before
    // its own draw. A ring goes through here up to three times in a row.
    constants.WriteContents(block, size, context);
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    dc.SetBlendState(blend, {0, 0, 0, 0}, 0xFFFFFFFFu);
    dc.SetPixelShader(shader->GetShader());
    dc.SetPixelShaderConstantBuffer(0, constants.GetBuffer());
    hub.DrawQuad(grown, grown, target, target, context);
    // Buffer, shader and blend state are taken off again so that the next draw in this context
    // does not inherit the backdrop's larger-value blending.
    dc.SetPixelShaderConstantBuffer(0, nullptr);
    dc.SetPixelShader(nullptr);
    dc.SetBlendState(nullptr, {0, 0, 0, 0}, 0xFFFFFFFFu);
}

// The elements alone, each in its cell, over a clear picture.
platform::Canvas2DPixelBuffer PaintPaletteElements(const IconPaletteState& state) {
    // Painted without the backdrop, because PaintPicture draws that with shaders and lays this
    // picture over it. Drawing the backdrop here as well would show it twice.
    platform::Canvas2DPixelBuffer pixels = platform::Canvas2DPixelBuffer::Make(
        state.textureWidth, state.textureHeight, platform::Canvas2DPixelFormat::Bgra8Premultiplied);
    if (pixels.width <= 0 || pixels.height <= 0) {
        return pixels;
    }
    // cellElements and cellRects run in parallel, and Layout adds to both together. The double
    // bound stops at the shorter list if a state was filled some other way.
    for (std::size_t i = 0; i < state.cellElements.size() && i < state.cellRects.size(); ++i) {
        state.cellElements[i]->Draw(pixels, state.cellRects[i], state.colors);
    }
    return pixels;
}

// Equal but for rounding: a rectangle moved by whole pixels and moved back
// into the texture's frame may differ in its last bits.
bool NearlySameRect(const DoubleRect& a, const DoubleRect& b) {
    // Exact comparison would repaint for nothing: a left edge of 2.4 less its texture origin 1
    // gives 1.4, while 8.4 less 7 gives 1.4000000000000004.
    constexpr double kPixels = 1e-6;
    return std::abs(a.left - b.left) < kPixels && std::abs(a.top - b.top) < kPixels &&
           std::abs(a.right - b.right) < kPixels && std::abs(a.bottom - b.bottom) < kPixels;
}

bool SameColor(const platform::Canvas2DColor& a, const platform::Canvas2DColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

// Positions are compared inside the texture, and textureLeft and textureTop are left out on
// purpose, so a palette moved by whole pixels counts as the same picture. Elements are compared by
// identity: a change within an element does not show here, which is why Render also asks each one
// through NeedsRedraw. A new state field that alters the picture has to be added to this
// comparison.
bool SamePalettePicture(const IconPaletteState& a, const IconPaletteState& b) {
    // The ring's centre is wrapped in a rectangle without extent so that it gets the same rounding
    // tolerance as the frames.
    const DoubleRect centreA{a.ringCentre.x, a.ringCentre.y, a.ringCentre.x, a.ringCentre.y};
    const DoubleRect centreB{b.ringCentre.x, b.ringCentre.y, b.ringCentre.x, b.ringCentre.y};
    return a.textureWidth == b.textureWidth && a.textureHeight == b.textureHeight &&
           NearlySameRect(TextureBand(a), TextureBand(b)) &&
           std::equal(a.cellRects.begin(), a.cellRects.end(), b.cellRects.begin(), b.cellRects.end(),
                      NearlySameRect) &&
           a.cellElements == b.cellElements && SameColor(a.backdrop, b.backdrop) &&
           a.cornerRadius == b.cornerRadius && SameColor(a.colors.icon, b.colors.icon) &&
           SameColor(a.colors.disabled, b.colors.disabled) &&
           SameColor(a.colors.highlight, b.colors.highlight) && a.ring == b.ring &&
           NearlySameRect(centreA, centreB) && a.ringInner == b.ringInner && a.ringOuter == b.ringOuter &&
           a.ringStartDegrees == b.ringStartDegrees && a.ringEndDegrees == b.ringEndDegrees;
}

// The caps of a ring overlap its arc. Ordinary blending would raise an opacity of 0.8 to 1 - 0.2 *
// 0.2 = 0.96 there and show a seam; taking the larger value keeps 0.8. Without a device the result
// is null, and PaintPicture then leaves the backdrop out and tries again at its next repaint.
std::shared_ptr<platform::GLBlendState> MakeBackdropBlendState(GPUResources& hub) {
    if (!hub.Device().D3DDevice()) {
        return nullptr;
    }
    // One colour in every shape: the larger coverage wins where two meet.
    return hub.Device().D3DDevice()->CreateBlendState(LargerValueBlendDesc());
}

// Picks one of three forms: a ring as an arc with two discs, a capsule as a single round line, or
// a round rectangle. PaintIconPalette makes the same choices with canvas paths, so a change to the
// band's form belongs in both.
void DrawPaletteBackdrop(const IconPaletteState& state, GPUContext& context, GPUResources& hub,
                         GPUShaderConstantBuffer& constants,
                         const std::shared_ptr<platform::GLBlendState>& blend) {
    const std::array<double, 2> target{static_cast<double>(state.textureWidth),
                                       static_cast<double>(state.textureHeight)};
    const float a = state.backdrop.a;
    // Premultiplied for the arc and round-line blocks. The round-rectangle branch at the end
    // passes the plain colour and the opacity separately instead, so this array must not be used
    // there.
    const float colour[4] = {state.backdrop.r * a, state.backdrop.g * a, state.backdrop.b * a, a};
    if (state.ring && state.ringOuter > state.ringInner) {
        const double start = state.ringStartDegrees;
        const double end = std::max(state.ringEndDegrees, start);
        const double half = (state.ringOuter - state.ringInner) / 2.0;
        const double mid = state.ringInner + half;
        const DoublePoint c = state.ringCentre;
        const DoubleRect ringBounds{c.x - state.ringOuter, c.y - state.ringOuter, c.x + state.ringOuter,
                                    c.y + state.ringOuter};
        // A sweep of practically zero must not reach the arc shader: its two directions would be
        // equal, which is how a full ring is asked for below. The discs alone then stand for the
        // band.
        if (end - start > 1e-9) {
            ArcFillBlock arc;
            std::copy(colour, colour + 4, arc.color);
            PutPair(arc.centre, c.x, c.y);
            arc.innerRadius = static_cast<float>(state.ringInner);
            arc.outerRadius = static_cast<float>(state.ringOuter);
            const double t1 = DegreesToRadians(start);
            // A sweep of a whole turn or more: the same direction twice fills the ring.
            const double t2 = end - start >= 360.0 ? t1 : DegreesToRadians(end);
            PutPair(arc.direction1, std::sin(t1), -std::cos(t1));
            PutPair(arc.direction2, std::sin(t2), -std::cos(t2));
            PutPair(arc.targetSize, target[0], target[1]);
            DrawBackdropShape(hub, context, "ArcFillDX10.cso", constants, &arc, sizeof arc, ringBounds,
                              target, blend);
        }
        // The round ends: a disc across the band at each end angle.
        for (const double degrees : {start, end}) {
            // A round line whose two points coincide is a disc. Its radius is half the band's
            // width and its centre lies on the middle radius, so it touches the inner and the
            // outer edge exactly.
            const DoublePoint m = RingPoint(state, mid, degrees);
            RoundLineBlock cap;
            std::copy(colour, colour + 4, cap.color);
            PutPair(cap.point1, m.x, m.y);
            PutPair(cap.point2, m.x, m.y);
            cap.radius = static_cast<float>(half);
            PutPair(cap.targetSize, target[0], target[1]);
            DrawBackdropShape(hub, context, "RoundLineFillDX10.cso", constants, &cap, sizeof cap,
                              {m.x - half, m.y - half, m.x + half, m.y + half}, target, blend);
        }
        return;
    }
    const DoubleRect band = TextureBand(state);
    if (band.IsEmpty()) {
        return;
    }
    // The line's end points are drawn in by the radius so that its round ends meet the band's
    // ends. A band from 0 to 300 and 60 pixels high has r = 30 and runs from x = 30 to x = 270 at
    // y = 30. In a square band both points fall together and give a disc.
    if (PaletteBandIsCapsule(state, band)) {
        const double r = std::min(band.Width(), band.Height()) / 2.0;
        const DoublePoint centre = band.Center();
        RoundLineBlock line;
        std::copy(colour, colour + 4, line.color);
        if (band.Width() >= band.Height()) {
            PutPair(line.point1, band.left + r, centre.y);
            PutPair(line.point2, band.right - r, centre.y);
        } else {
            PutPair(line.point1, centre.x, band.top + r);
            PutPair(line.point2, centre.x, band.bottom - r);
        }
        line.radius = static_cast<float>(r);
        PutPair(line.targetSize, target[0], target[1]);
        DrawBackdropShape(hub, context, "RoundLineFillDX10.cso", constants, &line, sizeof line, band, target,
                          blend);
        return;
    }
    RoundRectInputs inputs;
    inputs.color = TRGBColor(state.backdrop.r, state.backdrop.g, state.backdrop.b);
    inputs.opacity = a;
    inputs.centre = band.Center();
    inputs.corner1 = {band.left, band.top};
    inputs.corner2 = {band.right, band.bottom};
    inputs.targetSize = {target[0], target[1]};
    const RoundRectBlock block = MakeRoundRectBlock(inputs);
    DrawBackdropShape(hub, context, "RoundRectDX10.cso", constants, &block, sizeof block, band, target,
                      blend);
}

// The hit test matching the drawn ring. All lengths must share one unit and one origin; HitTest
// passes pixels, because the radii in layout_ are pixels.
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
    // The caps are tested first because they reach beyond the start and end angles, where the
    // sweep test at the end would turn the point away.
    if (nearEnd(startDegrees) || nearEnd(endDegrees)) {
        return true;
    }
    if (distance < inner || distance > outer) {
        return false;
    }
    double angle = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
    // Brings the angle into the turn that begins at the start angle. std::fmod keeps the sign of
    // its first argument, hence the added 360 and the second call. With a band from 350 to 400, a
    // point at 5 degrees gives -345, then 15, so 365, which is inside; a point at 340 gives 350,
    // so 700, which is outside.
    angle = startDegrees + std::fmod(std::fmod(angle - startDegrees, 360.0) + 360.0, 360.0);
    return angle <= endDegrees;
}

// Red alone decides between dark and light icons, and Layout passes the interface colour before it
// is shaded. A red of 0.9 gives black icons with disabled ones at 0.4 grey; 0.3 gives white icons
// with disabled ones at 0.6 grey. Exactly 0.7 counts as light.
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

// Paints backdrop and elements into a single pixel buffer without the GPU, whereas PaintPicture
// combines the two on the GPU. The backdrop has to go first, since the elements are drawn over
// what is there.
platform::Canvas2DPixelBuffer PaintIconPalette(const IconPaletteState& state) {
    platform::Canvas2DPixelBuffer pixels = platform::Canvas2DPixelBuffer::Make(
        state.textureWidth, state.textureHeight, platform::Canvas2DPixelFormat::Bgra8Premultiplied);
    if (pixels.width <= 0 || pixels.height <= 0) {
        return pixels;
    }
    const DoubleRect band = TextureBand(state);
    if (state.ring && state.ringOuter > state.ringInner) {
        PaintRingBand(pixels, state);
    } else if (!band.IsEmpty()) {
        platform::Canvas2DContext canvas(pixels);
        canvas.SetAntialias(true);
        platform::Canvas2DBrush brush =
            platform::Canvas2DBrush::Solid({state.backdrop.r, state.backdrop.g, state.backdrop.b, 1.0f});
        brush.SetOpacity(state.backdrop.a);
        const double radius = PaletteBandCornerRadius(state, band);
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

// Falls back to 96, one pixel per DIP, without a hub or with a DPI of zero or less. Layout divides
// by this value, so it must stay positive.
double DockableIconPaletteOverlay::Dpi() const {
    const float dpi = Hub() ? Hub()->Display().LogicalDpi() : 96.0f;
    return dpi > 0.0f ? static_cast<double>(dpi) : 96.0;
}

// Clearing first makes a second call replace the icons rather than add to them. Nothing is placed
// or published here; the new elements get their frames from the next Layout.
void DockableIconPaletteOverlay::Build() {
    elements_.clear();
    BuildIcons(elements_);
    for (const auto& element : elements_) {
        element->LoadImages();
    }
}

// Gathers the input, computes the layout, moves it to its final place, gives the elements their
// frames and publishes a snapshot if something changed. It runs for a hidden palette too, since
// the snapshot is what tells Render that the palette is no longer visible.
void DockableIconPaletteOverlay::Layout() {
    if (!Hub()) {
        return;
    }
    const DoubleRect bounds = Hub()->Display().WindowBounds();
    const DoubleRect window{0.0, 0.0, bounds.Width(), bounds.Height()};
    // A sub-palette is placed against its parent's frame and so works in window coordinates. A
    // top-level palette is laid out as if its dock area began at 0, 0: with the area starting at
    // 50, a reference at 80 goes in as 30, and a resulting frame at 34 is moved back to 84 further
    // down.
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
        // With the parent gone there is nothing to place against, so the last layout and the last
        // snapshot stay as they are.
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
        // The sizes, orientation and frame come from the parent's most recent layout, so the
        // parent has to be laid out before this palette is. The anchor is the middle of the owner
        // icon's frame, and is left unset once that icon is gone.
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
        // When no anchor is given, the previous one stays in force and the ring keeps its place.
        // HitTest reads the same ringAnchor_, so it has to be updated here and not just copied
        // into the input.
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
        // Hidden elements are passed along too, so that element i still matches
        // layout_.elementPixels[i] later on. The longer side counts as the length: an element of 1
        // by 3 cells takes 3, whichever way the palette runs.
        input.elements.push_back({std::max(columns, rows), element->Visible(), element->PlacementGroup()});
    }
    layout_ = ComputeIconPaletteLayout(input);
    laidOutDock_ = input.dockPosition;
    DoubleRect frame = layout_.frameDips;
    // Dock position 4 gets its frame from PlaceFreely, and that frame is used as returned, without
    // the dock area's offset.
    if (placement_.dockPosition == 4) {
        frame = PlaceFreely(frame);
    } else if (!hasParent_ && !frame.IsEmpty()) {
        frame = {frame.left + area.left, frame.top + area.top, frame.right + area.left,
                 frame.bottom + area.top};
    }
    // The elements were computed for the frame before it moved, so the same shift in pixels is
    // applied to the frame, every visible element and the ring's centre. At 144 DPI a move of 10
    // DIPs is 15 pixels.
    const double dx = (frame.left - layout_.frameDips.left) * dpi / 96.0;
    const double dy = (frame.top - layout_.frameDips.top) * dpi / 96.0;
    const auto moved = [&](const DoubleRect& r) {
        return DoubleRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    };
    layout_.frameDips = frame;
    layout_.framePixels = moved(layout_.framePixels);
    const DoubleRect& fp = layout_.framePixels;
    // The texture starts on a whole pixel, one to two pixels before the frame, which leaves room
    // for the antialiased edge. A frame at 10.4 gives an origin of 9 and a band at 1.4 inside the
    // texture. fp refers to layout_.framePixels, so this has to follow the move above.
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
            // Empty frames wipe the old position, so a hidden icon does not keep the place it had.
            // It is also left out of the snapshot, which means indices into cellRects do not match
            // indices into elements_.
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
    // With a gap of 4 and cells of 48 pixels this is 28, enough to turn a band up to 56 pixels
    // across into a capsule; a wider band gets the small fixed corners.
    state.cornerRadius = layout_.sizes.gapPixels + layout_.sizes.cellPixels / 2.0;
    if (input.orientation == 2) {
        state.ring = true;
        // The centre goes from DIPs to pixels, takes the same shift as the frame, and is then
        // counted from the texture's origin like the cell rectangles.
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
        // An element that wants a redraw gets a snapshot published even when the layout is
        // unchanged, since its new look is not part of the compared state.
        if (same && !AnyElementNeedsRedraw()) {
            return;  // nothing changed: nothing published
        }
        pending_ = state;
        publishedOnce_ = true;
    }
    // The push has to come before the counter is raised. The other way round, Render could read
    // the new count with the old snapshot and mark the change as drawn, and the new picture would
    // wait for some later change.
    queue_.Push(state);
    publishes_.fetch_add(1);
    changeCounter_.fetch_add(1);
    RequestRedraw();
}

// Climbs the chain of parents and resolves the orientation on the way back down, so the parents
// must not form a loop. A palette whose parent is gone answers with its own placement.
int DockableIconPaletteOverlay::EffectiveOrientation() const {
    const std::shared_ptr<DockableIconPaletteOverlay> parent = hasParent_ ? parent_.lock() : nullptr;
    return parent ? EffectivePaletteOrientation(placement_.orientation, parent->EffectiveOrientation(), true)
                  : placement_.orientation;
}

// Both links are weak, so a sub-palette keeps neither its parent nor the owner icon alive.
// hasParent_ stays set after the parent has gone, and Layout then stops early instead of docking
// the palette like a top-level one. The new parent takes effect at the next Layout.
void DockableIconPaletteOverlay::SetParent(std::weak_ptr<DockableIconPaletteOverlay> parent,
                                           std::weak_ptr<DockableUIElement> ownerIcon) {
    parent_ = std::move(parent);
    ownerIcon_ = std::move(ownerIcon);
    hasParent_ = true;
}

// Values are limited to 0 to 1, so 1.7 counts as 1, and an unchanged value costs no layout.
// Anything short of fully revealed closes the sub-palettes, which are placed against this
// palette's frame while it is changing.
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

// Passing null closes the sub-palette of every element; passing an element spares that one.
void DockableIconPaletteOverlay::HideSubPalettes(const DockableUIElement* except) {
    for (const auto& element : elements_) {
        if (element.get() != except) {
            element->HideSubPalette();
        }
    }
}

// Goes up one level: the parent is laid out, but not the parent's own parent. A top-level palette
// has an empty link and lays out just itself.
void DockableIconPaletteOverlay::RelayoutUpward() {
    Layout();
    if (const std::shared_ptr<DockableIconPaletteOverlay> parent = parent_.lock()) {
        parent->Layout();
    }
}

// Keeps the orientation as it is; SetDockingSide sets orientation and dock position together.
// Sub-palettes are closed before the layout, because they were placed against the old frame.
void DockableIconPaletteOverlay::SetDockPosition(int dock) {
    if (dock == placement_.dockPosition) {
        return;
    }
    placement_.dockPosition = dock;
    HideSubPalettes(nullptr);
    Layout();
}

// Sides 0 and 1 give orientation 1, sides 2 and 3 give orientation 0. Other values are ignored, so
// free placement, dock position 4, can be reached through SetDockPosition but not from here.
void DockableIconPaletteOverlay::SetDockingSide(int side) {
    if (side < 0 || side > 3) {
        return;
    }
    const int orientation = side < 2 ? 1 : 0;
    if (side == placement_.dockPosition && orientation == placement_.orientation) {
        return;
    }
    placement_.orientation = orientation;
    placement_.dockPosition = side;
    HideSubPalettes(nullptr);
    Layout();
}

// For orientation 1 the point lies below the palette when it is docked at 0 or 7 and above it
// otherwise. With a frame from y = 0 to 60 and an icon from x = 100 to 148, dock 0 gives (124, 60)
// and dock 1 gives (124, 0). laidOutDock_ is used because a sub-palette's dock also depends on its
// parent's. Other orientations use the right edge, level with the icon's middle.
DoublePoint DockableIconPaletteOverlay::PopupPoint(const DoubleRect& iconDips) const {
    const DoubleRect& frame = GetFrameDips();
    if (EffectiveOrientation() != 1) {
        return {frame.right, (iconDips.top + iconDips.bottom) / 2.0};
    }
    const bool downward = laidOutDock_ == 0 || laidOutDock_ == 7;
    return {(iconDips.left + iconDips.right) / 2.0, downward ? frame.bottom : frame.top};
}

// Without a palette the icon's own right edge takes the place of the palette's.
DoublePoint PopupPointOf(const DockableIconPaletteOverlay* palette, const DoubleRect& iconDips) {
    return palette ? palette->PopupPoint(iconDips)
                   : DoublePoint{iconDips.right, (iconDips.top + iconDips.bottom) / 2.0};
}

// Returns a copy made under the lock, so the caller can read it while Layout publishes another
// state.
IconPaletteState DockableIconPaletteOverlay::PendingState() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void DockableIconPaletteOverlay::SetVisible(bool visible) {
    if (visible == Visible()) {
        return;
    }
    // The cancel comes while the palette is still shown. Layout then runs for hiding as well as
    // showing, as the new visibility reaches Render through the published snapshot.
    if (!visible) {
        CancelInteraction();  // a gesture cut short leaves its icon usable
    }
    ViewOverlay::SetVisible(visible);
    Layout();
}

// The base class takes in the new DPI first, then the icons choose their image file again, and
// last the frames are worked out in the new pixel size.
float DockableIconPaletteOverlay::HandleDpiChanged() {
    const float scale = ViewOverlay::HandleDpiChanged();
    for (const auto& element : elements_) {
        element->LoadImages();
    }
    Layout();
    return scale;
}

// A hidden element is passed over: it is not in the snapshot, so its wish to be redrawn could not
// be met by drawing and would keep frames coming.
bool DockableIconPaletteOverlay::AnyElementNeedsRedraw() const {
    return std::any_of(elements_.begin(), elements_.end(),
                       [](const auto& e) { return e->Visible() && e->NeedsRedraw(); });
}

// Every element, hidden ones included, hears the notice before any layout, so several changed
// icons cost one Layout instead of one each. A null notice merely checks whether a redraw is due.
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
// Lays out without asking the elements whether they changed, because the window's size is itself
// an input to the layout.
void DockableIconPaletteOverlay::WindowBoundsDidChange() {
    for (const auto& element : elements_) {
        element->WindowBoundsDidChange();
        element->UIModeDidChange();
    }
    Layout();
}

bool DockableIconPaletteOverlay::HitTest(const DoublePoint& point) const {
    // The frame is a cheap first test for all forms, but a ring's frame also takes in its empty
    // middle, so a ring needs the closer look below.
    if (!Visible() || !GetFrameDips().Contains(point)) {
        return false;
    }
    if (placement_.orientation != 2 || hasParent_) {
        return true;
    }
    // A ring is hit on its band (or an icon) only, never across the middle.
    const double k = Dpi() / 96.0;
    // The point and the anchor are in DIPs while the ring's radii are in pixels, so both are
    // converted first: at 144 DPI, k is 1.5 and a point at 100 becomes 150.
    const DoublePoint pixels{point.x * k, point.y * k};
    const DoublePoint centre{ringAnchor_.centreDips.x * k, ringAnchor_.centreDips.y * k};
    if (PointOnRingBand(pixels, centre, layout_.ringInner, layout_.ringOuter, layout_.ringBandStartDegrees,
                        layout_.ringBandEndDegrees)) {
        return true;
    }
    return std::any_of(elements_.begin(), elements_.end(),
                       [&](const auto& e) { return e->Visible() && e->DipFrame().Contains(point); });
}

bool DockableIconPaletteOverlay::IsNear(const DoublePoint& point) const {
    if (!ViewOverlay::IsNear(point)) {
        return false;
    }
    if (placement_.orientation != 2 || hasParent_) {
        return true;
    }
    const double k = Dpi() / 96.0;
    const DoublePoint centre{ringAnchor_.centreDips.x * k, ringAnchor_.centreDips.y * k};
    return PointOnRingBand({point.x * k, point.y * k}, centre, layout_.ringInner + kNearMargin,
                           layout_.ringOuter + kNearMargin, layout_.ringBandStartDegrees,
                           layout_.ringBandEndDegrees);
}

// A result of true means the press was taken and consumer is set. The elements are asked in order
// and the first to accept wins; a press outside the palette returns false with consumer untouched.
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

// Outside the palette, text and area are left as they came. On the backdrop, or on an icon without
// a tip, the text is cleared and the area becomes a 4 by 4 square round the pointer: (100, 50)
// gives 98 to 102 by 48 to 52.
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

// Hidden elements are asked as well, so a gesture does not outlive its icon's disappearance.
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

// The picture: the backdrop's shapes drawn by their shaders into the
// palette's texture, the elements' picture laid over them.
void DockableIconPaletteOverlay::PaintPicture(GPUContext& context) {
    const std::shared_ptr<GPUResources>& hub = Hub();
    // Runs with mutex_ held by Render, as it reads render_ and replaces texture_, painted_ and the
    // backdrop's GPU objects.
    const auto width = static_cast<std::uint32_t>(render_.textureWidth);
    const auto height = static_cast<std::uint32_t>(render_.textureHeight);
    // A texture of the right size is used again, so a repaint of an unchanged layout allocates no
    // new one.
    if (!texture_ || texture_->Width() != width || texture_->Height() != height) {
        texture_ =
            GPUTexture2D::MakeRenderable(width, height, GPUPixelFormat::RGBA8, 1, RGBColorSpace(), hub);
    }
    if (!texture_) {
        return;
    }
    if (!backdropConstants_) {
        backdropConstants_ = GPUShaderConstantBuffer::Create(sizeof(RoundLineBlock), hub->Device());
    }
    if (!unionBlend_) {
        unionBlend_ = MakeBackdropBlendState(*hub);
    }
    // The elements are painted and uploaded before the render target is switched, so below there
    // is nothing but drawing into the palette's texture, backdrop first.
    const std::shared_ptr<GPUTexture2D> elements =
        UploadCanvasPixels(PaintPaletteElements(render_), context, hub);
    RenderTargetStateSaver saved(context);
    texture_->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, context);
    context.SetRenderTarget(texture_->GetTexture(), static_cast<int>(width), static_cast<int>(height));
    // If either object could not be made, the icons are still drawn, over a clear background.
    if (backdropConstants_ && unionBlend_) {
        DrawPaletteBackdrop(render_, context, *hub, *backdropConstants_, unionBlend_);
    }
    if (elements) {
        elements->DrawWholeToRectBlended({0.0, 0.0, static_cast<double>(width), static_cast<double>(height)},
                                         {static_cast<double>(width), static_cast<double>(height)}, context,
                                         false, false);
    }
    // Remembers which state the texture now shows; Render compares later snapshots with it to
    // decide whether the texture can be kept.
    painted_ = render_;
    paintedValid_ = true;
    pictureRenders_.fetch_add(1);
}

void DockableIconPaletteOverlay::CreateDeviceResources() {
    {
        std::lock_guard lock(mutex_);
        deviceReady_ = true;
    }
    // A palette that could not draw before its device was ready draws now.
    changeCounter_.fetch_add(1);
}

void DockableIconPaletteOverlay::ReleaseDeviceResources() {
    {
        // Everything made on the device goes at once, together with the record of what was
        // painted. With paintedValid_ false, the first Render after the device returns cannot take
        // the picture for current.
        std::lock_guard lock(mutex_);
        texture_.reset();
        paintedValid_ = false;
        painted_ = {};
        backdropConstants_.reset();
        unionBlend_.reset();
        deviceReady_ = false;
    }
    changeCounter_.fetch_add(1);
}

void DockableIconPaletteOverlay::UpdateRenderState() {
    // Render reads the queue the same way, so a snapshot may arrive through either.
    // snapshotReceived_ tells a real state from the default one that render_ starts with.
    std::lock_guard lock(mutex_);
    if (queue_.ReadNewest(render_)) {
        snapshotReceived_ = true;
    }
}

bool DockableIconPaletteOverlay::NeedsRedraw() const {
    // The counters are compared for difference and not for order, so wrapping round does no harm.
    // Visible elements are asked too, so one that changes between layouts still gets its frame.
    return Visible() && (drawnCounter_.load() != changeCounter_.load() || AnyElementNeedsRedraw());
}

void DockableIconPaletteOverlay::Render(GPUContext& context) {
    // Taken before the snapshot is read: a change published meanwhile (its
    // snapshot first, then its count) is drawn by the next frame.
    const std::uint32_t change = changeCounter_.load();
    std::lock_guard lock(mutex_);
    if (queue_.ReadNewest(render_)) {
        snapshotReceived_ = true;
    }
    if (!render_.visible || !snapshotReceived_ || !deviceReady_ || !Hub() || render_.framePixels.IsEmpty()) {
        // Nothing can be drawn of this change: it counts as drawn, or every
        // frame would ask for the next one (a palette shown before its
        // device was ready kept the render loop drawing without end). A
        // snapshot or a ready device counts as a change of its own.
        drawnCounter_.store(change);
        return;
    }
    const std::uint32_t previous = drawnCounter_.exchange(change);
    // Asks the snapshot's elements, the ones about to be drawn, and not elements_. It has to
    // happen before PaintPicture, because drawing is what brings an element up to date.
    const bool elementsChanged = std::any_of(render_.cellElements.begin(), render_.cellElements.end(),
                                             [](const auto& e) { return e->NeedsRedraw(); });
    const bool sized = texture_ && texture_->Width() == static_cast<std::uint32_t>(render_.textureWidth) &&
                       texture_->Height() == static_cast<std::uint32_t>(render_.textureHeight);
    // A palette that only moved by whole pixels keeps its picture.
    const bool moved = previous != change && !(paintedValid_ && SamePalettePicture(painted_, render_));
    // Moving a frame from 10.4 to 17.4 shifts the texture's origin from 9 to 16 and leaves the
    // band at 1.4, so the picture is kept and lands elsewhere. Moving it to 10.9 puts the band at
    // 1.9, and the edges have to be painted again.
    if (!sized || moved || elementsChanged) {
        PaintPicture(context);
    }
    // Reached without a texture when PaintPicture could not make one; this frame then shows no
    // palette.
    if (!texture_) {
        return;
    }
    // The destination has the texture's exact size and starts on a whole pixel, so the picture is
    // copied one to one and its edges stay sharp.
    const DoubleRect destination{static_cast<double>(render_.textureLeft),
                                 static_cast<double>(render_.textureTop),
                                 static_cast<double>(render_.textureLeft + render_.textureWidth),
                                 static_cast<double>(render_.textureTop + render_.textureHeight)};
    const std::array<float, 2>& target = Hub()->Display().RenderTargetSize();
    texture_->DrawWholeToRectBlended(destination, {target[0], target[1]}, context, false, true);
}

}  // namespace tamborelle
