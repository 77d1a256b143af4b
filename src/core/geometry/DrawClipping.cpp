// Destination clipping for quad drawing.
#include "core/geometry/DrawClipping.h"

namespace tamborelle {

// Cuts a destination to QuadDrawLimits and moves the matching source sides by the same share. Both
// functions first copy their inputs to the outputs, then adjust only the sides that stick out. The
// rectangle form turns each cut into source units with a fixed scale, while the quad form slides
// corners by a fraction of the current width or height. In ClipDrawRects the outputs must be
// separate objects from the inputs, because dst is read again after dstOut is written.
bool ClipDrawRects(const DoubleRect& dst, const DoubleRect& src, DoubleRect& dstOut, DoubleRect& srcOut) {
    const DoubleRect& lim = QuadDrawLimits;
    dstOut = dst;
    srcOut = src;
    if (dst.IsEmpty() || src.IsEmpty())
        return false;
    if (lim.left <= dst.left && dst.left < lim.right && lim.top <= dst.top && dst.top < lim.bottom &&
        lim.left < dst.right && dst.right <= lim.right && lim.top < dst.bottom && dst.bottom <= lim.bottom) {
        return true;
    }
    const double sx = src.Width() / dst.Width();
    const double sy = src.Height() / dst.Height();
    if (lim.left > dst.left) {
        dstOut.left = lim.left;
        srcOut.left += (lim.left - dst.left) * sx;
    }
    if (lim.top > dst.top) {
        dstOut.top = lim.top;
        srcOut.top += (lim.top - dst.top) * sy;
    }
    if (lim.right < dst.right) {
        dstOut.right = lim.right;
        srcOut.right += (lim.right - dst.right) * sx;
    }
    if (lim.bottom < dst.bottom) {
        dstOut.bottom = lim.bottom;
        srcOut.bottom += (lim.bottom - dst.bottom) * sy;
    }
    // A dst wholly outside the limits ends here: left 20000 with right cut to 16384 is empty.
    if (dstOut.IsEmpty() || srcOut.IsEmpty()) {
        dstOut = {};
        srcOut = {};
        return false;
    }
    return true;
}

bool ClipDrawRectAndSourceQuad(const DoubleRect& dst, const DoubleQuad& quad, DoubleRect& dstOut,
                               DoubleQuad& quadOut) {
    const DoubleRect& lim = QuadDrawLimits;
    dstOut = dst;
    quadOut = quad;
    if (dst.IsEmpty() || dst.right <= lim.left || dst.left >= lim.right || dst.bottom <= lim.top ||
        dst.top >= lim.bottom) {
        return false;
    }
    DoublePoint& tl = quadOut[0];
    DoublePoint& tr = quadOut[1];
    DoublePoint& br = quadOut[2];
    DoublePoint& bl = quadOut[3];
    if (dst.left < lim.left) {
        // With dst from x = -300 to 100, f is 200 / 400 = 0.5, so both left corners move halfway
        // along their edges.
        const double f = (lim.left - dst.left) / dstOut.Width();
        dstOut.left = lim.left;
        tl += (tr - tl) * f;
        bl += (br - bl) * f;
    }
    if (dst.top < lim.top) {
        const double f = (lim.top - dst.top) / dstOut.Height();
        dstOut.top = lim.top;
        tl += (bl - tl) * f;
        tr += (br - tr) * f;
    }
    if (dst.right > lim.right) {
        // The width is what the left cut kept, because tl and tr now span just that part; the full
        // width would move the corners too little.
        const double f = (dst.right - lim.right) / dstOut.Width();
        dstOut.right = lim.right;
        tr += (tl - tr) * f;
        br += (bl - br) * f;
    }
    if (dst.bottom > lim.bottom) {
        const double f = (dst.bottom - lim.bottom) / dstOut.Height();
        dstOut.bottom = lim.bottom;
        bl += (tl - bl) * f;
        br += (tr - br) * f;
    }
    if (dstOut.IsEmpty()) {
        dstOut = {};
        return false;
    }
    return true;
}

}  // namespace tamborelle
