// Keeps every toast a test's code posts, as "first line|second line".
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "journal/Journal.h"

namespace tamborelle::test {

class RecordingToasts final : public ToastPoster {
  public:
    void ThreadSafeDisplayToast(const std::u16string& first, const std::u16string& second) override {
        std::lock_guard lock(mutex);
        lines.push_back(first + u"|" + second);
    }
    std::vector<std::u16string> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }
    std::mutex mutex;
    std::vector<std::u16string> lines;
};

}  // namespace tamborelle::test
