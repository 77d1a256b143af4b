// Inside platform/canvas2d only: how a context hands its cairo state to a text layout.
#pragma once

#include <cairo.h>

#include "platform/canvas2d/Canvas2DTextLayout.h"

namespace tamborelle::platform {

// Draws the layout with the current source, its box's top-left at the origin.
void ShowTextLayout(cairo_t* cr, const Canvas2DTextLayout& layout, float originX, float originY);

}  // namespace tamborelle::platform
