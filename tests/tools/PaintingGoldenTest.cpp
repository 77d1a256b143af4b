// The golden strokes: built-in presets painted by scripted strokes through the
// stroke preview's applicator on headless GL (the eraser, whose flag only the
// brush tool sets, through the page form over a stand-in page), read back and
// compared with the reference images in tests/data/painting. Set
// TAMBORELLE_UPDATE_GOLDEN=1 to write the references instead of comparing;
// a missing reference fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "brushes/PaintSpec.h"
#include "brushes/PaperTexture.h"
#include "brushes/TextureRegistry.h"
#include "core/image/HalfFloat.h"
#include "gpu/TextureTestHub.h"
#include "paint/BrushColorApplicator.h"
#include "paint/JitterProvider.h"
#include "paint/SmoothDabImage.h"
#include "paint/TargetStrokePage.h"
#include "platform/imaging/ImageDecoder.h"
#include "platform/imaging/ImageEncoder.h"
#include "support/TestEnvironment.h"
#include "tools/BuiltInBrushPresets.h"

namespace tamborelle::test {
namespace {

// Paints one fixed stroke for each table row in two pixel formats and compares the result with a
// stored PNG. The test finds the preset by name, fills a square target with the row's starting
// field, builds an applicator on it and runs the stroke through BeginStroke, AddSamples and
// EndStroke. The target is then turned into RGBA bytes, which are either written out as the new
// reference or compared channel by channel. Stroke positions, field colours and file names are all
// part of what the references record, so changing one calls for new images.
constexpr std::uint32_t kSize = 160;

// What lies on the target before the stroke: white at zero alpha, one solid blue, or that blue
// with a yellow strip on its left.
enum class Field { Clear, Opaque, TwoColour };

struct GoldenCase {
    // Gets "-rgba8.png" or "-rgba16f.png" appended, so it must be unique in the table.
    const char* name;  // the reference file's stem
    ToolType family;
    // Compared for equality with the preset's Name() within its family; a renamed preset fails the
    // test before anything is painted.
    const char16_t* preset;
    Field field;
    // 0 is a real kind with its own row, which is why "none" has to be negative.
    std::int32_t symmetryKind;  // -1: none
    bool paper = false;         // on a smooth stand-in paper
};

// Twelve rows in two formats make 24 reference images. The eraser starts from an opaque field
// because erasing a clear one would leave nothing to compare. The symmetry rows share the first
// row's preset and field, so they differ from it by the symmetry alone.
const GoldenCase kCases[] = {
    {"hard-brush-pressure-ramp", ToolType::Brush, u"Hard Detail Brush", Field::Clear, -1},
    {"dotty-brush", ToolType::Brush, u"Dotty Brush", Field::Clear, -1},
    {"wet-brush", ToolType::Brush, u"Dirty Brush", Field::TwoColour, -1},
    {"blender-over-two-colour-field", ToolType::Blender, u"Variable Blender", Field::TwoColour, -1},
    {"pencil", ToolType::Pencil, u"Hard Pencil", Field::Clear, -1},
    {"pencil-on-paper", ToolType::Pencil, u"Hard Pencil", Field::Clear, -1, true},
    {"eraser-over-opaque-fill", ToolType::Eraser, u"Hard Tapering Eraser", Field::Opaque, -1},
    {"symmetry-0", ToolType::Brush, u"Hard Detail Brush", Field::Clear, 0},
    {"symmetry-1", ToolType::Brush, u"Hard Detail Brush", Field::Clear, 1},
    {"symmetry-2", ToolType::Brush, u"Hard Detail Brush", Field::Clear, 2},
    {"symmetry-3", ToolType::Brush, u"Hard Detail Brush", Field::Clear, 3},
    {"symmetry-4", ToolType::Brush, u"Hard Detail Brush", Field::Clear, 4},
};

// Built from constants only, so each run feeds the same input. The path goes from (16, 30) at
// pressure 0.1 to about (74, 76.6) at full pressure. It stays above and to the left of the centre
// (80, 80), so symmetric copies about that centre have room of their own.
std::vector<PointerSample> ScriptedStroke() {
    std::vector<PointerSample> samples;
    constexpr int kCount = 40;
    for (int i = 0; i < kCount; ++i) {
        // Dividing by kCount - 1 makes the 40th sample land exactly on t = 1; dividing by kCount
        // would stop the stroke and its pressure ramp short.
        const double t = static_cast<double>(i) / (kCount - 1);
        PointerSample s;
        s.Data.Position = {16.0 + 58.0 * t, 30.0 + 40.0 * t + 10.0 * std::sin(7.0 * t)};
        s.Data.Pressure = 0.1f + 0.9f * static_cast<float>(t);
        s.Data.Capabilities = CapPressure;
        s.Data.DeviceKind = PointerDeviceKind::Pen;
        s.Data.IsInContact = true;
        samples.push_back(s);
    }
    return samples;
}

class PaintingGoldenTest : public TextureHubTest {
  protected:
    void TearDown() override {
        // The registry holds a texture made on this fixture's device, so it is emptied before the
        // base class tears that down.
        PaperRegistry().ResetForTests();
        TextureHubTest::TearDown();
    }

    // A 64 x 64 paper of smooth grain, registered as the loaded papers' only one.
    std::shared_ptr<PaperTexture> StandInPaper() {
        Uuid id = kNilUuid;
        id.data[0] = 0x50;
        // The paper row runs once per format within the same test, so the second run finds the
        // paper registered and only builds its parameters again.
        if (!PaperRegistry().Contains(id)) {
            PaperRegistry().Insert(id, RegisteredTexture::Of(MakeGray(64, 64, false).texture));
            PaperRegistry().SetLoaded();
        }
        PaperParams params;
        PaperParams::InitDefault(params);
        params.PaperId = id;
        return PaperTexture::CreateWithParams(params);
    }

    std::shared_ptr<GPUTexture2D> MakeField(Field field, GPUPixelFormat format) {
        auto target = Target(kSize, kSize, format);
        if (field == Field::Clear) {
            // The colour is white but alpha is zero, so the target counts as empty. The comparison
            // later ignores colour where both images have zero alpha.
            target->Clear(TRGBColor(1.0f, 1.0f, 1.0f), 0.0f, Context());
            return target;
        }
        target->Clear(TRGBColor(0.15f, 0.35f, 0.8f), 1.0f, Context());
        if (field == Field::TwoColour) {
            // Blue on the right, a warm yellow on the left: the stroke crosses from one into the other.
            constexpr std::int32_t kSplit = 48;
            // Made in the target's own format, so the region can be copied across without
            // conversion.
            auto part = Target(kSplit, kSize, format);
            part->Clear(TRGBColor(0.95f, 0.75f, 0.1f), 1.0f, Context());
            target->CopyRegionFrom(part, LongPoint{0, 0}, {0, 0, kSplit, static_cast<std::int32_t>(kSize)},
                                   Context());
        }
        return target;
    }

    // RGBA8 rows of the target, half floats rounded to bytes.
    std::vector<std::uint8_t> AsBytes(GPUTexture2D& target) {
        std::vector<std::uint8_t> raw = Read(target);
        if (target.Format() == GPUPixelFormat::RGBA8) {
            return raw;
        }
        // Two bytes per channel become one, so the result is half as long.
        std::vector<std::uint8_t> bytes(raw.size() / 2);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Each half is stored low byte first: 0x00, 0x38 gives 0x3800, which is 0.5. That
            // scales to 127.5 and rounds to 128. Values outside 0 to 1 are clamped first, so 1.2
            // becomes 255 instead of wrapping.
            const float v = HalfToFloat(static_cast<std::uint16_t>(raw[2 * i] | (raw[2 * i + 1] << 8)));
            bytes[i] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        }
        return bytes;
    }
};

TEST_F(PaintingGoldenTest, ScriptedStrokesMatchTheirReferenceImages) {
    // The variable's presence decides, not its value, so setting it to 0 also writes the
    // references.
    const bool update = std::getenv("TAMBORELLE_UPDATE_GOLDEN") != nullptr;
    const std::filesystem::path folder = TestDataDir() / "painting";
    for (const GoldenCase& c : kCases) {
        for (const GPUPixelFormat format : {GPUPixelFormat::RGBA8, GPUPixelFormat::RGBAHalf}) {
            const std::string file =
                std::string(c.name) + (format == GPUPixelFormat::RGBA8 ? "-rgba8.png" : "-rgba16f.png");
            SCOPED_TRACE(file);
            std::shared_ptr<PaintSpec> spec;
            for (const auto& preset : BuildBuiltInPresets(c.family)) {
                if (preset->Name() == c.preset) {
                    spec = preset;
                    break;
                }
            }
            // Like the other ASSERT checks in this loop, a failure here ends the whole test, and
            // the remaining rows are not run.
            ASSERT_TRUE(spec);
            const auto target = MakeField(c.field, format);
            std::shared_ptr<BrushColorApplicator> applicator;
            if (c.family == ToolType::Eraser) {
                BrushApplicatorOptions options;
                options.erase = true;
                applicator = BrushColorApplicator::MakeForPage(
                    std::make_shared<TargetStrokePage>(target), spec, HubReference(),
                    Hub().Device().ImmediateContext(), JitterProvider::Make(), options, c.family);
            } else {
                SymmetryParams symmetry;
                // With kind -1 the parameters keep their defaults. Otherwise the centre is the
                // middle of the target, (80, 80).
                if (c.symmetryKind >= 0) {
                    symmetry.enabled = 1;
                    symmetry.kind = c.symmetryKind;
                    symmetry.centerX = symmetry.centerY = kSize / 2.0f;
                }
                applicator = BrushColorApplicator::MakeForTarget(
                    target, spec, HubReference(), Hub().Device().ImmediateContext(), JitterProvider::Make(),
                    c.family, false, false, symmetry, c.paper ? StandInPaper() : nullptr);
                // Checked in both directions: the paper row must really paint on paper, and the
                // other rows must not.
                ASSERT_EQ(applicator->PaintsOnPaper(), c.paper);
            }
            const std::vector<PointerSample> stroke = ScriptedStroke();
            ASSERT_TRUE(applicator->BeginStroke(stroke.front()));
            // The first and last samples go to BeginStroke and EndStroke, so this passes the 38 in
            // between and no sample is sent twice.
            ASSERT_TRUE(applicator->AddSamples({stroke.begin() + 1, stroke.end() - 1}));
            ASSERT_TRUE(applicator->EndStroke(stroke.back()));
            const std::vector<std::uint8_t> pixels = AsBytes(*target);

            if (update) {
                std::filesystem::create_directories(folder);
                platform::ImageView view;
                view.width = view.height = kSize;
                // AsBytes returns rows without padding, so the stride is exactly 640 bytes.
                view.stride = kSize * 4;
                view.pixels = pixels.data();
                const std::vector<std::uint8_t> png =
                    platform::ImageEncoder::Encode(platform::ImageFileFormat::Png, view);
                std::ofstream(folder / file, std::ios::binary)
                    .write(reinterpret_cast<const char*>(png.data()),
                           static_cast<std::streamsize>(png.size()));
                // A run that writes references compares nothing, so it does not report pixel
                // differences.
                continue;
            }
            ASSERT_TRUE(std::filesystem::exists(folder / file)) << "no reference image";
            platform::DecodedImage reference =
                platform::ImageDecoder::OpenFile(folder / file).Decode(platform::ImagePixelFormat::Rgba8);
            // The loop below indexes the reference by the target's size, so a reference of another
            // size has to stop here.
            ASSERT_EQ(reference.width, kSize);
            ASSERT_EQ(reference.height, kSize);
            // Two 8-bit steps for the driver's rounding; a clear pixel's colour carries no paint.
            int mismatches = 0;
            for (std::size_t i = 0; i < pixels.size(); i += 4) {
                const std::uint8_t* want = reference.pixels.data() + (i / 4) * 4;
                for (std::size_t k = 0; k < 4; ++k) {
                    // Skips red, green and blue only when both pixels are fully clear. If just one
                    // has some alpha, colour is compared too, and alpha is compared in every case.
                    if (k < 3 && want[3] == 0 && pixels[i + 3] == 0) {
                        continue;
                    }
                    // A difference of 2 passes and 3 fails. The counter rises for each bad
                    // channel, while messages stop after three, so the total checked below is
                    // still complete.
                    if (std::abs(int{pixels[i + k]} - int{want[k]}) > 2 && ++mismatches <= 3) {
                        ADD_FAILURE() << "pixel " << (i / 4) % kSize << ", " << (i / 4) / kSize << " channel "
                                      << k << ": " << int{pixels[i + k]} << " against " << int{want[k]};
                    }
                }
            }
            // The count starts anew for each image, and EXPECT lets the remaining images run after
            // a mismatch.
            EXPECT_EQ(mismatches, 0);
        }
    }
}

}  // namespace
}  // namespace tamborelle::test
