// Solid and gradient brushes.
#include "platform/canvas2d/Canvas2DBrush.h"

#include <utility>

namespace tamborelle::platform {

Canvas2DBrush Canvas2DBrush::Solid(Canvas2DColor color) {
    Canvas2DBrush brush;
    brush.kind_ = Kind::Solid;
    brush.color_ = color;
    return brush;
}

// The stops are kept in the order given, without sorting or checking. Painting takes a gradient's
// colours from them alone, so SetColor doesn't change how it looks.
Canvas2DBrush Canvas2DBrush::LinearGradient(std::vector<Canvas2DGradientStop> stops, Canvas2DPoint start,
                                            Canvas2DPoint end) {
    Canvas2DBrush brush;
    brush.kind_ = Kind::LinearGradient;
    brush.stops_ = std::move(stops);
    brush.start_ = start;
    brush.end_ = end;
    return brush;
}

}  // namespace tamborelle::platform
