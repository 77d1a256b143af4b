// Device survey, sample history, bindings, curve fitters and pen haptics per pointer.
#include "input/PointerDeviceManager.h"

#include <algorithm>
#include <exception>

#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

namespace {

// 80 ms. A pointer reporting 120 times a second has about ten samples in it.
constexpr std::uint64_t kSpeedWindowMicroseconds = 80000;

// A release is not among these: a lifted mouse or a hovering pen stays known, with its history.
bool EndsPointer(PointerEventKind kind) {
    return kind == PointerEventKind::Canceled || kind == PointerEventKind::CaptureLost ||
           kind == PointerEventKind::Exited;
}

// A point that comes without a device is treated as a mouse.
platform::PointerDeviceType TypeOf(const platform::PlatformPointerPoint& point) {
    return point.device ? point.device->type : platform::PointerDeviceType::Mouse;
}

// Adds to what is already set, so with several pens the result is what at least one of them
// offers. The caller has to start from an empty PenUsages.
void CollectUsages(const platform::PlatformPointerDevice& device, PointerDeviceManager::PenUsages& usages) {
    usages.pressure = usages.pressure || device.hasPressure;
    usages.tilt = usages.tilt || device.hasXTilt || device.hasYTilt;
    usages.twist = usages.twist || device.hasTwist;
    usages.barrelPressure = usages.barrelPressure || device.hasBarrelPressure;
}

}  // namespace

PointerDeviceManager::PointerDeviceManager(
    std::shared_ptr<const platform::PlatformPointerDeviceSource> devices,
    std::shared_ptr<platform::PenHapticsService> haptics)
    : devices_(std::move(devices)),
      hapticsService_(haptics ? std::move(haptics) : platform::SystemPenHaptics()) {
    // Asked once here and kept, so a later change in support goes unnoticed by this object.
    penHapticsSupported_ = hapticsService_ && hapticsService_->IsSupported();
}

// Surveys the devices on the window's screen and derives the resolution and physical size. dpi is
// both input and output: it is the starting value and is written back just for an integrated pen,
// while dpi_ may also change through a touch screen or an external device.
void PointerDeviceManager::RefreshDeviceMetrics(const DeviceWindowBounds& windowBounds,
                                                const DoublePoint& screenPixelSize, DoublePoint& dpi,
                                                DoublePoint& physicalSizeMm) {
    std::lock_guard guard(lock_);
    dpi_ = dpi;
    hasIntegratedPen_ = hasExternalPen_ = hasTouchScreen_ = false;
    hasIntegratedMouse_ = hasExternalMouse_ = false;
    integratedPen_ = externalPen_ = PenUsages{};

    const double windowWidth = windowBounds.right - windowBounds.left;
    const double windowHeight = windowBounds.bottom - windowBounds.top;
    float touchDpi = 0.0f;
    DoublePoint touchSizeInches;
    const std::vector<platform::PlatformPointerDevice> devices =
        devices_ ? devices_->GetPointerDevices() : std::vector<platform::PlatformPointerDevice>{};
    for (const auto& device : devices) {
        const auto& s = device.screenRect;
        // Strict comparisons, so a screen that merely shares an edge with the window does not
        // count. Empty rectangles are ruled out here, which also keeps the divisions by s.width
        // and s.height below away from zero.
        const bool overlaps = s.width > 0.0 && s.height > 0.0 && windowWidth > 0.0 && windowHeight > 0.0 &&
                              s.x < windowBounds.right && s.x + s.width > windowBounds.left &&
                              s.y < windowBounds.bottom && s.y + s.height > windowBounds.top;
        if (!overlaps) {
            continue;
        }
        const double pw = device.physicalRect.width;
        const double ph = device.physicalRect.height;
        // A device that does not tell its physical size measures nothing.
        const bool measured = pw > 0.0 && ph > 0.0;
        // The physical size is in 96ths of an inch. With a window as wide as the screen, 2880
        // pixels over a physical width of 960, which is 10 inches, give 2880 / 960 * 96 = 288 dpi.
        const DoublePoint measuredDpi =
            measured ? DoublePoint{screenPixelSize.x / ((windowWidth / s.width) * pw) * 96.0,
                                   screenPixelSize.y / ((windowHeight / s.height) * ph) * 96.0}
                     : dpi_;
        if (device.isIntegrated) {
            switch (device.type) {
                case platform::PointerDeviceType::Mouse:
                    hasIntegratedMouse_ = true;
                    break;
                case platform::PointerDeviceType::Pen:
                    dpi_ = measuredDpi;
                    dpi = measuredDpi;
                    hasIntegratedPen_ = true;
                    if (measured) {
                        physicalSizeMm = {pw / 96.0 * 25.4, ph / 96.0 * 25.4};
                    }
                    CollectUsages(device, integratedPen_);
                    break;
                case platform::PointerDeviceType::Touch:
                    // Needs more than two contacts. touchScreenMaxContacts_ is not reset by a
                    // refresh, so the comparison has to accept equality for the same screen to be
                    // found again next time.
                    if (device.maxContacts >= touchScreenMaxContacts_ && device.maxContacts > 2) {
                        touchDpi = static_cast<float>(measuredDpi.x);
                        touchSizeInches = {pw / 96.0, ph / 96.0};
                        hasTouchScreen_ = true;
                        touchScreenMaxContacts_ = device.maxContacts;
                    }
                    break;
            }
        } else {
            if (device.type == platform::PointerDeviceType::Mouse) {
                hasExternalMouse_ = true;
            } else if (device.type == platform::PointerDeviceType::Pen) {
                hasExternalPen_ = true;
                CollectUsages(device, externalPen_);
            }
            // On a screen of at most 1920 x 1080, an external device caps the resolution used for
            // samples at 120, so 144 becomes 120 and 96 stays. The caller's dpi is not touched.
            if (screenPixelSize.x <= 1920.0 && screenPixelSize.y <= 1080.0) {
                dpi_.x = std::min(dpi_.x, 120.0);
                dpi_.y = std::min(dpi_.y, 120.0);
            }
        }
    }
    // Without an integrated pen the touch screen's measurements are used, and failing that the
    // size follows from the pixels: 1920 pixels at 96 dpi are 20 inches, or 508 mm.
    if (!hasIntegratedPen_) {
        if (hasTouchScreen_ && touchDpi > 0.0f) {
            dpi_ = {touchDpi, touchDpi};
            physicalSizeMm = touchSizeInches * 25.4;
        } else {
            physicalSizeMm = {screenPixelSize.x / dpi_.x * 25.4, screenPixelSize.y / dpi_.y * 25.4};
        }
    }
    hasKeyboard_ = devices_ && devices_->KeyboardPresent();
}

// Fills data from one platform point, using the pointer's record and its recent history, and adds
// it to that history. False means a pen that can report pressure moved with none; data is filled
// in that case too.
bool PointerDeviceManager::UpdateSampleFromPointerPoint(const platform::PlatformPointerPoint& point,
                                                        PointerSampleData& data, PointerEventKind eventKind) {
    // GetConsumerForPointer and SetConsumerForPointer take the same lock again further down on
    // this thread, so lock_ has to be recursive.
    std::lock_guard guard(lock_);
    const std::uint64_t raw = point.timestamp;
    const DoublePoint position{point.x, point.y};
    const std::uint32_t id = point.pointerId;

    auto recordIt = records_.find(id);
    // The record is built from the pointer's first point and reused until ForgetPointer, which
    // keeps its time base constant for all samples of the history.
    if (recordIt == records_.end()) {
        PointerDeviceRecord record;
        PointerDeviceRecord::Build(point, record, touchScreenMaxContacts_);
        if (record.Kind == 1 || record.Kind == 2) {
            // A pen back in range under a new id (or a second mouse id) takes
            // over: the stroke of the old id is canceled before it is forgotten.
            for (auto& [otherId, other] : records_) {
                if (otherId == id || other.Kind != record.Kind) {
                    continue;
                }
                // A copy, because otherId refers into the map entry that ForgetPointer erases
                // below.
                const std::uint32_t oldId = otherId;
                if (auto bound = GetConsumerForPointer(oldId)) {
                    PointerSample cancel;
                    const auto hist = history_.find(oldId);
                    if (hist != history_.end() && !hist->second.empty()) {
                        // The cancel takes the last known sample, so it carries the pointer's last
                        // position. With no history the data stays at its defaults apart from the
                        // fields set below.
                        cancel.Data = hist->second.back();
                    }
                    cancel.Data.PointerId = oldId;
                    cancel.Data.EventKind = PointerEventKind::Canceled;
                    cancel.Data.IsInContact = false;
                    // What the consumer puts into next is dropped, since the binding is cleared
                    // right after.
                    PointerEventConsumerRef next = bound;
                    try {
                        bound->OnCanceled(cancel, next);
                    } catch (const std::exception& e) {
                        // The old pointer is forgotten all the same.
                        platform::DebugOutput::Printf(
                            "PointerDeviceManager: cancel of pointer %u failed: %s\n", oldId, e.what());
                    }
                }
                SetConsumerForPointer(oldId, {});
                DropCurveFitter(oldId);
                ForgetPointer(oldId);
                // ForgetPointer has erased the entry the loop stands on, so the loop must not go
                // on. One old pointer at most is taken over per new one.
                break;
            }
        }
        // Stored after the search, so the loop above sees older pointers alone.
        recordIt = records_.insert_or_assign(id, record).first;
    }
    PointerDeviceRecord& record = recordIt->second;
    // Time since the record's base, the same clock as the stored timestamps; comparing raw with
    // those would put every sample outside the window.
    const std::uint64_t now = raw - record.TimeBase;

    PointerSampleHistory h;
    auto historyIt = history_.find(id);
    if (historyIt == history_.end()) {
        historyIt = history_.emplace(id, std::vector<PointerSampleData>{}).first;
    }
    std::vector<PointerSampleData>& list = historyIt->second;
    if (!list.empty()) {
        const PointerSampleData& newest = list.back();
        h.previousTimestamp = newest.Timestamp;
        h.previousPosition = newest.Position;
        h.previousVelocity = newest.Velocity;
        h.previousSpeed = newest.Speed;
        h.previousDirection = newest.Direction;
        // Without a sample in the window the window starts at the previous
        // sample, on the same relative clock as the new one.
        h.windowStart = newest.Timestamp;
        bool first = true;
        std::size_t outside = 0;
        for (const PointerSampleData& s : list) {
            // With now at 200000, a sample at 130000 is 70000 old and counts, while one at 110000
            // is 90000 old and is dropped.
            if (now - s.Timestamp <= kSpeedWindowMicroseconds) {
                ++h.windowCount;
                h.windowSpeedSum += s.Speed;
                h.windowDistanceSum += s.Distance;
                if (first) {
                    // The first sample's distance was covered during the interval before it, so
                    // the window starts that much earlier and time and distance match.
                    h.windowStart = s.Timestamp - s.Interval;
                    first = false;
                }
            } else {
                ++outside;
            }
        }
        // Relies on the list being in time order, so that the outdated samples are the first ones.
        // The newest sample's values were copied to h beforehand and survive even if the whole
        // list goes.
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(outside));
    } else {
        // A first sample is its own predecessor, so neither a time step nor a jump from the origin
        // is seen.
        h.previousTimestamp = now;
        h.previousPosition = position;
        h.windowStart = now;
    }

    // Also false when all older samples have just left the window. The new sample is then stored
    // even if it repeats, so the list does not stay empty.
    const bool hadHistory = !list.empty() || h.windowCount > 0;
    PointerSampleData::FillFromPointerPoint(data, point, id, position, h, eventKind, dpi_, record);

    const bool repeats = data.Timestamp == h.previousTimestamp || position == h.previousPosition;
    // A repeated time or position is not stored, though the caller still gets data. A release is
    // stored regardless, since IsMouseInUse and GetPressedMousePosition judge by the newest entry.
    if (!(hadHistory && eventKind != PointerEventKind::Released && repeats)) {
        list.push_back(data);
    }

    // Kinds not named in either branch, such as a pen that is not integrated, leave the mode as it
    // was.
    if (data.DeviceKind == PointerDeviceKind::Mouse || data.DeviceKind == PointerDeviceKind::OtherTouch) {
        mouseMode_ = true;
    } else if (data.DeviceKind == PointerDeviceKind::TouchScreen ||
               (data.DeviceKind == PointerDeviceKind::Pen && data.IsIntegratedDevice && hasTouchScreen_)) {
        mouseMode_ = false;
    }

    const bool move =
        eventKind == PointerEventKind::ContactMove || eventKind == PointerEventKind::IntermediateMove;
    // A pen without the pressure capability is exempt, as its zero says nothing. Presses and
    // releases return true even at zero pressure.
    return !(data.DeviceKind == PointerDeviceKind::Pen && (record.Flags & CapPressure) &&
             data.Pressure == 0.0f && move);
}

// A pen gets its curve fitter as soon as it is in range, before it touches; other pointers get one
// on any event that does not end them.
void PointerDeviceManager::EnsurePointerState(const platform::PlatformPointerPoint& point,
                                              PointerEventKind eventKind) {
    std::lock_guard guard(lock_);
    if (TypeOf(point) == platform::PointerDeviceType::Pen) {
        if (point.isInRange) {
            EnsureCurveFitter(point.pointerId);
        }
    } else if (!EndsPointer(eventKind)) {
        EnsureCurveFitter(point.pointerId);
    }
}

// Forgets the fitter, history and record of a pointer that has ended or a pen that left range. The
// consumer binding is not touched here and has to be cleared through SetConsumerForPointer.
void PointerDeviceManager::ReleasePointer(const platform::PlatformPointerPoint& point,
                                          PointerEventKind eventKind) {
    std::lock_guard guard(lock_);
    const bool pen = TypeOf(point) == platform::PointerDeviceType::Pen;
    if (EndsPointer(eventKind) || (pen && !point.isInRange)) {
        DropCurveFitter(point.pointerId);
        ForgetPointer(point.pointerId);
    }
}

PointerEventConsumerRef PointerDeviceManager::GetConsumerForPointer(std::uint32_t pointerId) {
    std::lock_guard guard(lock_);
    const auto it = consumers_.find(pointerId);
    return it == consumers_.end() ? PointerEventConsumerRef{} : it->second;
}

// An empty consumer removes the binding. The fitter is then reset but kept, because it belongs to
// the pointer and can serve its next stroke; ReleasePointer is what removes it.
void PointerDeviceManager::SetConsumerForPointer(std::uint32_t pointerId, PointerEventConsumerRef consumer) {
    std::lock_guard guard(lock_);
    if (consumer) {
        consumers_.insert_or_assign(pointerId, std::move(consumer));
        return;
    }
    consumers_.erase(pointerId);
    const auto fitter = curveFitters_.find(pointerId);
    if (fitter != curveFitters_.end()) {
        fitter->second->Reset();
    }
}

std::shared_ptr<PointerEventCurveFitter> PointerDeviceManager::GetCurveFitter(std::uint32_t pointerId) {
    // The lookup inserts an empty entry for an unknown id, which is filled at once. Callers share
    // ownership, so a fitter they hold outlives DropCurveFitter.
    auto& fitter = curveFitters_[pointerId];
    if (!fitter) {
        fitter = std::make_shared<PointerEventCurveFitter>();
    }
    return fitter;
}

void PointerDeviceManager::EnsureCurveFitter(std::uint32_t pointerId) {
    GetCurveFitter(pointerId);
}

void PointerDeviceManager::DropCurveFitter(std::uint32_t pointerId) {
    curveFitters_.erase(pointerId);
}

// The two go together: the timestamps in the history count from the record's time base, and a new
// record may have another.
void PointerDeviceManager::ForgetPointer(std::uint32_t pointerId) {
    history_.erase(pointerId);
    records_.erase(pointerId);
}

std::shared_ptr<TamborelleHaptics::StylusHapticsGopher> PointerDeviceManager::GetHapticsForPointer(
    std::uint32_t pointerId) {
    // Tested before the map lookup, so no entries pile up when haptics are not supported.
    if (!penHapticsSupported_) {
        return {};
    }
    auto& gopher = haptics_[pointerId];
    if (!gopher) {
        gopher = TamborelleHaptics::StylusHapticsGopher::Create(pointerId, hapticsService_);
    }
    return gopher;
}

void PointerDeviceManager::PlayHaptics(std::uint32_t pointerId, std::uint16_t feedbackKind, float strength) {
    if (const auto gopher = GetHapticsForPointer(pointerId)) {
        gopher->Play(feedbackKind, strength);
    }
}

// A copy, because a consumer may bind or unbind pointers while it is called, which would
// invalidate iteration over consumers_.
std::vector<PointerEventConsumerRef> PointerDeviceManager::ConsumersSnapshot() {
    std::vector<PointerEventConsumerRef> snapshot;
    snapshot.reserve(consumers_.size());
    for (const auto& [id, consumer] : consumers_) {
        snapshot.push_back(consumer);
    }
    return snapshot;
}

bool PointerDeviceManager::AnyConsumerBound() {
    std::lock_guard guard(lock_);
    return !consumers_.empty();
}

// The lock is held throughout, so consumers can call back on this thread while other threads wait.
// One unbound by an earlier consumer in the same round is still called.
void PointerDeviceManager::TickConsumers() {
    std::lock_guard guard(lock_);
    for (const auto& consumer : ConsumersSnapshot()) {
        consumer->OnTick();
    }
}

void PointerDeviceManager::NotifyConsumersFrameStarted() {
    std::lock_guard guard(lock_);
    for (const auto& consumer : ConsumersSnapshot()) {
        consumer->OnFrameStarted();
    }
}

void PointerDeviceManager::NotifyConsumersViewChanged(int viewId) {
    std::lock_guard guard(lock_);
    for (const auto& consumer : ConsumersSnapshot()) {
        consumer->OnViewChanged(viewId);
    }
}

bool PointerDeviceManager::GetConsumerFocusPoint(DoublePoint& point) {
    std::lock_guard guard(lock_);
    // The first consumer to give a point ends the search, in the map's order and not by recency.
    for (const auto& consumer : ConsumersSnapshot()) {
        if (consumer->GetFocusPoint(point)) {
            return true;
        }
    }
    return false;
}

// Needs both an integrated pen from the last survey and a pen known at the moment, which may just
// be hovering.
bool PointerDeviceManager::IsPenPresent() {
    std::lock_guard guard(lock_);
    return hasIntegratedPen_ && std::any_of(records_.begin(), records_.end(),
                                            [](const auto& entry) { return entry.second.Kind == 1; });
}

// Gives the newest stored position, which is also that of a hovering pen; point is left alone when
// false is returned.
bool PointerDeviceManager::GetLastPenPosition(DoublePoint& point) {
    std::lock_guard guard(lock_);
    if (!hasIntegratedPen_) {
        return false;
    }
    for (const auto& [id, list] : history_) {
        const auto record = records_.find(id);
        if (record != records_.end() && record->second.Kind == 1 && !list.empty()) {
            point = list.back().Position;
            return true;
        }
    }
    return false;
}

bool PointerDeviceManager::GetPressedMousePosition(DoublePoint& point) {
    std::lock_guard guard(lock_);
    if (!hasExternalMouse_) {
        return false;
    }
    for (const auto& [id, list] : history_) {
        const auto record = records_.find(id);
        if (record == records_.end() || record->second.Kind != 2) {
            continue;
        }
        // The first mouse found decides, pressed or not. That suffices because
        // UpdateSampleFromPointerPoint cancels and forgets the old mouse id when a second one
        // appears.
        if (list.empty()) {
            return false;
        }
        const PointerSampleData& newest = list.back();
        if (newest.IsLeftButtonPressed || newest.IsMiddleButtonPressed || newest.IsRightButtonPressed) {
            point = newest.Position;
            return true;
        }
        return false;
    }
    return false;
}

// Goes by the kind of the newest stored event, not by the buttons as GetPressedMousePosition does,
// so a release ends it at once.
bool PointerDeviceManager::IsMouseInUse() {
    std::lock_guard guard(lock_);
    if (!hasExternalMouse_) {
        return false;
    }
    for (const auto& [id, list] : history_) {
        const auto record = records_.find(id);
        if (record != records_.end() && record->second.Kind == 2 && !list.empty() &&
            (list.back().EventKind == PointerEventKind::Pressed ||
             list.back().EventKind == PointerEventKind::ContactMove)) {
            return true;
        }
    }
    return false;
}

// Returns a copy, so the caller can read it without the lock while new samples come in.
std::vector<PointerSampleData> PointerDeviceManager::HistoryOf(std::uint32_t pointerId) {
    std::lock_guard guard(lock_);
    const auto it = history_.find(pointerId);
    return it == history_.end() ? std::vector<PointerSampleData>{} : it->second;
}

// True from the pointer's first sample until it is released or taken over by another id.
bool PointerDeviceManager::Knows(std::uint32_t pointerId) {
    std::lock_guard guard(lock_);
    return records_.count(pointerId) != 0;
}

bool PointerDeviceManager::HasCurveFitter(std::uint32_t pointerId) {
    std::lock_guard guard(lock_);
    // Counts instead of calling GetCurveFitter, which would create the fitter being asked about.
    return curveFitters_.count(pointerId) != 0;
}

}  // namespace tamborelle
