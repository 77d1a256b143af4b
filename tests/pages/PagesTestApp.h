// The one application object of a pages test program: a core one for the
// controllers, a GUI one on the offscreen platform for their QML.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>

namespace tamborelle::pages {

inline QCoreApplication& TestCoreApp() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "pages_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    return *QCoreApplication::instance();
}

inline QGuiApplication& TestGuiApp() {
    static int argc = 1;
    static char name[] = "pages_qml_tests";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_QUICK_BACKEND", "software", 1);
    // Never destroyed: Qt Quick Controls' exit routines must not run after static destructors.
    static auto* app = new QGuiApplication(argc, argv);
    return *app;
}

}  // namespace tamborelle::pages
