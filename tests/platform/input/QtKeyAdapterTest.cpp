// Qt key events to accelerator-key records: the key table (shifted forms give
// their key), the modifiers, and the events that make no record.
#include <gtest/gtest.h>

#include <QInputDevice>
#include <QKeyEvent>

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

}  // namespace
}  // namespace tamborelle::platform
