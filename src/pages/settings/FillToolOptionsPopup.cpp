/*
 * Builds the options page shared by two seed-fill tools and keeps its controls in step with the
 * tool. The constructor declares the elements, SetLink hands over the tool's accessors and the
 * context, and OnLoaded fills the controls through them. From then on a moved slider or an edited
 * box goes through Store into the tool, is read back with PercentOf, and ends in a redraw request.
 * The check boxes write to the tool straight from their own handlers.
 */
#include "pages/settings/FillToolOptionsPopup.h"

#include <cmath>

#include "markup/Texts.h"

namespace tamborelle::pages {

using markup::HandlerKind;

FillToolOptionsPage::FillToolOptionsPage(const QString& pageName, const Ids& ids, const char* titleKey,
                                         double height, QObject* parent)
    : PageBase(pageName, parent), ids_(ids) {
    Declare<markup::ContainerState>(kPopupBorder, QStringLiteral("PopupBorder"))->setSize(300.0, height);
    Declare<markup::TextState>(ids_.title, QStringLiteral("TitleText"))->setText(markup::Text(titleKey));
    DeclareValue(Value::ColorTolerance, ids_.colorText, ids_.colorSlider, ids_.colorBox, "ColorTolerance",
                 "FillColorTolerance_Cpp");
    // Id 0 stands for an absent row, and the slider's id decides for text, slider and box
    // together. Without this test the magic wand would declare three elements under the same id.
    if (ids_.amountSlider != 0) {
        DeclareValue(Value::Amount, ids_.amountText, ids_.amountSlider, ids_.amountBox, "Amount",
                     "FillAmount_Cpp");
    }
    DeclareValue(Value::AlphaTolerance, ids_.alphaText, ids_.alphaSlider, ids_.alphaBox, "AlphaTolerance",
                 "FillAlphaTolerance_Cpp");
    // The setter is passed as a pointer to a member of the link, so the tool is looked up at the
    // moment of the click. It could not be bound here, as tool_ is still null while the
    // constructor runs.
    const auto flag = [this](int id, const char* name, const char* key, auto set) {
        Declare<markup::CheckBoxState>(id, QString::fromLatin1(name), [this, set](markup::CheckBoxState& c) {
            // Filling the box from the tool writes nothing back.
            Hook(c, &markup::CheckBoxState::toggled, HandlerKind::Value, [this, set](bool on) {
                if (tool_ && (tool_.get()->*set)) {
                    (tool_.get()->*set)(on);
                }
                if (context_) {
                    context_->RequestRedraw();
                }
            });
        })->setContent(markup::Text(key));
    };
    flag(ids_.smoothEdges, "SmoothEdgesCheckBox", "FillSmoothEdges_Cpp",
         &FillToolOptionsLink::setSmoothEdges);
    flag(ids_.sampleAllLayers, "SampleAllLayersCheckBox", "FillSampleAllLayers_Cpp",
         &FillToolOptionsLink::setSampleAllLayers);
}

void FillToolOptionsPage::DeclareValue(Value value, int textId, int sliderId, int boxId, const char* name,
                                       const char* captionKey) {
    const QString base = QString::fromLatin1(name);
    Declare<markup::TextState>(textId, base + QStringLiteral("Text"))->setText(markup::Text(captionKey));
    DeclareValuePair(
        sliderId, boxId, base, {}, [this, value](double v) { OnSliderChanged(value, v); },
        [this, value](double v) { OnNumberBoxChanged(value, v); });
}

void FillToolOptionsPage::SetLink(std::shared_ptr<const FillToolOptionsLink> tool,
                                  std::shared_ptr<const OptionPagesContext> context) {
    tool_ = std::move(tool);
    context_ = std::move(context);
}

markup::SliderState* FillToolOptionsPage::SliderOf(Value value) const {
    switch (value) {
        case Value::ColorTolerance:
            return ColorToleranceSlider();
        case Value::Amount:
            return AmountSlider();
        case Value::AlphaTolerance:
            return AlphaToleranceSlider();
    }
    return nullptr;
}

markup::NumberBoxState* FillToolOptionsPage::BoxOf(Value value) const {
    switch (value) {
        case Value::ColorTolerance:
            return ColorToleranceNumberBox();
        case Value::Amount:
            return AmountNumberBox();
        case Value::AlphaTolerance:
            return AlphaToleranceNumberBox();
    }
    return nullptr;
}

double FillToolOptionsPage::PercentOf(Value value) const {
    const std::function<float()>* get = nullptr;
    if (tool_) {
        get = value == Value::ColorTolerance ? &tool_->colorTolerance
              : value == Value::Amount       ? &tool_->amount
                                             : &tool_->alphaTolerance;
    }
    // No tool or an empty getter counts as 1.0 and shows 100; a getter that returns 0.5f shows 50.
    return (get != nullptr && *get ? static_cast<double>((*get)()) : 1.0) * 100.0;
}

void FillToolOptionsPage::Store(Value value, double percent) {
    if (!tool_) {
        return;
    }
    const std::function<void(float)>& set = value == Value::ColorTolerance ? tool_->setColorTolerance
                                            : value == Value::Amount       ? tool_->setAmount
                                                                           : tool_->setAlphaTolerance;
    if (set) {
        // Divided in 32-bit arithmetic: 35 % is stored as 0.35f.
        set(static_cast<float>(percent) / 100.0f);
    }
}

void FillToolOptionsPage::OnLoaded() {
    // The page fills itself: no handler writes back (PageBase holds them back).
    for (const Value value : {Value::ColorTolerance, Value::Amount, Value::AlphaTolerance}) {
        // The magic wand's page has no amount slider, so this test skips that value. The box needs
        // no test of its own, because DeclareValue declares the two as a pair.
        if (markup::SliderState* slider = SliderOf(value)) {
            slider->setValue(PercentOf(value));
            BoxOf(value)->setValue(PercentOf(value));
        }
    }
    SmoothEdgesCheckBox()->setIsChecked(tool_ && tool_->smoothEdges ? tool_->smoothEdges() : true);
    SampleAllLayersCheckBox()->setIsChecked(tool_ && tool_->sampleAllLayers ? tool_->sampleAllLayers()
                                                                            : false);
}

void FillToolOptionsPage::OnSliderChanged(Value value, double percent) {
    // Without a context or a main page the change stops here: the tool keeps its value and the box
    // is not touched.
    if (!context_ || !context_->MainPageExists()) {
        return;
    }
    Store(value, percent);
    {
        // Writing the box must not come back through OnNumberBoxChanged as an edit and store a
        // second time. The inner block ends the hold before the redraw is requested.
        const Filling quiet(*this);
        // Shows what the tool holds after Store, not the slider's figure: if the tool returns the
        // float it was given, 35 is stored as 0.35f and comes back as about 34.9999994.
        BoxOf(value)->setValue(PercentOf(value));
    }
    context_->RequestRedraw();
}

void FillToolOptionsPage::OnNumberBoxChanged(Value value, double percent) {
    if (!context_ || !context_->MainPageExists()) {
        return;
    }
    const Filling quiet(*this);
    // NaN has to be caught before Store, where dividing it by 100 would still give NaN and hand
    // that to the tool.
    if (std::isnan(percent)) {
        // An emptied box shows the tool's value again.
        BoxOf(value)->setValue(PercentOf(value));
        return;
    }
    Store(value, percent);
    SliderOf(value)->setValue(PercentOf(value));
    // The edited box is rewritten as well, so that it shows the tool's figure if the setter kept
    // something other than what was typed.
    BoxOf(value)->setValue(PercentOf(value));
    context_->RequestRedraw();
}

MagicEraserPopup::MagicEraserPopup(QObject* parent)
    : FillToolOptionsPage(QStringLiteral("MagicEraserPopup"), kIds, "MagicEraserOptions_Cpp", kHeight,
                          parent) {}

MagicWandToolPopup::MagicWandToolPopup(QObject* parent)
    : FillToolOptionsPage(QStringLiteral("MagicWandToolPopup"), kIds, "MagicWandOptions_Cpp", kHeight,
                          parent) {}

}  // namespace tamborelle::pages
