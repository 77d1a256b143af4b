/*
 * Shows the leash length and its on/off switch, and passes changes on through callbacks in link_.
 * SetLink supplies the link and the context and has to come before OnLoaded for the popup to show
 * the viewer's values. Both may be null, so each callback is tested before it is called.
 */
#include "pages/settings/LeashSettingsPopup.h"

#include <cmath>

#include "markup/Texts.h"

namespace tamborelle::pages {

using markup::HandlerKind;

LeashSettingsPopup::LeashSettingsPopup(QObject* parent)
    : PageBase(QStringLiteral("LeashSettingsPopup"), parent) {
    Declare<markup::ContainerState>(kPopupBorder, QStringLiteral("PopupBorder"))->setSize(kWidth, kHeight);
    Declare<markup::ContainerState>(kLeashPanel, QStringLiteral("LeashPanel"));
    Declare<markup::TextState>(kTitleText, QStringLiteral("TitleText"))
        ->setText(markup::Text("StrokeLeashSettings_Cpp"));
    Declare<markup::TextState>(kLengthText, QStringLiteral("LengthText"))
        ->setText(markup::Text("LeashLength_Cpp"));
    // The slider goes straight to OnLengthChanged; the box takes its own handler because it can
    // deliver NaN.
    DeclareValuePair(
        kLeashLengthSlider, kLeashLengthNumberBox, QStringLiteral("LeashLength"),
        {1.0, 100.0, 0.5, std::nullopt}, [this](double v) { OnLengthChanged(v); },
        [this](double v) { OnLengthBoxChanged(v); });
    Declare<markup::ToggleSwitchState>(kLeashToggle, QStringLiteral("LeashToggle"),
                                       [this](markup::ToggleSwitchState& t) {
                                           Hook(t, &markup::ToggleSwitchState::toggled, HandlerKind::Value,
                                                [this](bool on) { OnLeashToggled(on); });
                                       })
        ->setContents(markup::Text("LeashOn_Cpp"), markup::Text("LeashOff_Cpp"));
}

void LeashSettingsPopup::SetLink(std::shared_ptr<const StrokeAidsLink> link,
                                 std::shared_ptr<const OptionPagesContext> context) {
    link_ = std::move(link);
    context_ = std::move(context);
}

// Sets both controls from length_ under the guard, since both are hooked to handlers that change
// the length.
void LeashSettingsPopup::ShowLength() {
    const Filling quiet(*this);
    LeashLengthSlider()->setValue(length_);
    LeashLengthNumberBox()->setValue(length_);
}

void LeashSettingsPopup::OnLoaded() {
    const bool viewer = link_ && link_->hasViewer && link_->hasViewer();
    // Without a viewer or a length callback the popup falls back to a fixed length; the switch
    // below then keeps its state.
    length_ = viewer && link_->leashLength ? link_->leashLength() : kLengthWithoutViewer;
    ShowLength();
    if (viewer && link_->leashInUse) {
        LeashToggle()->setIsOn(link_->leashInUse());
    }
    LeashPanel()->setVisible(true);
}

// Without a main page the change is dropped and length_ stays as it was. Otherwise the length is
// set before NotifyBrushParamsChanged, so listeners find the new value.
void LeashSettingsPopup::OnLengthChanged(double millimetres) {
    if (!context_ || !context_->MainPageExists()) {
        return;
    }
    length_ = static_cast<float>(millimetres);
    if (link_ && link_->setLeashLength) {
        link_->setLeashLength(length_);
    }
    ShowLength();
    context_->NotifyBrushParamsChanged();
}

void LeashSettingsPopup::OnLengthBoxChanged(double millimetres) {
    if (!context_ || !context_->MainPageExists()) {
        return;
    }
    if (std::isnan(millimetres)) {
        // An emptied box shows the length again.
        ShowLength();
        return;
    }
    OnLengthChanged(millimetres);
}

// Needs only the link, not the main page, unlike the length handlers.
void LeashSettingsPopup::OnLeashToggled(bool on) {
    if (link_ && link_->setLeashInUse) {
        link_->setLeashInUse(on);
    }
}

}  // namespace tamborelle::pages
