// Layout, measuring and drawing of one text item.
#include "view/TextElement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/color/RGBColorSpace.h"
#include "core/files/UTF16Text.h"
#include "core/image/TRGBA32Image.h"
#include "gpu/GPUResources.h"
#include "platform/canvas2d/Canvas2DContext.h"
#include "platform/canvas2d/Canvas2DTextLayout.h"

namespace tamborelle {

namespace {

// A text texture never grows beyond this many pixels a side.
constexpr double kMaximumTextureSide = 4096.0;

// Turns a text into pixels in two cached stages: a layout made from text, style and bounds' size,
// and a texture rendered from that layout with a colour, an opacity and a scale. Setters drop just
// the stage they affect, and dropping the layout drops the texture with it. Style fields can
// change without a setter, so Layout compares the style with the copy it was made from. Measure
// takes the logical rectangle from the layout, and Draw relies on that rectangle to place the
// glyphs in the texture.
platform::Canvas2DTextAlignment ToCanvas(TextAlignment a) {
    switch (a) {
        case TextAlignment::Centre:
            return platform::Canvas2DTextAlignment::Centre;
        case TextAlignment::End:
            return platform::Canvas2DTextAlignment::End;
        case TextAlignment::Start:
            break;
    }
    return platform::Canvas2DTextAlignment::Start;
}

// Stores value; true when it differs from what field held.
template <typename T>
bool Change(T& field, T value) {
    if (field == value) {
        return false;
    }
    field = std::move(value);
    return true;
}

}  // namespace

std::shared_ptr<GPUTexture2D> UploadCanvasPixels(const platform::Canvas2DPixelBuffer& pixels,
                                                 GPUContext& context,
                                                 const std::shared_ptr<GPUResources>& hub) {
    TRGBA32Image image(LongRect{0, 0, pixels.width, pixels.height});
    for (std::int32_t y = 0; y < pixels.height; ++y) {
        const std::uint8_t* from = pixels.Row(y);
        std::uint8_t* to =
            image.Buffer().Data() + std::uint64_t{image.RowBytes()} * static_cast<std::uint64_t>(y);
        for (std::int32_t x = 0; x < pixels.width; ++x, from += 4, to += 4) {
            // Swaps the first and third byte: 10, 20, 30, 40 becomes 30, 20, 10, 40. The values
            // themselves are untouched, so the colours stay premultiplied.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    return GPUTexture2D::MakeFromImageOnContext(image, false, false, GPUPixelFormat::RGBA8, RGBColorSpace{},
                                                false, true, context, hub);
}

// Defined here, where the layout class is complete: the header only declares it, and the
// unique_ptr member needs the full type to delete it.
TextElement::TextElement() = default;
TextElement::~TextElement() = default;

void TextElement::DropLayout() {
    layout_.reset();
    texture_.reset();
}

void TextElement::SetGPUResources(const std::shared_ptr<GPUResources>& hub) {
    ElementBase::SetGPUResources(hub);
    style_.SetGPUResources(hub);
}

void TextElement::SetText(std::u16string text) {
    if (Change(text_, std::move(text))) {
        DropLayout();
    }
}

void TextElement::SetHorizontalAlignment(TextAlignment alignment) {
    // hAlign_ places the text in its bounds while the style's field aligns the lines inside the
    // layout. Nothing is dropped here, as the style comparison in HasLayout notices the change.
    hAlign_ = alignment;
    style_.textAlignment = alignment;
}

void TextElement::SetColor(const TRGBColor& color) {
    if (color.red != color_.red || color.green != color_.green || color.blue != color_.blue) {
        color_ = color;
        // Colour is used only when the pixels are rendered, so the line breaks and measurements
        // stay valid.
        texture_.reset();
    }
}

void TextElement::SetOpacity(float opacity) {
    if (Change(opacity_, opacity)) {
        texture_.reset();
    }
}

void TextElement::SetBounds(const DoubleRect& bounds) {
    if (!(bounds == bounds_)) {
        // The box's width decides the line breaks; its position only where it is drawn.
        if (bounds.Width() != bounds_.Width() || bounds.Height() != bounds_.Height()) {
            DropLayout();
        }
        bounds_ = bounds;
    }
}

bool TextElement::HasLayout() const {
    // Text and bounds' size need no comparison, since their setters reset layout_ when they
    // change.
    return layout_ != nullptr && layoutStyle_.SameLook(style_);
}

const platform::Canvas2DTextLayout& TextElement::Layout() {
    if (!HasLayout()) {
        // Drops the texture as well, which would otherwise still show the old style. The reference
        // returned below lasts only until the next drop.
        DropLayout();
        platform::Canvas2DTextFormat format;
        format.family = style_.family;
        format.size = style_.size;
        format.weight = style_.weight;
        format.style = static_cast<int>(style_.style);
        format.horizontal = ToCanvas(style_.textAlignment);
        format.vertical = platform::Canvas2DTextAlignment::Start;
        layout_ = std::make_unique<platform::Canvas2DTextLayout>(UTF16ToUTF8(text_), format,
                                                                 static_cast<float>(bounds_.Width()),
                                                                 static_cast<float>(bounds_.Height()));
        // Recorded after the layout exists: if making it throws, layout_ is still null and the
        // next call tries again.
        layoutStyle_ = style_;
    }
    return *layout_;
}

float TextElement::Measure() {
    const platform::Canvas2DTextMetrics m = Layout().Metrics();
    inkRect_ = {static_cast<double>(m.left), static_cast<double>(m.top),
                static_cast<double>(m.left + m.width), static_cast<double>(m.top + m.height)};
    measuredWidth_ = m.width;
    measuredHeight_ = m.height;
    return measuredHeight_;
}

void TextElement::Draw(GPUContext& context, const AffineMatrix& transform,
                       const GPUTexture2D::Size& targetSize) {
    if (!gpu_ || bounds_.IsEmpty()) {
        return;
    }
    const DoubleRect placed = GetLayoutRect();
    // Glyphs may reach a little past the text's logical rectangle (accents,
    // slanted letters): the texture has a margin around it.
    const double margin = std::ceil(static_cast<double>(style_.size) * 0.25) + 1.0;
    const DoubleRect covered{placed.left - margin, placed.top - margin, placed.right + margin,
                             placed.bottom + margin};
    // Rendered at the transform's scale, so the text is as sharp as a direct draw.
    const double scale =
        std::clamp(std::sqrt(std::fabs(transform.m11 * transform.m22 - transform.m12 * transform.m21)),
                   1.0 / 64.0, 64.0);
    // The scale is the square root of the transform's area factor, so rotation and mirroring do
    // not alter it: a zoom of 2 has determinant 4 and scale 2. The lower clamp keeps the divisions
    // by scale below finite. At that scale 3000 DIPs would need 6000 pixels and are cut to 4096.
    const double width = std::min(std::ceil(covered.Width() * scale), kMaximumTextureSide);
    const double height = std::min(std::ceil(covered.Height() * scale), kMaximumTextureSide);
    if (!texture_ || textureScale_ != scale) {
        platform::Canvas2DPixelBuffer pixels = platform::Canvas2DPixelBuffer::Make(
            static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
            platform::Canvas2DPixelFormat::Bgra8Premultiplied);
        {
            platform::Canvas2DContext canvas(pixels);
            const float s = static_cast<float>(scale);
            canvas.SetTransform({s, 0.0f, 0.0f, s, 0.0f, 0.0f});
            // The layout's origin, so that its logical rectangle lands at the margin.
            const float originX = static_cast<float>(margin - inkRect_.left);
            const float originY = static_cast<float>(margin - inkRect_.top);
            canvas.DrawText(
                Layout(), {originX, originY},
                platform::Canvas2DBrush::Solid({color_.red, color_.green, color_.blue, opacity_}));
        }
        texture_ = UploadCanvasPixels(pixels, context, gpu_);
        textureScale_ = scale;
    }
    // The texture covers covered's top-left width / scale by height / scale DIPs.
    const DoubleRect drawn{covered.left, covered.top, covered.left + width / scale,
                           covered.top + height / scale};
    // Where the side was capped, only the covered part is drawn, at its true size: 4096 pixels at
    // scale 2 span 2048 DIPs, and text beyond that is cut off rather than squeezed.
    texture_->DrawPerspectiveBlended({0.0, 0.0}, {width, height}, transform.TransformRectCorners(drawn),
                                     targetSize, context, false, true);
}

void TextElement::ReleaseDeviceResources() {
    // The layout and measurements stay, so the next Draw only has to render the pixels again.
    texture_.reset();
}

}  // namespace tamborelle
