// The one Qt application of the QML tests' process, on the offscreen platform
// with the software scene graph, made by the first test that needs it.
#pragma once

#include <QGuiApplication>
#include <cstdlib>

namespace tamborelle::test {

inline QGuiApplication& QmlTestApplication() {
    static int argc = 1;
    static char name[] = "app_qml_tests";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_QUICK_BACKEND", "software", 1);
    // Never destroyed: Qt Quick Controls' exit routines must not run after static destructors.
    static auto* app = new QGuiApplication(argc, argv);
    return *app;
}

}  // namespace tamborelle::test
