/*
 * Loads an icon's picture as an alpha mask, paints it tinted into a pixel buffer and turns presses
 * on it into gestures. Two counters drive the drawing: a change moves one, Draw copies it into the
 * other, and a difference between them asks for a new frame. A press inside the icon's circle sets
 * pressed_ and creates the consumer that feeds the gesture router; the tap, hold or right tap that
 * comes back clears the flag and calls the matching handler. Those handlers are empty here, for
 * derived icons to fill.
 */
#include "overlays/dockable/DockableIcon.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/image/TContiguousImage.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUResources.h"
#include "overlays/dockable/DockableElementGestureRouter.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

// Failure never leaves this function as a std::exception: a missing file, an unreadable one or an
// unsuitable pixel format is logged and gives an empty picture, which PaintIconPicture draws as
// nothing.
IconPicture LoadIconPicture(GPUResources& hub, const std::string& fileName) {
    IconPicture picture;
    try {
        const std::shared_ptr<GPUCPUTexture2D> texture = hub.GetImageTexture(fileName, true, false);
        const TContiguousImage* image = texture ? texture->GetImage() : nullptr;
        const std::uint32_t bytes = image ? image->BytesPerPixel() : 0;
        // The size test accepts four channels of 8 or 16 bits and refuses everything else, because
        // the alpha byte below is found from the pixel size alone.
        if (image == nullptr || (bytes != 4 && bytes != 8)) {
            platform::DebugOutput::Printf("icon picture %s: no four-channel image\n", fileName.c_str());
            return picture;
        }
        picture.width = texture->Width();
        picture.height = texture->Height();
        picture.alpha.resize(static_cast<std::size_t>(picture.width) *
                             static_cast<std::size_t>(picture.height));
        // Alpha is the last channel; of 16-bit channels, its high byte.
        const std::uint32_t alphaByte = bytes - 1;
        for (std::int32_t y = 0; y < picture.height; ++y) {
            for (std::int32_t x = 0; x < picture.width; ++x) {
                picture.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                              static_cast<std::size_t>(x)] = image->PixelAddress(x, y)[alphaByte];
            }
        }
    } catch (const std::exception& e) {
        platform::DebugOutput::Printf("icon picture %s is missing or unreadable: %s\n", fileName.c_str(),
                                      e.what());
        // Width and height may already be set when the alpha buffer fails to allocate, so the
        // picture is cleared to keep its size and its data in step.
        picture = {};
    }
    return picture;
}

// Stretches the mask over the cell and blends the tint through it, source over destination. The
// colour comes with straight alpha; the target holds premultiplied pixels in blue, green, red,
// alpha order.
void PaintIconPicture(platform::Canvas2DPixelBuffer& target, const DoubleRect& cell,
                      const IconPicture& picture, const platform::Canvas2DColor& colour) {
    if (picture.Empty() || cell.IsEmpty() || target.pixels.empty()) {
        return;
    }
    // Rounding outward takes in partly covered border pixels, and the limits keep the loops inside
    // the target when the cell hangs over its edge.
    const auto x0 = std::max(0, static_cast<std::int32_t>(std::floor(cell.left)));
    const auto y0 = std::max(0, static_cast<std::int32_t>(std::floor(cell.top)));
    const auto x1 = std::min(target.width, static_cast<std::int32_t>(std::ceil(cell.right)));
    const auto y1 = std::min(target.height, static_cast<std::int32_t>(std::ceil(cell.bottom)));
    const double sx = picture.width / cell.Width();
    const double sy = picture.height / cell.Height();
    // Coordinates are clamped because bilinear sampling reads one texel past the picture at its
    // borders; the edge texel is repeated there.
    const auto at = [&](std::int32_t x, std::int32_t y) -> double {
        x = std::clamp(x, 0, picture.width - 1);
        y = std::clamp(y, 0, picture.height - 1);
        return picture.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                             static_cast<std::size_t>(x)] /
               255.0;
    };
    const double ca = static_cast<double>(colour.a);
    const double channel[3] = {static_cast<double>(colour.b), static_cast<double>(colour.g),
                               static_cast<double>(colour.r)};
    for (std::int32_t y = y0; y < y1; ++y) {
        std::uint8_t* row = target.Row(y);
        for (std::int32_t x = x0; x < x1; ++x) {
            // The picture's point under this pixel's centre, sampled bilinearly.
            const double px = (x + 0.5 - cell.left) * sx - 0.5;
            // Halves convert between pixel centres and texel indices. With a 48-texel picture over
            // a 24-pixel cell the step is 2, so the first pixel lands at 0.5 * 2 - 0.5 = 0.5,
            // midway between texels 0 and 1.
            const double py = (y + 0.5 - cell.top) * sy - 0.5;
            // Drops pixels whose centre lies outside the cell. With cell.left at 10.7 the loop
            // starts at pixel 10, but its centre 10.5 is left of the cell, so it stays untouched.
            if (px < -0.5 || py < -0.5 || px > picture.width - 0.5 || py > picture.height - 0.5) {
                continue;
            }
            // Floor and not a plain cast: at -0.25 the index must be -1 with fraction 0.75, where
            // truncation would give 0 and a negative weight.
            const auto ix = static_cast<std::int32_t>(std::floor(px));
            const auto iy = static_cast<std::int32_t>(std::floor(py));
            const double fx = px - ix;
            const double fy = py - iy;
            const double coverage = (at(ix, iy) * (1 - fx) + at(ix + 1, iy) * fx) * (1 - fy) +
                                    (at(ix, iy + 1) * (1 - fx) + at(ix + 1, iy + 1) * fx) * fy;
            const double a = coverage * ca;
            if (a <= 0.0) {
                continue;
            }
            std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 4;
            for (int c = 0; c < 3; ++c) {
                // The tint is multiplied by its alpha here, matching the premultiplied target.
                // White at a = 0.5 over black gives 127.5, rounded to 128.
                p[c] = static_cast<std::uint8_t>(std::lround(channel[c] * a * 255.0 + p[c] * (1.0 - a)));
            }
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255.0 + p[3] * (1.0 - a)));
        }
    }
}

DockableIcon::DockableIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                           std::string highResImage, std::string lowResImage, std::u16string toolTipText,
                           DockableElementOptions options)
    : DockableUIElement(std::move(owner), std::move(hub), std::move(toolTipText), options),
      highResImage_(std::move(highResImage)),
      lowResImage_(std::move(lowResImage)) {}

// The counters start apart, at 1 and 0, so NeedsRedraw is true until the first Draw.
void DockableIcon::ResetInteractionState() {
    visible_ = false;
    changeCounter_ = 1;
    drawnCounter_ = 0;
    animating_ = false;
    pressed_ = false;
    disabledShown_ = false;
    onShown_ = true;
}

void DockableIcon::ShowAfterReset() {
    visible_ = true;
    RequestRedraw();
}

bool DockableIcon::NeedsRedraw() const {
    return animating_.load() || changeCounter_.load() != drawnCounter_.load();
}

const std::string& DockableIcon::ImageFileFor(double dpi) const {
    // The comparison is strict, so a display exactly at the threshold takes the low-resolution
    // file.
    return dpi > kHighResolutionDpi ? highResImage_ : lowResImage_;
}

void DockableIcon::LoadImages() {
    if (!Hub()) {
        return;
    }
    // The picture is loaded completely before it is stored, and the counter moves afterwards, so
    // the redraw this asks for finds the new picture. A failed load stores an empty picture, not a
    // null pointer.
    picture_.store(std::make_shared<const IconPicture>(LoadIconPicture(*Hub(), ImageFileFor(Dpi()))));
    BumpChangeCounter();
}

// Returns false only for a hidden icon or a point outside its frame. Within the frame the press is
// always taken, either by a gesture consumer or by one that swallows it.
bool DockableIcon::OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    if (!Visible()) {
        return false;
    }
    // The sample is in DIPs and the frame in pixels: at 144 DPI the factor is 1.5, so 20 becomes
    // 30.
    const double k = Dpi() / 96.0;
    const DoublePoint p{sample.Data.Position.x * k, sample.Data.Position.y * k};
    const DoubleRect& frame = PixelFrame();
    if (!frame.Contains(p)) {
        return false;
    }
    const std::uint32_t id = sample.Data.PointerId;
    const PointerDeviceKind kind = sample.Data.DeviceKind;
    const bool right = sample.Data.IsRightButtonPressed;
    // The right button wins when both are down, so such a press counts only if the options include
    // the right tap.
    const bool eligible = (sample.Data.IsLeftButtonPressed && !right) || (right && Options().rightTap);
    const double cx = (frame.left + frame.right) / 2.0;
    const double cy = (frame.top + frame.bottom) / 2.0;
    const double radius = frame.Height() / 2.0;
    // In a 40 by 40 frame, a point 2 pixels in from both sides of a corner is about 25.5 from the
    // centre, beyond the radius of 20, and is swallowed.
    const bool inCircle = (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= radius * radius;
    if (eligible && inCircle && Router()) {
        // A set flag with an idle router means no gesture is left to clear it; without this reset
        // the icon would refuse further presses.
        if (pressed_.load() && !Router()->IsActive()) {
            pressed_ = false;  // a press that never ended
        }
        if (!pressed_.load()) {
            pressed_ = true;
            consumer = MakeDockableElementGestureEventConsumer(Router(), id, kind);
            PointerEventConsumerRef next = consumer;
            // The new consumer has not seen the press that created it, so it is fed here before
            // the caller binds it.
            consumer->OnPressed(sample, next);
            return true;
        }
    }
    // Not for this icon, outside its circle, or a press already running: swallowed.
    consumer = BlackHoleEventConsumer::Create(id, kind);
    return true;
}

void DockableIcon::OnTapped(const platform::TappedEvent& e, std::uint32_t pointerId, bool duringPointerUp,
                            bool) {
    const DoublePoint position{static_cast<float>(e.positionX), static_cast<float>(e.positionY)};
    if (e.tapCount == 1) {
        OnTap(pointerId, position, duringPointerUp);
    } else {
        OnMultiTap(pointerId, position, duringPointerUp);
    }
    // Cleared after the handler, so the icon still counts as pressed while OnTap or OnMultiTap
    // runs.
    pressed_ = false;
}

void DockableIcon::OnHolding(const platform::HoldingEvent& e, std::uint32_t pointerId, bool) {
    // The action runs as soon as the hold starts, but the press stays set until the hold ends in
    // another state.
    if (e.state == platform::HoldingState::Started) {
        OnContextAction(pointerId, {static_cast<float>(e.positionX), static_cast<float>(e.positionY)});
    } else {
        pressed_ = false;
    }
}

void DockableIcon::OnRightTapped(const platform::RightTappedEvent& e, std::uint32_t pointerId, bool) {
    pressed_ = false;
    OnContextAction(pointerId, {static_cast<float>(e.positionX), static_cast<float>(e.positionY)});
}

void DockableIcon::OnTap(std::uint32_t, const DoublePoint&, bool) {}
void DockableIcon::OnMultiTap(std::uint32_t, const DoublePoint&, bool) {}
void DockableIcon::OnContextAction(std::uint32_t, const DoublePoint&) {}

void DockableIcon::Draw(platform::Canvas2DPixelBuffer& target, const DoubleRect& cell,
                        const DockableDrawColors& colors) {
    // Copied before painting: if the counter goes from 5 to 6 during the draw, 5 is recorded and
    // NeedsRedraw stays true. A hidden icon records it too and so does not keep asking for frames.
    drawnCounter_ = changeCounter_.load();
    if (!Visible()) {
        return;
    }
    const bool disabled = IsDisabled();
    // Disabled outranks on, so an icon that is both takes the disabled colour.
    const bool on = !disabled && IsOn();
    disabledShown_ = disabled;
    onShown_ = on;
    const platform::Canvas2DColor& tint = on ? colors.highlight : (disabled ? colors.disabled : colors.icon);
    const double scale = GetImageScale(Hub() ? Hub()->Clock().NowSeconds() : 0.0);
    const double cx = (cell.left + cell.right) / 2.0;
    const double cy = (cell.top + cell.bottom) / 2.0;
    // Scaling is about the cell's centre. A 40-pixel cell at scale 1.1 gives a half width of 22,
    // so the picture reaches 2 pixels past each side.
    const double hw = cell.Width() * scale / 2.0;
    const double hh = cell.Height() * scale / 2.0;
    PaintIconPicture(target, {cx - hw, cy - hh, cx + hw, cy + hh}, *DrawnPicture(), tint);
}

}  // namespace tamborelle
