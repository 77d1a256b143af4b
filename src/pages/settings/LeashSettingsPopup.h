// The stroke leash: on or off, and its length in millimetres as a slider and a
// box. Both live in the viewer (and its preferences): each opening reads them,
// each change goes there at once; the slider and the box act alike.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/settings/ToolOptionsLink.h"

namespace tamborelle::pages {

// Every element is reached by its Connection id through Named, so the id and the state type in an
// accessor must match what is declared under that id. The viewer is reached through link_ and
// context_, which SetLink supplies.
class LeashSettingsPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(LeashSettingsPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(double GetLeashSettingsPopupBorderHeight READ GetLeashSettingsPopupBorderHeight NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* PopupBorder READ PopupBorder NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* LeashPanel READ LeashPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* TitleText READ TitleText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* LengthText READ LengthText NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* LeashLengthSlider READ LeashLengthSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* LeashLengthNumberBox READ LeashLengthNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ToggleSwitchState* LeashToggle READ LeashToggle NOTIFY elementsChanged)

  public:
    // Lookup keys of the elements, given explicitly and with gaps (3 to 6 are not used here);
    // changing one changes what the matching accessor finds.
    enum Connection {
        kPopupBorder = 2,
        kLeashPanel = 7,
        kLengthText = 8,
        kLeashLengthSlider = 9,
        kLeashLengthNumberBox = 10,
        kLeashToggle = 11,
        kTitleText = 12,
    };
    static constexpr double kWidth = 300.0;
    static constexpr double kHeight = 170.0;
    // The length shown without a viewer.
    static constexpr float kLengthWithoutViewer = 15.0f;

    explicit LeashSettingsPopup(QObject* parent = nullptr);
    // Shares ownership of both objects. They are const here, so the popup can call through them
    // but cannot replace their members.
    void SetLink(std::shared_ptr<const StrokeAidsLink> link,
                 std::shared_ptr<const OptionPagesContext> context);

    markup::ContainerState* PopupBorder() const { return Named<markup::ContainerState>(kPopupBorder); }
    markup::ContainerState* LeashPanel() const { return Named<markup::ContainerState>(kLeashPanel); }
    markup::TextState* TitleText() const { return Named<markup::TextState>(kTitleText); }
    markup::TextState* LengthText() const { return Named<markup::TextState>(kLengthText); }
    markup::SliderState* LeashLengthSlider() const { return Named<markup::SliderState>(kLeashLengthSlider); }
    markup::NumberBoxState* LeashLengthNumberBox() const {
        return Named<markup::NumberBoxState>(kLeashLengthNumberBox);
    }
    markup::ToggleSwitchState* LeashToggle() const { return Named<markup::ToggleSwitchState>(kLeashToggle); }
    // Dereferences the border without a null check, so kPopupBorder has to be declared before a
    // binding reads this property.
    double GetLeashSettingsPopupBorderHeight() const { return PopupBorder()->height(); }
    float Length() const { return length_; }

    void OnLengthChanged(double millimetres);
    // Separate from the slider's handler: a number box reports NaN once it is emptied, as
    // ShapeSettingsPopup::OnNumberBoxChanged shows, so the value may not be a number.
    void OnLengthBoxChanged(double millimetres);
    void OnLeashToggled(bool on);

  protected:
    void OnLoaded() override;

  private:
    void ShowLength();

    // The popup's own copy in millimetres. Length() returns it without asking the viewer, and as a
    // float it is narrower than the doubles the handlers receive.
    float length_ = 10.0f;
    // Null until SetLink is called, like context_, so code that may run earlier has to allow for
    // that.
    std::shared_ptr<const StrokeAidsLink> link_;
    std::shared_ptr<const OptionPagesContext> context_;
};

}  // namespace tamborelle::pages
