// The consumers a press on the colour picker binds until its release: the hue
// ring, the slice (triangle or disc), a slider, and the scrubber. Each holds
// the picker and the well the press began on (a palette replaced during the
// drag leaves it valid), claims that well's edit kinds before each step, and
// releases them on that same well however the drag ends.
#pragma once

#include <cstdint>
#include <memory>

#include "input/PointerEventConsumer.h"
#include "input/PointerSample.h"
#include "overlays/picker/HSVPickerGeometry.h"

namespace tamborelle {

class ColorWell;
class HSVPicker;

class ColorPickerDragConsumer : public PointerEventConsumer {
  public:
    ColorPickerDragConsumer(std::shared_ptr<HSVPicker> picker, std::shared_ptr<ColorWell> well,
                            std::uint32_t pointerId, PointerDeviceKind deviceKind, std::uint32_t kinds);
    ~ColorPickerDragConsumer() override;

    bool IsStrokeConsumer() const override { return false; }
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnHoverMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override;
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;

    std::uint32_t PointerId() const { return pointerId_; }
    std::uint32_t HeldKinds() const { return heldKinds_; }
    PointerDeviceKind DeviceKind() const { return deviceKind_; }

  protected:
    // One position of the drag (DIPs); interim is false for the release.
    virtual void Step(const DoublePoint& dips, bool interim) = 0;
    // Frees the picker's slot for this drag.
    virtual void End() = 0;
    // Whether a step may run: the kinds claimed when not all held.
    bool Claim();
    void Release();
    HSVPicker& Picker() const { return *picker_; }
    // A press only counts as a change when a step ran (the scrubber's first 10 DIPs do not).
    virtual bool Changed() const { return true; }

  private:
    bool Stop(PointerEventConsumerRef& next);

    std::shared_ptr<HSVPicker> picker_;
    std::shared_ptr<ColorWell> well_;
    std::uint32_t pointerId_;
    PointerDeviceKind deviceKind_;
    std::uint32_t kinds_;
    std::uint32_t heldKinds_ = 0;
};

class ColorPickerHueRingEventConsumer final : public ColorPickerDragConsumer {
  public:
    ColorPickerHueRingEventConsumer(std::shared_ptr<HSVPicker> picker, std::shared_ptr<ColorWell> well,
                                    std::uint32_t pointerId, PointerDeviceKind deviceKind);

  protected:
    void Step(const DoublePoint& dips, bool interim) override;
    void End() override;
};

class ColorPickerSatBrightnessSliceEventConsumer final : public ColorPickerDragConsumer {
  public:
    ColorPickerSatBrightnessSliceEventConsumer(std::shared_ptr<HSVPicker> picker,
                                               std::shared_ptr<ColorWell> well, std::uint32_t pointerId,
                                               PointerDeviceKind deviceKind);

  protected:
    void Step(const DoublePoint& dips, bool interim) override;
    void End() override;
};

class ColorPickerSliderEventConsumer final : public ColorPickerDragConsumer {
  public:
    ColorPickerSliderEventConsumer(std::shared_ptr<HSVPicker> picker, std::shared_ptr<ColorWell> well,
                                   std::uint32_t pointerId, PointerDeviceKind deviceKind, int sliderIndex,
                                   std::uint32_t sliderKinds);

  protected:
    void Step(const DoublePoint& dips, bool interim) override;
    void End() override;

  private:
    int sliderIndex_;
};

// Drags anywhere after a press on the slice: the first 10 DIPs choose the
// axis, then the travel changes lightness (vertical) or saturation.
class ColorScrubberEventConsumer final : public ColorPickerDragConsumer {
  public:
    ColorScrubberEventConsumer(std::shared_ptr<HSVPicker> picker, std::shared_ptr<ColorWell> well,
                               std::uint32_t pointerId, PointerDeviceKind deviceKind, const THSLColor& start);
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;

  protected:
    void Step(const DoublePoint& dips, bool interim) override;
    void End() override;
    bool Changed() const override { return scrub_.axisChosen; }

  private:
    ColorScrub scrub_;
};

}  // namespace tamborelle
