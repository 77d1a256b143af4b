// Buffers, the shadow-copy skip, vertex buffers and the two shader wrappers on a real
// headless context.
#include "gpu/GPUBaseBuffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GPUTestHub.h"
#include "core/files/TamborelleExceptions.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUShaderSource.h"
#include "gpu/GPUTextureSampler.h"
#include "gpu/GPUVertexBuffer.h"
#include "gpu/GPUVertexShader.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

// Exercises the GPU buffer and shader wrappers against a device supplied by the hub fixture. The
// buffer tests take the GPU mutex first and hold it to the end, because creation and writes go
// through the one immediate context that Context() returns. Upload counts are the main evidence:
// they tell a skipped write from a real one, which the buffer's contents alone could not. The
// shader test points the hub's loader at a temporary package directory, then checks that a failed
// load still yields an object carrying its name and error text.
class GPUBufferTest : public test::GPUHubTest {
  protected:
    GPUContext& Context() { return *Hub().Device().ImmediateContext(); }
};

TEST_F(GPUBufferTest, SizesRoundToSixteenBytes) {
    std::lock_guard lock(Hub().Device().GPUMutex());
    // The byte width is the requested size rounded up to a multiple of 16, while Length() keeps
    // the request. For 100 bytes, seven blocks of 16 give 112; 64 and 640 are already multiples
    // and stay as they are; 1 takes a whole block.
    const struct {
        std::int32_t size;
        std::uint64_t byteWidth;
    } sizes[] = {{100, 112}, {64, 64}, {1, 16}, {640, 640}};
    for (const auto& s : sizes) {
        const auto buffer = GPUShaderConstantBuffer::Create(s.size, Hub().Device());
        EXPECT_EQ(buffer->GetBuffer()->ByteWidth(), s.byteWidth);
        EXPECT_EQ(buffer->Length(), s.size);
        EXPECT_EQ(buffer->Kind(), GPUBufferKind::Constant);
        EXPECT_FALSE(buffer->HasContents());
    }
    // A size of zero is refused with an exception instead of being rounded to an empty buffer.
    EXPECT_THROW(GPUShaderConstantBuffer::Create(0, Hub().Device()), TamborelleException);
}

TEST_F(GPUBufferTest, SetContentsSkipsBytesTheShadowAlreadyHolds) {
    std::lock_guard lock(Hub().Device().GPUMutex());
    const std::array<float, 16> a{1, 2, 3, 4};
    const std::array<float, 16> b{5, 6, 7, 8};

    const auto buffer = GPUShaderConstantBuffer::Create(64, Hub().Device());
    buffer->SetContents(a.data(), 64, Context());
    buffer->SetContents(a.data(), 64, Context());
    EXPECT_EQ(buffer->UploadCount(), 1u);
    buffer->SetContents(b.data(), 64, Context());
    EXPECT_EQ(buffer->UploadCount(), 2u);

    // A plain write of other bytes leaves the shadow behind: the bytes of the
    // last SetContents are written again, not skipped.
    buffer->WriteContents(a.data(), 64, Context());
    buffer->SetContents(b.data(), 64, Context());
    // The four uploads are a, b, the plain write of a, and b again. Plain writes count as uploads
    // too, so the total rises by two here.
    EXPECT_EQ(buffer->UploadCount(), 4u);
    // The buffer and its shadow agree again after the rewrite, so an identical call goes back to
    // being skipped.
    buffer->SetContents(b.data(), 64, Context());
    EXPECT_EQ(buffer->UploadCount(), 4u);

    // No shadow yet after creation with data: the first SetContents uploads.
    const auto immutable = GPUShaderConstantBuffer::CreateImmutable(64, a.data(), Hub().Device());
    EXPECT_TRUE(immutable->HasContents());
    // Both write paths throw on an immutable buffer, even though the bytes offered equal those it
    // was created with. The failed calls leave HasContents() true.
    EXPECT_THROW(immutable->SetContents(a.data(), 64, Context()), TamborelleException);
    EXPECT_THROW(immutable->WriteContents(a.data(), 64, Context()), TamborelleException);
    EXPECT_TRUE(immutable->HasContents());
}

TEST_F(GPUBufferTest, VertexBuffers) {
    std::lock_guard lock(Hub().Device().GPUMutex());
    const auto unit = GPUVertexBuffer::MakeUnitQuad(Hub().Device(), false);
    // A vertex is six floats, four of position and two of texture coordinates, so 24 bytes; four
    // of them make the length of 96 checked below.
    EXPECT_EQ(unit->Stride(), 24u);
    EXPECT_EQ(unit->VertexCount(), 4u);
    EXPECT_EQ(unit->Length(), 96);
    EXPECT_FALSE(unit->IsTriangleList());
    EXPECT_FALSE(unit->IsImmutable());
    EXPECT_EQ(unit->Kind(), GPUBufferKind::Vertex);

    const std::array<QuadVertex, 3> triangle{};
    const auto list = GPUVertexBuffer::MakeTriangleList(Hub().Device(), triangle);
    EXPECT_EQ(list->Length(), 72);
    EXPECT_TRUE(list->IsTriangleList() && list->IsImmutable() && list->HasContents());

    std::shared_ptr<GPUVertexBuffer> slot;
    // An empty slot is filled with a new buffer created from the vertices, which is why no upload
    // is counted. Later calls reuse whatever the slot holds.
    GPUVertexBuffer::WriteQuad(slot, {}, Hub().Device(), Context());
    ASSERT_TRUE(slot);
    const GPUVertexBuffer* made = slot.get();
    EXPECT_EQ(slot->UploadCount(), 0u);  // created with the vertices
    GPUVertexBuffer::WriteQuad(slot, {}, Hub().Device(), Context());
    EXPECT_EQ(slot->UploadCount(), 0u);  // the same quad again
    // Different vertices go into the existing buffer: the pointer stays equal to the one saved in
    // made, and exactly one upload is added.
    GPUVertexBuffer::WriteQuad(slot, {{{1, 1, 1, 1, 1, 1}}}, Hub().Device(), Context());
    EXPECT_EQ(slot.get(), made);
    EXPECT_EQ(slot->UploadCount(), 1u);

    const auto affine = GPUVertexShader::AffineLayout();
    const platform::GLInputLayout affineLayout(affine);
    const platform::GLInputLayout perspective(GPUVertexShader::PerspectiveLayout());
    // Both layouts put the second element right after a four-float position, at byte 16. They
    // differ in its format: the perspective layout has four floats there, so its vertex runs to
    // byte 32 and cannot share the 24-byte quad.
    EXPECT_EQ(affineLayout.Elements()[1].alignedByteOffset, 16u);
    EXPECT_EQ(perspective.Elements()[1].alignedByteOffset, 16u);
    EXPECT_EQ(perspective.Elements()[1].format, platform::GLVertexFormat::Float4);

    EXPECT_TRUE(GPUTextureSampler::Make(Hub().Device(), platform::GLSamplerDesc{})->GetSampler());
}

TEST_F(GPUBufferTest, ShaderLoadsKeepFailuresAsText) {
    test::ScopedTempDir package;
    // An output file stream does not create directories, so the folder has to exist before the
    // shader files are written. Each stream is a temporary that closes at the end of its
    // statement, so the text is on disk before a load reads it.
    std::filesystem::create_directories(package.Path() / "shaders");
    std::ofstream(package.Path() / "shaders" / "FillPS.frag") << test::kConstantColorPixelShader;
    std::ofstream(package.Path() / "shaders" / "QuadVertexShader.vert") << test::kAffineVertexShader;
    // A vertex shader's source under a pixel shader's name.
    std::ofstream(package.Path() / "shaders" / "NotAPixelShaderPS.frag") << test::kAffineVertexShader;
    Hub().SetShaderFileLoader(ShaderFileLoader(package.Path()));

    // The caller passes a .cso name, yet the package holds only GLSL text; the name is mapped to
    // shaders/FillPS.frag as the path checks at the end show.
    const auto fill =
        GPUPixelShader::MakeFromFile(Hub().Device(), Hub().ShaderFileLoader(), "FillPS.cso", "Fill");
    EXPECT_TRUE(fill->IsLoaded());
    EXPECT_TRUE(fill->GetShader());
    EXPECT_TRUE(fill->ErrorText().empty());

    const auto missing = GPUPixelShader::MakeFromFile(Hub().Device(), Hub().ShaderFileLoader(),
                                                      "MissingPS.cso", "DX10 HSVPicker");
    EXPECT_FALSE(missing->IsLoaded());
    EXPECT_FALSE(missing->GetShader());
    EXPECT_EQ(missing->DisplayName(), "DX10 HSVPicker");
    EXPECT_FALSE(missing->ErrorText().empty());

    // The file exists this time, so the failure comes from its contents and not from the lookup.
    // It must be reported the same way as a missing file.
    const auto wrongStage = GPUPixelShader::MakeFromFile(Hub().Device(), Hub().ShaderFileLoader(),
                                                         "NotAPixelShaderPS.cso", "Wrong");
    EXPECT_FALSE(wrongStage->IsLoaded());
    EXPECT_FALSE(wrongStage->ErrorText().empty());

    const auto vertex = GPUVertexShader::Make();
    vertex->Load(Hub().Device(), Hub().ShaderFileLoader(), "QuadVertexShader.cso", "DX10 Affine Vertex",
                 true);
    EXPECT_TRUE(vertex->IsLoaded() && vertex->GetShader() && vertex->GetInputLayout());
    // The perspective shader was never written to the package. A failed load must leave both the
    // shader and the input layout empty, while the display name is still set.
    const auto noVertex = GPUVertexShader::Make();
    noVertex->Load(Hub().Device(), Hub().ShaderFileLoader(), "PerspectiveQuadVertexShader.cso",
                   "DX10 Perspective Vertex", false);
    EXPECT_FALSE(noVertex->IsLoaded() || noVertex->GetShader() || noVertex->GetInputLayout());
    EXPECT_EQ(noVertex->DisplayName(), "DX10 Perspective Vertex");

    // The mapping drops a leading folder, even one written with a backslash, and picks the
    // extension from the stage: .frag for pixel, .vert for vertex.
    EXPECT_EQ(GLSLShaderPath("imageassets\\SimpleCopyPS.cso", platform::GLShaderStage::Pixel),
              "shaders/SimpleCopyPS.frag");
    EXPECT_EQ(GLSLShaderPath("QuadVertexShader.cso", platform::GLShaderStage::Vertex),
              "shaders/QuadVertexShader.vert");
}

}  // namespace
}  // namespace tamborelle
