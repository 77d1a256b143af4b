// IconPaletteLayout: where an icon palette and each of its cells lie. Cells
// are sized in millimetres (6, or 5 when small, with 2 mm gaps, times the UI
// scale; never smaller in DIPs than at 96 DPI), stacked in a column or a row
// docked at an edge of the view or beside a reference frame (the parent
// palette or the owner overlay), or set around a ring. The reveal fraction
// slides an edge-docked palette in from its edge. A pure function of its
// input, so the palette's layout is tested as a table.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"

namespace tamborelle {

// The sizes of the last layout; a sub-palette takes its parent's.
struct IconPaletteSizes {
    double cellPixels = 0.0;
    double gapPixels = 0.0;
    double cellDips = 0.0;
    double gapDips = 0.0;
    bool operator==(const IconPaletteSizes&) const = default;
};

enum class IconPaletteGroup : std::uint8_t { None, Leading, Middle, Trailing };

struct IconPaletteCell {
    int cells = 1;  // the larger of the element's column and row counts
    bool visible = true;
    IconPaletteGroup group = IconPaletteGroup::None;
};

struct IconPaletteLayoutInput {
    double viewWidth = 0.0;  // DIPs
    double viewHeight = 0.0;
    double dpi = 96.0;
    double uiScale = 1.0;
    int orientation = 0;  // effective: 0 column, 1 row, 2 ring
    int anchoring = 0;
    int dockPosition = 0;
    int groupAlignment = 0;
    bool smallCells = false;
    float revealFraction = 1.0f;
    // A sub-palette: sizes are the parent's and never shrink.
    bool hasParent = false;
    IconPaletteSizes parentSizes;
    int parentOrientation = 0;  // the parent's effective orientation
    // The reference of docks 6 to 9 and anchoring 2 (DIPs): the parent
    // palette's frame when there is a parent and an anchor, else the owner's.
    bool hasReference = false;
    bool referenceIsParent = false;
    DoubleRect referenceFrame;
    bool hasAnchor = false;
    DoublePoint anchorCentre;  // DIPs
    // Ring: the owner's centre and radius (DIPs) and the start angle
    // (degrees clockwise from straight up).
    DoublePoint ringCentre;
    double ringRadius = 0.0;
    double ringStartDegrees = 0.0;
    std::vector<IconPaletteCell> elements;
};

struct IconPaletteLayoutResult {
    IconPaletteSizes sizes;
    DoubleRect frameDips;
    DoubleRect framePixels;
    // One per element: its pixel frame, all zero when hidden.
    std::vector<DoubleRect> elementPixels;
    // The texture: one spare pixel on every side of the frame.
    std::int32_t textureLeft = 0;
    std::int32_t textureTop = 0;
    std::int32_t textureWidth = 2;
    std::int32_t textureHeight = 2;
    // Ring: the band's radii in pixels and its two ends (degrees).
    double ringInner = 0.0;
    double ringOuter = 0.0;
    double ringBandStartDegrees = 0.0;
    double ringBandEndDegrees = 0.0;
};

IconPaletteSizes IconPaletteCellSizes(double dpi, double uiScale, bool smallCells);
IconPaletteLayoutResult ComputeIconPaletteLayout(const IconPaletteLayoutInput& input);

// Orientation 3 (the parent's) and 4 (across the parent) resolved against
// the parent's effective orientation.
int EffectivePaletteOrientation(int orientation, int parentEffective, bool hasParent);
// The dock a sub-palette takes from its parent's: it opens inward, beside it.
int SubPaletteDock(int parentDock, int ownDock);

}  // namespace tamborelle
