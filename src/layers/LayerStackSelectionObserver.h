// What the layer stack tells about its page's selection: whether there is one,
// a flag the stack always passes as false, and the selection's bounds.
#pragma once

#include "core/geometry/LongRect.h"

namespace tamborelle {

class LayerStackSelectionObserver {
  public:
    virtual ~LayerStackSelectionObserver() = default;
    virtual void SelectionChanged(bool hasSelection, bool flag, const LongRect& bounds) = 0;
};

}  // namespace tamborelle
