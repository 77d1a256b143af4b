// The bucket fill's options: sample all layers, smooth edges, and the alpha
// tolerance, fill opacity and colour tolerance each as a slider and a number
// box of percent (the tool keeps fractions). Each showing reads the tool's
// options and writes nothing; one change by the user is one write of that
// option (the partner control follows quietly) and a redraw. An emptied
// number box shows the stored value again and writes nothing.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/color/ColorPagesLink.h"

namespace tamborelle::pages {

// The page object whose properties QML binds to. Each element getter looks its state up by id, so
// the type it names must match the one the constructor declared. A new element needs an id, a
// declaration, a getter and a property together.
class BucketToolPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(BucketToolPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::ContainerState* BucketBorder READ BucketBorder NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* BucketTitleText READ BucketTitleText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* SampleAllLayersCheckBox READ SampleAllLayersCheckBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* SmoothEdgesCheckBox READ SmoothEdgesCheckBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* AlphaToleranceText READ AlphaToleranceText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* AlphaToleranceSlider READ AlphaToleranceSlider NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* AlphaToleranceNumberBox READ AlphaToleranceNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* OpacityText READ OpacityText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* OpacitySlider READ OpacitySlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* OpacityNumberBox READ OpacityNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* ColorToleranceText READ ColorToleranceText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* ColorToleranceSlider READ ColorToleranceSlider NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* ColorToleranceNumberBox READ ColorToleranceNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(double GetBucketToolPopupBorderHeight READ GetBucketToolPopupBorderHeight CONSTANT)

  public:
    // Ids that tie a declaration in the constructor to its getter here, so each must be unique.
    // The three ids of a numeric option are handed to DeclarePair separately, so nothing here
    // relies on their being consecutive.
    enum Connection {
        kBucketBorder = 2,
        kBucketTitleText = 3,
        kSampleAllLayersCheckBox = 4,
        kSmoothEdgesCheckBox = 5,
        kAlphaToleranceText = 6,
        kAlphaToleranceSlider = 7,
        kAlphaToleranceNumberBox = 8,
        kOpacityText = 9,
        kOpacitySlider = 10,
        kOpacityNumberBox = 11,
        kColorToleranceText = 12,
        kColorToleranceSlider = 13,
        kColorToleranceNumberBox = 14,
    };
    // Used both for the size the constructor gives the border and for the height reported to QML,
    // so the two cannot drift apart.
    static constexpr double kBorderHeight = 330.0;

    explicit BucketToolPopup(QObject* parent = nullptr);
    // Only stores the link; the controls change at the next OnLoaded. An empty pointer is allowed,
    // as every use tests it first, directly or through JournalOpen. The const lets the page call
    // the callbacks but not replace them.
    void SetLink(std::shared_ptr<const ColorPagesLink> link) { link_ = std::move(link); }

    markup::ContainerState* BucketBorder() const { return Named<markup::ContainerState>(kBucketBorder); }
    markup::TextState* BucketTitleText() const { return Named<markup::TextState>(kBucketTitleText); }
    markup::CheckBoxState* SampleAllLayersCheckBox() const {
        return Named<markup::CheckBoxState>(kSampleAllLayersCheckBox);
    }
    markup::CheckBoxState* SmoothEdgesCheckBox() const {
        return Named<markup::CheckBoxState>(kSmoothEdgesCheckBox);
    }
    markup::TextState* AlphaToleranceText() const { return Named<markup::TextState>(kAlphaToleranceText); }
    markup::SliderState* AlphaToleranceSlider() const {
        return Named<markup::SliderState>(kAlphaToleranceSlider);
    }
    markup::NumberBoxState* AlphaToleranceNumberBox() const {
        return Named<markup::NumberBoxState>(kAlphaToleranceNumberBox);
    }
    markup::TextState* OpacityText() const { return Named<markup::TextState>(kOpacityText); }
    markup::SliderState* OpacitySlider() const { return Named<markup::SliderState>(kOpacitySlider); }
    markup::NumberBoxState* OpacityNumberBox() const {
        return Named<markup::NumberBoxState>(kOpacityNumberBox);
    }
    markup::TextState* ColorToleranceText() const { return Named<markup::TextState>(kColorToleranceText); }
    markup::SliderState* ColorToleranceSlider() const {
        return Named<markup::SliderState>(kColorToleranceSlider);
    }
    markup::NumberBoxState* ColorToleranceNumberBox() const {
        return Named<markup::NumberBoxState>(kColorToleranceNumberBox);
    }
    // The border's height, by which the main page centres the popup on its anchor.
    double GetBucketToolPopupBorderHeight() const { return kBorderHeight; }

  protected:
    // Refills the controls from the tool at each showing. The checkboxes are set in any case, the
    // three pairs only while a journal is open.
    void OnLoaded() override;

  private:
    // One option shown by a slider and a number box.
    struct Pair {
        int slider;
        int box;
        // Pointers to members of the link rather than copied callbacks, so a Pair can be built
        // before SetLink is called and works with whichever link is set when a value changes.
        std::function<float()> ColorPagesLink::*read;
        // Null in the pairs OnLoaded builds, which only read. A pair given to a change handler
        // must have it set, as the handlers apply the pointer without a check.
        std::function<void(float)> ColorPagesLink::*write;
    };
    // Declares the caption, slider and number box, named by adding Text, Slider and NumberBox to
    // name, so Opacity gives OpacitySlider.
    void DeclarePair(const Pair& pair, int text, const char* name, const char* caption);
    float Read(const Pair& pair) const;
    void OnSliderChanged(const Pair& pair, double value);
    void OnNumberBoxChanged(const Pair& pair, double value);
    void OnChecked(std::function<void(bool)> ColorPagesLink::*write, bool checked);
    // True only when a link is set, has the callback and the callback says so. A true answer
    // therefore also means that link_ may be dereferenced.
    bool JournalOpen() const;
    void Redraw() const;

    std::shared_ptr<const ColorPagesLink> link_;
};

}  // namespace tamborelle::pages
