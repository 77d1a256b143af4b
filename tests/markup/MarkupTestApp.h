// One QCoreApplication for the suite (deferred deletes and timers need it); no window system.
#pragma once

#include <QCoreApplication>

namespace tamborelle::markup::test {

inline QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "markup_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

}  // namespace tamborelle::markup::test
