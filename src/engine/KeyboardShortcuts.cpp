// The key map of page editing and the checks in front of it.
#include "engine/KeyboardShortcuts.h"

#include <string>

namespace tamborelle {

namespace {

namespace VK = platform::VirtualKey;

// This must stay equal to the number ViewMode() returns for page editing (4 in
// KeyboardShortcutTarget), because HandleAcceleratorKey compares the two as plain ints.
constexpr int kPageEditing = 4;

// The value is signed because the shape kinds are; BlendModeForLetter casts it to the unsigned
// type the blend modes use.
struct LetterValue {
    char letter;
    std::int32_t value;
};

// The order here is the order ShortcutKeysText lists the letters in, so moving an entry changes
// the caption but not the lookup. Letters without an entry (I, P, Q and R) make no match with the
// blend row and stay free for other Shift+Alt rows.
constexpr LetterValue kBlendLetters[] = {
    {'N', 0},  {'M', 1},  {'S', 2},  {'K', 3},  {'G', 4},  {'O', 5},  {'E', 6},  {'H', 7},
    {'F', 8},  {'D', 9},  {'B', 10}, {'X', 11}, {'A', 13}, {'W', 14}, {'V', 15}, {'J', 16},
    {'Z', 17}, {'L', 18}, {'U', 19}, {'T', 20}, {'C', 21}, {'Y', 22},
};

// The shape row stands before the other Shift+Control rows of the map. K and Z are not in this
// table, so Ctrl+Shift+K and Ctrl+Shift+Z go straight to the mask settings and redo; a letter
// added here is taken from such rows whenever exactly one of the stencil and the mask is shown.
constexpr LetterValue kShapeLetters[] = {
    {'I', 0}, {'L', 1}, {'U', 2}, {'S', 3}, {'T', 4}, {'C', 5}, {'P', 6}, {'R', 7},
};

// Scans the table in order and stops at the first entry with the letter, so a duplicate later in a
// table would have no effect. The tables hold capitals only, and the 0 that LetterOf gives for
// other keys matches nothing, which is how those keys come out empty.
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
    // The conversion relies on the codes of the letter keys running without gaps from A to Z: the
    // key two above kLetterA becomes 'A' + 2 = 'C'.
    if (virtualKey >= VK::Letter('A') && virtualKey <= VK::Letter('Z')) {
        return static_cast<char>('A' + (virtualKey - VK::kLetterA));
    }
    return 0;
}

// What a row did: the key was handled, it gets the default handling, or the
// row passes it on to the rows after it.
enum class Outcome { Handled, Default, Next };

// What a key does when no row of the map takes it: Shift with '-' or '+'
// steps the blend mode; anything else is offered to the bars.
bool DefaultHandling(const AcceleratorKeyRecord& key, KeyboardShortcutTarget& t) {
    // ShiftOnly leaves the combinations with Control or Alt to the bars. The key counts as handled
    // even when there is no current layer mode to step.
    if (key.ShiftOnly() && (key.virtualKey == VK::kMinus || key.virtualKey == VK::kPlus)) {
        if (const auto mode = t.CurrentLayerBlendMode()) {
            // Minus moves forward in kBlendModeCycle and plus moves back. From mode 0 at index 0,
            // minus gives index 1, mode 37, and plus wraps to index 37, mode 22.
            const int step = key.virtualKey == VK::kMinus ? 1 : -1;
            t.SetCurrentLayerBlendMode(SteppedBlendMode(BlendModeCycleIndex(*mode), step));
            t.RequestRedraw();
        }
        return true;
    }
    // The editing bar comes first; the app bar sees the key only when the editing bar refused it
    // and an app bar exists.
    return t.EditingBarHandleKey(key) || (t.HasAppBar() && t.AppBarHandleKey(key));
}

// The key map's rows and what each runs (a namespace of their own: the
// names are short).
namespace rows {

using Key = const AcceleratorKeyRecord&;
using Target = KeyboardShortcutTarget&;

// When the bar refuses the key, Default sends it on to DefaultHandling, where the editing bar gets
// its turn and the app bar is asked once more.
Outcome AppBarOrDefault(Key key, Target t) {
    return t.HasAppBar() && t.AppBarHandleKey(key) ? Outcome::Handled : Outcome::Default;
}

// Without modifiers the key is spent whatever the app bar answers, so plain Tab, Up and Down never
// reach DefaultHandling. With Shift alone a hidden bar also spends the key, but a visible bar that
// refuses it lets the default handling run. Any other combination goes to the default handling at
// once.
Outcome NavigationKey(Key key, Target t) {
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

// Each press does one thing, and the order of the checks decides which: dial rings, then the way
// back to the pages view when the bar is hidden, then an open popup of the bar, and last hiding
// the chrome. Moving the popup check down would hide the chrome while a popup still waits for the
// key.
Outcome EscapeKey(Key key, Target t) {
    // The topmost first: a ring of the dial over the page.
    if (t.DismissDialRings()) {
        return Outcome::Handled;
    }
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

// The three shortcuts of every view.
Outcome Help(Key, Target t) {
    // Without a main page nothing opens, but the key is still spent.
    if (t.HasMainPage()) {
        t.ShowHelpPopup();
    }
    return Outcome::Handled;
}
Outcome FullScreen(Key, Target t) {
    t.ToggleFullScreen();
    return Outcome::Handled;
}
Outcome MainMenu(Key, Target t) {
    t.ShowMainMenu();
    return Outcome::Handled;
}

// The optional is dereferenced without a test because KeyMatches lets only letters with a blend
// mode reach this row. The function must therefore stay bound to kBlendLetterKeys.
Outcome BlendLetter(Key key, Target t) {
    t.SetCurrentLayerBlendMode(*BlendModeForLetter(LetterOf(key.virtualKey)));
    return Outcome::Handled;
}

// With exactly one of the stencil and the mask shown, its shape; else the
// letter's other rows.
Outcome ShapeLetter(Key key, Target t) {
    // Equal answers mean both are shown or both hidden, so there is no single target for the
    // shape. Next makes RunKeyMap go on searching below this row, where Default would end the
    // search.
    if (t.IsStencilVisible() == t.IsFrisketVisible()) {
        return Outcome::Next;
    }
    // As in BlendLetter, KeyMatches has already made sure that the letter has a value.
    const std::int32_t shape = *ShapeForLetter(LetterOf(key.virtualKey));
    if (t.IsFrisketVisible()) {
        t.SetFrisketShape(shape);
        t.RefreshFrisketControls();
    } else {
        t.SetStencilShape(shape);
        t.RefreshStencilControls();
    }
    return Outcome::Handled;
}

// With the selection controls closed the key is not spent: Default offers it to the bars.
Outcome SelectAll(Key, Target t) {
    if (!t.IsSelectionControlsOpen()) {
        return Outcome::Default;
    }
    t.SelectAll();
    return Outcome::Handled;
}
Outcome Copy(Key, Target t) {
    t.CopyPageToClipboard();
    return Outcome::Handled;
}
Outcome Deselect(Key, Target t) {
    if (!t.IsSelectionControlsOpen()) {
        return Outcome::Default;
    }
    t.Deselect();
    // This follows the deselect because the controls close only when they are idle.
    t.CloseIdleSelectionControls();
    return Outcome::Handled;
}
Outcome Bucket(Key, Target t) {
    t.SelectBucketTool();
    t.RequestRedraw();
    return Outcome::Handled;
}
// Default after the work is done means the toggle has run and the key is still offered to the
// bars; the result of HandleAcceleratorKey is then theirs. The tonal filter, mirror, X-ray and the
// first three symmetry rows end the same way.
Outcome Grid(Key, Target t) {
    t.SetUserGridVisible(!t.IsUserGridVisible());
    t.RequestRedraw();
    return Outcome::Default;
}
Outcome TonalFilter(Key, Target t) {
    t.ToggleTonalViewFilter();
    t.RefreshViewFilters();
    t.RequestRedraw();
    return Outcome::Default;
}
Outcome StencilShown(Key, Target t) {
    // The call both toggles and reports. False means there was no overlay to toggle, so the
    // controls need no refresh and the key goes to the default handling.
    if (!t.ToggleStencilVisibility()) {
        return Outcome::Default;
    }
    t.RefreshStencilControls();
    return Outcome::Handled;
}
Outcome StencilGestures(Key, Target t) {
    if (!t.IsStencilVisible()) {
        return Outcome::Default;
    }
    t.ToggleStencilGestures();
    t.RefreshStencilControls();
    return Outcome::Handled;
}
Outcome StencilCentre(Key, Target t) {
    if (!t.IsStencilVisible()) {
        return Outcome::Default;
    }
    t.CentreStencil();
    t.RequestRedraw();
    return Outcome::Handled;
}
Outcome MaskShown(Key, Target t) {
    t.ToggleFrisketVisibility();
    t.RefreshFrisketControls();
    return Outcome::Handled;
}
Outcome MaskGestures(Key, Target t) {
    if (!t.IsFrisketVisible()) {
        return Outcome::Default;
    }
    t.ToggleFrisketGestures();
    t.RefreshFrisketControls();
    return Outcome::Handled;
}
Outcome MaskCentre(Key, Target t) {
    if (!t.IsFrisketVisible()) {
        return Outcome::Default;
    }
    t.CentreFrisket();
    t.RequestRedraw();
    return Outcome::Handled;
}
Outcome MaskClipping(Key, Target t) {
    if (!t.IsFrisketVisible()) {
        return Outcome::Default;
    }
    // Switches between 0 and 1; any mode other than 0 goes back to 0.
    t.SetFrisketClippingMode(t.GetFrisketClippingMode() == 0 ? 1 : 0);
    t.RefreshFrisketControls();
    return Outcome::Handled;
}
Outcome MaskSettings(Key, Target t) {
    t.ShowFrisketSettings();
    return Outcome::Handled;
}
Outcome Mirror(Key, Target t) {
    t.ToggleMirrorView();
    t.RefreshViewFilters();
    t.RequestRedraw();
    return Outcome::Default;
}
Outcome Save(Key, Target t) {
    t.SaveCurrentPage();
    return Outcome::Handled;
}
Outcome Transform(Key, Target t) {
    t.SelectTransformTool();
    return Outcome::Handled;
}
Outcome Paste(Key, Target t) {
    t.PasteFromClipboard();
    return Outcome::Handled;
}
Outcome Cut(Key, Target t) {
    // A layer that did not reach the clipboard is never cleared.
    if (t.CopyPageToClipboard()) {
        t.ClearCurrentLayer();
        t.RequestRedraw();
    }
    // A failed copy spends the key too, so the bars never see a cut that did nothing.
    return Outcome::Handled;
}
Outcome XRay(Key, Target t) {
    t.ToggleXRayVision();
    t.RefreshViewFilters();
    t.RequestRedraw();
    return Outcome::Default;
}
Outcome SymmetryShown(Key, Target t) {
    t.ShowSymmetryOverlay(!t.IsSymmetryVisible());
    t.RefreshSymmetryControls();
    return Outcome::Default;
}
// The overlay's visibility decides only whether the gestures flip; the key goes on to the default
// handling in both cases, unlike in SymmetryFlag.
Outcome SymmetryGestures(Key, Target t) {
    if (t.IsSymmetryVisible()) {
        t.ToggleSymmetryGestures();
        t.RequestRedraw();
    }
    return Outcome::Default;
}
Outcome SymmetryCentre(Key, Target t) {
    if (t.IsSymmetryVisible()) {
        t.CentreSymmetry();
        t.RequestRedraw();
    }
    return Outcome::Default;
}
Outcome SymmetryFlag(Key, Target t) {
    if (!t.IsSymmetryVisible()) {
        return Outcome::Default;
    }
    t.ToggleSymmetryFlag();
    return Outcome::Handled;
}
// CanUndo is asked first so that the journal is marked as modified only when there was a step to
// take back. With no step the key goes to the default handling; Redo follows the same pattern.
Outcome Undo(Key, Target t) {
    if (!t.CanUndo()) {
        return Outcome::Default;
    }
    t.Undo();
    t.MarkCurrentJournalModified();
    return Outcome::Handled;
}
Outcome Redo(Key, Target t) {
    if (!t.CanRedo()) {
        return Outcome::Default;
    }
    t.Redo();
    t.MarkCurrentJournalModified();
    return Outcome::Handled;
}
Outcome ClearLayer(Key, Target t) {
    t.ClearCurrentLayer();
    t.RequestRedraw();
    return Outcome::Handled;
}
Outcome FitView(Key, Target t) {
    t.FitToScreen();
    return Outcome::Handled;
}
Outcome ActualSize(Key, Target t) {
    t.PostUserZoom(1.0);
    return Outcome::Handled;
}
Outcome ColourPicker(Key, Target t) {
    t.ToggleColorPicker();
    t.RequestRedraw();
    return Outcome::Handled;
}
Outcome Swatches(Key, Target t) {
    t.ToggleColorSwatchPopup();
    return Outcome::Handled;
}
Outcome Invert(Key, Target t) {
    t.InvertSelection();
    return Outcome::Handled;
}
// The transform tool keeps the layers editor shut: while it is current, or without an app bar, the
// key falls through to the default handling.
Outcome LayersEditor(Key, Target t) {
    if (t.IsTransformToolCurrent() || !t.HasAppBar()) {
        return Outcome::Default;
    }
    t.ShowLayersEditor();
    return Outcome::Handled;
}

using ShortcutScope::Everywhere;
using ShortcutScope::PageEditing;
using M = ShortcutModifiers;

// Joins the public part of a row, which the shortcuts popup may read, to the function that runs
// it, which stays inside this namespace.
struct KeyRow {
    ShortcutRow row;
    Outcome (*run)(Key, Target);
};

// The one key map: HandleAcceleratorKey runs the first row of the key whose
// modifiers match, and the shortcuts popup lists the rows that have a caption.
constexpr KeyRow kKeyMap[] = {
    {{VK::kF1, M::Any, Everywhere, "ShortcutHelp"}, Help},
    {{VK::Function(11), M::Any, Everywhere, "ShortcutFullScreen"}, FullScreen},
    {{VK::kApps, M::Any, Everywhere, "ShortcutMainMenu"}, MainMenu},
    {{kBlendLetterKeys, M::ShiftAlt, PageEditing, "ShortcutBlendMode"}, BlendLetter},
    {{kShapeLetterKeys, M::ShiftControl, PageEditing, "ShortcutShape"}, ShapeLetter},
    {{VK::Letter('A'), M::Control, PageEditing, "ShortcutSelectAll"}, SelectAll},
    {{VK::Letter('C'), M::Control, PageEditing, "ShortcutCopy"}, Copy},
    {{VK::Letter('D'), M::Control, PageEditing, "ShortcutDeselect"}, Deselect},
    {{VK::Letter('G'), M::None, PageEditing, "ShortcutBucket"}, Bucket},
    {{VK::Letter('G'), M::Control, PageEditing, "ShortcutGrid"}, Grid},
    {{VK::Letter('G'), M::Alt, PageEditing, "ShortcutTonalFilter"}, TonalFilter},
    {{VK::Letter('I'), M::Control, PageEditing, "ShortcutStencil"}, StencilShown},
    {{VK::Letter('I'), M::Alt, PageEditing, "ShortcutStencilGestures"}, StencilGestures},
    {{VK::Letter('I'), M::Shift, PageEditing, "ShortcutStencilCentre"}, StencilCentre},
    {{VK::Letter('K'), M::Control, PageEditing, "ShortcutMask"}, MaskShown},
    {{VK::Letter('K'), M::Alt, PageEditing, "ShortcutMaskGestures"}, MaskGestures},
    {{VK::Letter('K'), M::Shift, PageEditing, "ShortcutMaskCentre"}, MaskCentre},
    {{VK::Letter('K'), M::ControlAlt, PageEditing, "ShortcutMaskClipping"}, MaskClipping},
    {{VK::Letter('K'), M::ShiftControl, PageEditing, "ShortcutMaskSettings"}, MaskSettings},
    {{VK::Letter('R'), M::Alt, PageEditing, "ShortcutMirror"}, Mirror},
    {{VK::Letter('S'), M::Control, PageEditing, "ShortcutSave"}, Save},
    {{VK::Letter('T'), M::Control, PageEditing, "ShortcutTransform"}, Transform},
    {{VK::Letter('V'), M::Control, PageEditing, "ShortcutPaste"}, Paste},
    {{VK::Letter('X'), M::Control, PageEditing, "ShortcutCut"}, Cut},
    {{VK::Letter('X'), M::Alt, PageEditing, "ShortcutXRay"}, XRay},
    {{VK::Letter('Y'), M::Control, PageEditing, "ShortcutSymmetry"}, SymmetryShown},
    {{VK::Letter('Y'), M::Alt, PageEditing, "ShortcutSymmetryGestures"}, SymmetryGestures},
    {{VK::Letter('Y'), M::Shift, PageEditing, "ShortcutSymmetryCentre"}, SymmetryCentre},
    {{VK::Letter('Y'), M::ControlAlt, PageEditing, "ShortcutSymmetryFlag"}, SymmetryFlag},
    {{VK::Letter('Z'), M::ControlNoShift, PageEditing, "ShortcutUndo"}, Undo},
    {{VK::Letter('Z'), M::ControlShift, PageEditing, "ShortcutRedo"}, Redo},
    {{VK::Letter('Z'), M::Any, PageEditing, nullptr}, AppBarOrDefault},
    {{VK::kBackspace, M::Control, PageEditing, "ShortcutClearLayer"}, ClearLayer},
    {{VK::kDelete, M::Control, PageEditing, "ShortcutClearLayer"}, ClearLayer},
    {{VK::kTab, M::Any, PageEditing, nullptr}, NavigationKey},
    {{VK::kUp, M::Any, PageEditing, nullptr}, NavigationKey},
    {{VK::kDown, M::Any, PageEditing, nullptr}, NavigationKey},
    {{VK::kEscape, M::Any, PageEditing, "ShortcutChrome"}, EscapeKey},
    {{VK::Digit(0), M::Control, PageEditing, "ShortcutFitToScreen"}, FitView},
    {{VK::Digit(1), M::Control, PageEditing, "ShortcutActualSize"}, ActualSize},
    {{VK::Function(5), M::Any, PageEditing, nullptr}, AppBarOrDefault},
    {{VK::Function(6), M::None, PageEditing, "ShortcutColourPicker"}, ColourPicker},
    {{VK::Function(6), M::Control, PageEditing, "ShortcutSwatches"}, Swatches},
    {{VK::Function(7), M::Shift, PageEditing, "ShortcutInvertSelection"}, Invert},
    {{VK::Function(7), M::Any, PageEditing, "ShortcutLayersEditor"}, LayersEditor},
};

// Copies the public half of each row at compile time, in map order. Its size comes from kKeyMap,
// so a new row shows up in KeyboardShortcutRows without a second list to keep in step.
constexpr std::array<ShortcutRow, std::size(kKeyMap)> RowsOf() {
    std::array<ShortcutRow, std::size(kKeyMap)> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = kKeyMap[i].row;
    }
    return rows;
}
constexpr auto kRows = RowsOf();

// The two stand-for-many keys are tested first and match by table lookup; every other row key must
// equal the pressed key exactly.
bool KeyMatches(std::uint32_t rowKey, std::uint32_t virtualKey) {
    if (rowKey == kBlendLetterKeys) {
        return BlendModeForLetter(LetterOf(virtualKey)).has_value();
    }
    if (rowKey == kShapeLetterKeys) {
        return ShapeForLetter(LetterOf(virtualKey)).has_value();
    }
    return rowKey == virtualKey;
}

// The first row of the scope that takes the key; Default when none does.
Outcome RunKeyMap(Key key, Target t, ShortcutScope scope, bool* found = nullptr) {
    // Order matters wherever modifiers overlap. Shift+F7 inverts the selection only because its
    // row stands before the F7 row that takes any modifiers, and the Z row with Any must stay
    // below undo and redo. Shift+Alt+Z is caught earlier still, by the blend row, and sets mode
    // 17.
    for (const KeyRow& entry : kKeyMap) {
        if (entry.row.scope != scope || !KeyMatches(entry.row.virtualKey, key.virtualKey) ||
            !ModifiersMatch(entry.row.modifiers, key)) {
            continue;
        }
        // Set before the row runs, so the caller can tell a row that answered Default from no row
        // at all; both return the same outcome.
        if (found != nullptr) {
            *found = true;
        }
        if (const Outcome outcome = entry.run(key, t); outcome != Outcome::Next) {
            return outcome;
        }
    }
    // Also reached when the matching rows all passed the key on, so callers never receive Next.
    return Outcome::Default;
}

}  // namespace rows

}  // namespace

// A mode outside the cycle counts as index 0, so stepping from it acts as stepping from mode 0:
// mode 12 is not in the table, and a step of +1 gives 37.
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
    // The arithmetic is signed because C++'s % keeps the sign of a negative left side; adding size
    // and reducing again brings it into range. Index 0 with step -1 gives -1, then 37, which is
    // mode 22; index 37 with step +1 gives 38, then 0. The index is reduced first, so one past the
    // end is accepted too.
    const auto next =
        ((static_cast<std::ptrdiff_t>(index % kBlendModeCycle.size()) + step) % size + size) % size;
    return kBlendModeCycle[static_cast<std::size_t>(next)];
}

// Callers must test for a value and not for nonzero: 'N' gives mode 0, just as 'I' gives shape 0
// in ShapeForLetter.
std::optional<std::uint32_t> BlendModeForLetter(char letter) {
    const auto mode = Lookup(kBlendLetters, letter);
    return mode ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*mode)) : std::nullopt;
}

std::optional<std::int32_t> ShapeForLetter(char letter) {
    return Lookup(kShapeLetters, letter);
}

bool ModifiersMatch(ShortcutModifiers modifiers, const AcceleratorKeyRecord& key) {
    switch (modifiers) {
        case ShortcutModifiers::None:
            return key.NoModifier();
        case ShortcutModifiers::Control:
            return key.ControlOnly();
        case ShortcutModifiers::Alt:
            return key.AltOnly();
        case ShortcutModifiers::Shift:
            return key.ShiftOnly();
        case ShortcutModifiers::ShiftAlt:
            return key.ShiftAlt();
        case ShortcutModifiers::ShiftControl:
            return key.ShiftControl();
        case ShortcutModifiers::ControlAlt:
            return key.ControlAlt();
        case ShortcutModifiers::ControlNoShift:
            // Reads the flags directly so that Alt makes no difference: Ctrl+Alt+Z undoes as
            // Ctrl+Z does, and with Shift added it redoes.
            return key.control && !key.shift;
        case ShortcutModifiers::ControlShift:
            return key.control && key.shift;
        case ShortcutModifiers::Any:
            return true;
    }
    // Reached only with a value outside the enumerators. Without a default case, compilers can
    // warn when a new modifier is not handled above.
    return false;
}

std::span<const ShortcutRow> KeyboardShortcutRows() {
    // kRows has static storage, so the span stays valid for the whole run. It includes the rows
    // with a null caption, which a caller that shows captions has to skip.
    return rows::kRows;
}

// Builds the modifier prefix first and then appends the key's name. The redo row, ControlShift
// with the letter Z, gives "Ctrl+Shift+" and then "Ctrl+Shift+Z".
std::string ShortcutKeysText(const ShortcutRow& row) {
    std::string text;
    switch (row.modifiers) {
        case ShortcutModifiers::Control:
        case ShortcutModifiers::ControlNoShift:
            text = "Ctrl+";
            break;
        case ShortcutModifiers::Alt:
            text = "Alt+";
            break;
        case ShortcutModifiers::Shift:
            text = "Shift+";
            break;
        case ShortcutModifiers::ShiftAlt:
            text = "Shift+Alt+";
            break;
        case ShortcutModifiers::ShiftControl:
        case ShortcutModifiers::ControlShift:
            text = "Ctrl+Shift+";
            break;
        case ShortcutModifiers::ControlAlt:
            text = "Ctrl+Alt+";
            break;
        case ShortcutModifiers::None:
        // Any shows no prefix, like None, so the full-screen row reads just "F11" although it runs
        // with modifiers held as well.
        case ShortcutModifiers::Any:
            break;
    }
    // A generic lambda because the two tables are arrays of different lengths, hence different
    // types. The shape table gives "I L U S T C P R", with no space before the first letter.
    const auto letters = [](const auto& table) {
        std::string list;
        for (const LetterValue& entry : table) {
            list += list.empty() ? "" : " ";
            list += entry.letter;
        }
        return list;
    };
    const std::uint32_t k = row.virtualKey;
    // The row keys that stand for a whole table are no real keys, so they are named before the
    // tests below; otherwise they would end in the default case as a bare number.
    if (k == kBlendLetterKeys) {
        return text + "(" + letters(kBlendLetters) + ")";
    }
    if (k == kShapeLetterKeys) {
        return text + "(" + letters(kShapeLetters) + ")";
    }
    if (const char letter = LetterOf(k); letter != 0) {
        return text + letter;
    }
    if (k >= VK::kDigit0 && k <= VK::Digit(9)) {
        // The sum is an unsigned integer; the cast to char makes it append as a digit character.
        return text + static_cast<char>('0' + (k - VK::kDigit0));
    }
    if (k >= VK::kF1 && k <= VK::Function(12)) {
        // The function keys count from 1: F11 is ten codes after kF1, and 10 + 1 gives "F11".
        return text + "F" + std::to_string(k - VK::kF1 + 1);
    }
    switch (k) {
        case VK::kBackspace:
            return text + "Backspace";
        case VK::kDelete:
            return text + "Delete";
        case VK::kEscape:
            return text + "Esc";
        case VK::kTab:
            return text + "Tab";
        case VK::kUp:
            return text + "Up";
        case VK::kDown:
            return text + "Down";
        case VK::kApps:
            return text + "Menu";
        default:
            // A row whose key has no name here still gets a readable text, its code in decimal
            // after '#'.
            return text + "#" + std::to_string(k);
    }
}

// The checks run from the widest to the narrowest: the busy gate, the rows of every view, the
// navigator outside page editing, the transform overlay, the digits of a popup, and last the
// page-editing rows with DefaultHandling behind them. A key taken at one stage is not seen by the
// later ones.
bool HandleAcceleratorKey(const AcceleratorKeyRecord& key, KeyboardShortcutTarget& t) {
    // Nothing runs while journals load or a tool is at work; the key is spent.
    if (t.JournalsPending() || t.IsToolBusy()) {
        // This comes before the Everywhere rows, so even help and full screen wait until the work
        // is over.
        return true;
    }
    t.StopViewAnimations();
    bool global = false;
    // global, not the outcome, decides whether to stop: once an Everywhere row has matched, its
    // answer is final and the key reaches neither the navigator nor the page-editing rows.
    if (const Outcome outcome = rows::RunKeyMap(key, t, ShortcutScope::Everywhere, &global); global) {
        return outcome == Outcome::Handled;
    }
    if (t.ViewMode() != kPageEditing) {
        return t.NavigatorHandleKey(key);
    }
    if (!t.CanEditCurrentPage()) {
        // Unlike at the busy gate the key is not spent, so the caller learns that nobody handled
        // it.
        return false;
    }
    // While the transform tool is current its overlay gets the key ahead of the map; a key it
    // refuses goes on to the usual rows.
    if (t.IsTransformToolCurrent() && t.TransformOverlayHandleKey(key)) {
        return true;
    }
    // The digits set the flow of the brush whose stroke preview is up.
    if (key.NoModifier() && key.virtualKey >= VK::Digit(0) && key.virtualKey <= VK::Digit(9) &&
        t.AppBarHasPopup()) {
        // Only bare digits come this way; Ctrl+0 and Ctrl+1 still reach their rows for fitting and
        // actual size. A digit the app bar refuses goes to DefaultHandling without a pass through
        // the map.
        return rows::AppBarOrDefault(key, t) == Outcome::Handled || DefaultHandling(key, t);
    }
    // Default covers both no matching row and a row that declined or wants the bars to see the key
    // as well, so DefaultHandling runs in either case and gives the result.
    return rows::RunKeyMap(key, t, ShortcutScope::PageEditing) == Outcome::Handled || DefaultHandling(key, t);
}

}  // namespace tamborelle
