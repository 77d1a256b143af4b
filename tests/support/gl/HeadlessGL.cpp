// The per-process headless GL device and the GL test fixture.
#include "support/gl/HeadlessGL.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/gl/GLFailure.h"

namespace tamborelle::test {

using namespace platform;

namespace {

struct ProcessDevice {
    std::mutex mutex;
    std::shared_ptr<GLDevice> device;
    std::string failure;
};

ProcessDevice& TheProcessDevice() {
    static ProcessDevice instance;
    return instance;
}

// The device goes away when the tests are done, before the process exits:
// at exit the EGL and driver libraries tear themselves down in an order of
// their own, after which destroying a context crashes.
class ReleaseDeviceAtEnd : public ::testing::Environment {
  public:
    void TearDown() override {
        ProcessDevice& process = TheProcessDevice();
        std::lock_guard lock(process.mutex);
        process.device.reset();
    }
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new ReleaseDeviceAtEnd);

}  // namespace

std::shared_ptr<GLDevice> HeadlessGLDevice() {
    ProcessDevice& process = TheProcessDevice();
    std::lock_guard lock(process.mutex);
    if (process.device == nullptr && process.failure.empty()) {
        // ctest runs test processes side by side: keep llvmpipe's own thread
        // pool small unless the caller chose a size.
        setenv("LP_NUM_THREADS", "2", 0);
        try {
            process.device = GLDevice::CreateHeadless();
        } catch (const std::exception& e) {
            process.failure = e.what();
        }
    }
    if (process.device == nullptr) {
        ADD_FAILURE() << "no headless OpenGL 4.5 core context: " << process.failure;
    }
    return process.device;
}

void GLTest::SetUp() {
    device_ = HeadlessGLDevice();
    ASSERT_NE(device_, nullptr);
    errorsAtStart_ = device_->DebugErrorCount();
}

void GLTest::TearDown() {
    if (device_ == nullptr) {
        return;
    }
    const std::uint64_t errors = device_->DebugErrorCount() - errorsAtStart_;
    if (errors != 0) {
        std::string text;
        for (const GLDebugMessage& message : device_->RecentDebugErrors()) {
            text += "\n  " + message.text;
        }
        ADD_FAILURE() << errors << " GL error message(s) during the test:" << text;
    }
    // Objects released by the test are deleted while the context is current.
    std::lock_guard lock(device_->ContextMutex());
}

std::shared_ptr<GLTexture> GLTest::MakeTarget(std::int32_t width, std::int32_t height, std::int32_t format) {
    GLTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.bind = {true, true};
    return device_->CreateTexture(desc);
}

std::shared_ptr<GLShader> GLTest::Compile(GLShaderStage stage, std::string_view source) {
    GLShaderCompileResult result = device_->CompileShader(stage, source);
    EXPECT_TRUE(result) << result.log;
    return result.shader;
}

std::vector<std::uint8_t> GLTest::ReadPixels(const std::shared_ptr<GLTexture>& texture) {
    GLTextureDesc desc;
    desc.width = texture->Width();
    desc.height = texture->Height();
    desc.format = texture->Format();
    desc.dimension = texture->Desc().dimension;
    desc.usage = GLUsage::Staging;
    desc.bind = {false, false};
    desc.cpuRead = true;
    auto staging = device_->CreateTexture(desc);
    std::lock_guard lock(device_->ContextMutex());
    auto context = device_->ImmediateContext();
    context->CopySubresourceRegion(staging, 0, 0, 0, texture, 0, nullptr);
    const GLMappedSubresource mapped = context->Map(staging, GLMapMode::Read);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(mapped.depthPitch));
    std::memcpy(pixels.data(), mapped.data, pixels.size());
    context->Unmap(staging);
    return pixels;
}

}  // namespace tamborelle::test
