// What the stroke preview reads and changes of the viewer: the current brush
// tool, its presets, the paper and colour it paints with, and the refresh of
// the viewer's brush overlays (cursor, app bar) after a preset changed. The
// engine implements it over the viewer's tool state. Interface thread.
#pragma once

#include <cstddef>
#include <memory>

#include "brushes/PaintSpec.h"
#include "brushes/PaperTexture.h"
#include "core/color/TRGBColor.h"
#include "core/geometry/DoubleRect.h"
#include "paint/ToolType.h"

namespace tamborelle {

class StrokePreviewHost {
  public:
    virtual ~StrokePreviewHost() = default;
    // The current brush tool's type; None when the current tool paints nothing.
    virtual ToolType BrushTool() const = 0;
    virtual std::size_t PresetCount() const = 0;
    virtual std::size_t CurrentPresetIndex() const = 0;
    // The object the tool's list holds (the preview writes through it).
    virtual std::shared_ptr<PaintSpec> PresetAt(std::size_t index) const = 0;
    // The tool takes the preset at index as its current parameters again.
    virtual void SelectPreset(std::size_t index) = 0;
    virtual std::shared_ptr<PaperTexture> CurrentPaper() const = 0;
    // The colour the tool paints with (white when it ignores colour).
    virtual TRGBColor BrushColor() const = 0;
    // The tool's preview background setting (0 automatic .. 3 colour circles);
    // the setter stores one of those, any other number as 0.
    virtual int BackgroundSetting() const = 0;
    virtual void SetBackgroundSetting(int mode) = 0;
    // The tool's switches that keep the pen's pressure from varying size or opacity.
    virtual bool SizeVariationsOff() const = 0;
    virtual bool OpacityVariationsOff() const = 0;
    virtual void SetSizeVariationsOff(bool off) = 0;
    virtual void SetOpacityVariationsOff(bool off) = 0;
    // The tool's own checks and actions on its list: a copy of the current
    // preset appended (the current index stays), the current one deleted.
    virtual bool CanAddPreset() const = 0;
    virtual void AddPreset() = 0;
    virtual bool CanDeleteCurrentPreset() const = 0;
    virtual void DeleteCurrentPreset() = 0;
    // The brush cursor and the other overlays that show the preset.
    virtual void RefreshBrushOverlays() = 0;
    // The popup was shown or hidden (its toggles show which).
    virtual void VisibilityDidChange() {}
    // The brush editor for the current preset, beside a frame whose right
    // edge and top are x and y (DIPs).
    virtual void ShowBrushEditor(double x, double y) {
        (void)x;
        (void)y;
    }
    // The stroke aids the row under the popup shows and opens: the leash and
    // stroke smoothing, each in use or not, and the settings of each beside a
    // point (DIPs; the popup's right edge left of it).
    virtual bool LeashInUse() const { return false; }
    // Whether every stroke ignores the pen's tilt (a viewer setting, not the preset's).
    virtual bool TiltMuted() const { return false; }
    virtual void SetTiltMuted(bool muted) { (void)muted; }
    virtual bool StrokeSmoothingOn() const { return false; }
    virtual void ShowLeashSettings(double x, double y) {
        (void)x;
        (void)y;
    }
    virtual void ShowSmoothingSettings(double x, double y) {
        (void)x;
        (void)y;
    }
    // The app bar's frame in window DIPs (empty before it is laid out): the
    // docked popup stands on it.
    virtual DoubleRect AnchorFrameDips() const = 0;
    // Seconds of a steady clock (the digit keys' pairing).
    virtual double NowSeconds() const = 0;
};

}  // namespace tamborelle
