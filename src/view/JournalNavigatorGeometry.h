// The journal navigator's geometry, free of any state: zoom levels, the cover row,
// the pixel rectangle, the open page and the bands around it, drop-shadow pieces,
// the fore edges, the opening cover and the turning sheet with its projective map.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "core/geometry/ProjectiveMap.h"

namespace tamborelle {

inline constexpr double kCoverWidthDips = 355.0;
inline constexpr double kCoverHeightDips = 400.0;

struct NavigatorZoomLevels {
    float fitZoom = 0.5f;
    float minZoom = 0.0625f;
    float pickingZoom = 0.0625f;
    float turningZoom = 0.375f;
};

// The page fills at most half the view each way. False, levels untouched, when
// the bounds or the page size leave no positive finite fit zoom (an empty view
// before its first layout, a journal without a size).
bool ComputeZoomLevels(double pageWidth, double pageHeight, const DoubleRect& layoutBounds, double dpi,
                       NavigatorZoomLevels& levels);

// Where the page's top-left lies (DIPs) when centred at zoom z; never negative.
DoublePoint CentringOrigin(double pageWidth, double pageHeight, const DoubleRect& layoutBounds, double zoom,
                           double dpi);

// The bounds in whole pixels: outward rounding, or a point at the floored
// top-left when the scaled rectangle is empty.
DoubleRect NavigatorPixelRect(const DoubleRect& bounds, double dpi);

// Where a zoom lies between the picking (0) and the page-turning zoom (1); 0 where
// the range is empty.
double TransitionProgress(double zoom, double pickingZoom, double turningZoom);

struct CoverRowMetrics {
    double dpi = 96.0;
    DoublePoint shadowOffset{8.0, 8.0};  // pixels
    double shadowBlur = 64.0;            // pixels
    double coverGap = 50.0;              // pixels
};

// The row of n covers (pixels) with the one at position centred in the bounds;
// a position at or past the end centres the last. Empty for n = 0 or position -1.
std::vector<DoubleRect> LayoutCoverRow(std::size_t n, std::int64_t position, const DoubleRect& layoutBounds,
                                       const CoverRowMetrics& metrics);

// The 355 x 400 DIP cover centred in the bounds, in pixels.
DoubleRect CentredCoverRect(const DoubleRect& layoutBounds, double dpi);

// The open page in pixels: origin in DIPs, size in page pixels shown at displayZoom
// page pixels per pixel.
DoubleRect OpenPageRect(const DoublePoint& pageOrigin, double pageWidth, double pageHeight,
                        double displayZoom, double dpi);

// Whether v lies inside p (every edge of v within p, v not empty against p).
bool RectLiesInside(const DoubleRect& v, const DoubleRect& p);

// The background around the open page P within the view V: left, right, top,
// bottom, each present only when non-empty. The right and bottom bands start one
// pixel inside the page so no seam shows.
std::vector<DoubleRect> BackgroundBands(const DoubleRect& page, const DoubleRect& view);

// One piece of a drop shadow: where it goes and the source points (TL, TR, BR, BL)
// the shader reads (profile texels for bands, pixels from the corner for corners).
struct ShadowPiece {
    DoubleRect destination;
    DoubleQuad source;
    bool corner = false;
};

// The eight pieces of the shadow of r moved by offset and inset by blur / 2: four
// bands, then four corners; pieces that are empty or miss the clip are left out.
std::vector<ShadowPiece> ShadowPieces(const DoubleRect& r, const DoublePoint& offset, double blur,
                                      const DoubleRect& clip);

// The share of a book's pages on the left (page n of N open) and on the right,
// never below 0.22.
std::array<float, 2> ForeEdgeFractions(std::uint32_t pageNumber, std::uint32_t pageCount);

// width x cos(180 degrees x t), t clamped to [0, 1]: exactly width at 0, -width at 1.
double FoldedWidth(double t, double width);

// The turning sheet over the open page P with its spine at spineX, at position t:
// the quadrilateral (TL, TR, BR, BL) and the source rectangle in page pixels it
// shows (a half of the front page A for t < 0.5, of the back page B from 0.5 on).
struct TurningSheet {
    DoubleQuad quad;
    DoubleRect source;
    bool showsBack = false;  // B's left half
};
TurningSheet PageTurnSheet(const DoubleRect& page, double spineX, double t, double pageWidth,
                           double pageHeight);

// The two halves that lie flat under the turning sheet: B's right half right of
// the spine and A's left half left of it, each with the source rectangle (page
// pixels) it shows. The sheet covers the strip between the spine and its free
// edge from top to bottom, so each half is cut back to the part the sheet leaves
// showing (empty when the sheet covers it all).
struct LyingHalf {
    DoubleRect destination;
    DoubleRect source;
};
struct LyingHalves {
    LyingHalf right;  // B's
    LyingHalf left;   // A's
};
LyingHalves PageTurnLyingHalves(const DoubleRect& page, double spineX, double t, double pageWidth,
                                double pageHeight);

// The opening cover in the transition: the rectangle R the cover moves through and
// the sheet hinged on R's left edge (the cover for t < 0.5, the page's left half
// from 0.5 on, source in page pixels; the cover's source is its whole texture).
struct OpeningCover {
    DoubleRect rect;
    DoubleQuad sheet;
    bool showsPage = false;
};
OpeningCover CoverOpening(const DoubleRect& cover, const DoubleRect& target, double outputWidth, double t);

// The map from destination pixels to source coordinates of a quad that shows the
// source rectangle (corners in quad order). Bad for a degenerate quad.
ProjectiveMapKind SheetTextureMap(const DoubleQuad& quad, const DoubleRect& source, ProjectiveMap& out);

}  // namespace tamborelle
