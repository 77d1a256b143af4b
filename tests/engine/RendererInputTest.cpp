// The renderer's pointer, wheel, dial and timer handlers over a recording
// controller: the GPU gates, what reaches the bound consumer and the routing,
// the controller's own steps, the dial's contact and its menus, fed through
// the platform's dial sources as the program wires them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/RendererInputLink.h"
#include "engine/TamborelleRenderer.h"
#include "gpu/GPUResources.h"
#include "input/InputTestSupport.h"
#include "input/PointerDeviceManager.h"
#include "platform/input/PlatformDial.h"
#include "support/gl/HeadlessGL.h"

namespace tamborelle {
namespace {

using platform::PlatformDialContact;
using platform::PlatformDialEventType;
using T = platform::PlatformPointerEventType;

// Writes each call as a token.
class RecordingMenu final : public ViewerDialMenu {
  public:
    // The log is held by reference and shared between menus, so the string must outlive them and
    // shows the order of calls across menus.
    explicit RecordingMenu(std::string& log, char name) : log_(log), name_(name) {}
    void OnControlAcquired(bool contact, const DoublePoint&) override { Log(contact ? "acq+" : "acq"); }
    void OnControlLost() override { Log("lost"); }
    void OnButtonClicked(bool, const DoublePoint&) override { Log("click"); }
    void OnButtonHolding(bool contact, const DoublePoint&) override { Log(contact ? "hold+" : "hold"); }
    // Cut to an int, so that the token carries no decimals; the controller's tokens below do the
    // same.
    void OnRotationChanged(double degrees, bool) override { Log("rot" + std::to_string(int(degrees))); }
    void OnRotationChangedWithContact(double degrees, bool, const DoublePoint&) override {
        Log("rot+" + std::to_string(int(degrees)));
    }
    // Only x goes into the token: a contact at 10, 20 logs start10, and a move on to 14, 23 logs
    // cont4, the delta's x.
    void OnScreenContactStarted(const DoublePoint& p, const DoubleRect&) override {
        Log("start" + std::to_string(int(p.x)));
    }
    void OnScreenContactContinued(const DoublePoint&, const DoublePoint& delta, const DoubleRect&) override {
        Log("cont" + std::to_string(int(delta.x)));
    }
    void OnScreenContactEnded() override { Log("end"); }
    // The menu's own state update, logged apart from the start, move and end calls, because menus
    // that are not current get it too.
    void UpdateContact(bool contact, const DoublePoint&, const DoubleRect&) override {
        Log(contact ? "s+" : "s-");
    }

  private:
    void Log(const std::string& what) { log_ += std::string(1, name_) + ":" + what + " "; }
    std::string& log_;
    char name_;
};

// Stands in for the controller behind the renderer. Calls whose order matters go into one log
// string; activity stamps and dial notices are only counted, so they can be checked without
// cluttering the expected logs.
class RecordingLink final : public RendererInputLink {
  public:
    // The request is logged even when it is refused, so a log can tell a press that was never
    // routed from one that nobody took. The binding is written only on acceptance.
    bool RoutePointerPressed(const PointerSample&, PointerEventConsumerRef& binding) override {
        log += "route ";
        if (!offer) {
            return false;
        }
        binding = offer;
        return true;
    }
    void HandlePointerHover(const PointerSample&) override { log += "hover "; }
    void HandlePointerEntered(const PointerSample&) override { log += "entered "; }
    // Handed out by reference, so the tests bind consumers in, and read pointer states from, the
    // same manager the renderer works on.
    PointerDeviceManager& PointerDevices() override { return devices; }
    void StampActivity() override { ++activity; }
    void ClearStuckInteractions() override { log += "unstick "; }
    // The kind is logged as its number, so the expected left5, left6 and left8 depend on the order
    // of PointerEventKind. A trailing t marks touch; the pen used below gives none.
    void HandlePointerLeft(PointerEventKind kind, bool touch) override {
        log += "left" + std::to_string(static_cast<int>(kind)) + (touch ? "t " : " ");
    }
    void HandlePointerWheelChanged(const platform::PlatformWheelEvent& wheel) override {
        log += "wheel" + std::to_string(wheel.delta) + " ";
    }
    void NotifyDialOfPointerEvent() override { ++dialNotices; }
    bool StartupResourcesSettled() const override { return settled; }
    void MakeJournalsReady() override { log += "ready "; }
    void TickViewGestures() override { log += "gestures "; }
    void AutoSaveJournals() override { log += "autosave "; }
    void ReleasePagesLeftBehind() override { log += "release "; }
    DialMenuSet DialMenus() const override { return menus; }
    // In the dial tokens a plus means contact with the screen and a p the pressed button, followed
    // by the movement: a pressed turn by -2 on the screen without movement logs rotated-2+p(0,0).
    void HandleDialControlAcquired(bool contact, const DoublePoint& delta) override {
        log += "acquired" + std::string(contact ? "+" : "") + Delta(delta);
    }
    void HandleDialButtonClicked(bool contact, const DoublePoint& delta) override {
        log += "clicked" + std::string(contact ? "+" : "") + Delta(delta);
    }
    void HandleDialContactEnded() override { log += "ended "; }
    void HandleDialRotationChanged(double degrees, const DoublePoint& delta, bool contact,
                                   bool buttonPressed) override {
        log += "rotated" + std::to_string(int(degrees)) + (contact ? "+" : "") + (buttonPressed ? "p" : "") +
               Delta(delta);
    }
    static std::string Delta(const DoublePoint& d) {
        return "(" + std::to_string(int(d.x)) + "," + std::to_string(int(d.y)) + ") ";
    }

    PointerDeviceManager devices;
    PointerEventConsumerRef offer;
    DialMenuSet menus;
    std::string log;
    // Starts false, so a test has to settle the start-up itself before timer ticks or a lost dial
    // control get through in full.
    bool settled = false;
    int activity = 0;
    int dialNotices = 0;
};

class RendererInputTest : public test::GLTest {
  protected:
    // The link and the dial's sink are attached last, once the device is known to be ready, so
    // nothing recorded comes from the start-up. A failed ASSERT here ends the set-up and the test
    // body does not run.
    void SetUp() override {
        GLTest::SetUp();
        renderer_ = TamborelleRenderer::Create([] { return test::HeadlessGLDevice(); });
        // The window's canvas starts 100, 50 into the desktop.
        renderer_->Initialize({100, 50, 164, 98}, 96.0f);
        ASSERT_TRUE(Hub().Readiness().Is(GPUReadyFlag::DeviceReady));
        ASSERT_TRUE(GPUCapable(Hub()));
        // Set by hand, since the handlers under test are gated on it; the tests clear it again
        // where they need a closed gate.
        Hub().Readiness().Set(GPUReadyFlag::BasicShadersReady, true);
        renderer_->SetInputLink(link_);
        dial_.SetSink(renderer_.get());
    }
    void TearDown() override {
        // Undone in the reverse order: the link is detached before the renderer closes, and the
        // renderer is let go before the base class tears down the GL side it draws on.
        renderer_->SetInputLink(nullptr);
        renderer_->Close();
        renderer_.reset();
        GLTest::TearDown();
    }
    // Goes through the renderer, so it may be used only between SetUp and TearDown.
    GPUResources& Hub() { return *renderer_->Resources(); }
    // Calls the handler for the type directly and passes on its result, which says whether the
    // event counts as handled. A type without a case gives false.
    bool Send(T type, platform::PlatformPointerPoint point) {
        const platform::PlatformPointerEvent event{type, std::move(point), nullptr};
        switch (type) {
            case T::Pressed:
                return renderer_->OnPointerPressed(event);
            case T::Released:
                return renderer_->OnPointerReleased(event);
            case T::Moved:
                return renderer_->OnPointerMoved(event);
            case T::Canceled:
                return renderer_->OnPointerCanceled(event);
            case T::CaptureLost:
                return renderer_->OnPointerCaptureLost(event);
            case T::Entered:
                return renderer_->OnPointerEntered(event);
            case T::Exited:
                return renderer_->OnPointerExited(event);
        }
        return false;
    }

    std::shared_ptr<TamborelleRenderer> renderer_;
    std::shared_ptr<RecordingLink> link_ = std::make_shared<RecordingLink>();
    platform::PlatformDialController dial_;
};

// The loop below clears the shader flag for both states other than Ready; Incapable also lowers
// the reported video memory. That difference is what lets a cancel through in one state and stops
// it in the other.
enum class Gpu { Ready, ShadersLoading, Incapable };

// Each row sends one event for pointer 3 and compares the result, the consumer's events, the
// controller's log, the dial notices and, where it applies, what the manager still knows.
TEST_F(RendererInputTest, PointerHandlersKeepTheirGatesAndReachConsumerAndRouting) {
    struct Case {
        const char* name;
        Gpu gpu;
        bool bound;  // a consumer is bound to the pointer before the event
        bool offer;  // the routing takes a press
        T type;
        bool inContact;
        bool handled;
        std::string consumer;  // what the bound consumer (or the routed one) saw
        std::string log;
        // Read only for a release, cancel, capture loss or exit that got past the gates. There a
        // release keeps the pointer known, while the other three make the manager forget it.
        bool stateLeft;  // the manager still knows the pointer afterwards
    };
    const Case cases[] = {
        {"a press before the shaders is swallowed", Gpu::ShadersLoading, false, true, T::Pressed, true, true,
         "", "", false},
        {"a press on an incapable GPU is swallowed", Gpu::Incapable, false, true, T::Pressed, true, true, "",
         "", false},
        {"an unclaimed press, nothing bound: tools unstuck, then routed", Gpu::Ready, false, true, T::Pressed,
         true, true, "", "unstick route ", true},
        {"a press nobody takes is not handled", Gpu::Ready, false, false, T::Pressed, true, false, "",
         "unstick route ", true},
        {"a press the bound consumer takes is not routed", Gpu::Ready, true, true, T::Pressed, true, true,
         "P", "", true},
        {"a release reaches the bound consumer and ends the pointer", Gpu::Ready, true, false, T::Released,
         false, true, "R", "", true},
        {"a release before the shaders goes nowhere", Gpu::ShadersLoading, true, false, T::Released, false,
         false, "", "", true},
        {"a cancel works while the shaders load", Gpu::ShadersLoading, true, false, T::Canceled, false, false,
         "C", "left5 ", false},
        {"a cancel on an incapable GPU goes nowhere", Gpu::Incapable, true, false, T::Canceled, false, false,
         "", "", true},
        {"a capture loss", Gpu::Ready, true, false, T::CaptureLost, false, false, "L", "left6 ", false},
        {"an exit, also without a consumer", Gpu::Ready, false, false, T::Exited, false, false, "", "left8 ",
         false},
        {"an entry with nothing bound unsticks the tools", Gpu::Ready, false, false, T::Entered, false, false,
         "", "unstick entered ", true},
        {"an unhandled hover goes to the controller", Gpu::Ready, false, false, T::Moved, false, false, "",
         "hover ", true},
        {"a contact move reaches the consumer", Gpu::Ready, true, false, T::Moved, true, true, "M", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one renderer and one pointer id, so the binding and the state of the row
        // before are dropped first; otherwise a row with nothing bound could still find a
        // consumer.
        link_->devices.SetConsumerForPointer(3, nullptr);
        link_->devices.ForgetPointer(3);
        link_->log.clear();
        link_->activity = 0;
        link_->dialNotices = 0;
        auto bound = std::make_shared<test::RecordingConsumer>();
        auto offered = std::make_shared<test::RecordingConsumer>();
        // A null offer makes the link refuse the press.
        link_->offer = c.offer ? offered : nullptr;
        auto pen = test::PenDevice();
        if (c.bound) {
            // The pointer's state exists as after its press.
            Send(T::Entered, test::Point(pen, 3, 500, 4, 4, 0.0f, false));
            link_->devices.SetConsumerForPointer(3, bound);
            // The preparing entry has itself logged "unstick entered " and notified the dial; both
            // are wiped, so the row counts its own event only.
            link_->log.clear();
            link_->dialNotices = 0;
        }
        // The gates change only after the preparation, which needs a ready GPU for its entry to be
        // taken.
        Hub().Readiness().Set(GPUReadyFlag::BasicShadersReady, c.gpu == Gpu::Ready);
        const std::uint64_t memory = Hub().Capabilities().VideoMemory();
        if (c.gpu == Gpu::Incapable) {
            Hub().Capabilities().SetVideoMemory(1'000'000);
        }
        const bool handled =
            Send(c.type, test::Point(pen, 3, 1000, 5, 5, c.inContact ? 0.5f : 0.0f, c.inContact));
        // Restored before the checks, so the next row prepares its pointer on a capable, ready GPU
        // again.
        Hub().Capabilities().SetVideoMemory(memory);
        Hub().Readiness().Set(GPUReadyFlag::BasicShadersReady, true);
        EXPECT_EQ(handled, c.handled);
        // Only the consumer bound beforehand is compared here; one that the routing offers is
        // checked by its identity further down.
        EXPECT_EQ(bound->events, c.consumer);
        EXPECT_EQ(link_->log, c.log);
        // Taken from the expected columns, not from the result: a press before the shaders is
        // handled yet reaches nothing and gives no notice, while a press the bound consumer takes
        // leaves the log empty but still gives one.
        const bool reached = !c.log.empty() || !c.consumer.empty();
        EXPECT_EQ(link_->dialNotices, reached ? 1 : 0);
        if (c.type == T::Pressed && c.handled && c.gpu == Gpu::Ready && !c.bound) {
            EXPECT_EQ(link_->devices.GetConsumerForPointer(3), offered);
        }
        // These rows do offer a consumer, so a null binding shows that the swallowed press never
        // got as far as the routing.
        if (c.type == T::Pressed && c.gpu != Gpu::Ready) {
            EXPECT_EQ(link_->devices.GetConsumerForPointer(3), nullptr) << "nothing is bound";
        }
        if (c.type != T::Pressed && c.type != T::Moved && c.type != T::Entered && reached) {
            EXPECT_EQ(link_->devices.Knows(3), c.stateLeft);
        }
    }
}

// The second log holds a single wheel token, so the turn made before the shaders were ready is
// dropped, not kept for later.
TEST_F(RendererInputTest, TheWheelReachesTheControllerOnlyOnAReadyGPU) {
    platform::PlatformWheelEvent wheel;
    wheel.delta = 120;
    Hub().Readiness().Set(GPUReadyFlag::BasicShadersReady, false);
    renderer_->OnWheelEvent(wheel);
    EXPECT_EQ(link_->log, "");
    Hub().Readiness().Set(GPUReadyFlag::BasicShadersReady, true);
    renderer_->OnWheelEvent(wheel);
    EXPECT_EQ(link_->log, "wheel120 ");
}

// Pointer 9's consumer counts its ticks: of the four timer calls below, the one before the
// start-up settled gives none, and the paused one still does, hence three at the end.
TEST_F(RendererInputTest, TimerTicksWaitForTheStartupToSettleAndSaveOnlyOnTheSaveTick) {
    auto consumer = std::make_shared<test::RecordingConsumer>();
    link_->devices.SetConsumerForPointer(9, consumer);
    renderer_->OnSaveTimerTick();
    EXPECT_EQ(link_->log, "") << "before the start-up resources have settled";
    link_->settled = true;
    renderer_->OnTimerTick();
    EXPECT_EQ(link_->log, "gestures ready release ");
    link_->log.clear();
    renderer_->OnSaveTimerTick();
    // The order counts too: the journals are made ready before they are saved, and pages are
    // released only after the save.
    EXPECT_EQ(link_->log, "gestures ready autosave release ");
    link_->log.clear();
    renderer_->PauseRendering();
    renderer_->OnSaveTimerTick();
    EXPECT_EQ(link_->log, "gestures ") << "paused: the consumers tick, nothing else";
    renderer_->ResumeRendering();
    renderer_->StopRenderLoop();
    EXPECT_EQ(consumer->ticks, 3);
}

TEST_F(RendererInputTest, DialContactsReportTheirMovementInWindowCoordinates) {
    // Starts away from zero, so the first contact must write a zero movement and cannot pass by
    // leaving the value alone.
    DoublePoint delta{7, 7};
    renderer_->UpdateDialContact(PlatformDialContact{10, 20, {0, 10, 20, 20}}, delta);
    EXPECT_EQ(delta, (DoublePoint{0, 0})) << "the first contact";
    EXPECT_TRUE(renderer_->DialContact().active);
    // The canvas origin is added: 100 + 10 and 50 + 20. The bounds below stay unshifted, with
    // right 0 + 20 and bottom 10 + 20.
    EXPECT_EQ(renderer_->DialContact().previousWindowPoint, (DoublePoint{110, 70}));
    EXPECT_EQ(renderer_->DialContact().bounds.right, 20.0);
    EXPECT_EQ(renderer_->DialContact().bounds.bottom, 30.0);
    renderer_->UpdateDialContact(PlatformDialContact{13, 16, {}}, delta);
    // 13 - 10 and 16 - 20; the same origin is in both points and cancels out.
    EXPECT_EQ(delta, (DoublePoint{3, -4}));
    renderer_->UpdateDialContact(std::nullopt, delta);
    EXPECT_FALSE(renderer_->DialContact().active);
    renderer_->UpdateDialContact(PlatformDialContact{50, 50, {}}, delta);
    // Had the old point at 13, 16 survived the lift, this would read 37, 34.
    EXPECT_EQ(delta, (DoublePoint{0, 0})) << "the first contact after the dial left the screen";
}

TEST_F(RendererInputTest, DialEventsFromTheSourcesReachTheControllerAndTheMenus) {
    std::string menuLog;
    // The position in this list is the index that current refers to: 0 is E, 1 is J and 2 is P.
    link_->menus.menus = {std::make_shared<RecordingMenu>(menuLog, 'E'),
                          std::make_shared<RecordingMenu>(menuLog, 'J'),
                          std::make_shared<RecordingMenu>(menuLog, 'P')};
    platform::DialTestInjector injector(dial_);
    struct DialStep {
        const char* name;
        int currentMenu;
        std::function<void()> act;
        std::string log;
        std::string menus;
    };
    const PlatformDialContact at{10, 20, {}};
    const PlatformDialContact moved{14, 23, {}};
    // The steps build on each other, because the renderer keeps the last contact point between
    // them. The move from 10, 20 to 14, 23 gives 4, 3; the turn at the same place gives 0, 0; the
    // click back at the first point gives -4, -3. Reordering the rows changes the expected
    // movements.
    const DialStep steps[] = {
        {"a turn off the screen", 0, [&] { injector.Rotate(3); }, "rotated3(0,0) ", ""},
        {"the dial set on the screen: the current menu, then every menu's state", 1,
         [&] { injector.Send(PlatformDialEventType::ScreenContactStarted, at); }, "",
         "E:s+ J:start10 J:s+ P:s+ "},
        {"moved on the screen", 1,
         [&] { injector.Send(PlatformDialEventType::ScreenContactContinued, moved); }, "",
         "E:s+ J:cont4 J:s+ P:s+ "},
        {"turned pressed on the screen", 1, [&] { injector.Rotate(-2, true, moved); }, "rotated-2+p(0,0) ",
         ""},
        {"clicked on the screen", 1, [&] { injector.Send(PlatformDialEventType::ButtonClicked, at); },
         "clicked+(-4,-3) ", ""},
        {"held in the transition: no current menu", -1,
         [&] { injector.Send(PlatformDialEventType::ButtonHolding, at); }, "", "E:s+ J:s+ P:s+ "},
        {"lifted", 0, [&] { injector.Send(PlatformDialEventType::ScreenContactEnded); }, "ended ", ""},
        {"the wheel with Alt turns it", 0,
         [&] {
             // One notch of -120 becomes a turn of -10 degrees, and no wheel token is expected, so
             // with Alt the wheel arrives as a dial turn only.
             platform::WheelDialFilter filter(*renderer_, dial_);
             platform::PlatformWheelEvent wheel;
             wheel.delta = -120;
             wheel.alt = true;
             filter.OnWheelEvent(wheel);
         },
         "rotated-10(0,0) ", ""},
        {"acquired", 0, [&] { injector.Send(PlatformDialEventType::ControlAcquired); }, "acquired(0,0) ", ""},
    };
    for (const DialStep& s : steps) {
        SCOPED_TRACE(s.name);
        link_->log.clear();
        menuLog.clear();
        link_->menus.current = s.currentMenu;
        s.act();
        EXPECT_EQ(link_->log, s.log);
        EXPECT_EQ(menuLog, s.menus);
    }
}

TEST_F(RendererInputTest, ControlLostReachesTheCurrentMenuOnlyOnceTheStartupHasSettled) {
    std::string menuLog;
    // The empty places must be skipped when the contact state goes round all menus.
    link_->menus.menus = {std::make_shared<RecordingMenu>(menuLog, 'E'), nullptr, nullptr};
    link_->menus.current = 0;
    platform::DialTestInjector injector(dial_);
    injector.Send(PlatformDialEventType::ScreenContactStarted, PlatformDialContact{1, 1, {}});
    injector.Send(PlatformDialEventType::ControlLost);
    // The contact is cleared although the start-up has not settled; only the menu's call waits for
    // that.
    EXPECT_FALSE(renderer_->DialContact().active);
    EXPECT_EQ(menuLog, "E:start1 E:s+ ");
    EXPECT_EQ(link_->activity, 1);
    link_->settled = true;
    injector.Send(PlatformDialEventType::ControlLost);
    // Lost appears once: the earlier loss is not delivered late when the start-up settles.
    EXPECT_EQ(menuLog, "E:start1 E:s+ E:lost ");
    EXPECT_EQ(link_->activity, 2);
}

}  // namespace
}  // namespace tamborelle
