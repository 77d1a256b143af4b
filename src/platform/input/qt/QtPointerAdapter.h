// Turns the canvas window's Qt tablet, touch, mouse and wheel events into plain
// pointer events: positions in DIP, microsecond timestamps, pressure, tilt,
// twist, barrel pressure, hover, eraser end, contact rectangle, buttons and
// modifiers, with devices described by kind, integration, size and
// capabilities. Event compression is off, and the moves of one event-loop turn
// are delivered per pointer as one batch of intermediate points.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/input/GestureRecognizer.h"
#include "platform/input/PlatformPointer.h"

class QInputDevice;
class QMouseEvent;
class QTabletEvent;
class QTouchEvent;
class QWheelEvent;

class QPointerEvent;

namespace tamborelle::platform {

class QtPointerAdapter final : public QObject {
  public:
    // The adapter watches window (through an application event filter, since
    // tablet proximity goes to the application) and delivers to sink, which
    // must outlive it.
    // Points the interface's own items cover (a page's popup over the
    // canvas): a mouse, pen or touch contact that begins there, with its moves
    // and its end, and a hover there, go to the interface, not to the canvas.
    void SetInterfaceCovers(std::function<bool(QPointF windowPosition)> covers) {
        covers_ = std::move(covers);
    }
    // Where a contact that begins is the interface's although nothing of it
    // is there: while a popup is open that closes on a press outside it, or a
    // dialog that blocks the window. The contact, moves and end, goes to the
    // interface; hovers and the wheel follow SetInterfaceCovers alone.
    void SetInterfaceTakesPresses(std::function<bool(QPointF windowPosition)> takes) {
        takesPresses_ = std::move(takes);
    }

    QtPointerAdapter(QWindow& window, PlatformPointerSink& sink);
    ~QtPointerAdapter() override;
    QtPointerAdapter(const QtPointerAdapter&) = delete;
    QtPointerAdapter& operator=(const QtPointerAdapter&) = delete;

    // Delivers the buffered moves now (otherwise done once per event-loop turn).
    void FlushMoves();

    // Feeds every touch contact also into a gesture recognizer of the given
    // settings (taps of one to three contacts) and delivers its
    // manipulations and taps to the sink. Inertia runs on a frame timer, or
    // through TickGestures. The clock (microseconds) is the steady clock when
    // empty. Settings 0 turns recognition off.
    void EnableTouchGestures(std::uint32_t settings, GestureClock clock = {});
    void TickGestures();
    GestureRecognizer* TouchGestures() { return gestures_.get(); }

    // The device record of a Qt input device.
    static PlatformPointerDevice DescribeDevice(const QInputDevice& device);

    static constexpr std::uint32_t kMousePointerId = 1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Whether the event is the interface's (see SetInterfaceCovers): press and
    // end begin and end a contact, hover is a move without one; grab is the
    // contact kind's own flag.
    bool ForInterface(const QPointerEvent& event, bool press, bool end, bool hover, bool& grab) const;
    std::function<bool(QPointF)> covers_;
    std::function<bool(QPointF)> takesPresses_;
    bool mouseGrab_ = false;
    bool tabletGrab_ = false;
    bool touchGrab_ = false;
    struct PendingMoves {
        PlatformPointerPoints points;
    };

    bool HandleTablet(QTabletEvent& event);
    bool HandleTouch(QTouchEvent& event);
    bool HandleMouse(QMouseEvent& event);
    bool HandleWheel(QWheelEvent& event);
    void LoseCapture();
    void FeedGestures(PlatformPointerEventType type, const PlatformPointerPoint& point);

    std::shared_ptr<const PlatformPointerDevice> DeviceRecord(const QInputDevice* device);
    std::uint32_t NewPointerId();
    void Deliver(PlatformPointerEventType type, const PlatformPointerPoint& point);
    void QueueMove(const PlatformPointerPoint& point);
    void FlushMovesOf(std::uint32_t pointerId);

    QPointer<QWindow> window_;
    PlatformPointerSink& sink_;
    std::uint32_t nextPointerId_ = kMousePointerId + 1;
    // Pen tools in range: (device, eraser end) to pointer id.
    std::map<std::pair<const QInputDevice*, bool>, std::uint32_t> penIds_;
    // Touch contacts: (device, Qt point id) to pointer id.
    std::map<std::pair<const QInputDevice*, int>, std::uint32_t> touchIds_;
    std::map<const QInputDevice*, std::shared_ptr<const PlatformPointerDevice>> devices_;
    // Pointers in contact, with their last point: capture loss ends them.
    std::map<std::uint32_t, PlatformPointerPoint> inContact_;
    std::map<std::uint32_t, PendingMoves> pending_;
    // Pens with a button (tip or barrel) down.
    std::set<std::uint32_t> penButtonsDown_;
    bool flushQueued_ = false;
    bool mouseInside_ = false;
    // Touch gesture recognition (empty when off).
    std::unique_ptr<GestureRecognizer> gestures_;
    QTimer gestureTimer_;
    int gestureContacts_ = 0;
};

// The attached devices, from Qt's device list.
class QtPointerDeviceSource final : public PlatformPointerDeviceSource {
  public:
    std::vector<PlatformPointerDevice> GetPointerDevices() const override;
    bool KeyboardPresent() const override;
};

}  // namespace tamborelle::platform
