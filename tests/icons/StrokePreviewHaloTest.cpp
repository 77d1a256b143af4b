// The preset icons under the stroke preview over a scripted host: their row
// under the popup, when each is drawn on or disabled (a locked preset, 36
// presets, a revert once the preset changed), and what a click on each does
// (the last asks for the brush editor beside the popup); the row's icons
// shrinking under a narrow popup.
#include "icons/StrokePreviewHalo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gpu/GPUResources.h"
#include "overlays/strokepreview/StrokePreviewFakes.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"
#include "support/ContactScript.h"

namespace tamborelle {
namespace {

class StrokePreviewHaloTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hub->Display().SetLogicalDpi(96.0f);
        hub->Display().SetWindowBounds({0.0, 0.0, 640.0, 480.0});
    }
    void Open(std::size_t presets) {
        host = std::make_shared<test::PreviewHost>(presets);
        popup = StrokePreviewPopup::Make(std::make_shared<test::PreviewViewer>(), hub, host);
        halo = StrokePreviewHaloOverlay::Make(nullptr, hub, popup);
        popup->SetHalo(halo);
        popup->CreateDeviceResources();
        popup->HandleDpiChanged();
        popup->Show();
    }
    StrokePreviewHaloIcon& Icon(std::size_t i) const {
        return static_cast<StrokePreviewHaloIcon&>(*halo->Elements().at(i));
    }
    // A mouse click on the icon's centre through the popup, as the viewer
    // offers it: with the left or the right button, released after ms.
    void Click(std::size_t i, bool right = false, std::uint64_t ms = 1, std::uint64_t startMs = 1) const {
        const DoublePoint at = Icon(i).GetCenter();
        ASSERT_TRUE(popup->HitTest(at));
        PointerEventConsumerRef consumer;
        PointerSample press = test::ContactSample(9, PointerDeviceKind::Mouse, at, true,
                                                  PointerEventKind::Pressed, startMs * 1000);
        press.Data.IsLeftButtonPressed = !right;
        press.Data.IsRightButtonPressed = right;
        ASSERT_TRUE(popup->OnPointerPressed(press, consumer));
        PointerEventConsumerRef next = consumer;
        consumer->OnReleased(test::ContactSample(9, PointerDeviceKind::Mouse, at, false,
                                                 PointerEventKind::Released, (startMs + ms) * 1000),
                             next);
    }

    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<test::PreviewHost> host;
    std::shared_ptr<StrokePreviewPopup> popup;
    std::shared_ptr<StrokePreviewHaloOverlay> halo;
};

constexpr std::size_t kHaloLeash = 0;
constexpr std::size_t kHaloSmoothing = 1;
constexpr std::size_t kHaloOpacity = 2;
constexpr std::size_t kHaloSize = 3;
constexpr std::size_t kHaloTilt = 4;
constexpr std::size_t kHaloLock = 5;
constexpr std::size_t kHaloRevert = 6;
constexpr std::size_t kHaloDuplicate = 7;
constexpr std::size_t kHaloDelete = 8;
constexpr std::size_t kHaloBrushEditor = 9;
constexpr std::size_t kHaloIcons = 10;

TEST_F(StrokePreviewHaloTest, TheRowHangsUnderThePopupWhichStandsOnItAboveTheBar) {
    Open(3);
    ASSERT_EQ(halo->Elements().size(), kHaloIcons);
    EXPECT_TRUE(halo->Visible());
    const DoubleRect& row = halo->GetFrameDips();
    const DoubleRect& frame = popup->CurrentLayout().frameDips;
    EXPECT_DOUBLE_EQ(row.top, frame.bottom);
    EXPECT_NEAR(row.Center().x, frame.Center().x, 1e-9);
    EXPECT_DOUBLE_EQ(row.bottom, host->anchor.top);  // docked: the row between popup and bar
    EXPECT_DOUBLE_EQ(row.left, frame.left) << "the row spans the popup";
    EXPECT_DOUBLE_EQ(row.right, frame.right);
    for (std::size_t i = 0; i < kHaloIcons; ++i) {
        EXPECT_FALSE(Icon(i).ToolTipText().empty()) << i;
    }
    popup->SetVisible(false);
    EXPECT_FALSE(halo->Visible());
}

TEST_F(StrokePreviewHaloTest, WhatEachIconShowsAndDoes) {
    Open(3);
    const std::shared_ptr<PaintSpec> preset = host->presets[0];
    // Fresh: nothing to revert; duplicate and delete allowed; pressure varies both.
    EXPECT_FALSE(Icon(kHaloLock).IsOn());
    EXPECT_TRUE(Icon(kHaloRevert).IsDisabled());
    EXPECT_FALSE(Icon(kHaloDuplicate).IsDisabled());
    EXPECT_FALSE(Icon(kHaloDelete).IsDisabled());
    EXPECT_TRUE(Icon(kHaloOpacity).IsOn());
    EXPECT_TRUE(Icon(kHaloSize).IsOn());

    // One change: revert offers itself and takes the preset back.
    popup->SetValueFromSlider(3, 0.3);
    EXPECT_FALSE(Icon(kHaloRevert).IsDisabled());
    Click(kHaloRevert);
    EXPECT_FLOAT_EQ(preset->Params().StrokeOpacity, 1.0f);
    EXPECT_TRUE(Icon(kHaloRevert).IsDisabled());

    Click(kHaloSize);
    EXPECT_TRUE(host->sizeOff);
    EXPECT_FALSE(Icon(kHaloSize).IsOn());
    Click(kHaloOpacity);
    EXPECT_TRUE(host->opacityOff);
    // Tilt is on while not muted; a click mutes it and draws the icon off.
    EXPECT_TRUE(Icon(kHaloTilt).IsOn());
    Click(kHaloTilt);
    EXPECT_TRUE(host->tiltMuted);
    EXPECT_FALSE(Icon(kHaloTilt).IsOn());

    // Locked: the lock shows on; revert and the pressure switches are disabled
    // and their clicks change nothing; the sliders leave the preset alone.
    popup->SetValueFromSlider(3, 0.3);
    Click(kHaloLock);
    EXPECT_TRUE(preset->Params().Locked);
    EXPECT_TRUE(Icon(kHaloLock).IsOn());
    EXPECT_TRUE(Icon(kHaloRevert).IsDisabled());
    EXPECT_TRUE(Icon(kHaloSize).IsDisabled());
    EXPECT_TRUE(Icon(kHaloTilt).IsDisabled());
    Click(kHaloRevert);
    Click(kHaloSize);
    Click(kHaloTilt);
    EXPECT_FLOAT_EQ(preset->Params().StrokeOpacity, 0.3f);
    EXPECT_TRUE(host->sizeOff);
    EXPECT_TRUE(host->tiltMuted) << "a locked preset's tilt click changes nothing";
    popup->SetValueFromSlider(3, 0.9);
    EXPECT_FLOAT_EQ(preset->Params().StrokeOpacity, 0.3f);
    EXPECT_TRUE(Icon(kHaloDelete).IsDisabled());  // the host refuses a locked preset's delete
    // A locked preset opens no brush editor.
    EXPECT_TRUE(Icon(kHaloBrushEditor).IsDisabled());
    Click(kHaloBrushEditor);
    EXPECT_TRUE(host->brushEditorAt.empty());
    Click(kHaloLock);
    EXPECT_FALSE(preset->Params().Locked);
    // Unlocked, the editor is asked for beside the popup's frame.
    EXPECT_FALSE(Icon(kHaloBrushEditor).IsDisabled());
    Click(kHaloBrushEditor);
    ASSERT_EQ(host->brushEditorAt.size(), 1u);
    EXPECT_DOUBLE_EQ(host->brushEditorAt[0].first, popup->GetFrameDips().right);
    EXPECT_DOUBLE_EQ(host->brushEditorAt[0].second, popup->GetFrameDips().top);

    // Duplicate appends a copy; delete takes the current one out.
    Click(kHaloDuplicate);
    EXPECT_EQ(host->presets.size(), 4u);
    EXPECT_EQ(popup->CurrentLayout().presetCount, 4u);
    Click(kHaloDelete);
    EXPECT_EQ(host->presets.size(), 3u);
    EXPECT_EQ(popup->CurrentPreset(), host->presets[host->current]);
}

// The leash's and the smoothing's icons show whether each is in use (a
// locked preset changes nothing of theirs) and open their settings left of
// the popup, level with its middle.
TEST_F(StrokePreviewHaloTest, TheStrokeAidIconsShowTheirSwitchAndOpenTheirSettings) {
    Open(3);
    EXPECT_FALSE(Icon(kHaloLeash).IsOn());
    EXPECT_FALSE(Icon(kHaloSmoothing).IsOn());
    host->smoothingOn = true;
    EXPECT_FALSE(Icon(kHaloLeash).IsOn());
    EXPECT_TRUE(Icon(kHaloSmoothing).IsOn());
    Click(kHaloLock);
    EXPECT_FALSE(Icon(kHaloLeash).IsDisabled());
    EXPECT_FALSE(Icon(kHaloSmoothing).IsDisabled());
    Click(kHaloLeash);
    Click(kHaloSmoothing);
    const DoubleRect frame = popup->GetFrameDips();
    const std::vector<std::pair<double, double>> at = {{frame.left, (frame.top + frame.bottom) / 2.0}};
    EXPECT_EQ(host->leashSettingsAt, at);
    EXPECT_EQ(host->smoothingSettingsAt, at);
}

// A double click and a right click on the leash and smoothing icons open
// their settings as the click does; the other icons' right click does nothing.
TEST_F(StrokePreviewHaloTest, ADoubleOrRightClickOnTheStrokeAidIconsOpensTheirSettings) {
    Open(3);
    struct Case {
        const char* gesture;
        std::size_t icon;
        bool right;
        int leashOpenings;
        int smoothingOpenings;
    };
    const Case cases[] = {
        {"right click on the leash", kHaloLeash, true, 1, 0},
        {"right click on the smoothing", kHaloSmoothing, true, 0, 1},
        {"right click on the tilt switch", kHaloTilt, true, 0, 0},
        {"double click on the leash", kHaloLeash, false, 2, 0},
        {"double click on the smoothing", kHaloSmoothing, false, 0, 2},
    };
    std::uint64_t clock = 1;
    for (const Case& c : cases) {
        host->leashSettingsAt.clear();
        host->smoothingSettingsAt.clear();
        const bool tiltBefore = host->tiltMuted;
        Click(c.icon, c.right, 1, clock);
        if (!c.right) {
            Click(c.icon, false, 1, clock + 50);
        }
        clock += 5000;
        EXPECT_EQ(static_cast<int>(host->leashSettingsAt.size()), c.leashOpenings) << c.gesture;
        EXPECT_EQ(static_cast<int>(host->smoothingSettingsAt.size()), c.smoothingOpenings) << c.gesture;
        EXPECT_EQ(host->tiltMuted, tiltBefore) << c.gesture;
    }
}

// Ten icons of 5 mm with 2 mm gaps need 72 mm at 96 DPI (271.7 DIPs): a
// popup as wide keeps their size, a narrower one shrinks them (gap to icon
// 2 : 5) so that the row fills its width (its cells rounded to whole
// pixels), and the popup still stands on the row above the bar.
TEST_F(StrokePreviewHaloTest, UnderANarrowPopupTheIconsShrinkToItsWidth) {
    constexpr double kIconDips = 5.0 * 0.03937008 * 96.0;
    constexpr double kGapDips = 2.0 * 0.03937008 * 96.0;
    constexpr double kNeeded = 10.0 * (kIconDips + kGapDips) + kGapDips;
    struct Row {
        double width;
        double icon;
    };
    for (const Row r : {Row{400.0, kIconDips}, Row{200.0, 200.0 / ((0.4 + 1.0) * 10.0 + 0.4)}}) {
        SCOPED_TRACE(r.width);
        Open(3);
        host->anchor = {100.0, 440.0, 100.0 + r.width, 480.0};
        popup->Layout();
        const DoubleRect& frame = popup->CurrentLayout().frameDips;
        ASSERT_NEAR(frame.Width(), r.width, 1e-9);
        const DoubleRect first = Icon(kHaloLeash).DipFrame();
        const DoubleRect last = Icon(kHaloBrushEditor).DipFrame();
        if (r.width < kNeeded) {
            EXPECT_NEAR(first.Width(), std::round(r.icon), 1e-9) << "shrunk to whole pixels";
            // The row starts a (rounded) gap in and its last icon ends at the edge:
            // ten cells and gaps rounded up use the last gap.
            EXPECT_NEAR(first.left - frame.left, std::round(r.icon * 0.4), 1e-9);
            EXPECT_NEAR(last.right, frame.right, 1e-9);
        } else {
            EXPECT_NEAR(first.Width(), r.icon, 1e-9) << "5 mm";
            EXPECT_NEAR((first.left + last.right) / 2.0, frame.Center().x, 1e-6) << "centred";
        }
        EXPECT_NEAR(halo->GetFrameDips().bottom, host->anchor.top, 1e-9) << "the popup stands on the row";
        EXPECT_NEAR(halo->GetFrameDips().top, frame.bottom, 1e-9);
    }
}

TEST_F(StrokePreviewHaloTest, ThirtySixPresetsAllowNoDuplicate) {
    Open(36);
    EXPECT_TRUE(Icon(kHaloDuplicate).IsDisabled());
    Click(kHaloDuplicate);
    EXPECT_EQ(host->presets.size(), 36u);
    EXPECT_TRUE(popup->CurrentLayout().presetLine);  // 36 presets: a line, not dots
}

}  // namespace
}  // namespace tamborelle
