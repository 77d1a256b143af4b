// The one Qt application of pages_qml_tests on the offscreen platform, made
// by the first suite that runs and never destroyed (Qt Quick Controls' exit
// routines must not run after static destructors).
#pragma once

#include <QGuiApplication>
#include <cstdlib>

namespace tamborelle::test {

inline QGuiApplication& QmlTestApp() {
    static int argc = 1;
    static char name[] = "pages_qml_tests";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_QUICK_BACKEND", "software", 1);
        new QGuiApplication(argc, argv);
    }
    return *qGuiApp;
}

}  // namespace tamborelle::test
