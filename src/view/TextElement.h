// TextElement: one on-screen text item (text, style, colour, opacity, alignment
// in its bounds, shown or not). It lays itself out on
// demand at its bounds' width, keeps the layout until the text, the style or the
// bounds' size change, measures the text's rectangle and draws through a texture
// it renders on the CPU and keeps until the layout, colour, opacity or drawing
// scale change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/color/TRGBColor.h"
#include "core/geometry/AffineMatrix.h"
#include "core/geometry/DoubleRect.h"
#include "gpu/GPUTexture2D.h"
#include "view/ElementBase.h"
#include "view/TextStyle.h"

namespace tamborelle {

namespace platform {
class Canvas2DTextLayout;
struct Canvas2DPixelBuffer;
}  // namespace platform

class GPUContext;
class GPUResources;

// The one place 2D-layer pixels become a texture: the premultiplied BGRA rows
// as a premultiplied RGBA texture, uploaded on context.
std::shared_ptr<GPUTexture2D> UploadCanvasPixels(const platform::Canvas2DPixelBuffer& pixels,
                                                 GPUContext& context,
                                                 const std::shared_ptr<GPUResources>& hub);

class TextElement final : public ElementBase {
  public:
    static constexpr float kDefaultSize = TextStyle::kDefaultSize;
    static constexpr int kDefaultWeight = TextStyle::kDefaultWeight;

    TextElement();
    ~TextElement() override;

    void SetGPUResources(const std::shared_ptr<GPUResources>& hub) override;
    void SetHub(std::shared_ptr<GPUResources> hub) { SetGPUResources(hub); }
    void SetText(std::u16string text);
    const std::u16string& Text() const { return text_; }
    // The style's fields may also be changed through Style().
    TextStyle& Style() { return style_; }
    const TextStyle& Style() const { return style_; }
    // Empty is the configured sans family.
    void SetFontFamily(std::string family) { style_.family = std::move(family); }
    void SetFontSize(float size) { style_.size = size; }
    void SetFontWeight(int weight) { style_.weight = weight; }
    // Places the text in its bounds and aligns its lines the same way.
    void SetHorizontalAlignment(TextAlignment alignment);
    void SetVerticalAlignment(TextAlignment alignment) { vAlign_ = alignment; }
    void SetColor(const TRGBColor& color);
    void SetOpacity(float opacity);
    float Opacity() const { return opacity_; }
    void SetBounds(const DoubleRect& bounds) override;
    void SetVisible(bool visible) { SetShown(visible); }
    bool Visible() const { return Shown(); }

    // The text's logical rectangle relative to its layout's origin, from the last
    // Measure; the measured size is its size.
    const DoubleRect& InkRect() const { return inkRect_; }
    float Measure() override;
    // True while the layout of the current text, style and bounds' size is kept.
    bool HasLayout() const;

    void Draw(GPUContext& context, const AffineMatrix& transform,
              const GPUTexture2D::Size& targetSize) override;
    void ReleaseDeviceResources();

  private:
    const platform::Canvas2DTextLayout& Layout();
    void DropLayout();

    std::u16string text_;
    DoubleRect inkRect_;
    TextStyle style_;
    TRGBColor color_{0.0f, 0.0f, 0.0f};
    float opacity_ = 1.0f;

    std::unique_ptr<platform::Canvas2DTextLayout> layout_;
    // What layout_ was made from (style and box width).
    TextStyle layoutStyle_;
    std::shared_ptr<GPUTexture2D> texture_;
    double textureScale_ = 0.0;
};

}  // namespace tamborelle
