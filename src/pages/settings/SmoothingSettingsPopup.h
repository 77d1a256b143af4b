// Stroke smoothing: on or off, one of eight stabilizers and its parameters.
// The popup edits a working copy of the viewer's SmoothingSettings and hands
// the whole record back after every change; nothing waits for the closing.
// Only the chosen stabilizer's rows show; switched off, only the switch.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <array>
#include <cstdint>
#include <memory>

#include "input/SmoothingSettings.h"
#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/settings/ToolOptionsLink.h"

namespace tamborelle::pages {

// The stabilizer list's entries in order, as the kinds they store
// (one-euro, Taubin, dampening, mean, tent, Dynadraw, two-euro, double
// exponential).
inline constexpr std::array<std::int32_t, 8> kStabilizerKinds = {5, 6, 0, 2, 3, 4, 7, 8};
// The entry of a stored kind; -1 (no entry) for a kind the list does not offer.
int StabilizerEntry(std::int32_t kind);

// Elements are declared once by the constructor under numeric ids, and the accessors and the QML
// properties above find them again by id. User edits enter through the On... handlers, which
// change working_ and pass it on; the private Show... methods go the other way, from working_ to
// the elements. A new parameter needs an enumerator, a table row, a case in both conversions and
// its accessors and properties.
class SmoothingSettingsPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(SmoothingSettingsPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(double GetSmoothingSettingsPopupBorderHeight READ GetSmoothingSettingsPopupBorderHeight NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* PopupBorder READ PopupBorder NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* TitleText READ TitleText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ToggleSwitchState* ApplySmoothingToggle READ ApplySmoothingToggle NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* SmoothingOptionsPanel READ SmoothingOptionsPanel NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* KindText READ KindText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* SmoothingKindComboBox READ SmoothingKindComboBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* StrengthPanel READ StrengthPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* SpeedPanel READ SpeedPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* PressurePanel READ PressurePanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* AveragingPanel READ AveragingPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* TaubinPanel READ TaubinPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* MassPanel READ MassPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* DragPanel READ DragPanel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ToggleSwitchState* PressureToggle READ PressureToggle NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* AveragingWindowComboBox READ AveragingWindowComboBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* DistanceRow READ DistanceRow NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* CountRow READ CountRow NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* DurationRow READ DurationRow NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* SlowButton READ SlowButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* FastButton READ FastButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ImageState* SlowImage READ SlowImage NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ImageState* FastImage READ FastImage NOTIFY elementsChanged)
    // The parameters' captions, sliders and boxes.
    Q_PROPERTY(tamborelle::markup::TextState* DampeningText READ DampeningText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* DampeningSlider READ DampeningSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* DampeningNumberBox READ DampeningNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* SpeedFactorText READ SpeedFactorText NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* SpeedFactorSlider READ SpeedFactorSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* SpeedFactorNumberBox READ SpeedFactorNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* TaubinText READ TaubinText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* TaubinSlider READ TaubinSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* TaubinNumberBox READ TaubinNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* MassText READ MassText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* MassSlider READ MassSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* MassNumberBox READ MassNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* DragText READ DragText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* DragSlider READ DragSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* DragNumberBox READ DragNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* DistanceText READ DistanceText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* DistanceSlider READ DistanceSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* DistanceNumberBox READ DistanceNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* CountText READ CountText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* CountSlider READ CountSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* CountNumberBox READ CountNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* DurationText READ DurationText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* DurationSlider READ DurationSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* DurationNumberBox READ DurationNumberBox NOTIFY elementsChanged)

  public:
    // The record's fields the popup edits, each as a slider and a box.
    enum class Parameter { Dampening, SpeedFactor, Taubin, Mass, Drag, Distance, Count, Duration };
    // Must equal the number of enumerators above, as it sizes the row table. Too large a count
    // would leave zeroed rows with null names at its end.
    static constexpr int kParameterCount = 8;

    // The ids by which Declare registers the elements and Named finds them. The numbers missing
    // here are partly taken: 29 to 34, 39 to 50, 55 to 57 and 70 to 72 belong to the parameters'
    // captions, sliders and boxes in the row table.
    enum Connection {
        kPopupBorder = 2,
        kSmoothingOptionsPanel = 6,
        kStrengthPanel = 8,
        // Counts on from 8 without gaps, so kDragPanel is 14. Inserting a panel in the middle
        // shifts the ones after it.
        kSpeedPanel,
        kPressurePanel,
        kAveragingPanel,
        kTaubinPanel,
        kMassPanel,
        kDragPanel,
        kPressureToggle = 16,
        // The rows take 17, 18 and 19 in the order distance, count, duration, which is not the
        // order of the stored window kinds.
        kDistanceRow = 17,
        kCountRow,
        kDurationRow,
        kAveragingWindowComboBox = 35,
        // Runs on to 54. The buttons go slow then fast, but the images go fast (53) then slow
        // (54).
        kSlowButton = 51,
        kFastButton,
        kFastImage,
        kSlowImage,
        kSmoothingKindComboBox = 59,
        kApplySmoothingToggle = 68,
        kTitleText = 69,
        // The explicit value is necessary: counting on from kTitleText would give 70, which is the
        // id of the Distance caption.
        kKindText = 58,
    };
    // The size the constructor gives the popup's border, 320 by 420.
    static constexpr double kWidth = 320.0;
    static constexpr double kHeight = 420.0;

    explicit SmoothingSettingsPopup(QObject* parent = nullptr);
    // The popup shares ownership of both objects, so they live at least as long as it holds them.
    // Either may be null; the code tests for that before use.
    void SetLink(std::shared_ptr<const StrokeAidsLink> link,
                 std::shared_ptr<const OptionPagesContext> context);

    // Like the accessors that follow, a lookup by id and type. The type must be the one the
    // element was declared with in the constructor.
    markup::ContainerState* PopupBorder() const { return Named<markup::ContainerState>(kPopupBorder); }
    markup::TextState* TitleText() const { return Named<markup::TextState>(kTitleText); }
    markup::ToggleSwitchState* ApplySmoothingToggle() const {
        return Named<markup::ToggleSwitchState>(kApplySmoothingToggle);
    }
    markup::ContainerState* SmoothingOptionsPanel() const {
        return Named<markup::ContainerState>(kSmoothingOptionsPanel);
    }
    markup::TextState* KindText() const { return Named<markup::TextState>(kKindText); }
    markup::ComboBoxState* SmoothingKindComboBox() const {
        return Named<markup::ComboBoxState>(kSmoothingKindComboBox);
    }
    markup::ContainerState* StrengthPanel() const { return Named<markup::ContainerState>(kStrengthPanel); }
    markup::ContainerState* SpeedPanel() const { return Named<markup::ContainerState>(kSpeedPanel); }
    markup::ContainerState* PressurePanel() const { return Named<markup::ContainerState>(kPressurePanel); }
    markup::ContainerState* AveragingPanel() const { return Named<markup::ContainerState>(kAveragingPanel); }
    markup::ContainerState* TaubinPanel() const { return Named<markup::ContainerState>(kTaubinPanel); }
    markup::ContainerState* MassPanel() const { return Named<markup::ContainerState>(kMassPanel); }
    markup::ContainerState* DragPanel() const { return Named<markup::ContainerState>(kDragPanel); }
    markup::ToggleSwitchState* PressureToggle() const {
        return Named<markup::ToggleSwitchState>(kPressureToggle);
    }
    markup::ComboBoxState* AveragingWindowComboBox() const {
        return Named<markup::ComboBoxState>(kAveragingWindowComboBox);
    }
    markup::ContainerState* DistanceRow() const { return Named<markup::ContainerState>(kDistanceRow); }
    markup::ContainerState* CountRow() const { return Named<markup::ContainerState>(kCountRow); }
    markup::ContainerState* DurationRow() const { return Named<markup::ContainerState>(kDurationRow); }
    markup::ButtonState* SlowButton() const { return Named<markup::ButtonState>(kSlowButton); }
    markup::ButtonState* FastButton() const { return Named<markup::ButtonState>(kFastButton); }
    markup::ImageState* SlowImage() const { return Named<markup::ImageState>(kSlowImage); }
    markup::ImageState* FastImage() const { return Named<markup::ImageState>(kFastImage); }

    // These three find a parameter's caption, slider and box through its table row, so code can
    // loop over parameters instead of naming each element.
    markup::TextState* TextOf(Parameter p) const;
    markup::SliderState* SliderOf(Parameter p) const;
    markup::NumberBoxState* BoxOf(Parameter p) const;
    // The named accessors from here on exist for the QML properties, which need one getter per
    // element; each only fixes the parameter.
    markup::TextState* DampeningText() const { return TextOf(Parameter::Dampening); }
    markup::SliderState* DampeningSlider() const { return SliderOf(Parameter::Dampening); }
    markup::NumberBoxState* DampeningNumberBox() const { return BoxOf(Parameter::Dampening); }
    markup::TextState* SpeedFactorText() const { return TextOf(Parameter::SpeedFactor); }
    markup::SliderState* SpeedFactorSlider() const { return SliderOf(Parameter::SpeedFactor); }
    markup::NumberBoxState* SpeedFactorNumberBox() const { return BoxOf(Parameter::SpeedFactor); }
    markup::TextState* TaubinText() const { return TextOf(Parameter::Taubin); }
    markup::SliderState* TaubinSlider() const { return SliderOf(Parameter::Taubin); }
    markup::NumberBoxState* TaubinNumberBox() const { return BoxOf(Parameter::Taubin); }
    markup::TextState* MassText() const { return TextOf(Parameter::Mass); }
    markup::SliderState* MassSlider() const { return SliderOf(Parameter::Mass); }
    markup::NumberBoxState* MassNumberBox() const { return BoxOf(Parameter::Mass); }
    markup::TextState* DragText() const { return TextOf(Parameter::Drag); }
    markup::SliderState* DragSlider() const { return SliderOf(Parameter::Drag); }
    markup::NumberBoxState* DragNumberBox() const { return BoxOf(Parameter::Drag); }
    markup::TextState* DistanceText() const { return TextOf(Parameter::Distance); }
    markup::SliderState* DistanceSlider() const { return SliderOf(Parameter::Distance); }
    markup::NumberBoxState* DistanceNumberBox() const { return BoxOf(Parameter::Distance); }
    markup::TextState* CountText() const { return TextOf(Parameter::Count); }
    markup::SliderState* CountSlider() const { return SliderOf(Parameter::Count); }
    markup::NumberBoxState* CountNumberBox() const { return BoxOf(Parameter::Count); }
    markup::TextState* DurationText() const { return TextOf(Parameter::Duration); }
    markup::SliderState* DurationSlider() const { return SliderOf(Parameter::Duration); }
    markup::NumberBoxState* DurationNumberBox() const { return BoxOf(Parameter::Duration); }

    // Reads the element's present height, not kHeight, so a later resize of the border shows up
    // here.
    double GetSmoothingSettingsPopupBorderHeight() const { return PopupBorder()->height(); }
    // A reference to the live record, not a snapshot: it changes with the next edit and is valid
    // only as long as the popup.
    const SmoothingSettings& WorkingCopy() const { return working_; }

    // The handlers.
    void OnApplySmoothingToggled(bool on);
    // Stores 1 or 0, although loading treats every non-zero value as on.
    void OnPressureToggled(bool on);
    // Takes no index: it reads the selected entry from the box and maps it to a kind, then updates
    // the panels and the speed controls.
    void OnKindSelectionChanged();
    // Also reads its box, but stores the entry unchanged as the window kind and then swaps the
    // visible row.
    void OnAveragingSelectionChanged();
    // Toggles slow within the speed type; a click that would leave neither speed chosen does
    // nothing, and so does one on a stored type outside 0 to 2.
    void OnSlowClicked();
    void OnFastClicked();
    // shown is in screen units, for example 35 for a stored factor of 0.35. Without a main page
    // the change is dropped.
    void OnSliderChanged(Parameter p, double shown);
    // As for the slider, but an emptied box arrives as NaN and restores the stored value.
    void OnNumberBoxChanged(Parameter p, double shown);

  protected:
    // Replaces the working copy with the viewer's record and fills the controls from it, so edits
    // made elsewhere since the last loading are picked up.
    void OnLoaded() override;

  private:
    // Shown and StoreShown must change together: if one gets a new scale and the other does not,
    // the value jumps each time it is stored and shown again.
    double Shown(Parameter p) const;
    void StoreShown(Parameter p, double shown);
    // Does not send anything to the viewer; it copies the stored value to the slider and the box.
    void ShowParameter(Parameter p);
    // The three methods below read working_ and not the lists, so the record has to be updated
    // before they run.
    void ShowKindPanels();
    void ShowWindowPanels();
    // Covers the slow and fast pictures and highlights and whether the speed factor can be edited.
    // A speed type outside 0 to 2 leaves them as they are.
    void ShowSpeedType();
    // The working copy to the viewer, and the notice where asked.
    void HandBack(bool notify);
    // False also when no context was set, so a handler that has passed this test may use context_
    // directly.
    bool MainPageExists() const { return context_ && context_->MainPageExists(); }

    // Holds default settings until the first loading. It keeps every field, including those of
    // stabilizers not chosen, so switching the kind and back loses no parameter.
    SmoothingSettings working_;
    // Reaches the viewer: reading and writing the record and the on/off switch. Its functions can
    // be unset one by one, hence the separate tests.
    std::shared_ptr<const StrokeAidsLink> link_;
    // Supplies the main page test, the pictures and the notice that brush parameters changed.
    std::shared_ptr<const OptionPagesContext> context_;
};

}  // namespace tamborelle::pages
