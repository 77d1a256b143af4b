// Stabilizers that smooth over a window of recent raw samples: the plain mean
// and the tent (weighted towards the newest) over a count, time or distance
// window, and the Taubin pass, which smooths the whole not yet emitted tail
// without shrinking it and emits points once they have settled.
#pragma once

#include <cstddef>
#include <vector>

#include "input/PointerEventStabilizer.h"

namespace tamborelle {

// A queue over a vector that drops from the front without allocating: the
// dropped entries are compacted away once they make up half the storage.
template <typename T>
class SampleQueue {
  public:
    void Reserve(std::size_t n) { items_.reserve(n); }
    std::size_t Size() const { return items_.size() - head_; }
    bool Empty() const { return Size() == 0; }
    T& operator[](std::size_t i) { return items_[head_ + i]; }
    const T& operator[](std::size_t i) const { return items_[head_ + i]; }
    T& Back() { return items_.back(); }
    void PushBack(const T& item) { items_.push_back(item); }
    void PopFront(std::size_t n = 1) {
        head_ += n < Size() ? n : Size();
        if (head_ > 32 && head_ * 2 > items_.size()) {
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
    }
    void Resize(std::size_t n) { items_.resize(head_ + n); }
    void Clear() {
        items_.clear();
        head_ = 0;
    }

  private:
    std::vector<T> items_;
    std::size_t head_ = 0;
};

// Mean (tent = false) and tent (tent = true) share everything but the weights.
class PointerEventWindowAverager : public PointerEventStabilizer {
  public:
    PointerEventWindowAverager(const SmoothingSettings& settings, float dpi, bool tent);

    using PointerEventStabilizer::FilterStep;
    bool FilterStep(const PointerSample& sample, PointerSamples& output, bool flush, bool* insideFlag,
                    bool& hold) override;

    std::size_t WindowSize() const { return window_.Size(); }

  private:
    void MaintainWindow();
    void Average();

    SampleQueue<PointerSampleData> window_;
    PointerSample result_;
    std::int32_t windowKind_;
    std::int32_t windowCount_;
    std::uint64_t windowDuration_;
    float windowDistanceMm_;
    double windowDistancePixels_;
    bool tent_;
};

class PointerEventMeanStabilizer final : public PointerEventWindowAverager {
  public:
    PointerEventMeanStabilizer(const SmoothingSettings& settings, float dpi)
        : PointerEventWindowAverager(settings, dpi, false) {}
};

class PointerEventTentStabilizer final : public PointerEventWindowAverager {
  public:
    PointerEventTentStabilizer(const SmoothingSettings& settings, float dpi)
        : PointerEventWindowAverager(settings, dpi, true) {}
};

class PointerEventTaubinStabilizer final : public PointerEventStabilizer {
  public:
    PointerEventTaubinStabilizer(const SmoothingSettings& settings, float dpi);

    using PointerEventStabilizer::FilterStep;
    bool FilterStep(const PointerSample& sample, PointerSamples& output, bool flush, bool* insideFlag,
                    bool& hold) override;
    void Finish(PointerEventConsumerRef& sink, PointerEventConsumerRef& next) override;

    // Entries held, the last emitted one included.
    std::size_t Pending() const { return raw_.Size(); }

    // The largest-deviation rules: a smoothed position no further than
    // maxDeviation from its raw one, a smoothed pressure within 0.2 of it.
    static DoublePoint LimitDeviation(const DoublePoint& smoothed, const DoublePoint& raw,
                                      double maxDeviation);
    static float LimitPressure(float smoothed, float raw);

    static constexpr double kShrink = 0.06;
    static constexpr double kInflate = -0.06000720086410368;

  private:
    void Laplace(const SampleQueue<PointerSample>& x, double k, SampleQueue<PointerSample>& y) const;
    void Emit(std::size_t index, PointerSamples& output);

    SampleQueue<PointerSample> raw_, mid_, smooth_;
    std::vector<DoublePoint> before_;  // the smoothed positions before this step's pass
    PointerSample lastOutput_;
    double maxDeviation_;
};

}  // namespace tamborelle
