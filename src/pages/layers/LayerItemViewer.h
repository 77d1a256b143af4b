// One row of the layers list: the thumbnail, name, visibility, blend mode
// and opacity of one layer, shown from its LayerDataModel, and every edit of
// them sent to the page at once. Wide rows (an expanded editor) edit through
// their own slider, combo box and text box; narrow rows through the options
// flyout's. An opacity drag sets the layer's opacity at each step without an
// undo step and records one step at its end, also when the drag ends without
// a release (the press taken away, the row recycled or unloaded).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/layers/LayerDataModel.h"
#include "pages/layers/LayersEngine.h"

namespace tamborelle::pages {

// What a row asks of its editor.
class LayerRowHost {
  public:
    virtual ~LayerRowHost() = default;
    virtual bool IsExpanded() const = 0;
    virtual void UpdateCommandStates() = 0;
};

class LayerItemViewer : public tamborelle::markup::PageBase {
    Q_OBJECT
    Q_PROPERTY(tamborelle::pages::LayerDataModel* DefaultLayerModel READ DefaultLayerModel)
    QML_NAMED_ELEMENT(LayerItemViewer)
    QML_UNCREATABLE("rows are made by the layers editor")
    Q_PROPERTY(
        tamborelle::markup::ContainerState* LayerItemBorder READ LayerItemBorder NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* CompactPanel READ CompactPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* WidePanel READ WidePanel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ImageState* LayerThumbnailImage READ LayerThumbnailImage NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ImageState* LayerThumbnailBrush READ LayerThumbnailBrush NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* LayerTitleTextBlock READ LayerTitleTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextBoxState* LayerTitleTextBox READ LayerTitleTextBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* VisibilityButton READ VisibilityButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* OpacitySlider READ OpacitySlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ComboBoxState* BlendModeComboBox READ BlendModeComboBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* OptionsButton READ OptionsButton NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::FlyoutState* LayerOptionsFlyout READ LayerOptionsFlyout NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* FlyoutBlendModeComboBox READ FlyoutBlendModeComboBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* FlyoutOpacitySlider READ FlyoutOpacitySlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* FlyoutOpacityNumberBox READ FlyoutOpacityNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ToggleSwitchState* FlyoutVisibilityToggle READ FlyoutVisibilityToggle
                   NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextBoxState* FlyoutTitleTextBox READ FlyoutTitleTextBox NOTIFY elementsChanged)

  public:
    enum Connection {
        kLayerItemBorder = 2,
        kCompactPanel,
        kWidePanel,
        kLayerThumbnailImage,
        kLayerThumbnailBrush,
        kLayerTitleTextBlock,
        kLayerTitleTextBox,
        kVisibilityButton,
        kOpacitySlider,
        kBlendModeComboBox,
        kOptionsButton,
        kLayerOptionsFlyout,
        kFlyoutBlendModeComboBox,
        kFlyoutOpacitySlider,
        kFlyoutOpacityNumberBox,
        kFlyoutVisibilityToggle,
        kFlyoutTitleTextBox,
    };

    LayerItemViewer(LayersEngine& engine, LayerRowHost& host, QObject* parent = nullptr);
    ~LayerItemViewer() override;

    // Phase 0: shows the model (nothing when it is the one shown already),
    // the thumbnail hidden. Phase 1: ShowVisibility, then ShowImage; from
    // then on a source set on either thumbnail is stored in the model's Image.
    tamborelle::pages::LayerDataModel* DefaultLayerModel() const { return model_; }
    void SetDefaultLayerModel(tamborelle::pages::LayerDataModel* model);
    void ShowVisibility();
    void ShowImage();
    // The row goes to the recycle queue: a drag in progress ends, the model
    // and both thumbnail sources are dropped.
    void ClearContent();
    void ApplyLayout();

    markup::ContainerState* LayerItemBorder() const {
        return Named<markup::ContainerState>(kLayerItemBorder);
    }
    markup::ContainerState* CompactPanel() const { return Named<markup::ContainerState>(kCompactPanel); }
    markup::ContainerState* WidePanel() const { return Named<markup::ContainerState>(kWidePanel); }
    markup::ImageState* LayerThumbnailImage() const {
        return Named<markup::ImageState>(kLayerThumbnailImage);
    }
    markup::ImageState* LayerThumbnailBrush() const {
        return Named<markup::ImageState>(kLayerThumbnailBrush);
    }
    markup::TextState* LayerTitleTextBlock() const { return Named<markup::TextState>(kLayerTitleTextBlock); }
    markup::TextBoxState* LayerTitleTextBox() const {
        return Named<markup::TextBoxState>(kLayerTitleTextBox);
    }
    markup::ButtonState* VisibilityButton() const { return Named<markup::ButtonState>(kVisibilityButton); }
    markup::SliderState* OpacitySlider() const { return Named<markup::SliderState>(kOpacitySlider); }
    markup::ComboBoxState* BlendModeComboBox() const {
        return Named<markup::ComboBoxState>(kBlendModeComboBox);
    }
    markup::ButtonState* OptionsButton() const { return Named<markup::ButtonState>(kOptionsButton); }
    markup::FlyoutState* LayerOptionsFlyout() const {
        return Named<markup::FlyoutState>(kLayerOptionsFlyout);
    }
    markup::ComboBoxState* FlyoutBlendModeComboBox() const {
        return Named<markup::ComboBoxState>(kFlyoutBlendModeComboBox);
    }
    markup::SliderState* FlyoutOpacitySlider() const {
        return Named<markup::SliderState>(kFlyoutOpacitySlider);
    }
    markup::NumberBoxState* FlyoutOpacityNumberBox() const {
        return Named<markup::NumberBoxState>(kFlyoutOpacityNumberBox);
    }
    markup::ToggleSwitchState* FlyoutVisibilityToggle() const {
        return Named<markup::ToggleSwitchState>(kFlyoutVisibilityToggle);
    }
    markup::TextBoxState* FlyoutTitleTextBox() const {
        return Named<markup::TextBoxState>(kFlyoutTitleTextBox);
    }

  protected:
    void OnLoaded() override;
    void OnUnloaded() override;

  private:
    void OnOpacitySliderValueChanged(double newValue);
    void OnOpacityNumberBoxValueChanged(double newValue);
    void OnOpacityManipulationStarting();
    void OnOpacityManipulationCompleted();
    void OnOptionsFlyoutOpening();
    void OnBlendModeSelectionChanged();
    void OnVisibilityButtonClick();
    void OnVisibilityToggled();
    void OnTitleLostFocus(markup::TextBoxState& box);
    // The drag in progress, if any, records its undo step.
    void EndDrag();
    void SetOpacity(float opacity);
    void Keep(tamborelle::pages::LayerDataModel* model);

    LayersEngine& engine_;
    LayerRowHost& host_;
    // Cleared when the model goes (modelGone_).
    tamborelle::pages::LayerDataModel* model_ = nullptr;
    QMetaObject::Connection modelGone_;
    std::shared_ptr<LayerPageSession> session_;
    float dragStartOpacity_ = 1.0f;
    bool dragging_ = false;
    bool updating_ = false;
    bool loaded_ = false;
    // The model's image was shown: the thumbnails write their sources back.
    bool imageShown_ = false;
};

}  // namespace tamborelle::pages
