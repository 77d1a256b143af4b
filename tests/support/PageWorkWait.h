// The tests' wait for page work (for test folders that link the layers
// library): done() is asked at once and again after every change of the page
// work signal, which every image, layer, undo-store and journal state change
// notifies, until it holds or the timeout passes. Nothing polls on a timer.
#pragma once

#include <chrono>
#include <utility>

#include "layers/PageWorkSignal.h"
#include "platform/threading/StateSignal.h"

namespace tamborelle {

inline constexpr std::chrono::seconds kPageWorkTimeout{20};

// done() as last asked.
template <class Done>
bool WaitForPageWork(Done&& done, std::chrono::steady_clock::duration timeout = kPageWorkTimeout) {
    return platform::WaitFor(PageWorkSignal(), std::forward<Done>(done),
                             std::chrono::steady_clock::now() + timeout);
}

}  // namespace tamborelle
