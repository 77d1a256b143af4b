// Posting calls to the interface thread through Qt's event queue.
#include "platform/quick/QtDispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <exception>

#include "platform/diagnostics/FailureReport.h"

namespace tamborelle::platform {
namespace {

// Registered at run time, so that the number cannot clash with other registered event types in the
// process.
const QEvent::Type kCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Carries one call through the queue. Deleting the event destroys the call and what it captured,
// whether it ran or not.
class CallEvent final : public QEvent {
  public:
    explicit CallEvent(std::function<void()> call) : QEvent(kCallEvent), call_(std::move(call)) {}
    void Run() {
        try {
            call_();
        } catch (...) {
            ReportUnhandledException("A call posted to the interface thread", std::current_exception());
        }
    }

  private:
    std::function<void()> call_;
};

}  // namespace

class QtDispatcher::Receiver final : public QObject {
  public:
    // The type test is what makes the cast valid: only CallEvent is built with kCallEvent here.
    // Other events take QObject's usual way.
    bool event(QEvent* event) override {
        if (event->type() == kCallEvent) {
            static_cast<CallEvent*>(event)->Run();
            return true;
        }
        return QObject::event(event);
    }
};

QtDispatcher::QtDispatcher() : receiver_(std::make_unique<Receiver>()) {}

QtDispatcher::~QtDispatcher() = default;

void QtDispatcher::Post(DispatchPriority priority, std::function<void()> call) {
    // Qt takes the event and deletes it after delivery (or with the receiver).
    QCoreApplication::postEvent(
        receiver_.get(), new CallEvent(std::move(call)),
        priority == DispatchPriority::High ? Qt::HighEventPriority : Qt::NormalEventPriority);
}

// Only call events are removed, so other events queued for the receiver stay. Qt deletes the
// removed ones, which destroys their calls without running them.
void QtDispatcher::DropPending() {
    QCoreApplication::removePostedEvents(receiver_.get(), kCallEvent);
}

// The receiver lives in the thread that constructed the dispatcher, and that is the thread
// compared here.
bool QtDispatcher::HasThreadAccess() const {
    return QThread::currentThread() == receiver_->thread();
}

}  // namespace tamborelle::platform
