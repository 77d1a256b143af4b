// The pixel-format table and the driver's answers for each format.
#include "platform/gl/GLFormatTable.h"

#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <string>

#include "platform/gl/GLDescriptors.h"
#include "platform/gl/GLFailure.h"

namespace tamborelle::platform {
namespace {

// Indexed by the engine's pixel-format code.
constexpr auto kFormats = std::to_array<GLFormatInfo>({
    {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, false, false},             // 0  B8G8R8A8
    {GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, true, false},       // 1  B8G8R8A8 sRGB
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false, false, false},             // 2  R8G8B8A8
    {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false, true, false},       // 3  R8G8B8A8 sRGB
    {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8, false, false, false},           // 4
    {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT, 8, true, false, false},  // 5
    {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, 16, true, false, false},   // 6
    {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, false, false, false},              // 7
    {GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, false, false, false},                  // 8
    {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false, false, true},                  // 9  alpha only
    {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false, false, false},                 // 10
    {GL_R16, GL_RED, GL_UNSIGNED_SHORT, 2, false, false, false},               // 11
    {GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, 2, true, false, false},      // 12
    {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, 4, true, false, false},        // 13
    {GL_R16F, GL_RED, GL_HALF_FLOAT, 2, false, false, false},                  // 14
    {GL_R32F, GL_RED, GL_FLOAT, 4, false, false, false},                       // 15
    {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2, false, false, false},                 // 16
    {GL_RG16, GL_RG, GL_UNSIGNED_SHORT, 4, false, false, false},               // 17
    {GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT, 8, true, false, false},        // 18
    {GL_RG16F, GL_RG, GL_HALF_FLOAT, 4, false, false, false},                  // 19
    {GL_RG32F, GL_RG, GL_FLOAT, 8, false, false, false},                       // 20
});
// Info indexes the table directly with the format code, so a missing or extra row would shift or
// overrun the lookup; a new format needs its row in code order and a higher count.
static_assert(kFormats.size() == static_cast<std::size_t>(kGLPixelFormatCount), "one row per format");

// Support queries answer GL_FULL_SUPPORT, GL_CAVEAT_SUPPORT or GL_NONE; the
// boolean ones (GL_MIPMAP) GL_TRUE or GL_FALSE. Both mean "no" only as 0.
bool Supported(GLenum target, GLenum internalFormat, GLenum pname) {
    // Starting from GL_NONE makes a query that fails, and so writes nothing, read as "not
    // supported".
    GLint value = GL_NONE;
    glGetInternalformativ(target, internalFormat, pname, 1, &value);
    return value != GL_NONE;
}

}  // namespace

// The signed code is tested on both sides: -1 and 21 are both refused, 0 and 20 are accepted. Info
// relies on this before it casts the code to an unsigned index.
bool GLFormatTable::IsValid(std::int32_t format) noexcept {
    return format >= 0 && format < kGLPixelFormatCount;
}

const GLFormatInfo& GLFormatTable::Info(std::int32_t format) {
    if (!IsValid(format)) {
        throw GLFailure(GLFailureCode::InvalidArgument, "unknown pixel format " + std::to_string(format));
    }
    // The reference points into the constant table, so it stays valid for the life of the program
    // and callers may keep it.
    return kFormats[static_cast<std::size_t>(format)];
}

// Unlike Info, this does not throw for an unknown code: it returns the default capabilities, with
// every flag false. The same happens when the driver lacks the format for 2D textures, so callers
// can test any single flag without looking at "supported" first. Each call asks the driver again,
// as nothing is cached here.
GLFormatCapabilities GLFormatTable::Query(std::int32_t format) {
    GLFormatCapabilities caps;
    if (!IsValid(format)) {
        return caps;
    }
    const GLenum internal = Info(format).internalFormat;
    GLint supported = GL_FALSE;
    // The 2D answer decides for the format as a whole: without it the function returns early, and
    // a format supported only for 1D or 3D textures would be reported as absent.
    glGetInternalformativ(GL_TEXTURE_2D, internal, GL_INTERNALFORMAT_SUPPORTED, 1, &supported);
    caps.supported = supported == GL_TRUE;
    if (!caps.supported) {
        return caps;
    }
    GLint oneDimensional = GL_FALSE;
    glGetInternalformativ(GL_TEXTURE_1D, internal, GL_INTERNALFORMAT_SUPPORTED, 1, &oneDimensional);
    caps.texture1D = oneDimensional == GL_TRUE;
    // Already settled by the query above, which asked about GL_TEXTURE_2D.
    caps.texture2D = true;
    GLint threeDimensional = GL_FALSE;
    glGetInternalformativ(GL_TEXTURE_3D, internal, GL_INTERNALFORMAT_SUPPORTED, 1, &threeDimensional);
    caps.texture3D = threeDimensional == GL_TRUE;
    // From here on the answers are about 2D textures. The 1D and 3D flags tell only that such a
    // texture can exist, not that it can be filtered, rendered to or blended.
    caps.fragmentTexture = Supported(GL_TEXTURE_2D, internal, GL_FRAGMENT_TEXTURE);
    caps.renderTarget = Supported(GL_TEXTURE_2D, internal, GL_FRAMEBUFFER_RENDERABLE);
    caps.blendable = Supported(GL_TEXTURE_2D, internal, GL_FRAMEBUFFER_BLEND);
    caps.filter = Supported(GL_TEXTURE_2D, internal, GL_FILTER);
    caps.mipmap = Supported(GL_TEXTURE_2D, internal, GL_MIPMAP);
    // Both answers are needed: the format must allow mip levels at all, and glGenerateMipmap must
    // be able to fill them.
    caps.generateMipmap = caps.mipmap && Supported(GL_TEXTURE_2D, internal, GL_MANUAL_GENERATE_MIPMAP);
    // Read-backs go through glGetTextureSubImage, so a format the driver can
    // return texture images in counts as readable (GL_GET_TEXTURE_IMAGE_FORMAT
    // answers that format, or GL_NONE).
    caps.readPixels = Supported(GL_TEXTURE_2D, internal, GL_READ_PIXELS) ||
                      Supported(GL_TEXTURE_2D, internal, GL_GET_TEXTURE_IMAGE_FORMAT);
    caps.shaderImageLoad = Supported(GL_TEXTURE_2D, internal, GL_SHADER_IMAGE_LOAD);
    caps.shaderImageStore = Supported(GL_TEXTURE_2D, internal, GL_SHADER_IMAGE_STORE);
    return caps;
}

}  // namespace tamborelle::platform
