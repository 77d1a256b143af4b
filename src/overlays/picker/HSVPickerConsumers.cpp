/*
 * Turns the pointer events of one drag into colour changes on the picker. The base class runs the
 * shared sequence of claim, step, end and release; the subclasses supply the picker call for a
 * position and free the picker's slot at the end. A normal release takes one last, non-interim
 * step, while the other ways a drag can stop go through Stop, which takes none. The scrubber's
 * press only records where its travel starts.
 */
#include "overlays/picker/HSVPickerConsumers.h"

#include "core/color/ColorWell.h"
#include "overlays/picker/HSVPicker.h"

namespace tamborelle {

ColorPickerDragConsumer::ColorPickerDragConsumer(std::shared_ptr<HSVPicker> picker,
                                                 std::shared_ptr<ColorWell> well, std::uint32_t pointerId,
                                                 PointerDeviceKind deviceKind, std::uint32_t kinds)
    : picker_(std::move(picker)),
      well_(std::move(well)),
      pointerId_(pointerId),
      deviceKind_(deviceKind),
      kinds_(kinds) {
    // The result is ignored because a refused claim is tried again by later events of the drag.
    Claim();
}

ColorPickerDragConsumer::~ColorPickerDragConsumer() {
    Release();
}

// Kinds are held all or none: heldKinds_ is either 0 or kinds_, so a refusal leaves it at 0 and
// the step is skipped. Without a well no step runs.
bool ColorPickerDragConsumer::Claim() {
    if ((heldKinds_ & kinds_) == kinds_) {
        return true;
    }
    if (!well_) {
        return false;
    }
    // The slice's two kinds go as one request; the others are single kinds.
    if ((heldKinds_ & kinds_) == 0 && well_->TryBeginEdit(kinds_)) {
        heldKinds_ |= kinds_;
    }
    return (heldKinds_ & kinds_) == kinds_;
}

// Clearing heldKinds_ makes a second call do nothing, which the destructor needs when a release or
// a Stop came first.
void ColorPickerDragConsumer::Release() {
    if (well_ && heldKinds_ != 0) {
        well_->ReleaseEdit(heldKinds_);
    }
    heldKinds_ = 0;
}

bool ColorPickerDragConsumer::Stop(PointerEventConsumerRef& next) {
    // Resetting next may drop the last reference to this consumer, so keep holds it alive while
    // Release and End still use its members.
    const PointerEventConsumerRef keep = shared_from_this();
    next.reset();
    Release();
    End();
    return false;
}

bool ColorPickerDragConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) {
    next = shared_from_this();
    // The press is already a step, so a plain click on the ring or a slider changes the colour.
    // The consumer stays bound even when the claim is refused.
    if (Claim()) {
        Step(sample.Data.Position, true);
    }
    return true;
}

bool ColorPickerDragConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef&) {
    if (Claim()) {
        Step(sample.Data.Position, true);
    }
    return true;
}

bool ColorPickerDragConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    const PointerEventConsumerRef keep = shared_from_this();
    // The last step must come before Changed, since for the scrubber it may be the very one that
    // passes 10 DIPs. Release waits until later so that the final write still happens under the
    // claim.
    if (Claim()) {
        Step(sample.Data.Position, false);
        if (Changed()) {
            picker_->CountColorEdit();
        }
    }
    End();
    Release();
    next.reset();
    return true;
}

bool ColorPickerDragConsumer::OnHoverMoved(const PointerSample&, PointerEventConsumerRef& next) {
    return Stop(next);
}
bool ColorPickerDragConsumer::OnMovedBatch(const PointerSamples&, PointerEventConsumerRef& next) {
    return Stop(next);
}
bool ColorPickerDragConsumer::OnCanceled(const PointerSample&, PointerEventConsumerRef& next) {
    return Stop(next);
}
bool ColorPickerDragConsumer::OnCaptureLost(const PointerSample&, PointerEventConsumerRef& next) {
    return Stop(next);
}
bool ColorPickerDragConsumer::OnExited(const PointerSample&, PointerEventConsumerRef& next) {
    return Stop(next);
}

// Kind 8 is also what HitTestSliders gives the first HSB slider, and the slice's 48 is 16 + 32,
// the other two, so these drags contend for the same claims on a well.
ColorPickerHueRingEventConsumer::ColorPickerHueRingEventConsumer(std::shared_ptr<HSVPicker> picker,
                                                                 std::shared_ptr<ColorWell> well,
                                                                 std::uint32_t pointerId,
                                                                 PointerDeviceKind deviceKind)
    : ColorPickerDragConsumer(std::move(picker), std::move(well), pointerId, deviceKind, 8) {}

void ColorPickerHueRingEventConsumer::Step(const DoublePoint& dips, bool interim) {
    Picker().SetHueFromPoint(dips, interim);
}
void ColorPickerHueRingEventConsumer::End() {
    Picker().EndHueRingDrag(PointerId());
}

ColorPickerSatBrightnessSliceEventConsumer::ColorPickerSatBrightnessSliceEventConsumer(
    std::shared_ptr<HSVPicker> picker, std::shared_ptr<ColorWell> well, std::uint32_t pointerId,
    PointerDeviceKind deviceKind)
    : ColorPickerDragConsumer(std::move(picker), std::move(well), pointerId, deviceKind, 48) {}

void ColorPickerSatBrightnessSliceEventConsumer::Step(const DoublePoint& dips, bool interim) {
    Picker().DragSliceTo(dips, interim);
}
void ColorPickerSatBrightnessSliceEventConsumer::End() {
    Picker().EndSliceDrag(PointerId());
}

ColorPickerSliderEventConsumer::ColorPickerSliderEventConsumer(std::shared_ptr<HSVPicker> picker,
                                                               std::shared_ptr<ColorWell> well,
                                                               std::uint32_t pointerId,
                                                               PointerDeviceKind deviceKind, int sliderIndex,
                                                               std::uint32_t sliderKinds)
    : ColorPickerDragConsumer(std::move(picker), std::move(well), pointerId, deviceKind, sliderKinds),
      sliderIndex_(sliderIndex) {}

void ColorPickerSliderEventConsumer::Step(const DoublePoint& dips, bool) {
    Picker().SetChannelFromPoint(sliderIndex_, dips);
}
void ColorPickerSliderEventConsumer::End() {
    Picker().EndSliderDrag(PointerId(), sliderIndex_);
}

ColorScrubberEventConsumer::ColorScrubberEventConsumer(std::shared_ptr<HSVPicker> picker,
                                                       std::shared_ptr<ColorWell> well,
                                                       std::uint32_t pointerId, PointerDeviceKind deviceKind,
                                                       const THSLColor& start)
    : ColorPickerDragConsumer(std::move(picker), std::move(well), pointerId, deviceKind, 48) {
    scrub_.start = start;
}

// The base version would step at once; here the colour stays as it is and only the press point is
// stored, from which MoveTo measures the travel.
bool ColorScrubberEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) {
    next = shared_from_this();
    scrub_.press = sample.Data.Position;
    return true;
}

void ColorScrubberEventConsumer::Step(const DoublePoint& dips, bool) {
    if (const std::optional<THSLColor> color = scrub_.MoveTo(dips)) {
        Picker().ScrubTo(*color);
    }
}
// The scrubber ends through the same call as a slice drag.
void ColorScrubberEventConsumer::End() {
    Picker().EndSliceDrag(PointerId());
}

}  // namespace tamborelle
