// What the GL tests draw with: a textured-quad vertex shader, a solid-colour
// and a copy pixel shader, the 24-byte quad vertex layout and helpers to draw
// a rectangle of colour through any device context.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gl/GLDevice.h"
#include "support/gl/HeadlessGL.h"

namespace tamborelle::test {

struct QuadVertex {
    float x, y, z, w, u, v;
};

class QuadKit {
  public:
    explicit QuadKit(GLTest& test, platform::GLDevice& device);

    std::shared_ptr<platform::GLShader> vertexShader;
    std::shared_ptr<platform::GLShader> solidShader;  // colour from pixel constant slot 0
    std::shared_ptr<platform::GLShader> copyShader;   // texture slot 0, sampler slot 0
    std::shared_ptr<platform::GLInputLayout> layout;
    std::shared_ptr<platform::GLBuffer> identity;  // vertex constant slot 0: no offset
    std::shared_ptr<platform::GLSamplerState> pointClamp;

    // A dynamic 96-byte strip buffer.
    std::shared_ptr<platform::GLBuffer> MakeQuadBuffer();
    // A dynamic 16-byte constant buffer.
    std::shared_ptr<platform::GLBuffer> MakeColorBuffer();

    // The four strip vertices of a pixel rectangle of a target of the given size.
    static std::array<QuadVertex, 4> Rect(float left, float top, float right, float bottom, float width,
                                          float height);

    // Binds the kit's shaders and layout, writes the rectangle into the
    // buffer and the colour into the constant buffer (both write-discard) and
    // draws it on whatever target is bound.
    void DrawSolid(platform::GLDeviceContext& context, const std::shared_ptr<platform::GLBuffer>& quad,
                   const std::shared_ptr<platform::GLBuffer>& color,
                   const std::array<QuadVertex, 4>& vertices, const std::array<float, 4>& rgba);

  private:
    platform::GLDevice& device_;
};

// RGBA bytes of the pixel at (x, y) of tightly packed RGBA8 rows.
std::array<int, 4> PixelAt(const std::vector<std::uint8_t>& pixels, int width, int x, int y);

}  // namespace tamborelle::test
