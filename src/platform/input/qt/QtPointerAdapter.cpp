// Qt events to plain pointer events: ids per pen tool in range, per touch
// contact and for the mouse; batching of moves; capture loss when the window hides.
#include "platform/input/qt/QtPointerAdapter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputDevice>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScreen>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace tamborelle::platform {

namespace {

// Watches the application's events, picks out those of one window and turns them into sink calls
// with a pointer id per mouse, pen tool or finger. The event filter first settles whether the
// interface keeps the event, then hands it to the handler of its kind, which fills a point and
// either delivers it at once or queues it as a move. An immediate event first flushes the queued
// moves of its own pointer, so the sink gets a pointer's events in order. The map of pointers in
// contact is shared by mouse presses, touch cancels and capture loss. Touch points can also drive
// a gesture recognizer, whose results go to the same sink.
constexpr double kDipPerMillimetre = 96.0 / 25.4;

// Kinds without a case of their own count as a mouse, an unknown device and even a keyboard among
// them; a caller that wants pointers only has to leave keyboards out beforehand.
PointerDeviceType TypeOf(QInputDevice::DeviceType type) {
    switch (type) {
        case QInputDevice::DeviceType::Stylus:
        case QInputDevice::DeviceType::Airbrush:
        case QInputDevice::DeviceType::Puck:
            return PointerDeviceType::Pen;
        case QInputDevice::DeviceType::TouchScreen:
        case QInputDevice::DeviceType::TouchPad:
            return PointerDeviceType::Touch;
        default:
            return PointerDeviceType::Mouse;
    }
}

// Qt stamps input in milliseconds, so 5 becomes 5000 and the result moves in steps of 1000.
// Several points of one batch can therefore carry the same time.
std::uint64_t Microseconds(const QInputEvent& event) {
    return static_cast<std::uint64_t>(event.timestamp()) * 1000u;
}

void ReadModifiers(const QInputEvent& event, PlatformPointerPoint& point) {
    const Qt::KeyboardModifiers m = event.modifiers();
    point.shift = m.testFlag(Qt::ShiftModifier);
    point.control = m.testFlag(Qt::ControlModifier);
    point.alt = m.testFlag(Qt::AltModifier);
}

void ReadButtons(Qt::MouseButtons buttons, PlatformPointerPoint& point) {
    point.isLeftButtonPressed = buttons.testFlag(Qt::LeftButton);
    point.isMiddleButtonPressed = buttons.testFlag(Qt::MiddleButton);
    point.isRightButtonPressed = buttons.testFlag(Qt::RightButton);
}

// Twist in [0, 360) from Qt's -180..180 rotation.
float TwistDegrees(qreal rotation) {
    // fmod keeps the sign of its argument: 450 gives 90, while -90 stays -90 and needs the added
    // 360 to become 270.
    double r = std::fmod(static_cast<double>(rotation), 360.0);
    if (r < 0.0) {
        r += 360.0;
    }
    return static_cast<float>(r);
}

}  // namespace

// The application object must exist before the adapter is built, since the filter is installed on
// it. The attributes hold for the whole application, not for this window alone, and the destructor
// does not set them back.
QtPointerAdapter::QtPointerAdapter(QWindow& window, PlatformPointerSink& sink)
    : window_(&window), sink_(sink) {
    // Every intermediate point matters to the stroke; nothing may be merged,
    // and pens and touches must not come back as synthesized mouse events.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
    QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTabletEvents, false);
    QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, false);
    // Proximity events go to the application, not to the window.
    QCoreApplication::instance()->installEventFilter(this);
}

QtPointerAdapter::~QtPointerAdapter() {
    // At shutdown the application object may be gone before the adapter; there is then no filter
    // left to remove.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

PlatformPointerDevice QtPointerAdapter::DescribeDevice(const QInputDevice& device) {
    PlatformPointerDevice d;
    d.type = TypeOf(device.type());
    // Qt does not say whether a pen digitizer is built into the display; a
    // touch screen always is.
    d.isIntegrated = device.type() == QInputDevice::DeviceType::TouchScreen;
    const auto* pointing = qobject_cast<const QPointingDevice*>(&device);
    // A device that reports no maximum still counts as one contact: 0 is raised to 1, and so is a
    // device that is not a pointing device.
    d.maxContacts = pointing ? static_cast<std::uint32_t>(std::max(1, pointing->maximumPoints())) : 1u;
    QRect area = device.availableVirtualGeometry();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A device that names no area of its own is taken to span the whole virtual desktop of the
    // primary screen. Without a screen the rectangle stays empty.
    if (area.isEmpty() && screen) {
        area = screen->virtualGeometry();
    }
    d.screenRect = {static_cast<double>(area.x()), static_cast<double>(area.y()),
                    static_cast<double>(area.width()), static_cast<double>(area.height())};
    // Only a touch screen gets a physical size, read from the primary screen and converted to DIP:
    // a width of 254 mm gives 254 * 96 / 25.4 = 960. For other devices physicalRect keeps its
    // default.
    if (d.isIntegrated && screen) {
        const QSizeF mm = screen->physicalSize();
        d.physicalRect = {0.0, 0.0, mm.width() * kDipPerMillimetre, mm.height() * kDipPerMillimetre};
    }
    const QInputDevice::Capabilities caps = device.capabilities();
    d.hasPressure = caps.testFlag(QInputDevice::Capability::Pressure);
    d.hasXTilt = caps.testFlag(QInputDevice::Capability::XTilt);
    d.hasYTilt = caps.testFlag(QInputDevice::Capability::YTilt);
    d.hasTwist = caps.testFlag(QInputDevice::Capability::Rotation);
    d.hasBarrelPressure = caps.testFlag(QInputDevice::Capability::TangentialPressure);
    // Hover is claimed only for pens, even if another kind of device reports a z position.
    d.hasHover = d.type == PointerDeviceType::Pen && caps.testFlag(QInputDevice::Capability::ZPosition);
    // Qt normalises pressure to 0..1 and tangential pressure to -1..1; the
    // range of the z axis is not known, so hover stays unmeasured.
    d.pressureMin = 0.0f;
    d.pressureMax = 1.0f;
    d.barrelMin = -1.0f;
    d.barrelMax = 1.0f;
    return d;
}

std::shared_ptr<const PlatformPointerDevice> QtPointerAdapter::DeviceRecord(const QInputDevice* device) {
    // The lookup creates an empty slot for a device seen for the first time, and the test below
    // fills it. Later points share that record, so a device is described once here. Null is a
    // valid key too and gets a default record, so callers need not check the device they pass.
    auto& record = devices_[device];
    if (!record) {
        record = std::make_shared<const PlatformPointerDevice>(device ? DescribeDevice(*device)
                                                                      : PlatformPointerDevice{});
    }
    return record;
}

std::uint32_t QtPointerAdapter::NewPointerId() {
    // The counter starts one above the mouse's fixed id, so the first pen or finger gets 2 and the
    // next 3.
    return nextPointerId_++;
}

void QtPointerAdapter::EnableTouchGestures(std::uint32_t settings, GestureClock clock) {
    // The timer stops and the count returns to zero before the recognizer is dropped or replaced,
    // so a new one does not inherit ticks or fingers from the old one.
    gestureTimer_.stop();
    gestureContacts_ = 0;
    if (settings == GestureSettings::None) {
        gestures_.reset();
        return;
    }
    if (!clock) {
        // The steady clock never jumps back when the system time is set, which matters for speeds
        // and inertia worked out from time differences. A caller's own clock must count
        // microseconds as well.
        clock = [] {
            return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                  std::chrono::steady_clock::now().time_since_epoch())
                                                  .count());
        };
    }
    gestures_ = std::make_unique<GestureRecognizer>(std::move(clock));
    gestures_->SetSettings(settings);
    gestures_->SetTapContactCounts(1, 3);
    GestureHandlers handlers;
    handlers.manipulationStarted = [this](const ManipulationStartedEvent& e) {
        sink_.OnManipulationStarted(e);
    };
    // The finger count is read when the update arrives, not when the handler is set up.
    // FeedGestures therefore has to keep it right around its calls into the recognizer.
    handlers.manipulationUpdated = [this](const ManipulationUpdate& e) {
        sink_.OnManipulationUpdated(e, gestureContacts_);
    };
    handlers.manipulationCompleted = [this](const ManipulationCompletedEvent& e) {
        sink_.OnManipulationCompleted(e);
    };
    handlers.tapped = [this](const TappedEvent& e) { sink_.OnTapped(e); };
    gestures_->SetHandlers(std::move(handlers));
    // 16 ms gives about 60 ticks a second. The timer is only prepared here; the first touch that
    // makes the recognizer active starts it.
    gestureTimer_.setInterval(16);
    QObject::connect(
        &gestureTimer_, &QTimer::timeout, this, [this] { TickGestures(); }, Qt::UniqueConnection);
}

// Advances the inertia by one step and stops the timer once the recognizer is idle, so no ticks
// run between gestures. FeedGestures starts it again. A call with recognition off does nothing.
void QtPointerAdapter::TickGestures() {
    if (!gestures_) {
        return;
    }
    gestures_->ProcessInertia();
    if (!gestures_->IsActive()) {
        gestureTimer_.stop();
    }
}

void QtPointerAdapter::FeedGestures(PlatformPointerEventType type, const PlatformPointerPoint& point) {
    if (!gestures_) {
        return;
    }
    switch (type) {
        case PlatformPointerEventType::Pressed:
            // The count goes up before the recognizer sees the new finger and comes down only
            // after it has seen the finger lift. An update sent from within either call thus still
            // includes that finger.
            ++gestureContacts_;
            gestures_->ProcessDownEvent(point);
            break;
        case PlatformPointerEventType::Moved:
            gestures_->ProcessMoveEvents({point});
            break;
        case PlatformPointerEventType::Released:
            gestures_->ProcessUpEvent(point);
            // The floor of zero is for a finger that was down when EnableTouchGestures reset the
            // count: its release would otherwise leave -1 and make later counts one too low.
            gestureContacts_ = std::max(0, gestureContacts_ - 1);
            break;
        default:
            break;
    }
    // Starting a running QTimer begins its interval anew. Without the isActive test, moves
    // arriving faster than every 16 ms would keep pushing the tick back.
    if (gestures_->IsActive() && !gestureTimer_.isActive()) {
        gestureTimer_.start();
    }
}

void QtPointerAdapter::Deliver(PlatformPointerEventType type, const PlatformPointerPoint& point) {
    // Moves still queued for this pointer happened earlier and must go first, or a release could
    // overtake the end of its own stroke. Other pointers' moves stay queued.
    FlushMovesOf(point.pointerId);
    if (point.isInContact) {
        inContact_[point.pointerId] = point;
    } else {
        inContact_.erase(point.pointerId);
    }
    sink_.OnPointerEvent(PlatformPointerEvent{type, point, nullptr});
}

void QtPointerAdapter::QueueMove(const PlatformPointerPoint& point) {
    // The contact map is updated when the move is queued, not when it is delivered, because
    // HandleMouse and LoseCapture read it in between and need the newest state.
    if (point.isInContact) {
        inContact_[point.pointerId] = point;
    } else {
        inContact_.erase(point.pointerId);
    }
    pending_[point.pointerId].points.push_back(point);
    // The first move of a turn books a single flush and the following ones only append: five moves
    // of one pointer give one queued call and one event with five points. The adapter is the
    // context object, so a flush still waiting when it is destroyed is dropped.
    if (!flushQueued_) {
        flushQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the flush, so a move queued while the sink is being called can
                // book a flush of its own.
                flushQueued_ = false;
                FlushMoves();
            },
            Qt::QueuedConnection);
    }
}

void QtPointerAdapter::FlushMovesOf(std::uint32_t pointerId) {
    const auto it = pending_.find(pointerId);
    if (it == pending_.end()) {
        return;
    }
    // The points leave the map and their entry is erased before the sink is called. The sink may
    // then cause new moves to be queued for the same pointer without disturbing this batch or an
    // iterator in use.
    auto points = std::make_shared<PlatformPointerPoints>(std::move(it->second.points));
    pending_.erase(it);
    if (points->empty()) {
        return;
    }
    // The event's main point is the newest of the batch, and the list holds all of them, that one
    // included. Braced initialisers are evaluated left to right, so back() is read before points
    // is moved from.
    PlatformPointerEvent event{PlatformPointerEventType::Moved, points->back(), std::move(points)};
    sink_.OnPointerEvent(event);
}

void QtPointerAdapter::FlushMoves() {
    // Each round starts again from begin(), since the flush erases the entry it handled. Pointers
    // go out in ascending id, the mouse first; across pointers the order is not that of time.
    while (!pending_.empty()) {
        FlushMovesOf(pending_.begin()->first);
    }
}

// Ends every pointer in contact. Queued moves go out first, so none of them can reach the sink
// after the loss.
void QtPointerAdapter::LoseCapture() {
    FlushMoves();
    // The loop runs over a local copy of the contacts, so sink calls that change the member map
    // cannot upset it. The clear is needed because a moved-from map has no guaranteed content.
    const auto lost = std::move(inContact_);
    inContact_.clear();
    for (auto [id, point] : lost) {
        point.isInContact = false;
        point.isLeftButtonPressed = point.isMiddleButtonPressed = point.isRightButtonPressed = false;
        sink_.OnPointerEvent(PlatformPointerEvent{PlatformPointerEventType::CaptureLost, point, nullptr});
        // With its id forgotten, a finger still on the glass is ignored by HandleTouch until it is
        // lifted and pressed again. The pen keeps its id, but its next button press counts as a
        // first one.
        std::erase_if(touchIds_, [id = id](const auto& entry) { return entry.second == id; });
        penButtonsDown_.erase(id);
    }
}

bool QtPointerAdapter::HandleTablet(QTabletEvent& event) {
    const QPointingDevice* device = event.pointingDevice();
    // The eraser end is part of the key, so the two ends of one pen on the same device are
    // separate pointers with their own ids.
    const bool eraser = device && device->pointerType() == QPointingDevice::PointerType::Eraser;
    const auto key = std::make_pair(static_cast<const QInputDevice*>(device), eraser);
    const QEvent::Type type = event.type();

    // Whichever event comes first creates the id, so a pen already in range when the adapter
    // starts is picked up at its first move or press, without an Entered. A leave from a tool that
    // was never seen is swallowed and reported to nobody.
    auto idIt = penIds_.find(key);
    if (idIt == penIds_.end()) {
        if (type == QEvent::TabletLeaveProximity) {
            return true;
        }
        // A new entry into range is a new pointer.
        idIt = penIds_.emplace(key, NewPointerId()).first;
    }

    PlatformPointerPoint point;
    point.pointerId = idIt->second;
    point.timestamp = Microseconds(event);
    point.x = event.position().x();
    point.y = event.position().y();
    point.isEraser = eraser;
    point.isInRange = type != QEvent::TabletLeaveProximity;
    point.pressure = static_cast<float>(event.pressure());
    point.xTilt = static_cast<float>(event.xTilt());
    point.yTilt = static_cast<float>(event.yTilt());
    point.twist = TwistDegrees(event.rotation());
    point.barrelPressure = static_cast<float>(event.tangentialPressure());
    point.hoverHeight = static_cast<float>(event.z());
    point.contactRect = {point.x, point.y, 1.0, 1.0};
    ReadButtons(event.buttons(), point);
    ReadModifiers(event, point);
    // The tip is the left button; barrel buttons alone hover.
    point.isInContact = point.isLeftButtonPressed && type != QEvent::TabletLeaveProximity;
    point.device = DeviceRecord(device);

    switch (type) {
        case QEvent::TabletEnterProximity:
            Deliver(PlatformPointerEventType::Entered, point);
            break;
        case QEvent::TabletPress:
            // Only the first button down presses; more buttons are moves.
            if (penButtonsDown_.insert(point.pointerId).second) {
                Deliver(PlatformPointerEventType::Pressed, point);
            } else {
                QueueMove(point);
            }
            break;
        case QEvent::TabletMove:
            QueueMove(point);
            break;
        case QEvent::TabletRelease:
            // Mirrors the press: with tip and barrel down, letting go of one leaves a button set
            // and queues a move, and only letting go of the last one delivers Released.
            if (event.buttons() == Qt::NoButton) {
                penButtonsDown_.erase(point.pointerId);
                Deliver(PlatformPointerEventType::Released, point);
            } else {
                QueueMove(point);
            }
            break;
        case QEvent::TabletLeaveProximity:
            penButtonsDown_.erase(point.pointerId);
            Deliver(PlatformPointerEventType::Exited, point);
            penIds_.erase(idIt);
            break;
        default:
            return false;
    }
    event.accept();
    return true;
}

bool QtPointerAdapter::HandleTouch(QTouchEvent& event) {
    const QInputDevice* device = event.pointingDevice();
    const auto record = DeviceRecord(device);
    if (event.type() == QEvent::TouchCancel) {
        // Moves made before the cancel are delivered ahead of it, for all pointers.
        FlushMoves();
        for (auto it = touchIds_.begin(); it != touchIds_.end();) {
            // A cancel ends only the contacts of the device that sent it; fingers on another touch
            // device go on.
            if (it->first.first != device) {
                ++it;
                continue;
            }
            PlatformPointerPoint point;
            // The cancel event is not asked for positions. The contact's last known point supplies
            // them, and the id, time and contact state are then overwritten.
            const auto last = inContact_.find(it->second);
            if (last != inContact_.end()) {
                point = last->second;
            }
            point.pointerId = it->second;
            point.timestamp = Microseconds(event);
            point.isInContact = false;
            point.isLeftButtonPressed = false;
            point.device = record;
            Deliver(PlatformPointerEventType::Canceled, point);
            it = touchIds_.erase(it);
        }
        if (gestures_) {
            // The recognizer is told to finish too, since no releases will follow to bring its
            // contacts and the count back down.
            gestures_->CompleteGesture();
            gestureContacts_ = 0;
        }
        event.accept();
        return true;
    }

    for (const QEventPoint& contact : event.points()) {
        const auto key = std::make_pair(device, contact.id());
        const QEventPoint::State state = contact.state();
        auto idIt = touchIds_.find(key);
        if (idIt == touchIds_.end()) {
            if (state != QEventPoint::State::Pressed) {
                continue;  // a contact that began before the adapter was watching
            }
            idIt = touchIds_.emplace(key, NewPointerId()).first;
        }
        PlatformPointerPoint point;
        point.pointerId = idIt->second;
        point.timestamp = Microseconds(event);
        point.x = contact.position().x();
        point.y = contact.position().y();
        point.pressure = static_cast<float>(contact.pressure());
        const QSizeF d = contact.ellipseDiameters();
        // Qt gives the contact's centre and diameters, the rectangle wants its corner: a 10 by 6
        // ellipse at (100, 50) becomes 95, 47, 10, 6.
        point.contactRect = {point.x - d.width() / 2.0, point.y - d.height() / 2.0, d.width(), d.height()};
        point.isInContact = state != QEventPoint::State::Released;
        // A finger has no buttons, so its contact is reported as the left button, the same way a
        // pen tip or the main mouse button shows up.
        point.isLeftButtonPressed = point.isInContact;
        ReadModifiers(event, point);
        point.device = record;
        switch (state) {
            case QEventPoint::State::Pressed:
                Deliver(PlatformPointerEventType::Pressed, point);
                FeedGestures(PlatformPointerEventType::Pressed, point);
                break;
            case QEventPoint::State::Updated:
                QueueMove(point);
                // The recognizer gets the move at once while the sink gets it with the batch, so a
                // manipulation update can reach the sink ahead of the moves that caused it.
                FeedGestures(PlatformPointerEventType::Moved, point);
                break;
            case QEventPoint::State::Released:
                // The order is fixed: the release closes the stroke, the recognizer sees the lift,
                // and only then does the pointer go out of range and exit. The id is erased last,
                // since the point still carries it.
                Deliver(PlatformPointerEventType::Released, point);
                FeedGestures(PlatformPointerEventType::Released, point);
                // A lifted finger leaves: its id is never used again.
                point.isInRange = false;
                Deliver(PlatformPointerEventType::Exited, point);
                touchIds_.erase(idIt);
                break;
            // A finger that rests while another one moves is listed as stationary; nothing about
            // it changed, so no point is sent.
            default:
                break;
        }
    }
    event.accept();
    return true;
}

bool QtPointerAdapter::HandleMouse(QMouseEvent& event) {
    const QPointingDevice* device = event.pointingDevice();
    // Mouse events made from touches or pens arrive through their own paths.
    if (device && device->type() != QInputDevice::DeviceType::Mouse) {
        event.accept();
        return true;
    }
    PlatformPointerPoint point;
    point.pointerId = kMousePointerId;
    point.timestamp = Microseconds(event);
    point.x = event.position().x();
    point.y = event.position().y();
    // A mouse measures no pressure, so each of its points carries the same middle value.
    point.pressure = 0.5f;
    point.contactRect = {point.x, point.y, 1.0, 1.0};
    ReadButtons(event.buttons(), point);
    ReadModifiers(event, point);
    point.isInContact = event.buttons() != Qt::NoButton;
    point.device = DeviceRecord(device);

    // Read before the switch, because both Deliver and QueueMove update the contact map with the
    // new point.
    const bool wasInContact = inContact_.count(kMousePointerId) != 0;
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Only the first button starts a press; more buttons are moves.
            if (wasInContact) {
                QueueMove(point);
            } else {
                Deliver(PlatformPointerEventType::Pressed, point);
            }
            break;
        case QEvent::MouseButtonRelease:
            // buttons() holds what is still down after the release: with left and right down,
            // lifting right leaves left and queues a move; lifting left as well delivers Released.
            if (point.isInContact) {
                QueueMove(point);
            } else {
                Deliver(PlatformPointerEventType::Released, point);
            }
            break;
        case QEvent::MouseMove:
            QueueMove(point);
            break;
        default:
            return false;
    }
    event.accept();
    return true;
}

bool QtPointerAdapter::HandleWheel(QWheelEvent& event) {
    // Touchpads send pixel deltas as well; the angle delta is there for both.
    const QPoint angle = event.angleDelta();
    // An event without an angle has nothing to turn into a wheel step. It is still consumed, so it
    // does not travel on to the window.
    if (angle.isNull()) {
        event.accept();
        return true;
    }
    // The moves queued before the wheel reach the sink first: Alt with the
    // wheel turns the dial, whose zoom goes about where the pointer last
    // hovered, and a busy program reads a move and the wheel after it in
    // one batch, before the queued moves' delivery.
    FlushMoves();
    PlatformWheelEvent wheel;
    wheel.timestamp = Microseconds(event);
    wheel.x = event.position().x();
    wheel.y = event.position().y();
    // The vertical part wins: an angle of (30, 120) gives a vertical delta of 120 and drops the
    // 30, and only (120, 0) counts as horizontal.
    wheel.horizontal = angle.y() == 0;
    wheel.delta = wheel.horizontal ? angle.x() : angle.y();
    const Qt::KeyboardModifiers m = event.modifiers();
    wheel.shift = m.testFlag(Qt::ShiftModifier);
    wheel.control = m.testFlag(Qt::ControlModifier);
    wheel.alt = m.testFlag(Qt::AltModifier);
    sink_.OnWheelEvent(wheel);
    event.accept();
    return true;
}

// Decides who owns an event. The function is const, yet it changes the caller's flag through grab,
// and each kind of contact must pass its own flag so that a pen on a popup does not take the mouse
// with it.
bool QtPointerAdapter::ForInterface(const QPointerEvent& event, bool press, bool end, bool hover,
                                    bool& grab) const {
    // Asked only where the answer is used: a press and a hover (not every move of a stroke).
    const bool covered = (press || hover) && covers_ && !event.points().isEmpty() &&
                         covers_(event.points().front().position());
    // A press always sets the flag anew, to false as well as to true. Only the event's first point
    // is asked about, so for touch the first finger decides and fingers added later follow it.
    if (press) {
        grab = covered || (takesPresses_ && !event.points().isEmpty() &&
                           takesPresses_(event.points().front().position()));
    }
    // A contact that began on the interface stays there until it ends; a
    // hover goes where it is.
    const bool interface = grab || (hover && covered);
    // The flag is cleared only after the answer is worked out, so the release that ends a contact
    // on a popup still goes to the popup and the next event starts free.
    if (end) {
        grab = false;
    }
    return interface;
}

// Returning true stops the event here; false lets it travel on to the window and the interface.
// The filter sits on the application and sees events for all its objects, so it must return false
// for whatever it does not own.
bool QtPointerAdapter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Proximity events are addressed to the application object and would fail the window test
    // below, so they are handled before it.
    if (type == QEvent::TabletEnterProximity || type == QEvent::TabletLeaveProximity) {
        return HandleTablet(*static_cast<QTabletEvent*>(event));
    }
    // window_ turns null by itself when the window is destroyed; from then on events pass through
    // untouched.
    if (!window_ || watched != window_.data()) {
        return false;
    }
    switch (type) {
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease: {
            auto& tablet = *static_cast<QTabletEvent*>(event);
            const bool hover = type == QEvent::TabletMove && tablet.buttons() == Qt::NoButton;
            return ForInterface(tablet, type == QEvent::TabletPress, type == QEvent::TabletRelease, hover,
                                tabletGrab_)
                       ? false
                       : HandleTablet(tablet);
        }
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            auto& touch = *static_cast<QTouchEvent*>(event);
            // Touch has no hover, hence the fixed false. TouchBegin comes once for a whole group
            // of fingers, and the flag holds until the last one is lifted or the touch is
            // cancelled.
            return ForInterface(touch, type == QEvent::TouchBegin,
                                type == QEvent::TouchEnd || type == QEvent::TouchCancel, false, touchGrab_)
                       ? false
                       : HandleTouch(touch);
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto& mouse = *static_cast<QMouseEvent*>(event);
            const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
            // Letting go of one button while another is held does not end the contact, so the
            // interface keeps it until buttons() is empty.
            const bool end = type == QEvent::MouseButtonRelease && mouse.buttons() == Qt::NoButton;
            const bool hover = !press && !end && mouse.buttons() == Qt::NoButton;
            return ForInterface(mouse, press, end, hover, mouseGrab_) ? false : HandleMouse(mouse);
        }
        case QEvent::Wheel: {
            // A wheel over a popup scrolls the popup, not the canvas beneath.
            auto& wheel = *static_cast<QWheelEvent*>(event);
            return covers_ && covers_(wheel.position()) ? false : HandleWheel(wheel);
        }
        case QEvent::Enter: {
            mouseInside_ = true;
            PlatformPointerPoint point;
            point.pointerId = kMousePointerId;
            // The event does not say which device caused it, so the primary pointing device stands
            // for the mouse; if there is none, DeviceRecord gives the default record.
            point.device = DeviceRecord(QPointingDevice::primaryPointingDevice());
            Deliver(PlatformPointerEventType::Entered, point);
            return false;
        }
        case QEvent::Leave: {
            // A leave counts only after an enter, so the sink gets no Exited without an Entered
            // before it.
            if (!mouseInside_) {
                return false;
            }
            mouseInside_ = false;
            PlatformPointerPoint point;
            // If a button was still down, the exit takes over its last position and modifiers, and
            // Deliver then removes the mouse from the contact map.
            const auto last = inContact_.find(kMousePointerId);
            if (last != inContact_.end()) {
                point = last->second;
                point.isInContact = false;
            }
            point.pointerId = kMousePointerId;
            point.device = DeviceRecord(QPointingDevice::primaryPointingDevice());
            Deliver(PlatformPointerEventType::Exited, point);
            return false;
        }
        case QEvent::Hide:
            // The window went away: no pointer goes on in it. A loss of the
            // keyboard focus ends nothing: the pointer stays with the window
            // it pressed in until its release (the window system holds it
            // there), and a focus loss told late, just after a press, once
            // cut that stroke down to its first dab.
            LoseCapture();
            return false;
        default:
            return false;
    }
}

std::vector<PlatformPointerDevice> QtPointerDeviceSource::GetPointerDevices() const {
    std::vector<PlatformPointerDevice> devices;
    for (const QInputDevice* device : QInputDevice::devices()) {
        // Keyboards have to be skipped here, because DescribeDevice would otherwise report them as
        // mice.
        if (device->type() == QInputDevice::DeviceType::Keyboard) {
            continue;
        }
        // Each call describes the devices afresh instead of using an adapter's cached records, so
        // the list follows devices being plugged in and removed.
        devices.push_back(QtPointerAdapter::DescribeDevice(*device));
    }
    return devices;
}

bool QtPointerDeviceSource::KeyboardPresent() const {
    for (const QInputDevice* device : QInputDevice::devices()) {
        if (device->type() == QInputDevice::DeviceType::Keyboard) {
            return true;
        }
    }
    return false;
}

}  // namespace tamborelle::platform
