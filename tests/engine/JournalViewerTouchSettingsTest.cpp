// The touch settings the colour picker's arc switches, as the viewer keeps
// them: touch painting off also ends the independent touch tool (on leaves it
// as it was), palm rejection's message comes the first time only, and the
// rotation lock goes to the preferences that are saved.
#include <gtest/gtest.h>

#include "engine/ViewerPageFixture.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace {

class ViewerTouchSettings : public test::ViewerPageTest {};

TEST_F(ViewerTouchSettings, TheTogglesSwitchTheirSettingsAndThePalmMessageComesOnce) {
    ToolStateBroker& tools = viewer_->Tools();
    ASSERT_TRUE(viewer_->TouchCanPaint());
    tools.SetUseIndependentTouchTool(true);
    viewer_->ToggleTouchCanPaint();
    EXPECT_FALSE(tools.TouchCanPaint());
    EXPECT_FALSE(tools.UseIndependentTouchTool()) << "a finger that may not paint has no tool of its own";
    tools.SetUseIndependentTouchTool(true);
    viewer_->ToggleTouchCanPaint();
    EXPECT_TRUE(tools.TouchCanPaint());
    EXPECT_TRUE(tools.UseIndependentTouchTool()) << "turning it on leaves the touch tool as it was";

    ASSERT_FALSE(viewer_->PalmRejectionOn());
    viewer_->TogglePalmRejection();
    EXPECT_TRUE(tools.PalmRejection());
    EXPECT_EQ(shell_->log, "(palm message)");
    EXPECT_TRUE(viewer_->Preferences().palmRejectionWarning);
    viewer_->TogglePalmRejection();
    EXPECT_FALSE(viewer_->PalmRejectionOn());
    viewer_->TogglePalmRejection();
    EXPECT_EQ(shell_->log, "(palm message)") << "shown the first time only";

    ASSERT_FALSE(viewer_->GestureRotationLocked());
    viewer_->ToggleGestureRotationLock();
    EXPECT_TRUE(viewer_->GestureRotationLocked());
    EXPECT_TRUE(viewer_->Preferences().gestureRotationLock);
    viewer_->ToggleGestureRotationLock();
    EXPECT_FALSE(viewer_->GestureRotationLocked());
}

}  // namespace
}  // namespace tamborelle
