// The GPU device: owns the context (through its provider), the mutex that
// makes it current, the immediate context, and creates every GPU object.
// Creation methods may be called from any thread; they take the context
// mutex themselves (it is recursive, so callers may already hold it). So a
// caller holding a lock that a context-mutex holder may wait for must take the
// context mutex first, as for any use of the immediate context.
// Destroy it before the process exits, not from a static destructor: at exit
// the EGL and driver libraries tear themselves down first.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gl/GLBlendState.h"
#include "platform/gl/GLBuffer.h"
#include "platform/gl/GLContextMutex.h"
#include "platform/gl/GLContextProvider.h"
#include "platform/gl/GLDeferredContext.h"
#include "platform/gl/GLDescriptors.h"
#include "platform/gl/GLFormatTable.h"
#include "platform/gl/GLImmediateContext.h"
#include "platform/gl/GLInputLayout.h"
#include "platform/gl/GLMachineFigures.h"
#include "platform/gl/GLRasterizerState.h"
#include "platform/gl/GLSamplerState.h"
#include "platform/gl/GLShader.h"
#include "platform/gl/GLTexture.h"
#include "platform/gl/GLUploadCounter.h"

namespace tamborelle::platform {

class GLObjectReaper;

enum class GLResetStatus : std::uint8_t { NoError, GuiltyReset, InnocentReset, UnknownReset };

// One KHR_debug message as the driver gave it (source, type and severity as
// GL enumerant values).
struct GLDebugMessage {
    std::uint32_t source;
    std::uint32_t type;
    std::uint32_t id;
    std::uint32_t severity;
    bool isError;  // an API error or undefined behaviour (not a compiler message)
    std::string text;
};

class GLDevice : public std::enable_shared_from_this<GLDevice> {
  public:
    // Takes the provider, makes the context current once to set it up (debug
    // output, figures, format capabilities) and releases it. Throws
    // GLFailure(Unsupported) below GL 4.5.
    static std::shared_ptr<GLDevice> Create(std::unique_ptr<GLContextProvider> provider);
    // Convenience: an EGL surfaceless context (EGLContextProvider).
    static std::shared_ptr<GLDevice> CreateHeadless();

    ~GLDevice();
    GLDevice(const GLDevice&) = delete;
    GLDevice& operator=(const GLDevice&) = delete;

    // The lock around every use of the immediate context.
    GLContextMutex& ContextMutex() noexcept { return *mutex_; }
    const GLContextProvider& Provider() const noexcept { return *provider_; }

    std::shared_ptr<GLImmediateContext> ImmediateContext() const noexcept { return immediate_; }
    // The uploads of this device's context and the frames its swap chains closed.
    GLUploadCounter& Uploads() noexcept { return uploads_; }
    std::shared_ptr<GLDeferredContext> CreateDeferredContext();

    // Textures: level data top row first; levels without data stay undefined.
    // Staging textures take no data.
    std::shared_ptr<GLTexture> CreateTexture(const GLTextureDesc& desc,
                                             std::span<const GLSubresourceData> levels = {});
    // Immutable buffers need data; Dynamic and Default ones may have it.
    std::shared_ptr<GLBuffer> CreateBuffer(const GLBufferDesc& desc, const void* initialData = nullptr);
    std::shared_ptr<GLSamplerState> CreateSamplerState(const GLSamplerDesc& desc);
    std::shared_ptr<GLBlendState> CreateBlendState(const GLBlendDesc& desc);
    std::shared_ptr<GLRasterizerState> CreateRasterizerState(const GLRasterizerDesc& desc);
    std::shared_ptr<GLInputLayout> CreateInputLayout(std::vector<GLInputElementDesc> elements);
    // Compiles GLSL 4.50 source into a separable program; compile and link
    // errors come back as text, never as an exception. A program this device
    // compiled before from the same stage and text is handed out again (a
    // catalogue loaded again, a hub rebuilt on the same device): programs are
    // immutable once linked. Failures are never kept, so a failing text is
    // compiled and reported each time.
    GLShaderCompileResult CompileShader(GLShaderStage stage, std::string_view source);
    // As CompileShader, but a program that links is deleted again at once and
    // compiled anew at its first use (GLShader::GLProgram): a shader that may
    // never be drawn with costs the driver's state only once it is.
    GLShaderCompileResult CompileShaderForFirstUse(GLShaderStage stage, std::string_view source);
    // How many programs were actually compiled (not handed out again).
    std::uint64_t ProgramsCompiled() const noexcept { return programsCompiled_.load(); }
    // The most programs kept for handing out again; the least recently used goes first.
    static constexpr std::size_t kKeptPrograms = 768;

    // Machine figures with any overrides applied.
    GLMachineFigures Figures() const;
    void SetFigureOverrides(const GLFigureOverrides& overrides);
    // Driver support of an engine pixel format (all false outside 0 to 20).
    GLFormatCapabilities FormatCapabilities(std::int32_t format) const noexcept;

    // Device loss: the driver's reset status (where it has robustness), or the
    // simulated loss.
    GLResetStatus ResetStatus();
    bool IsLost() noexcept { return ResetStatus() != GLResetStatus::NoError; }
    // Test hook: from now on the device reports an unknown reset.
    void SimulateDeviceLoss() noexcept { simulatedLoss_.store(true); }

    // KHR_debug messages received (they also go to the debug output).
    std::uint64_t DebugErrorCount() const noexcept { return debugErrors_.load(); }
    std::vector<GLDebugMessage> RecentDebugErrors() const;

    // The callback target; public so the C callback can reach it.
    void ReceiveDebugMessage(GLDebugMessage message) noexcept;

  private:
    explicit GLDevice(std::unique_ptr<GLContextProvider> provider);
    void Initialize();
    void ReadFigures();

    std::unique_ptr<GLContextProvider> provider_;
    std::unique_ptr<GLContextMutex> mutex_;
    std::shared_ptr<GLObjectReaper> reaper_;
    std::shared_ptr<GLImmediateContext> immediate_;
    GLUploadCounter uploads_;

    GLMachineFigures measured_;
    mutable std::mutex figuresMutex_;
    GLFigureOverrides overrides_;
    std::array<GLFormatCapabilities, kGLPixelFormatCount> formats_{};

    // Linked programs by stage and text, most recently used first (under the
    // context mutex). Emptied when the device is lost or destroyed.
    struct KeptProgram {
        std::string key;
        GLShaderCompileResult result;
    };
    std::list<KeptProgram> keptPrograms_;
    std::unordered_map<std::string_view, std::list<KeptProgram>::iterator> keptByKey_;
    std::atomic<std::uint64_t> programsCompiled_{0};
    void ForgetKeptPrograms();
    GLShaderCompileResult Compile(GLShaderStage stage, std::string_view source, bool forFirstUse);

    std::atomic<bool> simulatedLoss_{false};
    std::atomic<GLResetStatus> latchedReset_{GLResetStatus::NoError};
    std::atomic<std::uint64_t> debugErrors_{0};
    mutable std::mutex debugMutex_;
    std::vector<GLDebugMessage> recentErrors_;
    // How often each remark (not an error) was received: a driver that
    // remarks on every draw writes it a few times only.
    std::unordered_map<std::string, std::uint32_t> remarksSeen_;
};

}  // namespace tamborelle::platform
