// The viewer's side of the renderer's dial and wheel handlers: dial events to
// the menu of the view mode with every menu told the contact state, the gates
// of each event, and the wheel's way to the canvas view.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/ViewerDialMenu.h"
#include "engine/ViewerPageFixture.h"
#include "platform/input/PlatformPointer.h"
#include "view/CanvasView.h"

namespace tamborelle {
namespace {

class LoggingMenu final : public ViewerDialMenu {
  public:
    LoggingMenu(std::string& log, char name) : log_(log), name_(name) {}
    void OnControlAcquired(bool, const DoublePoint&) override { Log("acq"); }
    void OnControlLost() override { Log("lost"); }
    void OnButtonClicked(bool, const DoublePoint&) override { Log("click"); }
    void OnButtonHolding(bool, const DoublePoint&) override { Log("hold"); }
    void OnRotationChanged(double, bool) override { Log("rot"); }
    void OnRotationChangedWithContact(double, bool, const DoublePoint&) override { Log("rot+"); }
    void OnScreenContactStarted(const DoublePoint&, const DoubleRect&) override { Log("start"); }
    void OnScreenContactContinued(const DoublePoint&, const DoublePoint&, const DoubleRect&) override {
        Log("cont");
    }
    void OnScreenContactEnded() override { Log("end"); }
    void UpdateContact(bool contact, const DoublePoint& position, const DoubleRect& bounds) override {
        Log(contact ? "s+" : "s-");
        place = position;
        placeBounds = bounds;
    }
    DoublePoint place;
    DoubleRect placeBounds;
    void UpdateTransformOrigin() override { Log("origin"); }

  private:
    void Log(const char* what) { log_ += std::string(1, name_) + ":" + what + " "; }
    std::string& log_;
    char name_;
};

class ViewerDial : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        ViewerPageTest::SetUp();
        viewer_->SetDialMenus(std::make_shared<LoggingMenu>(log_, 'E'),
                              std::make_shared<LoggingMenu>(log_, 'J'),
                              std::make_shared<LoggingMenu>(log_, 'P'));
    }
    std::string log_;
};

TEST_F(ViewerDial, EventsGoToTheViewModesMenuAndEveryMenuHearsTheContact) {
    struct Case {
        const char* name;
        ViewMode mode;
        void (*act)(JournalViewer&);
        std::string log;
    };
    const Case cases[] = {
        {"turned in page editing", ViewMode::PageEditing,
         [](JournalViewer& v) { v.HandleDialRotationChanged(5, {}, false, false); }, "E:rot E:s- J:s- P:s- "},
        {"turned on the screen in the journals", ViewMode::Journals,
         [](JournalViewer& v) { v.HandleDialRotationChanged(5, {}, true, false); }, "E:s+ J:rot+ J:s+ P:s+ "},
        {"clicked in the pages", ViewMode::Pages,
         [](JournalViewer& v) { v.HandleDialButtonClicked(false, {}); }, "E:s- J:s- P:click P:s- "},
        {"acquired on the screen in the transition: no menu is current", ViewMode::Transition,
         [](JournalViewer& v) { v.HandleDialControlAcquired(true, {}); }, "E:s+ J:s+ P:s+ "},
        {"lifted", ViewMode::PageEditing, [](JournalViewer& v) { v.HandleDialContactEnded(); },
         "E:end E:s- J:s- P:s- "},
        {"a pointer event in page editing moves the origin marker", ViewMode::PageEditing,
         [](JournalViewer& v) { v.NotifyDialOfPointerEvent(); }, "E:origin "},
        {"and does nothing elsewhere", ViewMode::Pages,
         [](JournalViewer& v) { v.NotifyDialOfPointerEvent(); }, ""},
    };
    const ViewMode mode = viewer_->CurrentViewMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        viewer_->SetViewMode(c.mode);
        const double before = viewer_->LastActivityTime();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        c.act(*viewer_);
        EXPECT_EQ(log_, c.log);
        if (c.log.find(":s") != std::string::npos) {
            EXPECT_GT(viewer_->LastActivityTime(), before) << "a routed dial event is activity";
        }
    }
    viewer_->SetViewMode(mode);
}

// Every menu hears where the dial rests, as the renderer last told it; off the
// screen the place is zero.
TEST_F(ViewerDial, EveryMenuHearsTheDialsPlaceWithTheContact) {
    const auto picking = std::make_shared<LoggingMenu>(log_, 'J');
    viewer_->SetDialMenus(nullptr, picking, nullptr);
    viewer_->SetViewMode(ViewMode::Pages);
    viewer_->SetDialContactPlace({50, 60}, {10, 20, 90, 100});
    viewer_->HandleDialRotationChanged(20, {}, true, false);
    EXPECT_DOUBLE_EQ(picking->place.x, 50.0);
    EXPECT_DOUBLE_EQ(picking->placeBounds.bottom, 100.0);
    viewer_->HandleDialButtonClicked(false, {});
    EXPECT_DOUBLE_EQ(picking->place.x, 0.0);
    EXPECT_TRUE(picking->placeBounds.IsEmpty());
    viewer_->SetViewMode(ViewMode::PageEditing);
}

TEST_F(ViewerDial, ARotationOffTheInterfaceThreadIsIgnored) {
    std::thread other([&] { viewer_->HandleDialRotationChanged(5, {}, false, false); });
    other.join();
    EXPECT_EQ(log_, "");
    viewer_->HandleDialRotationChanged(5, {}, false, false);
    EXPECT_EQ(log_, "E:rot E:s- J:s- P:s- ");
}

TEST_F(ViewerDial, AcquiredAndClickedWaitForTheStartupResources) {
    Hub().Readiness().Set(GPUReadyFlag::StartupInstallsDone, false);
    viewer_->HandleDialControlAcquired(false, {});
    viewer_->HandleDialButtonClicked(false, {});
    EXPECT_EQ(log_, "");
    viewer_->HandleDialContactEnded();  // no condition
    EXPECT_EQ(log_, "E:end E:s- J:s- P:s- ");
    Hub().Readiness().Set(GPUReadyFlag::StartupInstallsDone, true);
}

// The wheel with Control over the page zooms the main view about the pointer.
TEST_F(ViewerDial, AWheelStepInPageEditingReachesTheCanvasView) {
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    const auto view = viewer_->MainCanvasView();
    ASSERT_NE(view, nullptr);
    const float zoom = view->CanvasZoom();
    platform::PlatformWheelEvent wheel;
    wheel.x = kOutputWidth / 2.0;
    wheel.y = kOutputHeight / 2.0;
    wheel.delta = 120;
    wheel.control = true;
    viewer_->HandlePointerWheelChanged(wheel);
    viewer_->TickViewGestures();
    EXPECT_GT(view->CanvasZoom(), zoom * 1.05f);
}

}  // namespace
}  // namespace tamborelle
