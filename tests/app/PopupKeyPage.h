// A hosted page of the main page's tests that records the keys routed to it.
#pragma once

#include <cstdint>
#include <vector>

#include "app/MainPage.h"

namespace tamborelle::test {

class PopupKeyPage final : public markup::PageBase, public PopupKeyReceiver {
  public:
    PopupKeyPage() : PageBase(QStringLiteral("KeyPage")) {}
    void HandlePopupKey(const platform::AcceleratorKeyRecord& key) override {
        keys.push_back(key.virtualKey);
    }
    std::vector<std::uint32_t> keys;
};

}  // namespace tamborelle::test
