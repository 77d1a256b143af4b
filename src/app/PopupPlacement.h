// Where the main page's popups open: one pure function per placement rule,
// over the window's size (W × H), the content page's declared size (w × h,
// never its rendered size), the user's hand and the icon palette's width. Each
// answers the host's offsets; an offset a rule leaves alone is empty (the
// host keeps its markup value).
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

// Docked at the right edge: x = W − w; y is the markup's.
Offsets RightEdge(WindowSize window, double contentWidth);

// Beside an icon at (x, y): y centred on the point by the page's border
// height; x 5 to the right of the point, or for a left-handed user ending 5
// plus a palette's width to the left of it. The transform, grid, layer
// information and fill-tool option popups.
Offsets AnchoredToPoint(double x, double y, double borderHeight, double contentWidth, double paletteWidth,
                        bool leftHanded);

// Left of an icon at (x, y), kept inside the window (smoothing, leash): the
// hand is not consulted. paletteWidth is 0 without a Gopher.
Offsets ClampedLeftOfPoint(double x, double y, double borderHeight, double contentWidth, double paletteWidth,
                           WindowSize window);

// Centred on both axes (device information, new journal, page information,
// colour editor, help).
Offsets Centred(WindowSize window, double contentWidth, double contentHeight);

// The selection controls: centred horizontally; y is the markup's.
Offsets CentredHorizontally(WindowSize window, double contentWidth);

// The layers editor: at the right edge (left edge for a left-handed user);
// at the top when verbose, else centred vertically.
Offsets LayersEditor(WindowSize window, double contentWidth, double contentHeight, bool leftHanded,
                     bool verbose);

// The colour swatches, placed as a 300 × 300 box whatever their real size.
Offsets ColorSwatches(WindowSize window, bool leftHanded);

// The on-canvas app bar is narrow when 0.3 × W exceeds its width.
bool AppBarIsNarrow(double windowWidth, double appBarWidth);

// The paper texture editor, beside the palette with a wide app bar, else over
// the bottom edge centred on x.
Offsets PaperTextureEditor(double x, double y, WindowSize window, double contentWidth, double contentHeight,
                           double paletteWidth, bool leftHanded, bool wideAppBar);

// The journal information popup, beside the cover chooser it opens next to.
Offsets JournalInformation(WindowSize window);

}  // namespace tamborelle::placement
