/*
 * Moves a transform's scale and rotation, and the resampling filter, between the popup's controls
 * and the functions of a TransformSettingsLink. A slider or box change passes CanWrite, goes
 * through Write to the link, is read back by Show into both controls, and ends in AfterChange,
 * which refreshes the overlays and asks for a redraw. The controls therefore show what the link
 * answers, not what was entered. SetLink refreshes nothing itself, so it has to come before
 * loading for OnLoaded to show the engine's values.
 */
#include "pages/settings/TransformSettingsPopup.h"

#include <algorithm>
#include <cmath>

#include "markup/Texts.h"

namespace tamborelle::pages {

using markup::HandlerKind;

// The result is a position in the list: 7 stands third in kTransformFilterNumbers and gives 2, 5
// gives 4, and an unlisted 3 gives 0.
int TransformFilterEntry(std::int32_t filter) {
    const auto* at = std::find(kTransformFilterNumbers.begin(), kTransformFilterNumbers.end(), filter);
    return at == kTransformFilterNumbers.end() ? 0 : static_cast<int>(at - kTransformFilterNumbers.begin());
}

TransformSettingsPopup::TransformSettingsPopup(QObject* parent)
    : PageBase(QStringLiteral("TransformSettingsPopup"), parent) {
    Declare<markup::ContainerState>(kPopupBorder, QStringLiteral("PopupBorder"))->setSize(kWidth, kHeight);
    Declare<markup::TextState>(kTitleText, QStringLiteral("TitleText"))
        ->setText(markup::Text("TransformSettings_Cpp"));
    Declare<markup::TextState>(kFilterText, QStringLiteral("FilterText"))
        ->setText(markup::Text("TransformFilter_Cpp"));
    // The items stand in the order of kTransformFilterNumbers, and the filter is converted by
    // position alone; moving an item without its number would store another filter than the one
    // shown.
    Declare<markup::ComboBoxState>(kFilterComboBox, QStringLiteral("FilterComboBox"),
                                   [this](markup::ComboBoxState& c) {
                                       Hook(c, &markup::ComboBoxState::selectionChanged, HandlerKind::Value,
                                            [this](int) { OnFilterSelectionChanged(); });
                                   })
        ->setItems({markup::Text("FilterNearest_Cpp"), markup::Text("FilterLinear_Cpp"),
                    markup::Text("FilterCubic_Cpp"), markup::Text("FilterHighQualityCubic_Cpp"),
                    markup::Text("FilterFant_Cpp")});
    // Declares the caption, slider and box of one value; the base "Rotation" names the caption
    // "RotationText". The handlers hold value by copy because they run after this call has
    // returned.
    const auto pair = [this](Value value, int textId, int sliderId, int boxId, const char* name,
                             const char* key, double minimum, double maximum, double boxMinimum,
                             double boxMaximum, double step) {
        const QString base = QString::fromLatin1(name);
        Declare<markup::TextState>(textId, base + QStringLiteral("Text"))->setText(markup::Text(key));
        DeclareValuePair(
            sliderId, boxId, base, {minimum, maximum, step, std::pair{boxMinimum, boxMaximum}},
            [this, value](double v) { OnSliderChanged(value, v); },
            [this, value](double v) { OnNumberBoxChanged(value, v); });
    };
    // The box takes turns outside [0, 360): the engine wraps them.
    pair(Value::Rotation, kRotationText, kRotationSlider, kRotationNumberBox, "Rotation",
         "TransformRotation_Cpp", 0.0, 360.0, -3600.0, 3600.0, 1.0);
    // The box reaches further than the slider: a factor of 20 can be typed, while the slider ends
    // at 5.
    pair(Value::ScaleY, kScaleYText, kScaleYSlider, kScaleYNumberBox, "ScaleY", "TransformScaleY_Cpp", 0.05,
         5.0, 0.01, 100.0, 0.05);
    pair(Value::ScaleX, kScaleXText, kScaleXSlider, kScaleXNumberBox, "ScaleX", "TransformScaleX_Cpp", 0.05,
         5.0, 0.01, 100.0, 0.05);
    // No context is set yet, so CanWrite is false and these initial values cannot reach a
    // transform.
    for (markup::SliderState* slider : {ScaleXSlider(), ScaleYSlider()}) {
        slider->setValue(1.0);
    }
    for (markup::NumberBoxState* box : {ScaleXNumberBox(), ScaleYNumberBox()}) {
        box->setValue(1.0);
    }
}

void TransformSettingsPopup::SetLink(std::shared_ptr<const TransformSettingsLink> link,
                                     std::shared_ptr<const OptionPagesContext> context) {
    link_ = std::move(link);
    context_ = std::move(context);
}

markup::SliderState* TransformSettingsPopup::SliderOf(Value value) const {
    return value == Value::ScaleX   ? ScaleXSlider()
           : value == Value::ScaleY ? ScaleYSlider()
                                    : RotationSlider();
}

markup::NumberBoxState* TransformSettingsPopup::BoxOf(Value value) const {
    return value == Value::ScaleX   ? ScaleXNumberBox()
           : value == Value::ScaleY ? ScaleYNumberBox()
                                    : RotationNumberBox();
}

double TransformSettingsPopup::Read(Value value) const {
    if (value == Value::Rotation) {
        return link_ && link_->rotation ? link_->rotation() : 0.0;
    }
    const std::pair<double, double> scale = link_ && link_->scale ? link_->scale() : std::pair{1.0, 1.0};
    return value == Value::ScaleX ? scale.first : scale.second;
}

void TransformSettingsPopup::Write(Value value, double v) {
    if (!link_) {
        return;
    }
    if (value == Value::Rotation) {
        if (link_->setRotation) {
            link_->setRotation(v);
        }
        return;
    }
    // The link takes both factors at once, so the other one is read first and handed back
    // unchanged: with (2, 0.5) in place, a ScaleX of 3 stores (3, 0.5).
    if (link_->setScale && link_->scale) {
        const std::pair<double, double> now = link_->scale();
        value == Value::ScaleX ? link_->setScale(v, now.second) : link_->setScale(now.first, v);
    }
}

bool TransformSettingsPopup::CanWrite() const {
    // The transform lives on the page: without a journal there is none to change.
    return context_ && context_->MainPageExists() && context_->HasCurrentJournal();
}

void TransformSettingsPopup::Show(Value value) {
    if (!context_ || !context_->HasCurrentJournal()) {
        return;
    }
    // The guard has to last over both setValue calls, as the controls' change handlers lead back
    // into Show.
    const Filling quiet(*this);
    const double v = Read(value);
    SliderOf(value)->setValue(v);
    BoxOf(value)->setValue(v);
}

// Uses context_ unchecked: the callers have tested it before, through CanWrite or directly.
void TransformSettingsPopup::AfterChange() const {
    if (link_ && link_->refreshOverlays) {
        link_->refreshOverlays();
    }
    context_->RequestRedraw();
}

void TransformSettingsPopup::OnLoaded() {
    for (const Value value : {Value::ScaleX, Value::ScaleY, Value::Rotation}) {
        Show(value);
    }
    if (link_ && link_->hasViewer && link_->hasViewer() && link_->filter) {
        FilterComboBox()->setSelectedIndex(TransformFilterEntry(link_->filter()));
    }
}

void TransformSettingsPopup::OnSliderChanged(Value value, double v) {
    if (!CanWrite()) {
        return;
    }
    Write(value, v);
    Show(value);
    AfterChange();
}

// A typed rotation of 370 is written as it is, read back as 10 and put into both controls. An
// emptied box arrives as NaN, which is not written and asks for no redraw.
void TransformSettingsPopup::OnNumberBoxChanged(Value value, double v) {
    if (!CanWrite()) {
        return;
    }
    if (!std::isnan(v)) {
        Write(value, v);
    }
    // The box shows what the engine holds: the old value for an emptied box,
    // the wrapped turn for one outside [0, 360).
    Show(value);
    if (!std::isnan(v)) {
        AfterChange();
    }
}

void TransformSettingsPopup::OnFilterSelectionChanged() {
    if (!context_ || !context_->MainPageExists()) {
        return;
    }
    const int entry = FilterComboBox()->selectedIndex();
    // A negative index has to be stopped here, before the cast to std::size_t would make it huge.
    // Entry 3 stores filter number 9.
    if (entry >= 0 && entry < static_cast<int>(kTransformFilterNumbers.size()) && link_ && link_->setFilter) {
        link_->setFilter(kTransformFilterNumbers[static_cast<std::size_t>(entry)]);
    }
    AfterChange();
}

}  // namespace tamborelle::pages
