// What the stroke and tool option pages (smoothing, leash, the fill tools'
// options, the selection controls, the transform settings) read of the
// program and hand back to it. The main page fills them over the viewer and
// the bridges; tests fill them with fakes. A member left empty reads as the
// program without a viewer: nothing there, nothing stored.
#pragma once

#include <QUrl>
#include <cstdint>
#include <functional>
#include <utility>

#include "input/SmoothingSettings.h"

namespace tamborelle::pages {

// What every option page asks of the program around it.
struct OptionPagesContext {
    // The main page exists: a change may reach the engine.
    std::function<bool()> mainPageExists;
    // The viewer has a current journal (a value with a journal shows in the boxes).
    std::function<bool()> hasCurrentJournal;
    std::function<void()> requestRedraw;
    std::function<void()> notifyBrushParamsChanged;
    // A picture of the package ("imageassets/SlowOn.png") as an address an image can show.
    std::function<QUrl(const char* relative)> packagePicture;

    bool MainPageExists() const { return mainPageExists && mainPageExists(); }
    bool HasCurrentJournal() const { return hasCurrentJournal && hasCurrentJournal(); }
    void RequestRedraw() const {
        if (requestRedraw) {
            requestRedraw();
        }
    }
    void NotifyBrushParamsChanged() const {
        if (notifyBrushParamsChanged) {
            notifyBrushParamsChanged();
        }
    }
};

// One seed-fill tool's options: its two tolerances, its amount (the magic
// eraser's and the bucket's; none for the wand) and two flags. The getters
// answer 1 for a value and the tool's defaults for a flag without a viewer or
// the tool; the setters then store nothing.
struct FillToolOptionsLink {
    std::function<float()> colorTolerance;
    std::function<void(float)> setColorTolerance;
    std::function<float()> alphaTolerance;
    std::function<void(float)> setAlphaTolerance;
    std::function<float()> amount;
    std::function<void(float)> setAmount;
    std::function<bool()> smoothEdges;
    std::function<void(bool)> setSmoothEdges;
    std::function<bool()> sampleAllLayers;
    std::function<void(bool)> setSampleAllLayers;
};

// The viewer's smoothing record and its switch, and the leash.
struct StrokeAidsLink {
    // A viewer is there (without one the pages show their defaults).
    std::function<bool()> hasViewer;
    std::function<SmoothingSettings()> smoothing;
    // The whole record at once (SetSmoothingSettings).
    std::function<void(const SmoothingSettings&)> setSmoothing;
    std::function<bool()> applyStrokeSmoothing;
    // Stroke smoothing on or off (the stabilizer joins the chain or leaves it).
    std::function<void(bool)> setApplyStrokeSmoothing;
    std::function<bool()> leashInUse;
    // The leash on (JournalViewer::EnableLeash) or off, with what follows
    // either: the overlays refreshed, the stroke preview invalidated, a redraw.
    std::function<void(bool)> setLeashInUse;
    std::function<float()> leashLength;
    // Millimetres (SetLeashLength).
    std::function<void(float)> setLeashLength;
};

// The selection as the selection controls see it and what they ask for.
struct SelectionControlsLink {
    // The current tool is one of the five selection tools; the transform tool.
    std::function<bool()> selectionToolCurrent;
    std::function<bool()> transformToolCurrent;
    std::function<bool()> hasSelection;
    // How a new selection combines with the old one (0 to 5).
    std::function<std::int32_t()> operation;
    std::function<void(std::int32_t)> setOperation;
    // Makes the current selection tool, else the one used last, current.
    std::function<void()> makeSelectionToolCurrent;
    std::function<void()> invertSelection;
    std::function<void()> deselect;
    // No selection tool is current and nothing is selected.
    std::function<bool()> idle;
    // The selection's pixels to the clipboard (cut: then cleared on the layer).
    std::function<void()> copy;
    std::function<void()> cut;
    std::function<void()> paste;
    // Something was copied and the page can take it now.
    std::function<bool()> canPaste;
};

// The open transform's scale and rotation and the resampling filter.
struct TransformSettingsLink {
    // The horizontal and vertical factors (1 unscaled; 1, 1 without a transform).
    std::function<std::pair<double, double>()> scale;
    std::function<void(double x, double y)> setScale;
    // Degrees in [0, 360); the engine wraps what it is given.
    std::function<double()> rotation;
    std::function<void(double)> setRotation;
    // The preference TransformInterpolationFilter (7 by default); a viewer is there.
    std::function<bool()> hasViewer;
    std::function<std::int32_t()> filter;
    std::function<void(std::int32_t)> setFilter;
    // The transform overlays read the model again.
    std::function<void()> refreshOverlays;
};

}  // namespace tamborelle::pages
