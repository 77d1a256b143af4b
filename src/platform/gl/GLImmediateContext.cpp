// The immediate device context over GL 4.5 (direct state access). Every setter
// compares with the bound state first; derived GL state (blending per draw
// buffer, scissor test, framebuffers) is compared with what was last applied.
#include "platform/gl/GLImmediateContext.h"
#include "platform/gl/GLUploadCounter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <type_traits>

#include "platform/gl/GLCommandList.h"
#include "platform/gl/GLContextMutex.h"
#include "platform/gl/GLFailure.h"
#include "platform/gl/GLFormatTable.h"

namespace tamborelle::platform {
namespace {

// Colour and alpha factors go through this one mapping: ApplyBlend calls it four times for a draw
// buffer, for source and destination colour and for source and destination alpha.
GLenum ToGL(GLBlendFactor factor) {
    switch (factor) {
        case GLBlendFactor::Zero:
            return GL_ZERO;
        case GLBlendFactor::One:
            return GL_ONE;
        case GLBlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case GLBlendFactor::InvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case GLBlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case GLBlendFactor::InvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case GLBlendFactor::DestAlpha:
            return GL_DST_ALPHA;
        case GLBlendFactor::InvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case GLBlendFactor::DestColor:
            return GL_DST_COLOR;
        case GLBlendFactor::InvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
        case GLBlendFactor::SrcAlphaSaturate:
            return GL_SRC_ALPHA_SATURATE;
        // This factor and its inverse read the constant colour that ApplyBlend sends with
        // glBlendColor. GL keeps one such colour for the whole context, not one for each draw
        // buffer.
        case GLBlendFactor::BlendFactor:
            return GL_CONSTANT_COLOR;
        case GLBlendFactor::InvBlendFactor:
            return GL_ONE_MINUS_CONSTANT_COLOR;
        // The Src1 factors take the second colour the fragment shader writes for the same draw
        // buffer (dual-source blending).
        case GLBlendFactor::Src1Color:
            return GL_SRC1_COLOR;
        case GLBlendFactor::InvSrc1Color:
            return GL_ONE_MINUS_SRC1_COLOR;
        case GLBlendFactor::Src1Alpha:
            return GL_SRC1_ALPHA;
        case GLBlendFactor::InvSrc1Alpha:
            return GL_ONE_MINUS_SRC1_ALPHA;
    }
    // A value no case names, such as a stray integer cast to the enum, becomes factor one, so GL
    // never receives an invalid enumerant.
    return GL_ONE;
}

GLenum ToGL(GLBlendOp op) {
    switch (op) {
        case GLBlendOp::Add:
            return GL_FUNC_ADD;
        case GLBlendOp::Subtract:
            return GL_FUNC_SUBTRACT;
        case GLBlendOp::RevSubtract:
            return GL_FUNC_REVERSE_SUBTRACT;
        case GLBlendOp::Min:
            return GL_MIN;
        case GLBlendOp::Max:
            return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLenum ToGL(GLPrimitiveTopology topology) {
    switch (topology) {
        case GLPrimitiveTopology::PointList:
            return GL_POINTS;
        case GLPrimitiveTopology::LineList:
            return GL_LINES;
        case GLPrimitiveTopology::LineStrip:
            return GL_LINE_STRIP;
        case GLPrimitiveTopology::TriangleList:
            return GL_TRIANGLES;
        case GLPrimitiveTopology::TriangleStrip:
        // Draw returns before it converts an undefined topology, so this case never reaches GL
        // from there.
        case GLPrimitiveTopology::Undefined:
            return GL_TRIANGLE_STRIP;
    }
    return GL_TRIANGLE_STRIP;
}

// Only glCopyImageSubData needs this, as it takes a target beside each texture name; the direct
// state access calls work from the name alone. Whatever is not 1D is treated as 2D.
GLenum TextureTarget(const GLTexture& texture) {
    return texture.Desc().dimension == GLTextureDimension::Texture1D ? GL_TEXTURE_1D : GL_TEXTURE_2D;
}

// Each level halves the one above, rounded down, and never falls below 1: a size of 20 gives 2 at
// level 3 (20 >> 3) and 1 at level 5, where the shift alone would give 0. The level must be below
// 32, the width of the shifted type.
std::uint32_t LevelSize(std::int32_t size, std::uint32_t level) {
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(size) >> level);
}

// Stands in for a null rasterizer state. ApplyRasterizer takes a reference to it, so it has to
// outlive that call.
const GLRasterizerDesc kDefaultRasterizer{};

}  // namespace

// Makes GL calls at once, so the context must already be current on this thread. One vertex array
// and one program pipeline are created and stay bound for the life of the context; later setters
// edit these two objects by name instead of binding others. The rest brings GL and the "applied"
// records to the same starting point.
GLImmediateContext::GLImmediateContext(GLContextMutex& mutex, GLUploadCounter* uploads)
    : mutex_(mutex), uploads_(uploads) {
    glCreateVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glCreateProgramPipelines(1, &pipeline_);
    glBindProgramPipeline(pipeline_);
    // Row 0 of every target is its top row and depth runs 0 to 1, so
    // coordinates, viewports and scissor rectangles need no flipping.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // sRGB targets encode on write, as sRGB render-target views do.
    glEnable(GL_FRAMEBUFFER_SRGB);
    // FramebufferFor attaches colour textures only, so there is nothing for a depth or stencil
    // test to work on. Dithering is on by default in GL and could change the values written.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DITHER);
    // GL's own defaults (no culling, counter-clockwise front faces) differ
    // from the cleared state: bring them in line.
    appliedRasterizer_ = GLRasterizerDesc{GLFillMode::Solid, GLCullMode::None, true, true, false};
    // Sends only the fields in which the default state differs from the record just filled in,
    // then stores the default state as applied.
    ApplyRasterizer();
    for (std::uint32_t i = 0; i < kGLBoundRenderTargets; ++i) {
        // GL starts with all colour writes enabled, and the record has to say so. ApplyBlend makes
        // a call only where the wanted value differs from the record, so a record that disagreed
        // with GL would suppress a call that is needed.
        appliedBlend_[i].writeMask = kGLColorWriteAll;
    }
    // GL's own starting blend colour is (0, 0, 0, 0), so call and record are set together here;
    // changing one without the other would make the comparison in ApplyBlend wrong.
    glBlendColor(1.0f, 1.0f, 1.0f, 1.0f);
    appliedBlendFactor_ = {1.0f, 1.0f, 1.0f, 1.0f};
}

// Makes no GL calls of its own: the GL names are freed by ReleaseGLObjects, which has to run
// earlier, while the context is still current.
GLImmediateContext::~GLImmediateContext() = default;

// Drops the references to the bound objects and deletes what this class created itself. Nothing is
// unbound through the setters, so GL and the records no longer describe a usable context: with the
// vertex array and pipeline gone, no state may be set and nothing drawn afterwards. A second call
// does no harm, since the maps are empty and GL ignores deletion of name 0.
void GLImmediateContext::ReleaseGLObjects() {
    state_ = GLPipelineState{};
    mapped_.clear();
    for (const auto& [key, framebuffer] : framebuffers_) {
        glDeleteFramebuffers(1, &framebuffer);
    }
    framebuffers_.clear();
    // GL falls back to framebuffer 0 when the bound one is deleted, so the record follows.
    boundFramebuffer_ = 0;
    // The pair is created together, on the first GenerateMipsInRect that needs it, so the first
    // name answers for both.
    if (mipFramebuffers_[0] != 0) {
        glDeleteFramebuffers(2, mipFramebuffers_.data());
        mipFramebuffers_ = {0, 0};
    }
    glDeleteProgramPipelines(1, &pipeline_);
    glDeleteVertexArrays(1, &vertexArray_);
    pipeline_ = 0;
    vertexArray_ = 0;
}

// The methods calling this change state_, the applied records and the maps without taking a lock
// themselves; they rely on the caller holding the context mutex on this thread. The second check
// is a plain assert and disappears when NDEBUG is defined.
void GLImmediateContext::AssertHeld() const {
    // The currency check first: where it is built, it names both threads.
    mutex_.RequireCurrentHere("The immediate device context");
    assert(mutex_.IsHeldByCurrentThread());
}

// ---- output merger ------------------------------------------------------------------------------

void GLImmediateContext::SetRenderTargets(std::span<const std::shared_ptr<GLTexture>> targets) {
    AssertHeld();
    // The whole set is replaced: slots past the end of the given span become empty, so passing one
    // target also unbinds the others. A null or unsuitable entry leaves a gap in its own slot and
    // does not shift those after it, because the slot number is the shader output number.
    std::array<std::shared_ptr<GLTexture>, kGLBoundRenderTargets> next{};
    for (std::size_t i = 0; i < targets.size() && i < kGLBoundRenderTargets; ++i) {
        // Only render-target textures can be bound for output.
        if (targets[i] != nullptr && targets[i]->IsRenderTarget()) {
            next[i] = targets[i];
        }
    }
    if (next == state_.renderTargets) {
        ++stats_.skippedBindings;
        return;
    }
    state_.renderTargets = std::move(next);
    ApplyRenderTargets();
}

// With no target at all framebuffer 0 is bound, and Draw takes that as nothing to draw into. The
// bind is skipped when the framebuffer found is already bound.
void GLImmediateContext::ApplyRenderTargets() {
    const bool any = std::any_of(state_.renderTargets.begin(), state_.renderTargets.end(),
                                 [](const auto& target) { return target != nullptr; });
    std::array<const GLTexture*, kGLBoundRenderTargets> targets{};
    for (std::size_t i = 0; i < kGLBoundRenderTargets; ++i) {
        targets[i] = state_.renderTargets[i].get();
    }
    const unsigned int framebuffer = any ? FramebufferFor(targets) : 0;
    if (framebuffer != boundFramebuffer_) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        boundFramebuffer_ = framebuffer;
        ++stats_.glStateCalls;
    }
}

// Returns the cached framebuffer for this combination of textures, or builds it once. The key
// holds the serials in slot order with 0 for an empty slot: targets with serials 7, none and 9
// give {7, 0, 9}, a different entry from {9, 0, 7}. Serials are used because GL may hand out the
// name of a deleted texture again, which would make an old framebuffer match a new texture.
// Entries stay until ForgetTexture or ReleaseGLObjects removes them.
unsigned int GLImmediateContext::FramebufferFor(
    const std::array<const GLTexture*, kGLBoundRenderTargets>& targets) {
    std::array<std::uint64_t, kGLBoundRenderTargets> key{};
    for (std::size_t i = 0; i < kGLBoundRenderTargets; ++i) {
        key[i] = targets[i] != nullptr ? targets[i]->Serial() : 0;
    }
    if (auto it = framebuffers_.find(key); it != framebuffers_.end()) {
        return it->second;
    }
    unsigned int framebuffer = 0;
    glCreateFramebuffers(1, &framebuffer);
    // A new framebuffer object writes output 0 only, so the outputs must be listed explicitly.
    // Output i goes to attachment i, and GL_NONE discards what the shader writes for an empty
    // slot. The list belongs to the framebuffer object, so setting it at creation is enough.
    std::array<GLenum, kGLBoundRenderTargets> drawBuffers{};
    for (std::size_t i = 0; i < kGLBoundRenderTargets; ++i) {
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        if (targets[i] != nullptr) {
            // Rendering goes to mip level 0; the lower levels are filled by GenerateMips or
            // GenerateMipsInRect.
            glNamedFramebufferTexture(framebuffer, attachment, targets[i]->GLName(), 0);
            drawBuffers[i] = attachment;
        } else {
            drawBuffers[i] = GL_NONE;
        }
    }
    glNamedFramebufferDrawBuffers(framebuffer, static_cast<GLsizei>(kGLBoundRenderTargets),
                                  drawBuffers.data());
    framebuffers_.emplace(key, framebuffer);
    ++stats_.framebuffersMade;
    return framebuffer;
}

// ClearRenderTarget clears draw buffer 0, so the target has to sit at attachment 0 whatever slot
// it is bound to. When it is the only bound target and in slot 0, the bound framebuffer already
// fits. Otherwise, say for a target bound in slot 1, a framebuffer holding it alone is looked up
// or made; the draw binding does not change.
unsigned int GLImmediateContext::ClearFramebufferFor(const GLTexture& target) {
    if (state_.renderTargets[0] != nullptr && state_.renderTargets[0]->Serial() == target.Serial() &&
        state_.renderTargets[1] == nullptr && state_.renderTargets[2] == nullptr) {
        return boundFramebuffer_;
    }
    return FramebufferFor({&target, nullptr, nullptr});
}

// One texture can be part of several cached framebuffers, for example {7, 0, 0} and {7, 9, 0}, so
// the whole map is walked. The serial must not be 0, as that would match every key with an empty
// slot. The caller needs the context current, because GL objects are deleted here.
void GLImmediateContext::ForgetTexture(std::uint64_t serial) {
    for (auto it = framebuffers_.begin(); it != framebuffers_.end();) {
        if (std::find(it->first.begin(), it->first.end(), serial) != it->first.end()) {
            if (it->second == boundFramebuffer_) {
                // Rebinding and resetting the record first keeps the two in step, so the next
                // ApplyRenderTargets compares with what GL really has bound.
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                boundFramebuffer_ = 0;
            }
            glDeleteFramebuffers(1, &it->second);
            it = framebuffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void GLImmediateContext::SetViewports(std::span<const GLViewport> viewports) {
    AssertHeld();
    // Viewports beyond the available slots are dropped without an error.
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(viewports.size(), kGLViewportSlots));
    if (count == state_.viewportCount &&
        std::equal(viewports.begin(), viewports.begin() + count, state_.viewports.begin())) {
        ++stats_.skippedBindings;
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const GLViewport& v = viewports[i];
        // Slots at or past the old count are sent even if the stored value is equal, because the
        // stored value there is only the reset made below. Going from two viewports to one and
        // back to two therefore sends slot 1 again.
        if (i >= state_.viewportCount || !(state_.viewports[i] == v)) {
            // GL refuses negative sizes; an empty viewport draws nothing either way.
            glViewportIndexedf(i, v.topLeftX, v.topLeftY, std::max(0.0f, v.width), std::max(0.0f, v.height));
            glDepthRangeIndexed(i, static_cast<double>(v.minDepth), static_cast<double>(v.maxDepth));
            stats_.glStateCalls += 2;
        }
        state_.viewports[i] = v;
    }
    for (std::uint32_t i = count; i < kGLViewportSlots; ++i) {
        // Slots no longer in use are reset in the record only; GL keeps its old values until a
        // later call uses the slot again.
        state_.viewports[i] = GLViewport{};
    }
    state_.viewportCount = count;
}

void GLImmediateContext::SetScissorRects(std::span<const GLRect> rects) {
    AssertHeld();
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(rects.size(), kGLViewportSlots));
    if (count == state_.scissorCount &&
        std::equal(rects.begin(), rects.begin() + count, state_.scissorRects.begin())) {
        ++stats_.skippedBindings;
        return;
    }
    for (std::uint32_t i = 0; i < kGLViewportSlots; ++i) {
        // The full array is rewritten, with empty rectangles past the count. BeginClippedCall and
        // EndClippedCall read these entries, so they must not hold rectangles from an earlier
        // call.
        state_.scissorRects[i] = i < count ? rects[i] : GLRect{};
    }
    state_.scissorCount = count;
    ApplyScissorRects();
}

// Turns edges into origin and size: {10, 20, 110, 70} becomes origin (10, 20) and size 100 x 50. A
// reversed rectangle becomes size 0, since GL refuses a negative one. The rectangles are sent even
// while the scissor test is off, so ApplyRasterizer only has to switch the test on or off.
void GLImmediateContext::ApplyScissorRects() {
    // With the scissor test on and no rectangle set, nothing passes.
    const std::uint32_t count = std::max<std::uint32_t>(1, state_.scissorCount);
    for (std::uint32_t i = 0; i < count; ++i) {
        const GLRect& r = state_.scissorRects[i];
        glScissorIndexed(i, r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
        ++stats_.glStateCalls;
    }
}

// States are compared by pointer, so another object with the same contents passes this check; the
// field comparison in ApplyBlend then keeps it from causing GL calls.
void GLImmediateContext::SetBlendState(std::shared_ptr<GLBlendState> state,
                                       const std::array<float, 4>& blendFactor, std::uint32_t sampleMask) {
    AssertHeld();
    if (state == state_.blendState && blendFactor == state_.blendFactor && sampleMask == state_.sampleMask) {
        ++stats_.skippedBindings;
        return;
    }
    state_.blendState = std::move(state);
    state_.blendFactor = blendFactor;
    state_.sampleMask = sampleMask;
    ApplyBlend();
}

// Compares each draw buffer with what was last sent and issues calls for the differences only. A
// null blend state means a default description. Without independent blending the first entry
// serves all draw buffers, and the other entries of the description are ignored.
void GLImmediateContext::ApplyBlend() {
    const GLBlendDesc defaults{};
    const GLBlendDesc& desc = state_.blendState != nullptr ? state_.blendState->Desc() : defaults;
    for (std::uint32_t i = 0; i < kGLBoundRenderTargets; ++i) {
        const GLRenderTargetBlendDesc& next =
            desc.independentBlend ? desc.renderTarget[i] : desc.renderTarget[0];
        GLRenderTargetBlendDesc& applied = appliedBlend_[i];
        if (next.blendEnable != applied.blendEnable) {
            if (next.blendEnable) {
                glEnablei(GL_BLEND, i);
            } else {
                glDisablei(GL_BLEND, i);
            }
            ++stats_.glStateCalls;
        }
        // Factors are sent even while blending is disabled for the buffer, so turning it on later
        // needs only the enable call.
        if (next.srcBlend != applied.srcBlend || next.destBlend != applied.destBlend ||
            next.srcBlendAlpha != applied.srcBlendAlpha || next.destBlendAlpha != applied.destBlendAlpha) {
            glBlendFuncSeparatei(i, ToGL(next.srcBlend), ToGL(next.destBlend), ToGL(next.srcBlendAlpha),
                                 ToGL(next.destBlendAlpha));
            ++stats_.glStateCalls;
        }
        if (next.blendOp != applied.blendOp || next.blendOpAlpha != applied.blendOpAlpha) {
            glBlendEquationSeparatei(i, ToGL(next.blendOp), ToGL(next.blendOpAlpha));
            ++stats_.glStateCalls;
        }
        // Bits 1, 2, 4 and 8 stand for red, green, blue and alpha: a mask of 7 writes the colour
        // and leaves the stored alpha alone.
        if (next.writeMask != applied.writeMask) {
            glColorMaski(i, (next.writeMask & 1) != 0, (next.writeMask & 2) != 0, (next.writeMask & 4) != 0,
                         (next.writeMask & 8) != 0);
            ++stats_.glStateCalls;
        }
        applied = next;
    }
    // The constant colour is shared by all draw buffers, so it is handled once, outside the loop.
    if (state_.blendFactor != appliedBlendFactor_) {
        glBlendColor(state_.blendFactor[0], state_.blendFactor[1], state_.blendFactor[2],
                     state_.blendFactor[3]);
        appliedBlendFactor_ = state_.blendFactor;
        ++stats_.glStateCalls;
    }
}

void GLImmediateContext::SetRasterizerState(std::shared_ptr<GLRasterizerState> state) {
    AssertHeld();
    if (state == state_.rasterizerState) {
        ++stats_.skippedBindings;
        return;
    }
    state_.rasterizerState = std::move(state);
    ApplyRasterizer();
}

// Sends only the fields that differ from the last applied description. A null state means the
// default one, so unbinding a state also resets GL.
void GLImmediateContext::ApplyRasterizer() {
    const GLRasterizerDesc& next =
        state_.rasterizerState != nullptr ? state_.rasterizerState->Desc() : kDefaultRasterizer;
    GLRasterizerDesc& applied = appliedRasterizer_;
    if (next.fillMode != applied.fillMode) {
        glPolygonMode(GL_FRONT_AND_BACK, next.fillMode == GLFillMode::Solid ? GL_FILL : GL_LINE);
        ++stats_.glStateCalls;
    }
    // Any change to a culling mode sets the face again, so after a spell with culling off the face
    // left in GL does not matter.
    if (next.cullMode != applied.cullMode) {
        if (next.cullMode == GLCullMode::None) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(next.cullMode == GLCullMode::Front ? GL_FRONT : GL_BACK);
        }
        ++stats_.glStateCalls;
    }
    if (next.frontCounterClockwise != applied.frontCounterClockwise) {
        // The upper-left origin flips window y, so GL's winding is the
        // winding seen on the screen.
        glFrontFace(next.frontCounterClockwise ? GL_CCW : GL_CW);
        ++stats_.glStateCalls;
    }
    // The two settings are opposites: with depth clipping off, geometry beyond the near and far
    // planes is kept and its depth clamped to the range.
    if (next.depthClipEnable != applied.depthClipEnable) {
        if (next.depthClipEnable) {
            glDisable(GL_DEPTH_CLAMP);
        } else {
            glEnable(GL_DEPTH_CLAMP);
        }
        ++stats_.glStateCalls;
    }
    // BeginClippedCall, ClearRenderTarget and GenerateMipsInRect switch the scissor test for a
    // moment without touching this record, and read the record to decide what to restore. They
    // must leave GL as the record says, or the comparison here would skip a needed call.
    if (next.scissorEnable != applied.scissorEnable) {
        if (next.scissorEnable) {
            glEnable(GL_SCISSOR_TEST);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        ++stats_.glStateCalls;
    }
    applied = next;
}

// ---- shader stages ------------------------------------------------------------------------------

void GLImmediateContext::SetVertexShader(std::shared_ptr<GLShader> shader) {
    AssertHeld();
    if (shader == state_.vertexShader) {
        ++stats_.skippedBindings;
        return;
    }
    // Replaces the vertex stage of the pipeline and leaves the fragment stage alone; program 0
    // empties the stage. The pointer is moved into the state only afterwards, because the move
    // would leave it null for this call.
    glUseProgramStages(pipeline_, GL_VERTEX_SHADER_BIT, shader != nullptr ? shader->GLProgram() : 0);
    ++stats_.glStateCalls;
    state_.vertexShader = std::move(shader);
}

// Works like SetVertexShader on the other stage of the same pipeline, so either shader can change
// without relinking or rebinding its partner.
void GLImmediateContext::SetPixelShader(std::shared_ptr<GLShader> shader) {
    AssertHeld();
    if (shader == state_.pixelShader) {
        ++stats_.skippedBindings;
        return;
    }
    glUseProgramStages(pipeline_, GL_FRAGMENT_SHADER_BIT, shader != nullptr ? shader->GLProgram() : 0);
    ++stats_.glStateCalls;
    state_.pixelShader = std::move(shader);
}

void GLImmediateContext::SetPixelShaderResources(std::uint32_t startSlot,
                                                 std::span<const std::shared_ptr<GLTexture>> textures) {
    AssertHeld();
    // Only the slots covered by the span change, unlike SetRenderTargets, which replaces the whole
    // set. Entries past the last slot are dropped; a null entry unbinds its slot.
    for (std::size_t i = 0; i < textures.size() && startSlot + i < kGLShaderResourceSlots; ++i) {
        const std::uint32_t slot = startSlot + static_cast<std::uint32_t>(i);
        if (state_.pixelResources[slot] == textures[i]) {
            ++stats_.skippedBindings;
            continue;
        }
        state_.pixelResources[slot] = textures[i];
        // The slot number is used directly as the GL texture unit. Name 0 clears the unit for
        // every texture target, so the dimension of the texture bound before does not matter.
        glBindTextureUnit(slot, textures[i] != nullptr ? textures[i]->GLName() : 0);
        ++stats_.glStateCalls;
    }
}

void GLImmediateContext::SetPixelShaderSamplers(std::uint32_t startSlot,
                                                std::span<const std::shared_ptr<GLSamplerState>> samplers) {
    AssertHeld();
    for (std::size_t i = 0; i < samplers.size() && startSlot + i < kGLSamplerSlots; ++i) {
        const std::uint32_t slot = startSlot + static_cast<std::uint32_t>(i);
        // A sampler object overrides the sampling settings stored in the texture bound to the same
        // unit, so sampler slot n acts on the texture in slot n. With no sampler the unit falls
        // back to the texture's own settings.
        if (state_.pixelSamplers[slot] == samplers[i]) {
            ++stats_.skippedBindings;
            continue;
        }
        state_.pixelSamplers[slot] = samplers[i];
        glBindSampler(slot, samplers[i] != nullptr ? samplers[i]->GLName() : 0);
        ++stats_.glStateCalls;
    }
}

void GLImmediateContext::SetPixelShaderConstantBuffers(std::uint32_t startSlot,
                                                       std::span<const std::shared_ptr<GLBuffer>> buffers) {
    AssertHeld();
    for (std::size_t i = 0; i < buffers.size() && startSlot + i < kGLConstantBufferSlots; ++i) {
        const std::uint32_t slot = startSlot + static_cast<std::uint32_t>(i);
        if (state_.pixelConstantBuffers[slot] == buffers[i]) {
            ++stats_.skippedBindings;
            continue;
        }
        state_.pixelConstantBuffers[slot] = buffers[i];
        // Binds the whole buffer, whatever its size is at the time of a draw. That is why
        // UploadBuffer can give a buffer fresh storage without binding it here again.
        glBindBufferBase(GL_UNIFORM_BUFFER, slot, buffers[i] != nullptr ? buffers[i]->GLName() : 0);
        ++stats_.glStateCalls;
    }
}

void GLImmediateContext::SetVertexShaderConstantBuffers(std::uint32_t startSlot,
                                                        std::span<const std::shared_ptr<GLBuffer>> buffers) {
    AssertHeld();
    for (std::size_t i = 0; i < buffers.size() && startSlot + i < kGLConstantBufferSlots; ++i) {
        const std::uint32_t slot = startSlot + static_cast<std::uint32_t>(i);
        if (state_.vertexConstantBuffers[slot] == buffers[i]) {
            ++stats_.skippedBindings;
            continue;
        }
        state_.vertexConstantBuffers[slot] = buffers[i];
        // GL has one set of uniform buffer binding points for all shader stages. Vertex slots are
        // moved up by a base so that vertex slot 0 and pixel slot 0 can hold different buffers;
        // the shaders' block bindings have to use the same base.
        glBindBufferBase(GL_UNIFORM_BUFFER, kGLVertexConstantBindingBase + slot,
                         buffers[i] != nullptr ? buffers[i]->GLName() : 0);
        ++stats_.glStateCalls;
    }
}

// ---- input assembly -----------------------------------------------------------------------------

void GLImmediateContext::SetInputLayout(std::shared_ptr<GLInputLayout> layout) {
    AssertHeld();
    if (layout == state_.inputLayout) {
        ++stats_.skippedBindings;
        return;
    }
    state_.inputLayout = std::move(layout);
    ApplyInputLayout();
}

// Rewrites the attribute formats of the one vertex array from the layout. The attribute number is
// the element's position in the layout, so the shader's input locations must follow that order. At
// most 16 elements are used, the number of attributes GL guarantees.
void GLImmediateContext::ApplyInputLayout() {
    std::uint32_t enabled = 0;
    if (state_.inputLayout != nullptr) {
        const auto& elements = state_.inputLayout->Elements();
        for (std::uint32_t i = 0; i < elements.size() && i < 16; ++i) {
            const GLInputElementDesc& element = elements[i];
            if (element.format == GLVertexFormat::UByte4Norm) {
                glVertexArrayAttribFormat(vertexArray_, i, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                                          element.alignedByteOffset);
            } else {
                // Formats other than the normalised byte one are rows of 4-byte floats, so 12
                // bytes give 3 components.
                const GLint components = static_cast<GLint>(GLInputLayout::ByteSize(element.format) / 4);
                glVertexArrayAttribFormat(vertexArray_, i, components, GL_FLOAT, GL_FALSE,
                                          element.alignedByteOffset);
            }
            // Ties the attribute to a buffer slot; SetVertexBuffers fills the slots separately, so
            // layouts and buffers can change in either order. A slot number that is too high is
            // cut to the last slot.
            glVertexArrayAttribBinding(vertexArray_, i,
                                       std::min(element.inputSlot, kGLVertexBufferSlots - 1));
            enabled |= 1u << i;
            stats_.glStateCalls += 2;
        }
    }
    // Compares with the attributes enabled by the previous layout. Going from three elements to
    // two (mask 7 to 3) disables attribute 2 alone, which would otherwise go on fetching from its
    // old slot. A null layout leaves the mask at 0 and disables them all.
    for (std::uint32_t i = 0; i < 16; ++i) {
        const std::uint32_t bit = 1u << i;
        if ((enabled & bit) != (enabledAttributes_ & bit)) {
            if ((enabled & bit) != 0) {
                glEnableVertexArrayAttrib(vertexArray_, i);
            } else {
                glDisableVertexArrayAttrib(vertexArray_, i);
            }
            ++stats_.glStateCalls;
        }
    }
    enabledAttributes_ = enabled;
}

void GLImmediateContext::SetPrimitiveTopology(GLPrimitiveTopology topology) {
    AssertHeld();
    if (topology == state_.topology) {
        ++stats_.skippedBindings;
        return;
    }
    // No GL call is needed: glDrawArrays takes the topology with each draw, and Draw converts the
    // stored value.
    state_.topology = topology;
}

void GLImmediateContext::SetVertexBuffers(std::uint32_t startSlot,
                                          std::span<const GLVertexBufferBinding> buffers) {
    AssertHeld();
    for (std::size_t i = 0; i < buffers.size() && startSlot + i < kGLVertexBufferSlots; ++i) {
        const std::uint32_t slot = startSlot + static_cast<std::uint32_t>(i);
        GLVertexBufferBinding& bound = state_.vertexBuffers[slot];
        const GLVertexBufferBinding& next = buffers[i];
        // Stride and offset belong to the binding in GL, so the same buffer at another offset has
        // to be bound again.
        if (bound.buffer == next.buffer && bound.stride == next.stride && bound.offset == next.offset) {
            ++stats_.skippedBindings;
            continue;
        }
        bound = next;
        glVertexArrayVertexBuffer(vertexArray_, slot, next.buffer != nullptr ? next.buffer->GLName() : 0,
                                  static_cast<GLintptr>(next.offset), static_cast<GLsizei>(next.stride));
        ++stats_.glStateCalls;
    }
}

// ---- work ---------------------------------------------------------------------------------------

void GLImmediateContext::Draw(std::uint32_t vertexCount, std::uint32_t startVertex) {
    AssertHeld();
    // An incomplete state is no error: the draw is counted as skipped and GL is not called. A
    // boundFramebuffer_ of 0 means that no render target is set, so nothing is ever drawn into the
    // default framebuffer from here.
    if (vertexCount == 0 || state_.vertexShader == nullptr || state_.inputLayout == nullptr ||
        state_.topology == GLPrimitiveTopology::Undefined || boundFramebuffer_ == 0) {
        ++stats_.skippedDraws;
        return;
    }
    // The clip is matched against the target in slot 0 only, but it then cuts the output to all
    // bound targets, because the scissor acts before the outputs are written.
    const bool clipped = state_.renderTargets[0] != nullptr && TargetClipped(*state_.renderTargets[0]);
    if (clipped) {
        BeginClippedCall();
    }
    glDrawArrays(ToGL(state_.topology), static_cast<GLint>(startVertex), static_cast<GLsizei>(vertexCount));
    if (clipped) {
        EndClippedCall();
    }
    ++stats_.draws;
}

// Limits later draws and clears on one texture to a rectangle; copies, uploads and reads ignore
// it. Only the serial is kept, so the clip does not keep the texture alive, and a null target
// removes it. GL is not touched until a draw or clear on that target needs the rectangle.
void GLImmediateContext::SetTargetClip(const std::shared_ptr<GLTexture>& target, const GLRect& rect) {
    AssertHeld();
    clipTarget_ = target != nullptr ? target->Serial() : 0;
    clip_ = rect;
}

bool GLImmediateContext::TargetClipped(const GLTexture& target) const {
    // Serial 0 stands for "no clip", hence the first test.
    return clipTarget_ != 0 && target.Serial() == clipTarget_;
}

// Narrows the scissor for one draw; EndClippedCall must follow. Enabling the test affects every
// viewport, so all slots get a rectangle, not only those in use. Neither state_ nor the applied
// records change, which is what lets EndClippedCall restore from them.
void GLImmediateContext::BeginClippedCall() {
    if (!appliedRasterizer_.scissorEnable) {
        glEnable(GL_SCISSOR_TEST);
    }
    for (std::uint32_t i = 0; i < kGLViewportSlots; ++i) {
        GLRect r = clip_;
        // With the state's own scissor test on, both limits must hold, so the rectangles are
        // intersected: a clip of {0, 0, 100, 100} and an own rectangle of {50, 50, 200, 200} give
        // {50, 50, 100, 100}. Disjoint rectangles give a negative size, which becomes 0, and
        // nothing passes. With the test off the clip counts alone.
        if (appliedRasterizer_.scissorEnable) {
            // No rectangle set for a slot lets nothing pass, as without the clip.
            const GLRect own =
                i < std::max<std::uint32_t>(1, state_.scissorCount) ? state_.scissorRects[i] : GLRect{};
            r = {std::max(r.left, own.left), std::max(r.top, own.top), std::min(r.right, own.right),
                 std::min(r.bottom, own.bottom)};
        }
        glScissorIndexed(i, r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    }
    stats_.glStateCalls += kGLViewportSlots;
}

// Puts back the rectangles from state_ for every slot BeginClippedCall overwrote, and turns the
// test off again if the rasterizer state does not want it.
void GLImmediateContext::EndClippedCall() {
    for (std::uint32_t i = 0; i < kGLViewportSlots; ++i) {
        const GLRect& r = state_.scissorRects[i];
        glScissorIndexed(i, r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    }
    if (!appliedRasterizer_.scissorEnable) {
        glDisable(GL_SCISSOR_TEST);
    }
    stats_.glStateCalls += kGLViewportSlots;
}

void GLImmediateContext::ClearRenderTarget(const std::shared_ptr<GLTexture>& target,
                                           const std::array<float, 4>& rgba) {
    AssertHeld();
    if (target == nullptr || !target->IsRenderTarget()) {
        return;
    }
    // In either framebuffer this can return, the target is attachment 0, so the clear, the mask
    // and the scissor below all use index 0.
    const unsigned int framebuffer = ClearFramebufferFor(*target);
    // A clear ignores the scissor test and the write mask; GL applies both,
    // so lift them for the call (the target clip alone cuts it).
    const bool clipped = TargetClipped(*target);
    if (clipped) {
        if (!appliedRasterizer_.scissorEnable) {
            glEnable(GL_SCISSOR_TEST);
        }
        glScissorIndexed(0, clip_.left, clip_.top, std::max(0, clip_.right - clip_.left),
                         std::max(0, clip_.bottom - clip_.top));
    } else if (appliedRasterizer_.scissorEnable) {
        glDisable(GL_SCISSOR_TEST);
    }
    // Testing the applied mask, not the one in the blend state, tells what GL has now. The record
    // keeps its value, so it serves again to restore the mask after the clear.
    if (appliedBlend_[0].writeMask != kGLColorWriteAll) {
        glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    // GL needs the clear call that matches the kind of format: a float clear on an unsigned
    // integer target has undefined results.
    if (GLFormatTable::Info(target->Format()).integer) {
        std::array<GLuint, 4> values{};
        for (std::size_t i = 0; i < 4; ++i) {
            // Converting a negative float to an unsigned integer is undefined in C++, so values at
            // or below 0 are set to 0 first. Fractions are cut off: 3.9 clears to 3.
            values[i] = rgba[i] <= 0.0f ? 0u : static_cast<GLuint>(rgba[i]);
        }
        glClearNamedFramebufferuiv(framebuffer, GL_COLOR, 0, values.data());
    } else {
        glClearNamedFramebufferfv(framebuffer, GL_COLOR, 0, rgba.data());
    }
    if (appliedBlend_[0].writeMask != kGLColorWriteAll) {
        const std::uint8_t mask = appliedBlend_[0].writeMask;
        glColorMaski(0, (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    }
    if (clipped) {
        // Only rectangle 0 was changed for the clear, so only that one is put back.
        const GLRect& r = state_.scissorRects[0];
        glScissorIndexed(0, r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
        if (!appliedRasterizer_.scissorEnable) {
            glDisable(GL_SCISSOR_TEST);
        }
    } else if (appliedRasterizer_.scissorEnable) {
        glEnable(GL_SCISSOR_TEST);
    }
}

void GLImmediateContext::CopySubresourceRegion(const std::shared_ptr<GLTexture>& destination,
                                               std::uint32_t destinationLevel, std::uint32_t x,
                                               std::uint32_t y, const std::shared_ptr<GLTexture>& source,
                                               std::uint32_t sourceLevel, const GLBox* sourceBox) {
    AssertHeld();
    // Requests that cannot be carried out are dropped without an error. Both textures must have
    // the same format because neither path below converts pixels, and a staging texture can be a
    // destination but not a source.
    if (destination == nullptr || source == nullptr || source->IsStaging() ||
        destination->Format() != source->Format() ||
        static_cast<std::int32_t>(sourceLevel) >= source->MipLevels() ||
        static_cast<std::int32_t>(destinationLevel) >= destination->MipLevels()) {
        return;
    }
    const std::uint32_t sourceWidth = LevelSize(source->Width(), sourceLevel);
    const std::uint32_t sourceHeight = LevelSize(source->Height(), sourceLevel);
    const std::uint32_t destinationWidth = LevelSize(destination->Width(), destinationLevel);
    const std::uint32_t destinationHeight = LevelSize(destination->Height(), destinationLevel);
    GLBox box = sourceBox != nullptr ? *sourceBox : GLBox{0, 0, 0, sourceWidth, sourceHeight, 1};
    // Out-of-range regions are clipped to both levels rather than refused.
    box.right = std::min(box.right, sourceWidth);
    box.bottom = std::min(box.bottom, sourceHeight);
    if (box.left >= box.right || box.top >= box.bottom || x >= destinationWidth || y >= destinationHeight) {
        return;
    }
    // The box has been cut to the source, and here the size is cut to the room left in the
    // destination: a box from 10 to 50 copied to x = 80 in a level 100 wide gives min(40, 20) = 20
    // columns. The early return above keeps both subtractions from wrapping below zero.
    const std::uint32_t width = std::min(box.right - box.left, destinationWidth - x);
    const std::uint32_t height = std::min(box.bottom - box.top, destinationHeight - y);

    // A staging texture is read back through its buffer: with a pixel pack buffer bound, GL writes
    // the pixels there and the call need not wait for the GPU. The wait comes when Map makes the
    // buffer readable.
    if (destination->IsStaging()) {
        const GLFormatInfo& info = GLFormatTable::Info(source->Format());
        // The byte position of the first pixel in the buffer, with rows destinationWidth pixels
        // long: x = 3, y = 2 in a level 256 wide with 4 bytes per pixel gives (2 * 256 + 3) * 4 =
        // 2060. The cast makes the product 64 bits wide.
        const std::uint64_t offset = (std::uint64_t(y) * destinationWidth + x) * info.bytesPerPixel;
        const std::uint64_t size = destination->StagingRowPitch() * destinationHeight;
        glBindBuffer(GL_PIXEL_PACK_BUFFER, destination->GLStagingBuffer());
        // GL pads rows to 4 bytes by default, which would shift the rows of narrow one- or
        // two-byte formats.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Makes GL step by a full destination row, so a region narrower than the level still lands
        // in the right columns of each row.
        glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(destinationWidth));
        // Since a pack buffer is bound, the last argument is an offset into it and not an address.
        // The size before it is what remains after that offset; GL refuses a read that would need
        // more.
        glGetTextureSubImage(source->GLName(), static_cast<GLint>(sourceLevel), static_cast<GLint>(box.left),
                             static_cast<GLint>(box.top), 0, static_cast<GLsizei>(width),
                             static_cast<GLsizei>(height), 1, info.pixelFormat, info.pixelType,
                             static_cast<GLsizei>(size - offset),
                             reinterpret_cast<void*>(static_cast<std::uintptr_t>(offset)));
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        // Must be undone: with a pack buffer still bound, a later read into ordinary memory would
        // have its pointer taken as a buffer offset.
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        return;
    }
    // Copies the texels as they are, without a framebuffer, so scissor, write mask, blending and
    // sRGB encoding play no part.
    glCopyImageSubData(source->GLName(), TextureTarget(*source), static_cast<GLint>(sourceLevel),
                       static_cast<GLint>(box.left), static_cast<GLint>(box.top), 0, destination->GLName(),
                       TextureTarget(*destination), static_cast<GLint>(destinationLevel),
                       static_cast<GLint>(x), static_cast<GLint>(y), 0, static_cast<GLsizei>(width),
                       static_cast<GLsizei>(height), 1);
}

void GLImmediateContext::UpdateSubresource(const std::shared_ptr<GLTexture>& destination, std::uint32_t level,
                                           const GLBox* box, const void* data, std::uint64_t rowPitch,
                                           std::uint64_t) {
    AssertHeld();
    if (destination == nullptr || data == nullptr || destination->IsStaging() ||
        static_cast<std::int32_t>(level) >= destination->MipLevels()) {
        return;
    }
    const GLFormatInfo& info = GLFormatTable::Info(destination->Format());
    const std::uint32_t levelWidth = LevelSize(destination->Width(), level);
    const std::uint32_t levelHeight = LevelSize(destination->Height(), level);
    // The data pointer belongs to the region's top left pixel, not to that of the level. Cutting
    // the right and bottom edges leaves that pixel in place, and the row pitch steps over the
    // columns left out.
    GLBox region = box != nullptr ? *box : GLBox{0, 0, 0, levelWidth, levelHeight, 1};
    region.right = std::min(region.right, levelWidth);
    region.bottom = std::min(region.bottom, levelHeight);
    if (region.left >= region.right || region.top >= region.bottom) {
        return;
    }
    const auto width = static_cast<GLsizei>(region.right - region.left);
    const auto height = static_cast<GLsizei>(region.bottom - region.top);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL counts this in pixels, not bytes: a pitch of 1024 with 4 bytes per pixel gives 256. The
    // division rounds down, so the pitch should be a whole number of pixels. A pitch of 0 means
    // tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowPitch / info.bytesPerPixel));
    // Counted after the early returns, so only uploads that really reach GL are included. The
    // counter is optional and may be null.
    if (uploads_ != nullptr) {
        uploads_->CountTextureUpload();
    }
    if (destination->Desc().dimension == GLTextureDimension::Texture1D) {
        glTextureSubImage1D(destination->GLName(), static_cast<GLint>(level), static_cast<GLint>(region.left),
                            width, info.pixelFormat, info.pixelType, data);
    } else {
        glTextureSubImage2D(destination->GLName(), static_cast<GLint>(level), static_cast<GLint>(region.left),
                            static_cast<GLint>(region.top), width, height, info.pixelFormat, info.pixelType,
                            data);
    }
    // Row length is context-wide state; 0 brings back tightly packed rows for uploads made
    // elsewhere.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GLImmediateContext::UpdateSubresource(const std::shared_ptr<GLBuffer>& destination, const GLBox* box,
                                           const void* data) {
    AssertHeld();
    if (destination == nullptr || data == nullptr || destination->Desc().usage == GLUsage::Immutable) {
        return;
    }
    // For a buffer, left and right of the box are byte positions and the other edges are ignored.
    // The data pointer holds the byte meant for position left.
    const std::uint64_t offset = box != nullptr ? box->left : 0;
    const std::uint64_t end = box != nullptr ? std::min<std::uint64_t>(box->right, destination->ByteWidth())
                                             : destination->ByteWidth();
    if (end > offset) {
        // Written without discard, so the bytes outside the range keep their values. A range that
        // is empty or begins past the end of the buffer writes nothing.
        UploadBuffer(*destination, offset, end - offset, data, false);
    }
}

// The single path by which this class writes buffer contents, so uploads are counted here and not
// in the callers. GL has taken the bytes when the call returns, so the caller may free or reuse
// its memory; Unmap depends on that.
void GLImmediateContext::UploadBuffer(const GLBuffer& buffer, std::uint64_t offset, std::uint64_t size,
                                      const void* data, bool discard) {
    if (uploads_ != nullptr) {
        uploads_->CountBufferUpload();
    }
    // Discard is honoured only from the start of the buffer. At a later offset new storage would
    // lose the bytes before it, so such a write is a plain partial update.
    if (discard && offset == 0) {
        // Respecifying without data gives the buffer fresh storage (or lets
        // the driver invalidate it), so draws still queued keep reading the
        // old bytes and the upload does not wait for them; only the bytes
        // given are written.
        glNamedBufferData(buffer.GLName(), static_cast<GLsizeiptr>(size), nullptr, GL_STREAM_DRAW);
    }
    glNamedBufferSubData(buffer.GLName(), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

GLMappedSubresource GLImmediateContext::Map(const std::shared_ptr<GLBuffer>& buffer, GLMapMode mode) {
    AssertHeld();
    // Reading back or keeping the old contents is not offered, because the memory handed out does
    // not show what the buffer holds.
    if (buffer == nullptr || mode != GLMapMode::WriteDiscard || buffer->Desc().usage != GLUsage::Dynamic) {
        throw GLFailure(GLFailureCode::InvalidArgument,
                        "only dynamic buffers can be mapped, with write-discard");
    }
    // The caller writes into ordinary memory kept here until Unmap, and GL sees nothing before
    // then. The memory starts out as zeros, and Unmap uploads all of it, so bytes the caller
    // leaves alone overwrite the old contents. Mapping again before Unmap returns the same memory
    // with what was already written. The key is a plain pointer, so the caller has to keep the
    // buffer alive in between.
    std::vector<std::byte>& memory = mapped_[buffer.get()];
    memory.resize(buffer->ByteWidth());
    return {memory.data(), buffer->ByteWidth(), buffer->ByteWidth()};
}

void GLImmediateContext::Unmap(const std::shared_ptr<GLBuffer>& buffer) {
    AssertHeld();
    auto it = mapped_.find(buffer.get());
    // A buffer that was not mapped is ignored, and so is null, which Map never accepts.
    if (it == mapped_.end()) {
        return;
    }
    UploadBuffer(*buffer, 0, buffer->ByteWidth(), it->second.data(), true);
    // Erased after the upload, because the bytes being uploaded live in this entry.
    mapped_.erase(it);
}

// Does the work of Map and Unmap for callers that already have the bytes, without the copy in
// between. Only the given bytes are uploaded, where Unmap sends the full width.
void GLImmediateContext::WriteDiscardFirstBytes(const std::shared_ptr<GLBuffer>& buffer, const void* data,
                                                std::uint64_t size) {
    AssertHeld();
    if (buffer == nullptr || buffer->Desc().usage != GLUsage::Dynamic) {
        throw GLFailure(GLFailureCode::InvalidArgument, "only dynamic buffers can be written with discard");
    }
    // Longer data is cut to the size of the buffer: 300 bytes for a buffer of 256 upload the first
    // 256.
    const std::uint64_t bytes = std::min<std::uint64_t>(size, buffer->ByteWidth());
    if (data == nullptr || bytes == 0) {
        return;
    }
    UploadBuffer(*buffer, 0, bytes, data, true);
}

GLMappedSubresource GLImmediateContext::Map(const std::shared_ptr<GLTexture>& staging, GLMapMode mode) {
    AssertHeld();
    if (staging == nullptr || !staging->IsStaging() || mode != GLMapMode::Read || !staging->Desc().cpuRead) {
        throw GLFailure(GLFailureCode::InvalidArgument, "only CPU-readable staging textures can be mapped");
    }
    const std::uint64_t size = staging->StagingRowPitch() * static_cast<std::uint64_t>(staging->Height());
    // The mapping is synchronised: GL waits here until a copy queued by CopySubresourceRegion has
    // reached the buffer, so the caller sees complete pixels. The pointer is valid until the
    // matching Unmap.
    void* data =
        glMapNamedBufferRange(staging->GLStagingBuffer(), 0, static_cast<GLsizeiptr>(size), GL_MAP_READ_BIT);
    if (data == nullptr) {
        throw GLFailure(GLFailureCode::OutOfMemory, "mapping a staging texture failed");
    }
    return {data, staging->StagingRowPitch(), size};
}

void GLImmediateContext::Unmap(const std::shared_ptr<GLTexture>& staging) {
    AssertHeld();
    if (staging != nullptr && staging->IsStaging()) {
        glUnmapNamedBuffer(staging->GLStagingBuffer());
    }
}

// Reads straight into the caller's memory, so the call waits until the GPU has finished with the
// texture; a staging copy followed by Map lets other work go on in between. Unlike the copy and
// update methods, it throws on bad arguments, since the caller would otherwise take unfilled
// memory for pixels.
void GLImmediateContext::ReadTexture(const std::shared_ptr<GLTexture>& texture, std::uint32_t level,
                                     void* destination, std::uint64_t rowPitch, std::uint64_t size,
                                     const GLBox* box) {
    AssertHeld();
    if (texture == nullptr || texture->IsStaging() || destination == nullptr ||
        level >= static_cast<std::uint32_t>(texture->MipLevels())) {
        throw GLFailure(GLFailureCode::InvalidArgument, "no texture level to read");
    }
    const GLFormatInfo& info = GLFormatTable::Info(texture->Format());
    const std::uint64_t width =
        std::max<std::uint64_t>(1, static_cast<std::uint64_t>(texture->Width()) >> level);
    // GL takes the row length in whole pixels, so the pitch must divide evenly. For 100 pixels of
    // 4 bytes, 400 and 512 pass, 399 is too short and 402 is not a multiple of 4. The full level
    // width is required even when a box asks for less.
    if (rowPitch < width * info.bytesPerPixel || rowPitch % info.bytesPerPixel != 0) {
        throw GLFailure(GLFailureCode::InvalidArgument, "row pitch does not hold a row of whole pixels");
    }
    // Makes sure the destination is taken as an address and not as an offset into a pack buffer.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(rowPitch / info.bytesPerPixel));
    // GL takes the size as a signed 32-bit number; a larger one would turn negative in the cast.
    // GL uses it as a limit and refuses a read that would write more.
    const auto bound = static_cast<GLsizei>(std::min<std::uint64_t>(size, 0x7FFFFFFFu));
    if (box == nullptr) {
        glGetTextureImage(texture->GLName(), static_cast<GLint>(level), info.pixelFormat, info.pixelType,
                          bound, destination);
    } else {
        const std::uint32_t levelHeight = LevelSize(texture->Height(), level);
        // The box is cut to the level. Its top left pixel goes to the start of the destination,
        // and rows follow at the given pitch. A box that is empty after the cut leaves the memory
        // untouched and is no error.
        const std::uint32_t right = std::min<std::uint32_t>(box->right, static_cast<std::uint32_t>(width));
        const std::uint32_t bottom = std::min(box->bottom, levelHeight);
        if (box->left < right && box->top < bottom) {
            glGetTextureSubImage(texture->GLName(), static_cast<GLint>(level), static_cast<GLint>(box->left),
                                 static_cast<GLint>(box->top), 0, static_cast<GLsizei>(right - box->left),
                                 static_cast<GLsizei>(bottom - box->top), 1, info.pixelFormat, info.pixelType,
                                 bound, destination);
        }
    }
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

void GLImmediateContext::GenerateMips(const std::shared_ptr<GLTexture>& texture) {
    AssertHeld();
    if (texture != nullptr && !texture->IsStaging() && texture->MipLevels() > 1) {
        glGenerateTextureMipmap(texture->GLName());
    }
}

// Brings the lower mip levels up to date after a change inside one rectangle of level 0, by
// shrinking only the affected part from each level to the next. The levels must have been complete
// before, since texels outside the rectangle are kept as they are.
void GLImmediateContext::GenerateMipsInRect(const std::shared_ptr<GLTexture>& texture, const GLRect& rect) {
    AssertHeld();
    if (texture == nullptr || texture->IsStaging() || texture->MipLevels() <= 1) {
        return;
    }
    const GLFormatInfo& info = GLFormatTable::Info(texture->Format());
    std::int32_t width = texture->Width();
    std::int32_t height = texture->Height();
    GLRect changed{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width),
                   std::min(rect.bottom, height)};
    // A rectangle wholly outside the texture changed nothing, so the levels are already right.
    if (changed.right <= changed.left || changed.bottom <= changed.top) {
        return;
    }
    if (info.integer || info.srgb || info.alphaOnly) {
        // Filtered in another space, or not at all, by a level-to-level copy.
        GenerateMips(texture);
        return;
    }
    // Created on first use and kept: one framebuffer is read from, the other written to. They are
    // used by name, so the framebuffer bound for drawing stays as it is.
    if (mipFramebuffers_[0] == 0) {
        glCreateFramebuffers(2, mipFramebuffers_.data());
        glNamedFramebufferReadBuffer(mipFramebuffers_[0], GL_COLOR_ATTACHMENT0);
        glNamedFramebufferDrawBuffer(mipFramebuffers_[1], GL_COLOR_ATTACHMENT0);
    }
    // Level-to-level copies are cut by the scissor; the draws' state comes back after.
    const bool scissor = appliedRasterizer_.scissorEnable;
    if (scissor) {
        glDisable(GL_SCISSOR_TEST);
    }
    // Once set this stays set for the remaining levels, because a level rebuilt as a whole has
    // changed everywhere.
    bool whole = false;
    for (std::int32_t level = 0; level + 1 < texture->MipLevels(); ++level) {
        const std::int32_t nextWidth = std::max(1, width / 2);
        const std::int32_t nextHeight = std::max(1, height / 2);
        glNamedFramebufferTexture(mipFramebuffers_[0], GL_COLOR_ATTACHMENT0, texture->GLName(), level);
        glNamedFramebufferTexture(mipFramebuffers_[1], GL_COLOR_ATTACHMENT0, texture->GLName(), level + 1);
        // An even level halves exactly, so a texel below depends on the 2 x 2
        // texels above it alone; an odd one is filtered across, and from there
        // down each level is made whole (those levels are small).
        whole = whole || width != 2 * nextWidth || height != 2 * nextHeight;
        // Left and top round down and right and bottom round up, so each texel touched even partly
        // is included: columns 5 to 9 above give 2 to 5 below, and the source then widens to 4 to
        // 10. The source is always exactly twice the destination, so linear filtering averages
        // full 2 x 2 blocks.
        GLRect below = whole ? GLRect{0, 0, nextWidth, nextHeight}
                             : GLRect{changed.left / 2, changed.top / 2, (changed.right + 1) / 2,
                                      (changed.bottom + 1) / 2};
        const GLRect above = whole ? GLRect{0, 0, width, height}
                                   : GLRect{below.left * 2, below.top * 2, below.right * 2, below.bottom * 2};
        glBlitNamedFramebuffer(mipFramebuffers_[0], mipFramebuffers_[1], above.left, above.top, above.right,
                               above.bottom, below.left, below.top, below.right, below.bottom,
                               GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // The next round starts from the part just written, which can be wider than half of the
        // old one because of the rounding.
        changed = below;
        width = nextWidth;
        height = nextHeight;
    }
    // Detached so that these long-lived framebuffers do not keep the storage of a texture alive
    // after its name is deleted.
    glNamedFramebufferTexture(mipFramebuffers_[0], GL_COLOR_ATTACHMENT0, 0, 0);
    glNamedFramebufferTexture(mipFramebuffers_[1], GL_COLOR_ATTACHMENT0, 0, 0);
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
    stats_.glStateCalls += 4;
}

// ---- state as a whole ---------------------------------------------------------------------------

void GLImmediateContext::ClearState() {
    AssertHeld();
    ApplyState(GLPipelineState{});
}

std::shared_ptr<GLCommandList> GLImmediateContext::FinishCommandList(bool) {
    throw GLFailure(GLFailureCode::InvalidArgument, "the immediate context records no command list");
}

// Replays a recorded list. The list begins from its own initial state and not from what is bound
// now, so its result does not depend on earlier bindings. Afterwards the caller's state comes back
// if asked for, and otherwise everything is left unbound.
void GLImmediateContext::ExecuteCommandList(const GLCommandList& list, bool restoreState) {
    AssertHeld();
    GLPipelineState saved;
    if (restoreState) {
        // The copy also holds references to the bound objects, so they stay alive while the list
        // binds others in their place.
        saved = state_;
    }
    ApplyState(list.InitialState());
    for (const GLCommand& command : list.Commands()) {
        // Commands go through the same public setters as direct calls, so repeated bindings are
        // skipped and counted as usual, and a target clip in force also cuts the replayed draws
        // and clears. There is no final else: a new command type without a branch here would be
        // dropped without a word.
        std::visit(
            [this](const auto& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, command::SetRenderTargets>) {
                    SetRenderTargets({c.targets.data(), c.count});
                } else if constexpr (std::is_same_v<T, command::SetViewports>) {
                    SetViewports({c.viewports, c.count});
                } else if constexpr (std::is_same_v<T, command::SetScissorRects>) {
                    SetScissorRects({c.rects, c.count});
                } else if constexpr (std::is_same_v<T, command::SetBlendState>) {
                    SetBlendState(c.state, c.factor, c.sampleMask);
                } else if constexpr (std::is_same_v<T, command::SetRasterizerState>) {
                    SetRasterizerState(c.state);
                } else if constexpr (std::is_same_v<T, command::SetShader>) {
                    if (c.stage == GLShaderStage::Vertex) {
                        SetVertexShader(c.shader);
                    } else {
                        SetPixelShader(c.shader);
                    }
                } else if constexpr (std::is_same_v<T, command::SetPixelResource>) {
                    // The setters take spans, so a single recorded slot is passed as a span of one
                    // element that points into the command.
                    SetPixelShaderResources(c.slot, {&c.texture, 1});
                } else if constexpr (std::is_same_v<T, command::SetPixelSampler>) {
                    SetPixelShaderSamplers(c.slot, {&c.sampler, 1});
                } else if constexpr (std::is_same_v<T, command::SetConstantBuffer>) {
                    if (c.stage == GLShaderStage::Vertex) {
                        SetVertexShaderConstantBuffers(c.slot, {&c.buffer, 1});
                    } else {
                        SetPixelShaderConstantBuffers(c.slot, {&c.buffer, 1});
                    }
                } else if constexpr (std::is_same_v<T, command::SetInputLayout>) {
                    SetInputLayout(c.layout);
                } else if constexpr (std::is_same_v<T, command::SetTopology>) {
                    SetPrimitiveTopology(c.topology);
                } else if constexpr (std::is_same_v<T, command::SetVertexBuffer>) {
                    SetVertexBuffers(c.slot, {&c.binding, 1});
                } else if constexpr (std::is_same_v<T, command::Draw>) {
                    Draw(c.vertexCount, c.startVertex);
                } else if constexpr (std::is_same_v<T, command::ClearRenderTarget>) {
                    ClearRenderTarget(c.target, c.rgba);
                } else if constexpr (std::is_same_v<T, command::CopyRegion>) {
                    CopySubresourceRegion(c.destination, c.destinationLevel, c.x, c.y, c.source,
                                          c.sourceLevel, c.box);
                } else if constexpr (std::is_same_v<T, command::UpdateTexture>) {
                    UpdateSubresource(c.destination, c.level, c.box, c.data, c.rowPitch, c.depthPitch);
                } else if constexpr (std::is_same_v<T, command::UpdateBuffer>) {
                    // Calls UploadBuffer directly because the command carries its own offset, size
                    // and discard flag, which UpdateSubresource does not accept. UploadBuffer
                    // takes a reference, hence the null check.
                    if (c.destination != nullptr) {
                        UploadBuffer(*c.destination, c.offset, c.size, c.data, c.discard);
                    }
                } else if constexpr (std::is_same_v<T, command::GenerateMips>) {
                    GenerateMips(c.texture);
                } else if constexpr (std::is_same_v<T, command::ClearState>) {
                    ClearState();
                }
            },
            command);
    }
    ApplyState(restoreState ? saved : GLPipelineState{});
}

void GLImmediateContext::Flush() {
    AssertHeld();
    // Hands the queued commands to the driver but does not wait for them to finish.
    glFlush();
}

}  // namespace tamborelle::platform
