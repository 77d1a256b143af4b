// Plain values of the 2D drawing layer: points, colours, transforms, stroke styles and
// the CPU pixel buffers it draws into (later uploaded as textures).
#pragma once

#include <cstdint>
#include <vector>

namespace tamborelle::platform {

// Path coordinates are single precision, as the figures are stored.
struct Canvas2DPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Straight (not premultiplied) colour channels in [0, 1].
struct Canvas2DColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

// A 3x2 transform applied to row vectors: x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy.
struct Canvas2DMatrix {
    float m11 = 1.0f;
    float m12 = 0.0f;
    float m21 = 0.0f;
    float m22 = 1.0f;
    float dx = 0.0f;
    float dy = 0.0f;
};

// Winding fills every point with a non-zero winding number; alternate is even-odd.
enum class Canvas2DFillMode : std::uint8_t { Alternate, Winding };
enum class Canvas2DCapStyle : std::uint8_t { Flat, Square, Round };
enum class Canvas2DLineJoin : std::uint8_t { Miter, Bevel, Round };

struct Canvas2DStrokeStyle {
    float width = 1.0f;
    Canvas2DCapStyle cap = Canvas2DCapStyle::Flat;
    Canvas2DLineJoin join = Canvas2DLineJoin::Miter;
    // Miter length over half the stroke width beyond which a miter becomes a bevel.
    float miterLimit = 10.0f;
};

struct Canvas2DGradientStop {
    float position = 0.0f;
    Canvas2DColor color;
};

// Bgra8Premultiplied: 4 bytes a pixel, blue first, colour premultiplied by alpha.
// A8: one coverage byte a pixel.
enum class Canvas2DPixelFormat : std::uint8_t { Bgra8Premultiplied, A8 };

// Rows top first, stride bytes apart (a multiple of 4).
struct Canvas2DPixelBuffer {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
    Canvas2DPixelFormat format = Canvas2DPixelFormat::Bgra8Premultiplied;
    std::vector<std::uint8_t> pixels;

    // A cleared (all zero) buffer; a zero or negative size gives an empty one.
    static Canvas2DPixelBuffer Make(std::int32_t width, std::int32_t height, Canvas2DPixelFormat format);
    std::uint8_t* Row(std::int32_t y) { return pixels.data() + static_cast<std::size_t>(y) * stride; }
    const std::uint8_t* Row(std::int32_t y) const {
        return pixels.data() + static_cast<std::size_t>(y) * stride;
    }
};

// Integer pixel bounds, right and bottom exclusive; empty when right <= left or bottom <= top.
struct Canvas2DPixelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

// The bounds of every pixel with non-zero alpha (coverage); empty when there is none.
Canvas2DPixelRect CoveredPixelBounds(const Canvas2DPixelBuffer& buffer);

}  // namespace tamborelle::platform
