// The paper texture editor: one slot of the viewer's texture palette (0 the
// brush preset's paper, 1 and 2 the canvas papers) - which paper it uses and
// how that paper lies on the canvas (intensity, balance, scale, angle,
// invert, randomize), and whether the paper shows on the canvas. Every change
// goes to the engine at once: into the palette's slot, for slot 0 also into
// the preset's own paper (its revert copy made before the first change), then
// the brush and paper notices. The slot edited is the one its title names.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/brush/PaperEditorLink.h"
#include "pages/brush/PaperTextureList.h"

namespace tamborelle {
class PaintSpec;
class PaperTexture;
class TexturePalette;
struct PaperParams;
}  // namespace tamborelle

namespace tamborelle::pages {

// What a control's value v stores (the pair's field, as the controls show it times 100; the angle in
// degrees).
float StoredPaperIntensity(double v);
float StoredPaperBalance(double v);
float StoredPaperScale(double v);
float StoredPaperAngle(double v);

class PaperTextureEditorPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    Q_PROPERTY(tamborelle::pages::PaperTextureViewModel* DefaultPaperTextureViewModel READ
                   DefaultPaperTextureViewModel)
    QML_NAMED_ELEMENT(PaperTextureEditorPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    // The slot to edit, as the main page sets it before opening the popup.
    Q_PROPERTY(int textureType READ TextureType WRITE SetTextureType)
    Q_PROPERTY(tamborelle::markup::TextState* TitleTextBlock READ TitleTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ListState* PaperTextureGridView READ PaperTextureGridView NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ImageState* PaperPreviewImage READ PaperPreviewImage NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* IntensityLabel READ IntensityLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* IntensitySlider READ IntensitySlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* IntensityNumberBox READ IntensityNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* BalanceLabel READ BalanceLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* BalanceSlider READ BalanceSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* BalanceNumberBox READ BalanceNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* ScaleLabel READ ScaleLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* ScaleSlider READ ScaleSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* ScaleNumberBox READ ScaleNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* AngleLabel READ AngleLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* AngleSlider READ AngleSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* AngleNumberBox READ AngleNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ToggleSwitchState* InvertToggleSwitch READ InvertToggleSwitch NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ToggleSwitchState* RandomizeToggleSwitch READ RandomizeToggleSwitch NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ToggleSwitchState* VisibleOnCanvasToggleSwitch READ
                   VisibleOnCanvasToggleSwitch NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* ImportPaperButton READ ImportPaperButton NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* ExportPapersButton READ ExportPapersButton NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* DeletePaperButton READ DeletePaperButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* NoticeTextBlock READ NoticeTextBlock NOTIFY elementsChanged)

  public:
    enum Connection {
        kTitleTextBlock = 2,
        kPaperTextureGridView,
        kPaperPreviewImage,
        kIntensityLabel,
        kIntensitySlider,
        kIntensityNumberBox,
        kBalanceLabel,
        kBalanceSlider,
        kBalanceNumberBox,
        kScaleLabel,
        kScaleSlider,
        kScaleNumberBox,
        kAngleLabel,
        kAngleSlider,
        kAngleNumberBox,
        kInvertToggleSwitch,
        kRandomizeToggleSwitch,
        kVisibleOnCanvasToggleSwitch,
        kImportPaperButton,
        kExportPapersButton,
        kDeletePaperButton,
        kNoticeTextBlock,
    };
    // The markup's size, which the main page places the popup by.
    static constexpr double kWidth = 420.0;
    static constexpr double kHeight = 640.0;

    explicit PaperTextureEditorPopup(QObject* parent = nullptr);
    void SetLink(PaperEditorLink link) { link_ = std::move(link); }

    // The slot to edit (0 to 2) and its title; any other value changes nothing.
    // Takes effect at the next showing.
    void SetTextureType(int type);
    int TextureType() const { return slot_; }
    // The current list (null while hidden).
    PaperTextureViewModel* DefaultPaperTextureViewModel() const { return viewModel_.get(); }
    // The slot's paper being edited (null while hidden or for a slot the palette lacks).
    const std::shared_ptr<PaperTexture>& EditedPaper() const { return paper_; }

#define TAMBORELLE_PAPER_ELEMENT(Type, Name) \
    markup::Type* Name() const {             \
        return Named<markup::Type>(k##Name); \
    }
    TAMBORELLE_PAPER_ELEMENT(TextState, TitleTextBlock)
    TAMBORELLE_PAPER_ELEMENT(ListState, PaperTextureGridView)
    TAMBORELLE_PAPER_ELEMENT(ImageState, PaperPreviewImage)
    TAMBORELLE_PAPER_ELEMENT(TextState, IntensityLabel)
    TAMBORELLE_PAPER_ELEMENT(SliderState, IntensitySlider)
    TAMBORELLE_PAPER_ELEMENT(NumberBoxState, IntensityNumberBox)
    TAMBORELLE_PAPER_ELEMENT(TextState, BalanceLabel)
    TAMBORELLE_PAPER_ELEMENT(SliderState, BalanceSlider)
    TAMBORELLE_PAPER_ELEMENT(NumberBoxState, BalanceNumberBox)
    TAMBORELLE_PAPER_ELEMENT(TextState, ScaleLabel)
    TAMBORELLE_PAPER_ELEMENT(SliderState, ScaleSlider)
    TAMBORELLE_PAPER_ELEMENT(NumberBoxState, ScaleNumberBox)
    TAMBORELLE_PAPER_ELEMENT(TextState, AngleLabel)
    TAMBORELLE_PAPER_ELEMENT(SliderState, AngleSlider)
    TAMBORELLE_PAPER_ELEMENT(NumberBoxState, AngleNumberBox)
    TAMBORELLE_PAPER_ELEMENT(ToggleSwitchState, InvertToggleSwitch)
    TAMBORELLE_PAPER_ELEMENT(ToggleSwitchState, RandomizeToggleSwitch)
    TAMBORELLE_PAPER_ELEMENT(ToggleSwitchState, VisibleOnCanvasToggleSwitch)
    TAMBORELLE_PAPER_ELEMENT(ButtonState, ImportPaperButton)
    TAMBORELLE_PAPER_ELEMENT(ButtonState, ExportPapersButton)
    TAMBORELLE_PAPER_ELEMENT(ButtonState, DeletePaperButton)
    TAMBORELLE_PAPER_ELEMENT(TextState, NoticeTextBlock)
#undef TAMBORELLE_PAPER_ELEMENT

  protected:
    void OnLoaded() override;
    void OnUnloaded() override;

  private:
    struct Pair;
    static const Pair kPairs[4];

    void Refill();
    void RefreshControls();
    void ShowPair(const Pair& pair);
    void ValueChanged(const Pair& pair, double value, bool fromBox);
    void FlagToggled(const std::function<void(PaperParams&)>& change);
    void PaperPicked(int index);
    void DeleteClicked();
    void DeletionConfirmed(const Uuid& id);
    // The preset's own paper changes as the slot's does (slot 0 only).
    void MirrorIntoPreset(const std::function<void(PaperParams&)>& change);
    void Commit();

    PaperEditorLink link_;
    int slot_ = 0;
    std::unique_ptr<PaperTextureViewModel> viewModel_;
    std::shared_ptr<PaintSpec> preset_;
    std::shared_ptr<PaperTexture> paper_;
    std::shared_ptr<TexturePalette> palette_;
    bool editsPresetPaper_ = false;
};

}  // namespace tamborelle::pages
