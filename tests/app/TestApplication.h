// The one Qt application of the app tests' process, made by the first test
// that needs an event loop, whichever runs first.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

namespace tamborelle::test {

inline QCoreApplication& TestApplication() {
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        return *existing;
    }
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// Runs the event loop until done() holds or 10 s have passed; done()'s answer.
template <typename Done>
bool SpinUntil(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

}  // namespace tamborelle::test
