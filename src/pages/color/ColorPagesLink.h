// What the colour pages (the swatch palette view, the colour editor and the
// bucket fill options) read of the program and hand back to it. The main page
// fills it over the viewer, the swatch list and the bucket tool; tests fill it
// with fakes. A missing callback is a missing program part: the pages then do
// what the program does without it (nothing written, the defaults shown).
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tamborelle::pages {

// One swatch as the view lists it: its colour (opaque) and its name.
struct SwatchEntry {
    QColor color;
    QString name;
};

struct ColorPagesLink {
    // ---- The current colour (the current colour well's) ----
    // Its 8-bit red, green and blue; none without a viewer.
    std::function<std::optional<QColor>()> currentColor;
    // Makes an opaque colour the current one (through its HSL form) and
    // asks for a redraw.
    std::function<void(const QColor&)> setCurrentColor;

    // ---- The swatch list ----
    // False when there is no list to show (no viewer).
    std::function<bool()> hasPalette;
    std::function<std::vector<SwatchEntry>()> swatches;
    std::function<std::size_t()> swatchCount;
    // True when the colour was appended (false with 200 swatches).
    std::function<bool(const QColor&)> addSwatch;
    // True when the swatch at the index was removed (never the only one).
    std::function<bool(int)> deleteSwatch;
    // True when every swatch but the last was removed (never with fewer than two).
    std::function<bool()> deleteAllSwatches;
    // The tapped swatch's index, kept by the list.
    std::function<void(int)> setCurrentSwatch;
    // The confirmation dialog, which calls the view's DeleteAllSwatches on "Delete".
    std::function<void()> confirmDeleteAll;
    std::function<void()> importSwatches;
    std::function<void()> exportSwatches;
    // Hides the swatch popup.
    std::function<void()> closeSwatches;
    // Opens the colour editor.
    std::function<void()> editColor;

    // ---- The bucket fill's options (fractions 0 to 1) ----
    // False without a viewer, its bucket tool or an open journal.
    std::function<bool()> journalOpen;
    std::function<float()> bucketColorTolerance;
    std::function<void(float)> setBucketColorTolerance;
    std::function<float()> bucketAlphaTolerance;
    std::function<void(float)> setBucketAlphaTolerance;
    std::function<float()> bucketFillOpacity;
    std::function<void(float)> setBucketFillOpacity;
    // Both none without the viewer or the tool.
    std::function<std::optional<bool>()> bucketSmoothEdges;
    std::function<void(bool)> setBucketSmoothEdges;
    std::function<std::optional<bool>()> bucketSampleAllLayers;
    std::function<void(bool)> setBucketSampleAllLayers;

    std::function<void()> requestRedraw;
};

}  // namespace tamborelle::pages
