// Qt key events turned into the engine's accelerator-key records, through one
// table from Qt's key values to the program's virtual key codes.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/input/AcceleratorKey.h"

class QKeyEvent;

namespace tamborelle::platform {

// The virtual key of a Qt key value (Qt::Key as an int); kNone for keys the
// shortcuts do not use. Shifted forms of a key (Backtab, '_', '+') give the
// key itself.
std::uint32_t VirtualKeyFromQtKey(int qtKey);

// The record of a key press; empty for a release or a key without a virtual key.
std::optional<AcceleratorKeyRecord> AcceleratorKeyFromQt(const QKeyEvent& event);
// The same, only for the accelerator keys (IsAcceleratorKey) and never from the keypad.
std::optional<AcceleratorKeyRecord> KeyStrokeFromQt(const QKeyEvent& event);

}  // namespace tamborelle::platform
