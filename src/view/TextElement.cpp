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

// The one place text pixels become a texture: the premultiplied BGRA rows of the
// 2D layer as a premultiplied RGBA texture.
std::shared_ptr<GPUTexture2D> UploadTextPixels(const platform::Canvas2DPixelBuffer& pixels,
                                               GPUContext& context,
                                               const std::shared_ptr<GPUResources>& hub) {
    TRGBA32Image image(LongRect{0, 0, pixels.width, pixels.height});
    for (std::int32_t y = 0; y < pixels.height; ++y) {
        const std::uint8_t* from = pixels.Row(y);
        std::uint8_t* to =
            image.Buffer().Data() + std::uint64_t{image.RowBytes()} * static_cast<std::uint64_t>(y);
        for (std::int32_t x = 0; x < pixels.width; ++x, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    return GPUTexture2D::MakeFromImageOnContext(image, false, false, GPUPixelFormat::RGBA8, RGBColorSpace{},
                                                false, true, context, hub);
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

TextElement::TextElement() = default;
TextElement::~TextElement() = default;

void TextElement::DropLayout() {
    layout_.reset();
    texture_.reset();
}

void TextElement::SetHub(std::shared_ptr<GPUResources> hub) {
    hub_ = std::move(hub);
}

void TextElement::SetText(std::u16string text) {
    if (Change(text_, std::move(text))) {
        DropLayout();
    }
}

void TextElement::SetFontFamily(std::string family) {
    if (Change(family_, std::move(family))) {
        DropLayout();
    }
}

void TextElement::SetFontSize(float size) {
    if (Change(size_, size)) {
        DropLayout();
    }
}

void TextElement::SetFontWeight(int weight) {
    if (Change(weight_, weight)) {
        DropLayout();
    }
}

void TextElement::SetHorizontalAlignment(TextAlignment alignment) {
    if (Change(horizontal_, alignment)) {
        DropLayout();
    }
}

void TextElement::SetVerticalAlignment(TextAlignment alignment) {
    if (Change(vertical_, alignment)) {
        DropLayout();
    }
}

void TextElement::SetColor(const TRGBColor& color) {
    if (color.red != color_.red || color.green != color_.green || color.blue != color_.blue) {
        color_ = color;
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
        // The box's size decides the line breaks; its position only where it is drawn.
        if (bounds.Width() != bounds_.Width() || bounds.Height() != bounds_.Height()) {
            DropLayout();
        }
        bounds_ = bounds;
    }
}

const platform::Canvas2DTextLayout& TextElement::Layout() {
    if (!layout_) {
        platform::Canvas2DTextFormat format;
        format.family = family_;
        format.size = size_;
        format.weight = weight_;
        format.horizontal = ToCanvas(horizontal_);
        format.vertical = ToCanvas(vertical_);
        layout_ = std::make_unique<platform::Canvas2DTextLayout>(UTF16ToUTF8(text_), format,
                                                                 static_cast<float>(bounds_.Width()),
                                                                 static_cast<float>(bounds_.Height()));
    }
    return *layout_;
}

DoubleRect TextElement::GetLayoutRect() {
    const platform::Canvas2DTextMetrics m = Layout().Metrics();
    const double left = bounds_.left + static_cast<double>(m.left);
    const double top = bounds_.top + static_cast<double>(m.top);
    return {left, top, left + static_cast<double>(m.width), top + static_cast<double>(m.height)};
}

void TextElement::Draw(GPUContext& context, const AffineMatrix& transform,
                       const GPUTexture2D::Size& targetSize) {
    if (!hub_ || bounds_.IsEmpty()) {
        return;
    }
    // Rendered at the transform's scale, so the text is as sharp as a direct draw.
    const double scale =
        std::clamp(std::sqrt(std::fabs(transform.m11 * transform.m22 - transform.m12 * transform.m21)),
                   1.0 / 64.0, 64.0);
    const double width = std::min(std::ceil(bounds_.Width() * scale), kMaximumTextureSide);
    const double height = std::min(std::ceil(bounds_.Height() * scale), kMaximumTextureSide);
    if (!texture_ || textureScale_ != scale) {
        platform::Canvas2DPixelBuffer pixels = platform::Canvas2DPixelBuffer::Make(
            static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
            platform::Canvas2DPixelFormat::Bgra8Premultiplied);
        {
            platform::Canvas2DContext canvas(pixels);
            const float s = static_cast<float>(scale);
            canvas.SetTransform({s, 0.0f, 0.0f, s, 0.0f, 0.0f});
            canvas.DrawText(
                Layout(), {0.0f, 0.0f},
                platform::Canvas2DBrush::Solid({color_.red, color_.green, color_.blue, opacity_}));
        }
        texture_ = UploadTextPixels(pixels, context, hub_);
        textureScale_ = scale;
    }
    // The texture covers the bounds' top-left width / scale by height / scale DIPs.
    const DoubleRect covered{bounds_.left, bounds_.top, bounds_.left + width / scale,
                             bounds_.top + height / scale};
    texture_->DrawPerspectiveBlended({0.0, 0.0}, {width, height}, transform.TransformRectCorners(covered),
                                     targetSize, context, false, true);
}

void TextElement::ReleaseDeviceResources() {
    texture_.reset();
}

}  // namespace tamborelle
