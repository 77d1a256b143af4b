// The canvas view the overlay tests draw in: the page at its own size in a
// view of the same size at 96 DPI, optionally mirrored.
#pragma once

#include "view/ViewTransform.h"

namespace tamborelle::test {

inline ViewTransform PageAtOwnSizeView(double width, double height, bool mirrored = false) {
    ViewPlacement placement;
    placement.pageSize = {width, height};
    placement.viewRect = {0.0, 0.0, width, height};
    placement.viewRectPixels = placement.viewRect;
    placement.viewSizePixels = {width, height};
    ViewTransform view;
    view.Setup({}, placement);
    view.SetMirrored(mirrored);
    return view;
}

}  // namespace tamborelle::test
