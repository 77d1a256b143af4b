// What the page benchmarks share: the application object, the process's
// resident memory and a watch for a window's next swapped frame.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace tamborelle::bench {

// The program's one application object (offscreen unless the caller chose a platform).
inline QGuiApplication& BenchApp() {
    static int argc = 1;
    static char name[] = "pages_bench";
    static char* argv[] = {name, nullptr};
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_QUICK_BACKEND", "software", 1);
    }
    // Never destroyed: Qt Quick Controls' exit routines must not run after static destructors.
    static auto* app = new QGuiApplication(argc, argv);
    return *app;
}

inline long ResidentKilobytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return resident * 4;
}

// Watches a window for its next swapped frame from the moment it is made.
class FrameWatch {
  public:
    explicit FrameWatch(QQuickWindow& window)
        : window_(window),
          connection_(QObject::connect(&window, &QQuickWindow::frameSwapped, [this] { swapped_ = true; })) {}
    ~FrameWatch() { QObject::disconnect(connection_); }
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    // Asks for a frame and runs the event loop until one was swapped since
    // the watch began, or for limitMs; whether one was.
    bool RequestAndWait(qint64 limitMs) {
        window_.requestUpdate();
        QElapsedTimer limit;
        limit.start();
        while (!swapped_ && limit.elapsed() < limitMs) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        return swapped_;
    }

  private:
    QQuickWindow& window_;
    std::atomic<bool> swapped_{false};
    QMetaObject::Connection connection_;
};

}  // namespace tamborelle::bench
