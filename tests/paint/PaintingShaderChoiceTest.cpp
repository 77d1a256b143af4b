// Which dab and composite shaders a stroke gets, as one table of strokes, plus
// the promise that every combination names a shader.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "paint/PaintingShaderChoice.h"

namespace tamborelle {
namespace {

// Builds stroke descriptions, passes them to ChoosePaintingShaders and checks the dab shader, the
// composite shader and the three flags that come back. One test pins exact results for chosen
// strokes. The other sweeps a grid of inputs and checks only that both names are non-empty and how
// many distinct names turn up, so a swapped shader shows in the first and a lost or newly
// reachable one in the second. The constants here are separate bits, so a row can state its
// expected flags in one number.
constexpr int kDensity = 1;  // lane colours become densities
constexpr int kPickup = 2;   // a wet or blender dab
constexpr int kNoPaper = 4;  // the paper is dropped for the stroke

// The defaults describe a plain stroke whose textured blender is ready, so a row that passes no
// flags cannot meet the not-loaded fallback by accident.
struct Flags {
    bool maskShape = false;
    bool preserveTransparency = false;
    bool erase = false;
    bool texturedBlenderLoaded = true;
};

// The two bools after the mode are the paper first, then per stroke; swapping them still compiles.
// In(31, true, false, ...) is therefore mode 31 with paper, applied per tip.
PaintingShaderInputs In(std::uint32_t mode, bool paperPerDab, bool perStroke, DabTipKind tip,
                        std::int32_t mixMode = 0, bool wet = false, ToolType tool = ToolType::Brush,
                        Flags flags = Flags()) {
    PaintingShaderInputs in;
    in.mode = mode;
    in.paperPerDab = paperPerDab;
    in.applyPerStroke = perStroke;
    in.tip = tip;
    in.mixMode = mixMode;
    in.wet = wet;
    in.tool = tool;
    in.maskShape = flags.maskShape;
    in.preserveTransparency = flags.preserveTransparency;
    in.erase = flags.erase;
    in.texturedBlenderLoaded = flags.texturedBlenderLoaded;
    return in;
}

TEST(PaintingShaderChoiceTest, StrokesGetTheirShaders) {
    struct Case {
        const char* name;
        PaintingShaderInputs in;
        std::string_view dab, composite;
        // An OR of the bits above; 0 means that all three flags must come back false.
        int flags;
    };
    using T = DabTipKind;
    using Tool = ToolType;
    Flags notLoaded;
    notLoaded.texturedBlenderLoaded = false;
    Flags erase;
    erase.erase = true;
    // Copies erase after its bit is set, so this variant and erasePreserve below stay erasing
    // strokes; atopShape starts from the defaults and does not erase.
    Flags eraseShape = erase;
    eraseShape.maskShape = true;
    Flags erasePreserve = erase;
    erasePreserve.preserveTransparency = true;
    Flags atopShape;
    atopShape.maskShape = true;
    atopShape.preserveTransparency = true;
    // Some neighbouring rows differ in one input to show what it decides. The two wet brush rows
    // change only the mode and expect the same shaders; the two textured blender rows change only
    // the loaded flag and expect another dab shader and dropped paper; the three eraser rows keep
    // their dab shader and change only the composite.
    const Case cases[] = {
        {"mode 0 per stroke", In(0, false, true, T::Gaussian), "GaussianMaskAccumDX10.cso",
         "BlendColorOverDX10.cso", 0},
        {"mode 0 per tip solid image tip", In(0, false, false, T::Image), "ImageTipSolidColorDX10.cso",
         "BlendCrossFadeDX10.cso", 0},
        {"wet brush", In(0, false, false, T::Gaussian, 0, true), "GaussWetNormalDX10.cso",
         "BlendCrossFadeDX10.cso", kPickup},
        {"wet brush mode 25 counts as 0", In(25, false, false, T::Gaussian, 0, true),
         "GaussWetNormalDX10.cso", "BlendCrossFadeDX10.cso", kPickup},
        {"blender, red-yellow-blue", In(7, false, false, T::Gaussian, 5, true, Tool::Blender),
         "GaussRYBBlenderDX10.cso", "BlendGenericCrossFadeDX10.cso", kPickup},
        {"dry mode 2 per tip", In(2, false, false, T::Image, 0, false, Tool::Pencil),
         "ImageTipDarkerDX10.cso", "BlendCrossFadeDX10.cso", 0},
        {"pencil on paper, density add, cone", In(25, true, false, T::Cone, 0, false, Tool::Pencil),
         "ConeConstTexturedDensityAddDX10.cso", "BlendCrossFadeDX10.cso", kDensity},
        {"density blend without paper", In(28, false, false, T::Gaussian, 0, false, Tool::Marker),
         "GaussDensityBlendDX10.cso", "BlendCrossFadeDX10.cso", kDensity},
        {"mode 30 per tip red-yellow-blue", In(30, false, false, T::Gaussian, 5, false, Tool::Pen),
         "GaussSolidRYBColorDX10.cso", "BlendGenericCrossFadeDX10.cso", 0},
        {"mode 30 per stroke with paper", In(30, true, true, T::Gaussian), "GaussConstTexturedNormalDX10.cso",
         "BlendOverDX10.cso", 0},
        {"mode 31 per stroke", In(31, false, true, T::Image), "ImageTipMaskAccumDX10.cso",
         "BlendRYBAddDX10.cso", 0},
        {"mode 31 per tip with paper falls back to the mask",
         In(31, true, false, T::Gaussian, 0, false, Tool::Pen), "GaussConstTexturedMaskAccumDX10.cso",
         "BlendOverDX10.cso", 0},
        {"textured blender", In(0, true, false, T::Gaussian, 0, true, Tool::Blender),
         "GaussTexturedBlenderNornalDX10.cso", "BlendCrossFadeDX10.cso", kPickup},
        {"textured blender not loaded yet",
         In(0, true, false, T::Gaussian, 0, true, Tool::Blender, notLoaded), "GaussBlenderNormalDX10.cso",
         "BlendCrossFadeDX10.cso", kPickup | kNoPaper},
        {"eraser", In(0, false, true, T::Gaussian, 0, false, Tool::Eraser, erase),
         "GaussianMaskAccumDX10.cso", "EraseAlphaDX10.cso", 0},
        {"eraser with a mask shape", In(0, false, true, T::Gaussian, 0, false, Tool::Eraser, eraseShape),
         "GaussianMaskAccumDX10.cso", "EraseAlphaWShapeDX10.cso", 0},
        {"eraser preserving transparency",
         In(0, false, true, T::Gaussian, 0, false, Tool::Eraser, erasePreserve), "GaussianMaskAccumDX10.cso",
         "BlendSrcAtopDX10.cso", 0},
        {"over, atop, with shape", In(9, false, true, T::Gaussian, 0, false, Tool::Pen, atopShape),
         "GaussianMaskAccumDX10.cso", "BlendAtopWShapeDX10.cso", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PaintingShaderChoice choice = ChoosePaintingShaders(c.in);
        EXPECT_EQ(choice.dabShader, c.dab);
        EXPECT_EQ(choice.compositeShader, c.composite);
        // Both states of a flag are checked. For kPickup | kNoPaper, which is 6, the masks give
        // false for density and true for the other two.
        EXPECT_EQ(choice.colorToDensity, (c.flags & kDensity) != 0);
        EXPECT_EQ(choice.usesPickup, (c.flags & kPickup) != 0);
        EXPECT_EQ(choice.dropPaper, (c.flags & kNoPaper) != 0);
    }
}

// Covers 46 modes, 256 bit patterns, 5 tools and 3 tips, 176,640 combinations in all.
TEST(PaintingShaderChoiceTest, EveryStrokeNamesBothShadersFromTheCatalogueSets) {
    std::set<std::string_view> dabs, composites;
    const ToolType tools[] = {ToolType::Eraser, ToolType::Brush, ToolType::Pencil, ToolType::Chalk,
                              ToolType::Blender};
    for (std::uint32_t mode = 0; mode <= 45; ++mode) {
        // Each of the eight bits drives one input, so a failure message can be decoded: bits 12 is
        // 4 + 8, meaning mixMode 5 and wet, with the other six inputs false.
        for (int bits = 0; bits < 1 << 8; ++bits) {
            for (const ToolType tool : tools) {
                for (const DabTipKind tip : {DabTipKind::Image, DabTipKind::Gaussian, DabTipKind::Cone}) {
                    PaintingShaderInputs in;
                    in.mode = mode;
                    in.paperPerDab = (bits & 1) != 0;
                    in.applyPerStroke = (bits & 2) != 0;
                    in.mixMode = (bits & 4) != 0 ? 5 : 0;
                    in.wet = (bits & 8) != 0;
                    in.maskShape = (bits & 16) != 0;
                    in.preserveTransparency = (bits & 32) != 0;
                    in.erase = (bits & 64) != 0;
                    in.texturedBlenderLoaded = (bits & 128) != 0;
                    in.tool = tool;
                    in.tip = tip;
                    const PaintingShaderChoice choice = ChoosePaintingShaders(in);
                    // An assertion that ends the test keeps one gap from being reported thousands
                    // of times; the counts at the end are then not reached.
                    ASSERT_FALSE(choice.dabShader.empty()) << "mode " << mode << " bits " << bits;
                    ASSERT_FALSE(choice.compositeShader.empty()) << "mode " << mode << " bits " << bits;
                    // The sets hold views rather than copies, so the characters of a name must
                    // outlive the choice it came from.
                    dabs.insert(choice.dabShader);
                    composites.insert(choice.compositeShader);
                }
            }
        }
    }
    // 18 paper and 20 plain dab variants, 20 blend and 2 erase composites.
    EXPECT_EQ(dabs.size(), 38u);
    // Both totals are exact: a shader that becomes reachable or unreachable in the sweep changes
    // them, and the number has to be updated with it.
    EXPECT_EQ(composites.size(), 22u);
}

}  // namespace
}  // namespace tamborelle
