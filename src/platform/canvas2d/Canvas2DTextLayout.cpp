// Text layout through pango, measured in the user space it is drawn in: metrics
// are not hinted, so a layout measures the same under any transform.
#include "platform/canvas2d/Canvas2DTextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <vector>

#include "platform/canvas2d/Canvas2DTextCairo.h"

namespace tamborelle::platform {

namespace {

// Free is a template argument, so the deleter holds no state and the unique_ptr needs no function
// pointer at construction.
template <typename T, void (*Free)(T*)>
struct GDeleter {
    void operator()(T* p) const { Free(p); }
};
// g_object_unref takes an untyped pointer, so GDeleter needs a wrapper with the exact parameter
// type.
void UnrefObject(PangoContext* p) {
    g_object_unref(p);
}
void UnrefLayout(PangoLayout* p) {
    g_object_unref(p);
}

PangoAlignment PangoHorizontal(Canvas2DTextAlignment a) {
    switch (a) {
        case Canvas2DTextAlignment::Centre:
            return PANGO_ALIGN_CENTER;
        case Canvas2DTextAlignment::End:
            return PANGO_ALIGN_RIGHT;
        // Start leaves the switch instead of returning, so a value outside the enum also ends up
        // left aligned.
        case Canvas2DTextAlignment::Start:
            break;
    }
    return PANGO_ALIGN_LEFT;
}

// The share of the spare box height that goes above the text; the constructor multiplies it by box
// height minus text height.
float VerticalShare(Canvas2DTextAlignment a) {
    switch (a) {
        case Canvas2DTextAlignment::Centre:
            return 0.5f;
        case Canvas2DTextAlignment::End:
            return 1.0f;
        case Canvas2DTextAlignment::Start:
            break;
    }
    return 0.0f;
}

}  // namespace

// Members are destroyed in reverse order, so the layout lets go of its context before the
// context's own reference is dropped.
struct Canvas2DTextLayout::Impl {
    std::unique_ptr<PangoContext, GDeleter<PangoContext, UnrefObject>> context;
    std::unique_ptr<PangoLayout, GDeleter<PangoLayout, UnrefLayout>> layout;
    // Where the layout's own top-left lies in the box (vertical alignment).
    float offsetY = 0.0f;
};

Canvas2DTextLayout::Canvas2DTextLayout(std::string_view utf8, const Canvas2DTextFormat& format,
                                       float boxWidth, float boxHeight)
    : impl_(std::make_unique<Impl>()) {
    // Each thread has its own default font map; layouts are used on the thread that made them.
    PangoFontMap* fontMap = pango_cairo_font_map_get_default();
    // The new context is a reference owned here; the default font map is borrowed and must not be
    // released.
    impl_->context.reset(pango_font_map_create_context(fontMap));
    PangoContext* context = impl_->context.get();
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    // Pango keeps its own copy of the options, so they can be freed at once.
    cairo_font_options_destroy(options);
    // Pango rounds glyph positions by default, which would undo the unhinted metrics set above.
    pango_context_set_round_glyph_positions(context, FALSE);

    impl_->layout.reset(pango_layout_new(context));
    PangoLayout* layout = impl_->layout.get();
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, format.family.empty() ? "Sans" : format.family.c_str());
    pango_font_description_set_weight(font, static_cast<PangoWeight>(std::clamp(format.weight, 100, 1000)));
    pango_font_description_set_style(font, static_cast<PangoStyle>(std::clamp(format.style, 0, 2)));
    // An absolute size is in Pango units rather than points, so screen resolution does not scale
    // it: size 24 becomes 24 * 1024 = 24576. A negative size counts as 0.
    pango_font_description_set_absolute_size(font, std::max(format.size, 0.0f) * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    // The length is passed because a string_view need not end in a null. Pango copies the text, so
    // utf8 may go away after construction.
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    // Without a width the layout keeps Pango's default of no wrapping, and lines are then aligned
    // against the widest line rather than the box.
    if (boxWidth > 0.0f) {
        pango_layout_set_width(layout, static_cast<int>(boxWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout, PangoHorizontal(format.horizontal));

    PangoRectangle logical{};
    // Measured after font, text, width and alignment are set, because the height depends on the
    // font and on how the lines wrap.
    pango_layout_get_extents(layout, nullptr, &logical);
    const float height = static_cast<float>(logical.height) / PANGO_SCALE;
    // A box 100 high with text 40 high gives 0 for Start, 30 for Centre and 60 for End. Text
    // taller than the box gives a negative offset for Centre and End, so it starts above the box.
    impl_->offsetY = (boxHeight - height) * VerticalShare(format.vertical);
}

// Defined here, where Impl is complete, because the unique_ptr must be able to delete it.
Canvas2DTextLayout::~Canvas2DTextLayout() = default;

// Pango knows nothing of the box height, so offsetY is added to the top here, just as
// ShowTextLayout adds it when drawing.
Canvas2DTextMetrics Canvas2DTextLayout::Metrics() const {
    PangoRectangle logical{};
    pango_layout_get_extents(impl_->layout.get(), nullptr, &logical);
    constexpr float kUnit = 1.0f / PANGO_SCALE;
    return {static_cast<float>(logical.x) * kUnit, static_cast<float>(logical.y) * kUnit + impl_->offsetY,
            static_cast<float>(logical.width) * kUnit, static_cast<float>(logical.height) * kUnit,
            pango_layout_get_line_count(impl_->layout.get())};
}

std::string Canvas2DTextLayout::ResolvedFamily() const {
    // The layout owns the description it returns, so it is copied; either branch then yields one
    // that must be freed below.
    PangoFontDescription* wanted =
        pango_layout_get_font_description(impl_->layout.get())
            ? pango_font_description_copy(pango_layout_get_font_description(impl_->layout.get()))
            : pango_font_description_new();
    PangoFont* font = pango_context_load_font(impl_->context.get(), wanted);
    pango_font_description_free(wanted);
    if (font == nullptr) {
        return {};
    }
    PangoFontDescription* described = pango_font_describe(font);
    const char* family = pango_font_description_get_family(described);
    // The family string belongs to the description, so it is copied before that is freed.
    std::string result = family != nullptr ? family : "";
    pango_font_description_free(described);
    g_object_unref(font);
    return result;
}

std::vector<int> Canvas2DTextLayout::LineStarts() const {
    std::vector<int> starts;
    // The list belongs to the layout and is not freed. Starting at its second node skips the first
    // line: "ab\ncd" in a wide box gives {3}.
    GSList* lines = pango_layout_get_lines_readonly(impl_->layout.get());
    for (GSList* l = lines != nullptr ? lines->next : nullptr; l != nullptr; l = l->next) {
        starts.push_back(static_cast<PangoLayoutLine*>(l->data)->start_index);
    }
    return starts;
}

void ShowTextLayout(cairo_t* cr, const Canvas2DTextLayout& layout, float originX, float originY) {
    const Canvas2DTextLayout::Impl& impl = layout.GetImpl();
    // Pango draws with the layout's top-left at the current point. Only the vertical offset is
    // added, since horizontal alignment already happens inside the layout.
    cairo_move_to(cr, originX, originY + impl.offsetY);
    pango_cairo_show_layout(cr, impl.layout.get());
}

}  // namespace tamborelle::platform
