// The 2D drawing context over cairo image surfaces.
#include "platform/canvas2d/Canvas2DContext.h"

#include <cairo.h>

#include <algorithm>

#include "platform/canvas2d/Canvas2DTextCairo.h"

namespace tamborelle::platform {

namespace {

// cairo objects are reference counted; these deleters give up our reference, and the object lives
// on while cairo still holds one.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

cairo_format_t CairoFormat(Canvas2DPixelFormat format) {
    return format == Canvas2DPixelFormat::A8 ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32;
}

cairo_line_cap_t CairoCap(Canvas2DCapStyle cap) {
    switch (cap) {
        case Canvas2DCapStyle::Square:
            return CAIRO_LINE_CAP_SQUARE;
        case Canvas2DCapStyle::Round:
            return CAIRO_LINE_CAP_ROUND;
        case Canvas2DCapStyle::Flat:
            break;
    }
    // Flat leaves the switch and ends here, as does any value not listed.
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t CairoJoin(Canvas2DLineJoin join) {
    switch (join) {
        case Canvas2DLineJoin::Bevel:
            return CAIRO_LINE_JOIN_BEVEL;
        case Canvas2DLineJoin::Round:
            return CAIRO_LINE_JOIN_ROUND;
        case Canvas2DLineJoin::Miter:
            break;
    }
    return CAIRO_LINE_JOIN_MITER;
}

double Clamp01(float v) {
    return std::clamp(static_cast<double>(v), 0.0, 1.0);
}

// Opacity scales only alpha, because cairo expects colour channels that are not premultiplied
// here: alpha 0.8 at opacity 0.5 gives 0.4. In a gradient it is applied to each stop.
PatternPtr MakePattern(const Canvas2DBrush& brush) {
    const double opacity = Clamp01(brush.Opacity());
    if (brush.GetKind() == Canvas2DBrush::Kind::Solid) {
        const Canvas2DColor c = brush.Color();
        return PatternPtr(
            cairo_pattern_create_rgba(Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a) * opacity));
    }
    const Canvas2DPoint s = brush.StartPoint();
    const Canvas2DPoint e = brush.EndPoint();
    PatternPtr pattern(cairo_pattern_create_linear(s.x, s.y, e.x, e.y));
    for (const Canvas2DGradientStop& stop : brush.Stops()) {
        const Canvas2DColor c = stop.color;
        cairo_pattern_add_color_stop_rgba(pattern.get(), Clamp01(stop.position), Clamp01(c.r), Clamp01(c.g),
                                          Clamp01(c.b), Clamp01(c.a) * opacity);
    }
    // Beyond the start and end points the end colours continue.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    return pattern;
}

// Replays the figures as a cairo path; hollow figures only when stroking.
void BuildPath(cairo_t* cr, const Canvas2DPath& path, bool forFill) {
    // Drops any path left in the context, which would otherwise be drawn along with this one.
    cairo_new_path(cr);
    bool skipping = false;
    for (const Canvas2DPath::Element& e : path.Elements()) {
        switch (e.kind) {
            case Canvas2DPath::ElementKind::Begin:
                // Decided once per figure and kept until its End, so the lines and curves of a
                // hollow figure are left out with its start. A stroke skips nothing.
                skipping = forFill && !e.filled;
                if (!skipping) {
                    cairo_new_sub_path(cr);
                    cairo_move_to(cr, e.points[0].x, e.points[0].y);
                }
                break;
            case Canvas2DPath::ElementKind::Line:
                if (!skipping) {
                    cairo_line_to(cr, e.points[0].x, e.points[0].y);
                }
                break;
            case Canvas2DPath::ElementKind::Cubic:
                if (!skipping) {
                    cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y,
                                   e.points[2].x, e.points[2].y);
                }
                break;
            case Canvas2DPath::ElementKind::End:
                // An open figure gets caps at both ends when stroked; a fill treats it as closed
                // anyway.
                if (!skipping && e.closed) {
                    cairo_close_path(cr);
                }
                skipping = false;
                break;
        }
    }
}

}  // namespace

// On a size that isn't positive, or a width too large for cairo, the buffer comes back with only
// its format set, and a context made on it is invalid.
Canvas2DPixelBuffer Canvas2DPixelBuffer::Make(std::int32_t width, std::int32_t height,
                                              Canvas2DPixelFormat format) {
    Canvas2DPixelBuffer buffer;
    buffer.format = format;
    if (width <= 0 || height <= 0) {
        return buffer;
    }
    // cairo pads rows to four bytes, so the stride can exceed the width: A8 at width 5 takes 8
    // bytes a row, and three rows take 24.
    const int stride = cairo_format_stride_for_width(CairoFormat(format), width);
    if (stride <= 0) {
        return buffer;
    }
    buffer.width = width;
    buffer.height = height;
    buffer.stride = stride;
    // Multiplied as size_t so that a large image doesn't overflow int. Zero bytes mean fully
    // transparent.
    buffer.pixels.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
    return buffer;
}

Canvas2DPixelRect CoveredPixelBounds(const Canvas2DPixelBuffer& buffer) {
    // Starts inside out, so the first covered pixel sets all four sides. Right and bottom are
    // exclusive: a single pixel at (3, 2) gives 3, 2, 4, 3. With nothing covered it stays inside
    // out and a default rectangle is returned.
    Canvas2DPixelRect r{buffer.width, buffer.height, 0, 0};
    const int bytesPerPixel = buffer.format == Canvas2DPixelFormat::A8 ? 1 : 4;
    // ARGB32 is a native 32-bit value with alpha in its top byte, which is byte 3 in little-endian
    // memory.
    const int alphaByte = buffer.format == Canvas2DPixelFormat::A8 ? 0 : 3;
    for (std::int32_t y = 0; y < buffer.height; ++y) {
        const std::uint8_t* row = buffer.Row(y);
        for (std::int32_t x = 0; x < buffer.width; ++x) {
            if (row[x * bytesPerPixel + alphaByte] != 0) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
        }
    }
    return r.Empty() ? Canvas2DPixelRect{} : r;
}

// Members are destroyed in reverse order, so the drawing context goes before its surface.
// saveDepth counts the Save calls not yet restored.
struct Canvas2DContext::State {
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface;
    std::unique_ptr<cairo_t, CairoDeleter> cr;
    int saveDepth = 0;
};

// Draws straight into the target's pixels without a copy, so the target must outlive the context
// and its pixel storage must not be reallocated meanwhile. If a step fails, cr stays null and the
// drawing methods do nothing.
Canvas2DContext::Canvas2DContext(Canvas2DPixelBuffer& target) : state_(std::make_unique<State>()) {
    if (target.width <= 0 || target.height <= 0 || target.pixels.empty()) {
        return;
    }
    state_->surface.reset(cairo_image_surface_create_for_data(
        target.pixels.data(), CairoFormat(target.format), target.width, target.height, target.stride));
    // cairo reports failure through an object in an error state, not a null pointer, so the status
    // has to be asked for.
    if (cairo_surface_status(state_->surface.get()) != CAIRO_STATUS_SUCCESS) {
        state_->surface.reset();
        return;
    }
    state_->cr.reset(cairo_create(state_->surface.get()));
    if (cairo_status(state_->cr.get()) != CAIRO_STATUS_SUCCESS) {
        state_->cr.reset();
        return;
    }
    cairo_set_antialias(state_->cr.get(), CAIRO_ANTIALIAS_DEFAULT);
    // Curves are flattened to within a fiftieth of a pixel so that mask coverage follows
    // the true outline (the default tenth loses a visible sliver on small curves).
    cairo_set_tolerance(state_->cr.get(), 0.02);
}

Canvas2DContext::~Canvas2DContext() {
    if (state_->cr) {
        Flush();
    }
}

bool Canvas2DContext::IsValid() const {
    return state_->cr != nullptr;
}

void Canvas2DContext::Clear(Canvas2DColor color) {
    if (!IsValid()) {
        return;
    }
    cairo_t* cr = state_->cr.get();
    // The pair with cairo_restore confines the operator and matrix to this call. It bypasses
    // saveDepth, since it is balanced here.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // Replaces the pixels instead of blending over them; with the default operator a transparent
    // colour would clear nothing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, Clamp01(color.r), Clamp01(color.g), Clamp01(color.b), Clamp01(color.a));
    cairo_paint(cr);
    cairo_restore(cr);
    Flush();
}

// Replaces the current transform and doesn't multiply into it. x becomes m11*x + m21*y + dx: with
// m11 and m22 at 2, dx at 10 and the rest 0, the point (3, 4) lands on (16, 8).
void Canvas2DContext::SetTransform(const Canvas2DMatrix& m) {
    if (!IsValid()) {
        return;
    }
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
    cairo_set_matrix(state_->cr.get(), &cm);
}

Canvas2DMatrix Canvas2DContext::Transform() const {
    if (!IsValid()) {
        return {};
    }
    cairo_matrix_t cm;
    cairo_get_matrix(state_->cr.get(), &cm);
    // Same order as in SetTransform, so a matrix set there reads back in the same fields.
    return {static_cast<float>(cm.xx), static_cast<float>(cm.yx), static_cast<float>(cm.xy),
            static_cast<float>(cm.yy), static_cast<float>(cm.x0), static_cast<float>(cm.y0)};
}

void Canvas2DContext::SetAntialias(bool antialias) {
    if (IsValid()) {
        cairo_set_antialias(state_->cr.get(), antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    }
}

bool Canvas2DContext::Antialias() const {
    return IsValid() && cairo_get_antialias(state_->cr.get()) != CAIRO_ANTIALIAS_NONE;
}

void Canvas2DContext::Save() {
    if (IsValid()) {
        cairo_save(state_->cr.get());
        ++state_->saveDepth;
    }
}

void Canvas2DContext::Restore() {
    // A Restore without its Save would put the cairo context into a lasting error state, so
    // surplus calls are ignored.
    if (IsValid() && state_->saveDepth > 0) {
        cairo_restore(state_->cr.get());
        --state_->saveDepth;
    }
}

void Canvas2DContext::FillPath(const Canvas2DPath& path, const Canvas2DBrush& brush) {
    if (!IsValid() || path.Empty()) {
        return;
    }
    cairo_t* cr = state_->cr.get();
    PatternPtr pattern = MakePattern(brush);
    BuildPath(cr, path, true);
    cairo_set_fill_rule(cr, path.FillMode() == Canvas2DFillMode::Winding ? CAIRO_FILL_RULE_WINDING
                                                                         : CAIRO_FILL_RULE_EVEN_ODD);
    // cairo takes its own reference, so the pattern may be released at the end of the method. Its
    // points are fixed to the transform in force now.
    cairo_set_source(cr, pattern.get());
    cairo_fill(cr);
    Flush();
}

// Hollow figures are drawn too. The width is in user space, so it scales with the transform. A
// miterLimit of 8 reaches cairo as 4; one of 1 would give 0.5 and is raised to 1.0.
void Canvas2DContext::StrokePath(const Canvas2DPath& path, const Canvas2DBrush& brush,
                                 const Canvas2DStrokeStyle& style) {
    // Written as a negated comparison so that a NaN width is turned away as well.
    if (!IsValid() || path.Empty() || !(style.width > 0.0f)) {
        return;
    }
    cairo_t* cr = state_->cr.get();
    PatternPtr pattern = MakePattern(brush);
    BuildPath(cr, path, false);
    cairo_set_line_width(cr, style.width);
    cairo_set_line_cap(cr, CairoCap(style.cap));
    cairo_set_line_join(cr, CairoJoin(style.join));
    // Our limit counts half widths; cairo's counts whole widths.
    cairo_set_miter_limit(cr, std::max(1.0, static_cast<double>(style.miterLimit) * 0.5));
    cairo_set_source(cr, pattern.get());
    cairo_stroke(cr);
    Flush();
}

void Canvas2DContext::DrawText(const Canvas2DTextLayout& layout, Canvas2DPoint origin,
                               const Canvas2DBrush& brush) {
    if (!IsValid()) {
        return;
    }
    cairo_t* cr = state_->cr.get();
    PatternPtr pattern = MakePattern(brush);
    cairo_new_path(cr);
    // Has to come before ShowTextLayout, which is given no brush.
    cairo_set_source(cr, pattern.get());
    ShowTextLayout(cr, layout, origin.x, origin.y);
    Flush();
}

// Completes pending drawing so that the target's pixels can be read directly. The drawing methods
// end with it, so the buffer is current after each of them.
void Canvas2DContext::Flush() {
    if (state_->surface) {
        cairo_surface_flush(state_->surface.get());
    }
}

}  // namespace tamborelle::platform
