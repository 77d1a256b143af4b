#include "dial/ColorScrubbingRadialDialEventConsumer.h"

#include <algorithm>
#include <cmath>

#include "core/color/CPNotifier.h"
#include "core/color/ColorConversions.h"
#include "core/color/ColorPalette.h"
#include "core/color/ColorWell.h"
#include "dial/BrushRingLayout.h"
#include "dial/RadialDialMenu.h"
#include "engine/JournalViewer.h"
#include "gpu/GPUResources.h"
#include "platform/input/PlatformDial.h"

namespace tamborelle {

namespace {

// Gives the claimed edit kind back however the turn ends.
class WellEditClaim {
  public:
    WellEditClaim(ColorWell& well, std::uint32_t kind) : well_(well), kind_(kind) {}
    ~WellEditClaim() { well_.ReleaseEdit(kind_); }
    WellEditClaim(const WellEditClaim&) = delete;
    WellEditClaim& operator=(const WellEditClaim&) = delete;

  private:
    ColorWell& well_;
    std::uint32_t kind_;
};

}  // namespace

THSLColor ScrubColorChannel(const THSLColor& color, int kind, double delta) {
    const double f = delta / 360.0;
    THSLColor out = color;
    switch (kind) {
        case kColorHue:
            out.hue =
                static_cast<float>(NormalizeRingAngle((static_cast<double>(color.hue) + f) * 360.0) / 360.0);
            break;
        case kColorSaturation:
            out.saturation =
                static_cast<float>(std::clamp(static_cast<double>(color.saturation) + f, 0.0, 1.0));
            break;
        case kColorLightness:
            out.lightness =
                static_cast<float>(std::clamp(static_cast<double>(color.lightness) + f, 0.0, 1.0));
            break;
        case kColorRed:
        case kColorGreen:
        case kColorBlue: {
            const TRGBColor rgb = ConvertHSLToRGB(color.hue, color.saturation, color.lightness);
            float channels[3] = {rgb.red, rgb.green, rgb.blue};
            float& c = channels[kind - kColorRed];
            c = static_cast<float>(std::clamp(static_cast<double>(c) + f, 0.0, 1.0));
            const THSLColor back = RGBToHSL(channels[0], channels[1], channels[2]);
            if (back.saturation == 0.0f) {
                out.saturation = 0.0f;  // a grey keeps the hue it had
            } else {
                out.hue = back.hue;
                out.saturation = back.saturation;
            }
            out.lightness = back.lightness;
            break;
        }
        default:
            break;
    }
    return out;
}

// The consumer's own participant on the well: its writes name it as their
// source; the colour itself is read afresh at every turn.
class ColorScrubbingRadialDialEventConsumer::WellNotifier final : public ColorChangeNotificationParticipant {
  public:
    void ColorChanged(ColorChangeNotificationParticipant*, const std::shared_ptr<ColorWell>&,
                      int32_t) override {}
};

class ColorScrubbingRadialDialEventConsumer::PaletteNotifier final
    : public ColorPaletteChangeNotificationParticipant {
  public:
    explicit PaletteNotifier(std::weak_ptr<ColorScrubbingRadialDialEventConsumer> consumer)
        : consumer_(std::move(consumer)) {}
    void PaletteChanged(ColorPaletteChangeNotificationParticipant* source,
                        const std::shared_ptr<ColorPalette>& palette) override {
        if (source == this || !palette) {
            return;
        }
        if (const auto consumer = consumer_.lock()) {
            const std::shared_ptr<ColorWell> current = CurrentPaletteWell(*palette);
            if (current != consumer->ConnectedWell()) {
                consumer->ConnectColorWell(current);
            }
        }
    }

  private:
    std::weak_ptr<ColorScrubbingRadialDialEventConsumer> consumer_;
};

ColorScrubbingRadialDialEventConsumer::ColorScrubbingRadialDialEventConsumer(
    std::weak_ptr<JournalViewer> viewer, std::shared_ptr<ColorRadialMenuOverlay> ring, bool hsb)
    : RingDialEventConsumer(std::move(viewer), ring), colorRing_(std::move(ring)), hsb_(hsb) {}

ColorScrubbingRadialDialEventConsumer::~ColorScrubbingRadialDialEventConsumer() {
    if (palette_ && paletteNotifier_) {
        palette_->RemovePaletteParticipant(paletteNotifier_);
    }
    if (well_ && wellNotifier_) {
        well_->RemoveColorParticipant(wellNotifier_);
    }
}

void ColorScrubbingRadialDialEventConsumer::SetUpNotifiers(
    const std::weak_ptr<ColorScrubbingRadialDialEventConsumer>& self) {
    const auto viewer = viewer_.lock();
    palette_ = viewer ? viewer->Colors() : nullptr;
    wellNotifier_ = std::make_shared<WellNotifier>();
    if (!palette_) {
        return;
    }
    ConnectColorWell(CurrentPaletteWell(*palette_));
    paletteNotifier_ = std::make_shared<PaletteNotifier>(self);
    palette_->AddPaletteParticipant(paletteNotifier_);
}

void ColorScrubbingRadialDialEventConsumer::ConnectColorWell(const std::shared_ptr<ColorWell>& well) {
    if (well == well_) {
        return;
    }
    if (well_ && wellNotifier_) {
        well_->RemoveColorParticipant(wellNotifier_);
    }
    well_ = well;
    if (well_ && wellNotifier_) {
        well_->AddColorParticipant(wellNotifier_);
    }
}

void ColorScrubbingRadialDialEventConsumer::ApplyColor(const THSLColor& color, bool notify) {
    if (applying_ != 0) {
        return;
    }
    ++applying_;
    if (notify && well_) {
        well_->SetColor(color);
        well_->NotifyColorChanged(wellNotifier_.get(), 0);
        const std::shared_ptr<ColorWell> current = palette_ ? CurrentPaletteWell(*palette_) : nullptr;
        if (current && current != well_) {
            current->SetColor(color);
            current->NotifyColorChanged(palette_->GetNotifier().get(), 0);
        }
    }
    --applying_;
}

bool ColorScrubbingRadialDialEventConsumer::OnButtonClicked() {
    if (!ring_->Visible()) {
        ring_->SetVisible(true);
    }
    colorRing_->SelectNextBand();
    ring_->Refresh();
    if (const auto viewer = viewer_.lock()) {
        viewer->RequestRedraw();
    }
    PrepareForSelection();
    return true;
}

void ColorScrubbingRadialDialEventConsumer::OnSelected() {
    RadialDialEventConsumer::OnSelected();
    colorRing_->SetHSBMode(hsb_);
    ring_->Refresh();
    ring_->SetAnchored(InContact());
    ring_->SetVisible(DialRingMayShow(InContact()));
}

void ColorScrubbingRadialDialEventConsumer::RefreshRingVisibility() {
    // Asked of the item becoming current: the ring both colour items share
    // shows this item's mode.
    if (colorRing_->HSBMode() != hsb_) {
        colorRing_->SetHSBMode(hsb_);
    }
    ring_->SetAnchored(InContact());
    ring_->SetVisible(DialRingMayShow(false));
}

bool ColorScrubbingRadialDialEventConsumer::OnRotationChanged(double delta, bool,
                                                              platform::HapticsController*) {
    // No palette, or a journal switch between wells: nothing to edit.
    if (!well_) {
        return true;
    }
    // Another editor (the picker being dragged) holds the well.
    if (!well_->TryBeginEdit(kEditKind)) {
        return true;
    }
    const std::shared_ptr<ColorWell> well = well_;
    WellEditClaim claim(*well, kEditKind);
    // The followers' and the ring's frame requests go out together.
    const auto viewer = viewer_.lock();
    const FrameRequestHold hold(viewer ? viewer->Hub() : nullptr);
    THSLColor color;
    color.Assign(well->GetColor());
    ApplyColor(ScrubColorChannel(color, colorRing_->CurrentBand(), delta), true);
    ring_->Refresh();
    if (viewer) {
        viewer->RequestRedraw();
    }
    if (IsCurrent() && !ring_->Visible()) {
        ring_->SetAnchored(InContact());
        ring_->SetVisible(DialRingMayShow(InContact()));
    }
    return true;
}

bool ColorScrubbingRadialDialEventConsumer::OnRotationChangedWithContact(
    double delta, bool buttonPressed, const DoublePoint& position, const DoublePoint&,
    const DoubleRect& bounds, platform::HapticsController* haptics) {
    // Placed on the dial only when already resting on the screen.
    if (IsCurrent() && InContact()) {
        RadialDialEventConsumer::UpdateContact(true, position, bounds);
        ring_->SetAnchored(true);
        PlaceOnDial(position, bounds);
        ring_->SetVisible(DialRingMayShow(true));
    }
    return OnRotationChanged(delta, buttonPressed, haptics);
}

void ColorScrubbingRadialDialEventConsumer::OnScreenContactStarted(const DoublePoint& position,
                                                                   const DoubleRect& bounds) {
    ShowOnDial(position, bounds);
}

void ColorScrubbingRadialDialEventConsumer::OnScreenContactContinued(const DoublePoint& position,
                                                                     const DoublePoint&,
                                                                     const DoubleRect& bounds) {
    OnScreenContactStarted(position, bounds);
}

void ColorScrubbingRadialDialEventConsumer::OnControlAcquired(bool contact, const DoublePoint& position,
                                                              const DoublePoint&, const DoubleRect& bounds) {
    UpdateContact(contact, position, bounds);
    ring_->SetVisible(DialRingMayShow(contact));
}

}  // namespace tamborelle
