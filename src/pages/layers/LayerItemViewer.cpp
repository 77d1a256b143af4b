/*
 * Runs one row of the layers list, showing a layer's model in the row and in its options flyout
 * and sending edits to both the model and the page session. SetDefaultLayerModel gives the row its
 * layer, OnLoaded and OnUnloaded take and drop the session, and ShowImage reveals the thumbnails
 * later. Most edit handlers stop while updating_ is set or loaded_ is not, then compare with the
 * model, which keeps paired controls from answering each other endlessly. Opacity is applied live,
 * but a drag is recorded once, in EndDrag. The row does not own its model and may lose it at any
 * time.
 */
#include "pages/layers/LayerItemViewer.h"

#include <cmath>
#include <utility>

#include "markup/Texts.h"
#include "pages/layers/BlendModeList.h"
#include "pages/layers/LayerOpacityPercent.h"

namespace tamborelle::pages {

using markup::HandlerKind;

namespace {

// Row widths for an expanded and a narrow host; ApplyLayout picks between them.
constexpr double kWideRowWidth = 280.0;
constexpr double kNarrowRowWidth = 120.0;

}  // namespace

LayerItemViewer::LayerItemViewer(LayersEngine& engine, LayerRowHost& host, QObject* parent)
    : PageBase(QStringLiteral("LayerItemViewer"), parent), engine_(engine), host_(host) {
    Declare<markup::ContainerState>(kLayerItemBorder, QStringLiteral("LayerItemBorder"));
    Declare<markup::ContainerState>(kCompactPanel, QStringLiteral("CompactPanel"));
    Declare<markup::ContainerState>(kWidePanel, QStringLiteral("WidePanel"));
    Declare<markup::ImageState>(kLayerThumbnailImage, QStringLiteral("LayerThumbnailImage"));
    Declare<markup::ImageState>(kLayerThumbnailBrush, QStringLiteral("LayerThumbnailBrush"));
    Declare<markup::TextState>(kLayerTitleTextBlock, QStringLiteral("LayerTitleTextBlock"));
    const auto titleBox = [this](markup::TextBoxState& box) {
        // The row and the flyout share this set-up. The handler is given the box that lost focus,
        // because the two may hold different texts at that moment.
        Hook(box, &markup::TextBoxState::lostFocus, HandlerKind::Value,
             [this, &box] { OnTitleLostFocus(box); });
    };
    Declare<markup::TextBoxState>(kLayerTitleTextBox, QStringLiteral("LayerTitleTextBox"), titleBox);
    Declare<markup::ButtonState>(
        kVisibilityButton, QStringLiteral("VisibilityButton"), [this](markup::ButtonState& b) {
            Hook(b, &markup::ButtonState::click, HandlerKind::Action, [this] { OnVisibilityButtonClick(); });
        });
    const auto slider = [this](markup::SliderState& s) {
        // Both opacity sliders get these same handlers, so a drag on either one follows the same
        // path to the page.
        Hook(s, &markup::SliderState::valueChanged, HandlerKind::Value,
             [this](double, double v) { OnOpacitySliderValueChanged(v); });
        Hook(s, &markup::SliderState::manipulationStarting, HandlerKind::Value,
             [this] { OnOpacityManipulationStarting(); });
        Hook(s, &markup::SliderState::manipulationCompleted, HandlerKind::Action,
             [this] { OnOpacityManipulationCompleted(); });
    };
    const auto blendBox = [this](markup::ComboBoxState& c) {
        c.setItems(BlendModeCaptions());
        Hook(c, &markup::ComboBoxState::selectionChanged, HandlerKind::Value,
             [this](int) { OnBlendModeSelectionChanged(); });
    };
    for (auto* s : {Declare<markup::SliderState>(kOpacitySlider, QStringLiteral("OpacitySlider"), slider),
                    Declare<markup::SliderState>(kFlyoutOpacitySlider, QStringLiteral("FlyoutOpacitySlider"),
                                                 slider)}) {
        s->setMaximum(100.0);
    }
    Declare<markup::ComboBoxState>(kBlendModeComboBox, QStringLiteral("BlendModeComboBox"), blendBox);
    Declare<markup::ButtonState>(kOptionsButton, QStringLiteral("OptionsButton"),
                                 [this](markup::ButtonState& b) {
                                     Hook(b, &markup::ButtonState::click, HandlerKind::Action,
                                          [this] { LayerOptionsFlyout()->setIsOpen(true); });
                                 })
        ->setContent(QStringLiteral("\u22EF"));
    Declare<markup::FlyoutState>(
        kLayerOptionsFlyout, QStringLiteral("LayerOptionsFlyout"), [this](markup::FlyoutState& f) {
            Hook(f, &markup::FlyoutState::opening, HandlerKind::Action, [this] { OnOptionsFlyoutOpening(); });
            // Closing the flyout mid-drag ends the drag.
            Hook(f, &markup::FlyoutState::closed, HandlerKind::Action, [this] { EndDrag(); });
        });
    Declare<markup::ComboBoxState>(kFlyoutBlendModeComboBox, QStringLiteral("FlyoutBlendModeComboBox"),
                                   blendBox);
    auto* box = Declare<markup::NumberBoxState>(
        kFlyoutOpacityNumberBox, QStringLiteral("FlyoutOpacityNumberBox"), [this](markup::NumberBoxState& b) {
            Hook(b, &markup::NumberBoxState::valueChanged, HandlerKind::Value,
                 [this](double, double v) { OnOpacityNumberBoxValueChanged(v); });
            // The number box can be dragged too, and it shares the sliders' start and end
            // handlers, so its drag also ends in one record.
            Hook(b, &markup::NumberBoxState::manipulationStarting, HandlerKind::Value,
                 [this] { OnOpacityManipulationStarting(); });
            Hook(b, &markup::NumberBoxState::manipulationCompleted, HandlerKind::Action,
                 [this] { OnOpacityManipulationCompleted(); });
        });
    // Integer digits 1, two fraction digits, steps of 0.01.
    box->SetFractionDigits(2);
    box->SetIncrement(0.01);
    box->setMaximum(100.0);
    Declare<markup::ToggleSwitchState>(kFlyoutVisibilityToggle, QStringLiteral("FlyoutVisibilityToggle"),
                                       [this](markup::ToggleSwitchState& t) {
                                           Hook(t, &markup::ToggleSwitchState::toggled, HandlerKind::Value,
                                                [this](bool) { OnVisibilityToggled(); });
                                       });
    Declare<markup::TextBoxState>(kFlyoutTitleTextBox, QStringLiteral("FlyoutTitleTextBox"), titleBox);
    // Both thumbnails stay hidden until ShowImage gives them the model's picture.
    LayerThumbnailImage()->setVisible(false);
    LayerThumbnailBrush()->setVisible(false);
    // Two-way: once the model's image was shown, a new source on either
    // thumbnail goes back to the model (what ShowImage applies itself does not).
    for (markup::ImageState* image : {LayerThumbnailImage(), LayerThumbnailBrush()}) {
        // The changed signal does not say what changed, so each thumbnail keeps the last source it
        // saw and ignores signals that leave it the same.
        connect(image, &markup::ElementState::changed, this, [this, image, last = QUrl()]() mutable {
            if (image->source() == last) {
                return;
            }
            // Remembered even when it is not passed on; otherwise a source set by ShowImage would
            // look new at the next unrelated change and be written to the model.
            last = image->source();
            if (imageShown_ && !updating_ && model_ != nullptr) {
                model_->SetImage(last);
            }
        });
    }
}

LayerItemViewer::~LayerItemViewer() {
    // An open drag is recorded while the model and session are still held.
    EndDrag();
    disconnect(modelGone_);
}

void LayerItemViewer::OnLoaded() {
    session_ = engine_.CurrentPage();
    // Setting the switch's contents must not count as the user's toggling; OnVisibilityToggled
    // returns while this is false.
    loaded_ = false;
    const QString visibility = markup::Text("Visibility_Cpp");
    FlyoutVisibilityToggle()->setContents(visibility, visibility);
    loaded_ = true;
    ApplyLayout();
}

void LayerItemViewer::OnUnloaded() {
    // Comes before the session is dropped, since EndDrag can record only with a session.
    EndDrag();
    loaded_ = false;
    session_.reset();
}

// Null is allowed and leaves the row without a layer, its controls unchanged. Passing the model
// already held does nothing, so it is no way to reload changed values.
void LayerItemViewer::SetDefaultLayerModel(tamborelle::pages::LayerDataModel* model) {
    if (model == model_) {
        return;
    }
    // Must run while model_ is still the old layer. After Keep, the old drag would be recorded
    // with the new layer's id and opacity.
    EndDrag();
    const Filling quiet(*this);
    updating_ = true;
    // The new model's picture has not been shown yet; until ShowImage runs, a change of source
    // must not be written to this model.
    imageShown_ = false;
    Keep(model);
    session_ = engine_.CurrentPage();
    if (model != nullptr) {
        dragStartOpacity_ = model->LayerOpacity();
        FlyoutVisibilityToggle()->setIsOn(model->Visible());
        ShowVisibility();
        LayerThumbnailImage()->setVisible(false);
        LayerThumbnailBrush()->setVisible(false);
        // The row and the flyout each have a blend-mode box, and both are set to the same
        // position.
        const int position = BlendModeListPosition(model->LayerBlendMode());
        BlendModeComboBox()->setSelectedIndex(position);
        FlyoutBlendModeComboBox()->setSelectedIndex(position);
        LayerTitleTextBox()->setText(model->Title());
        LayerTitleTextBlock()->setText(model->Title());
        FlyoutTitleTextBox()->setText(model->Title());
        const double percent = PercentOfOpacity(model->LayerOpacity());
        OpacitySlider()->setValue(percent);
        FlyoutOpacitySlider()->setValue(percent);
        FlyoutOpacityNumberBox()->setValue(percent);
    }
    updating_ = false;
    ApplyLayout();
}

// Asks the host each time and shows exactly one of the two panels.
void LayerItemViewer::ApplyLayout() {
    const bool wide = host_.IsExpanded();
    LayerItemBorder()->setSize(wide ? kWideRowWidth : kNarrowRowWidth, 0.0);
    CompactPanel()->setVisible(!wide);
    WidePanel()->setVisible(wide);
}

void LayerItemViewer::Keep(tamborelle::pages::LayerDataModel* model) {
    // The old model may still be destroyed later; if it stayed connected, its end would clear
    // model_ although that already points to the new one.
    disconnect(modelGone_);
    model_ = model;
    if (model != nullptr) {
        // The pointer is not owned, so it is cleared when the model goes; the handlers test it
        // before use.
        modelGone_ = connect(model, &QObject::destroyed, this, [this] { model_ = nullptr; });
    }
}

void LayerItemViewer::ClearContent() {
    // The order matters: the drag needs the model, and the model must be let go before the sources
    // are emptied, or the empty address would be written back to it.
    EndDrag();
    imageShown_ = false;
    Keep(nullptr);
    LayerThumbnailImage()->setSource({});
    LayerThumbnailBrush()->setSource({});
}

void LayerItemViewer::ShowVisibility() {
    if (model_) {
        // The eye: filled and highlighted for a shown layer, open for a hidden one.
        VisibilityButton()->setHighlight(model_->Visible());
        VisibilityButton()->setContent(model_->Visible() ? QStringLiteral("\u25C9")
                                                         : QStringLiteral("\u25CB"));
    }
}

void LayerItemViewer::ShowImage() {
    if (!model_) {
        return;
    }
    // The previous value is kept and put back, so a call made during another update does not end
    // that update early.
    const bool updating = std::exchange(updating_, true);
    LayerThumbnailImage()->setSource(model_->Image());
    LayerThumbnailBrush()->setSource(model_->Image());
    LayerThumbnailImage()->setVisible(true);
    LayerThumbnailBrush()->setVisible(true);
    updating_ = updating;
    imageShown_ = true;
}

// The caller has checked model_. Nothing is recorded here, as EndDrag does that for a whole drag;
// without a session only the model changes.
void LayerItemViewer::SetOpacity(float opacity) {
    model_->SetLayerOpacity(opacity);
    if (session_) {
        session_->SetLayerOpacity(model_->LayerID(), model_->LayerOpacity());
    }
    engine_.RequestRedraw();
}

void LayerItemViewer::OnOpacitySliderValueChanged(double newValue) {
    if (updating_ || !loaded_ || !model_) {
        return;
    }
    const float opacity = OpacityOfPercent(newValue);
    // Stops the echo: a control set to the model's own opacity leads to no further change.
    if (opacity == model_->LayerOpacity()) {
        return;
    }
    {
        // The guard covers only these three calls and ends before SetOpacity.
        const Filling quiet(*this);
        FlyoutOpacityNumberBox()->setValue(PercentOfOpacity(opacity));
        OpacitySlider()->setValue(PercentOfOpacity(opacity));
        FlyoutOpacitySlider()->setValue(PercentOfOpacity(opacity));
    }
    SetOpacity(opacity);
}

void LayerItemViewer::OnOpacityNumberBoxValueChanged(double newValue) {
    if (updating_ || !loaded_ || !model_) {
        return;
    }
    // An emptied box goes back to the model's opacity, and the page is not touched.
    if (std::isnan(newValue)) {
        const Filling quiet(*this);
        FlyoutOpacityNumberBox()->setValue(PercentOfOpacity(model_->LayerOpacity()));
        return;
    }
    const float opacity = OpacityOfPercent(newValue);
    if (opacity == model_->LayerOpacity()) {
        return;
    }
    // Must be set before the sliders are moved, because their handler compares against the model.
    model_->SetLayerOpacity(opacity);
    // The slider follows; its own handler then finds the model holding the value.
    FlyoutOpacitySlider()->setValue(PercentOfOpacity(opacity));
    OpacitySlider()->setValue(PercentOfOpacity(opacity));
    // The model already holds this value, so what the call adds is the page's opacity and the
    // redraw.
    SetOpacity(opacity);
}

void LayerItemViewer::OnOpacityManipulationStarting() {
    if (!model_) {
        return;
    }
    // Kept as the start of the record; the model moves on with each step of the drag.
    dragStartOpacity_ = model_->LayerOpacity();
    dragging_ = true;
}

void LayerItemViewer::OnOpacityManipulationCompleted() {
    if (!dragging_) {
        return;
    }
    EndDrag();
}

// Also called when the flyout closes, the row unloads, the model changes or the row is cleared, so
// a drag cut short is still recorded. A drag from 0.9 to 0.3 gives one record with those two
// values.
void LayerItemViewer::EndDrag() {
    if (!dragging_) {
        return;
    }
    // Cleared first, so closing the flyout after a completed drag does not record it twice.
    dragging_ = false;
    // The model can be destroyed during a drag; then there is no layer id left to record for.
    if (!model_) {
        return;
    }
    if (session_) {
        session_->RecordLayerOpacityChange(model_->LayerID(), dragStartOpacity_, model_->LayerOpacity());
    }
    dragStartOpacity_ = model_->LayerOpacity();
    engine_.NotifyPageEdited();
    engine_.NotifyOverlaysOfLayerChange();
    engine_.RequestRedraw();
}

void LayerItemViewer::OnOptionsFlyoutOpening() {
    if (updating_ || !loaded_) {
        return;
    }
    if (model_) {
        dragStartOpacity_ = model_->LayerOpacity();
    }
}

void LayerItemViewer::OnBlendModeSelectionChanged() {
    if (updating_ || !loaded_ || !model_ || !session_) {
        return;
    }
    // Both boxes call this handler without saying which one changed, so the layout decides: an
    // expanded host reads the row's box, a narrow one the flyout's.
    const markup::ComboBoxState* box = host_.IsExpanded() ? BlendModeComboBox() : FlyoutBlendModeComboBox();
    const std::uint32_t mode = BlendModeAtListPosition(box->selectedIndex());
    // Equal modes end here, so setting the boxes to the layer's own mode makes no edit.
    if (mode == model_->LayerBlendMode()) {
        return;
    }
    session_->SetLayerBlendMode(model_->LayerID(), mode);
    engine_.NotifyPageEdited();
    engine_.NotifyOverlaysOfLayerChange();
    model_->SetLayerBlendMode(mode);
    {
        // Both boxes show the layer's mode.
        const Filling quiet(*this);
        BlendModeComboBox()->setSelectedIndex(BlendModeListPosition(mode));
        FlyoutBlendModeComboBox()->setSelectedIndex(BlendModeListPosition(mode));
    }
    engine_.RequestRedraw();
}

void LayerItemViewer::OnVisibilityButtonClick() {
    if (!model_ || !session_ || !session_->HasPage()) {
        return;
    }
    // The model is flipped first; the session, the eye and the flyout's switch then all take their
    // value from it.
    model_->SetVisible(!model_->Visible());
    session_->ChangeLayerVisibility(model_->LayerID(), model_->Visible());
    engine_.NotifyPageEdited();
    engine_.NotifyOverlaysOfLayerChange();
    host_.UpdateCommandStates();
    ShowVisibility();
    // The guard keeps the switch's new position from being handled as another toggle.
    const Filling quiet(*this);
    FlyoutVisibilityToggle()->setIsOn(model_->Visible());
}

void LayerItemViewer::OnVisibilityToggled() {
    if (updating_ || !loaded_ || !model_ || !session_) {
        return;
    }
    const bool on = FlyoutVisibilityToggle()->isOn();
    // The switch also moves when the button is clicked; by then the model agrees and nothing is
    // done twice.
    if (on == model_->Visible()) {
        return;
    }
    model_->SetVisible(on);
    session_->ChangeLayerVisibility(model_->LayerID(), on);
    engine_.NotifyPageEdited();
    engine_.NotifyOverlaysOfLayerChange();
    host_.UpdateCommandStates();
    ShowVisibility();
    engine_.RequestRedraw();
}

void LayerItemViewer::OnTitleLostFocus(markup::TextBoxState& box) {
    if (updating_ || !loaded_ || !model_ || !session_) {
        return;
    }
    // Leaving a box without editing it must not rename the layer.
    if (box.text() == model_->Title()) {
        return;
    }
    // Stored first, because the three title controls below are filled from the model. An empty
    // text is accepted like any other.
    model_->SetTitle(box.text());
    {
        const Filling quiet(*this);
        LayerTitleTextBlock()->setText(model_->Title());
        LayerTitleTextBox()->setText(model_->Title());
        FlyoutTitleTextBox()->setText(model_->Title());
    }
    // The page gets the same title as the model, converted to UTF-16.
    session_->RenameLayer(model_->LayerID(), model_->Title().toStdU16String());
}

}  // namespace tamborelle::pages
