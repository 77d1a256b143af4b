// The curve fitter's mapping, window and segment emission.
#include "input/PointerEventCurveFitter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/geometry/PointGeometry.h"

namespace tamborelle {

namespace {

using State = PointerEventFilterProcessor::State;

bool HasPressure(const PointerSample& s) {
    return (s.Data.Capabilities & CapPressure) != 0;
}

bool SameAsNewest(const PointerSample& a, const PointerSample& b) {
    const auto& x = a.Data;
    const auto& y = b.Data;
    return x.Position == y.Position && x.Pressure == y.Pressure && x.BarrelPressure == y.BarrelPressure &&
           x.Twist == y.Twist && x.TiltX == y.TiltX && x.TiltY == y.TiltY && x.IsInContact == y.IsInContact;
}

bool Pressed(PointerEventConsumerRef& sink, PointerEventConsumerRef& next, const PointerSample& s) {
    return CallThroughNext(
        sink, next, [&](PointerEventConsumer& c, PointerEventConsumerRef& n) { return c.OnPressed(s, n); });
}
bool Moved(PointerEventConsumerRef& sink, PointerEventConsumerRef& next, const PointerSample& s) {
    return CallThroughNext(
        sink, next, [&](PointerEventConsumer& c, PointerEventConsumerRef& n) { return c.OnMoved(s, n); });
}
bool Released(PointerEventConsumerRef& sink, PointerEventConsumerRef& next, const PointerSample& s) {
    return CallThroughNext(
        sink, next, [&](PointerEventConsumer& c, PointerEventConsumerRef& n) { return c.OnReleased(s, n); });
}

void SetContact(PointerSample& s, bool contact) {
    s.Data.IsInContact = contact;
    s.Data.IsLeftButtonPressed = contact;
}

}  // namespace

PointerEventCurveFitter::PointerEventCurveFitter() {
    output_.reserve(100);
}

std::array<double, 4> PointerEventCurveFitter::BasisWeights(double s) {
    const double s2 = s * s;
    const double s3 = s2 * s;
    const double u = 1.0 - s;
    return {u * u * u / 6.0, (3.0 * s3 - 6.0 * s2 + 4.0) / 6.0, (-3.0 * s3 + 3.0 * s2 + 3.0 * s + 1.0) / 6.0,
            s3 / 6.0};
}

PointerSample PointerEventCurveFitter::MapToPage(const PointerSample& sample,
                                                 const StrokeFilterContext& context, float t) {
    PointerSample mapped;
    mapped.Data = sample.Data;
    mapped.Shift = sample.Shift;
    mapped.Control = sample.Control;
    mapped.Alt = sample.Alt;
    auto& d = mapped.Data;
    const double tt = t;
    const DoublePoint a = context.previousViewToPage.TransformPoint(d.Position);
    const DoublePoint b = context.currentViewToPage.TransformPoint(d.Position);
    d.Position = a * (1.0 - tt) + b * tt;
    if (context.mirrored) {
        d.Position.x = context.pageWidth - d.Position.x;
    }

    const double theta = NormalizeAngleDegrees(
        std::atan2(static_cast<double>(d.TiltX), static_cast<double>(d.TiltY)) * kDegreesPerRadian);
    double rotated =
        NormalizeAngleDegrees(context.previousRotation + theta + tt * context.rotationDifference);
    if (context.mirrored) {
        rotated = NormalizeAngleDegrees(360.0 - rotated);
    }
    if (rotated != theta) {
        // The tilt's magnitude is at most a pen lying flat; the default tilt
        // (1, 1) and diagonal tilts would otherwise give a negative altitude
        // and flip the direction.
        const double m =
            std::clamp(std::hypot(static_cast<double>(d.TiltX), static_cast<double>(d.TiltY)), 0.0, 1.0);
        const double g = std::tan((90.0 - 90.0 * m) * kRadiansPerDegree);
        const double phi = (90.0 - rotated) * kRadiansPerDegree;
        // atan2 with g >= 0 is atan(c / g), and stays finite for a flat pen.
        d.TiltX = static_cast<float>(std::atan2(std::cos(phi), g) * kDegreesPerRadian / 90.0);
        d.TiltY = static_cast<float>(std::atan2(std::sin(phi), g) * kDegreesPerRadian / 90.0);
    }
    return mapped;
}

void PointerEventCurveFitter::Shift(const PointerSample& sample) {
    window_[0] = window_[1];
    window_[1] = window_[2];
    window_[2] = window_[3];
    window_[3] = sample;
}

void PointerEventCurveFitter::PushIntoWindow(const PointerSample& sample) {
    if (hasPrevious_) {
        Shift(sample);
    } else {
        window_.fill(sample);
        hasPrevious_ = true;
    }
}

void PointerEventCurveFitter::Prime(const PointerSample& sample, const StrokeFilterContext& context,
                                    float t) {
    const PointerSample mapped = MapToPage(sample, context, t);
    PushIntoWindow(mapped);
    if (state_ == State::Idle && !HasPressure(mapped)) {
        state_ = State::Armed;
    }
    lastInput_ = mapped;
}

bool PointerEventCurveFitter::ProcessSample(const PointerSample& sample, PointerEventConsumerRef& sink,
                                            PointerEventConsumerRef& next, const StrokeFilterContext& context,
                                            bool* insideFlag, float t) {
    (void)insideFlag;
    return FilterStep(MapToPage(sample, context, t), sink, next, false);
}

void PointerEventCurveFitter::Replay(PointerEventConsumerRef& sink, PointerEventConsumerRef& next) {
    const PointerSample last = lastInput_;
    FilterStep(last, sink, next, true);
}

void PointerEventCurveFitter::ForwardNewestPoint(PointerEventConsumerRef& sink) {
    if (sink && state_ == State::Drawing) {
        sink->OnMoveFiltered(window_[3], *this);
    }
}

void PointerEventCurveFitter::Reset() {
    PointerEventFilterProcessor::Reset();
    output_.clear();
}

bool PointerEventCurveFitter::IsBefore(double time) const {
    return time < static_cast<double>(lastInput_.Data.Timestamp) / 10000.0 + 0.2;
}

void PointerEventCurveFitter::Finish(PointerEventConsumerRef& sink, PointerEventConsumerRef& next) {
    // Each round moves the window one place toward the final sample, so a
    // handful of rounds always reaches the end; without a sink nothing can be
    // emitted and the loop would never end.
    constexpr int kMaxRounds = 16;
    for (int round = 0; round < kMaxRounds && sink && NeedsFlush(); ++round) {
        if (state_ == State::Armed || state_ == State::Drawing) {
            lastInput_.Data.Pressure = 0.0f;
            lastInput_.Data.IsInContact = false;
            lastInput_.Data.EventKind = PointerEventKind::Released;
        } else if (state_ == State::Lifting) {
            lastInput_.Data.Pressure = 0.0f;
        }
        const PointerSample last = lastInput_;
        FilterStep(last, sink, next, true);
    }
    next.reset();
}

bool PointerEventCurveFitter::FilterStep(const PointerSample& sample, PointerEventConsumerRef& sink,
                                         PointerEventConsumerRef& next, bool force) {
    if (hasPrevious_ && !force && SameAsNewest(sample, window_[3])) {
        return false;
    }
    PushIntoWindow(sample);
    const bool ended = IsEnded();
    if (state_ == State::Idle && !HasPressure(sample)) {
        state_ = State::Armed;
    }
    const PointerEventKind kind = sample.Data.EventKind;
    if (state_ == State::Drawing || state_ == State::Lifting || state_ == State::Ended) {
        if (!ended && sink) {
            EmitSegment(sink, next);
        }
    } else {
        switch (kind) {
            case PointerEventKind::Pressed:
                if (sample.Data.Pressure == 0.0f) {
                    state_ = State::Armed;
                }
                window_[0] = window_[1] = window_[2] = sample;
                break;
            case PointerEventKind::Released:
                if (state_ == State::Idle) {
                    state_ = State::Armed;
                } else {
                    Shift(sample);
                    if (sink) {
                        EmitSegment(sink, next);
                    }
                }
                break;
            case PointerEventKind::ContactMove:
            case PointerEventKind::IntermediateMove:
                if (state_ == State::Idle) {
                    state_ = State::Armed;
                    if (sink) {
                        EmitSegment(sink, next);
                    }
                } else if (window_[1].Data.EventKind == PointerEventKind::Pressed && sink) {
                    EmitSegment(sink, next);
                }
                break;
            default:
                break;
        }
    }
    if (state_ == State::Drawing && kind == PointerEventKind::Released) {
        if (!sink) {
            return false;
        }
        Shift(sample);
        window_[3].Data.Pressure = 0.0f;
        EmitSegment(sink, next);
    }
    lastInput_ = sample;
    return true;
}

PointerSample PointerEventCurveFitter::OutputFrom(const PointerSample& control) const {
    PointerSample out;
    out.Data = control.Data;
    out.Shift = control.Shift;
    out.Control = control.Control;
    out.Alt = control.Alt;
    return out;
}

void PointerEventCurveFitter::EmitSegment(PointerEventConsumerRef& sink, PointerEventConsumerRef& next) {
    const PointerSample& p0 = window_[0];
    const PointerSample& p1 = window_[1];
    const PointerSample& p2 = window_[2];
    const PointerSample& p3 = window_[3];
    const State entry = state_;
    // Emits the press that begins the stroke with this sample.
    auto startStroke = [&](PointerSample& out) {
        state_ = State::Drawing;
        SetContact(out, true);
        Pressed(sink, next, out);
    };
    const double m = std::sqrt(LengthSquared(p2.Data.Position - p1.Data.Position));

    if (m < 0.001) {
        switch (entry) {
            case State::Drawing:
                if (p2.Data.IsInContact) {
                    Moved(sink, next, OutputFrom(p2));
                } else if (HasPressure(p2) && p2.Data.Pressure != 0.0f) {
                    state_ = State::Lifting;
                    Moved(sink, next, OutputFrom(p2));
                } else {
                    state_ = State::Ended;
                    Released(sink, next, OutputFrom(p2));
                }
                break;
            case State::Lifting:
                if (HasPressure(p2) && p2.Data.Pressure == 0.0f) {
                    PointerSample out = OutputFrom(p2);
                    SetContact(out, false);
                    state_ = State::Ended;
                    Released(sink, next, out);
                }
                break;
            case State::Idle:
            case State::Armed: {
                PointerSample out = OutputFrom(p2);
                startStroke(out);
                break;
            }
            default:
                break;
        }
        return;
    }

    const double step = m > 0.1 ? 1.0 / m : 1.0;
    float twistStart = p1.Data.Twist;
    const float twistEnd = p2.Data.Twist;
    if (p2.Data.Capabilities & CapTwist) {
        if (twistEnd - twistStart > 180.0f) {
            twistStart += 360.0f;
        } else if (twistStart - twistEnd > 180.0f) {
            twistStart -= 360.0f;
        }
    }
    const double t1 = static_cast<double>(p1.Data.Timestamp);
    const double t2 = static_cast<double>(p2.Data.Timestamp);

    output_.clear();
    for (double s = 0.0; s <= 1.0 && sink; s += step) {
        const std::array<double, 4> w = BasisWeights(s);
        auto weighted = [&](auto field) {
            return w[0] * field(p0.Data) + w[1] * field(p1.Data) + w[2] * field(p2.Data) +
                   w[3] * field(p3.Data);
        };
        PointerSample out;
        out.Shift = p2.Shift;
        out.Control = p2.Control;
        out.Alt = p2.Alt;
        auto& d = out.Data;
        d.EventKind = p2.Data.EventKind;
        d.Position = p0.Data.Position * w[0] + p1.Data.Position * w[1] + p2.Data.Position * w[2] +
                     p3.Data.Position * w[3];
        d.Timestamp = static_cast<std::uint64_t>(t1 + s * (t2 - t1));
        d.Speed = d.AverageSpeed =
            static_cast<float>(weighted([](const PointerSampleData& x) { return double{x.AverageSpeed}; }));
        d.Velocity = {static_cast<float>(weighted([](const PointerSampleData& x) { return x.Velocity.x; })),
                      static_cast<float>(weighted([](const PointerSampleData& x) { return x.Velocity.y; }))};
        d.VelocityChange = {
            static_cast<float>(weighted([](const PointerSampleData& x) { return x.VelocityChange.x; })),
            static_cast<float>(weighted([](const PointerSampleData& x) { return x.VelocityChange.y; }))};
        const double pressure = weighted([](const PointerSampleData& x) { return double{x.Pressure}; });
        d.Pressure = static_cast<float>(pressure);
        d.IsInContact = p1.Data.IsInContact;
        d.DeviceKind = p0.Data.DeviceKind;
        d.Capabilities = p0.Data.Capabilities;
        d.PointerId = p0.Data.PointerId;
        d.HoverDistance = p1.Data.HoverDistance;
        d.IsIntegratedDevice = p2.Data.IsIntegratedDevice;

        if ((HasPressure(p0) && pressure > 0.0) || entry == State::Drawing) {
            d.BarrelPressure = static_cast<float>(
                weighted([](const PointerSampleData& x) { return double{x.BarrelPressure}; }));
            d.TiltX =
                static_cast<float>(weighted([](const PointerSampleData& x) { return double{x.TiltX}; }));
            d.TiltY =
                static_cast<float>(weighted([](const PointerSampleData& x) { return double{x.TiltY}; }));
            float twist = static_cast<float>(double{twistStart} + s * double{twistEnd - twistStart});
            if (twist < 0.0f) {
                twist += 360.0f;
            } else if (twist > 360.0f) {
                twist -= 360.0f;
            }
            d.Twist = twist;
            if (state_ == State::Drawing) {
                SetContact(out, true);
                output_.push_back(std::move(out));
            } else if (state_ == State::Lifting) {
                if (HasPressure(p2) && p2.Data.Pressure == 0.0f) {
                    if (!output_.empty()) {
                        CallThroughNext(sink, next, [&](PointerEventConsumer& c, PointerEventConsumerRef& n) {
                            return c.OnMovedBatch(output_, n);
                        });
                        output_.clear();
                    }
                    SetContact(out, false);
                    state_ = State::Ended;
                    Released(sink, next, out);
                    break;
                }
                SetContact(out, true);
                output_.push_back(std::move(out));
            } else if (state_ == State::Idle || state_ == State::Armed) {
                startStroke(out);
                if (!sink) {
                    break;
                }
            }
        } else {
            d.TiltX = 0.0f;
            d.TiltY = 0.0f;
            if (!HasPressure(p0) && pressure > 0.0 && state_ == State::Armed) {
                startStroke(out);
                if (!sink) {
                    break;
                }
            }
        }
    }
    if (!output_.empty() && sink) {
        CallThroughNext(sink, next, [&](PointerEventConsumer& c, PointerEventConsumerRef& n) {
            return c.OnMovedBatchWithData(output_, &window_[3], n);
        });
    }
    output_.clear();
    if (entry == State::Drawing && state_ == State::Drawing && sink && !p2.Data.IsInContact) {
        if (HasPressure(p2) && p2.Data.Pressure != 0.0f) {
            state_ = State::Lifting;
            Moved(sink, next, OutputFrom(p2));
        } else {
            state_ = State::Ended;
            Released(sink, next, OutputFrom(p2));
        }
    }
}

}  // namespace tamborelle
