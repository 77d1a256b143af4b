/*
 * Spreads round pots along an element's frame, finds the pot under a point and paints a pot pixel
 * by pixel into a buffer. LayoutPotStrip works out radii, centres and rectangles, and PotAt
 * searches those same rectangles, so hits and layout agree. PaintPot takes its centre and radii as
 * arguments, so a caller can use them with whatever origin its target has. Nothing is kept between
 * calls.
 */
#include "overlays/dockable/PotStrip.h"

#include <algorithm>
#include <cmath>

namespace tamborelle {

namespace {

constexpr double kInnerRatio = 9.0 / 11.0;
constexpr double kMinimumRing = 3.0;
constexpr double kMarkerGap = 1.5;

// Turns a distance inside an edge, in pixels, into a soft edge one pixel wide: 0.5 inside is full,
// on the edge is half, 0.5 outside is nothing.
double Coverage(double inside) {
    return std::clamp(inside + 0.5, 0.0, 1.0);
}

}  // namespace

PotStripLayout LayoutPotStrip(const DoubleRect& frame, std::size_t count, bool paperPots) {
    PotStripLayout out;
    // The floor of one pixel gives an empty or inverted frame a radius of 0.5 instead of zero or
    // less.
    const double w = std::max(1.0, frame.right - frame.left);
    const double h = std::max(1.0, frame.bottom - frame.top);
    out.horizontal = h <= w;
    const double r = 0.5 * std::min(w, h);
    double r0 = r * kInnerRatio;
    // Small pots would get too thin a ring. At R = 11 the ratio leaves 2 pixels, so the thickness
    // becomes 3; at R = 22 it leaves 4 and stands.
    if (r - r0 < kMinimumRing) {
        r0 = r - kMinimumRing;
    }
    out.radius = r;
    out.thickness = r - r0;
    out.pitch = 2.0 * r + 1.0;
    const double longSide = out.horizontal ? w : h;
    // Spreads the pots so that the first and the last reach the ends of the long side. For 5 pots
    // with R = 11 on 200 pixels the step is (200 - 115) / 4 + 23 = 44.25. In a short frame the
    // step drops below the pitch and the pots overlap. A single pot is kept away from the division
    // by zero.
    const double step =
        count > 1
            ? (longSide - static_cast<double>(count) * out.pitch) / static_cast<double>(count - 1) + out.pitch
            : 0.0;
    out.stepX = out.horizontal ? step : 0.0;
    out.stepY = out.horizontal ? 0.0 : step;
    const double reach = out.thickness + r + 1.0;
    for (std::size_t k = 0; k < count; ++k) {
        const DoublePoint c{frame.left + out.pitch / 2.0 + static_cast<double>(k) * out.stepX,
                            frame.top + out.pitch / 2.0 + static_cast<double>(k) * out.stepY};
        out.centres.push_back(c);
        out.rects.push_back({c.x - reach, c.y - reach, c.x + reach, c.y + reach});
    }
    // A colour well keeps its 9/11 even where the ring was widened above: at R = 11 the inner
    // radius is 9 and the outer 14.
    out.innerRadius = paperPots ? r : r * kInnerRatio;
    out.outerRadius = r + out.thickness;
    return out;
}

std::optional<std::size_t> PotAt(const PotStripLayout& layout, const DoublePoint& point) {
    for (std::size_t i = 0; i < layout.rects.size(); ++i) {
        const DoubleRect& r = layout.rects[i];
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) {
            return i;
        }
    }
    return std::nullopt;
}

void PaintPot(platform::Canvas2DPixelBuffer& target, const DoublePoint& centre, double innerRadius,
              double outerRadius, const platform::Canvas2DColor& fill, const PotPaperPicture* paper,
              bool marked, const platform::Canvas2DColor& marker) {
    if (target.pixels.empty()) {
        return;
    }
    // The box has a pixel to spare for the soft edge and is cut to the target. A pot wholly
    // outside leaves an empty range, and nothing is written.
    const auto x0 = std::max(0, static_cast<std::int32_t>(std::floor(centre.x - outerRadius - 1.0)));
    const auto y0 = std::max(0, static_cast<std::int32_t>(std::floor(centre.y - outerRadius - 1.0)));
    const auto x1 =
        std::min(target.width, static_cast<std::int32_t>(std::ceil(centre.x + outerRadius + 1.0)));
    const auto y1 =
        std::min(target.height, static_cast<std::int32_t>(std::ceil(centre.y + outerRadius + 1.0)));
    // A picture whose data does not match its side is passed over and the fill colour is used,
    // which keeps the index below within the data.
    const bool withPaper = paper != nullptr && paper->side > 0 &&
                           paper->grey.size() == static_cast<std::size_t>(paper->side) * paper->side;
    for (std::int32_t y = y0; y < y1; ++y) {
        std::uint8_t* row = target.Row(y);
        for (std::int32_t x = x0; x < x1; ++x) {
            const double dx = x + 0.5 - centre.x;
            const double dy = y + 0.5 - centre.y;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double disc = Coverage(innerRadius - r);
            // The ring is what lies inside the outer edge and outside the inner one; the gap next
            // to the disc keeps the pixels already there.
            const double ring =
                marked ? Coverage(outerRadius - r) * Coverage(r - (innerRadius + kMarkerGap)) : 0.0;
            if (disc <= 0.0 && ring <= 0.0) {
                continue;
            }
            // Straight colours of the two layers; the disc is opaque at its centre.
            double rgb[3] = {double{fill.r}, double{fill.g}, double{fill.b}};
            double a = disc * double{fill.a};
            if (withPaper) {
                // The picture spans the disc, whatever its size.
                const double half = paper->side / 2.0;
                const double k = innerRadius > 0.0 ? half / innerRadius : 1.0;
                // With a side of 64 and an inner radius of 16 the scale is 2, so the offset -16
                // reads column 0. Pixels on the soft edge lie just outside the disc, and the clamp
                // lets them repeat the picture's border.
                const auto px =
                    std::clamp(static_cast<std::int32_t>(std::floor(dx * k + half)), 0, paper->side - 1);
                const auto py =
                    std::clamp(static_cast<std::int32_t>(std::floor(dy * k + half)), 0, paper->side - 1);
                const double g = paper->grey[static_cast<std::size_t>(py) * paper->side + px] / 255.0;
                rgb[0] = rgb[1] = rgb[2] = g;
                // Paper takes its opacity from the disc alone; the fill's alpha plays no part.
                a = disc;
            }
            std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 4;
            // Premultiplied BGRA: the disc over what is there, then the ring.
            const auto over = [p](double r_, double g_, double b_, double alpha) {
                if (alpha <= 0.0) {
                    return;
                }
                // The target's channels are already multiplied by alpha, so they are just scaled
                // by what the new layer lets through. White at alpha 0.5 over opaque black gives
                // 128 with an alpha of 255.
                p[0] = static_cast<std::uint8_t>(std::lround(b_ * alpha * 255.0 + p[0] * (1.0 - alpha)));
                p[1] = static_cast<std::uint8_t>(std::lround(g_ * alpha * 255.0 + p[1] * (1.0 - alpha)));
                p[2] = static_cast<std::uint8_t>(std::lround(r_ * alpha * 255.0 + p[2] * (1.0 - alpha)));
                p[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0 + p[3] * (1.0 - alpha)));
            };
            over(rgb[0], rgb[1], rgb[2], a);
            over(double{marker.r}, double{marker.g}, double{marker.b}, ring * double{marker.a});
        }
    }
}

}  // namespace tamborelle
