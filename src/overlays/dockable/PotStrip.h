// PotStrip: the round pots of the colour wells and the paper swatch, laid out
// along their element's frame, and their pictures. A pure function of the
// frame and the pot count, so the layout is tested as a table; the painters
// draw into a palette's picture what the pot shaders would: a disc out to the
// inner radius and, for the current pot, a marker ring 1.5 pixels outside it
// out to the outer radius.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "platform/canvas2d/Canvas2DTypes.h"

namespace tamborelle {

struct PotStripLayout {
    bool horizontal = true;
    double radius = 0.0;     // R: half the frame's short side
    double thickness = 0.0;  // t: the ring's extra width, at least 3 pixels
    double pitch = 0.0;      // 2R + 1
    double stepX = 0.0;
    double stepY = 0.0;
    double innerRadius = 0.0;
    double outerRadius = 0.0;
    std::vector<DoublePoint> centres;
    // Each pot's hit rectangle and drawing cell: its centre +- (t + R + 1).
    std::vector<DoubleRect> rects;
};

// The pots of a frame (pixels). Colour wells take an inner radius of 9/11 R,
// paper pots R itself; both an outer radius of R + t.
PotStripLayout LayoutPotStrip(const DoubleRect& frame, std::size_t count, bool paperPots);
// The first pot whose rectangle holds the point (half-open; of two that
// overlap, the lower index), none between pots.
std::optional<std::size_t> PotAt(const PotStripLayout& layout, const DoublePoint& point);

// The grey picture of a paper pot: side x side values, the paper as it lies
// under the pot's disc (its image tiled, turned and offset as on the page),
// stretched over the disc as it is painted.
struct PotPaperPicture {
    std::int32_t side = 0;
    std::vector<std::uint8_t> grey;
};

// Paints one pot into target (premultiplied BGRA) at its centre (target
// pixels): the fill colour's disc, or the paper picture's, and the marker
// ring when marked.
void PaintPot(platform::Canvas2DPixelBuffer& target, const DoublePoint& centre, double innerRadius,
              double outerRadius, const platform::Canvas2DColor& fill, const PotPaperPicture* paper,
              bool marked, const platform::Canvas2DColor& marker);

}  // namespace tamborelle
