// Where the main page's popups open: one pure function per placement rule,
// over the window's size (W × H), the content page's declared size (w × h,
// never its rendered size), the edge the editing bar docks at and its
// thickness across that edge (the "palette width"). Each answers the host's
// offsets; an offset a rule leaves alone is empty (the host keeps its markup
// value).
#pragma once

#include <optional>

namespace tamborelle::placement {

struct Offsets {
    std::optional<double> x;
    std::optional<double> y;
};

struct WindowSize {
    double width = 0.0;
    double height = 0.0;
};

// The editing bar's edge, in the engine's codes: a row at the top or bottom,
// a column at the left (a right hand's) or the right (a left hand's). The
// materials column lies at the right, or at the left while the bar is there.
enum class BarEdge : int { Top = 0, Bottom = 1, Left = 2, Right = 3 };
// A code outside 0 to 3 reads as the left edge.
BarEdge BarEdgeOf(int code);

// Docked at the right edge: x = W − w; y is the markup's.
Offsets RightEdge(WindowSize window, double contentWidth);

// Beside an icon of the bar, from its popup point (x, y). A column's point is
// its right edge: y centred on the point by the page's border height; x 5 to
// the right of the point, or for a bar at the right ending 5 plus a palette's
// width to the left of it. A row's point is its inner edge under the icon: x
// centred on it (kept inside the window), y 5 below it for a bar at the top,
// the page's height and 5 above it for one at the bottom. The transform,
// grid, layer information and fill-tool option popups.
Offsets AnchoredToPoint(double x, double y, double borderHeight, double contentWidth, double paletteWidth,
                        BarEdge edge, WindowSize window);

// Left of an icon at (x, y) by the page's width and the palette's, centred on
// y by the page's border height (smoothing, leash: their icons lie under the
// stroke preview, the point its left edge); kept on the canvas, the window
// less the bar's band (paletteWidth thick) along its edge, so that the page
// never covers the bar wherever it docks. The hand is not consulted.
// paletteWidth is 0 without a Gopher.
Offsets ClampedLeftOfPoint(double x, double y, double borderHeight, double contentWidth, double paletteWidth,
                           BarEdge edge, WindowSize window);

// Centred on both axes (device information, new journal, page information,
// colour editor, help).
Offsets Centred(WindowSize window, double contentWidth, double contentHeight);

// The selection controls: centred horizontally; y is the markup's.
Offsets CentredHorizontally(WindowSize window, double contentWidth);

// The layers editor: at the right edge (the left edge while the bar is at the
// right); at the top when verbose (below a bar at the top), else centred
// vertically.
Offsets LayersEditor(WindowSize window, double contentWidth, double contentHeight, BarEdge edge,
                     double paletteWidth, bool verbose);

// The colour swatches, placed as a 300 × 300 box whatever their real size, on
// the materials' side.
Offsets ColorSwatches(WindowSize window, BarEdge edge);

// The on-canvas app bar is narrow when 0.3 × W exceeds its width.
bool AppBarIsNarrow(double windowWidth, double appBarWidth);

// The paper texture editor, beside the materials column with a wide app bar,
// else over the bottom edge (and a bar along it) centred on x.
Offsets PaperTextureEditor(double x, double y, WindowSize window, double contentWidth, double contentHeight,
                           double paletteWidth, BarEdge edge, bool wideAppBar);

// The journal information popup, beside the cover chooser it opens next to.
Offsets JournalInformation(WindowSize window);

}  // namespace tamborelle::placement
