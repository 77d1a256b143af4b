/*
 * Wraps a repeating QTimer whose timeout runs the stored callback from the event loop of the
 * timer's thread.
 */
#include "markup/InterfaceTimer.h"

namespace tamborelle::markup {

InterfaceTimer::InterfaceTimer(std::chrono::milliseconds interval, std::function<void()> tick,
                               QObject* parent)
    : QObject(parent), tick_(std::move(tick)) {
    // Qt's default coarse timer may be off by about 5% of the interval.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Calling an empty std::function would throw.
        if (tick_) {
            tick_();
        }
    });
}

void InterfaceTimer::SetInterval(std::chrono::milliseconds interval) {
    const bool running = timer_.isActive();
    timer_.setInterval(interval);
    if (running) {
        timer_.start();
    }
}

void InterfaceTimer::Start() {
    timer_.start();
}

void InterfaceTimer::Stop() {
    timer_.stop();
}

}  // namespace tamborelle::markup
