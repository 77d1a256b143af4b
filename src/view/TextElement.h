// TextElement: one on-screen text item (text, font, colour, opacity, alignment in
// its bounds, visibility). It lays itself out on demand, measures the text's
// rectangle inside its bounds, and draws through a texture it renders on the CPU
// and keeps until the text, font, colour or drawing scale changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/color/TRGBColor.h"
#include "core/geometry/AffineMatrix.h"
#include "core/geometry/DoubleRect.h"
#include "gpu/GPUTexture2D.h"

namespace tamborelle {

namespace platform {
class Canvas2DTextLayout;
}

class GPUContext;
class GPUResources;

enum class TextAlignment : std::uint8_t { Start = 0, Centre = 1, End = 2 };

class TextElement {
  public:
    static constexpr float kDefaultSize = 24.0f;
    static constexpr int kDefaultWeight = 400;

    TextElement();
    ~TextElement();
    TextElement(const TextElement&) = delete;
    TextElement& operator=(const TextElement&) = delete;

    void SetHub(std::shared_ptr<GPUResources> hub);
    void SetText(std::u16string text);
    const std::u16string& Text() const { return text_; }
    // Empty is the configured sans family.
    void SetFontFamily(std::string family);
    void SetFontSize(float size);
    void SetFontWeight(int weight);
    void SetHorizontalAlignment(TextAlignment alignment);
    void SetVerticalAlignment(TextAlignment alignment);
    void SetColor(const TRGBColor& color);
    void SetOpacity(float opacity);
    void SetBounds(const DoubleRect& bounds);
    const DoubleRect& Bounds() const { return bounds_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool Visible() const { return visible_; }

    // The measured text rectangle, placed inside the bounds by the alignments.
    DoubleRect GetLayoutRect();
    // Draws into the bound render target of targetSize pixels, the bounds mapped by
    // transform (DIPs to target pixels); premultiplied over what is there.
    void Draw(GPUContext& context, const AffineMatrix& transform, const GPUTexture2D::Size& targetSize);
    void ReleaseDeviceResources();

  private:
    const platform::Canvas2DTextLayout& Layout();
    void DropLayout();

    std::shared_ptr<GPUResources> hub_;
    std::u16string text_;
    std::string family_;
    float size_ = kDefaultSize;
    int weight_ = kDefaultWeight;
    TextAlignment horizontal_ = TextAlignment::Start;
    TextAlignment vertical_ = TextAlignment::Start;
    TRGBColor color_{0.0f, 0.0f, 0.0f};
    float opacity_ = 1.0f;
    DoubleRect bounds_;
    bool visible_ = false;

    std::unique_ptr<platform::Canvas2DTextLayout> layout_;
    std::shared_ptr<GPUTexture2D> texture_;
    double textureScale_ = 0.0;
};

}  // namespace tamborelle
