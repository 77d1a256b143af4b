// Device set-up over a GL 4.5 context, object creation, machine figures,
// debug messages and device loss.
#include "platform/gl/GLDevice.h"

#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string>

#include "platform/diagnostics/DebugOutput.h"
#include "platform/gl/EGLContextProvider.h"
#include "platform/gl/GLFailure.h"
#include "platform/gl/GLObjectReaper.h"

namespace tamborelle::platform {
namespace {

// Brings up a device on a context provider and makes GL objects under mutex_, giving textures,
// buffers, samplers and shaders the shared reaper for the release of their names. Create runs the
// constructor and then Initialize, which checks the version, hooks up debug messages and reads the
// figures and format table that later calls depend on. Compiled programs are kept in a bounded
// cache, most recently used first, which is bypassed and emptied once the device is lost. Three
// locks divide the state: mutex_ for GL and the program cache, figuresMutex_ for the overrides,
// debugMutex_ for the message records.
constexpr std::size_t kRecentErrorsKept = 16;
// Copies of one driver remark written to the debug output; the rest are left out.
constexpr std::uint32_t kRemarkCopiesShown = 3;

void GLAPIENTRY OnDebugMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                               const GLchar* message, const void* user) {
    if (user == nullptr || message == nullptr) {
        return;
    }
    GLDebugMessage received;
    received.source = source;
    received.type = type;
    received.id = id;
    received.severity = severity;
    // Compiler messages come back to the caller of CompileShader as text.
    received.isError = source != GL_DEBUG_SOURCE_SHADER_COMPILER &&
                       (type == GL_DEBUG_TYPE_ERROR || type == GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR);
    // The driver calls this function from inside a GL call, so an exception must not escape into
    // its frames.
    try {
        // A negative length means the text runs to its terminating zero.
        received.text =
            length >= 0 ? std::string(message, static_cast<std::size_t>(length)) : std::string(message);
    } catch (const std::bad_alloc&) {
        DebugOutput::Write("A GL debug message was dropped: no memory for its text\n");
        return;
    }
    // The callback target is the device that registered it.
    static_cast<GLDevice*>(const_cast<void*>(user))->ReceiveDebugMessage(std::move(received));
}

std::string GLString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? std::string(text) : std::string();
}

std::int32_t GLInteger(GLenum name) {
    // A query that GL rejects leaves the variable untouched, so an unknown name reads as 0 instead
    // of garbage.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

std::uint32_t VendorIdFromName(const std::string& vendor) {
    // The search is case-sensitive, and that matters: the "ati" inside "Corporation" must not pass
    // for "ATI". A vendor matching none of the names gives 0.
    auto contains = [&](const char* name) { return vendor.find(name) != std::string::npos; };
    if (contains("NVIDIA")) {
        return 0x10DE;
    }
    if (contains("AMD") || contains("ATI")) {
        return 0x1002;
    }
    if (contains("Intel")) {
        return 0x8086;
    }
    return 0;
}

std::uint64_t SystemMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf reports -1 for a value it cannot tell. Without this test two such results would
    // multiply to a plausible 1.
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

GLint ToGLWrap(GLAddressMode mode) {
    switch (mode) {
        case GLAddressMode::Wrap:
            return GL_REPEAT;
        case GLAddressMode::Mirror:
            return GL_MIRRORED_REPEAT;
        case GLAddressMode::Clamp:
            return GL_CLAMP_TO_EDGE;
        case GLAddressMode::Border:
            return GL_CLAMP_TO_BORDER;
    }
    // Reached only by a value outside the enumeration. Leaving out a default case lets compilers
    // warn when a new mode has no mapping.
    return GL_CLAMP_TO_EDGE;
}

GLint ToGLMinFilter(GLFilter min, GLFilter mip) {
    // GL folds both filters into one setting, named within-level filter first: linear min with
    // point mip is GL_LINEAR_MIPMAP_NEAREST. A mipmapped variant also suits one-level textures
    // here, since immutable storage limits sampling to the levels it has.
    if (min == GLFilter::Point) {
        return mip == GLFilter::Point ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_LINEAR;
    }
    return mip == GLFilter::Point ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
}

std::int32_t FullChainLevels(std::int32_t width, std::int32_t height) {
    // The number of bits in the larger side equals the number of halvings down to 1, plus one: 256
    // x 64 gives 9 levels, and 5 x 3 gives 3 (5, 2, 1). Both sides must be positive, which
    // CreateTexture checks first.
    const auto largest = static_cast<std::uint32_t>(std::max(width, height));
    return static_cast<std::int32_t>(std::bit_width(largest));
}

}  // namespace

std::shared_ptr<GLDevice> GLDevice::Create(std::unique_ptr<GLContextProvider> provider) {
    if (provider == nullptr) {
        throw GLFailure(GLFailureCode::ContextUnavailable, "no context provider");
    }
    std::shared_ptr<GLDevice> device(new GLDevice(std::move(provider)));
    // If this throws, the shared pointer still destroys the device, so the destructor has to cope
    // with set-up that stopped half-way.
    device->Initialize();
    return device;
}

std::shared_ptr<GLDevice> GLDevice::CreateHeadless() {
    return Create(EGLContextProvider::CreateSurfaceless());
}

// The mutex is built from *provider_, so provider_ has to be initialised before it. The order of
// declaration in the class decides that, not the order written here.
GLDevice::GLDevice(std::unique_ptr<GLContextProvider> provider)
    : provider_(std::move(provider)),
      mutex_(std::make_unique<GLContextMutex>(*provider_)),
      reaper_(std::make_shared<GLObjectReaper>()) {}

void GLDevice::Initialize() {
    // The hook keeps a plain pointer to the reaper, so reaper_ must stay alive as long as mutex_
    // can still be locked.
    mutex_->SetCurrencyHook([reaper = reaper_.get()] { reaper->Drain(); });
    std::lock_guard lock(*mutex_);
    // epoxy gives the version as major times ten plus minor, so 4.5 reads as 45. It asks the
    // current context, hence the lock taken first. The direct-state-access calls used throughout,
    // such as glCreateTextures, belong to core GL from 4.5 on.
    if (epoxy_gl_version() < 45 || epoxy_is_desktop_gl() == 0) {
        throw GLFailure(GLFailureCode::Unsupported,
                        "OpenGL 4.5 core is required; the context offers " + GLString(GL_VERSION));
    }
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    if ((flags & GL_CONTEXT_FLAG_DEBUG_BIT) != 0) {
        glEnable(GL_DEBUG_OUTPUT);
        // Messages arrive on the thread whose call caused them.
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        // GL keeps this raw pointer for as long as the callback is set, which is why the
        // destructor removes the callback.
        glDebugMessageCallback(OnDebugMessage, this);
        glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr,
                              GL_FALSE);
    }
    // From here on the destructor does its full clean-up: it takes a null immediate_ to mean that
    // set-up failed early.
    immediate_ = std::make_shared<GLImmediateContext>(*mutex_, &uploads_);
    // Textures are reported by serial and not by GL name, since GL may hand out a deleted name
    // again. The listener holds a plain pointer to the context, so the destructor takes it off
    // first.
    reaper_->SetTextureListener(
        [context = immediate_.get()](std::uint64_t serial) { context->ForgetTexture(serial); });
    ReadFigures();
    measured_.debugOutput = (flags & GL_CONTEXT_FLAG_DEBUG_BIT) != 0;
    measured_.robustness = provider_->Info().robustness;
    // Asked once while the context is held. FormatCapabilities can then answer from the table
    // without GL.
    for (std::int32_t format = 0; format < kGLPixelFormatCount; ++format) {
        formats_[static_cast<std::size_t>(format)] = GLFormatTable::Query(format);
    }
}

GLDevice::~GLDevice() {
    if (immediate_ == nullptr) {
        return;  // set-up failed before the context was usable
    }
    try {
        std::lock_guard lock(*mutex_);
        reaper_->SetTextureListener(nullptr);
        // The order counts: the cache gives up its shaders and the immediate context its objects
        // first, so that the Drain below can still release their names while the context is held.
        ForgetKeptPrograms();
        immediate_->ReleaseGLObjects();
        reaper_->Drain();
        // Objects share ownership of the reaper and may outlive the device. Closing it marks the
        // end of the time in which names can be released through this context.
        reaper_->Close();
        if (measured_.debugOutput) {
            glDebugMessageCallback(nullptr, nullptr);
        }
    } catch (const std::exception& failure) {
        DebugOutput::Printf("Releasing the device's GL objects failed: %s\n", failure.what());
        // The exception stops here, since one leaving a destructor would end the program. The
        // reaper is closed on this path too.
        reaper_->Close();
    }
}

// Needs the context current, so Initialize calls it with mutex_ held.
void GLDevice::ReadFigures() {
    GLMachineFigures& f = measured_;
    f.vendor = GLString(GL_VENDOR);
    f.renderer = GLString(GL_RENDERER);
    f.version = GLString(GL_VERSION);
    f.shadingLanguageVersion = GLString(GL_SHADING_LANGUAGE_VERSION);
    f.majorVersion = GLInteger(GL_MAJOR_VERSION);
    f.minorVersion = GLInteger(GL_MINOR_VERSION);
    f.vendorId = VendorIdFromName(f.vendor);
    f.maxTextureSize = GLInteger(GL_MAX_TEXTURE_SIZE);
    f.maxPixelShaderTextureUnits = GLInteger(GL_MAX_TEXTURE_IMAGE_UNITS);
    f.maxVertexShaderTextureUnits = GLInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS);
    f.maxCombinedTextureUnits = GLInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    f.maxUniformBufferBindings = GLInteger(GL_MAX_UNIFORM_BUFFER_BINDINGS);
    f.maxUniformBlockSize = GLInteger(GL_MAX_UNIFORM_BLOCK_SIZE);
    f.maxPixelShaderUniformBlocks = GLInteger(GL_MAX_FRAGMENT_UNIFORM_BLOCKS);
    f.maxVertexShaderUniformBlocks = GLInteger(GL_MAX_VERTEX_UNIFORM_BLOCKS);
    f.uniformBufferOffsetAlignment = GLInteger(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT);
    f.maxDrawBuffers = GLInteger(GL_MAX_DRAW_BUFFERS);
    f.maxViewports = GLInteger(GL_MAX_VIEWPORTS);
    // Read before the video memory, because the last branch below falls back on this figure.
    f.systemMemoryBytes = SystemMemoryBytes();

    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        constexpr GLenum kDedicatedKilobytes = 0x9047;  // GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX
        // The value is in kilobytes. Widening comes before the multiplication: 8388608 KB is 8
        // GiB, which would overflow 32 bits. A negative reading counts as 0 instead of wrapping.
        f.videoMemoryBytes = static_cast<std::uint64_t>(std::max(0, GLInteger(kDedicatedKilobytes))) * 1024u;
        f.unifiedMemory = false;
        f.videoMemorySource = GLVideoMemorySource::NvidiaMemoryInfo;
    } else if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        constexpr GLenum kTextureFreeMemory = 0x87FC;  // TEXTURE_FREE_MEMORY_ATI: 4 values, total free first
        // The query writes four integers, so the array must have room for all of them even though
        // only the first is used. That one is the memory free at this moment, not the size of the
        // card.
        GLint values[4] = {};
        glGetIntegerv(kTextureFreeMemory, values);
        f.videoMemoryBytes = static_cast<std::uint64_t>(std::max(0, values[0])) * 1024u;
        f.unifiedMemory = false;
        f.videoMemorySource = GLVideoMemorySource::AtiMemInfo;
    } else {
        // No query (software rasterisers, most integrated parts): the GPU
        // draws from system memory, so that is the figure to budget with.
        f.videoMemoryBytes = f.systemMemoryBytes;
        f.unifiedMemory = true;
        f.videoMemorySource = GLVideoMemorySource::SystemMemory;
    }
}

GLMachineFigures GLDevice::Figures() const {
    std::lock_guard lock(figuresMutex_);
    // Overrides are applied to a copy on each call. measured_ keeps the real values, so clearing
    // the overrides brings them back.
    return ApplyFigureOverrides(measured_, overrides_);
}

void GLDevice::SetFigureOverrides(const GLFigureOverrides& overrides) {
    std::lock_guard lock(figuresMutex_);
    // Replaces the whole set: an override missing from the new one no longer applies.
    overrides_ = overrides;
}

GLFormatCapabilities GLDevice::FormatCapabilities(std::int32_t format) const noexcept {
    if (!GLFormatTable::IsValid(format)) {
        return GLFormatCapabilities{};
    }
    {
        // Only the overrides need the lock, as they can change at any time. The table formats_ is
        // filled during set-up and only read afterwards.
        std::lock_guard lock(figuresMutex_);
        const auto overridden = overrides_.formatCapabilities.find(format);
        if (overridden != overrides_.formatCapabilities.end()) {
            return overridden->second;
        }
    }
    return formats_[static_cast<std::size_t>(format)];
}

std::shared_ptr<GLDeferredContext> GLDevice::CreateDeferredContext() {
    // Takes no lock, since a deferred context records without touching GL.
    return std::make_shared<GLDeferredContext>();
}

std::shared_ptr<GLTexture> GLDevice::CreateTexture(const GLTextureDesc& requested,
                                                   std::span<const GLSubresourceData> levels) {
    GLTextureDesc desc = requested;
    const GLFormatInfo& info = GLFormatTable::Info(desc.format);
    const bool oneDimensional = desc.dimension == GLTextureDimension::Texture1D;
    // The caller's height is ignored for one-dimensional textures, so the size check and the level
    // count below see 1.
    if (oneDimensional) {
        desc.height = 1;
    }
    // The limit is the measured one, not the overridden figure that Figures may report, because
    // the driver has to accept the size.
    if (desc.width <= 0 || desc.height <= 0 || desc.width > measured_.maxTextureSize ||
        desc.height > measured_.maxTextureSize || desc.mipLevels < 0) {
        throw GLFailure(GLFailureCode::InvalidArgument, "texture size " + std::to_string(desc.width) + " x " +
                                                            std::to_string(desc.height) + " is not possible");
    }
    const std::int32_t fullChain = FullChainLevels(desc.width, desc.height);
    // Zero asks for the full chain and a larger request is cut to it: for 256 x 64, both 0 and 12
    // become 9.
    desc.mipLevels = desc.mipLevels == 0 ? fullChain : std::min(desc.mipLevels, fullChain);

    std::lock_guard lock(*mutex_);
    if (desc.usage == GLUsage::Staging) {
        if (!desc.cpuRead || desc.bind.renderTarget || desc.bind.shaderResource || desc.mipLevels != 1 ||
            !levels.empty()) {
            throw GLFailure(GLFailureCode::InvalidArgument,
                            "a staging texture has one level, no bindings and CPU read access");
        }
        // A staging texture is a buffer and not a GL texture: name_ is not set and pixels are laid
        // out in packed rows. Three pixels of 4 bytes give a row pitch of 12.
        std::shared_ptr<GLTexture> texture(new GLTexture(desc, reaper_));
        texture->stagingRowPitch_ = static_cast<std::uint64_t>(desc.width) * info.bytesPerPixel;
        const std::uint64_t size = texture->stagingRowPitch_ * static_cast<std::uint64_t>(desc.height);
        glCreateBuffers(1, &texture->stagingBuffer_);
        glNamedBufferStorage(texture->stagingBuffer_, static_cast<GLsizeiptr>(size), nullptr,
                             GL_MAP_READ_BIT | GL_CLIENT_STORAGE_BIT);
        return texture;
    }
    if (desc.usage == GLUsage::Dynamic || (desc.usage == GLUsage::Immutable && levels.empty())) {
        throw GLFailure(GLFailureCode::InvalidArgument,
                        "textures are Default, Staging or Immutable with data");
    }
    // Asked through FormatCapabilities, so an override applies here as well. That call takes
    // figuresMutex_ while mutex_ is held, so code holding figuresMutex_ must not wait for mutex_.
    if (desc.bind.renderTarget && !FormatCapabilities(desc.format).renderTarget) {
        throw GLFailure(GLFailureCode::Unsupported,
                        "pixel format " + std::to_string(desc.format) + " cannot be a render target");
    }

    std::shared_ptr<GLTexture> texture(new GLTexture(desc, reaper_));
    const GLenum target = oneDimensional ? GL_TEXTURE_1D : GL_TEXTURE_2D;
    // The name is stored in the owning object at once, so a throw further down does not leave it
    // without an owner.
    glCreateTextures(target, 1, &texture->name_);
    // Empties GL's queue of earlier errors, so that the check after the allocation does not report
    // an old one as running out of memory.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (oneDimensional) {
        glTextureStorage1D(texture->name_, desc.mipLevels, info.internalFormat, desc.width);
    } else {
        glTextureStorage2D(texture->name_, desc.mipLevels, info.internalFormat, desc.width, desc.height);
    }
    if (glGetError() == GL_OUT_OF_MEMORY) {
        throw GLFailure(GLFailureCode::OutOfMemory, "no memory for a texture");
    }
    // Integer formats cannot be filtered. With a linear filter such a texture would be incomplete
    // and could not be sampled properly.
    const bool filtered = !info.integer;
    glTextureParameteri(texture->name_, GL_TEXTURE_MIN_FILTER,
                        filtered ? (desc.mipLevels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST);
    glTextureParameteri(texture->name_, GL_TEXTURE_MAG_FILTER, filtered ? GL_LINEAR : GL_NEAREST);
    glTextureParameteri(texture->name_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTextureParameteri(texture->name_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (info.alphaOnly) {
        const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
        glTextureParameteriv(texture->name_, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // GL by default expects rows to start at multiples of 4 bytes. A packed row of 3 one-byte
    // pixels would then be read as 4 bytes long, skewing the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Data for levels beyond the chain is ignored. A level without data keeps its storage, but its
    // contents stay undefined until something fills it.
    for (std::size_t level = 0; level < levels.size() && level < static_cast<std::size_t>(desc.mipLevels);
         ++level) {
        const GLSubresourceData& data = levels[level];
        if (data.data == nullptr) {
            continue;
        }
        uploads_.CountTextureUpload();
        const auto width = std::max(1, desc.width >> level);
        const auto height = std::max(1, desc.height >> level);
        const std::uint64_t rowPitch =
            data.rowPitch != 0 ? data.rowPitch : static_cast<std::uint64_t>(width) * info.bytesPerPixel;
        // GL takes the row length in pixels, not bytes: a pitch of 64 bytes at 4 bytes per pixel
        // becomes 16. The pitch must therefore be a whole number of pixels, as the division drops
        // any remainder.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowPitch / info.bytesPerPixel));
        if (oneDimensional) {
            glTextureSubImage1D(texture->name_, static_cast<GLint>(level), 0, width, info.pixelFormat,
                                info.pixelType, data.data);
        } else {
            glTextureSubImage2D(texture->name_, static_cast<GLint>(level), 0, 0, width, height,
                                info.pixelFormat, info.pixelType, data.data);
        }
    }
    // The row length is context-wide state. Left set, it would apply to the next upload, whose
    // rows may be of another length.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return texture;
}

std::shared_ptr<GLBuffer> GLDevice::CreateBuffer(const GLBufferDesc& desc, const void* initialData) {
    // Constant buffers come in blocks of 16 bytes, the size of a four-component vector: 32 bytes
    // pass, 20 are refused. The checks need no GL and so run before the lock.
    if (desc.byteWidth == 0 || (desc.usage == GLUsage::Immutable && initialData == nullptr) ||
        desc.usage == GLUsage::Staging || (desc.kind == GLBufferKind::Constant && desc.byteWidth % 16 != 0)) {
        throw GLFailure(GLFailureCode::InvalidArgument,
                        "buffer of " + std::to_string(desc.byteWidth) + " bytes cannot be made as described");
    }
    std::lock_guard lock(*mutex_);
    std::shared_ptr<GLBuffer> buffer(new GLBuffer(desc, reaper_));
    glCreateBuffers(1, &buffer->name_);
    while (glGetError() != GL_NO_ERROR) {
    }
    const auto size = static_cast<GLsizeiptr>(desc.byteWidth);
    if (initialData != nullptr) {
        uploads_.CountBufferUpload();
    }
    if (desc.usage == GLUsage::Immutable) {
        // With no storage flags, the client can neither map nor rewrite the buffer afterwards, so
        // the initial data is final.
        glNamedBufferStorage(buffer->name_, size, initialData, 0);
    } else {
        // Mutable storage, so a write-discard upload can orphan it.
        glNamedBufferData(buffer->name_, size, initialData,
                          desc.usage == GLUsage::Dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    }
    if (glGetError() == GL_OUT_OF_MEMORY) {
        throw GLFailure(GLFailureCode::OutOfMemory, "no memory for a buffer");
    }
    return buffer;
}

std::shared_ptr<GLSamplerState> GLDevice::CreateSamplerState(const GLSamplerDesc& desc) {
    std::lock_guard lock(*mutex_);
    std::shared_ptr<GLSamplerState> sampler(new GLSamplerState(desc, reaper_));
    const GLuint name = [] {
        GLuint created = 0;
        glCreateSamplers(1, &created);
        return created;
    }();
    sampler->name_ = name;
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, ToGLMinFilter(desc.minFilter, desc.mipFilter));
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER,
                        desc.magFilter == GLFilter::Point ? GL_NEAREST : GL_LINEAR);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, ToGLWrap(desc.addressU));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, ToGLWrap(desc.addressV));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, ToGLWrap(desc.addressW));
    glSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, desc.borderColor.data());
    glSamplerParameterf(name, GL_TEXTURE_LOD_BIAS, desc.mipLodBias);
    glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, desc.minLod);
    glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, desc.maxLod);
    // The setting exists only with the extension, and GL raises an error without it. A request of
    // 0 or 1 leaves GL's default, which is no anisotropy.
    if (desc.maxAnisotropy > 1 && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
        glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(desc.maxAnisotropy));
    }
    return sampler;
}

std::shared_ptr<GLBlendState> GLDevice::CreateBlendState(const GLBlendDesc& desc) {
    // Blend states, like rasterizer states and input layouts, are plain descriptions without a GL
    // name, so no lock or reaper is involved.
    return std::make_shared<GLBlendState>(desc);
}

std::shared_ptr<GLRasterizerState> GLDevice::CreateRasterizerState(const GLRasterizerDesc& desc) {
    return std::make_shared<GLRasterizerState>(desc);
}

std::shared_ptr<GLInputLayout> GLDevice::CreateInputLayout(std::vector<GLInputElementDesc> elements) {
    return std::make_shared<GLInputLayout>(std::move(elements));
}

GLShaderCompileResult GLDevice::CompileShader(GLShaderStage stage, std::string_view source) {
    return Compile(stage, source, false);
}

GLShaderCompileResult GLDevice::CompileShaderForFirstUse(GLShaderStage stage, std::string_view source) {
    return Compile(stage, source, true);
}

GLShaderCompileResult GLDevice::Compile(GLShaderStage stage, std::string_view source, bool forFirstUse) {
    // The stage letter leads the key, so the same source compiled for both stages gets two
    // entries. forFirstUse is not part of it: a kept result serves either kind of request.
    std::string key(1, stage == GLShaderStage::Vertex ? 'v' : 'f');
    key.append(source);
    std::lock_guard lock(*mutex_);
    // A lost device's programs go with it; it compiles afresh (and keeps nothing).
    const bool lost = simulatedLoss_.load() || latchedReset_.load() != GLResetStatus::NoError;
    if (lost) {
        ForgetKeptPrograms();
    } else if (auto kept = keptByKey_.find(key); kept != keptByKey_.end()) {
        // Moves the entry to the front without copying it. Splicing keeps list iterators valid, so
        // the one stored in keptByKey_ still fits.
        keptPrograms_.splice(keptPrograms_.begin(), keptPrograms_, kept->second);
        return kept->second->result;
    }
    bool linked = false;
    GLShaderCompileResult result;
    // Skips the stage letter. Going through key also supplies the terminating zero that a
    // string_view does not promise.
    const GLuint program = GLShader::CreateProgram(stage, key.c_str() + 1, linked, result.log);
    programsCompiled_.fetch_add(1);
    if (program == 0) {
        result.log = "the shader program could not be created";
        return result;
    }
    // Failures are not kept, so the same faulty source is compiled again on the next request.
    if (!linked) {
        glDeleteProgram(program);
        if (result.log.empty()) {
            result.log = "the shader failed to compile";
        }
        return result;
    }
    // The program has served to check the source and is deleted. The shader is given the source
    // text in its place, whereas the other branch hands over the finished program.
    if (forFirstUse) {
        glDeleteProgram(program);
        result.shader = std::shared_ptr<GLShader>(new GLShader(stage, key.substr(1), reaper_));
    } else {
        result.shader = std::shared_ptr<GLShader>(new GLShader(stage, program, reaper_));
    }
    if (!lost) {
        keptPrograms_.push_front(KeptProgram{std::move(key), result});
        // key was moved into the list the line before, so the text has to be read back from the
        // new front entry.
        keptByKey_.emplace(keptPrograms_.front().key, keptPrograms_.begin());
        if (keptPrograms_.size() > kKeptPrograms) {
            // The back entry is the one unused for longest. Its map entry goes first, while the
            // key is still there to look it up. Callers holding that shader keep it alive.
            keptByKey_.erase(keptPrograms_.back().key);
            keptPrograms_.pop_back();
        }
    }
    return result;
}

// The callers hold mutex_. The map goes first because its iterators point into the list.
void GLDevice::ForgetKeptPrograms() {
    keptByKey_.clear();
    keptPrograms_.clear();
}

GLResetStatus GLDevice::ResetStatus() {
    if (simulatedLoss_.load()) {
        return GLResetStatus::UnknownReset;
    }
    // Without a robust context the driver has no reset to report, so the answer comes without a GL
    // call or the lock.
    if (!measured_.robustness) {
        return GLResetStatus::NoError;
    }
    // Once a reset has been seen, later calls answer from here and no longer wait for the context.
    const GLResetStatus latched = latchedReset_.load();
    if (latched != GLResetStatus::NoError) {
        return latched;
    }
    std::lock_guard lock(*mutex_);
    GLResetStatus status = GLResetStatus::NoError;
    switch (glGetGraphicsResetStatus()) {
        case GL_GUILTY_CONTEXT_RESET:
            status = GLResetStatus::GuiltyReset;
            break;
        case GL_INNOCENT_CONTEXT_RESET:
            status = GLResetStatus::InnocentReset;
            break;
        case GL_UNKNOWN_CONTEXT_RESET:
            status = GLResetStatus::UnknownReset;
            break;
        default:
            break;
    }
    // A context that was reset stays unusable even after the driver stops
    // reporting it.
    if (status != GLResetStatus::NoError) {
        latchedReset_.store(status);
    }
    return status;
}

void GLDevice::ReceiveDebugMessage(GLDebugMessage message) noexcept {
    const bool isError = message.isError;
    if (isError) {
        // Counted before anything that can fail, so the total is right even when the text cannot
        // be kept.
        debugErrors_.fetch_add(1);
    }
    try {
        std::string line = std::string(isError ? "GL error " : "GL message ") + std::to_string(message.id) +
                           ": " + message.text;
        if (line.empty() || line.back() != '\n') {
            line += '\n';
        }
        if (!isError) {
            std::uint32_t seen = 0;
            {
                // The lock covers only the table and is released before the line is written out.
                std::lock_guard lock(debugMutex_);
                // Remarks that name changing objects would grow the table without end.
                if (remarksSeen_.size() >= 1024 && !remarksSeen_.contains(message.text)) {
                    // Counting starts afresh for all remarks, so one that had gone quiet can show
                    // up again.
                    remarksSeen_.clear();
                }
                seen = ++remarksSeen_[message.text];
            }
            // With three copies shown, sightings 1 to 3 are written in full, the 4th becomes the
            // notice below, and from the 5th on nothing is written. Remarks are told apart by
            // text, not by id.
            if (seen > kRemarkCopiesShown + 1) {
                return;
            }
            if (seen == kRemarkCopiesShown + 1) {
                line = "GL message " + std::to_string(message.id) +
                       " comes again; its further copies are not shown\n";
            }
        }
        DebugOutput::Write(line);
        if (isError) {
            std::lock_guard lock(debugMutex_);
            // Keeps the latest 16 errors, oldest first: the 17th pushes out the first.
            if (recentErrors_.size() == kRecentErrorsKept) {
                recentErrors_.erase(recentErrors_.begin());
            }
            recentErrors_.push_back(std::move(message));
        }
    } catch (const std::exception&) {
        // Reporting must never fail the GL call that caused the message.
        DebugOutput::Write("A GL debug message could not be kept\n");
    }
}

std::vector<GLDebugMessage> GLDevice::RecentDebugErrors() const {
    std::lock_guard lock(debugMutex_);
    // The copy is made under the lock, so the caller can read it while new messages arrive.
    return recentErrors_;
}

}  // namespace tamborelle::platform
