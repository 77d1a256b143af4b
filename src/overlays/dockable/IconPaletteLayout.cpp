/*
 * Computes a palette's frame, its cell rectangles and its texture bounds from one input struct,
 * keeping no state between calls. ComputeIconPaletteLayout settles the cell sizes first, then lets
 * PlaceRing or PlaceLinear fill in the frame and the rectangles of the elements. PlaceLinear may
 * shrink the sizes, has Dock move the frame, and then places the cells, because they are measured
 * from the docked frame. Linear frames are worked out in DIPs and scaled to pixels; a ring goes
 * the other way. The texture bounds come last, rounded out from the finished pixel frame.
 */
#include "overlays/dockable/IconPaletteLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tamborelle {

namespace {

constexpr double kInchPerMillimetre = 0.03937008;

// Rounds halves upwards, for negative values too: 15 DIPs at 120 DPI are 18.75 pixels and give 19,
// while -2.5 pixels give -2.
double DipsToPixelsRounded(double dips, double dpi) {
    return std::floor(dips * dpi / 96.0 + 0.5);
}

DoubleRect Scaled(const DoubleRect& r, double k) {
    return {r.left * k, r.top * k, r.right * k, r.bottom * k};
}

// The negated test also counts a rectangle with a NaN edge as empty, besides one with no width, no
// height or swapped edges.
bool Empty(const DoubleRect& r) {
    return !(r.right > r.left && r.bottom > r.top);
}

}  // namespace

IconPaletteSizes IconPaletteCellSizes(double dpi, double uiScale, bool smallCells) {
    // Below 96 DPI the pixel sizes stay at their 96 DPI value while the DIP sizes divide by the
    // real dpi, which must be above zero. At 48 DPI a 6 mm cell at scale 1 is still about 22.7
    // pixels, which makes about 45.4 DIPs.
    const double d = std::max(dpi, 96.0);
    IconPaletteSizes sizes;
    sizes.gapPixels = uiScale * 2.0 * kInchPerMillimetre * d;
    sizes.cellPixels = uiScale * (smallCells ? 5.0 : 6.0) * kInchPerMillimetre * d;
    sizes.gapDips = sizes.gapPixels * 96.0 / dpi;
    sizes.cellDips = sizes.cellPixels * 96.0 / dpi;
    return sizes;
}

int EffectivePaletteOrientation(int orientation, int parentEffective, bool hasParent) {
    if (!hasParent) {
        // Without a parent, 3 and 4 come back unresolved. The layout then treats them as a row,
        // since it tests just for 2 (ring) and 0 (column).
        return orientation;
    }
    if (orientation == 3) {
        return parentEffective;
    }
    if (orientation == 4) {
        // Any parent that is not a row gives a row, so the child of a ring becomes a row as well
        // as the child of a column.
        return parentEffective == 1 ? 0 : 1;
    }
    return orientation;
}

// Each edge dock shares its answer with the dock it leads to, so nested palettes keep opening the
// same way: a parent at 0 gives 7, and a child of that one gets 7 again. Docks outside the table,
// such as 4, leave the palette's own choice in force.
int SubPaletteDock(int parentDock, int ownDock) {
    switch (parentDock) {
        case 0:
        case 7:
            return 7;
        case 1:
        case 6:
            return 6;
        case 2:
        case 9:
            return 9;
        case 3:
        case 8:
            return 8;
        default:
            return ownDock;
    }
}

namespace {

// Lays the cells along the circle through the middle of the band, stepping by the angle whose arc
// at that radius is one pitch. The cells stay upright squares; just their centres travel round the
// ring. A visible element takes one cell here, whatever its cells value.
void PlaceRing(const IconPaletteLayoutInput& in, IconPaletteLayoutResult& out) {
    const IconPaletteSizes& s = out.sizes;
    const double k = in.dpi / 96.0;
    const DoublePoint centre{in.ringCentre.x * k, in.ringCentre.y * k};
    out.ringInner = DipsToPixelsRounded(in.ringRadius, in.dpi);
    out.ringOuter = out.ringInner + s.cellPixels + 2.0 * s.gapPixels;
    // With an inner radius of 100, cells of 20 and gaps of 8, the outer radius is 136 and the
    // middle 118. One pitch of 28 pixels is then about 13.6 degrees.
    const double mid = out.ringInner + s.cellPixels / 2.0 + s.gapPixels;
    const double circumference = 2.0 * std::numbers::pi * mid;
    const auto degrees = [&](double length) { return length / circumference * 360.0; };
    const double pitch = s.gapPixels + s.cellPixels;
    // The first centre lies a gap and half a cell past the start angle, so the run opens with a
    // gap as a linear palette does.
    double angle = in.ringStartDegrees + degrees(s.cellPixels / 2.0 + s.gapPixels);
    DoubleRect bounds;
    bool any = false;
    int count = 0;
    for (std::size_t i = 0; i < in.elements.size(); ++i) {
        if (!in.elements[i].visible) {
            // A hidden element takes no angle, so the next visible one moves up into its place.
            continue;
        }
        const double theta = angle * std::numbers::pi / 180.0;
        // Zero degrees points straight up and y grows downwards, hence the sine for x and the
        // subtracted cosine for y: 90 degrees lands to the right of the centre.
        const double cx = centre.x + mid * std::sin(theta);
        const double cy = centre.y - mid * std::cos(theta);
        const double h = s.cellPixels / 2.0;
        const DoubleRect frame{cx - h, cy - h, cx + h, cy + h};
        out.elementPixels[i] = frame;
        // The first frame replaces the bounds instead of being joined to them. Joined with the
        // initial zero rectangle, the bounds would stretch to the window's origin.
        bounds = any ? DoubleRect{std::min(bounds.left, frame.left), std::min(bounds.top, frame.top),
                                  std::max(bounds.right, frame.right), std::max(bounds.bottom, frame.bottom)}
                     : frame;
        any = true;
        angle += degrees(pitch);
        ++count;
    }
    // The band's ends are each drawn in by the angle of one cell. Three cells of 20 with gaps of 8
    // cover 3 * 28 + 8 = 92 pixels of arc, which leaves a band of 52.
    out.ringBandStartDegrees = in.ringStartDegrees + degrees(s.cellPixels);
    out.ringBandEndDegrees =
        out.ringBandStartDegrees + degrees(count * pitch + s.gapPixels) - 2.0 * degrees(s.cellPixels);
    // The frame gets a margin of one cell on each side. With nothing visible it stays zero, and
    // the texture keeps its default size.
    if (any) {
        out.framePixels = {bounds.left - s.cellPixels, bounds.top - s.cellPixels, bounds.right + s.cellPixels,
                           bounds.bottom + s.cellPixels};
    }
    out.frameDips = Scaled(out.framePixels, 96.0 / in.dpi);
}

// Docks the frame (DIPs) by the table of docks; false leaves an all-zero frame.
void Dock(const IconPaletteLayoutInput& in, const IconPaletteSizes& s, double thickness,
          double availableHeight, DoubleRect& frame) {
    const bool column = in.orientation == 0;
    // 1 is the resting place at the edge and 0 is fully slid out. The clamp keeps a fraction
    // outside that range from carrying the frame past either end.
    const double f = static_cast<double>(std::clamp(in.revealFraction, 0.0f, 1.0f));
    const DoubleRect& ref = in.referenceFrame;
    const bool parentRef = in.referenceIsParent;
    double dx = 0.0;
    double dy = 0.0;
    // The edges are copied before the switch because the shifts below are all measured from the
    // frame as it was before docking.
    const double l = frame.left;
    const double t = frame.top;
    const double r = frame.right;
    const double b = frame.bottom;
    const double refCentreX = (ref.left + ref.right) / 2.0;
    const double refCentreY = (ref.top + ref.bottom) / 2.0;
    const int dock = in.dockPosition;
    // Docks 6 to 9 lie beside a reference. Without one the frame stays where it is; a row beside
    // an empty reference is zeroed, while a column carries on with the edges it has.
    if (dock >= 6 && dock <= 9) {
        if (!in.hasReference) {
            return;
        }
        if (!column && Empty(ref)) {
            frame = {};
            return;
        }
    }
    switch (dock) {
        case 0:
            if (!column) {
                // Moves up by the hidden share of the bottom edge: with b at 40 and a fraction of
                // 0.25 the shift is -30. Edge docks act just on a palette that runs along their
                // edge, so a column here stays put.
                dy = -(1.0 - f) * b;
            }
            break;
        case 1:
            if (!column) {
                dy = availableHeight - thickness;
                // The first step gives the resting place, the second adds the hidden share of what
                // is left down to the view's bottom. In a view 800 high with a thickness of 40,
                // the top rests at 760 and lies at 780 when half revealed.
                dy += (1.0 - f) * (availableHeight - (t + dy));
            }
            break;
        case 2:
            if (column) {
                dx = -(1.0 - f) * r;
            }
            break;
        case 3:
            if (column) {
                dx = in.viewWidth - thickness;
                dx += (1.0 - f) * (in.viewWidth - (l + dx));
            }
            break;
        case 6:
            if (parentRef) {
                // Beside a parent the frame is centred on the anchor icon instead of on the
                // parent's whole frame, and its bottom edge meets the parent's top.
                dx = in.anchorCentre.x - (l + r) / 2.0;
                dy = ref.top - (b - t);
            } else if (column) {
                dx = ref.left - l;
                dy = ref.top - (s.cellPixels / 2.0 + s.gapPixels) - (b - t);
            } else {
                dx = refCentreX - (l + r) / 2.0;
                dy = ref.top - s.gapDips - b;
            }
            break;
        case 7:
            if (parentRef) {
                dx = in.anchorCentre.x - (l + r) / 2.0;
                dy = ref.bottom;
            } else {
                dx = refCentreX - (l + r) / 2.0;
                // A column lines its bottom up with that of the reference; a row begins where the
                // reference ends.
                dy = column ? ref.bottom - b : ref.bottom - t;
            }
            break;
        case 8:
        case 9: {
            dx = dock == 8 ? ref.left - (r - l) : ref.right;
            if (column) {
                const int across = in.hasParent ? in.parentOrientation : in.orientation;
                // A column centres on its anchor icon just when the parent runs as a column too;
                // otherwise it keeps the top it already had.
                dy = (in.hasAnchor && across == 0) ? in.anchorCentre.y - (t + b) / 2.0 : 0.0;
            } else {
                dy = parentRef ? in.anchorCentre.y - (t + b) / 2.0 : refCentreY - (t + b) / 2.0;
            }
            break;
        }
        default:
            break;
    }
    frame = {l + dx, t + dy, r + dx, b + dy};
    // A column that would start above the view slides down with its height kept: -30 to 170
    // becomes 0 to 200.
    if ((dock == 8 || dock == 9) && column && frame.top < 0.0) {
        frame = {frame.left, 0.0, frame.right, frame.bottom - frame.top};
    }
    // Here the row is cut at the view's edge instead of moved, so the side that touches the
    // reference stays in place. Dock 9 does the same on the right.
    if (dock == 8 && !column && !parentRef && frame.left < 0.0) {
        frame.left = 0.0;
    }
    if (dock == 9 && !column && !parentRef) {
        frame.right = std::min(frame.right, in.viewWidth);
    }
    // A row opened above or below a row's icon near one of its ends moves
    // along into the view, as a column beside a column's icon moves down.
    if ((dock == 6 || dock == 7) && !column && parentRef) {
        // The left edge wins when both ends stick out. In a view 500 wide, a row from -12 moves
        // right by 12, and one from 450 to 550 moves left by 50.
        const double shift = frame.left < 0.0 ? -frame.left : std::min(0.0, in.viewWidth - frame.right);
        frame = {frame.left + shift, frame.top, frame.right + shift, frame.bottom};
    }
}

void PlaceLinear(const IconPaletteLayoutInput& in, IconPaletteLayoutResult& out) {
    // A reference on purpose: sizes shrunk below are written back into the result, where the
    // caller reads them.
    IconPaletteSizes& s = out.sizes;
    const bool column = in.orientation == 0;
    const bool groupsIgnored = in.anchoring == 1 || in.anchoring == 2 || in.dockPosition == 4;
    int count = 0;
    int leading = 0;
    int middle = 0;
    int trailing = 0;
    for (const IconPaletteCell& e : in.elements) {
        if (!e.visible) {
            continue;
        }
        count += e.cells;
        if (e.group == IconPaletteGroup::Leading) {
            leading += e.cells;
        } else if (e.group == IconPaletteGroup::Trailing) {
            trailing += e.cells;
        } else if (e.group == IconPaletteGroup::Middle) {
            middle += e.cells;
        }
    }
    // Without a leading or trailing group all cells count as the middle run, including those whose
    // group is None.
    if (groupsIgnored || (leading == 0 && trailing == 0)) {
        leading = 0;
        trailing = 0;
        middle = count;
    }
    const double availableHeight = in.viewHeight;
    DoubleRect frame{0.0, 0.0, in.viewWidth, availableHeight};
    // A run of n cells has n + 1 gaps, one at each end: 5 cells of 24 with gaps of 8 need 168.
    double length = (s.gapDips + s.cellDips) * count + s.gapDips;
    double available = column ? frame.Height() : frame.Width();
    if (in.anchoring == 2 && !in.referenceIsParent && in.hasReference) {
        available = column ? in.referenceFrame.Height() : in.referenceFrame.Width();
    }
    if (!in.hasParent && available < length && count > 0) {
        const double ratio = s.gapDips / s.cellDips;
        // Solves the length formula for the cell size with the gap's share of a cell kept. With 84
        // available, 5 cells and a ratio of 1/3, the cell becomes 84 / 7 = 12 and the gap 4, and 5
        // * 16 + 4 is 84 again. A count of zero is kept out above.
        s.cellDips = available / ((ratio + 1.0) * count + ratio);
        s.gapDips = s.cellDips * ratio;
        s.cellPixels = DipsToPixelsRounded(s.cellDips, in.dpi);
        s.gapPixels = DipsToPixelsRounded(s.gapDips, in.dpi);
        length = (s.gapDips + s.cellDips) * count + s.gapDips;
    }
    const double thickness = s.gapDips + s.cellDips + s.gapDips;
    const double pitch = s.gapPixels + s.cellPixels;
    if (column) {
        frame.right = frame.left + thickness;
    } else {
        frame.bottom = frame.top + thickness;
    }
    if (in.anchoring == 1 || in.dockPosition == 4) {
        if (column) {
            frame.top = (frame.top + frame.bottom - length) / 2.0;
            frame.bottom = frame.top + length;
        } else {
            frame.left = (frame.left + frame.right - length) / 2.0;
            frame.right = frame.left + length;
        }
    } else if (in.anchoring == 2) {
        if (!in.hasReference || (!column && Empty(in.referenceFrame))) {
            // A column with no reference collapses to zero height but keeps its thickness; a row
            // without a usable reference loses its whole frame.
            frame = column ? DoubleRect{frame.left, 0.0, frame.right, 0.0} : DoubleRect{};
        } else if (column) {
            frame.top = in.referenceFrame.top;
            frame.bottom = in.referenceFrame.bottom;
        } else {
            frame.left = in.referenceFrame.left;
            frame.right = in.referenceFrame.right;
        }
    }
    // Docking needs the frame's final extent, and the cells below need the docked frame, so this
    // call has to stay between the two.
    Dock(in, s, thickness, availableHeight, frame);
    out.frameDips = frame;
    out.framePixels = Scaled(frame, in.dpi / 96.0);
    const DoubleRect& fp = out.framePixels;
    // Along the axis (a) and across it; a row swaps the two.
    const double across =
        column ? fp.left + (fp.Width() - s.cellPixels) / 2.0 : fp.top + (fp.Height() - s.cellPixels) / 2.0;
    const double axisStart = (column ? fp.top : fp.left) + s.gapPixels;
    const double axisLength = column ? fp.Height() : fp.Width();
    double middleStart = axisStart;
    if (in.anchoring == 0 || in.anchoring == 2) {
        // The room the middle run leaves on the axis. With an axis of 400, 3 cells, a pitch of 32
        // and a gap of 8, 296 are free and centring starts the run 148 further on. A run too long
        // for the axis starts at the axis start under every alignment.
        const double free = axisLength - (middle * pitch + s.gapPixels);
        if (free > 0.0) {
            if (in.groupAlignment == 0) {
                middleStart += free / 2.0;
            } else if (in.groupAlignment == 1) {
                middleStart += free;
            }
        }
    }
    const double trailingStart =
        column ? fp.bottom - (trailing * pitch + s.gapPixels) - s.gapPixels : fp.left + trailing * pitch;
    const auto place = [&](std::size_t i, double& at) {
        const IconPaletteCell& e = in.elements[i];
        // An element of several cells also covers the gaps between them: 2 cells of 24 with a gap
        // of 8 make 56.
        const double extent = e.cells * s.cellPixels + (e.cells - 1) * s.gapPixels;
        out.elementPixels[i] = column ? DoubleRect{across, at, across + s.cellPixels, at + extent}
                                      : DoubleRect{at, across, at + extent, across + s.cellPixels};
        // The caller's position moves on by whole pitches, which leaves one gap before the next
        // element.
        at += e.cells * pitch;
    };
    if (leading == 0 && trailing == 0) {
        double at = middleStart;
        for (std::size_t i = 0; i < in.elements.size(); ++i) {
            if (in.elements[i].visible) {
                place(i, at);
            }
        }
        return;
    }
    double at = axisStart;
    double leadingEnd = axisStart;
    for (std::size_t i = 0; i < in.elements.size(); ++i) {
        // One pass per group keeps the input order within a group even when the groups are mixed
        // in the list.
        if (in.elements[i].visible && in.elements[i].group == IconPaletteGroup::Leading) {
            place(i, at);
            leadingEnd = column ? out.elementPixels[i].bottom : out.elementPixels[i].right;
        }
    }
    // The middle run gives way to the leading one: it starts at least three gaps after the last
    // leading cell, even if that puts it off its alignment.
    at = leading > 0 ? std::max(middleStart, leadingEnd + 3.0 * s.gapPixels) : middleStart;
    for (std::size_t i = 0; i < in.elements.size(); ++i) {
        if (in.elements[i].visible && in.elements[i].group == IconPaletteGroup::Middle) {
            place(i, at);
        }
    }
    at = trailingStart;
    for (std::size_t i = 0; i < in.elements.size(); ++i) {
        if (in.elements[i].visible && in.elements[i].group == IconPaletteGroup::Trailing) {
            place(i, at);
        }
    }
}

}  // namespace

IconPaletteLayoutResult ComputeIconPaletteLayout(const IconPaletteLayoutInput& in) {
    IconPaletteLayoutResult out;
    out.sizes = in.hasParent ? in.parentSizes : IconPaletteCellSizes(in.dpi, in.uiScale, in.smallCells);
    // Sized before placing, since both placers write by element index. Elements they skip keep
    // this zero rectangle.
    out.elementPixels.assign(in.elements.size(), DoubleRect{});
    if (in.orientation == 2) {
        PlaceRing(in, out);
    } else {
        PlaceLinear(in, out);
    }
    const DoubleRect& f = out.framePixels;
    // Rounds outwards and adds a pixel: a frame from 10.4 to 50.2 gives a left of 9 and a width of
    // 51 - 9 + 1 = 43. An empty frame keeps the default 2 by 2, so the size does not drop to zero.
    out.textureLeft = static_cast<std::int32_t>(std::floor(f.left)) - 1;
    out.textureTop = static_cast<std::int32_t>(std::floor(f.top)) - 1;
    if (!Empty(f)) {
        out.textureWidth = static_cast<std::int32_t>(std::ceil(f.right)) - out.textureLeft + 1;
        out.textureHeight = static_cast<std::int32_t>(std::ceil(f.bottom)) - out.textureTop + 1;
    }
    return out;
}

}  // namespace tamborelle
