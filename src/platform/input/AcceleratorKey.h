// One key-down as the engine's keyboard shortcuts see it: a virtual key code
// of the program's own numbering (the values below) and the modifier state.
// The Qt adapter fills it; engine code never sees Qt's key values.
#pragma once

#include <cstdint>

namespace tamborelle::platform {

namespace VirtualKey {
inline constexpr std::uint32_t kNone = 0;
inline constexpr std::uint32_t kBackspace = 8;
inline constexpr std::uint32_t kTab = 9;
inline constexpr std::uint32_t kReturn = 13;
inline constexpr std::uint32_t kEscape = 27;
inline constexpr std::uint32_t kSpace = 32;
inline constexpr std::uint32_t kPageUp = 33;
inline constexpr std::uint32_t kPageDown = 34;
inline constexpr std::uint32_t kEnd = 35;
inline constexpr std::uint32_t kHome = 36;
inline constexpr std::uint32_t kLeft = 37;
inline constexpr std::uint32_t kUp = 38;
inline constexpr std::uint32_t kRight = 39;
inline constexpr std::uint32_t kDown = 40;
inline constexpr std::uint32_t kInsert = 45;
inline constexpr std::uint32_t kDelete = 46;
// Digits '0' to '9' and letters 'A' to 'Z' are their upper-case ASCII codes.
inline constexpr std::uint32_t kDigit0 = 48;
inline constexpr std::uint32_t kLetterA = 65;
inline constexpr std::uint32_t kApps = 93;           // the Menu (context menu) key
inline constexpr std::uint32_t kF1 = 112;            // F1 to F12 follow on
inline constexpr std::uint32_t kPlus = 187;          // the '=' and '+' key
inline constexpr std::uint32_t kComma = 188;         // the ',' and '<' key
inline constexpr std::uint32_t kMinus = 189;         // the '-' and '_' key
inline constexpr std::uint32_t kPeriod = 190;        // the '.' and '>' key
inline constexpr std::uint32_t kOpenBracket = 219;   // the [ and { key
inline constexpr std::uint32_t kCloseBracket = 221;  // the ] and } key

constexpr std::uint32_t Digit(int digit) {
    return kDigit0 + static_cast<std::uint32_t>(digit);
}
constexpr std::uint32_t Letter(char upper) {
    return kLetterA + static_cast<std::uint32_t>(upper - 'A');
}
constexpr std::uint32_t Function(int number) {
    return kF1 + static_cast<std::uint32_t>(number - 1);
}
}  // namespace VirtualKey

// The keys the window treats as accelerators; every other key is left to the
// focused item and the window system: Backspace, Tab, Escape, the arrows,
// Delete, the digits and letters, F1, F5 to F8, F11, plus, comma, minus,
// period and the square brackets, and the Menu key (it opens the main menu).
// Space, F2 to F4, F9, F10, F12 and the keypad are never accelerators.
constexpr bool IsAcceleratorKey(std::uint32_t key) {
    using namespace VirtualKey;
    return key == kBackspace || key == kTab || key == kEscape || (key >= kLeft && key <= kDown) ||
           key == kDelete || (key >= kDigit0 && key <= Digit(9)) || (key >= kLetterA && key <= Letter('Z')) ||
           key == kF1 || (key >= Function(5) && key <= Function(8)) || key == Function(11) ||
           (key >= kPlus && key <= kPeriod) || key == kOpenBracket || key == kCloseBracket || key == kApps;
}

struct AcceleratorKeyRecord {
    std::uint32_t virtualKey = VirtualKey::kNone;
    std::uint32_t repeatCount = 1;
    std::uint32_t scanCode = 0;
    // Bit 0 extended key, bit 1 menu (Alt) key down, bit 2 was down before
    // (auto-repeat), bit 3 released.
    std::uint32_t keyStatus = 0;
    bool alt = false;
    bool control = false;
    bool shift = false;

    bool NoModifier() const { return !alt && !control && !shift; }
    bool AltOnly() const { return alt && !control && !shift; }
    bool ControlOnly() const { return control && !alt && !shift; }
    bool ShiftOnly() const { return shift && !alt && !control; }
    bool ShiftAlt() const { return shift && alt && !control; }
    bool ShiftControl() const { return shift && control && !alt; }
    bool ControlAlt() const { return control && alt && !shift; }
};

}  // namespace tamborelle::platform
