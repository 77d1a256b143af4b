// The one Qt application of the input tests' process, on the offscreen
// platform, made by the first test that needs it.
#pragma once

#include <QGuiApplication>
#include <cstdlib>

namespace tamborelle::platform::test {

inline QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "platform_input_tests";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    static QGuiApplication app(argc, argv);
    return app;
}

}  // namespace tamborelle::platform::test
