// The options of a seed-fill tool: the magic eraser's (colour tolerance,
// amount, alpha tolerance, smooth edges, sample all layers) and the magic
// wand's (the same without the amount). The values live in the tool: each
// opening reads them, each change stores one at once. The slider and the box
// of a value act alike (a value of a tool needs no journal); an emptied box
// shows the tool's value again and stores nothing.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/settings/ToolOptionsLink.h"

namespace tamborelle::pages {

// Common base of the two popups, which differ in their ids, title key and height. It keeps no copy
// of the tool's values: they are read through tool_ on loading and again after a slider or box
// change. On a page without an amount the three Amount properties look up id 0, which this class
// never declares.
class FillToolOptionsPage : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(FillToolOptionsPage)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::ContainerState* PopupBorder READ PopupBorder NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* TitleText READ TitleText NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* ColorToleranceText READ ColorToleranceText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* ColorToleranceSlider READ ColorToleranceSlider NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* ColorToleranceNumberBox READ ColorToleranceNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* AmountText READ AmountText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* AmountSlider READ AmountSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* AmountNumberBox READ AmountNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* AlphaToleranceText READ AlphaToleranceText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* AlphaToleranceSlider READ AlphaToleranceSlider NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* AlphaToleranceNumberBox READ AlphaToleranceNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* SmoothEdgesCheckBox READ SmoothEdgesCheckBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* SampleAllLayersCheckBox READ SampleAllLayersCheckBox NOTIFY
                   elementsChanged)

  public:
    // The values in percent on screen, fractions in the tool.
    enum class Value { ColorTolerance, Amount, AlphaTolerance };

    // Connection ids of the page's elements; an amount id of 0: no amount.
    struct Ids {
        // The member order matters: each popup's kIds fills this struct by position, so moving or
        // inserting a member shifts the ids after it and can still compile.
        int sampleAllLayers, smoothEdges;
        int alphaText, alphaSlider, alphaBox;
        int amountText, amountSlider, amountBox;
        int colorText, colorSlider, colorBox;
        int title;
    };

    // Call this before the page loads: OnLoaded reads the tool through the link, and SetLink
    // itself refreshes nothing. A page loaded without a tool shows 100 for its values, smooth
    // edges checked and sample all layers unchecked. Either pointer may be null; the page shares
    // ownership of both until the next call or its own end.
    void SetLink(std::shared_ptr<const FillToolOptionsLink> tool,
                 std::shared_ptr<const OptionPagesContext> context);

    markup::ContainerState* PopupBorder() const { return Named<markup::ContainerState>(kPopupBorder); }
    markup::TextState* TitleText() const { return Named<markup::TextState>(ids_.title); }
    markup::TextState* ColorToleranceText() const { return Named<markup::TextState>(ids_.colorText); }
    markup::SliderState* ColorToleranceSlider() const { return Named<markup::SliderState>(ids_.colorSlider); }
    markup::NumberBoxState* ColorToleranceNumberBox() const {
        return Named<markup::NumberBoxState>(ids_.colorBox);
    }
    markup::TextState* AmountText() const { return Named<markup::TextState>(ids_.amountText); }
    markup::SliderState* AmountSlider() const { return Named<markup::SliderState>(ids_.amountSlider); }
    markup::NumberBoxState* AmountNumberBox() const { return Named<markup::NumberBoxState>(ids_.amountBox); }
    markup::TextState* AlphaToleranceText() const { return Named<markup::TextState>(ids_.alphaText); }
    markup::SliderState* AlphaToleranceSlider() const { return Named<markup::SliderState>(ids_.alphaSlider); }
    markup::NumberBoxState* AlphaToleranceNumberBox() const {
        return Named<markup::NumberBoxState>(ids_.alphaBox);
    }
    markup::CheckBoxState* SmoothEdgesCheckBox() const {
        return Named<markup::CheckBoxState>(ids_.smoothEdges);
    }
    markup::CheckBoxState* SampleAllLayersCheckBox() const {
        return Named<markup::CheckBoxState>(ids_.sampleAllLayers);
    }

    // Read from the border element, so it is the height given to the constructor as long as
    // nothing resizes that element.
    double BorderHeight() const { return PopupBorder()->height(); }

    // The handlers (percent as shown).
    void OnSliderChanged(Value value, double percent);
    // NaN stands for an emptied box. Pass only a value the page declares: its slider and box are
    // used without a null test, so Amount does not belong on the magic wand's page.
    void OnNumberBoxChanged(Value value, double percent);

    // Shared by both popups, so no entry of a kIds may be 2; the magic eraser uses 9 to 20, the
    // magic wand 8 to 16 and 0.
    static constexpr int kPopupBorder = 2;

  protected:
    FillToolOptionsPage(const QString& pageName, const Ids& ids, const char* titleKey, double height,
                        QObject* parent);
    void OnLoaded() override;

  private:
    markup::SliderState* SliderOf(Value value) const;
    markup::NumberBoxState* BoxOf(Value value) const;
    // The tool's value in percent (100 without the tool).
    double PercentOf(Value value) const;
    void Store(Value value, double percent);
    // Declares the caption, slider and box of one value; name is the stem of the element names, so
    // "Amount" gives the caption the name "AmountText".
    void DeclareValue(Value value, int textId, int sliderId, int boxId, const char* name,
                      const char* captionKey);

    Ids ids_;
    // Null until SetLink supplies it. Its functions may be empty too, so each is tested before it
    // is called.
    std::shared_ptr<const FillToolOptionsLink> tool_;
    // Also a gate for the sliders and boxes: without it their changes are not stored, while a
    // check box still writes to the tool.
    std::shared_ptr<const OptionPagesContext> context_;
};

class MagicEraserPopup : public tamborelle::pages::FillToolOptionsPage {
    Q_OBJECT
    QML_NAMED_ELEMENT(MagicEraserPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(double GetMagicEraserPopupBorderHeight READ BorderHeight NOTIFY elementsChanged)
  public:
    // By position: 9 sample all layers, 10 smooth edges, 11 to 13 the alpha text, slider and box,
    // 14 to 16 the amount's, 17 to 19 the colour's, 20 the title.
    static constexpr Ids kIds{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    static constexpr double kWidth = 300.0;
    static constexpr double kHeight = 270.0;
    explicit MagicEraserPopup(QObject* parent = nullptr);
};

class MagicWandToolPopup : public tamborelle::pages::FillToolOptionsPage {
    Q_OBJECT
    QML_NAMED_ELEMENT(MagicWandToolPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(double GetMagicWandToolPopupBorderHeight READ BorderHeight NOTIFY elementsChanged)
  public:
    // The three zeros fall on amountText, amountSlider and amountBox, so the constructor skips
    // that row; the colour row takes 13 to 15 and the title 16.
    static constexpr Ids kIds{8, 9, 10, 11, 12, 0, 0, 0, 13, 14, 15, 16};
    static constexpr double kWidth = 300.0;
    static constexpr double kHeight = 210.0;
    explicit MagicWandToolPopup(QObject* parent = nullptr);
};

}  // namespace tamborelle::pages
