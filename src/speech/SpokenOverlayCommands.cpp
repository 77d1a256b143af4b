// Page editing: the mask, stencil, symmetry and grid overlays, their shapes,
// locks and centres, the current layer's blend mode, inverting the selection
// or the mask, and dismissing popups and overlays. A command that names no
// overlay picks the one active, says so when none is and asks to be specific
// when several are.
#include "speech/SpokenCommandInterpreter.h"
#include "speech/SpokenCommandTables.h"

namespace tamborelle::spoken {

namespace {

// Works on a copy of the page's record, so the new mode takes effect only once it is stored.
// Without a current page nothing is stored, yet the refreshes and the notification still run.
void InvertTheMask(C& c) {
    if (auto params = c.target.GetPageFrisketParams()) {
        // Mode 0 becomes 1 and any other value becomes 0, so inverting twice restores the mask
        // when the mode was 0 or 1.
        params->clipMode = params->clipMode == 0 ? 1 : 0;
        c.target.SetPageFrisketParams(*params);
    }
    c.target.RefreshMaskControlsOverlay();
    c.target.NotifyMaskSettingsChanged();
    c.target.RefreshMaskControls();
}

// Gives the centre in page pixels, not window coordinates. The sizes are converted to float before
// halving, so odd sizes keep their half pixel: 1025 by 800 gives (512.5, 400). Without a page size
// the centre is the origin.
std::pair<float, float> PageCentre(C& c) {
    const auto size = c.target.GetPageSize();
    if (!size) {
        return {0.0f, 0.0f};
    }
    return {static_cast<float>(size->first) * 0.5f, static_cast<float>(size->second) * 0.5f};
}

// Centring also sets the stencil upright by clearing its angle. The rest of the record is written
// back as it was read, so the shape and other settings survive. The notification comes last, after
// the store, so that whoever reacts to it can read the new position.
void CentreStencil(C& c) {
    if (auto params = c.target.GetPageStencilParams()) {
        const auto [x, y] = PageCentre(c);
        params->Angle = 0.0f;
        params->CentreX = x;
        params->CentreY = y;
        c.target.SetPageStencilParams(*params);
    }
    c.target.NotifyStencilSettingsChanged();
}

// Follows the same steps as CentreStencil on the mask's record. The two record types spell their
// fields differently (Angle and angle), so the code cannot simply be shared between them.
void CentreMask(C& c) {
    if (auto params = c.target.GetPageFrisketParams()) {
        const auto [x, y] = PageCentre(c);
        params->angle = 0.0f;
        params->centreX = x;
        params->centreY = y;
        c.target.SetPageFrisketParams(*params);
    }
    c.target.NotifyMaskSettingsChanged();
}

void CentreSymmetry(C& c) {
    if (auto params = c.target.GetPageSymmetryParams()) {
        const auto [x, y] = PageCentre(c);
        // Turning the angle back to 0 is part of centring, as for the other two overlays; the kind
        // of symmetry is kept.
        params->angle = 0.0f;
        params->centerX = x;
        params->centerY = y;
        c.target.SetPageSymmetryParams(*params);
    }
    c.target.NotifySymmetrySettingsChanged();
}

// The shape kind of the key's value; nothing (and the text that says what was heard) when it is not a shape.
std::optional<std::int32_t> ShapeOf(C& c) {
    // On failure the not-understood text is already in feedback when this returns, so a caller
    // must return without saying anything else, or it would replace that text.
    const auto shape = c.vocabularies.LookUpSpokenShape(c.value);
    if (!shape) {
        c.feedback = NotUnderstoodText(c.value);
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*shape);
}

// The controls are refreshed after the shape is set so that they follow the new one. This helper
// neither shows the mask nor checks that it is active; the callers do that.
void SetMaskShape(C& c, std::int32_t shape) {
    c.target.SetMaskShape(shape);
    c.target.RefreshMaskControls();
}

void SetStencilShape(C& c, std::int32_t shape) {
    c.target.SetStencilShape(shape);
    c.target.RefreshStencilControls();
}

// The three lock helpers take only the context so that they can be passed as the action of both
// WhenActive and OnTheActiveOverlay. They toggle, so the same phrase locks and unlocks.
void ToggleStencilLock(C& c) {
    c.target.ToggleStencilLock();
    c.target.RefreshStencilControls();
}
void ToggleMaskLock(C& c) {
    c.target.ToggleMaskLock();
    c.target.RefreshMaskControls();
}
void ToggleSymmetryLock(C& c) {
    c.target.ToggleSymmetryLock();
    c.target.RefreshSymmetryControls();
}

// One overlay's command: the action when it is active, else the hint that names it.
O WhenActive(C& c, bool active, void (*action)(C&), std::u16string_view done, std::u16string_view hint) {
    // The caller evaluates the state before the call, so the action cannot affect the choice. The
    // text is set after the action, and an inactive overlay is left hidden, with only the hint
    // shown.
    if (active) {
        action(c);
        c.Say(done);
    } else {
        c.Say(hint);
    }
    return O::Done;
}

// The command of the one overlay active among the stencil, the mask and the
// symmetry (tested in that order); none or several: it says so and does nothing.
O OnTheActiveOverlay(C& c, void (*stencil)(C&), void (*mask)(C&), void (*symmetry)(C&),
                     std::u16string_view done, std::u16string_view beSpecific) {
    const bool stencilActive = c.target.IsStencilActive();
    const bool maskActive = c.target.IsMaskActive();
    const bool symmetryActive = c.target.IsSymmetryActive();
    // Each bool counts as 0 or 1. With stencil and symmetry on and the mask off the sum is 1 + 0 +
    // 1 = 2, so the command asks to be specific. Only a sum of 1 reaches the last branch, where
    // symmetry can be the fallback because one overlay is known to be active.
    const int active = int{stencilActive} + int{maskActive} + int{symmetryActive};
    if (active == 0) {
        c.Say(u"No Overlays are Active");
    } else if (active > 1) {
        c.Say(beSpecific);
    } else {
        (stencilActive ? stencil : maskActive ? mask : symmetry)(c);
        c.Say(done);
    }
    return O::Done;
}

constexpr std::u16string_view kNoOverlays = u"No Overlays are Active";
// These hints quote the word that switches the overlay on, since the specific lock, clip and
// centre commands do not show a hidden overlay themselves.
constexpr std::u16string_view kSayStencil = u"Say \"Stencil\" to activate the overlay";
constexpr std::u16string_view kSayMask = u"Say \"Mask\" to activate the overlay";
constexpr std::u16string_view kSaySymmetry = u"Say \"Symmetry\" to activate the overlay";

}  // namespace

// ---- Inverting ----
O Invert(C& c) {
    const bool mask = c.target.IsMaskActive();
    // A selection counts as active while its controls popup is open, and that is also the test
    // InvertSelection uses. The mask is inverted through the page's record, the selection by a
    // call on the target.
    const bool selection = c.target.IsSelectionControlsPopupOpen();
    if (!mask && !selection) {
        c.Say(u"Selection or Masks are not Active");
    } else if (mask && selection) {
        c.Say(u"Be Specific. e.g.\"Invert Selection\"");
    } else if (mask) {
        InvertTheMask(c);
        c.Say(u"Invert Mask");
    } else {
        c.target.InvertSelection();
        c.Say(u"Invert Selection");
    }
    return O::Done;
}
O InvertMask(C& c) {
    return WhenActive(c, c.target.IsMaskActive(), InvertTheMask, u"Invert Mask", u"Mask is not Acvtive");
}
O InvertSelection(C& c) {
    // The lambda captures nothing, which is what lets it convert to the plain function pointer
    // WhenActive expects. It must reach the target through its own parameter.
    return WhenActive(
        c, c.target.IsSelectionControlsPopupOpen(), [](C& cc) { cc.target.InvertSelection(); },
        u"Invert Selection", u"Selection is not Acvtive");
}

O Dismiss(C& c) {
    // The popups and transient interface go first, whatever the overlays' state. Each overlay is
    // then hidden only if it is showing, so hidden ones get no call. Unlike Switch, this can only
    // hide, and repeating it brings nothing back.
    c.target.HideXAMLUI();
    c.target.DismissTransientUI();
    if (c.target.IsSymmetryActive()) {
        c.target.ShowSymmetryOverlay(false);
    }
    if (c.target.IsMaskActive()) {
        c.target.ShowMaskOverlay(false);
    }
    if (c.target.IsStencilActive()) {
        c.target.ShowStencilOverlay(false);
    }
    if (c.target.IsUserGridVisible()) {
        c.target.SetUserGridVisible(false);
    }
    c.Say(u"Dissmiss");
    return O::Done;
}

O BlendMode(C& c) {
    const auto mode = c.vocabularies.LookUpSpokenBlendMode(c.value);
    if (!mode) {
        c.feedback = NotUnderstoodText(c.value);
        return O::Done;
    }
    // The mode applies to the current layer alone, and no overlay has to be active. An unknown
    // name returns above, before the layer is touched.
    c.target.SetCurrentLayerBlendMode(*mode);
    c.Say(c.value);
    return O::Done;
}

// ---- Shapes ----
O Shape(C& c) {
    // The shape is looked up before the overlays are examined, so an unknown word is reported as
    // not understood even when no overlay is active.
    const auto shape = ShapeOf(c);
    if (!shape) {
        return O::Done;
    }
    // Only the stencil and the mask take shapes, so symmetry is not counted: with the mask and
    // symmetry both on, the mask still takes the shape without a question.
    const bool stencil = c.target.IsStencilActive();
    const bool mask = c.target.IsMaskActive();
    if (!stencil && !mask) {
        c.Say(kNoOverlays);
    } else if (stencil && mask) {
        c.Say(u"Be Specific. e.g.\"Square Stencil\"");
    } else if (mask) {
        SetMaskShape(c, *shape);
        // The confirmation joins the overlay's name to the word as heard: a value of "circle"
        // gives "Mask circle".
        c.feedback = u"Mask " + std::u16string(c.value);
    } else {
        SetStencilShape(c, *shape);
        c.feedback = u"Stencil " + std::u16string(c.value);
    }
    return O::Done;
}
O StencilShape(C& c) {
    if (const auto shape = ShapeOf(c)) {
        // Naming the overlay is enough to show it, so this needs no active stencil, unlike Shape.
        // It is shown before the shape is set, and only after the shape was recognised, so an
        // unknown word leaves a hidden stencil hidden.
        if (!c.target.IsStencilActive()) {
            c.target.ShowStencilOverlay(true);
        }
        SetStencilShape(c, *shape);
    }
    return O::Done;
}
O MaskShape(C& c) {
    if (const auto shape = ShapeOf(c)) {
        if (!c.target.IsMaskActive()) {
            c.target.ShowMaskOverlay(true);
        }
        SetMaskShape(c, *shape);
    }
    return O::Done;
}

// ---- Locks ----
O Lock(C& c) {
    // The helpers are passed in the order stencil, mask, symmetry that OnTheActiveOverlay expects.
    // They share one type, so swapping them would compile and lock the wrong overlay.
    return OnTheActiveOverlay(c, ToggleStencilLock, ToggleMaskLock, ToggleSymmetryLock, u"Lock",
                              u"Be Specific. e.g.\"Lock Stencil\"");
}
O StencilLock(C& c) {
    return WhenActive(c, c.target.IsStencilActive(), ToggleStencilLock, u"Lock Stencil", kSayStencil);
}
O MaskLock(C& c) {
    return WhenActive(c, c.target.IsMaskActive(), ToggleMaskLock, u"Lock Mask", kSayMask);
}
O SymmetryLock(C& c) {
    return WhenActive(c, c.target.IsSymmetryActive(), ToggleSymmetryLock, u"Lock Symmetry", kSaySymmetry);
}
O SymmetryClip(C& c) {
    return WhenActive(
        c, c.target.IsSymmetryActive(),
        [](C& cc) {
            cc.target.ToggleSymmetryClip();
            cc.target.RefreshSymmetryControls();
        },
        u"Clip Symmetry", kSaySymmetry);
}

O SymmetryTypes(C& c) {
    // The lookup comes first so that an unknown type neither shows the overlay nor alters the
    // record.
    const auto kind = c.vocabularies.LookUpSpokenSymmetry(c.value);
    if (!kind) {
        c.feedback = NotUnderstoodText(c.value);
        return O::Done;
    }
    if (!c.target.IsSymmetryActive()) {
        c.target.ShowSymmetryOverlay(true);
    }
    // Only the kind changes; the centre and angle stored for the page are kept. Without a page
    // record the store is skipped, but the notification and the confirmation still follow.
    if (auto params = c.target.GetPageSymmetryParams()) {
        params->kind = static_cast<std::int32_t>(*kind);
        c.target.SetPageSymmetryParams(*params);
    }
    c.target.NotifySymmetrySettingsChanged();
    c.Say(c.value);
    return O::Done;
}

// ---- Centring ----
O Center(C& c) {
    return OnTheActiveOverlay(c, CentreStencil, CentreMask, CentreSymmetry, u"Center",
                              u"Be Specific. e.g.\"Center Stencil\"");
}
O StencilCenter(C& c) {
    return WhenActive(c, c.target.IsStencilActive(), CentreStencil, u"Center Stencil", kSayStencil);
}
O MaskCenter(C& c) {
    return WhenActive(c, c.target.IsMaskActive(), CentreMask, u"Center Mask", kSayMask);
}
O SymmetryCenter(C& c) {
    return WhenActive(c, c.target.IsSymmetryActive(), CentreSymmetry, u"Center Symmetry", kSaySymmetry);
}

// ---- Overlay switches ----
namespace {

// The overlay shown when hidden and hidden when shown; the popups and the transient interface go.
O Switch(C& c, bool shown, void (SpokenCommandTarget::*show)(bool), void (SpokenCommandTarget::*refresh)(),
         std::u16string_view text) {
    (c.target.*show)(!shown);
    // The overlay has been switched by now, and shown still holds its state from before the call.
    // The refresh comes after the popups are gone, so the controls are updated last.
    c.target.HideXAMLUI();
    c.target.DismissTransientUI();
    (c.target.*refresh)();
    c.Say(text);
    return O::Done;
}

using T = SpokenCommandTarget;

}  // namespace

O Symmetry(C& c) {
    // Symmetry refreshes the editing bar, where the mask, stencil and grid refresh their own
    // controls.
    return Switch(c, c.target.IsSymmetryActive(), &T::ShowSymmetryOverlay, &T::RefreshEditingBar,
                  u"Symmetry");
}
O Mask(C& c) {
    return Switch(c, c.target.IsMaskActive(), &T::ShowMaskOverlay, &T::RefreshMaskControls, u"Mask");
}
O Stencil(C& c) {
    return Switch(c, c.target.IsStencilActive(), &T::ShowStencilOverlay, &T::RefreshStencilControls,
                  u"Stencil");
}
O Grid(C& c) {
    // The grid is not an overlay record like the others, but its setter also takes one bool, so
    // Switch can toggle it in the same way.
    return Switch(c, c.target.IsUserGridVisible(), &T::SetUserGridVisible, &T::RefreshGridControls, u"Grid");
}

}  // namespace tamborelle::spoken
