// A started device for GPU tests: the hub made and started by a DirectXBase on the
// process's headless GL device, exactly as the program starts it.
#pragma once

#include <memory>
#include <thread>
#include <utility>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "gpu/DirectXBase.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "platform/gl/GLDevice.h"
#include "support/gl/HeadlessGL.h"

namespace tamborelle::test {

class GPUHubTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        base_ = std::make_unique<DirectXBase>([] { return HeadlessGLDevice(); });
        base_->Initialize({0, 0, 64, 64}, 96.0f);
    }
    void TearDown() override {
        base_.reset();
        GLTest::TearDown();
    }

    GPUResources& Hub() { return *base_->Resources(); }
    std::shared_ptr<GPUResources> HubReference() { return base_->Resources(); }
    DirectXBase& Base() { return *base_; }

  private:
    std::unique_ptr<DirectXBase> base_;
};

// A thread that uses the GL context. The system GL libraries allocate state on a
// thread's first use of the context that they never free; leak checking is off for the
// thread's body so that only leaks of ours are reported.
template <typename F>
std::thread GLThread(F body) {
    return std::thread([body = std::move(body)]() mutable {
#ifdef __SANITIZE_ADDRESS__
        __lsan::ScopedDisabler systemLibraryState;
#endif
        body();
    });
}

// GLSL of the quad shaders the tests draw with.
inline constexpr const char* kAffineVertexShader = R"(#version 450
layout(location = 0) in vec4 position;
layout(location = 1) in vec2 texcoord;
layout(location = 0) out vec2 uv;
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = position; uv = texcoord; }
)";

inline constexpr const char* kUVPixelShader = R"(#version 450
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 color;
void main() { color = vec4(uv, 0.0, 1.0); }
)";

// Writes the colour of constant block 0.
inline constexpr const char* kConstantColorPixelShader = R"(#version 450
layout(std140, binding = 0) uniform Block { vec4 fill; };
layout(location = 0) out vec4 color;
void main() { color = fill; }
)";

}  // namespace tamborelle::test
