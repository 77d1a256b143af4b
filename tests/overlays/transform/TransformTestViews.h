// Canvas views for the transform tests: a page placed at a zoom, turn and DPI.
#pragma once

#include <cmath>

#include "view/ViewTransform.h"

namespace tamborelle::test {

// A view of dipsW x dipsH DIPs at scale (DPI / 96) showing a pageW x pageH page at
// zoom (device pixels per page pixel), turned by rotation about the page's centre, panned by pan.
inline ViewTransform TransformTestView(double pageW, double pageH, double dipsW, double dipsH, float scale,
                                       float zoom, float rotation = 0.0f, DoublePoint pan = {},
                                       bool mirrored = false) {
    const double s = scale;
    ViewPlacement p;
    p.pageSize = {pageW, pageH};
    p.viewRect = {0, 0, dipsW, dipsH};
    p.viewRectPixels = {0, 0, dipsW * s, dipsH * s};
    p.viewSizePixels = {std::ceil(dipsW * s), std::ceil(dipsH * s)};
    p.scale = scale;
    ViewTransform view;
    view.Rebuild(p);
    view.Place(zoom, rotation, pan);
    view.SetMirrored(mirrored);
    return view;
}

}  // namespace tamborelle::test
