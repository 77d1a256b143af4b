// The viewer's side of the renderer's dial and wheel handlers: dial events to
// the menu of the view mode with every menu told the contact state, the gates
// of each event, the wheel's way to the canvas view, and the point the dial
// zooms and turns about when the focus is on the pen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/ViewerDialMenu.h"
#include "engine/ViewerPageFixture.h"
#include "input/InputTestSupport.h"
#include "input/PointerDeviceManager.h"
#include "platform/input/PlatformDial.h"
#include "platform/input/PlatformPointer.h"
#include "view/CanvasView.h"

namespace tamborelle {
namespace {

// Writes each call it gets as name, colon, event and a space into a string shared by the fixture's
// menus, so one string shows the order of calls across menus: the menu 'E' hearing a rotation adds
// "E:rot ".
class LoggingMenu final : public ViewerDialMenu {
  public:
    // The string is borrowed, not copied: clearing it in a test clears what every menu built on it
    // has logged.
    LoggingMenu(std::string& log, char name) : log_(log), name_(name) {}
    void OnControlAcquired(bool, const DoublePoint&) override { Log("acq"); }
    void OnControlLost() override { Log("lost"); }
    void OnButtonClicked(bool, const DoublePoint&) override { Log("click"); }
    void OnButtonHolding(bool, const DoublePoint&) override { Log("hold"); }
    void OnRotationChanged(double, bool) override { Log("rot"); }
    // A mark of its own, so the log tells which of the two rotation calls the viewer chose: "rot+"
    // with the dial on the screen, "rot" with it off.
    void OnRotationChangedWithContact(double, bool, const DoublePoint&) override { Log("rot+"); }
    void OnScreenContactStarted(const DoublePoint&, const DoubleRect&) override { Log("start"); }
    void OnScreenContactContinued(const DoublePoint&, const DoublePoint&, const DoubleRect&) override {
        Log("cont");
    }
    void OnScreenContactEnded() override { Log("end"); }
    // Logs the contact state as "s+" or "s-" and keeps the place and bounds of the latest call
    // only; a test reads them before the next dial event overwrites them.
    void UpdateContact(bool contact, const DoublePoint& position, const DoubleRect& bounds) override {
        Log(contact ? "s+" : "s-");
        place = position;
        placeBounds = bounds;
    }
    DoublePoint place;
    DoubleRect placeBounds;
    void UpdateTransformOrigin() override { Log("origin"); }

  private:
    // The space ends every entry, the last one too, so an expected log must also end with a space.
    void Log(const char* what) { log_ += std::string(1, name_) + ":" + what + " "; }
    std::string& log_;
    char name_;
};

class ViewerDial : public test::ViewerPageTest {
  protected:
    // The base set-up comes first because viewer_ is used right after it. The menus stand in the
    // order page editing, journals, pages, and the letters E, J and P in the logs follow that
    // order.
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
        // A plain function pointer, so the lambdas below capture nothing and get the viewer as
        // their argument.
        void (*act)(JournalViewer&);
        std::string log;
    };
    // The viewer goes through the menus as E, J, P, and the current mode's menu gets the event
    // just before its own contact state. So a turn on the screen in the journals gives "E:s+ "
    // first, and "J:rot+ " only then.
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
        // Read after the mode is set, so that whatever the mode change does to the activity time
        // is not credited to the dial event.
        const double before = viewer_->LastActivityTime();
        // The check below is a strict greater-than; without the pause both times could fall on the
        // same clock reading.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        c.act(*viewer_);
        EXPECT_EQ(log_, c.log);
        // Picks the cases whose log holds a contact state. The two pointer event cases log
        // "E:origin " or nothing, so their activity time is not checked.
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
    // The menu stands in the journals' place while the mode is the pages', so it hears the contact
    // without being the current menu. The other two places are null and are passed over.
    viewer_->SetViewMode(ViewMode::Pages);
    viewer_->SetDialContactPlace({50, 60}, {10, 20, 90, 100});
    viewer_->HandleDialRotationChanged(20, {}, true, false);
    EXPECT_DOUBLE_EQ(picking->place.x, 50.0);
    EXPECT_DOUBLE_EQ(picking->placeBounds.bottom, 100.0);
    // The first argument says the dial is off the screen, so the place and bounds told earlier are
    // not handed on, though nobody has reset them.
    viewer_->HandleDialButtonClicked(false, {});
    EXPECT_DOUBLE_EQ(picking->place.x, 0.0);
    EXPECT_TRUE(picking->placeBounds.IsEmpty());
    viewer_->SetViewMode(ViewMode::PageEditing);
}

// The dial set on the screen, through the renderer's dial handler: with
// "DialFullScreen" on the window is asked to go full screen once the menus
// have heard it; with it off, or for the dial's other events, it is not.
TEST_F(ViewerDial, TheDialSetOnTheScreenTakesTheWindowFullScreenWhenTheSettingIsOn) {
    platform::PlatformDialController controller;
    // Events run from the injector through the controller to the renderer, and from there to the
    // viewer and its menus, rather than by direct calls on the viewer as in the tests above.
    controller.SetSink(renderer_.get());
    platform::DialTestInjector dial(controller);
    const platform::PlatformDialContact contact{40, 50, {}};
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "the setting on" : "the setting off");
        viewer_->Preferences().dialFullScreen = on;
        shell_->fullScreenRequests = 0;
        log_.clear();
        dial.Send(platform::PlatformDialEventType::ScreenContactStarted, contact);
        EXPECT_EQ(log_, "E:start E:s+ J:s+ P:s+ ");
        EXPECT_EQ(shell_->fullScreenRequests, on ? 1 : 0);
        dial.Send(platform::PlatformDialEventType::ScreenContactContinued, contact);
        dial.Rotate(5, false, contact);
        dial.Send(platform::PlatformDialEventType::ScreenContactEnded);
        // The count is the same as after the first contact: moving, turning and lifting the dial
        // add no request.
        EXPECT_EQ(shell_->fullScreenRequests, on ? 1 : 0);
    }
    viewer_->Preferences().dialFullScreen = true;
    controller.SetSink(nullptr);
}

TEST_F(ViewerDial, ARotationOffTheInterfaceThreadIsIgnored) {
    std::thread other([&] { viewer_->HandleDialRotationChanged(5, {}, false, false); });
    // Joined before the log is read, so the two threads do not touch the string at once and an
    // empty log means the call was dropped.
    other.join();
    EXPECT_EQ(log_, "");
    // The same call from the test's own thread is logged, which shows that the thread alone made
    // the difference.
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
    // The flag belongs to the hub and not to the viewer, so it is put back.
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
    // The zoom is compared only after a tick of the view gestures, so the step need not take
    // effect within the event itself.
    viewer_->TickViewGestures();
    // Asks for more than five percent, so a rounding difference cannot pass as a zoom: from 1.0
    // the view must get past 1.05.
    EXPECT_GT(view->CanvasZoom(), zoom * 1.05f);
}

// The screen's own pen digitizer and a mouse of its own, each over the whole screen.
class PenAndMouse final : public platform::PlatformPointerDeviceSource {
  public:
    std::vector<platform::PlatformPointerDevice> GetPointerDevices() const override {
        std::vector<platform::PlatformPointerDevice> devices(2);
        devices[0].type = platform::PointerDeviceType::Pen;
        devices[0].isIntegrated = true;
        devices[1].type = platform::PointerDeviceType::Mouse;
        for (auto& d : devices) {
            d.screenRect = {0, 0, 4096, 4096};
            d.physicalRect = {0, 0, 300, 300};
        }
        return devices;
    }
    bool KeyboardPresent() const override { return true; }
};

class ViewerDialOrigin : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        // Set ahead of the base set-up, the reverse of ViewerDial, so that the device source is
        // already in place when the fixture is built.
        pointerDevices_ = std::make_shared<PenAndMouse>();
        ViewerPageTest::SetUp();
    }
};

// With the focus on the pen, the dial zooms about the pen's last place, else
// about a pressed mouse's; a released mouse no longer counts (points on the 96 x 64 page).
TEST_F(ViewerDialOrigin, ThePenElseAPressedMouseGivesThePoint) {
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    ASSERT_TRUE(WaitForCurrentPage());
    viewer_->Preferences().focusOnPen = true;
    viewer_->SurveyPointerDevices();
    PointerDeviceManager& devices = viewer_->PointerDevices();
    ASSERT_TRUE(devices.HasExternalMouse());
    const ViewTransform& transform = viewer_->MainCanvasView()->Transform();
    // The points go from page to view and back, so they are compared with a small tolerance
    // instead of exactly.
    const auto near = [](const DoublePoint& a, const DoublePoint& b) {
        return std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6;
    };
    // Samples are given in view coordinates while the dial's origin comes back in page
    // coordinates; converting here keeps the expected values independent of the view's zoom and
    // offset.
    const DoublePoint pressed = transform.PageToViewPoint({20, 10});
    const DoublePoint dragged = transform.PageToViewPoint({70, 40});
    const DoublePoint pen = transform.PageToViewPoint({30, 50});
    const auto mouse = test::MouseDevice();
    PointerSampleData data;
    std::uint64_t time = 1'000'000;
    devices.UpdateSampleFromPointerPoint(test::Point(mouse, 1, time, pressed.x, pressed.y), data,
                                         PointerEventKind::Pressed);
    // The mouse moves while pressed, from page point (20, 10) to (70, 40), so an origin kept from
    // the press would fail the check. Each sample is 8000 later than the one before.
    devices.UpdateSampleFromPointerPoint(test::Point(mouse, 1, time += 8000, dragged.x, dragged.y), data,
                                         PointerEventKind::ContactMove);
    EXPECT_TRUE(near(viewer_->GetDialTransformOrigin(), {70, 40})) << "the pressed mouse, where it is now";

    // The pen only hovers, and still wins over the pressed mouse: a mouse needs its button down to
    // count, a pen does not.
    devices.UpdateSampleFromPointerPoint(
        test::Point(test::PenDevice(), 7, time += 8000, pen.x, pen.y, 0.0f, false), data,
        PointerEventKind::HoverMove);
    EXPECT_TRUE(near(viewer_->GetDialTransformOrigin(), {30, 50})) << "the pen comes first";

    // 7 is the pen's pointer id from the sample above. The mouse, id 1, is still pressed, so its
    // last place counts again.
    devices.ForgetPointer(7);  // the pen gone: the mouse again
    EXPECT_TRUE(near(viewer_->GetDialTransformOrigin(), {70, 40}));
    // Released at the very place it was dragged to, so only the button state changes and (70, 40)
    // could come only from a mouse that still counted.
    devices.UpdateSampleFromPointerPoint(
        test::Point(mouse, 1, time += 8000, dragged.x, dragged.y, 0.5f, false), data,
        PointerEventKind::Released);
    EXPECT_FALSE(near(viewer_->GetDialTransformOrigin(), {70, 40})) << "a released mouse gives no point";
}

}  // namespace
}  // namespace tamborelle
