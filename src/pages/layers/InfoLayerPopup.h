// The current layer's information: its blend mode and opacity, clearing it,
// filling it with the current colour, and the viewer's switch that keeps its
// transparent pixels transparent. The layer is the viewer's current one at
// each opening; a busy page makes every change do nothing.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/layers/LayersEngine.h"

namespace tamborelle::pages {

class InfoLayerPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(InfoLayerPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(double GetInfoLayerPopupBorderHeight READ GetInfoLayerPopupBorderHeight NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* InfoLayerPopupBorder READ InfoLayerPopupBorder NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ComboBoxState* BlendModeComboBox READ BlendModeComboBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* OpacitySlider READ OpacitySlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* OpacityNumberBox READ OpacityNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ClearLayerButton READ ClearLayerButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* FillLayerButton READ FillLayerButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* PreserveTransparencyButton READ PreserveTransparencyButton
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* PreserveTransparencyIcon READ PreserveTransparencyIcon NOTIFY
                   elementsChanged)

  public:
    enum Connection {
        kInfoLayerPopupBorder = 2,
        kBlendModeComboBox,
        kOpacitySlider,
        kOpacityNumberBox,
        kClearLayerButton,
        kFillLayerButton,
        kPreserveTransparencyButton,
        kPreserveTransparencyIcon,
    };

    explicit InfoLayerPopup(LayersEngine& engine, QObject* parent = nullptr);

    markup::ContainerState* InfoLayerPopupBorder() const {
        return Named<markup::ContainerState>(kInfoLayerPopupBorder);
    }
    markup::ComboBoxState* BlendModeComboBox() const {
        return Named<markup::ComboBoxState>(kBlendModeComboBox);
    }
    markup::SliderState* OpacitySlider() const { return Named<markup::SliderState>(kOpacitySlider); }
    markup::NumberBoxState* OpacityNumberBox() const {
        return Named<markup::NumberBoxState>(kOpacityNumberBox);
    }
    markup::ButtonState* ClearLayerButton() const { return Named<markup::ButtonState>(kClearLayerButton); }
    markup::ButtonState* FillLayerButton() const { return Named<markup::ButtonState>(kFillLayerButton); }
    markup::ButtonState* PreserveTransparencyButton() const {
        return Named<markup::ButtonState>(kPreserveTransparencyButton);
    }
    markup::TextState* PreserveTransparencyIcon() const {
        return Named<markup::TextState>(kPreserveTransparencyIcon);
    }

    double GetInfoLayerPopupBorderHeight() const { return InfoLayerPopupBorder()->height(); }
    void ClosePopup();

    // Reads the current layer into the controls; stores nothing.
    void Refresh();
    void OnBlendModeChanged();
    void OnOpacitySliderChanged(double percent);
    void OnOpacityNumberBoxChanged(double percent);
    void OnPreserveTransparencyClick();

  protected:
    void OnLoaded() override;
    void OnUnloaded() override;

  private:
    // The layer a change goes to: 0 without a session, while the page is
    // busy, while refreshing, or when the page has no layer.
    std::uint64_t TargetLayer() const;
    // The slider and the box show that layer's opacity (the caller holds a session).
    void ShowOpacity(std::int64_t layerId);
    void UpdatePreserveTransparencyIcon();
    void EndOpacityDrag();

    LayersEngine& engine_;
    std::shared_ptr<LayerPageSession> session_;
    bool updating_ = true;
    bool dragging_ = false;
    float dragStartOpacity_ = 1.0f;
};

}  // namespace tamborelle::pages
