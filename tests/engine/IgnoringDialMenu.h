// A dial menu that ignores every dial event: the base of the tests' menus that
// only watch drawing and animation.
#pragma once

#include "engine/ViewerDialMenu.h"

namespace tamborelle::test {

class IgnoringDialMenu : public ViewerDialMenu {
  public:
    void OnControlAcquired(bool, const DoublePoint&) override {}
    void OnControlLost() override {}
    void OnButtonClicked(bool, const DoublePoint&) override {}
    void OnButtonHolding(bool, const DoublePoint&) override {}
    void OnRotationChanged(double, bool) override {}
    void OnRotationChangedWithContact(double, bool, const DoublePoint&) override {}
    void OnScreenContactStarted(const DoublePoint&, const DoubleRect&) override {}
    void OnScreenContactContinued(const DoublePoint&, const DoublePoint&, const DoubleRect&) override {}
    void OnScreenContactEnded() override {}
    void UpdateContact(bool, const DoublePoint&, const DoubleRect&) override {}
};

}  // namespace tamborelle::test
