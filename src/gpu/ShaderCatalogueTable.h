// The shader catalogue as data: the basic pixel shaders loaded with the device, the
// layer-stack compositing shaders (one file per shader-model class) and the deferred
// shaders loaded in the background, in load order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gpu/GPUInformationTexts.h"

namespace tamborelle {

struct BasicShaderEntry {
    std::string_view displayName;
    std::string_view file;
};

// One compositing role: its file for shader model 5 and above, and for shader model 4.
struct CompositingShaderEntry {
    std::string_view displayName;
    std::string_view fileModel5;
    std::string_view fileModel4;
};

struct DeferredShaderEntry {
    std::uint16_t number;  // load-site number: 19 .. 54 blend modes, 55 .. 184 the rest
    std::string_view displayName;
    std::string_view file;
    ShaderReportSeparator separator;
};

inline constexpr std::size_t kBasicPixelShaderCount = 42;
inline constexpr std::size_t kCompositingShaderCount = 9;  // roles 0 .. 4 short stack, 5 .. 8 full stack
inline constexpr std::size_t kShortStackRoles = 5;
inline constexpr std::size_t kDeferredShaderCount = 166;
inline constexpr std::size_t kBlendModeShaderCount = 36;  // the first 36 deferred entries

extern const std::array<BasicShaderEntry, kBasicPixelShaderCount> kBasicPixelShaders;
extern const std::array<CompositingShaderEntry, kCompositingShaderCount> kCompositingShaders;
extern const std::array<DeferredShaderEntry, kDeferredShaderCount> kDeferredShaders;

// The two quad vertex shaders: display names and files.
inline constexpr std::string_view kAffineVertexShaderName = "DX10 Affine Vertex";
inline constexpr std::string_view kAffineVertexShaderFile = "QuadVertexShader.cso";
inline constexpr std::string_view kPerspectiveVertexShaderName = "DX10 Perspective Vertex";
inline constexpr std::string_view kPerspectiveVertexShaderFile = "PerspectiveQuadVertexShader.cso";

}  // namespace tamborelle
