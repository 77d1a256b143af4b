// A timer of the interface thread: ticks every interval while enabled. Start
// restarts the interval from now; changing the interval of a running timer
// restarts it too; Stop disables it and no tick follows.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace tamborelle::markup {

class InterfaceTimer final : public QObject {
    Q_OBJECT
  public:
    explicit InterfaceTimer(std::chrono::milliseconds interval, std::function<void()> tick,
                            QObject* parent = nullptr);

    std::chrono::milliseconds Interval() const { return std::chrono::milliseconds(timer_.interval()); }
    void SetInterval(std::chrono::milliseconds interval);
    bool IsEnabled() const { return timer_.isActive(); }
    void Start();
    void Stop();

  private:
    QTimer timer_;
    std::function<void()> tick_;
};

}  // namespace tamborelle::markup
