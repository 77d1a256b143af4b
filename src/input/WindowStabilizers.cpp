/*
 * Steadies a stroke in one of two ways. The averager answers each sample at once with the mean of
 * a window of recent ones, limited by count, time or path length. The Taubin stabilizer smooths
 * the whole pending stretch again with every sample and holds points back until they stop moving,
 * so its output lags the pen. It keeps raw, half-smoothed and smoothed queues in step, with the
 * last emitted sample at index 0, and a flush or Finish sends out what is still pending.
 */
#include "input/WindowStabilizers.h"

#include <algorithm>
#include <cmath>

namespace tamborelle {

namespace {

double HypotDistance(const DoublePoint& a, const DoublePoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

// The count is raised to at least 1, so that trimming by count leaves the newest sample in the
// window.
PointerEventWindowAverager::PointerEventWindowAverager(const SmoothingSettings& settings, float dpi,
                                                       bool tent)
    : PointerEventStabilizer(settings, dpi),
      windowKind_(settings.WindowKind),
      windowCount_(std::max<std::int32_t>(settings.WindowCount, 1)),
      windowDuration_(settings.WindowDuration),
      windowDistanceMm_(settings.WindowDistance),
      windowDistancePixels_(double{settings.WindowDistance} * kViewPixelsPerMillimetre),
      tent_(tent) {
    window_.Reserve(256);
}

// Runs after the new sample is pushed, since the time window reads the newest entry. Each kind of
// window keeps at least that entry, which Average needs to have a nonzero weight sum.
void PointerEventWindowAverager::MaintainWindow() {
    if (windowKind_ == 0) {
        const auto limit = static_cast<std::size_t>(windowCount_);
        if (window_.Size() > limit) {
            window_.PopFront(window_.Size() - limit);
        }
    } else if (windowKind_ == 1) {
        const std::uint64_t now = window_.Back().Timestamp;
        // The subtraction is unsigned and would wrap for a timestamp smaller than the duration.
        // With a duration of 16666 and a newest time of 50000, entries stamped 33334 or earlier
        // go.
        if (windowDuration_ < now) {
            const std::uint64_t cut = now - windowDuration_;
            std::size_t drop = 0;
            while (drop + 1 < window_.Size() && window_[drop].Timestamp <= cut) {
                ++drop;
            }
            window_.PopFront(drop);
        }
    } else {
        // The newest entries whose path together is no longer than the window
        // distance, so that the window never reaches further back than that.
        double sum = 0.0;
        std::size_t keep = 0;
        // Walks back from the newest entry. With a limit of 5 and distances of 2 each, the sums
        // are 2, 4 and 6, so two entries stay.
        for (std::size_t i = window_.Size(); i-- > 0;) {
            sum += double{window_[i].Distance};
            if (sum > double{windowDistanceMm_}) {
                break;
            }
            ++keep;
        }
        // The newest entry stays even when its own distance exceeds the limit.
        keep = std::max<std::size_t>(keep, 1);
        window_.PopFront(window_.Size() - keep);
    }
}

void PointerEventWindowAverager::Average() {
    const bool pressure = Switches().SmoothPressure != 0;
    const bool motion = Switches().SmoothMotion != 0;
    double weights = 0.0;
    double x = 0, y = 0, p = 0, dist = 0, speed = 0, avg = 0, vx = 0, vy = 0, cx = 0, cy = 0;
    for (std::size_t i = 0; i < window_.Size(); ++i) {
        const PointerSampleData& d = window_[i];
        // The tent weights grow towards the newest sample, which shortens the lag: for x of 10, 20
        // and 40 the mean is 170 / 6, about 28.3, against 23.3 with equal weights.
        const double w = tent_ ? static_cast<double>(i + 1) : 1.0;
        weights += w;
        x += w * d.Position.x;
        y += w * d.Position.y;
        if (pressure) {
            p += w * double{d.Pressure};
        }
        if (motion) {
            dist += w * double{d.Distance};
            speed += w * double{d.Speed};
            avg += w * double{d.AverageSpeed};
            vx += w * d.Velocity.x;
            vy += w * d.Velocity.y;
            cx += w * d.VelocityChange.x;
            cy += w * d.VelocityChange.y;
        }
    }
    auto& out = result_.Data;
    out.Position = {x / weights, y / weights};
    if (pressure) {
        out.Pressure = static_cast<float>(p / weights);
    }
    if (motion) {
        out.Distance = static_cast<float>(dist / weights);
        out.Speed = static_cast<float>(speed / weights);
        out.AverageSpeed = static_cast<float>(avg / weights);
        out.Velocity = {vx / weights, vy / weights};
        out.VelocityChange = {cx / weights, cy / weights};
    }
}

bool PointerEventWindowAverager::FilterStep(const PointerSample& sample, PointerSamples& output, bool, bool*,
                                            bool& hold) {
    hold = false;
    window_.PushBack(sample.Data);
    // Starts from the newest sample, so whatever Average does not overwrite, such as the timestamp
    // or a pressure that is not smoothed, passes through as it came.
    result_ = sample;
    if (!hasPrevious_) {
        hasPrevious_ = true;
        if (windowKind_ == 0) {
            // Copies of the first sample let the average leave the starting point gradually. The
            // default 5 mm is about 18.9 pixels and adds 18 copies; the next step trims to the
            // count, so with the default 10 the second sample weighs a tenth in a plain mean.
            for (int i = 1; static_cast<double>(i) < windowDistancePixels_; ++i) {
                window_.PushBack(sample.Data);
            }
        }
    } else {
        MaintainWindow();
        Average();
    }
    result_.Data.EventKind = sample.Data.EventKind;
    output.push_back(result_);
    return true;
}

// ---------------------------------------------------------------------------

PointerEventTaubinStabilizer::PointerEventTaubinStabilizer(const SmoothingSettings& settings, float dpi)
    : PointerEventStabilizer(settings, dpi), maxDeviation_(double{settings.TaubinMaxDeviation}) {
    raw_.Reserve(128);
    mid_.Reserve(128);
    smooth_.Reserve(128);
    before_.reserve(128);
}

// Moves each inner point by the fraction k towards the midpoint of its neighbours; a negative k
// moves it away. With neighbours at 0 and 2, a point at 4 and k = 0.5 goes to 2.5. The end points
// are copied unchanged. x must not be empty, and y must be another queue, because the old
// neighbours are still read while y is written.
void PointerEventTaubinStabilizer::Laplace(const SampleQueue<PointerSample>& x, double k,
                                           SampleQueue<PointerSample>& y) const {
    const std::size_t n = x.Size();
    y.Resize(n);
    y[0] = x[0];
    y[n - 1] = x[n - 1];
    const bool pressure = Switches().SmoothPressure != 0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const PointerSampleData& a = x[i - 1].Data;
        const PointerSampleData& b = x[i].Data;
        const PointerSampleData& c = x[i + 1].Data;
        y[i] = x[i];
        y[i].Data.Position = {b.Position.x + k * ((a.Position.x + c.Position.x) / 2 - b.Position.x),
                              b.Position.y + k * ((a.Position.y + c.Position.y) / 2 - b.Position.y)};
        if (pressure) {
            y[i].Data.Pressure =
                static_cast<float>(double{b.Pressure} +
                                   k * ((double{a.Pressure} + double{c.Pressure}) / 2 - double{b.Pressure}));
        }
    }
}

DoublePoint PointerEventTaubinStabilizer::LimitDeviation(const DoublePoint& smoothed, const DoublePoint& raw,
                                                         double maxDeviation) {
    // A point that strayed too far is pulled back onto the circle of the
    // largest deviation around its raw position.
    const double d = HypotDistance(smoothed, raw);
    if (d <= maxDeviation) {
        return smoothed;
    }
    // The distance is above the limit here, so for a limit of zero or more the division is by a
    // positive number. A raw point (0, 0), a smoothed one (6, 8) and a limit of 2 give f = 0.2 and
    // (1.2, 1.6).
    const double f = maxDeviation / d;
    return {raw.x + f * (smoothed.x - raw.x), raw.y + f * (smoothed.y - raw.y)};
}

float PointerEventTaubinStabilizer::LimitPressure(float smoothed, float raw) {
    const float e = smoothed - raw;
    if (std::abs(e) <= 0.2f) {
        return smoothed;
    }
    // Raw 0.5 and smoothed 0.9 give 0.7. The clamp matters near the ends: raw 0.9 and smoothed 1.2
    // would give 1.1 and end at 1.
    return std::clamp(raw + (e > 0 ? 0.2f : -0.2f), 0.0f, 1.0f);
}

void PointerEventTaubinStabilizer::Emit(std::size_t index, PointerSamples& output) {
    output.push_back(smooth_[index]);
}

bool PointerEventTaubinStabilizer::FilterStep(const PointerSample& sample, PointerSamples& output, bool flush,
                                              bool*, bool& hold) {
    hold = false;
    // The three queues are pushed and popped together, so that one index means the same sample in
    // each.
    raw_.PushBack(sample);
    mid_.PushBack(sample);
    smooth_.PushBack(sample);
    if (!hasPrevious_) {
        hasPrevious_ = true;
        lastOutput_ = sample;
        output.push_back(sample);
        return true;
    }
    // Must be taken before Laplace rewrites the smoothed queue: the shift from these positions
    // tells which points have settled.
    before_.clear();
    for (std::size_t i = 0; i < smooth_.Size(); ++i) {
        before_.push_back(smooth_[i].Data.Position);
    }
    const std::size_t n = raw_.Size() - 1;
    std::size_t emitted = 0;
    if (n >= 2) {
        // Both passes start again from the raw points, so smoothing does not pile up from one
        // sample to the next.
        Laplace(raw_, kShrink, mid_);
        Laplace(mid_, kInflate, smooth_);
        const bool pressure = Switches().SmoothPressure != 0;
        for (std::size_t i = 1; i < n; ++i) {
            PointerSampleData& s = smooth_[i].Data;
            const PointerSampleData& r = raw_[i].Data;
            s.Position = LimitDeviation(s.Position, r.Position, maxDeviation_);
            if (pressure) {
                s.Pressure = LimitPressure(s.Pressure, r.Pressure);
            }
        }
        if (n > 16) {
            std::size_t i = 1;
            // Caps the lag: points 50 or more places behind the newest go out settled or not. With
            // n = 60 those are points 1 to 10.
            if (n >= 51) {
                for (; i <= n - 50; ++i) {
                    Emit(i, output);
                }
            }
            // Stops at the first point that moved 0.1 or more, even if later ones are steady, so
            // samples leave in order. The newest point is never reached here.
            for (; i < n && HypotDistance(smooth_[i].Data.Position, before_[i]) < 0.1; ++i) {
                Emit(i, output);
            }
            // One less than the count up to i, so that the last emitted point stays at index 0 as
            // the fixed start of the next pass.
            emitted = i - 1;
            raw_.PopFront(emitted);
            mid_.PopFront(emitted);
            smooth_.PopFront(emitted);
        }
    }
    if (flush) {
        for (std::size_t i = 1; i < smooth_.Size(); ++i) {
            Emit(i, output);
        }
        // Everything is out: the newest entry becomes the last emitted one.
        const std::size_t rest = smooth_.Size() - 1;
        raw_.PopFront(rest);
        mid_.PopFront(rest);
        smooth_.PopFront(rest);
    }
    if (output.empty()) {
        return false;
    }
    lastOutput_ = output.back();
    return true;
}

// Sends the pending tail past index 0, which is already out, before the base class finishes. With
// four entries, 1 and 2 go as intermediate moves and 3 as the release.
void PointerEventTaubinStabilizer::Finish(PointerEventConsumerRef& sink, PointerEventConsumerRef& next) {
    if (Next() && smooth_.Size() > 1) {
        for (std::size_t i = 1; i < smooth_.Size(); ++i) {
            PointerSample copy = smooth_[i];
            copy.Data.EventKind =
                i + 1 == smooth_.Size() ? PointerEventKind::Released : PointerEventKind::IntermediateMove;
            ForwardToNext(copy, sink, next);
        }
        const std::size_t rest = smooth_.Size() - 1;
        raw_.PopFront(rest);
        mid_.PopFront(rest);
        smooth_.PopFront(rest);
    }
    PointerEventStabilizer::Finish(sink, next);
}

}  // namespace tamborelle
