// Keeps every toast a test's code posts, as "first line|second line".
#pragma once

#include <mutex>
#include <string>
#include <string_view>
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
    // Whether some toast holds the text.
    bool Saying(std::u16string_view text) {
        std::lock_guard lock(mutex);
        for (const std::u16string& line : lines) {
            if (line.find(text) != std::u16string::npos) {
                return true;
            }
        }
        return false;
    }
    std::mutex mutex;
    std::vector<std::u16string> lines;
};

}  // namespace tamborelle::test
