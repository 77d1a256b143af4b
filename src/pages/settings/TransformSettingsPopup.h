// The open transform's exact values: the horizontal and vertical scale and
// the rotation, each as a slider and a box, and the filter that resamples
// the transformed layer. The popup keeps none of them: each opening reads the
// engine's, each change goes to the transform at once (and only with a
// journal open, from the slider and the box alike); the filter is a
// preference and is stored whenever it is chosen.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <array>
#include <cstdint>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/settings/ToolOptionsLink.h"

namespace tamborelle::pages {

// The filter list's entries in order, as the filter numbers they store.
inline constexpr std::array<std::int32_t, 5> kTransformFilterNumbers = {1, 2, 7, 9, 5};
// The entry of a stored filter number; 0 for a number the list does not offer.
int TransformFilterEntry(std::int32_t filter);

class TransformSettingsPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(TransformSettingsPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(double GetTransformSettingsPopupBorderHeight READ GetTransformSettingsPopupBorderHeight NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* PopupBorder READ PopupBorder NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* TitleText READ TitleText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* FilterComboBox READ FilterComboBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* FilterText READ FilterText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* RotationText READ RotationText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* RotationSlider READ RotationSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* RotationNumberBox READ RotationNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* ScaleYText READ ScaleYText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* ScaleYSlider READ ScaleYSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* ScaleYNumberBox READ ScaleYNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* ScaleXText READ ScaleXText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* ScaleXSlider READ ScaleXSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* ScaleXNumberBox READ ScaleXNumberBox NOTIFY elementsChanged)

  public:
    enum Connection {
        kPopupBorder = 2,
        kTitleText = 3,
        kFilterText = 9,
        kFilterComboBox = 10,
        kRotationText = 16,
        kRotationSlider = 17,
        kRotationNumberBox = 18,
        kScaleYText = 19,
        kScaleYSlider = 20,
        kScaleYNumberBox = 21,
        kScaleXText = 22,
        kScaleXSlider = 23,
        kScaleXNumberBox = 24,
    };
    enum class Value { ScaleX, ScaleY, Rotation };
    static constexpr double kWidth = 300.0;
    static constexpr double kHeight = 300.0;

    explicit TransformSettingsPopup(QObject* parent = nullptr);
    void SetLink(std::shared_ptr<const TransformSettingsLink> link,
                 std::shared_ptr<const OptionPagesContext> context);

    markup::ContainerState* PopupBorder() const { return Named<markup::ContainerState>(kPopupBorder); }
    markup::TextState* TitleText() const { return Named<markup::TextState>(kTitleText); }
    markup::ComboBoxState* FilterComboBox() const { return Named<markup::ComboBoxState>(kFilterComboBox); }
    markup::TextState* FilterText() const { return Named<markup::TextState>(kFilterText); }
    markup::TextState* RotationText() const { return Named<markup::TextState>(kRotationText); }
    markup::SliderState* RotationSlider() const { return Named<markup::SliderState>(kRotationSlider); }
    markup::NumberBoxState* RotationNumberBox() const {
        return Named<markup::NumberBoxState>(kRotationNumberBox);
    }
    markup::TextState* ScaleYText() const { return Named<markup::TextState>(kScaleYText); }
    markup::SliderState* ScaleYSlider() const { return Named<markup::SliderState>(kScaleYSlider); }
    markup::NumberBoxState* ScaleYNumberBox() const {
        return Named<markup::NumberBoxState>(kScaleYNumberBox);
    }
    markup::TextState* ScaleXText() const { return Named<markup::TextState>(kScaleXText); }
    markup::SliderState* ScaleXSlider() const { return Named<markup::SliderState>(kScaleXSlider); }
    markup::NumberBoxState* ScaleXNumberBox() const {
        return Named<markup::NumberBoxState>(kScaleXNumberBox);
    }
    double GetTransformSettingsPopupBorderHeight() const { return PopupBorder()->height(); }

    void OnSliderChanged(Value value, double v);
    void OnNumberBoxChanged(Value value, double v);
    void OnFilterSelectionChanged();

  protected:
    void OnLoaded() override;

  private:
    markup::SliderState* SliderOf(Value value) const;
    markup::NumberBoxState* BoxOf(Value value) const;
    double Read(Value value) const;
    void Write(Value value, double v);
    // Slider and box show the engine's value (with a journal; quiet).
    void Show(Value value);
    bool CanWrite() const;
    void AfterChange() const;

    std::shared_ptr<const TransformSettingsLink> link_;
    std::shared_ptr<const OptionPagesContext> context_;
};

}  // namespace tamborelle::pages
