// Figure recording for 2D paths.
#include "platform/canvas2d/Canvas2DPath.h"

namespace tamborelle::platform {

void Canvas2DPath::BeginFigure(Canvas2DPoint start, bool filled) {
    // A figure still open is ended as open first, so each Begin is preceded by the End of the
    // figure before it: BeginFigure, AddLine, BeginFigure records Begin, Line, End, Begin.
    if (inFigure_) {
        EndFigure(false);
    }
    Element e;
    e.kind = ElementKind::Begin;
    e.points[0] = start;
    e.filled = filled;
    elements_.push_back(e);
    current_ = start;
    inFigure_ = true;
}

void Canvas2DPath::AddLine(Canvas2DPoint end) {
    if (!inFigure_) {
        return;
    }
    Element e;
    e.kind = ElementKind::Line;
    e.points[0] = end;
    elements_.push_back(e);
    current_ = end;
}

void Canvas2DPath::AddBezier(Canvas2DPoint control1, Canvas2DPoint control2, Canvas2DPoint end) {
    if (!inFigure_) {
        return;
    }
    Element e;
    e.kind = ElementKind::Cubic;
    e.points[0] = control1;
    e.points[1] = control2;
    e.points[2] = end;
    elements_.push_back(e);
    current_ = end;
}

void Canvas2DPath::AddQuadraticBezier(Canvas2DPoint control, Canvas2DPoint end) {
    // The cubic controls lie two thirds of the way from each end point to the control.
    const Canvas2DPoint p0 = current_;
    // From (0, 0) with control (3, 3) and end (6, 0), the controls become (2, 2) and (4, 2).
    // Outside a figure current_ may be stale, but AddBezier then drops the result.
    const Canvas2DPoint c1{p0.x + (control.x - p0.x) * (2.0f / 3.0f),
                           p0.y + (control.y - p0.y) * (2.0f / 3.0f)};
    const Canvas2DPoint c2{end.x + (control.x - end.x) * (2.0f / 3.0f),
                           end.y + (control.y - end.y) * (2.0f / 3.0f)};
    AddBezier(c1, c2, end);
}

// The radius is used as given; beyond half the shorter side, the straight edges run backwards.
// With left 0, top 0, right 100 and radius 10, k is about 5.52: the top edge runs from x 10 to 90,
// and the first corner's controls are (95.52, 0) and (100, 4.48).
void Canvas2DPath::AddRoundedRectangle(float left, float top, float right, float bottom, float radius) {
    const float k = radius * 0.5522847f;  // the cubic that matches a quarter circle
    BeginFigure({left + radius, top});
    AddLine({right - radius, top});
    AddBezier({right - radius + k, top}, {right, top + radius - k}, {right, top + radius});
    AddLine({right, bottom - radius});
    AddBezier({right, bottom - radius + k}, {right - radius + k, bottom}, {right - radius, bottom});
    AddLine({left + radius, bottom});
    AddBezier({left + radius - k, bottom}, {left, bottom - radius + k}, {left, bottom - radius});
    AddLine({left, top + radius});
    AddBezier({left, top + radius - k}, {left + radius - k, top}, {left + radius, top});
    EndFigure(true);
}

void Canvas2DPath::EndFigure(bool closed) {
    // A second call records nothing, so a figure gets a single End.
    if (!inFigure_) {
        return;
    }
    Element e;
    e.kind = ElementKind::End;
    e.closed = closed;
    elements_.push_back(e);
    inFigure_ = false;
}

// Counts Begin elements, so a figure that has not been ended yet is included.
std::size_t Canvas2DPath::FigureCount() const {
    std::size_t n = 0;
    for (const Element& e : elements_) {
        n += e.kind == ElementKind::Begin ? 1 : 0;
    }
    return n;
}

}  // namespace tamborelle::platform
