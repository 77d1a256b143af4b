// A path of figures made of lines and Bézier curves, with its fill mode. Paths do not
// belong to a drawing target: one path can be filled or stroked on any context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/canvas2d/Canvas2DTypes.h"

namespace tamborelle::platform {

class Canvas2DPath {
  public:
    enum class ElementKind : std::uint8_t { Begin, Line, Cubic, End };
    struct Element {
        ElementKind kind = ElementKind::Begin;
        // Begin: points[0] the start; Line: points[0] the end; Cubic: two controls and
        // the end; End: closed tells whether the figure returns to its start.
        Canvas2DPoint points[3];
        bool filled = true;
        bool closed = false;
    };

    void SetFillMode(Canvas2DFillMode mode) { fillMode_ = mode; }
    Canvas2DFillMode FillMode() const { return fillMode_; }

    // A hollow figure is stroked but not filled. Segments outside a figure are ignored.
    void BeginFigure(Canvas2DPoint start, bool filled = true);
    void AddLine(Canvas2DPoint end);
    void AddBezier(Canvas2DPoint control1, Canvas2DPoint control2, Canvas2DPoint end);
    // Stored as the cubic with the same shape.
    void AddQuadraticBezier(Canvas2DPoint control, Canvas2DPoint end);
    void EndFigure(bool closed);
    // A closed figure of its own: the rectangle with corners rounded by
    // quarter circles (cubics) of the radius, clockwise from the top edge.
    void AddRoundedRectangle(float left, float top, float right, float bottom, float radius);

    const std::vector<Element>& Elements() const { return elements_; }
    bool Empty() const { return elements_.empty(); }
    std::size_t FigureCount() const;

  private:
    std::vector<Element> elements_;
    Canvas2DFillMode fillMode_ = Canvas2DFillMode::Alternate;
    Canvas2DPoint current_;
    bool inFigure_ = false;
};

}  // namespace tamborelle::platform
