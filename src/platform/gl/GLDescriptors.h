// Plain descriptions of GPU objects and pipeline state for the device-context
// layer: what callers fill in to create textures, buffers, samplers and states.
// No GL type appears here; the numbering of pixel formats is the engine's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tamborelle::platform {

// The engine's pixel-format numbering (0 to 20). Each maps to one GL internal
// format (GLFormatTable); 9 is an alpha-only format stored as one red channel
// and sampled as (0, 0, 0, r).
inline constexpr std::int32_t kGLPixelFormatCount = 21;

enum class GLTextureDimension : std::uint8_t { Texture1D, Texture2D };

// How a resource is used. Immutable and Default resources live on the GPU;
// Dynamic buffers are rewritten whole with a write-discard map; Staging
// textures are CPU-readable copies filled by CopySubresourceRegion.
enum class GLUsage : std::uint8_t { Default, Immutable, Dynamic, Staging };

struct GLBindFlags {
    bool shaderResource = true;
    bool renderTarget = false;
};

struct GLTextureDesc {
    GLTextureDimension dimension = GLTextureDimension::Texture2D;
    std::int32_t width = 0;
    std::int32_t height = 1;  // 1 for one-dimensional textures
    // Number of levels; 0 asks for the full chain down to 1 x 1.
    std::int32_t mipLevels = 1;
    std::int32_t format = 2;  // engine pixel-format code, 0 to 20
    GLUsage usage = GLUsage::Default;
    GLBindFlags bind;
    bool generateMips = false;  // the chain may be filled with GenerateMips
    bool cpuRead = false;       // staging only: may be mapped for reading
};

// Initial contents of one level: rows top first, rowPitch bytes apart.
struct GLSubresourceData {
    const void* data = nullptr;
    std::uint64_t rowPitch = 0;
    std::uint64_t slicePitch = 0;
};

enum class GLBufferKind : std::uint8_t { Index, Vertex, Constant };

struct GLBufferDesc {
    std::uint64_t byteWidth = 0;
    GLBufferKind kind = GLBufferKind::Vertex;
    GLUsage usage = GLUsage::Dynamic;  // Immutable (with data), Dynamic or Default
};

enum class GLFilter : std::uint8_t { Point, Linear };
enum class GLAddressMode : std::uint8_t { Wrap, Mirror, Clamp, Border };
enum class GLComparison : std::uint8_t {
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always
};

struct GLSamplerDesc {
    GLFilter minFilter = GLFilter::Linear;
    GLFilter magFilter = GLFilter::Linear;
    GLFilter mipFilter = GLFilter::Linear;
    GLAddressMode addressU = GLAddressMode::Clamp;
    GLAddressMode addressV = GLAddressMode::Clamp;
    GLAddressMode addressW = GLAddressMode::Clamp;
    float mipLodBias = 0.0f;
    std::uint32_t maxAnisotropy = 0;  // 0 or 1: none
    GLComparison comparison = GLComparison::Never;
    std::array<float, 4> borderColor{0.0f, 0.0f, 0.0f, 0.0f};
    float minLod = 0.0f;
    float maxLod = 3.402823466e38f;
};

enum class GLBlendFactor : std::uint8_t {
    Zero,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
    SrcAlphaSaturate,
    BlendFactor,  // the constant colour given with SetBlendState
    InvBlendFactor,
    Src1Color,
    InvSrc1Color,
    Src1Alpha,
    InvSrc1Alpha
};
enum class GLBlendOp : std::uint8_t { Add, Subtract, RevSubtract, Min, Max };

inline constexpr std::uint8_t kGLColorWriteAll = 0x0F;  // bits r = 1, g = 2, b = 4, a = 8

struct GLRenderTargetBlendDesc {
    bool blendEnable = false;
    GLBlendFactor srcBlend = GLBlendFactor::One;
    GLBlendFactor destBlend = GLBlendFactor::Zero;
    GLBlendOp blendOp = GLBlendOp::Add;
    GLBlendFactor srcBlendAlpha = GLBlendFactor::One;
    GLBlendFactor destBlendAlpha = GLBlendFactor::Zero;
    GLBlendOp blendOpAlpha = GLBlendOp::Add;
    std::uint8_t writeMask = kGLColorWriteAll;

    friend bool operator==(const GLRenderTargetBlendDesc&, const GLRenderTargetBlendDesc&) = default;
};

inline constexpr int kGLMaxRenderTargets = 8;

struct GLBlendDesc {
    bool alphaToCoverage = false;  // accepted, not supported (no multisampling)
    // When false, renderTarget[0] applies to every bound target.
    bool independentBlend = false;
    std::array<GLRenderTargetBlendDesc, kGLMaxRenderTargets> renderTarget{};
};

enum class GLFillMode : std::uint8_t { Solid, Wireframe };
enum class GLCullMode : std::uint8_t { None, Front, Back };

// Defaults are the state a context starts with when no rasterizer state is
// bound: solid, back faces culled, clockwise front faces, depth clip on.
struct GLRasterizerDesc {
    GLFillMode fillMode = GLFillMode::Solid;
    GLCullMode cullMode = GLCullMode::Back;
    bool frontCounterClockwise = false;
    bool depthClipEnable = true;
    bool scissorEnable = false;
};

enum class GLShaderStage : std::uint8_t { Vertex, Pixel };

enum class GLVertexFormat : std::uint8_t { Float1, Float2, Float3, Float4, UByte4Norm };

// One vertex attribute; attribute i is read by the vertex shader's input at
// layout(location = i).
struct GLInputElementDesc {
    std::string semantic;  // for reports only
    std::uint32_t semanticIndex = 0;
    GLVertexFormat format = GLVertexFormat::Float4;
    std::uint32_t inputSlot = 0;
    std::uint32_t alignedByteOffset = 0;
};

inline constexpr std::uint32_t kGLAppendAligned = 0xFFFFFFFFu;  // offset: right after the previous element

enum class GLPrimitiveTopology : std::uint8_t {
    Undefined,
    PointList,
    LineList,
    LineStrip,
    TriangleList,
    TriangleStrip
};

struct GLViewport {
    float topLeftX = 0.0f;
    float topLeftY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;

    friend bool operator==(const GLViewport&, const GLViewport&) = default;
};

// Pixel rectangle, right and bottom exclusive; row 0 is the top row.
struct GLRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const GLRect&, const GLRect&) = default;
};

// Region of a subresource, right/bottom/back exclusive.
struct GLBox {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t front = 0;
    std::uint32_t right = 0;
    std::uint32_t bottom = 1;
    std::uint32_t back = 1;
};

enum class GLMapMode : std::uint8_t { Read, WriteDiscard };

struct GLMappedSubresource {
    void* data = nullptr;
    std::uint64_t rowPitch = 0;
    std::uint64_t depthPitch = 0;
};

// Slot counts of the device context.
inline constexpr std::uint32_t kGLShaderResourceSlots = 32;  // texture units 0..31
inline constexpr std::uint32_t kGLSamplerSlots = 16;         // sampler units 0..15
inline constexpr std::uint32_t kGLConstantBufferSlots = 8;   // per stage
inline constexpr std::uint32_t kGLVertexBufferSlots = 4;
inline constexpr std::uint32_t kGLViewportSlots = 4;
// Uniform-block bindings: pixel-shader constant slot n uses binding n, vertex
// shader slot n uses binding kGLVertexConstantBindingBase + n.
inline constexpr std::uint32_t kGLVertexConstantBindingBase = 8;

}  // namespace tamborelle::platform
