// A damaged mask shape record is brought back into range field by field, each
// change named once in the debug output; a sound record is left as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "layers/FrisketParams.h"
#include "platform/diagnostics/DebugOutputCapture.h"

namespace tamborelle {
namespace {
// Its own namespace: a unity build puts several test files into one translation unit.
namespace frisket_clamp {

// NaN compares false with any bound, so a plain minimum or maximum test can let it through;
// infinity has no finite angle to wrap to. Both get cases of their own below.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Gives the starting record for both tests. The values set here must lie in range for a page size
// of 2000, because the cases expect Clamp to name nothing beyond the one field they damage.
FrisketParams SoundMask() {
    FrisketParams p;
    p.kind = FrisketParams::kEllipse;
    p.centreX = 300;
    p.centreY = 200;
    p.width = 120;
    p.height = 80;
    p.angle = 45;
    p.feather = 25;
    p.clipMode = 1;
    p.visible = true;
    return p;
}

// Damages one field of a new SoundMask per case, then checks the repaired value, the returned name
// and the single debug message.
TEST(FrisketParamsClampTest, EachDamagedFieldComesBackIntoRange) {
    struct Case {
        const char* label;
        std::function<void(FrisketParams&)> damage;
        std::function<bool(const FrisketParams&)> repaired;
        // Null means that Clamp must stay silent. Besides the sound record this holds for finite
        // angles outside one turn: -30 becomes -30 + 360 = 330 and -360 becomes 0, the same
        // direction written in range, so nothing counts as damaged.
        const char* named;  // the field the message names, or nothing
    };
    // Finite values go to the nearest bound: width -40 rises to 3, and 9000 falls to 2000, the
    // size passed to Clamp below. NaN has no nearest bound and takes a fixed value instead, 66.6
    // for height and 10 for feather.
    const Case cases[] = {
        {"sound", [](FrisketParams&) {}, [](const FrisketParams& p) { return p.width == 120.0f; }, nullptr},
        {"negative width", [](FrisketParams& p) { p.width = -40; },
         [](const FrisketParams& p) { return p.width == 3.0f; }, "width"},
        {"width past the page", [](FrisketParams& p) { p.width = 9000; },
         [](const FrisketParams& p) { return p.width == 2000.0f; }, "width"},
        {"NaN height", [](FrisketParams& p) { p.height = kNaN; },
         [](const FrisketParams& p) { return p.height == 66.6f; }, "height"},
        {"NaN angle", [](FrisketParams& p) { p.angle = kNaN; },
         [](const FrisketParams& p) { return p.angle == 0.0f; }, "angle"},
        {"infinite angle", [](FrisketParams& p) { p.angle = kInf; },
         [](const FrisketParams& p) { return p.angle == 0.0f; }, "angle"},
        {"-30 degrees is 330", [](FrisketParams& p) { p.angle = -30; },
         [](const FrisketParams& p) { return p.angle == 330.0f; }, nullptr},
        {"-360 degrees is 0", [](FrisketParams& p) { p.angle = -360; },
         [](const FrisketParams& p) { return p.angle == 0.0f; }, nullptr},
        {"unknown kind", [](FrisketParams& p) { p.kind = 11; },
         [](const FrisketParams& p) { return p.kind == FrisketParams::kCircle; }, "kind"},
        {"negative kind", [](FrisketParams& p) { p.kind = -1; },
         [](const FrisketParams& p) { return p.kind == FrisketParams::kCircle; }, "kind"},
        {"unknown clipping", [](FrisketParams& p) { p.clipMode = 7; },
         [](const FrisketParams& p) { return p.clipMode == 0; }, "clipping"},
        {"feather past 800", [](FrisketParams& p) { p.feather = 5000; },
         [](const FrisketParams& p) { return p.feather == 800.0f; }, "feather"},
        {"NaN feather", [](FrisketParams& p) { p.feather = kNaN; },
         [](const FrisketParams& p) { return p.feather == 10.0f; }, "feather"},
        {"NaN centre", [](FrisketParams& p) { p.centreY = kNaN; },
         [](const FrisketParams& p) { return p.centreY == 0.0f && p.centreX == 300.0f; }, "centre"},
        {"NaN control point", [](FrisketParams& p) { p.points[1][0] = std::nan(""); },
         [](const FrisketParams& p) { return p.points[1][0] == 0.0; }, "control point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FrisketParams p = SoundMask();
        c.damage(p);
        platform::DebugOutputCapture capture;
        const std::string changed = p.Clamp(2000.0f, "test");
        EXPECT_TRUE(c.repaired(p));
        if (c.named) {
            EXPECT_EQ(changed, c.named);
            EXPECT_EQ(capture.Count(), 1u);
            EXPECT_TRUE(capture.Contains(std::string("test: mask shape out of range (") + c.named + ")"));
        } else {
            EXPECT_EQ(changed, "");
            EXPECT_EQ(capture.Count(), 0u);
        }
        // Whatever was damaged, the rest of the record is kept.
        EXPECT_TRUE(p.visible);
        // A second pass must find nothing to repair. If a repaired value were itself out of range,
        // the same record would be named again on each Clamp.
        EXPECT_EQ(p.Clamp(2000.0f, "again"), "");
    }
}

// A page size of 0 stands for no upper limit, not for a limit of 0: the width of a million stays,
// while the height of 1 is still raised to 3 and is the one field named.
TEST(FrisketParamsClampTest, WithoutAPageSizeOnlyTheFloorHolds) {
    FrisketParams p = SoundMask();
    p.width = 1.0e6f;
    p.height = 1.0f;
    EXPECT_EQ(p.Clamp(0.0f, "no page"), "height");
    EXPECT_EQ(p.width, 1.0e6f);
    EXPECT_EQ(p.height, 3.0f);
}

}  // namespace frisket_clamp
}  // namespace
}  // namespace tamborelle
