/*
 * Builds the mask settings popup and keeps its controls in step with the page's mask record. The
 * constructor declares each control and ties the buttons to handlers; the feather pair goes
 * through the base class. Handlers either edit the working record in mask_ and store it, or flip a
 * switch in the engine. The Refresh methods then light the icons from that same state, so an icon
 * shows what is held rather than what was clicked.
 */
#include "pages/settings/FrisketSettingsPopup.h"

#include "markup/Texts.h"

namespace tamborelle::pages {

namespace {

// The page's own starting record: the circle, with the symmetry applied.
FrisketParams StartingMask() {
    // Fields not set here keep the defaults of FrisketParams.
    FrisketParams params;
    params.kind = FrisketParams::kCircle;
    params.applySymmetry = true;
    return params;
}

}  // namespace

// Bases are constructed before members, so mask_ does not exist yet when it is handed to
// ShapeSettingsPopup. The base constructor may hold on to it but must not read through it.
FrisketSettingsPopup::FrisketSettingsPopup(DrawingAidsEngine& engine, QObject* parent)
    : ShapeSettingsPopup(QStringLiteral("FrisketSettingsPopup"), engine, DrawingAid::Mask, mask_,
                         AidSwitch::MaskVisible, AidSwitch::MaskLocked, parent),
      mask_(engine, DrawingAid::Mask, StartingMask()) {
    Declare<markup::ContainerState>(kHeaderPanel, QStringLiteral("HeaderPanel"));
    Declare<markup::ContainerState>(kSymmetryHeaderPanel, QStringLiteral("SymmetryHeaderPanel"));
    Declare<markup::ContainerState>(kShapeOptionsPanel, QStringLiteral("ShapeOptionsPanel"));
    DeclarePair(Value::Feather, kFeatherSlider, "FeatherSlider", kFeatherNumberBox, "FeatherNumberBox");
    // The slider and the box edit one value, so their maximums must stay equal.
    FeatherSlider()->setMaximum(800.0);
    FeatherNumberBox()->setMaximum(800.0);
    DeclareButton(kClipInsideButton, "ClipInsideButton", markup::Text("AidClipInside_Cpp"),
                  [this] { OnClippingChosen(0); });
    DeclareButton(kClipOutsideButton, "ClipOutsideButton", markup::Text("AidClipOutside_Cpp"),
                  [this] { OnClippingChosen(1); });
    DeclareIcon(kClipInsideIcon, "ClipInsideIcon", "\u25c9");
    DeclareIcon(kClipOutsideIcon, "ClipOutsideIcon", "\u25ce");
    // The second visibility and lock buttons run the same handlers as the base uses, so both pairs
    // act on one switch each and cannot disagree.
    DeclareButton(kVisibilityButton2, "VisibilityButton2", markup::Text("AidVisibility_Cpp"),
                  [this] { OnVisibilityClicked(); });
    DeclareIcon(kVisibilityIcon2, "VisibilityIcon2", "\u25c9");
    DeclareButton(kLockButton2, "LockButton2", markup::Text("AidLock_Cpp"), [this] { OnLockClicked(); });
    DeclareIcon(kLockIcon2, "LockIcon2", "\u25a3");
    DeclareButton(kApplySymmetryButton, "ApplySymmetryButton", markup::Text("AidApplySymmetry_Cpp"),
                  [this] { OnApplySymmetryClicked(); });
    DeclareIcon(kApplySymmetryIcon, "ApplySymmetryIcon", "\u2726");
}

QString FrisketSettingsPopup::TitleCaption() const {
    return markup::Text("AidMaskTitle_Cpp");
}
QString FrisketSettingsPopup::SymmetryTitleCaption() const {
    return markup::Text("AidMaskSymmetryTitle_Cpp");
}
QString FrisketSettingsPopup::FeatherCaption() const {
    return markup::Text("AidFeather_Cpp");
}

// Exactly one of the two headers is visible after this. Without a journal the engine's switch is
// not asked and the plain header shows.
void FrisketSettingsPopup::LoadOwnSettings() {
    // The header says when the page's symmetry is on (the mask may follow it).
    const bool symmetry = mask_.HasJournal() && engine_.IsOn(AidSwitch::SymmetryOn);
    SymmetryHeaderPanel()->setVisible(symmetry);
    HeaderPanel()->setVisible(!symmetry);
    RefreshApplySymmetryIcon();
    RefreshClippingIcons();
    ShapeOptionsPanel()->setVisible(true);
    for (markup::ElementState* element :
         std::initializer_list<markup::ElementState*>{ClipInsideButton(), ClipOutsideButton()}) {
        // Matches the check in OnClippingChosen, which ignores a choice when there is no page.
        element->setEnabled(mask_.HasPage());
    }
}

// The base call comes along because this override adds the second icon and does not replace the
// base's own refresh.
void FrisketSettingsPopup::RefreshVisibilityIcon() {
    ShapeSettingsPopup::RefreshVisibilityIcon();
    Highlight(VisibilityIcon2(), engine_.IsOn(AidSwitch::MaskVisible));
}

void FrisketSettingsPopup::RefreshLockIcons() {
    ShapeSettingsPopup::RefreshLockIcons();
    Highlight(LockIcon2(), engine_.IsOn(AidSwitch::MaskLocked));
}

void FrisketSettingsPopup::RefreshApplySymmetryIcon() {
    Highlight(ApplySymmetryIcon(), engine_.IsOn(AidSwitch::MaskApplySymmetry));
}

void FrisketSettingsPopup::RefreshClippingIcons() {
    // Any mode other than 0 counts as outside, so one of the two icons is always lit.
    const bool outside = mask_.Working().clipMode != 0;
    Highlight(ClipInsideIcon(), !outside);
    Highlight(ClipOutsideIcon(), outside);
}

void FrisketSettingsPopup::OnClippingChosen(std::int32_t mode) {
    if (!mask_.HasPage()) {
        return;
    }
    mask_.Working().clipMode = mode;
    // The mode must be in the working record before this call, since Store takes no argument.
    mask_.Store();
    engine_.RefreshControls(DrawingAid::Mask);
    RefreshClippingIcons();
    RefreshShapeControls();
}

void FrisketSettingsPopup::OnApplySymmetryClicked() {
    // This switch changes through the engine and not through mask_, which is why the working copy
    // has to be read again afterwards.
    engine_.Toggle(AidSwitch::MaskApplySymmetry);
    // The viewer flipped the page's record: the working copy follows, so the
    // next change does not write the old value back.
    mask_.ReadBack();
    RefreshApplySymmetryIcon();
    engine_.RefreshControls(DrawingAid::Mask);
}

}  // namespace tamborelle::pages
