/*
 * Ties the popup's controls to the paper in one palette slot. The constructor declares the
 * elements and hooks their handlers; each showing then fetches the preset, the palette and the
 * slot's paper, and hiding lets go of them. A moved control has its value converted and stored in
 * the slot's paper, the same change is repeated on the preset's own paper when slot 0 is edited,
 * and Commit puts the paper back into the palette and sends the notices. Handlers that edit the
 * paper do nothing while no paper is held, so a slot the palette lacks leaves the controls without
 * effect.
 */
#include "pages/brush/PaperTextureEditorPopup.h"

#include <algorithm>
#include <cmath>

#include "brushes/PaintSpec.h"
#include "brushes/PaperParams.h"
#include "brushes/PaperTexture.h"
#include "brushes/TexturePalette.h"
#include "markup/Texts.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle::pages {

using markup::HandlerKind;
using markup::NumberBoxState;
using markup::SliderState;
using markup::ToggleSwitchState;

// Percent to factor: 250 stores 2.5, and the upper bound 4.0 matches the controls' maximum of 400.
// Clamping lets NaN through, so ValueChanged turns it away before calling this.
float StoredPaperIntensity(double v) {
    return std::clamp(static_cast<float>(v) / 100.0f, 0.0f, 4.0f);
}
float StoredPaperBalance(double v) {
    return std::clamp(static_cast<float>(v) / 100.0f, 0.0f, 1.0f);
}
// The lower bound lies above the controls' minimum of 0: a value of 10 gives 0.1, is stored as
// 0.25, and the controls then go to 25.
float StoredPaperScale(double v) {
    return std::clamp(static_cast<float>(v) / 100.0f, 0.25f, 4.0f);
}
// Degrees are stored as they are, without the division by 100, and wrapped instead of clamped.
float StoredPaperAngle(double v) {
    return PaperParams::WrapRotation(static_cast<float>(v));
}

// A value pair: its two controls, their range, the field and its conversions.
struct PaperTextureEditorPopup::Pair {
    // Element identifier; the constructor takes slider - 1 for the label, so in the Connection
    // enum a label must stand directly before its slider.
    int slider;
    int box;
    const char* labelKey;
    double maximum;
    // Turns a control's value into the stored one, limits included.
    float (*store)(double);
    float PaperParams::*field;
    // Must undo the scaling in store: 150 is stored as 1.5, and 1.5 times 100 shows 150 again.
    // With a mismatch the controls would jump after each edit.
    double shownPer;  // the control shows the field times this
};

// The order must match the names array in the constructor, which is paired with this table by
// index. Handlers keep references to these entries, which stay valid because the table is static.
const PaperTextureEditorPopup::Pair PaperTextureEditorPopup::kPairs[4] = {
    {kIntensitySlider, kIntensityNumberBox, "PaperIntensity_Cpp", 400.0, &StoredPaperIntensity,
     &PaperParams::Intensity, 100.0},
    {kBalanceSlider, kBalanceNumberBox, "PaperBalance_Cpp", 100.0, &StoredPaperBalance, &PaperParams::Level,
     100.0},
    {kScaleSlider, kScaleNumberBox, "PaperScale_Cpp", 400.0, &StoredPaperScale, &PaperParams::Scale, 100.0},
    {kAngleSlider, kAngleNumberBox, "PaperAngle_Cpp", 360.0, &StoredPaperAngle, &PaperParams::Rotation, 1.0},
};

namespace {
// Indexed by slot; SetTextureType admits 0 to 2, so the two must change together.
constexpr const char* kSlotTitles[] = {"PresetTexture_Cpp", "CanvasTextureOne_Cpp", "CanvasTextureTwo_Cpp"};
}

PaperTextureEditorPopup::PaperTextureEditorPopup(QObject* parent)
    : PageBase(QStringLiteral("PaperTextureEditorPopup"), parent) {
    Declare<markup::TextState>(kTitleTextBlock, QStringLiteral("TitleTextBlock"));
    Declare<markup::ListState>(kPaperTextureGridView, QStringLiteral("PaperTextureGridView"),
                               [this](markup::ListState& list) {
                                   Hook(list, &markup::ListState::itemClick, HandlerKind::Action,
                                        [this](int index) { PaperPicked(index); });
                               })
        ->SetPolicy(markup::ProgrammaticSets::Quiet);
    Declare<markup::ImageState>(kPaperPreviewImage, QStringLiteral("PaperPreviewImage"));
    const char* names[4] = {"Intensity", "Balance", "Scale", "Angle"};
    for (std::size_t i = 0; i < 4; ++i) {
        const Pair& pair = kPairs[i];
        const QString name = QString::fromLatin1(names[i]);
        Declare<markup::TextState>(pair.slider - 1, name + QStringLiteral("Label"))
            ->setText(markup::Text(pair.labelKey));
        // The hooks capture pair by reference; it refers to the static table, not to a loop copy,
        // so it outlives the loop.
        auto* slider =
            Declare<SliderState>(pair.slider, name + QStringLiteral("Slider"), [this, &pair](SliderState& s) {
                Hook(s, &SliderState::valueChanged, HandlerKind::Value,
                     [this, &pair](double, double value) { ValueChanged(pair, value, false); });
            });
        auto* box = Declare<NumberBoxState>(
            pair.box, name + QStringLiteral("NumberBox"), [this, &pair](NumberBoxState& b) {
                Hook(b, &NumberBoxState::valueChanged, HandlerKind::Value,
                     [this, &pair](double, double value) { ValueChanged(pair, value, true); });
            });
        for (markup::RangeState* range :
             {static_cast<markup::RangeState*>(slider), static_cast<markup::RangeState*>(box)}) {
            // ShowPair sets both controls from within their own change handlers. Without the quiet
            // policy those sets could come back as further edits, each with its own store and
            // notices.
            range->SetPolicy(markup::ProgrammaticSets::Quiet);
            range->setMinimum(0.0);
            range->setMaximum(pair.maximum);
        }
        box->SetFractionDigits(2);
        box->SetIncrement(0.01);
    }
    // The handler is captured by value, since the hook runs long after this helper and its
    // arguments are gone.
    auto toggle = [this](int id, const char* name, const char* key, std::function<void(bool)> handler) {
        auto* state =
            Declare<ToggleSwitchState>(id, QString::fromLatin1(name), [this, handler](ToggleSwitchState& t) {
                Hook(t, &ToggleSwitchState::toggled, HandlerKind::Value, handler);
            });
        state->SetPolicy(markup::ProgrammaticSets::Quiet);
        const QString text = markup::Text(key);
        state->setContents(text, text);
    };
    toggle(kInvertToggleSwitch, "InvertToggleSwitch", "Invert_Cpp",
           [this](bool on) { FlagToggled([on](PaperParams& p) { p.Invert = on; }); });
    // Stored as 1 or 0, while RefreshControls shows any nonzero value as on.
    toggle(kRandomizeToggleSwitch, "RandomizeToggleSwitch", "Randomize_Cpp",
           [this](bool on) { FlagToggled([on](PaperParams& p) { p.ConstantFlag = on ? 1 : 0; }); });
    // Visibility is not part of the paper's parameters, so this bypasses FlagToggled: neither the
    // palette nor the preset is touched, and no brush or paper notice goes out.
    toggle(kVisibleOnCanvasToggleSwitch, "VisibleOnCanvasToggleSwitch", "VisibleOnCanvas_Cpp",
           [this](bool on) {
               if (link_.showPaperOverlay) {
                   link_.showPaperOverlay(on);
               }
               if (link_.redraw) {
                   link_.redraw();
               }
           });
    auto button = [this](int id, const char* name, const char* key, std::function<void()> handler) {
        auto* state = Declare<markup::ButtonState>(
            id, QString::fromLatin1(name), [this, handler](markup::ButtonState& b) {
                Hook(b, &markup::ButtonState::click, HandlerKind::Action, handler);
            });
        state->setContent(markup::Text(key));
    };
    button(kImportPaperButton, "ImportPaperButton", "ImportPaper_Cpp", [this] {
        if (link_.importPapers) {
            link_.importPapers();
        }
    });
    button(kExportPapersButton, "ExportPapersButton", "ExportPapers_Cpp", [this] {
        if (link_.exportPapers) {
            link_.exportPapers();
        }
    });
    button(kDeletePaperButton, "DeletePaperButton", "DeletePaper_Cpp", [this] { DeleteClicked(); });
    Declare<markup::TextState>(kNoticeTextBlock, QStringLiteral("NoticeTextBlock"))->setVisible(false);
    // Gives the title a text even if the host never chooses a slot.
    SetTextureType(0);
}

void PaperTextureEditorPopup::SetTextureType(int type) {
    if (type < 0 || type > 2) {
        return;
    }
    slot_ = type;
    TitleTextBlock()->setText(markup::Text(kSlotTitles[type]));
}

void PaperTextureEditorPopup::OnLoaded() {
    preset_ = link_.currentPreset ? link_.currentPreset() : nullptr;
    palette_ = link_.palette ? link_.palette() : nullptr;
    // Decided once per showing; MirrorIntoPreset relies on it to leave the preset alone while a
    // canvas paper is edited.
    editsPresetPaper_ = slot_ == 0 && preset_ != nullptr;
    paper_ = nullptr;
    if (palette_) {
        // Must come before the slot's paper is fetched, so that paper_ is taken from the rebuilt
        // textures.
        palette_->RebuildTextures();
        const auto slot = static_cast<std::size_t>(slot_);
        // A slot missing from either list leaves paper_ null; the picture list is then empty too.
        if (slot < palette_->Records().size() && slot < palette_->Textures().size()) {
            paper_ = palette_->Textures()[slot];
        }
    }
    NoticeTextBlock()->setVisible(false);
    Refill();
    RefreshControls();
    platform::DebugOutput::Printf("paper editor: slot %d, %zu papers\n", slot_,
                                  viewModel_->PaperTextureData()->Size());
}

void PaperTextureEditorPopup::OnUnloaded() {
    // The grid must drop the model first, because the next line destroys the view model that owns
    // it.
    PaperTextureGridView()->setModel(nullptr);
    viewModel_.reset();
    preset_ = nullptr;
    paper_ = nullptr;
    palette_ = nullptr;
}

void PaperTextureEditorPopup::Refill() {
    // The grid lets go of the old list before it goes.
    auto fresh = MakePaperTextureViewModel(paper_);
    PaperTextureGridView()->setModel(fresh->PaperTextureData());
    viewModel_ = std::move(fresh);
    // An empty list still reports position 0, so the entry itself is checked: At(0) is null there,
    // which gives selection -1 and an empty picture.
    const PaperTextureDataModel* current =
        viewModel_->At(static_cast<std::size_t>(std::max(viewModel_->CurrentPosition(), 0)));
    PaperTextureGridView()->setSelectedIndex(current != nullptr ? viewModel_->CurrentPosition() : -1);
    PaperPreviewImage()->setSource(current != nullptr ? current->Image() : QUrl());
}

// Needs paper_ to be set; both callers check it. A stored balance of 0.4 shows as 40 in the slider
// and the box alike.
void PaperTextureEditorPopup::ShowPair(const Pair& pair) {
    const double shown = static_cast<double>(paper_->GetPaperParams().*pair.field) * pair.shownPer;
    Named<SliderState>(pair.slider)->setValue(shown);
    Named<NumberBoxState>(pair.box)->setValue(shown);
}

void PaperTextureEditorPopup::RefreshControls() {
    if (!paper_) {
        return;
    }
    for (const Pair& pair : kPairs) {
        ShowPair(pair);
    }
    const PaperParams& params = paper_->GetPaperParams();
    InvertToggleSwitch()->setIsOn(params.Invert);
    RandomizeToggleSwitch()->setIsOn(params.ConstantFlag != 0);
    // With no link member or no canvas view to ask, the switch shows off.
    const std::optional<bool> overlay =
        link_.paperOverlayVisible ? link_.paperOverlayVisible() : std::nullopt;
    VisibleOnCanvasToggleSwitch()->setIsOn(overlay.value_or(false));
}

void PaperTextureEditorPopup::ValueChanged(const Pair& pair, double value, bool fromBox) {
    if (!paper_) {
        return;
    }
    if (std::isnan(value)) {
        // An emptied box shows the stored value again; nothing is written.
        if (fromBox) {
            ShowPair(pair);
        }
        return;
    }
    // One converted value serves the slot's paper and the preset's, so the two cannot end up with
    // different limits applied.
    const float stored = pair.store(value);
    const auto change = [&pair, stored](PaperParams& p) { p.*pair.field = stored; };
    paper_->UpdateParams(change);
    // Both controls show what was stored (a clamped value pulls the moved one back too).
    ShowPair(pair);
    MirrorIntoPreset(change);
    Commit();
}

// Unlike ValueChanged this shows nothing again, as a switch's state is stored without being
// limited.
void PaperTextureEditorPopup::FlagToggled(const std::function<void(PaperParams&)>& change) {
    if (!paper_) {
        return;
    }
    paper_->UpdateParams(change);
    MirrorIntoPreset(change);
    Commit();
}

void PaperTextureEditorPopup::MirrorIntoPreset(const std::function<void(PaperParams&)>& change) {
    if (!editsPresetPaper_ || !preset_) {
        return;
    }
    // The copy has to be taken before the update below, or it would already hold the edit. Later
    // edits find it present and keep it, so it still shows the state before the first one.
    if (!preset_->Original()) {
        preset_->SetOriginal(preset_->Clone(true));
    }
    preset_->Paper()->UpdateParams(change);
    // Comes after the update, so the tool takes the preset with its new paper values.
    if (link_.reselectPreset) {
        link_.reselectPreset();
    }
}

void PaperTextureEditorPopup::Commit() {
    if (palette_ && paper_) {
        palette_->Replace(static_cast<std::size_t>(slot_), paper_);
    }
    // The brush notice depends on a preset being there; the paper notice below does not, since
    // canvas papers can change without one.
    if (preset_ && link_.brushParamsChanged) {
        link_.brushParamsChanged();
    }
    if (link_.paperParamsChanged) {
        link_.paperParamsChanged();
    }
}

void PaperTextureEditorPopup::PaperPicked(int index) {
    // A negative index, a hidden page or an index past the end gives null, and the click is
    // ignored.
    const PaperTextureDataModel* item =
        index >= 0 && viewModel_ ? viewModel_->At(static_cast<std::size_t>(index)) : nullptr;
    if (item == nullptr) {
        return;
    }
    PaperTextureGridView()->setSelectedIndex(static_cast<int>(item->Position()));
    const Uuid id = item->PaperTextureGUID();
    if (paper_ && palette_) {
        if (slot_ == 0 && !preset_) {
            // The preset's paper is the preset's: without one there is nothing to give it to.
            NoticeTextBlock()->setText(markup::Text("PaperNeedsBrush_Cpp"));
            NoticeTextBlock()->setVisible(true);
            platform::DebugOutput::Printf("paper editor: no brush preset takes the paper\n");
        } else {
            MirrorIntoPreset([id](PaperParams& p) { p.PaperId = id; });
            paper_->SetPaperId(id);
            palette_->Replace(static_cast<std::size_t>(slot_), paper_);
        }
    }
    if (preset_ && link_.brushParamsChanged) {
        link_.brushParamsChanged();
    }
    if (link_.paperParamsChanged) {
        link_.paperParamsChanged();
    }
    PaperPreviewImage()->setSource(item->Image());
}

void PaperTextureEditorPopup::DeleteClicked() {
    if (!paper_) {
        return;
    }
    // A copy, so the question and the deletion concern this paper even if another one is picked
    // before the answer.
    const Uuid id = paper_->GetPaperId();
    if (PaperTexture::IsBuiltInPaper(id) || !link_.confirm || !link_.deletePaper) {
        // The package's papers stay; the brush parameters are refreshed as after a deletion.
        if (link_.brushParamsChanged) {
            link_.brushParamsChanged();
        }
        return;
    }
    // Stays empty when the list has no entry for the paper; the question is asked regardless.
    QString name;
    for (std::size_t i = 0; viewModel_ && i < viewModel_->PaperTextureData()->Size(); ++i) {
        if (viewModel_->At(i)->PaperTextureGUID() == id) {
            name = viewModel_->At(i)->Title();
        }
    }
    const QString question = markup::Text("DeletePaperQuestion_Cpp").arg(name);
    // The answer may arrive after the page is destroyed; the pointer is then null and nothing is
    // deleted.
    QPointer<PaperTextureEditorPopup> self(this);
    link_.confirm(question, [self, id] {
        if (PaperTextureEditorPopup* page = self.data()) {
            page->DeletionConfirmed(id);
        }
    });
}

void PaperTextureEditorPopup::DeletionConfirmed(const Uuid& id) {
    link_.deletePaper(id);
    // A page hidden in the meantime has no list to refresh; its next showing builds a new one.
    if (IsShown()) {
        // The list drops the paper, the controls show the slot's paper again.
        const Filling filling(*this);
        Refill();
        RefreshControls();
    }
}

}  // namespace tamborelle::pages
