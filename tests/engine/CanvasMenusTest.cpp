// The canvas menus: the zoom-level menu shown through the window's service
// and each handler's mapping of ids, through the viewer on a page.
#include "engine/CanvasMenus.h"

#include <gtest/gtest.h>

#include "engine/ViewerPageFixture.h"

namespace tamborelle {
namespace {

// Checks the canvas menus at two levels: the functions that turn a command id into a zoom, an
// angle or a picker size, then the viewer's handlers that apply those values. The viewer tests
// open a menu, read the entries the popup service was given, choose one by id and look at the
// result. Zoom and rotation reach the main view through posted work, so those checks run the
// dispatcher first. Picker size, origin and preference changes are read straight after the call.
TEST(CanvasMenusTest, IdsMapToZoomsRotationsAndPickerSizesInOrder) {
    // The index is the command id. Ids 1 to 9 double from 0.5 up to 128, and 0 and 10 lie just
    // outside, so they give no zoom.
    const std::optional<float> zooms[] = {std::nullopt, 0.5f,  1.0f,  2.0f,   4.0f,        8.0f,
                                          16.0f,        32.0f, 64.0f, 128.0f, std::nullopt};
    for (std::int32_t id = 0; id <= 10; ++id) {
        EXPECT_EQ(ZoomForLevelCommand(id), zooms[id]) << id;
    }
    const std::optional<float> rotations[] = {std::nullopt, 0.0f, 90.0f, 180.0f, 270.0f, std::nullopt};
    for (std::int32_t id = 0; id <= 5; ++id) {
        EXPECT_EQ(RotationForCommand(id), rotations[id]) << id;
    }
    struct PickerSizes {
        double dpi;
        float maximum, minimum;
    };
    // The sizes are in millimetres. At 300 dpi the maximum equals 900 pixels (900 / 300 * 25.4 =
    // 76.2); at 144 dpi that would be 158.75, so 101.5 holds instead. The minimum drops below 13
    // only in the 480 dpi row.
    const PickerSizes sizes[] = {
        {96.0, 101.5f, 13.0f}, {144.0, 101.5f, 13.0f}, {300.0, 76.2f, 13.0f}, {480.0, 47.625f, 10.583f}};
    for (const PickerSizes& s : sizes) {
        SCOPED_TRACE(s.dpi);
        const float maximum = *ColorPickerSizeForCommand(ColorPickerSize::kMaximum, s.dpi);
        const float standard = *ColorPickerSizeForCommand(ColorPickerSize::kDefault, s.dpi);
        const float minimum = *ColorPickerSizeForCommand(ColorPickerSize::kMinimum, s.dpi);
        EXPECT_NEAR(maximum, s.maximum, 1e-3);
        EXPECT_EQ(standard, 26.0f);
        EXPECT_NEAR(minimum, s.minimum, 1e-3);
        // The menu's three entries stay in size order.
        EXPECT_GT(maximum, standard);
        EXPECT_LT(minimum, standard);
        EXPECT_FALSE(ColorPickerSizeForCommand(4, s.dpi));
        EXPECT_FALSE(ColorPickerSizeForCommand(0, s.dpi));
    }
}

class ViewerCanvasMenus : public test::ViewerPageTest {
  protected:
    // Runs the interface thread's posted work until the main view shows it.
    bool SettlesTo(const std::function<bool()>& done,
                   std::chrono::milliseconds within = std::chrono::milliseconds(5000)) {
        return dispatcher_->RunUntil(done, within);
    }
};

TEST_F(ViewerCanvasMenus, TheZoomLevelMenuOffersSixLevelsAndAChoiceZoomsTheMainView) {
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    const std::shared_ptr<CanvasView> view = viewer_->MainCanvasView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(viewer_->MakeZoomLevelMenu({40.0, 30.0}), nullptr);
    const auto& shown = popupMenus_->Last();
    EXPECT_EQ(shown.x, 40.0f);
    EXPECT_EQ(shown.y, 30.0f);
    std::vector<std::u16string> labels;
    for (const platform::PopupMenuEntry& e : shown.entries) {
        labels.push_back(e.label);
    }
    // Ids 7 to 9 also map to zooms, but the menu has no entries for them.
    EXPECT_EQ(labels, (std::vector<std::u16string>{u"50%", u"100%", u"200%", u"400%", u"800%", u"1600%"}));
    // Choose takes an entry's id: 3 is the third label, 200%, hence the zoom of 2.0.
    ASSERT_TRUE(popupMenus_->Choose(3));
    EXPECT_TRUE(SettlesTo([&] { return std::abs(view->CanvasZoom() - 2.0f) < 1e-4f; })) << view->CanvasZoom();
    // Another level, then an id outside the table, which changes nothing.
    viewer_->HandleZoomLevelCommand(1);
    EXPECT_TRUE(SettlesTo([&] { return std::abs(view->CanvasZoom() - 0.5f) < 1e-4f; })) << view->CanvasZoom();
    viewer_->HandleZoomLevelCommand(12);
    // The condition never holds, so posted work gets the full 200 ms to run and an unwanted zoom
    // change would show before the check.
    SettlesTo([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_NEAR(view->CanvasZoom(), 0.5f, 1e-4f);
}

TEST_F(ViewerCanvasMenus, RotationAndPickerSizeCommandsSetTheirValues) {
    const std::shared_ptr<CanvasView> view = viewer_->MainCanvasView();
    ASSERT_NE(view, nullptr);
    // The order matters: id 9 has no angle, so its row expects the 270 degrees left by id 4.
    for (const auto& [command, angle] : {std::pair{2, 90.0f}, {4, 270.0f}, {9, 270.0f}, {1, 0.0f}}) {
        SCOPED_TRACE(command);
        const int id = command;
        // A plain copy, because a lambda cannot capture a structured binding before C++20.
        const float degrees = angle;
        viewer_->HandleCanvasRotationCommand(id);
        EXPECT_TRUE(SettlesTo([&] { return std::abs(view->CanvasRotation() - degrees) < 1e-3f; }))
            << view->CanvasRotation();
    }
    EXPECT_EQ(viewer_->ColorPickerSizeMm(), 26.0f);
    viewer_->HandleColorPickerSizeCommand(ColorPickerSize::kMaximum);
    EXPECT_FLOAT_EQ(viewer_->ColorPickerSizeMm(), 101.5f);
    // 7 is not a picker size id, so the maximum set just before must remain.
    viewer_->HandleColorPickerSizeCommand(7);
    EXPECT_FLOAT_EQ(viewer_->ColorPickerSizeMm(), 101.5f);
    viewer_->HandleColorPickerSizeCommand(ColorPickerSize::kMinimum);
    EXPECT_FLOAT_EQ(viewer_->ColorPickerSizeMm(), 13.0f);
}

// The canvas-origin menu's items follow the settings when it opens; each
// choice changes the viewer's own preferences (the ones the save-all writes
// and the dial's marker reads) and the origin.
TEST_F(ViewerCanvasMenus, TheOriginMenuOffersWhatTheFocusAllowsAndItsChoicesSetTheViewersSettings) {
    // Reads the last shown menu afresh at each call, so it must follow the opening it is meant to
    // check.
    const auto ids = [&] {
        std::vector<std::int32_t> shown;
        for (const platform::PopupMenuEntry& e : popupMenus_->Last().entries) {
            shown.push_back(e.id);
        }
        return shown;
    };
    // Held by reference, so the checks below see what the handlers write.
    ViewerPreferenceValues& prefs = viewer_->Preferences();
    prefs.focusOnPen = true;
    prefs.showDialTransformOrigin = false;
    ASSERT_NE(viewer_->ShowCanvasOriginMenuAsync({12.0, 34.0}), nullptr);
    EXPECT_EQ(popupMenus_->Last().x, 12.0f);
    // While the focus is on the pen, moving it to the placed origin is the only entry.
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{CanvasOrigin::kFocusOnUserPlacedOrigin}));
    EXPECT_FALSE(popupMenus_->Last().entries[0].label.empty());
    ASSERT_TRUE(popupMenus_->Choose(CanvasOrigin::kFocusOnUserPlacedOrigin));
    EXPECT_FALSE(prefs.focusOnPen);

    viewer_->ShowCanvasOriginMenuAsync({0.0, 0.0});
    EXPECT_EQ(ids(),
              (std::vector<std::int32_t>{CanvasOrigin::kFocusOnPen, CanvasOrigin::kResetUserPlacedOrigin,
                                         CanvasOrigin::kShowUserPlacedOrigin}));
    ASSERT_TRUE(popupMenus_->Choose(CanvasOrigin::kShowUserPlacedOrigin));
    EXPECT_TRUE(prefs.showDialTransformOrigin);
    EXPECT_TRUE(viewer_->ShouldShowDialTransformOrigin());
    viewer_->ShowCanvasOriginMenuAsync({0.0, 0.0});
    // The flag is now true, so the last entry has turned from show into hide.
    EXPECT_EQ(ids().back(), CanvasOrigin::kHideUserPlacedOrigin);

    // Moves the origin to a known point first, so that the reset to the middle of the journal is a
    // visible change.
    viewer_->SetUserPlacedOrigin({3.0, 4.0});
    viewer_->HandleCanvasOriginCommand(CanvasOrigin::kResetUserPlacedOrigin);
    const std::shared_ptr<Journal> journal = viewer_->CurrentJournal();
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(viewer_->UserPlacedOrigin(), (DoublePoint{journal->Width() * 0.5, journal->Height() * 0.5}));
    viewer_->HandleCanvasOriginCommand(CanvasOrigin::kHideUserPlacedOrigin);
    EXPECT_FALSE(prefs.showDialTransformOrigin);
    viewer_->HandleCanvasOriginCommand(CanvasOrigin::kFocusOnPen);
    EXPECT_TRUE(prefs.focusOnPen);
    // An id outside the menu changes nothing.
    viewer_->HandleCanvasOriginCommand(9);
    EXPECT_TRUE(prefs.focusOnPen);
    EXPECT_FALSE(prefs.showDialTransformOrigin);
}

}  // namespace
}  // namespace tamborelle
