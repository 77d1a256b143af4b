// The one Qt application object of pages_tests, made by the first test that needs it.
#pragma once

#include <QCoreApplication>

namespace tamborelle::pages::test {

inline QCoreApplication& PagesTestApp() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "pages_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    return *QCoreApplication::instance();
}

}  // namespace tamborelle::pages::test
