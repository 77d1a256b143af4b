// A scripted viewer and host for the stroke preview's tests: presets the
// test fills, the tool's switches and list operations, the app bar's frame
// of a 640 x 480 window, a clock the test sets.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "overlays/OverlayViewerLink.h"
#include "overlays/strokepreview/StrokePreviewHost.h"

namespace tamborelle::test {

// Backs the stroke preview's tests with a viewer that answers in constants and a host whose state
// lies in public fields. A test writes the host's fields, the popup reads them through the
// overrides, and what the popup calls in return changes those fields or adds to the vectors and
// counter the test checks afterwards. Writing a field calls nothing, so a test that changes one
// after the popup has shown must itself have the popup lay out or take the tool again. PreviewPen
// makes the pen samples that drive presses and drags.
class PreviewViewer final : public OverlayViewerLink {
  public:
    void ShowArrowCursor() override {}
    bool IsToolBusy() const override { return false; }
    bool LeftHanded() const override { return false; }
    void ToggleChrome() override {}
    void HideToolTip() override {}
    ToolType CurrentToolType() const override { return ToolType::Brush; }
    bool HasToolOfType(ToolType) const override { return true; }
    void SelectTool(ToolType) override {}
    void SetTemporaryTool(ToolType) override {}
    bool IsBrushToolInUse() const override { return true; }
    void AdjustTipRadius(float) override {}
    void AdjustTipFeather(float) override {}
    bool IsPenKnown() const override { return true; }
    bool UseIndependentTouchTool() const override { return false; }
    std::shared_ptr<platform::PopupMenuOperation> ShowPopupMenu(const platform::PopupMenuEntries&,
                                                                const DoublePoint&,
                                                                platform::PopupMenuHandler) override {
        // The handler is dropped uncalled, so no menu command is ever chosen through this viewer.
        return nullptr;
    }
    void HandleAppBarMenuCommand(std::int32_t) override {}
    std::optional<FingerToolMark> FingerMark() const override { return std::nullopt; }
    std::string ToolIconFile(ToolType) const override { return {}; }
};

class PreviewHost final : public StrokePreviewHost {
  public:
    // The sizes differ by one so that presets can be told apart: a count of 3 gives Preset A at
    // 10, B at 11 and C at 12. The shared maximum of 100 is what a size slider pushed to its end
    // should reach.
    explicit PreviewHost(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            auto preset = std::make_shared<PaintSpec>();
            preset->SetName(u"Preset " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
            preset->Shape()->UpdateParams([&](BrushShapeParameters& p) {
                p.Diameter = 10.0f + static_cast<float>(i);
                p.MaxDiameter = 100.0f;
                p.Flow = 0.5f;
            });
            presets.push_back(preset);
        }
    }
    ToolType BrushTool() const override { return tool; }
    std::size_t PresetCount() const override { return presets.size(); }
    std::size_t CurrentPresetIndex() const override { return current; }
    std::shared_ptr<PaintSpec> PresetAt(std::size_t index) const override {
        return index < presets.size() ? presets[index] : nullptr;
    }
    // Records repeats of the same index too. That is how a test counts the tool taking its preset
    // again: three value changes leave current alone but make selects three long. The index is
    // stored unchecked.
    void SelectPreset(std::size_t index) override {
        current = index;
        selects.push_back(index);
    }
    std::shared_ptr<PaperTexture> CurrentPaper() const override { return paper; }
    TRGBColor BrushColor() const override { return colour; }
    int BackgroundSetting() const override { return background; }
    void SetBackgroundSetting(int mode) override { background = mode; }
    bool SizeVariationsOff() const override { return sizeOff; }
    bool OpacityVariationsOff() const override { return opacityOff; }
    void SetSizeVariationsOff(bool off) override { sizeOff = off; }
    void SetOpacityVariationsOff(bool off) override { opacityOff = off; }
    bool CanAddPreset() const override { return presets.size() < 36; }
    void AddPreset() override {
        if (CanAddPreset()) {
            // Two separate clones are made, one for the list and one as its original. The new
            // preset goes to the end and current stays where it was.
            auto copy = presets[current]->Clone(false);
            copy->SetOriginal(presets[current]->Clone(false));
            presets.push_back(copy);
        }
    }
    bool CanDeleteCurrentPreset() const override {
        // The count is tested first, so an empty list never gets as far as reading
        // presets[current].
        return presets.size() > 1 && !presets[current]->Params().Locked;
    }
    void DeleteCurrentPreset() override {
        if (CanDeleteCurrentPreset()) {
            presets.erase(presets.begin() + static_cast<std::ptrdiff_t>(current));
            // After the erase, current names the preset that followed. If the last one went, it
            // steps back: with 3 presets and current 2, the size becomes 2 and current 1. At least
            // one preset remains, so size() - 1 cannot wrap.
            current = std::min(current, presets.size() - 1);
        }
    }
    void RefreshBrushOverlays() override {
        ++refreshes;
        // Runs inside the popup's own call, so the callback can re-enter the popup before that
        // call returns.
        if (onRefresh) {
            onRefresh();
        }
    }
    void ShowBrushEditor(double x, double y) override { brushEditorAt.push_back({x, y}); }
    bool LeashInUse() const override { return leashOn; }
    bool StrokeSmoothingOn() const override { return smoothingOn; }
    bool TiltMuted() const override { return tiltMuted; }
    void SetTiltMuted(bool muted) override { tiltMuted = muted; }
    void ShowLeashSettings(double x, double y) override { leashSettingsAt.push_back({x, y}); }
    void ShowSmoothingSettings(double x, double y) override { smoothingSettingsAt.push_back({x, y}); }
    // The anchor is 425 wide and centred in 640, so its left edge is at 107.5. The on-screen test
    // relies on that half pixel.
    DoubleRect AnchorFrameDips() const override { return anchor; }
    double NowSeconds() const override { return now; }

    std::vector<std::shared_ptr<PaintSpec>> presets;
    ToolType tool = ToolType::Brush;
    std::size_t current = 0;
    int background = 1;  // light
    std::vector<std::size_t> selects;
    int refreshes = 0;
    // What the overlays' refresh does besides (the brush editor's reload).
    std::function<void()> onRefresh;
    // Where each request for the brush editor stood (the frame's right edge and top).
    std::vector<std::pair<double, double>> brushEditorAt;
    bool leashOn = false;
    bool smoothingOn = false;
    bool tiltMuted = false;
    std::vector<std::pair<double, double>> leashSettingsAt;
    std::vector<std::pair<double, double>> smoothingSettingsAt;
    // Blue is far above red, about 179 against 26 of 255, which lets the popup test tell paint
    // from a grey ground.
    TRGBColor colour{0.1f, 0.2f, 0.7f};
    std::shared_ptr<PaperTexture> paper;  // none unless the test gives one
    // The app bar of a 640 x 480 window: the popup docks 425 x 200 above it.
    DoubleRect anchor{107.5, 420.0, 532.5, 480.0};
    // Stands still until the test writes it.
    double now = 100.0;
    bool sizeOff = false;
    bool opacityOff = false;
};

// The fixed pointer id makes the samples of a drag belong to one pointer. Pass contact as false
// for a release; it clears the contact and the left button together, while the pressure stays 0.5.
inline PointerSample PreviewPen(const DoublePoint& at, PointerEventKind kind, bool contact = true) {
    PointerSample s;
    s.Data.Position = at;
    s.Data.PointerId = 7;
    s.Data.DeviceKind = PointerDeviceKind::Pen;
    s.Data.EventKind = kind;
    s.Data.IsInContact = contact;
    s.Data.IsLeftButtonPressed = contact;
    s.Data.Pressure = 0.5f;
    return s;
}

}  // namespace tamborelle::test
