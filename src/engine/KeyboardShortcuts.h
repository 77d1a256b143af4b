// The viewer's keyboard shortcuts: which key does what, and the order of the
// checks before a key reaches the map. The commands are the viewer's own; it
// implements KeyboardShortcutTarget and hands every key-down to
// HandleAcceleratorKey.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/input/AcceleratorKey.h"

namespace tamborelle {

using platform::AcceleratorKeyRecord;

// The layer blend modes in the order Shift with '-' and '+' steps through them.
inline constexpr std::array<std::uint32_t, 38> kBlendModeCycle = {
    0,  37, 31, 32, 38, 65, 3,  1,  10, 13, 24, 36, 29, 4,  2,  9,  14, 23, 35,
    30, 39, 5,  8,  7,  15, 16, 17, 18, 27, 28, 6,  11, 26, 25, 19, 20, 21, 22};

// The position of mode in kBlendModeCycle; 0 when it is not there.
std::size_t BlendModeCycleIndex(std::uint32_t mode);
// The mode after (step +1) or before (step -1) the mode at index, wrapping
// around the whole table.
std::uint32_t SteppedBlendMode(std::size_t index, int step);

// The blend mode of a Shift+Alt letter; empty for other letters.
std::optional<std::uint32_t> BlendModeForLetter(char letter);
// The mask or stencil shape kind of a Shift+Control letter; empty for others.
std::optional<std::int32_t> ShapeForLetter(char letter);

// The modifiers a row of the key map takes: exactly those held, or the two
// Control rows of undo and redo (Alt is not looked at), or any.
enum class ShortcutModifiers : std::uint8_t {
    None,
    Control,
    Alt,
    Shift,
    ShiftAlt,
    ShiftControl,
    ControlAlt,
    ControlNoShift,
    ControlShift,
    Any,
};
bool ModifiersMatch(ShortcutModifiers modifiers, const AcceleratorKeyRecord& key);

// Everywhere: before the view mode is looked at; PageEditing: while a page is edited.
enum class ShortcutScope : std::uint8_t { Everywhere, PageEditing };

// Row keys that stand for every letter of the blend-mode and shape tables.
inline constexpr std::uint32_t kBlendLetterKeys = 0x10000;
inline constexpr std::uint32_t kShapeLetterKeys = 0x10001;

// One row of the key map. caption: the key of its text in the strings'
// "shortcuts" table; null for the rows that only pass keys on to the bars.
struct ShortcutRow {
    std::uint32_t virtualKey = 0;
    ShortcutModifiers modifiers = ShortcutModifiers::None;
    ShortcutScope scope = ShortcutScope::PageEditing;
    const char* caption = nullptr;
};

// The key map HandleAcceleratorKey runs, in the order it tries the rows.
std::span<const ShortcutRow> KeyboardShortcutRows();
// What a person presses: "Ctrl+Shift+Z", "F11", "Shift+Alt+(N M S ...)".
std::string ShortcutKeysText(const ShortcutRow& row);

// What the shortcuts ask of the viewer. Queries answer for the current state;
// commands take any lock they need themselves (the GPU mutex around the app
// bar and the canvas views).
class KeyboardShortcutTarget {
  public:
    virtual ~KeyboardShortcutTarget() = default;

    // ---- Gates ----
    virtual bool JournalsPending() = 0;
    virtual bool IsToolBusy() = 0;
    virtual void StopViewAnimations() = 0;
    virtual bool HasMainPage() = 0;
    virtual void ShowHelpPopup() = 0;
    // F11: the window in or out of full screen.
    virtual void ToggleFullScreen() = 0;
    // The Menu key: the main page's main menu.
    virtual void ShowMainMenu() = 0;
    // 0 journals, 1 transition, 2 pages, 4 page editing.
    virtual int ViewMode() = 0;
    // The journals and pages views' own keys.
    virtual bool NavigatorHandleKey(const AcceleratorKeyRecord& key) = 0;
    // A journal, a page and a current tool (after any pending tool change), and
    // the page is editable.
    virtual bool CanEditCurrentPage() = 0;
    virtual bool IsTransformToolCurrent() = 0;
    virtual bool TransformOverlayHandleKey(const AcceleratorKeyRecord& key) = 0;
    // On the main canvas view, counting as hidden where the device cannot draw them.
    virtual bool IsStencilVisible() = 0;
    virtual bool IsFrisketVisible() = 0;

    // ---- Layer ----
    // Empty without a journal and page.
    virtual std::optional<std::uint32_t> CurrentLayerBlendMode() = 0;
    virtual void SetCurrentLayerBlendMode(std::uint32_t mode) = 0;
    virtual void ClearCurrentLayer() = 0;
    virtual void RequestRedraw() = 0;

    // ---- Bars and chrome ----
    virtual bool EditingBarHandleKey(const AcceleratorKeyRecord& key) = 0;
    virtual bool HasAppBar() = 0;
    virtual bool IsAppBarVisible() = 0;
    virtual bool AppBarHasPopup() = 0;
    virtual bool AppBarHandleKey(const AcceleratorKeyRecord& key) = 0;
    // The dial's rings that show go; false when none showed.
    virtual bool DismissDialRings() = 0;
    // The pages view again (from page editing).
    virtual void ShowPageTurning() = 0;
    virtual void HideChrome() = 0;

    // ---- View ----
    virtual void FitToScreen() = 0;
    virtual void PostUserZoom(double zoom) = 0;
    virtual void ToggleTonalViewFilter() = 0;
    virtual void ToggleXRayVision() = 0;
    virtual void ToggleMirrorView() = 0;
    // The view filters palette shows the toggles again.
    virtual void RefreshViewFilters() = 0;

    // ---- Selection and clipboard ----
    virtual bool IsSelectionControlsOpen() = 0;
    virtual void SelectAll() = 0;
    virtual void Deselect() = 0;
    // Closes the selection controls when they are idle.
    virtual void CloseIdleSelectionControls() = 0;
    virtual void InvertSelection() = 0;
    // True when the page was put on the clipboard: a cut clears only what it copied.
    virtual bool CopyPageToClipboard() = 0;
    virtual void PasteFromClipboard() = 0;

    // ---- Tools ----
    // The bucket tool made current (forced, notified) and the editing bar refreshed.
    virtual void SelectBucketTool() = 0;
    // The transform tool made current (forced, notified) and its overlay toggled.
    virtual void SelectTransformTool() = 0;
    // Cancels the current tool, leaves the transform tool for the one before it
    // and saves the page.
    virtual void SaveCurrentPage() = 0;
    virtual void ShowLayersEditor() = 0;
    virtual void ToggleColorPicker() = 0;
    virtual void ToggleColorSwatchPopup() = 0;

    // ---- History ----
    // A journal and page, the page ready, and a step to undo (or redo).
    virtual bool CanUndo() = 0;
    virtual bool CanRedo() = 0;
    virtual void Undo() = 0;
    // Redo with the palette icons updated.
    virtual void Redo() = 0;
    virtual void MarkCurrentJournalModified() = 0;

    // ---- Drawing aids ----
    virtual bool IsUserGridVisible() = 0;
    virtual void SetUserGridVisible(bool visible) = 0;
    virtual void SetStencilShape(std::int32_t shape) = 0;
    virtual void SetFrisketShape(std::int32_t shape) = 0;
    virtual void RefreshStencilControls() = 0;
    virtual void RefreshFrisketControls() = 0;
    // False when there is no stencil snap-behaviour overlay to toggle.
    virtual bool ToggleStencilVisibility() = 0;
    virtual void ToggleStencilGestures() = 0;
    // Angle 0 and the page centre, stored into the page; overlays refreshed.
    virtual void CentreStencil() = 0;
    virtual void ToggleFrisketVisibility() = 0;
    virtual void ToggleFrisketGestures() = 0;
    virtual void CentreFrisket() = 0;
    // The mask shape's settings popup.
    virtual void ShowFrisketSettings() = 0;
    virtual std::int32_t GetFrisketClippingMode() = 0;
    virtual void SetFrisketClippingMode(std::int32_t mode) = 0;
    virtual bool IsSymmetryVisible() = 0;
    virtual void ShowSymmetryOverlay(bool visible) = 0;
    virtual void RefreshSymmetryControls() = 0;
    // Flips the symmetry overlay's gestures and refreshes the palettes.
    virtual void ToggleSymmetryGestures() = 0;
    // Rotation 0 and the page centre, stored into the page; overlays refreshed.
    virtual void CentreSymmetry() = 0;
    // Flips the page's symmetry flag; overlays and controls refreshed.
    virtual void ToggleSymmetryFlag() = 0;
};

// Runs the shortcut of one key-down; true when the key was handled.
bool HandleAcceleratorKey(const AcceleratorKeyRecord& key, KeyboardShortcutTarget& target);

}  // namespace tamborelle
