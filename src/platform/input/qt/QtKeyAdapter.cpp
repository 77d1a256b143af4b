// The Qt key table of the accelerator keys.
#include "platform/input/qt/QtKeyAdapter.h"

#include <QKeyEvent>

namespace tamborelle::platform {

namespace {

// Finds a key's virtual code in two ways: letters, digits and F1 to F12 by their offset within a
// run, the rest by a linear search of a table of pairs. That code goes into a record of a key
// press together with the modifiers, repeat count and scan code. A stricter entry point wraps the
// general one, refusing keypad input before it and other non-accelerator keys after it. Nothing is
// remembered between calls, so their order does not matter.
struct KeyPair {
    int qt;
    std::uint32_t virtualKey;
};

// Keys outside the letter, digit and function-key runs.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VirtualKey::kBackspace},
    {Qt::Key_Tab, VirtualKey::kTab},
    {Qt::Key_Backtab, VirtualKey::kTab},
    {Qt::Key_Return, VirtualKey::kReturn},
    {Qt::Key_Enter, VirtualKey::kReturn},
    {Qt::Key_Escape, VirtualKey::kEscape},
    {Qt::Key_Space, VirtualKey::kSpace},
    {Qt::Key_PageUp, VirtualKey::kPageUp},
    {Qt::Key_PageDown, VirtualKey::kPageDown},
    {Qt::Key_End, VirtualKey::kEnd},
    {Qt::Key_Home, VirtualKey::kHome},
    {Qt::Key_Left, VirtualKey::kLeft},
    {Qt::Key_Up, VirtualKey::kUp},
    {Qt::Key_Right, VirtualKey::kRight},
    {Qt::Key_Down, VirtualKey::kDown},
    {Qt::Key_Insert, VirtualKey::kInsert},
    {Qt::Key_Delete, VirtualKey::kDelete},
    {Qt::Key_Menu, VirtualKey::kApps},
    {Qt::Key_Minus, VirtualKey::kMinus},
    {Qt::Key_Underscore, VirtualKey::kMinus},
    {Qt::Key_Equal, VirtualKey::kPlus},
    {Qt::Key_Plus, VirtualKey::kPlus},
    {Qt::Key_BracketLeft, VirtualKey::kOpenBracket},
    {Qt::Key_BraceLeft, VirtualKey::kOpenBracket},
    {Qt::Key_BracketRight, VirtualKey::kCloseBracket},
    {Qt::Key_BraceRight, VirtualKey::kCloseBracket},
};

}  // namespace

// The runs rest on both sides counting upwards without gaps: Key_C is Key_A + 2 and gives kLetterA
// + 2. A key past a run, such as F13, falls through to the table and, not being listed there, ends
// as kNone.
std::uint32_t VirtualKeyFromQtKey(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return VirtualKey::kLetterA + static_cast<std::uint32_t>(qtKey - Qt::Key_A);
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return VirtualKey::kDigit0 + static_cast<std::uint32_t>(qtKey - Qt::Key_0);
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        return VirtualKey::kF1 + static_cast<std::uint32_t>(qtKey - Qt::Key_F1);
    }
    for (const KeyPair& pair : kKeys) {
        if (pair.qt == qtKey) {
            return pair.virtualKey;
        }
    }
    return VirtualKey::kNone;
}

std::optional<AcceleratorKeyRecord> AcceleratorKeyFromQt(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress) {
        return std::nullopt;
    }
    AcceleratorKeyRecord record;
    record.virtualKey = VirtualKeyFromQtKey(event.key());
    if (record.virtualKey == VirtualKey::kNone) {
        return std::nullopt;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    record.alt = modifiers.testFlag(Qt::AltModifier);
    record.control = modifiers.testFlag(Qt::ControlModifier);
    record.shift = modifiers.testFlag(Qt::ShiftModifier);
    // A count of zero or less becomes 1, which also keeps a negative int from turning into a huge
    // unsigned value.
    record.repeatCount = event.count() > 0 ? static_cast<std::uint32_t>(event.count()) : 1;
    record.scanCode = event.nativeScanCode();
    // Alt sets the 2 and auto-repeat the 4: a repeating key with Alt held gives 6, a plain first
    // press 0.
    record.keyStatus = (record.alt ? 2u : 0u) | (event.isAutoRepeat() ? 4u : 0u);
    return record;
}

std::optional<AcceleratorKeyRecord> KeyStrokeFromQt(const QKeyEvent& event) {
    // The keypad's digits and signs share their keys' codes; they are never accelerators.
    if (event.modifiers().testFlag(Qt::KeypadModifier)) {
        return std::nullopt;
    }
    std::optional<AcceleratorKeyRecord> record = AcceleratorKeyFromQt(event);
    // The record is tested first because a release or an unmapped key leaves it empty, with no
    // virtual key to read.
    if (record && !IsAcceleratorKey(record->virtualKey)) {
        return std::nullopt;
    }
    return record;
}

}  // namespace tamborelle::platform
