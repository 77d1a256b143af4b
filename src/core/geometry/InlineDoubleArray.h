// InlineDoubleArray: scratch storage for the basis values of one curve evaluation
// of a curve; room for 7 values inside the object, so that evaluations of
// orders below 7 allocate nothing.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace tamborelle {

class InlineDoubleArray {
  public:
    static constexpr std::size_t kInlineCount = 7;

    explicit InlineDoubleArray(std::size_t count) : count_(count) {
        if (count >= kInlineCount)
            heap_.assign(count, 0.0);
    }

    std::size_t size() const { return count_; }
    bool OnHeap() const { return count_ >= kInlineCount; }
    double& operator[](std::size_t i) { return OnHeap() ? heap_[i] : inline_[i]; }
    double operator[](std::size_t i) const { return OnHeap() ? heap_[i] : inline_[i]; }

  private:
    std::size_t count_;
    std::array<double, kInlineCount> inline_{};
    std::vector<double> heap_;
};

}  // namespace tamborelle
