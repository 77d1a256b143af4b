// Qt key events to accelerator-key records: the key table (shifted forms give
// their key), the modifiers, and the events that make no record.
#include <gtest/gtest.h>

#include <QInputDevice>
#include <QKeyEvent>
#include <QKeySequence>
#include <string>

#include "platform/input/qt/QtKeyAdapter.h"

namespace tamborelle::platform {
namespace {

TEST(QtKeyAdapterTest, QtKeysMapToTheProgramsVirtualKeys) {
    struct KeyCase {
        int qt;
        std::uint32_t virtualKey;
    };
    const KeyCase cases[] = {
        {Qt::Key_A, VirtualKey::Letter('A')},
        {Qt::Key_Z, VirtualKey::Letter('Z')},
        {Qt::Key_0, VirtualKey::Digit(0)},
        {Qt::Key_9, VirtualKey::Digit(9)},
        {Qt::Key_F1, VirtualKey::kF1},
        {Qt::Key_F7, VirtualKey::Function(7)},
        {Qt::Key_Minus, VirtualKey::kMinus},
        {Qt::Key_Underscore, VirtualKey::kMinus},
        {Qt::Key_Equal, VirtualKey::kPlus},
        {Qt::Key_Plus, VirtualKey::kPlus},
        {Qt::Key_Tab, VirtualKey::kTab},
        {Qt::Key_Backtab, VirtualKey::kTab},
        {Qt::Key_Backspace, VirtualKey::kBackspace},
        {Qt::Key_Delete, VirtualKey::kDelete},
        {Qt::Key_Escape, VirtualKey::kEscape},
        {Qt::Key_Up, VirtualKey::kUp},
        {Qt::Key_Down, VirtualKey::kDown},
        {Qt::Key_Shift, VirtualKey::kNone},
        {Qt::Key_Exclam, VirtualKey::kNone},
        {Qt::Key_F13, VirtualKey::kNone},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.qt);
        EXPECT_EQ(VirtualKeyFromQtKey(c.qt), c.virtualKey);
    }
    // The numbers the shortcut map is written in.
    EXPECT_EQ(VirtualKey::Letter('A'), 65u);
    EXPECT_EQ(VirtualKey::Function(6), 117u);
}

// A key event from a keyboard of the test's own: without one Qt makes its
// process-wide primary keyboard, which it never frees.
QKeyEvent KeyEvent(const QInputDevice& keyboard, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                   bool autoRepeat = false) {
    return QKeyEvent(type, key, modifiers, 0, 0, 0, QString(), autoRepeat, 1, &keyboard);
}

TEST(QtKeyAdapterTest, PressesMakeRecordsWithTheirModifiers) {
    const QInputDevice keyboard(QStringLiteral("test keyboard"), 1, QInputDevice::DeviceType::Keyboard);
    const QKeyEvent shiftMinus = KeyEvent(keyboard, QEvent::KeyPress, Qt::Key_Underscore, Qt::ShiftModifier);
    const auto record = AcceleratorKeyFromQt(shiftMinus);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->virtualKey, VirtualKey::kMinus);
    EXPECT_TRUE(record->ShiftOnly());

    const QKeyEvent controlAltK =
        KeyEvent(keyboard, QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, true);
    const auto combined = AcceleratorKeyFromQt(controlAltK);
    ASSERT_TRUE(combined.has_value());
    EXPECT_TRUE(combined->ControlAlt());
    EXPECT_FALSE(combined->ControlOnly());
    EXPECT_EQ(combined->keyStatus, 2u | 4u);  // Alt down, repeated

    EXPECT_FALSE(
        AcceleratorKeyFromQt(KeyEvent(keyboard, QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier)).has_value());
    EXPECT_FALSE(AcceleratorKeyFromQt(KeyEvent(keyboard, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier))
                     .has_value());
}

// Only the accelerator keys make key strokes: Space, F2 to F4, F9, F10, F12,
// Return, the paging keys and the keypad (whose digits share the row's codes)
// are left to the window system; Escape, F11, the digits, letters, brackets
// and the Menu key are accelerators.
TEST(QtKeyAdapterTest, OnlyTheAcceleratorKeysMakeKeyStrokes) {
    const QInputDevice keyboard(QStringLiteral("test keyboard"), 1, QInputDevice::DeviceType::Keyboard);
    struct StrokeCase {
        int qt;
        Qt::KeyboardModifiers modifiers;
        bool stroke;
    };
    const StrokeCase cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, true},     {Qt::Key_F11, Qt::NoModifier, true},
        {Qt::Key_F1, Qt::NoModifier, true},         {Qt::Key_F5, Qt::NoModifier, true},
        {Qt::Key_F8, Qt::ShiftModifier, true},      {Qt::Key_7, Qt::NoModifier, true},
        {Qt::Key_Q, Qt::ControlModifier, true},     {Qt::Key_BracketLeft, Qt::NoModifier, true},
        {Qt::Key_Equal, Qt::NoModifier, true},      {Qt::Key_Delete, Qt::NoModifier, true},
        {Qt::Key_Menu, Qt::NoModifier, true},       {Qt::Key_Left, Qt::AltModifier, true},
        {Qt::Key_F2, Qt::NoModifier, false},        {Qt::Key_F3, Qt::NoModifier, false},
        {Qt::Key_F4, Qt::AltModifier, false},       {Qt::Key_F9, Qt::NoModifier, false},
        {Qt::Key_F10, Qt::NoModifier, false},       {Qt::Key_F12, Qt::NoModifier, false},
        {Qt::Key_Space, Qt::NoModifier, false},     {Qt::Key_Return, Qt::NoModifier, false},
        {Qt::Key_PageDown, Qt::NoModifier, false},  {Qt::Key_Home, Qt::NoModifier, false},
        {Qt::Key_7, Qt::KeypadModifier, false},     {Qt::Key_Minus, Qt::KeypadModifier, false},
        {Qt::Key_Enter, Qt::KeypadModifier, false},
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(QKeySequence(c.qt).toString().toStdString() + " modifiers " +
                     std::to_string(c.modifiers.toInt()));
        const QKeyEvent event = KeyEvent(keyboard, QEvent::KeyPress, c.qt, c.modifiers);
        EXPECT_EQ(KeyStrokeFromQt(event).has_value(), c.stroke);
        if (c.stroke) {
            EXPECT_TRUE(IsAcceleratorKey(KeyStrokeFromQt(event)->virtualKey));
        }
    }
    // The table's numbers: comma and period (which this keyboard's table
    // leaves to the dial's keys) are accelerators, 186 and 191 are not.
    for (const std::uint32_t key : {8u,   9u,   27u,  37u,  40u,  46u,  48u,  57u,  65u,  90u,
                                    112u, 116u, 119u, 122u, 187u, 188u, 189u, 190u, 219u, 221u}) {
        EXPECT_TRUE(IsAcceleratorKey(key)) << key;
    }
    for (const std::uint32_t key :
         {0u, 13u, 32u, 36u, 41u, 47u, 58u, 64u, 91u, 113u, 115u, 120u, 121u, 123u, 186u, 191u, 220u, 222u}) {
        EXPECT_FALSE(IsAcceleratorKey(key)) << key;
    }
}

}  // namespace
}  // namespace tamborelle::platform
