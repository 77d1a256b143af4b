/*
 * Fills the popup's controls from the current layer of the engine's current page and writes
 * changes made in them back through the page session. Refresh takes that session on loading; the
 * blend-mode and opacity handlers then ask TargetLayer for a layer and stop when it answers 0. A
 * new opacity is stored, read back into both controls and followed by a redraw. A slider drag is
 * recorded once, in EndOpacityDrag, while a single step or a typed number is recorded at once.
 * Clear, Fill and the transparency switch go straight to the engine and do not use the session
 * held here.
 */
#include "pages/layers/InfoLayerPopup.h"

#include <cmath>

#include "pages/CloseHostPopup.h"
#include "pages/layers/BlendModeList.h"
#include "pages/layers/LayerOpacityPercent.h"

namespace tamborelle::pages {

using markup::HandlerKind;

// Declares the controls and hooks their handlers; no layer is read before OnLoaded. updating_
// starts as true, so a value signal sent during this set-up finds no target layer and stores
// nothing.
InfoLayerPopup::InfoLayerPopup(LayersEngine& engine, QObject* parent)
    : PageBase(QStringLiteral("InfoLayerPopup"), parent), engine_(engine) {
    Declare<markup::ContainerState>(kInfoLayerPopupBorder, QStringLiteral("InfoLayerPopupBorder"))
        ->setSize(260.0, 230.0);
    Declare<markup::ComboBoxState>(kBlendModeComboBox, QStringLiteral("BlendModeComboBox"),
                                   [this](markup::ComboBoxState& c) {
                                       Hook(c, &markup::ComboBoxState::selectionChanged, HandlerKind::Value,
                                            [this](int) { OnBlendModeChanged(); });
                                   })
        ->setItems(BlendModeCaptions());
    auto* slider = Declare<markup::SliderState>(
        kOpacitySlider, QStringLiteral("OpacitySlider"), [this](markup::SliderState& s) {
            Hook(s, &markup::SliderState::valueChanged, HandlerKind::Value,
                 [this](double, double v) { OnOpacitySliderChanged(v); });
            Hook(s, &markup::SliderState::manipulationStarting, HandlerKind::Action, [this] {
                // Without a target layer dragging_ stays false, so the end of that drag records
                // nothing.
                if (const std::uint64_t layer = TargetLayer(); layer != 0) {
                    dragStartOpacity_ = session_->LayerOpacity(layer);
                    dragging_ = true;
                }
            });
            Hook(s, &markup::SliderState::manipulationCompleted, HandlerKind::Action,
                 [this] { EndOpacityDrag(); });
        });
    slider->setMaximum(100.0);
    auto* box = Declare<markup::NumberBoxState>(
        kOpacityNumberBox, QStringLiteral("OpacityNumberBox"), [this](markup::NumberBoxState& b) {
            Hook(b, &markup::NumberBoxState::valueChanged, HandlerKind::Value,
                 [this](double, double v) { OnOpacityNumberBoxChanged(v); });
        });
    box->setMaximum(100.0);
    box->SetFractionDigits(2);
    box->SetIncrement(0.01);
    // The action is captured by value, because the click handler outlives this constructor's
    // locals.
    const auto button = [this](int id, const char* name, const char* text, auto action) {
        Declare<markup::ButtonState>(id, QString::fromLatin1(name), [this, action](markup::ButtonState& b) {
            Hook(b, &markup::ButtonState::click, HandlerKind::Action, action);
        })->setContent(QString::fromUtf8(text));
    };
    button(kClearLayerButton, "ClearLayerButton", "Clear", [this] { engine_.ClearCurrentLayer(); });
    button(kFillLayerButton, "FillLayerButton", "Fill",
           [this] { engine_.FillCurrentLayerWithCurrentColor(); });
    button(kPreserveTransparencyButton, "PreserveTransparencyButton", "Preserve transparency",
           [this] { OnPreserveTransparencyClick(); });
    Declare<markup::TextState>(kPreserveTransparencyIcon, QStringLiteral("PreserveTransparencyIcon"))
        ->setText(QStringLiteral("\u25a7"));
}

void InfoLayerPopup::ClosePopup() {
    CloseHostPopup(*this);
}

void InfoLayerPopup::OnLoaded() {
    Refresh();
}

void InfoLayerPopup::OnUnloaded() {
    // Must come before the session is dropped: without a session TargetLayer gives 0, and an open
    // drag would end unrecorded.
    EndOpacityDrag();
    session_.reset();
}

void InfoLayerPopup::Refresh() {
    // While this is set TargetLayer gives 0, so a handler that fires during the filling cannot
    // write to the page.
    updating_ = true;
    session_ = engine_.CurrentPage();
    // 0 stands for no session, no page or no layer, and the controls then keep what they showed. A
    // negative id still fills them: the mode is taken as 0 and ShowOpacity asks for layer 0, so -3
    // shows Normal at the engine's answer for no layer.
    const std::int64_t id = session_ && session_->HasPage() ? session_->CurrentLayerId() : 0;
    if (id != 0) {
        ShowOpacity(id);
        const std::uint32_t mode = id > 0 ? session_->LayerBlendMode(static_cast<std::uint64_t>(id)) : 0;
        const Filling quiet(*this);
        BlendModeComboBox()->setSelectedIndex(BlendModeListPosition(mode));
    }
    // Runs even without a layer, since the switch belongs to the engine and not to a layer.
    UpdatePreserveTransparencyIcon();
    updating_ = false;
}

std::uint64_t InfoLayerPopup::TargetLayer() const {
    if (updating_ || !session_ || !session_->HasPage()) {
        return 0;
    }
    const std::int64_t id = session_->CurrentLayerId();
    return id > 0 ? static_cast<std::uint64_t>(id) : 0;
}

// Both controls get the value the session holds, not the one just entered, so they agree with each
// other and with the page.
void InfoLayerPopup::ShowOpacity(std::int64_t layerId) {
    // The engine answers 1 for an id that names no layer and 0 for a busy page.
    const double percent =
        PercentOfOpacity(session_->LayerOpacity(layerId > 0 ? static_cast<std::uint64_t>(layerId) : 0));
    const Filling quiet(*this);
    OpacitySlider()->setValue(percent);
    OpacityNumberBox()->setValue(percent);
}

void InfoLayerPopup::OnBlendModeChanged() {
    const std::uint64_t layer = TargetLayer();
    if (layer == 0) {
        return;
    }
    // A position outside the list, such as -1, gives 0 (Normal).
    const std::uint32_t mode = BlendModeAtListPosition(BlendModeComboBox()->selectedIndex());
    // Choosing the mode the layer already has must not add an undo step or notify the overlays.
    if (mode != session_->LayerBlendMode(layer)) {
        // One undo step, as the layer row's change of blend mode.
        session_->SetLayerBlendMode(layer, mode);
        engine_.NotifyOverlaysOfLayerChange();
    }
}

void InfoLayerPopup::OnOpacitySliderChanged(double percent) {
    const std::uint64_t layer = TargetLayer();
    if (layer == 0) {
        return;
    }
    // Read before the new value is stored; afterwards the old opacity is gone and the record would
    // have no starting value.
    const float before = session_->LayerOpacity(layer);
    session_->SetLayerOpacity(layer, OpacityOfPercent(percent));
    if (!dragging_) {
        // A step of the keys is a change of its own; a drag records one at its end.
        session_->RecordLayerOpacityChange(layer, before, session_->LayerOpacity(layer));
    }
    ShowOpacity(static_cast<std::int64_t>(layer));
    engine_.RequestRedraw();
}

void InfoLayerPopup::OnOpacityNumberBoxChanged(double percent) {
    const std::uint64_t layer = TargetLayer();
    if (layer == 0) {
        return;
    }
    // Checked before the conversion, so that NaN never reaches the layer's opacity.
    if (std::isnan(percent)) {
        // An emptied box shows the stored opacity again.
        ShowOpacity(static_cast<std::int64_t>(layer));
        return;
    }
    const float before = session_->LayerOpacity(layer);
    session_->SetLayerOpacity(layer, OpacityOfPercent(percent));
    // The end value is read back from the session, so the record holds what the layer really has.
    // dragging_ is not asked here: each number that gets this far is a change of its own.
    session_->RecordLayerOpacityChange(layer, before, session_->LayerOpacity(layer));
    ShowOpacity(static_cast<std::int64_t>(layer));
    engine_.RequestRedraw();
}

// Reached from the slider's completed signal and from unloading. A drag from 1.0 by way of 0.8 to
// 0.4 gives a single record, 1.0 to 0.4.
void InfoLayerPopup::EndOpacityDrag() {
    if (!dragging_) {
        return;
    }
    // Cleared first, so a second call for the same drag returns at the top.
    dragging_ = false;
    if (const std::uint64_t layer = TargetLayer(); layer != 0) {
        session_->RecordLayerOpacityChange(layer, dragStartOpacity_, session_->LayerOpacity(layer));
    }
}

void InfoLayerPopup::OnPreserveTransparencyClick() {
    // The engine holds the flag; the icon and button are then set from what it reports, not from
    // the value passed in.
    engine_.SetPreserveTransparency(!engine_.PreserveTransparency());
    UpdatePreserveTransparencyIcon();
}

void InfoLayerPopup::UpdatePreserveTransparencyIcon() {
    const bool on = engine_.PreserveTransparency();
    PreserveTransparencyIcon()->setHighlight(on);
    PreserveTransparencyButton()->setHighlight(on);
}

}  // namespace tamborelle::pages
