// Samples, platform points and a consumer that writes down every call, shared
// by the input tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "input/PointerEventConsumer.h"
#include "platform/input/PlatformPointer.h"

namespace tamborelle::test {

// The defaults describe a pen with pressure and tilt but no twist; one flag sets both tilt axes.
// The result is shared and const, so one device can serve many points without a test changing it
// in between.
inline std::shared_ptr<const platform::PlatformPointerDevice> PenDevice(bool pressure = true,
                                                                        bool tilt = true,
                                                                        bool twist = false) {
    auto d = std::make_shared<platform::PlatformPointerDevice>();
    d->type = platform::PointerDeviceType::Pen;
    d->hasPressure = pressure;
    d->hasXTilt = d->hasYTilt = tilt;
    d->hasTwist = twist;
    return d;
}

// Sets nothing but the type, so the capability flags keep the platform struct's own defaults.
inline std::shared_ptr<const platform::PlatformPointerDevice> MouseDevice() {
    auto d = std::make_shared<platform::PlatformPointerDevice>();
    d->type = platform::PointerDeviceType::Mouse;
    return d;
}

// Has no default arguments: a test must say whether the screen is built in and how many contacts
// it takes.
inline std::shared_ptr<const platform::PlatformPointerDevice> TouchDevice(bool integrated,
                                                                          std::uint32_t contacts) {
    auto d = std::make_shared<platform::PlatformPointerDevice>();
    d->type = platform::PointerDeviceType::Touch;
    d->isIntegrated = integrated;
    d->maxContacts = contacts;
    return d;
}

// Time is in microseconds, so a step of 1000 is 1 ms. Fields not set here, such as isInRange, keep
// their defaults, and a test that needs another value changes the returned point.
inline platform::PlatformPointerPoint Point(std::shared_ptr<const platform::PlatformPointerDevice> device,
                                            std::uint32_t id, std::uint64_t timestampUs, double x, double y,
                                            float pressure = 0.5f, bool contact = true) {
    platform::PlatformPointerPoint p;
    p.device = std::move(device);
    p.pointerId = id;
    p.timestamp = timestampUs;
    p.x = x;
    p.y = y;
    p.pressure = pressure;
    p.isInContact = contact;
    // One argument drives both contact and the left button, so a point made with contact false
    // also counts as unpressed.
    p.isLeftButtonPressed = contact;
    return p;
}

// A page-space sample as the filters see it.
inline PointerSample Sample(PointerEventKind kind, double x, double y, float pressure, bool contact,
                            std::uint32_t caps, std::uint64_t timestamp = 0) {
    PointerSample s;
    s.Data.EventKind = kind;
    s.Data.Position = {x, y};
    s.Data.Pressure = pressure;
    s.Data.IsInContact = contact;
    s.Data.Capabilities = caps;
    s.Data.Timestamp = timestamp;
    s.Data.TiltX = s.Data.TiltY = 0.0f;
    // The id is the same for every sample; a test that tells pointers apart by sample must
    // overwrite it.
    s.Data.PointerId = 7;
    return s;
}

// Writes each call as one letter: P pressed, R released, M moved, H hover,
// B batch with data, b batch, C canceled, L capture lost, X exited; keeps the samples.
class RecordingConsumer : public PointerEventConsumer {
  public:
    bool IsStrokeConsumer() const override { return true; }
    bool WantsIntermediatePoints() const override { return wantsIntermediate; }
    bool OnPressed(const PointerSample& s, PointerEventConsumerRef& next) override {
        Log('P', s);
        // Lets a test play a consumer that takes the press, returning true, and yet drops out by
        // clearing the caller's reference.
        if (dropOnPress) {
            next.reset();
        }
        return true;
    }
    bool OnReleased(const PointerSample& s, PointerEventConsumerRef& next) override {
        Log('R', s);
        next.reset();
        return true;
    }
    bool OnMoved(const PointerSample& s, PointerEventConsumerRef&) override {
        Log('M', s);
        return true;
    }
    bool OnHoverMoved(const PointerSample& s, PointerEventConsumerRef&) override {
        Log('H', s);
        return false;
    }
    bool OnMovedBatchWithData(const PointerSamples& batch, const PointerSample* data,
                              PointerEventConsumerRef&) override {
        events += 'B';
        batches.push_back(batch);
        // A null data pointer is stored as a default sample, so newest gains one entry per B. A
        // plain b batch adds to batches only, so the two lists line up by index only when no b
        // came.
        newest.push_back(data ? *data : PointerSample{});
        return true;
    }
    bool OnMovedBatch(const PointerSamples& batch, PointerEventConsumerRef&) override {
        events += 'b';
        batches.push_back(batch);
        return true;
    }
    // Cancel, capture loss and exit clear next just as a release does, but return false where the
    // release returns true.
    bool OnCanceled(const PointerSample& s, PointerEventConsumerRef& next) override {
        Log('C', s);
        next.reset();
        return false;
    }
    bool OnCaptureLost(const PointerSample& s, PointerEventConsumerRef& next) override {
        Log('L', s);
        next.reset();
        return false;
    }
    bool OnExited(const PointerSample& s, PointerEventConsumerRef& next) override {
        Log('X', s);
        next.reset();
        return false;
    }
    // Ticks are counted and not written to events, so they can't upset an expected letter string.
    void OnTick() override { ++ticks; }

    std::string events;
    std::vector<PointerSample> singles;
    std::vector<PointerSamples> batches;
    std::vector<PointerSample> newest;
    int ticks = 0;
    bool dropOnPress = false;
    bool wantsIntermediate = true;

  private:
    // Letter and sample are added together. Batches add a letter but no single, so the nth letter
    // matches the nth entry of singles only while no batch has come.
    void Log(char c, const PointerSample& s) {
        events += c;
        singles.push_back(s);
    }
};

}  // namespace tamborelle::test
