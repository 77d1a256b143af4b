// What a brush parameter control needs of the program: the preset the current
// brush tool paints with (the one its stroke preview shows), and the notice
// after a change, which makes the tool take the preset again for its next
// stroke and the brush overlays show it. Interface thread.
#pragma once

#include <functional>
#include <memory>

namespace tamborelle {
class PaintSpec;
}

namespace tamborelle::pages {

struct BrushControlLink {
    // Empty when no brush tool is current.
    std::function<std::shared_ptr<PaintSpec>()> currentPreset;
    std::function<void()> paramsChanged;
};

}  // namespace tamborelle::pages
