// The Qt pointer adapter, fed hand-made tablet, touch, mouse and focus events
// on the offscreen platform.
#include "platform/input/qt/QtPointerAdapter.h"

#include <gtest/gtest.h>

#include <QtGui/private/qeventpoint_p.h>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWindow>
#include <cstdlib>

#include "QtTestApplication.h"

namespace tamborelle::platform {
namespace {

using test::App;

// Keeps a copy of what the adapter reports, in the order it arrives, so a test can check both the
// content and the sequence after the calls have returned.
class Recorder final : public PlatformPointerSink {
  public:
    void OnPointerEvent(const PlatformPointerEvent& e) override { events.push_back(e); }
    // The two vectors grow together: entry i of eventsBeforeWheel belongs to wheel step i. A step
    // that arrives after one move stores 1, one that overtook the move would store 0.
    void OnWheelEvent(const PlatformWheelEvent& w) override {
        wheels.push_back(w);
        eventsBeforeWheel.push_back(events.size());
    }
    void OnManipulationStarted(const ManipulationStartedEvent&) override { ++manipulationsStarted; }
    // Updates and contact counts are pushed in pairs, so the last entries of both vectors describe
    // the same update.
    void OnManipulationUpdated(const ManipulationUpdate& u, int contacts) override {
        updates.push_back(u);
        updateContacts.push_back(contacts);
    }
    void OnManipulationCompleted(const ManipulationCompletedEvent&) override { ++manipulationsCompleted; }
    void OnTapped(const TappedEvent& t) override { taps.push_back(t); }
    std::vector<PlatformPointerEvent> events;
    std::vector<PlatformWheelEvent> wheels;
    // How many pointer events had reached the sink when each wheel step did.
    std::vector<std::size_t> eventsBeforeWheel;
    int manipulationsStarted = 0;
    int manipulationsCompleted = 0;
    std::vector<ManipulationUpdate> updates;
    std::vector<int> updateContacts;
    std::vector<TappedEvent> taps;
};

using EventType = PlatformPointerEventType;

// Each test builds its own adapter on this window and sink, then feeds it through the helpers
// below. They use sendEvent, which delivers before it returns, so a press can be checked at once.
// Moves are queued by the adapter and show up only after a turn of the event loop or a later event
// that pushes them out.
class QtPointerAdapterTest : public testing::Test {
  protected:
    // Pen and eraser share the system id 101 and differ in their pointer type, like two ends of
    // one stylus. The last two numbers of each device are its maximum points and its button count,
    // so the touch screen's 10 is what the touch test expects as maxContacts.
    QtPointerAdapterTest()
        : app(App()),
          pen("pen", 101, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
              QInputDevice::Capability::Position | QInputDevice::Capability::Pressure |
                  QInputDevice::Capability::XTilt | QInputDevice::Capability::YTilt |
                  QInputDevice::Capability::Rotation | QInputDevice::Capability::Hover,
              1, 3),
          eraser("eraser", 101, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Eraser,
                 QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3),
          touch("touch", 102, QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                QInputDevice::Capability::Position | QInputDevice::Capability::Area, 10, 0),
          mouse("mouse", 103, QInputDevice::DeviceType::Mouse, QPointingDevice::PointerType::Generic,
                QInputDevice::Capability::Position, 1, 3) {}

    // Tilt is fixed at 30 and -10 and Shift is held in every tablet event, which the stroke test
    // relies on. The same point serves as local and global position, so no window offset enters
    // the expected coordinates. The button argument is the one that changed, buttons the set still
    // down after the change.
    void Tablet(QEvent::Type type, const QPointingDevice& device, QPointF at, qreal pressure,
                Qt::MouseButtons buttons, quint64 ms, qreal rotation = 0,
                Qt::MouseButton button = Qt::LeftButton) {
        QTabletEvent e(type, &device, at, at, pressure, 30.0f, -10.0f, 0.0f, rotation, 0.0f,
                       Qt::ShiftModifier, button, buttons);
        e.setTimestamp(ms);
        // Qt sends proximity events to the application object and not to a window, so the helper
        // does the same. An adapter that watched the window alone would never see the pen come or
        // go.
        QObject* target = (type == QEvent::TabletEnterProximity || type == QEvent::TabletLeaveProximity)
                              ? static_cast<QObject*>(QCoreApplication::instance())
                              : static_cast<QObject*>(&window);
        QCoreApplication::sendEvent(target, &e);
    }

    // Builds one Qt touch event from a list of contacts, each with its id, state and place. Every
    // contact gets the same 8 by 6 ellipse and a pressure of 0.7. The list may be empty, as it is
    // for a cancel.
    void Touch(QEvent::Type type, const std::vector<std::tuple<int, QEventPoint::State, QPointF>>& contacts,
               quint64 ms) {
        QList<QEventPoint> points;
        for (const auto& [id, state, at] : contacts) {
            // Event points have no public setters for these values, so the points are made through
            // Qt's private QMutableEventPoint.
            QEventPoint p = QMutableEventPoint::withTimeStamp(ms, id, state, at, at, at);
            QMutableEventPoint::setEllipseDiameters(p, QSizeF(8, 6));
            QMutableEventPoint::setPressure(p, 0.7);
            points.push_back(p);
        }
        QTouchEvent e(type, &touch, Qt::NoModifier, points);
        e.setTimestamp(ms);
        QCoreApplication::sendEvent(&window, &e);
    }

    // Control is held in every mouse event made here. Passing a device replaces the fixture's
    // mouse, which is how a test makes a mouse event that stems from the touch screen.
    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons, quint64 ms,
               const QPointingDevice* device = nullptr) {
        QMouseEvent e(type, at, at, at, button, buttons, Qt::ControlModifier, device ? device : &mouse);
        e.setTimestamp(ms);
        QCoreApplication::sendEvent(&window, &e);
    }

    QGuiApplication& app;  // before every Qt object of the fixture
    QPointingDevice pen;
    QPointingDevice eraser;
    QPointingDevice touch;
    QPointingDevice mouse;
    QWindow window;
    Recorder sink;
};

TEST_F(QtPointerAdapterTest, TurnsOffCompressionAndSynthesizedMouseEvents) {
    // Both attributes are switched on first, so finding them off below proves that the adapter's
    // constructor cleared them. They belong to the whole process and stay as the adapter leaves
    // them.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, true);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, true);
    QtPointerAdapter adapter(window, sink);
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressTabletEvents));
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_SynthesizeMouseForUnhandledTabletEvents));
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents));
}

// Follows one pen from entering range to leaving it. Eight tablet events become six sink events,
// because the three moves in contact are joined into one, and all six carry the same pointer id.
TEST_F(QtPointerAdapterTest, PenStrokeFromProximityToProximity) {
    QtPointerAdapter adapter(window, sink);
    Tablet(QEvent::TabletEnterProximity, pen, {0, 0}, 0, Qt::NoButton, 1);
    Tablet(QEvent::TabletMove, pen, {5, 5}, 0, Qt::NoButton, 2);  // hover
    Tablet(QEvent::TabletPress, pen, {10, 20}, 0.5, Qt::LeftButton, 3, -90);
    Tablet(QEvent::TabletMove, pen, {11, 20}, 0.6, Qt::LeftButton, 4);
    Tablet(QEvent::TabletMove, pen, {12, 21}, 0.7, Qt::LeftButton, 5);
    Tablet(QEvent::TabletMove, pen, {13, 22}, 0.8, Qt::LeftButton, 6);
    // The three are Entered, the hover's Moved and Pressed. The hover was queued too, but the
    // press pushed it out ahead of itself, so the order of input is kept.
    EXPECT_EQ(sink.events.size(), 3u);  // the moves wait for the event loop
    // One turn of the loop sends the three queued moves as a single Moved event. Without it they
    // would still be waiting when the release arrives.
    QCoreApplication::processEvents();
    Tablet(QEvent::TabletRelease, pen, {13, 22}, 0.0, Qt::NoButton, 7);
    Tablet(QEvent::TabletLeaveProximity, pen, {13, 22}, 0.0, Qt::NoButton, 8);

    const auto& ev = sink.events;
    ASSERT_EQ(ev.size(), 6u);
    const EventType kinds[] = {EventType::Entered, EventType::Moved,    EventType::Pressed,
                               EventType::Moved,   EventType::Released, EventType::Exited};
    for (std::size_t i = 0; i < ev.size(); ++i) {
        EXPECT_EQ(ev[i].type, kinds[i]) << i;
        // The id is fixed for the whole stay in range, hovering included, so a consumer can follow
        // the pen from its hover into the stroke.
        EXPECT_EQ(ev[i].point.pointerId, ev[0].point.pointerId);
    }
    EXPECT_NE(ev[0].point.pointerId, QtPointerAdapter::kMousePointerId);
    EXPECT_TRUE(ev[0].point.isInRange);
    EXPECT_FALSE(ev[1].point.isInContact);  // the hover before the press

    const PlatformPointerPoint& press = ev[2].point;
    EXPECT_EQ(press.x, 10.0);
    EXPECT_EQ(press.y, 20.0);
    // Qt's timestamps are in milliseconds and the adapter's in microseconds: the press sent at 3
    // is expected at 3000.
    EXPECT_EQ(press.timestamp, 3000u);
    EXPECT_FLOAT_EQ(press.pressure, 0.5f);
    EXPECT_FLOAT_EQ(press.xTilt, 30.0f);
    EXPECT_FLOAT_EQ(press.yTilt, -10.0f);
    // The rotation of -90 degrees given to the press is wrapped into the range from 0 up to 360:
    // -90 + 360 = 270.
    EXPECT_FLOAT_EQ(press.twist, 270.0f);
    EXPECT_TRUE(press.isInContact);
    EXPECT_TRUE(press.isLeftButtonPressed);
    EXPECT_TRUE(press.shift);
    EXPECT_FALSE(press.isEraser);
    ASSERT_NE(press.device, nullptr);
    EXPECT_EQ(press.device->type, PointerDeviceType::Pen);
    EXPECT_TRUE(press.device->hasPressure && press.device->hasXTilt && press.device->hasYTilt);
    EXPECT_TRUE(press.device->hasTwist);

    // Three moves, one batch, oldest first, the newest as the event's point.
    ASSERT_NE(ev[3].intermediatePoints, nullptr);
    const auto& batch = *ev[3].intermediatePoints;
    // The moves at x = 11, 12 and 13 all stay in the batch, and the newest is repeated as the
    // event's own point. Code that handles both the batch and the point would count x = 13 twice.
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0].x, 11.0);
    EXPECT_EQ(batch[2].x, 13.0);
    EXPECT_EQ(ev[3].point.x, 13.0);
    EXPECT_FLOAT_EQ(ev[3].point.pressure, 0.8f);
    EXPECT_TRUE(ev[3].point.isInContact);

    // The release still belongs to the pen in range, it only ends the contact. Leaving range is
    // told separately by the Exited event after it.
    EXPECT_FALSE(ev[4].point.isInContact);
    EXPECT_FALSE(ev[5].point.isInRange);

    // Back in range: a new pointer id.
    Tablet(QEvent::TabletEnterProximity, pen, {0, 0}, 0, Qt::NoButton, 9);
    EXPECT_NE(sink.events.back().point.pointerId, ev[0].point.pointerId);
}

// The two ends have the same system id, so the adapter must tell them apart by more than that.
// Neither end was announced by a proximity event, and each press still gives exactly one Pressed
// event.
TEST_F(QtPointerAdapterTest, EraserEndIsItsOwnPointer) {
    QtPointerAdapter adapter(window, sink);
    Tablet(QEvent::TabletPress, pen, {1, 1}, 0.5, Qt::LeftButton, 1);
    Tablet(QEvent::TabletPress, eraser, {2, 2}, 0.5, Qt::LeftButton, 2);
    ASSERT_EQ(sink.events.size(), 2u);
    EXPECT_FALSE(sink.events[0].point.isEraser);
    EXPECT_TRUE(sink.events[1].point.isEraser);
    EXPECT_NE(sink.events[0].point.pointerId, sink.events[1].point.pointerId);
}

// Pressed and Released mark the first button going down and the last coming up. A change between
// them is only a move with new button flags, otherwise a barrel click in mid-stroke would look
// like a second stroke.
TEST_F(QtPointerAdapterTest, BarrelButtonsWhileTheTipIsDownAreMoves) {
    QtPointerAdapter adapter(window, sink);
    Tablet(QEvent::TabletPress, pen, {1, 1}, 0.5, Qt::LeftButton, 1);
    Tablet(QEvent::TabletPress, pen, {1, 1}, 0.5, Qt::LeftButton | Qt::RightButton, 2, 0, Qt::RightButton);
    // The right button comes up while the buttons still hold the left one, so this release keeps
    // the contact. The next one leaves no button down and ends it.
    Tablet(QEvent::TabletRelease, pen, {1, 1}, 0.5, Qt::LeftButton, 3, 0, Qt::RightButton);
    Tablet(QEvent::TabletRelease, pen, {1, 1}, 0.0, Qt::NoButton, 4);
    const auto& ev = sink.events;
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].type, EventType::Pressed);
    EXPECT_EQ(ev[1].type, EventType::Moved);
    // The barrel's press and release are the two points of this batch. No loop turn ran in
    // between, so it was the tip's release that pushed them out before itself.
    ASSERT_EQ(ev[1].intermediatePoints->size(), 2u);
    EXPECT_TRUE((*ev[1].intermediatePoints)[0].isRightButtonPressed);
    EXPECT_TRUE((*ev[1].intermediatePoints)[1].isInContact);
    EXPECT_EQ(ev[2].type, EventType::Released);
    EXPECT_FALSE(ev[2].point.isInContact);
}

// Two fingers overlap in time and give seven events: two presses, one batch of moves for the first
// finger, then a release and an exit for each. Moves are queued per contact, and a contact that
// stays put adds none.
TEST_F(QtPointerAdapterTest, TouchContactsGetIdsRectanglesAndLeaveAfterTheirRelease) {
    QtPointerAdapter adapter(window, sink);
    Touch(QEvent::TouchBegin, {{0, QEventPoint::State::Pressed, {50, 60}}}, 10);
    // Finger 0 moves and finger 1 lands in the same Qt event. The press is passed on at once while
    // the move to x = 52 stays queued, so the second Pressed comes before the first finger's
    // Moved.
    Touch(QEvent::TouchUpdate,
          {{0, QEventPoint::State::Updated, {52, 60}}, {1, QEventPoint::State::Pressed, {200, 10}}}, 11);
    Touch(QEvent::TouchUpdate,
          {{0, QEventPoint::State::Updated, {54, 60}}, {1, QEventPoint::State::Stationary, {200, 10}}}, 12);
    QCoreApplication::processEvents();
    Touch(QEvent::TouchEnd,
          {{0, QEventPoint::State::Released, {54, 60}}, {1, QEventPoint::State::Released, {200, 10}}}, 13);

    const auto& ev = sink.events;
    ASSERT_EQ(ev.size(), 7u);
    const std::uint32_t first = ev[0].point.pointerId;
    EXPECT_EQ(ev[0].type, EventType::Pressed);
    EXPECT_EQ(ev[0].point.device->type, PointerDeviceType::Touch);
    EXPECT_TRUE(ev[0].point.device->isIntegrated);
    EXPECT_EQ(ev[0].point.device->maxContacts, 10u);
    // The rectangle is the contact ellipse centred on the point: 50 - 8/2 = 46 across and 60 - 6/2
    // = 57 down.
    EXPECT_DOUBLE_EQ(ev[0].point.contactRect.x, 46.0);
    EXPECT_DOUBLE_EQ(ev[0].point.contactRect.y, 57.0);
    EXPECT_DOUBLE_EQ(ev[0].point.contactRect.width, 8.0);
    EXPECT_FLOAT_EQ(ev[0].point.pressure, 0.7f);
    EXPECT_EQ(ev[1].type, EventType::Pressed);
    const std::uint32_t second = ev[1].point.pointerId;
    EXPECT_NE(second, first);
    EXPECT_EQ(ev[2].type, EventType::Moved);
    EXPECT_EQ(ev[2].point.pointerId, first);
    // The first finger's places x = 52 and x = 54 came in separate Qt events and are joined here.
    // The press of the second finger between them did not split the batch.
    ASSERT_EQ(ev[2].intermediatePoints->size(), 2u);
    EXPECT_EQ(ev[2].point.x, 54.0);
    EXPECT_EQ(ev[3].type, EventType::Released);
    // Each finger's release is followed directly by its own exit, before the other finger's
    // release. A lifted finger cannot hover, so its pointer ends with the contact.
    EXPECT_EQ(ev[4].type, EventType::Exited);
    EXPECT_EQ(ev[4].point.pointerId, first);
    EXPECT_EQ(ev[5].type, EventType::Released);
    EXPECT_EQ(ev[6].type, EventType::Exited);
    EXPECT_EQ(ev[6].point.pointerId, second);

    // The same Qt contact id later is a new pointer; a cancel ends every contact.
    Touch(QEvent::TouchBegin, {{0, QEventPoint::State::Pressed, {5, 5}}}, 20);
    EXPECT_NE(sink.events.back().point.pointerId, first);
    // The cancel event carries no points, so the contact to end has to come from what the adapter
    // remembers as down.
    Touch(QEvent::TouchCancel, {}, 21);
    EXPECT_EQ(sink.events.back().type, EventType::Canceled);
    EXPECT_FALSE(sink.events.back().point.isInContact);
}

// The mouse follows the same rule as the pen: only the first press and the last release change the
// contact. Left down, right down, a move, right up and left up become Pressed, one Moved with
// three points, and Released.
TEST_F(QtPointerAdapterTest, MouseButtonsPressOnceAndReleaseAtTheLast) {
    QtPointerAdapter adapter(window, sink);
    Mouse(QEvent::MouseButtonPress, {3, 4}, Qt::LeftButton, Qt::LeftButton, 1);
    Mouse(QEvent::MouseButtonPress, {3, 4}, Qt::RightButton, Qt::LeftButton | Qt::RightButton, 2);
    Mouse(QEvent::MouseMove, {6, 4}, Qt::NoButton, Qt::LeftButton | Qt::RightButton, 3);
    Mouse(QEvent::MouseButtonRelease, {6, 4}, Qt::RightButton, Qt::LeftButton, 4);
    Mouse(QEvent::MouseButtonRelease, {6, 4}, Qt::LeftButton, Qt::NoButton, 5);
    // A mouse event made from a touch is not the mouse.
    Mouse(QEvent::MouseButtonPress, {9, 9}, Qt::LeftButton, Qt::LeftButton, 6, &touch);

    const auto& ev = sink.events;
    // Three events also show that the press from the touch device added nothing. Were it passed
    // on, one finger would appear as two pointers, once as touch and once as mouse.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].type, EventType::Pressed);
    EXPECT_EQ(ev[0].point.pointerId, QtPointerAdapter::kMousePointerId);
    EXPECT_TRUE(ev[0].point.control);
    EXPECT_EQ(ev[1].type, EventType::Moved);
    // The points are the right button's press, the move and the right button's release, in that
    // order. The first therefore has the right button down and the last has it up, with the left
    // one held throughout.
    ASSERT_EQ(ev[1].intermediatePoints->size(), 3u);
    EXPECT_TRUE((*ev[1].intermediatePoints)[0].isRightButtonPressed);
    EXPECT_FALSE((*ev[1].intermediatePoints)[2].isRightButtonPressed);
    EXPECT_EQ(ev[2].type, EventType::Released);
    EXPECT_FALSE(ev[2].point.isInContact);
    EXPECT_EQ(ev[2].point.device->type, PointerDeviceType::Mouse);
}

// A contact that begins on the interface (x < 100 here) stays the
// interface's until it ends, also where it leaves the covered area; one that
// begins on the canvas reaches the sink whole. So does a wheel step by where it is.
TEST_F(QtPointerAdapterTest, ContactsThatBeginOnTheInterfaceAreNotTheCanvas) {
    QtPointerAdapter adapter(window, sink);
    // The predicate stands in for the interface's layout: x below 100 is covered, everything else
    // is canvas.
    adapter.SetInterfaceCovers([](QPointF at) { return at.x() < 100; });
    Mouse(QEvent::MouseButtonPress, {50, 10}, Qt::LeftButton, Qt::LeftButton, 1);
    // The pointer is at x = 300 now, outside the covered area, yet the contact began at x = 50 and
    // stays withheld. Deciding afresh for each event would give the canvas a move and a release
    // without a press.
    Mouse(QEvent::MouseMove, {300, 10}, Qt::NoButton, Qt::LeftButton, 2);
    Mouse(QEvent::MouseButtonRelease, {300, 10}, Qt::LeftButton, Qt::NoButton, 3);
    Mouse(QEvent::MouseMove, {60, 10}, Qt::NoButton, Qt::NoButton, 4);  // a hover over it
    Tablet(QEvent::TabletPress, pen, {20, 20}, 0.5, Qt::LeftButton, 5);
    Tablet(QEvent::TabletMove, pen, {220, 20}, 0.5, Qt::LeftButton, 6);
    Tablet(QEvent::TabletRelease, pen, {220, 20}, 0.0, Qt::NoButton, 7);
    // Moves wait for the event loop, so without this turn the check for no events could pass while
    // some were still queued.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sink.events.empty()) << sink.events.size() << " events reached the canvas";

    Mouse(QEvent::MouseButtonPress, {200, 10}, Qt::LeftButton, Qt::LeftButton, 8);
    // The reverse case: this move is over the covered area at x = 50, but its contact began at x =
    // 200, so the canvas still gets the move and the release that ends its stroke.
    Mouse(QEvent::MouseMove, {50, 10}, Qt::NoButton, Qt::LeftButton, 9);
    Mouse(QEvent::MouseButtonRelease, {50, 10}, Qt::LeftButton, Qt::NoButton, 10);
    QCoreApplication::processEvents();
    ASSERT_EQ(sink.events.size(), 3u);
    EXPECT_EQ(sink.events[0].type, EventType::Pressed);
    EXPECT_EQ(sink.events[2].type, EventType::Released);

    // A wheel over the interface scrolls the interface; over the canvas, the canvas.
    for (const double x : {50.0, 200.0}) {
        // The same notch is sent at x = 50 and at x = 200. A wheel step has no contact to belong
        // to, so its own position decides, and only the second reaches the sink.
        QWheelEvent wheel({x, 10}, {x, 10}, {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false, Qt::MouseEventNotSynthesized, &mouse);
        QCoreApplication::sendEvent(&window, &wheel);
    }
    ASSERT_EQ(sink.wheels.size(), 1u);
    EXPECT_DOUBLE_EQ(sink.wheels[0].x, 200.0);
}

// While a popup that closes on a press outside it is open, a contact that
// begins anywhere is the interface's to its end (the press closes the popup,
// nothing is painted); hovers still reach the canvas, and the next contact
// after the popup went is the canvas's again.
TEST_F(QtPointerAdapterTest, AContactBegunWhileAPopupTakesPressesIsNotTheCanvas) {
    QtPointerAdapter adapter(window, sink);
    bool popupOpen = true;
    // The flag is captured by reference, so the adapter sees each change the test makes. The
    // predicate ignores the position, since this popup takes a press wherever it lands.
    adapter.SetInterfaceTakesPresses([&popupOpen](QPointF) { return popupOpen; });
    Mouse(QEvent::MouseButtonPress, {200, 10}, Qt::LeftButton, Qt::LeftButton, 1);
    // The popup is gone before the move and the release arrive. They must stay withheld all the
    // same, so the answer given at the press has to be remembered until the contact ends.
    popupOpen = false;  // the press closed it
    Mouse(QEvent::MouseMove, {300, 10}, Qt::NoButton, Qt::LeftButton, 2);
    Mouse(QEvent::MouseButtonRelease, {300, 10}, Qt::LeftButton, Qt::NoButton, 3);
    popupOpen = true;
    Tablet(QEvent::TabletPress, pen, {220, 20}, 0.5, Qt::LeftButton, 4);
    Tablet(QEvent::TabletMove, pen, {240, 20}, 0.5, Qt::LeftButton, 5);
    Tablet(QEvent::TabletRelease, pen, {240, 20}, 0.0, Qt::NoButton, 6);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sink.events.empty()) << sink.events.size() << " events reached the canvas";

    // The popup is still open here. A hover begins no contact, so only the covering test could
    // hold it back, and none is set.
    Mouse(QEvent::MouseMove, {250, 10}, Qt::NoButton, Qt::NoButton, 7);  // a hover
    QCoreApplication::processEvents();
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].type, EventType::Moved);
    popupOpen = false;
    Mouse(QEvent::MouseButtonPress, {200, 10}, Qt::LeftButton, Qt::LeftButton, 8);
    Mouse(QEvent::MouseButtonRelease, {200, 10}, Qt::LeftButton, Qt::NoButton, 9);
    QCoreApplication::processEvents();
    // The hover from before is the first of the three. The press and release at x = 200 follow it,
    // which shows that no withheld state is left over from the earlier contacts.
    ASSERT_EQ(sink.events.size(), 3u);
    EXPECT_EQ(sink.events[1].type, EventType::Pressed);
    EXPECT_EQ(sink.events[2].type, EventType::Released);
}

// Another window taking the keyboard focus ends no contact: the pointer stays
// with the window it pressed in until its release (a stroke was once cut down
// to its first dab by a focus loss told just after its press). The window's
// hiding ends every pointer in contact.
TEST_F(QtPointerAdapterTest, TheWindowsHidingEndsEveryPointerInContactAndAFocusLossNone) {
    QtPointerAdapter adapter(window, sink);
    Tablet(QEvent::TabletPress, pen, {1, 1}, 0.5, Qt::LeftButton, 1);
    Mouse(QEvent::MouseMove, {7, 7}, Qt::NoButton, Qt::NoButton, 2);  // hovering: keeps going
    // Both ways Qt tells a window that it lost the focus are sent while the pen is down: the focus
    // event itself and the window's deactivation.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(&window, &focusOut);
    QEvent deactivated(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&window, &deactivated);
    Tablet(QEvent::TabletMove, pen, {2, 1}, 0.5, Qt::LeftButton, 3);
    QCoreApplication::processEvents();

    // This is a reference to the sink's vector, so the later size checks see events that arrive
    // after this line.
    const auto& ev = sink.events;
    // The three are the pen's press, the mouse's hover and the pen's move. The hover goes through
    // beside the pen because each pointer keeps its own state.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].type, EventType::Pressed);
    for (const auto& event : ev) {
        EXPECT_NE(event.type, EventType::CaptureLost) << "the focus loss ended a contact";
    }
    EXPECT_EQ(ev.back().type, EventType::Moved);
    EXPECT_TRUE(ev.back().point.isInContact);

    QEvent hidden(QEvent::Hide);
    QCoreApplication::sendEvent(&window, &hidden);
    // One event is added although two pointers are known: the pen is in contact and is ended,
    // while the hovering mouse has no contact to lose.
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[3].type, EventType::CaptureLost);
    EXPECT_EQ(ev[3].point.pointerId, ev[0].point.pointerId);
    EXPECT_FALSE(ev[3].point.isInContact);
    // The hide event has no position, so the lost contact reports the pen's last known place, x =
    // 2 from the move and not x = 1 from the press.
    EXPECT_EQ(ev[3].point.x, 2.0);

    // Nothing is left to lose.
    QCoreApplication::sendEvent(&window, &hidden);
    // The first hide already took the pen out of contact, so a second one finds nothing to end and
    // the count stays at four.
    EXPECT_EQ(sink.events.size(), 4u);
}

// Qt's angle units pass through unchanged, 120 for one notch, with the sign kept: -240 is two
// notches the other way. The axis with a nonzero angle decides the horizontal flag.
TEST_F(QtPointerAdapterTest, WheelStepsCarryNotchUnitsAxisAndModifiers) {
    QtPointerAdapter adapter(window, sink);
    struct WheelNotchCase {
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        int delta;
        bool horizontal;
    };
    const WheelNotchCase cases[] = {{{0, 120}, Qt::ControlModifier, 120, false},
                                    {{0, -240}, Qt::NoModifier, -240, false},
                                    {{120, 0}, Qt::ShiftModifier, 120, true}};
    quint64 ms = 10;
    for (const WheelNotchCase& c : cases) {
        QWheelEvent e({40.5, 30}, {40.5, 30}, {}, c.angle, Qt::NoButton, c.modifiers, Qt::NoScrollPhase,
                      false, Qt::MouseEventNotSynthesized, &mouse);
        e.setTimestamp(ms);
        QCoreApplication::sendEvent(&window, &e);
        ms += 10;
    }
    ASSERT_EQ(sink.wheels.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sink.wheels[i].delta, cases[i].delta);
        EXPECT_EQ(sink.wheels[i].horizontal, cases[i].horizontal);
        EXPECT_EQ(sink.wheels[i].control, cases[i].modifiers.testFlag(Qt::ControlModifier));
        EXPECT_EQ(sink.wheels[i].shift, cases[i].modifiers.testFlag(Qt::ShiftModifier));
        EXPECT_DOUBLE_EQ(sink.wheels[i].x, 40.5);
        // The steps are sent at 10, 20 and 30 ms, which gives 10,000, 20,000 and 30,000
        // microseconds.
        EXPECT_EQ(sink.wheels[i].timestamp, 10'000u * (i + 1));
    }
    EXPECT_TRUE(sink.events.empty());
}

// A hover and the wheel turned right after it, read in one batch before the
// queued moves go out: the move reaches the sink first, where the pointer
// was when the wheel turned (Alt with the wheel zooms about that place).
TEST_F(QtPointerAdapterTest, AWheelStepComesAfterTheMovesBeforeIt) {
    QtPointerAdapter adapter(window, sink);
    Mouse(QEvent::MouseMove, {120, 80}, Qt::NoButton, Qt::NoButton, 1);
    QWheelEvent e({120, 80}, {120, 80}, {}, {-120, 0}, Qt::NoButton, Qt::AltModifier, Qt::NoScrollPhase,
                  false, Qt::MouseEventNotSynthesized, &mouse);
    e.setTimestamp(2);
    // No loop turn runs between the move and the wheel, so the move is still queued at this point.
    // The wheel step has to push it out first, as a press or a release does.
    QCoreApplication::sendEvent(&window, &e);
    ASSERT_EQ(sink.wheels.size(), 1u);
    ASSERT_EQ(sink.eventsBeforeWheel[0], 1u) << "the wheel overtook the move before it";
    EXPECT_EQ(sink.events[0].type, EventType::Moved);
    EXPECT_DOUBLE_EQ(sink.events[0].point.x, 120.0);
    EXPECT_DOUBLE_EQ(sink.events[0].point.y, 80.0);
    // Nothing is left queued to come after it.
    QCoreApplication::processEvents();
    // If the wheel had sent the queued moves without emptying the queue, this loop turn would
    // deliver the same move again and the count would be 2.
    EXPECT_EQ(sink.events.size(), 1u);
}

// A press is delivered at once and not queued, so an empty sink right after sendEvent is enough to
// show that the press on the second window was ignored.
TEST_F(QtPointerAdapterTest, EventsOfOtherObjectsAreLeftAlone) {
    QtPointerAdapter adapter(window, sink);
    QWindow other;
    QMouseEvent e(QEvent::MouseButtonPress, {1, 1}, {1, 1}, {1, 1}, Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier, &mouse);
    QCoreApplication::sendEvent(&other, &e);
    EXPECT_TRUE(sink.events.empty());
}

}  // namespace
}  // namespace tamborelle::platform

namespace tamborelle::platform {
namespace {

// With touch gestures on, two fingers spreading and turning come out as one
// manipulation with the fingers' count, and a two-finger tap as a tap.
TEST_F(QtPointerAdapterTest, TouchContactsFeedTheGestureRecognizer) {
    QtPointerAdapter adapter(window, sink);
    std::uint64_t now = 0;
    // The recognizer reads the time from the test's own clock, so the durations it sees do not
    // depend on how fast the test runs.
    adapter.EnableTouchGestures(GestureSettings::Tap | GestureSettings::AnyManipulation, [&] { return now; });
    // Sets the clock in microseconds and returns the same moment in milliseconds for the Qt event.
    // As an argument it is evaluated before Touch runs, so clock and timestamp agree when the
    // adapter handles the contacts.
    auto at = [&](quint64 ms) {
        now = ms * 1000u;
        return ms;
    };
    using S = QEventPoint::State;
    Touch(QEvent::TouchBegin, {{0, S::Pressed, {100, 100}}}, at(10));
    // The second finger lands 80 units to the right of the first, which makes 80 the starting
    // distance and (140, 100) the centre.
    Touch(QEvent::TouchUpdate, {{0, S::Stationary, {100, 100}}, {1, S::Pressed, {180, 100}}}, at(12));
    // Spread to twice the distance about the same centre, then turn a quarter.
    Touch(QEvent::TouchUpdate, {{0, S::Updated, {80, 100}}, {1, S::Updated, {200, 100}}}, at(20));
    // The fingers are now at x = 60 and x = 220, so the distance is 160 and the scale 160 / 80 =
    // 2. The centre is still (60 + 220) / 2 = 140.
    Touch(QEvent::TouchUpdate, {{0, S::Updated, {60, 100}}, {1, S::Updated, {220, 100}}}, at(30));
    // The line from the first finger to the second pointed right and now points down the screen, a
    // turn of +90 degrees. The distance stays 160, so the scale stays 2, and the centre stays at
    // (140, 100).
    Touch(QEvent::TouchUpdate, {{0, S::Updated, {140, 20}}, {1, S::Updated, {140, 180}}}, at(40));
    Touch(QEvent::TouchEnd, {{0, S::Released, {140, 20}}, {1, S::Released, {140, 180}}}, at(600));
    adapter.TickGestures();
    ASSERT_FALSE(sink.updates.empty());
    EXPECT_EQ(sink.manipulationsStarted, 1);
    EXPECT_EQ(sink.manipulationsCompleted, 1);
    // The last update counts both fingers, so lifting them did not add an update with fewer
    // contacts.
    EXPECT_EQ(sink.updateContacts.back(), 2);
    const ManipulationUpdate& last = sink.updates.back();
    EXPECT_NEAR(last.cumulative.scale, 2.0, 1e-6);
    EXPECT_NEAR(last.cumulative.rotation, 90.0, 1e-6);
    EXPECT_NEAR(last.positionX, 140.0, 1e-6);
    EXPECT_NEAR(last.positionY, 100.0, 1e-6);
    EXPECT_EQ(last.deviceType, PointerDeviceType::Touch);
    // Tap is enabled as well, but fingers that took part in a manipulation must not be reported as
    // a tap when they lift.
    EXPECT_TRUE(sink.taps.empty());

    // Both fingers land and lift together 80 ms later without moving. That gives one tap with a
    // count of 2, not two taps, and starts no new manipulation.
    Touch(QEvent::TouchBegin, {{0, S::Pressed, {50, 50}}, {1, S::Pressed, {90, 50}}}, at(2000));
    Touch(QEvent::TouchEnd, {{0, S::Released, {50, 50}}, {1, S::Released, {90, 50}}}, at(2080));
    ASSERT_EQ(sink.taps.size(), 1u);
    EXPECT_EQ(sink.taps[0].contactCount, 2);
    EXPECT_EQ(sink.manipulationsStarted, 1);

    // Off again: contacts reach only the pointer events.
    adapter.EnableTouchGestures(GestureSettings::None);
    Touch(QEvent::TouchBegin, {{0, S::Pressed, {50, 50}}}, at(3000));
    Touch(QEvent::TouchEnd, {{0, S::Released, {50, 50}}}, at(3050));
    // One finger down and up in 50 ms at the same place would suit a tap, so the unchanged count
    // shows that the recognizer no longer gets the contacts.
    EXPECT_EQ(sink.taps.size(), 1u);
}

}  // namespace
}  // namespace tamborelle::platform
