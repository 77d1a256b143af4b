// The sample page in the main window, when TAMBORELLE_SAMPLE_PAGE is set: a
// popup host near the window's top left, open from the start, showing the
// page; every value the page stores is written to standard error as
// "sample page: <element> <value>". Without the switch the host is null.
#pragma once

#include <QObject>
#include <memory>

class QQmlApplicationEngine;

namespace tamborelle {

class SamplePageHost {
  public:
    static bool Asked();
    // Sets the context property "sampleHost" of engine (null unless asked).
    explicit SamplePageHost(QQmlApplicationEngine& engine);
    ~SamplePageHost();

  private:
    std::unique_ptr<QObject> owner_;
};

}  // namespace tamborelle
