// The engine's pixel formats 0 to 20 as GL formats: internal format, how
// pixels are uploaded and read back, and what the driver supports for each.
#pragma once

#include <cstdint>

namespace tamborelle::platform {

// GL enumerant values kept as plain integers so this header needs no GL.
struct GLFormatInfo {
    std::uint32_t internalFormat;
    std::uint32_t pixelFormat;  // upload / read-back format (GL_BGRA for 0 and 1)
    std::uint32_t pixelType;
    std::uint32_t bytesPerPixel;
    bool integer;    // sampled with usampler, cleared with unsigned values
    bool srgb;       // encoded on write (GL_FRAMEBUFFER_SRGB), decoded on read
    bool alphaOnly;  // one red channel sampled as (0, 0, 0, r)
};

// What the driver answers for one format, as plain flags.
struct GLFormatCapabilities {
    bool supported = false;  // the internal format exists
    bool texture1D = false;
    bool texture2D = false;
    bool texture3D = false;
    bool fragmentTexture = false;  // fragment shaders may read it
    bool renderTarget = false;     // framebuffer renderable
    bool blendable = false;
    bool filter = false;  // linear filtering
    bool mipmap = false;
    bool generateMipmap = false;
    bool readPixels = false;  // CPU read-back
    bool shaderImageLoad = false;
    bool shaderImageStore = false;
};

class GLFormatTable {
  public:
    GLFormatTable() = delete;

    static bool IsValid(std::int32_t format) noexcept;
    // Throws GLFailure(InvalidArgument) outside 0 to 20.
    static const GLFormatInfo& Info(std::int32_t format);
    // Asks the driver (context current).
    static GLFormatCapabilities Query(std::int32_t format);
};

}  // namespace tamborelle::platform
