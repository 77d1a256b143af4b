// The key map of page editing and the checks in front of it.
#include "engine/KeyboardShortcuts.h"

namespace tamborelle {

namespace {

namespace VK = platform::VirtualKey;

constexpr int kPageEditing = 4;

struct LetterValue {
    char letter;
    std::int32_t value;
};

constexpr LetterValue kBlendLetters[] = {
    {'N', 0},  {'M', 1},  {'S', 2},  {'K', 3},  {'G', 4},  {'O', 5},  {'E', 6},  {'H', 7},
    {'F', 8},  {'D', 9},  {'B', 10}, {'X', 11}, {'A', 13}, {'W', 14}, {'V', 15}, {'J', 16},
    {'Z', 17}, {'L', 18}, {'U', 19}, {'T', 20}, {'C', 21}, {'Y', 22},
};

constexpr LetterValue kShapeLetters[] = {
    {'I', 0}, {'L', 1}, {'U', 2}, {'S', 3}, {'T', 4}, {'C', 5}, {'P', 6}, {'R', 7},
};

template <std::size_t N>
std::optional<std::int32_t> Lookup(const LetterValue (&table)[N], char letter) {
    for (const LetterValue& entry : table) {
        if (entry.letter == letter) {
            return entry.value;
        }
    }
    return std::nullopt;
}

// The letter of a letter key; 0 for other keys.
char LetterOf(std::uint32_t virtualKey) {
    if (virtualKey >= VK::Letter('A') && virtualKey <= VK::Letter('Z')) {
        return static_cast<char>('A' + (virtualKey - VK::kLetterA));
    }
    return 0;
}

enum class Outcome { Handled, Default };

// What a key does when no row of the map takes it: Shift with '-' or '+'
// steps the blend mode; anything else is offered to the bars.
bool DefaultHandling(const AcceleratorKeyRecord& key, KeyboardShortcutTarget& t) {
    if (key.ShiftOnly() && (key.virtualKey == VK::kMinus || key.virtualKey == VK::kPlus)) {
        if (const auto mode = t.CurrentLayerBlendMode()) {
            const int step = key.virtualKey == VK::kMinus ? 1 : -1;
            t.SetCurrentLayerBlendMode(SteppedBlendMode(BlendModeCycleIndex(*mode), step));
            t.RequestRedraw();
        }
        return true;
    }
    return t.EditingBarHandleKey(key) || (t.HasAppBar() && t.AppBarHandleKey(key));
}

Outcome AppBarOrDefault(const AcceleratorKeyRecord& key, KeyboardShortcutTarget& t) {
    return t.HasAppBar() && t.AppBarHandleKey(key) ? Outcome::Handled : Outcome::Default;
}

Outcome NavigationKey(const AcceleratorKeyRecord& key, KeyboardShortcutTarget& t) {
    if (key.NoModifier()) {
        if (t.IsAppBarVisible()) {
            t.AppBarHandleKey(key);
        }
        return Outcome::Handled;
    }
    if (key.ShiftOnly()) {
        if (!t.IsAppBarVisible()) {
            return Outcome::Handled;
        }
        return t.AppBarHandleKey(key) ? Outcome::Handled : Outcome::Default;
    }
    return Outcome::Default;
}

Outcome EscapeKey(const AcceleratorKeyRecord& key, KeyboardShortcutTarget& t) {
    if (!t.HasAppBar()) {
        return Outcome::Default;
    }
    if (!t.IsAppBarVisible()) {
        t.ShowPageTurning();
        return Outcome::Handled;
    }
    if (t.AppBarHasPopup()) {
        return t.AppBarHandleKey(key) ? Outcome::Handled : Outcome::Default;
    }
    t.HideChrome();
    return Outcome::Handled;
}

Outcome LetterKey(char letter, const AcceleratorKeyRecord& key, KeyboardShortcutTarget& t,
                  bool exactlyOneShape) {
    if (key.ShiftAlt()) {
        if (const auto mode = BlendModeForLetter(letter)) {
            t.SetCurrentLayerBlendMode(*mode);
            return Outcome::Handled;
        }
    }
    if (key.ShiftControl() && exactlyOneShape) {
        if (const auto shape = ShapeForLetter(letter)) {
            if (t.IsFrisketVisible()) {
                t.SetFrisketShape(*shape);
                t.RefreshFrisketControls();
            } else {
                t.SetStencilShape(*shape);
                t.RefreshStencilControls();
            }
            return Outcome::Handled;
        }
    }
    switch (letter) {
        case 'A':
            if (key.ControlOnly() && t.IsSelectionControlsOpen()) {
                t.SelectAll();
                return Outcome::Handled;
            }
            return Outcome::Default;
        case 'C':
            if (key.ControlOnly()) {
                t.CopyPageToClipboard();
                return Outcome::Handled;
            }
            return Outcome::Default;
        case 'D':
            if (key.ControlOnly() && t.IsSelectionControlsOpen()) {
                t.Deselect();
                t.CloseIdleSelectionControls();
                return Outcome::Handled;
            }
            return Outcome::Default;
        case 'G':
            if (key.NoModifier()) {
                t.SelectBucketTool();
                t.RequestRedraw();
                return Outcome::Handled;
            }
            if (key.ControlOnly()) {
                t.SetUserGridVisible(!t.IsUserGridVisible());
                t.RequestRedraw();
            } else if (key.AltOnly()) {
                t.ToggleTonalViewFilter();
                t.RefreshViewFilters();
                t.RequestRedraw();
            }
            return Outcome::Default;
        case 'I':
            if (key.ControlOnly()) {
                if (!t.ToggleStencilVisibility()) {
                    return Outcome::Default;
                }
                t.RefreshStencilControls();
                return Outcome::Handled;
            }
            if ((key.AltOnly() || key.ShiftOnly()) && t.IsStencilVisible()) {
                if (key.AltOnly()) {
                    t.ToggleStencilGestures();
                    t.RefreshStencilControls();
                } else {
                    t.CentreStencil();
                    t.RequestRedraw();
                }
                return Outcome::Handled;
            }
            return Outcome::Default;
        case 'K':
            if (key.ControlOnly()) {
                t.ToggleFrisketVisibility();
                t.RefreshFrisketControls();
                return Outcome::Handled;
            }
            if (!t.IsFrisketVisible()) {
                return Outcome::Default;
            }
            if (key.AltOnly()) {
                t.ToggleFrisketGestures();
                t.RefreshFrisketControls();
            } else if (key.ShiftOnly()) {
                t.CentreFrisket();
                t.RequestRedraw();
            } else if (key.ControlAlt()) {
                t.SetFrisketClippingMode(t.GetFrisketClippingMode() == 0 ? 1 : 0);
                t.RefreshFrisketControls();
            } else {
                return Outcome::Default;
            }
            return Outcome::Handled;
        case 'R':
            if (key.AltOnly()) {
                t.ToggleMirrorView();
                t.RefreshViewFilters();
                t.RequestRedraw();
            }
            return Outcome::Default;
        case 'S':
            if (key.ControlOnly()) {
                t.SaveCurrentPage();
                return Outcome::Handled;
            }
            return Outcome::Default;
        case 'T':
            if (key.ControlOnly()) {
                t.SelectTransformTool();
                return Outcome::Handled;
            }
            return Outcome::Default;
        case 'V':
            if (key.ControlOnly()) {
                t.PasteFromClipboard();
                return Outcome::Handled;
            }
            return Outcome::Default;
        case 'X':
            if (key.ControlOnly()) {
                // A layer that did not reach the clipboard is never cleared.
                if (t.CopyPageToClipboard()) {
                    t.ClearCurrentLayer();
                    t.RequestRedraw();
                }
                return Outcome::Handled;
            }
            if (key.AltOnly()) {
                t.ToggleXRayVision();
                t.RefreshViewFilters();
                t.RequestRedraw();
            }
            return Outcome::Default;
        case 'Y':
            if (key.ControlOnly()) {
                t.ShowSymmetryOverlay(!t.IsSymmetryVisible());
                t.RefreshSymmetryControls();
                return Outcome::Default;
            }
            if (!t.IsSymmetryVisible()) {
                return Outcome::Default;
            }
            if (key.AltOnly()) {
                t.ToggleSymmetryGestures();
                t.RequestRedraw();
            } else if (key.ShiftOnly()) {
                t.CentreSymmetry();
                t.RequestRedraw();
            } else if (key.ControlAlt()) {
                t.ToggleSymmetryFlag();
                return Outcome::Handled;
            }
            return Outcome::Default;
        case 'Z':
            if (key.control && !key.shift) {
                if (!t.CanUndo()) {
                    return Outcome::Default;
                }
                t.Undo();
                t.MarkCurrentJournalModified();
                return Outcome::Handled;
            }
            if (key.control) {
                if (!t.CanRedo()) {
                    return Outcome::Default;
                }
                t.Redo();
                t.MarkCurrentJournalModified();
                return Outcome::Handled;
            }
            return AppBarOrDefault(key, t);
        default:
            return Outcome::Default;
    }
}

Outcome ApplyKeyMap(const AcceleratorKeyRecord& key, KeyboardShortcutTarget& t) {
    // The digits set the flow of the brush whose stroke preview is up.
    if (key.NoModifier() && key.virtualKey >= VK::Digit(0) && key.virtualKey <= VK::Digit(9) &&
        t.AppBarHasPopup()) {
        return AppBarOrDefault(key, t);
    }
    if (const char letter = LetterOf(key.virtualKey); letter != 0) {
        const bool exactlyOneShape = t.IsStencilVisible() != t.IsFrisketVisible();
        return LetterKey(letter, key, t, exactlyOneShape);
    }
    switch (key.virtualKey) {
        case VK::kBackspace:
        case VK::kDelete:
            if (key.ControlOnly()) {
                t.ClearCurrentLayer();
                t.RequestRedraw();
                return Outcome::Handled;
            }
            return Outcome::Default;
        case VK::kTab:
        case VK::kUp:
        case VK::kDown:
            return NavigationKey(key, t);
        case VK::kEscape:
            return EscapeKey(key, t);
        case VK::Digit(0):
            if (key.ControlOnly()) {
                t.FitToScreen();
                return Outcome::Handled;
            }
            return Outcome::Default;
        case VK::Digit(1):
            if (key.ControlOnly()) {
                t.PostUserZoom(1.0);
                return Outcome::Handled;
            }
            return Outcome::Default;
        case VK::Function(5):
            return AppBarOrDefault(key, t);
        case VK::Function(6):
            if (key.NoModifier()) {
                t.ToggleColorPicker();
                t.RequestRedraw();
                return Outcome::Handled;
            }
            if (key.ControlOnly()) {
                t.ToggleColorSwatchPopup();
                return Outcome::Handled;
            }
            return Outcome::Default;
        case VK::Function(7):
            if (key.ShiftOnly()) {
                t.InvertSelection();
                return Outcome::Handled;
            }
            if (!t.IsTransformToolCurrent() && t.HasAppBar()) {
                t.ShowLayersEditor();
                return Outcome::Handled;
            }
            return Outcome::Default;
        default:
            return Outcome::Default;
    }
}

}  // namespace

std::size_t BlendModeCycleIndex(std::uint32_t mode) {
    for (std::size_t i = 0; i < kBlendModeCycle.size(); ++i) {
        if (kBlendModeCycle[i] == mode) {
            return i;
        }
    }
    return 0;
}

std::uint32_t SteppedBlendMode(std::size_t index, int step) {
    const auto size = static_cast<std::ptrdiff_t>(kBlendModeCycle.size());
    const auto next =
        ((static_cast<std::ptrdiff_t>(index % kBlendModeCycle.size()) + step) % size + size) % size;
    return kBlendModeCycle[static_cast<std::size_t>(next)];
}

std::optional<std::uint32_t> BlendModeForLetter(char letter) {
    const auto mode = Lookup(kBlendLetters, letter);
    return mode ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*mode)) : std::nullopt;
}

std::optional<std::int32_t> ShapeForLetter(char letter) {
    return Lookup(kShapeLetters, letter);
}

bool HandleAcceleratorKey(const AcceleratorKeyRecord& key, KeyboardShortcutTarget& t) {
    // Nothing runs while journals load or a tool is at work; the key is spent.
    if (t.JournalsPending() || t.IsToolBusy()) {
        return true;
    }
    t.StopViewAnimations();
    if (key.virtualKey == VK::kF1) {
        if (t.HasMainPage()) {
            t.ShowHelpPopup();
        }
        return true;
    }
    if (t.ViewMode() != kPageEditing) {
        return t.NavigatorHandleKey(key);
    }
    if (!t.CanEditCurrentPage()) {
        return false;
    }
    if (t.IsTransformToolCurrent() && t.TransformOverlayHandleKey(key)) {
        return true;
    }
    return ApplyKeyMap(key, t) == Outcome::Handled || DefaultHandling(key, t);
}

}  // namespace tamborelle
