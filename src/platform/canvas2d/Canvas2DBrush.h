// What a fill or stroke paints with: one colour or a linear gradient (clamped at its
// ends), times an opacity. Gradient points are in the user space of the drawing.
#pragma once

#include <vector>

#include "platform/canvas2d/Canvas2DTypes.h"

namespace tamborelle::platform {

class Canvas2DBrush {
  public:
    enum class Kind : std::uint8_t { Solid, LinearGradient };

    static Canvas2DBrush Solid(Canvas2DColor color);
    // Stops in increasing position order; colours between stops are interpolated in the
    // stored (display-encoded) channel values.
    static Canvas2DBrush LinearGradient(std::vector<Canvas2DGradientStop> stops, Canvas2DPoint start,
                                        Canvas2DPoint end);

    Kind GetKind() const { return kind_; }
    void SetColor(Canvas2DColor color) { color_ = color; }
    Canvas2DColor Color() const { return color_; }
    void SetOpacity(float opacity) { opacity_ = opacity; }
    float Opacity() const { return opacity_; }
    void SetStartPoint(Canvas2DPoint p) { start_ = p; }
    void SetEndPoint(Canvas2DPoint p) { end_ = p; }
    Canvas2DPoint StartPoint() const { return start_; }
    Canvas2DPoint EndPoint() const { return end_; }
    const std::vector<Canvas2DGradientStop>& Stops() const { return stops_; }

  private:
    Kind kind_ = Kind::Solid;
    Canvas2DColor color_;
    float opacity_ = 1.0f;
    std::vector<Canvas2DGradientStop> stops_;
    Canvas2DPoint start_;
    Canvas2DPoint end_;
};

}  // namespace tamborelle::platform
