// The navigator's layout and drawing geometry.
#include "view/JournalNavigatorGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tamborelle {

bool ComputeZoomLevels(double pageWidth, double pageHeight, const DoubleRect& layoutBounds, double dpi,
                       NavigatorZoomLevels& levels) {
    // k turns page pixels into DIPs, so page and bounds are compared in one unit. A 1000 x 800
    // page at 96 dpi in 1000 x 1000 bounds gives min(500 / 1000, 500 / 800) = 0.5.
    const double k = 96.0 / dpi;
    const double fit = std::min((layoutBounds.Width() * 0.5) / (pageWidth * k),
                                (layoutBounds.Height() * 0.5) / (pageHeight * k));
    // An empty view gives 0 and a page without a size 0/0: either would make every
    // later zoom 0 or NaN, so the levels stay as they were until a real layout.
    if (!std::isfinite(fit) || !(fit > 0.0)) {
        return false;
    }
    levels.fitZoom = static_cast<float>(fit);
    // The other levels are fixed shares of the fit zoom: a fit of 0.5 gives 0.0625 for minimum and
    // picking and 0.375 for turning. Turning therefore stays above picking, which
    // TransitionProgress needs for a non-empty range.
    levels.minZoom = levels.pickingZoom = levels.fitZoom * 0.125f;
    levels.turningZoom = levels.fitZoom * 0.75f;
    return true;
}

// Splits the space left over in each direction evenly. A page larger than the view would give a
// negative origin, so that axis starts at 0 instead. Only the size of the bounds counts; their
// left and top are not added.
DoublePoint CentringOrigin(double pageWidth, double pageHeight, const DoubleRect& layoutBounds, double zoom,
                           double dpi) {
    const double k = 96.0 / dpi;
    const double x = (layoutBounds.Width() - pageWidth * zoom * k) * 0.5;
    const double y = (layoutBounds.Height() - pageHeight * zoom * k) * 0.5;
    return {x > 0.0 ? x : 0.0, y > 0.0 ? y : 0.0};
}

// Floors the near edges and ceils the far ones so that partly covered pixels are included: at 144
// dpi, DIPs 1 to 3 scale to 1.5 to 4.5 and become pixels 1 to 5.
DoubleRect NavigatorPixelRect(const DoubleRect& bounds, double dpi) {
    const double s = dpi / 96.0;
    const auto whole = [](double v) { return static_cast<double>(static_cast<std::int64_t>(v)); };
    const double left = whole(std::floor(s * bounds.left));
    const double top = whole(std::floor(s * bounds.top));
    if (s * bounds.right > s * bounds.left && s * bounds.bottom > s * bounds.top) {
        return {left, top, whole(std::ceil(s * bounds.right)), whole(std::ceil(s * bounds.bottom))};
    }
    return {left, top, left, top};
}

// Linear and not clamped: a zoom below picking gives a negative value and one above turning more
// than 1. With picking 0.0625 and turning 0.375, a zoom of 0.21875 gives 0.5.
double TransitionProgress(double zoom, double pickingZoom, double turningZoom) {
    const double range = turningZoom - pickingZoom;
    if (!(range > 0.0)) {
        return 0.0;
    }
    return (zoom - pickingZoom) / range;
}

DoubleRect CentredCoverRect(const DoubleRect& layoutBounds, double dpi) {
    const double s = dpi / 96.0;
    const DoublePoint c = layoutBounds.Center();
    const double left = c.x - kCoverWidthDips / 2;
    const double top = c.y - kCoverHeightDips / 2;
    return {left * s, top * s, (left + kCoverWidthDips) * s, (top + kCoverHeightDips) * s};
}

std::vector<DoubleRect> LayoutCoverRow(std::size_t n, std::int64_t position, const DoubleRect& layoutBounds,
                                       const CoverRowMetrics& metrics) {
    std::vector<DoubleRect> rects;
    if (n == 0 || position < 0) {
        return rects;
    }
    const double s = metrics.dpi / 96.0;
    const DoubleRect cover{0.0, 0.0, kCoverWidthDips * s, kCoverHeightDips * s};
    const double inset = metrics.shadowBlur / 2;
    // The same inset rectangle that ShadowPieces builds its bands around. It widens the cell only
    // where it sticks out past the cover: with the default metrics at 96 dpi it spans 40 to 331
    // inside a cover of 0 to 355, so the pitch is 355 + 50 = 405.
    const DoubleRect shadow{
        cover.left + metrics.shadowOffset.x + inset, cover.top + metrics.shadowOffset.y + inset,
        cover.right + metrics.shadowOffset.x - inset, cover.bottom + metrics.shadowOffset.y - inset};
    DoubleRect cell = cover;
    if (!cover.IsEmpty() && !shadow.IsEmpty()) {
        cell.Union(shadow);
    }
    const double pitch = cell.Width() + metrics.coverGap;
    // Negative positions have already returned, so the cast cannot wrap; position 7 in a row of 3
    // centres index 2.
    const std::size_t centred = std::min(static_cast<std::size_t>(position), n - 1);
    const DoubleRect centre = CentredCoverRect(layoutBounds, metrics.dpi);
    rects.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Both indices become doubles before subtracting, because unsigned subtraction would wrap
        // for covers left of the centred one.
        const double shift = (static_cast<double>(i) - static_cast<double>(centred)) * pitch;
        rects.push_back({centre.left + shift, centre.top, centre.right + shift, centre.bottom});
    }
    return rects;
}

// The scale cancels out of the size, so the page is pageWidth * displayZoom pixels wide at any dpi
// and only the origin is scaled. At 192 dpi, origin 10, width 1000 and zoom 0.5 give left 20 and
// right (10 + 250) * 2 = 520.
DoubleRect OpenPageRect(const DoublePoint& pageOrigin, double pageWidth, double pageHeight,
                        double displayZoom, double dpi) {
    const double s = dpi / 96.0;
    return {pageOrigin.x * s, pageOrigin.y * s, (pageOrigin.x + pageWidth * displayZoom / s) * s,
            (pageOrigin.y + pageHeight * displayZoom / s) * s};
}

// Shared edges count as inside, so a non-empty rectangle lies inside itself. An empty p contains
// nothing.
bool RectLiesInside(const DoubleRect& v, const DoubleRect& p) {
    return p.left <= v.left && v.left < p.right && p.top <= v.top && v.top < p.bottom && p.left < v.right &&
           v.right <= p.right && p.top < v.bottom && v.bottom <= p.bottom;
}

// The side bands take the full height of the view and with it the corners, so the top and bottom
// bands need only the page's width. For a page from 100 to 500 in a view from 0 to 600, the side
// bands are 0 to 100 and 499 to 600.
std::vector<DoubleRect> BackgroundBands(const DoubleRect& page, const DoubleRect& view) {
    std::vector<DoubleRect> bands;
    const auto add = [&bands](const DoubleRect& band) {
        if (!band.IsEmpty()) {
            bands.push_back(band);
        }
    };
    if (page.left > view.left) {
        add({view.left, view.top, page.left, view.bottom});
    }
    if (page.right < view.right) {
        add({page.right - 1, view.top, view.right, view.bottom});
    }
    if (page.top > view.top) {
        add({page.left, view.top, page.right, page.top});
    }
    if (page.bottom < view.bottom) {
        add({page.left, page.bottom - 1, page.right, view.bottom});
    }
    return bands;
}

std::vector<ShadowPiece> ShadowPieces(const DoubleRect& r, const DoublePoint& offset, double b,
                                      const DoubleRect& clip) {
    std::vector<ShadowPiece> pieces;
    if (clip.IsEmpty()) {
        return pieces;
    }
    // S is the moved rectangle shrunk by b / 2 on each side, and the pieces reach b outward from
    // it, so the shadow ends b / 2 beyond the moved rectangle. With left 0, offset 8 and b 64, S
    // starts at 40 and the left band runs from -24 to 40. S itself gets no piece.
    const DoubleRect s{r.left + offset.x + b / 2, r.top + offset.y + b / 2, r.right + offset.x - b / 2,
                       r.bottom + offset.y - b / 2};
    const auto add = [&](const DoubleRect& d, const DoubleQuad& source, bool corner) {
        const bool overlaps =
            d.left < clip.right && clip.left < d.right && d.top < clip.bottom && clip.top < d.bottom;
        // The clip only selects: a piece that overlaps it is kept whole, since cutting it would
        // also require new source points. Merely touching the clip's edge is no overlap.
        if (!d.IsEmpty() && overlaps) {
            pieces.push_back({d, source, corner});
        }
    };
    // Bands: profile texel 0 on S's edge, 255 on the band's outer edge.
    add({s.left, s.top - b, s.right, s.top}, {{{255, 0}, {255, 0}, {0, 0}, {0, 0}}}, false);
    add({s.left - b, s.top, s.left, s.bottom}, {{{255, 0}, {0, 0}, {0, 0}, {255, 0}}}, false);
    add({s.right, s.top, s.right + b, s.bottom}, {{{0, 0}, {255, 0}, {255, 0}, {0, 0}}}, false);
    add({s.left, s.bottom, s.right, s.bottom + b}, {{{0, 0}, {0, 0}, {255, 0}, {255, 0}}}, false);
    // Corners: (0, 0) at S's corner, (b, b) at the far one.
    add({s.right, s.bottom, s.right + b, s.bottom + b}, {{{0, 0}, {b, 0}, {b, b}, {0, b}}}, true);
    // The source points follow the destination's corner order, so each corner piece mirrors them
    // to keep (0, 0) on S. Here that is the top-right point.
    add({s.left - b, s.bottom, s.left, s.bottom + b}, {{{b, 0}, {0, 0}, {0, b}, {b, b}}}, true);
    add({s.right, s.top - b, s.right + b, s.top}, {{{0, b}, {b, b}, {b, 0}, {0, 0}}}, true);
    add({s.left - b, s.top - b, s.left, s.top}, {{{b, b}, {0, b}, {0, 0}, {b, 0}}}, true);
    return pieces;
}

// The floor applies to each side separately, so the two need not add up to 1: page 10 of 100 gives
// 0.22 and 0.9. A count of 0 avoids the division and gives 0.22 and 1.
std::array<float, 2> ForeEdgeFractions(std::uint32_t pageNumber, std::uint32_t pageCount) {
    const float share =
        pageCount == 0 ? 0.0f : static_cast<float>(pageNumber) / static_cast<float>(pageCount);
    return {std::max(share, 0.22f), std::max(1.0f - share, 0.22f)};
}

// The sign tells the side: a width of 400 gives about 282.8 at t = 0.25 and -282.8 at 0.75, which
// puts the free edge on the other side of the spine.
double FoldedWidth(double t, double width) {
    const double clamped = std::clamp(t, 0.0, 1.0);
    if (clamped == 0.0) {
        return width;
    }
    return width * std::cos(std::numbers::pi * clamped);
}

namespace {

// Half the free edge's height: the flat page's half height plus one at either end,
// up to 1.3 times that half height in the middle of the turn.
double FreeEdgeHalfHeight(double top, double mid, double t) {
    // k rises from 0 to 1 at half way and falls back. For a half height of 200, the result is 201
    // at t = 0, 231 at 0.25 and 261 at 0.5. Unlike FoldedWidth, nothing here clamps t, so callers
    // keep it within 0 to 1.
    const double k = t >= 0.5 ? 2.0 * (1.0 - t) : 2.0 * t;
    return (mid - top) * (1.0 + 0.3 * k) + 1.0;
}

}  // namespace

TurningSheet PageTurnSheet(const DoubleRect& page, double spineX, double t, double w, double h) {
    const double x = spineX + FoldedWidth(t, page.right - spineX);
    const double mid = (page.top + page.bottom) / 2;
    const double d = FreeEdgeHalfHeight(page.top, mid, t);
    TurningSheet sheet;
    // From half way on the free edge lies left of the spine, so it supplies the left corners and
    // the spine the right ones; this keeps the TL, TR, BR, BL order. The source reaches one row
    // past the page at top and bottom, like the quad at the spine.
    if (t >= 0.5) {
        sheet.showsBack = true;
        sheet.quad = {{{x, mid - d}, {spineX, page.top - 1}, {spineX, page.bottom + 1}, {x, mid + d}}};
        sheet.source = {0.0, -1.0, w / 2, h + 1};
    } else {
        sheet.quad = {{{spineX, page.top - 1}, {x, mid - d}, {x, mid + d}, {spineX, page.bottom + 1}}};
        sheet.source = {w / 2, -1.0, w, h + 1};
    }
    return sheet;
}

LyingHalves PageTurnLyingHalves(const DoubleRect& page, double spineX, double t, double w, double h) {
    // Must stay the same free-edge formula as in PageTurnSheet, or a gap or overlap would appear
    // beside the sheet.
    const double x = spineX + FoldedWidth(t, page.right - spineX);
    LyingHalves halves;
    halves.right = {{spineX, page.top, page.right, page.bottom}, {w / 2, 0.0, w, h}};
    halves.left = {{page.left, page.top, spineX, page.bottom}, {0.0, 0.0, w / 2, h}};
    // The sheet's quad spans the page's height all along, so the strip from the
    // spine to x is hidden; each half keeps the source in proportion to what shows.
    if (x > spineX && page.right > spineX) {
        LyingHalf& r = halves.right;
        const double cut = std::min(x, page.right);
        // For a page from 0 to 800 with its spine at 400 and w = 1000, t = 0.25 puts the cut at
        // about 682.8 and the source left at about 853.6. At t = 0 the cut is the page's right
        // edge and nothing of this half shows.
        r.source.left = w / 2 + (cut - spineX) / (page.right - spineX) * (w / 2);
        r.destination.left = cut;
    } else if (x < spineX && spineX > page.left) {
        LyingHalf& l = halves.left;
        const double cut = std::max(x, page.left);
        l.source.right = (cut - page.left) / (spineX - page.left) * (w / 2);
        l.destination.right = cut;
    }
    return halves;
}

OpeningCover CoverOpening(const DoubleRect& k, const DoubleRect& target, double outputWidth, double t) {
    // The end rectangle is the right half of the output, so target.left is not used. R moves there
    // linearly: a cover left of 300 in an output 1600 wide is at 550 for t = 0.5.
    const DoubleRect e{outputWidth / 2, target.top, target.right, target.bottom};
    OpeningCover result;
    DoubleRect& r = result.rect;
    r = {k.left + t * (e.left - k.left), k.top + t * (e.top - k.top), k.right + t * (e.right - k.right),
         k.bottom + t * (e.bottom - k.bottom)};
    // The hinge is R's left edge, which moves along with R, and the fold uses R's current width.
    // At t = 1 the sheet lies fully to the left of the hinge.
    const double folded = FoldedWidth(t, r.Width());
    const double mid = (r.top + r.bottom) / 2;
    const double d = FreeEdgeHalfHeight(r.top, mid, t);
    if (t >= 0.5) {
        result.showsPage = true;
        result.sheet = {{{r.left + folded, mid - d},
                         {r.left, r.top - 1},
                         {r.left, r.bottom + 1},
                         {r.left + folded, mid + d}}};
    } else {
        result.sheet = {{{r.left, r.top - 1},
                         {r.left + folded, mid - d},
                         {r.left + folded, mid + d},
                         {r.left, r.bottom + 1}}};
    }
    return result;
}

// Relies on the quad's corners being in the order the sheet functions build; swapping left and
// right would mirror the image.
ProjectiveMapKind SheetTextureMap(const DoubleQuad& quad, const DoubleRect& source, ProjectiveMap& out) {
    return QuadToRectMap(source.left, source.top, source.right, source.bottom, quad, out);
}

}  // namespace tamborelle
