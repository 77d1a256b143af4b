// The device on a real headless context: start-up figures and their
// overrides, format capabilities, refused creations, shader failures as text,
// debug messages, programs linked once per text, device loss through the
// test hook, and EGL errors told in words.
#include "platform/gl/GLDevice.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "QuadKit.h"
#include "platform/diagnostics/DebugOutputCapture.h"
#include "platform/gl/EGLContextProvider.h"
#include "platform/gl/GLFailure.h"
#include "platform/gl/GLOffscreenSwapChain.h"

namespace tamborelle::test {
namespace {

using namespace platform;

using GLDeviceTest = GLTest;

TEST_F(GLDeviceTest, StartsOnGL45CoreWithFiguresThatPassTheCapabilityGate) {
    const GLMachineFigures figures = Device().Figures();
    // Folding both numbers into one lets a single comparison order the versions: 4.5 gives 45 and
    // 4.6 gives 46. This holds as long as the minor number stays below 10.
    EXPECT_GE(figures.majorVersion * 10 + figures.minorVersion, 45);
    EXPECT_FALSE(figures.renderer.empty());
    EXPECT_FALSE(figures.vendor.empty());
    EXPECT_GE(figures.maxTextureSize, 8192);
    EXPECT_GE(figures.maxPixelShaderTextureUnits, 16);
    // Binding points count from zero, so the slots that start at the base end at base + slots - 1.
    // The driver therefore has to offer at least base + slots of them.
    EXPECT_GE(figures.maxUniformBufferBindings,
              static_cast<std::int32_t>(kGLVertexConstantBindingBase + kGLConstantBufferSlots));
    EXPECT_GE(figures.maxUniformBlockSize, 16384);
    EXPECT_GE(figures.maxDrawBuffers, 2);
    EXPECT_TRUE(figures.debugOutput);
    // Without a memory query the figure is the system memory, shared with the
    // CPU; either way it clears the 500,000,000-byte gate on a test machine.
    if (figures.videoMemorySource == GLVideoMemorySource::SystemMemory) {
        EXPECT_TRUE(figures.unifiedMemory);
        EXPECT_EQ(figures.videoMemoryBytes, figures.systemMemoryBytes);
    }
    EXPECT_GT(figures.videoMemoryBytes, 500'000'000u);
}

TEST_F(GLDeviceTest, OverridesReplaceOnlyTheFiguresTheyName) {
    // Taken as a copy before the overrides go in, so the later comparisons have figures that
    // cannot change underneath them.
    const GLMachineFigures measured = Device().Figures();
    GLFigureOverrides overrides;
    overrides.videoMemoryBytes = 400'000'000u;
    overrides.unifiedMemory = false;
    overrides.maxPixelShaderTextureUnits = 8;
    Device().SetFigureOverrides(overrides);
    const GLMachineFigures forced = Device().Figures();
    // An empty set lifts the overrides again. It comes before the expectations, which work on the
    // copy in forced, and the last of them asks the device once more to see that the 400,000,000
    // is gone.
    Device().SetFigureOverrides({});
    EXPECT_EQ(forced.videoMemoryBytes, 400'000'000u);
    // The override names no source, yet the source changes with the byte count, so a forced figure
    // can be told from a measured one.
    EXPECT_EQ(forced.videoMemorySource, GLVideoMemorySource::Override);
    EXPECT_FALSE(forced.unifiedMemory);
    EXPECT_EQ(forced.maxPixelShaderTextureUnits, 8);
    // Neither of these two figures was named in the overrides, so both have to come through as
    // measured.
    EXPECT_EQ(forced.maxTextureSize, measured.maxTextureSize);
    EXPECT_EQ(forced.systemMemoryBytes, measured.systemMemoryBytes);
    EXPECT_EQ(Device().Figures().videoMemoryBytes, measured.videoMemoryBytes);
}

TEST_F(GLDeviceTest, FormatCapabilitiesComeFromTheDriver) {
    for (std::int32_t format = 0; format < kGLPixelFormatCount; ++format) {
        const GLFormatCapabilities caps = Device().FormatCapabilities(format);
        EXPECT_TRUE(caps.supported && caps.texture2D) << format;
    }
    // One format must offer the whole set at once: drawing into it, blending, filtering, making
    // mips and reading back.
    const GLFormatCapabilities rgba8 = Device().FormatCapabilities(2);
    EXPECT_TRUE(rgba8.renderTarget);
    EXPECT_TRUE(rgba8.blendable);
    EXPECT_TRUE(rgba8.filter);
    EXPECT_TRUE(rgba8.mipmap);
    EXPECT_TRUE(rgba8.generateMipmap);
    EXPECT_TRUE(rgba8.readPixels);
    // Integer formats are never filtered.
    EXPECT_FALSE(Device().FormatCapabilities(13).filter);
    // Numbers outside the table are answered with "unsupported" and not with an exception, which
    // would end this test. The loop above found the formats from 0 up to the count supported, so
    // 21 lies past the end, and -1 lies before the start.
    EXPECT_FALSE(Device().FormatCapabilities(21).supported);
    EXPECT_FALSE(Device().FormatCapabilities(-1).supported);
}

TEST_F(GLDeviceTest, RefusedDescriptionsThrowInvalidArgument) {
    // Runs one creation and expects a GLFailure out of it. If the call returns normally,
    // ADD_FAILURE records that and the remaining cases still run; an exception of another type is
    // not caught here and fails the test as a whole.
    auto expectInvalid = [](auto&& create, const char* what) {
        try {
            create();
            ADD_FAILURE() << what << " was accepted";
        } catch (const GLFailure& failure) {
            EXPECT_EQ(failure.Code(), GLFailureCode::InvalidArgument) << what;
        }
    };
    GLTextureDesc empty;
    empty.width = 0;
    expectInvalid([&] { Device().CreateTexture(empty); }, "a zero-width texture");
    GLTextureDesc huge;
    // One past the driver's own limit, so the case follows the machine: where the limit is 16384
    // it asks for 16385.
    huge.width = Device().Figures().maxTextureSize + 1;
    expectInvalid([&] { Device().CreateTexture(huge); }, "a texture above the size limit");
    GLTextureDesc unknown;
    unknown.width = 4;
    // The width is a plain 4, so the format number is what is left to refuse. It is the number
    // that the capability query reports as unsupported.
    unknown.format = 21;
    expectInvalid([&] { Device().CreateTexture(unknown); }, "format 21");
    GLTextureDesc stagingWithoutRead;
    stagingWithoutRead.width = 4;
    stagingWithoutRead.usage = GLUsage::Staging;
    // Both bind flags are cleared so that they give no reason of their own for a refusal.
    stagingWithoutRead.bind = {false, false};
    expectInvalid([&] { Device().CreateTexture(stagingWithoutRead); }, "a staging texture without CPU reads");
    expectInvalid(
        [&] {
            Device().CreateBuffer({0, GLBufferKind::Vertex, GLUsage::Dynamic});
        },
        "an empty buffer");
    expectInvalid(
        [&] {
            // An immutable buffer cannot be filled after it is made, so creating one without bytes
            // would leave it empty for good. The size of 64 is a whole number of 16-byte vectors
            // and gives no cause for refusal.
            Device().CreateBuffer({64, GLBufferKind::Constant, GLUsage::Immutable});
        },
        "an immutable buffer without data");
    expectInvalid(
        [&] {
            // Dynamic usage can be filled later, so the missing data is no reason here and the
            // size is at issue: 100 is 6 * 16 + 4, which is no whole number of four-float vectors.
            Device().CreateBuffer({100, GLBufferKind::Constant, GLUsage::Dynamic});
        },
        "a constant buffer of 100 bytes");
}

TEST_F(GLDeviceTest, ShaderErrorsComeBackAsTextNotAsGLErrors) {
    // The undeclared name is the one mistake in the text and is easy to find again in the driver's
    // log. A failed compile shows in three ways: the result tests false, it holds no shader, and
    // its log quotes the name.
    const GLShaderCompileResult result = Device().CompileShader(GLShaderStage::Pixel, R"(#version 450
layout(location = 0) out vec4 target;
void main() { target = undefinedThing; }
)");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.shader, nullptr);
    EXPECT_NE(result.log.find("undefinedThing"), std::string::npos) << result.log;
    // One kept for its first use is checked at once all the same.
    const GLShaderCompileResult later =
        Device().CompileShaderForFirstUse(GLShaderStage::Pixel, R"(#version 450
layout(location = 0) out vec4 target;
void main() { target = laterThing; }
)");
    EXPECT_FALSE(later);
    EXPECT_NE(later.log.find("laterThing"), std::string::npos) << later.log;
    // The fixture's TearDown checks that no GL error message was counted.
}

// A text compiled again on the same device takes the program linked before;
// another stage or text, a failing text and a lost device compile afresh.
TEST(GLDeviceProgramsTest, TheSameTextIsLinkedOnceAndFailuresAndLostDevicesCompileAgain) {
    ASSERT_NE(HeadlessGLDevice(), nullptr);  // one process-wide set-up, as every GPU test
    // A device of its own starts with a program count of zero, so the exact counts below do not
    // depend on what other tests compiled. It can also be lost further down without harm to the
    // shared one.
    auto device = GLDevice::CreateHeadless();
    const char* red =
        "#version 450\nlayout(location = 0) out vec4 c;\nvoid main() { c = vec4(1, 0, 0, 1); }\n";
    const char* green =
        "#version 450\nlayout(location = 0) out vec4 c;\nvoid main() { c = vec4(0, 1, 0, 1); }\n";
    const char* broken = "#version 450\nlayout(location = 0) out vec4 c;\nvoid main() { c = nothing; }\n";
    const char* vertex =
        "#version 450\nout gl_PerVertex { vec4 gl_Position; };\nvoid main() { gl_Position = vec4(0); }\n";

    const GLShaderCompileResult first = device->CompileShader(GLShaderStage::Pixel, red);
    ASSERT_TRUE(first) << first.log;
    EXPECT_EQ(device->ProgramsCompiled(), 1u);
    // The std::string holds the same characters at another address, so a hit shows that the lookup
    // goes by content and not by pointer.
    const GLShaderCompileResult again = device->CompileShader(GLShaderStage::Pixel, std::string(red));
    EXPECT_EQ(again.shader, first.shader);
    EXPECT_EQ(device->ProgramsCompiled(), 1u);

    const GLShaderCompileResult other = device->CompileShader(GLShaderStage::Pixel, green);
    ASSERT_TRUE(other) << other.log;
    // Both results are still held, so both programs exist at this moment and their GL names cannot
    // coincide by reuse.
    EXPECT_NE(other.shader->GLProgram(), first.shader->GLProgram());
    ASSERT_TRUE(device->CompileShader(GLShaderStage::Vertex, vertex));
    // Red, green and the vertex text make three. The repeated red text added nothing.
    EXPECT_EQ(device->ProgramsCompiled(), 3u);

    // A failing text is not remembered. Each round compiles it again and counts it, which takes
    // the count from 3 to 5, and the second round brings the full log just as the first did.
    for (int round = 0; round < 2; ++round) {
        const GLShaderCompileResult failed = device->CompileShader(GLShaderStage::Pixel, broken);
        EXPECT_FALSE(failed);
        EXPECT_NE(failed.log.find("nothing"), std::string::npos) << failed.log;
    }
    EXPECT_EQ(device->ProgramsCompiled(), 5u);

    // Programs handed out stay usable after the device forgets them.
    device->SimulateDeviceLoss();
    const GLShaderCompileResult afterLoss = device->CompileShader(GLShaderStage::Pixel, red);
    ASSERT_TRUE(afterLoss) << afterLoss.log;
    // The first result still owns its shader, so a new object cannot have been given the same
    // address. Different pointers therefore prove a fresh compile.
    EXPECT_NE(afterLoss.shader, first.shader);
    EXPECT_EQ(device->ProgramsCompiled(), 6u);
    // A lost device remembers nothing, not even what it compiled after the loss: red was compiled
    // for the sixth program just above and here becomes the seventh.
    EXPECT_NE(device->CompileShader(GLShaderStage::Pixel, red).shader, afterLoss.shader);
    EXPECT_EQ(device->ProgramsCompiled(), 7u);
}

TEST_F(GLDeviceTest, SwapChainBackBufferPresentsAndTicksWithTheTimer) {
    GLOffscreenSwapChain swapChain(HeadlessGLDevice(), 32, 16, 0, 240.0);
    EXPECT_EQ(swapChain.BackBuffer()->Width(), 32);
    EXPECT_EQ(swapChain.BackBuffer()->Height(), 16);
    EXPECT_TRUE(swapChain.BackBuffer()->IsRenderTarget());
    swapChain.Resize(8, 4);
    EXPECT_EQ(swapChain.BackBuffer()->Width(), 8);
    {
        // Presenting needs the context mutex held by the caller. The block ends before the waits
        // below, so the mutex is not kept while this thread sleeps.
        std::lock_guard lock(Device().ContextMutex());
        EXPECT_EQ(swapChain.Present(1), GLPresentResult::Ok);
    }
    const std::uint64_t before = swapChain.VerticalBlankCount();
    swapChain.WaitForVerticalBlank();
    swapChain.WaitForVerticalBlank();
    // At least two, not exactly two: the timer may tick again between the second wait and this
    // reading.
    EXPECT_GE(swapChain.VerticalBlankCount(), before + 2);
}

// Loss and rebuild on devices of their own, so the process's device stays whole.
TEST(GLDeviceLossTest, SimulatedLossIsReportedAndANewDeviceDrawsAgain) {
    ASSERT_NE(HeadlessGLDevice(), nullptr);  // one process-wide set-up, as every GPU test
    auto lost = GLDevice::CreateHeadless();
    // Made while the device still works, so that the loss meets a swap chain already in use.
    GLOffscreenSwapChain swapChain(lost, 4, 4);
    EXPECT_FALSE(lost->IsLost());
    lost->SimulateDeviceLoss();
    EXPECT_TRUE(lost->IsLost());
    EXPECT_EQ(lost->ResetStatus(), GLResetStatus::UnknownReset);
    {
        std::lock_guard lock(lost->ContextMutex());
        // Loss reaches the caller in two ways: Present returns it as a result, while Resize below
        // throws a GLFailure. Code that uses a swap chain has to handle both.
        EXPECT_EQ(swapChain.Present(1), GLPresentResult::DeviceLost);
    }
    try {
        swapChain.Resize(8, 8);
        // Reached if Resize returns normally. Without this line a resize that went through would
        // pass unnoticed, since the catch block would simply not run.
        ADD_FAILURE() << "resizing on a lost device succeeded";
    } catch (const GLFailure& failure) {
        EXPECT_EQ(failure.Code(), GLFailureCode::DeviceLost);
    }

    // The rebuild: a fresh device next to the lost one, which draws.
    auto rebuilt = GLDevice::CreateHeadless();
    // Loss belongs to one device: the lost one is still alive here, and the new one starts
    // unaffected.
    EXPECT_FALSE(rebuilt->IsLost());
    GLTextureDesc desc;
    desc.width = 2;
    desc.height = 2;
    desc.bind = {true, true};
    auto target = rebuilt->CreateTexture(desc);
    // Declared last, so it is destroyed first: the mutex is released before the texture and the
    // device that owns the mutex go away.
    std::lock_guard lock(rebuilt->ContextMutex());
    rebuilt->ImmediateContext()->ClearRenderTarget(target, {1, 0, 0, 1});
    EXPECT_EQ(rebuilt->DebugErrorCount(), 0u);
}

TEST(GLDeviceDebugTest, DebugMessagesReachTheSinkAndTheErrorCount) {
    ASSERT_NE(HeadlessGLDevice(), nullptr);
    auto device = GLDevice::CreateHeadless();
    // Begins before the first message, so that the lines written by both of the calls below are
    // caught.
    DebugOutputCapture capture;
    // A real API error on this device's context.
    device->ReceiveDebugMessage({0x8246, 0x824C, 7, 0x9146, true, "something went wrong"});
    // The flag before the text decides what is kept. With true the message is counted and stored
    // among the recent errors; with false, as here, it is written out but leaves the count at 1.
    device->ReceiveDebugMessage({0x8246, 0x8250, 8, 0x9148, false, "a performance remark"});
    EXPECT_EQ(device->DebugErrorCount(), 1u);
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(device->RecentDebugErrors().size(), 1u);
    EXPECT_EQ(device->RecentDebugErrors()[0].text, "something went wrong");
    EXPECT_TRUE(capture.Contains("something went wrong"));
    EXPECT_TRUE(capture.Contains("a performance remark"));

    // A remark the driver makes at every draw is written three times, then
    // once more to say so; errors are all written.
    for (int i = 0; i < 20; ++i) {
        // The two messages alternate, so the limit has to follow the message itself and not an
        // unbroken run of it. Of 20 remarks, three are written, the fourth brings the note, and
        // the other sixteen stay silent.
        device->ReceiveDebugMessage({0x8246, 0x8251, 9, 0x826B, false, "a remark at every draw"});
        device->ReceiveDebugMessage({0x8246, 0x824C, 7, 0x9146, true, "another error"});
    }
    std::size_t remarks = 0, errors = 0, notes = 0;
    for (const std::string& line : capture.Lines()) {
        remarks += line.find("a remark at every draw") != std::string::npos ? 1 : 0;
        errors += line.find("another error") != std::string::npos ? 1 : 0;
        // The note names the message by its number, 9. It does not repeat the text, or the count
        // of remarks would come to four.
        notes += line.find("GL message 9 comes again") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(remarks, 3u);
    EXPECT_EQ(notes, 1u);
    EXPECT_EQ(errors, 20u);
    // One error from the start of the test and twenty from the loop.
    EXPECT_EQ(device->DebugErrorCount(), 21u);
}

TEST(EGLContextProviderTest, MakesAGL45CoreContextWithDebugOutput) {
    auto provider = EGLContextProvider::CreateSurfaceless();
    EXPECT_EQ(provider->Info().majorVersion, 4);
    EXPECT_EQ(provider->Info().minorVersion, 5);
    EXPECT_TRUE(provider->Info().debug);
    // Making a context does not bind it to the thread; that takes a call to MakeCurrent.
    EXPECT_FALSE(provider->IsCurrentOnThisThread());
    provider->MakeCurrent();
    EXPECT_TRUE(provider->IsCurrentOnThisThread());
    provider->ReleaseCurrent();
    EXPECT_FALSE(provider->IsCurrentOnThisThread());

    // The same class takes a context to share objects with.
    EGLContextOptions sharing;
    // Display and context go in together, because EGL shares objects only between contexts of one
    // display.
    sharing.shareDisplay = provider->NativeDisplay();
    sharing.shareContext = provider->NativeContext();
    auto shared = EGLContextProvider::CreateSurfaceless(sharing);
    EXPECT_NE(shared->NativeContext(), provider->NativeContext());
    EXPECT_EQ(shared->NativeDisplay(), provider->NativeDisplay());
    shared->MakeCurrent();
    EXPECT_TRUE(shared->IsCurrentOnThisThread());
    // The thread now has a current context, but another one. The answer must be about the
    // provider's own context, not about whether there is one at all.
    EXPECT_FALSE(provider->IsCurrentOnThisThread());
    shared->ReleaseCurrent();
}

// The insufficient-hardware message names the error: its name and meaning, with the code.
TEST(EGLErrorTextTest, CodesAreNamedAndExplained) {
    struct Case {
        unsigned code;
        const char* words;
    };
    // Whole sentences are compared, so a change of wording has to be made here too. The code is
    // written in hexadecimal with capital letters, as in 0x300E, and a code without a name still
    // gets a sentence that shows it.
    for (const Case& c :
         {Case{0x3009,
               "EGL_BAD_MATCH (the driver cannot make a context of this version and "
               "profile; EGL error 0x3009)"},
          Case{0x3001, "EGL_NOT_INITIALIZED (no usable driver for the EGL display; EGL error 0x3001)"},
          Case{0x300E,
               "EGL_CONTEXT_LOST (the graphics device was lost in a reset or power event; "
               "EGL error 0x300E)"},
          Case{0x1234, "an unknown EGL error (EGL error 0x1234)"}}) {
        EXPECT_EQ(EGLErrorText(c.code), c.words);
    }
}

}  // namespace
}  // namespace tamborelle::test
