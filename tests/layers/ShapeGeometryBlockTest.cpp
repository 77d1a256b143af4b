// The mask shape block: every word the builder writes, byte for byte, against
// blocks computed from the layout's description (tests/layers/shape_block_reference.py
// writes kBlocks), and the comparison that decides whether a block is uploaded.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "layers/FrisketParams.h"
#include "layers/ShapeGeometryBlock.h"

namespace tamborelle {
namespace {

// Builds mask shape blocks from parameter records and compares them bit by bit with a table of
// expected words. BlockRecord and BlockPage turn a table row into the two input records,
// FilledBlock presets the output, and BlockWords takes the result apart again, so that words the
// builder must not touch are checked along with those it writes. The remaining tests cover a few
// values in plain numbers, hidden shapes, the dirty flag between two builds, and the outline that
// stencils and masks have in common.
constexpr std::uint32_t kBlockSentinel = 0xdeadbeefu;
// The block is handled as 32-bit words, four to a register. Word 90, for instance, is component z
// of register 22, since 90 = 22 * 4 + 2.
constexpr std::size_t kBlockWords = ShapeOverlayGeometry::kBytes / 4;

// Input for one mask shape, in plain numbers so that a table row stays compact; BlockRecord
// converts it. The kind is also written to the block unchanged, as word 130.
struct BlockShape {
    std::int32_t kind;
    // The angle is in degrees: 30 gives 0.866 and 0.5 in words 107 and 108. The width is a reach
    // from the centre for several kinds. A circle of width 90 at y 240 has its points at 150 and
    // 330, and a square of width 100 has corners 100 away from its centre, which makes half a side
    // 100 / sqrt(2) = 70.71, the value in word 110.
    float angle, cx, cy, width, height;
    // Only the curve passes these on: its words 90 to 95 are 10, 20, 200, 50, 300 and 400. The
    // other kinds work out their outline from centre, size and angle, so the values in their rows
    // have no effect.
    double points[3][2];
    // Written as feather plus one in word 109: 0 gives 1, 10 gives 11 and 800 gives 801, so the
    // stored value does not reach zero for a feather of 0.
    float feather;
    // The first becomes 1.0 or 0.0 in word 105. The second must be set together with the page's
    // enabled flag before any symmetry copies are written.
    int inside, applySymmetry;
};

// Input for the page's symmetry. Copies are written as two rows of a transform, the x rows from
// word 0 and the y rows from word 36, with room for nine of each. Their number goes to word 131
// and the symmetry kind to word 132; both are 0 when symmetry does not apply.
struct BlockSymmetry {
    // The kind decides which count matters: 3 uses the rotational one and 4 the snowflake one. The
    // original is not counted as a copy, so rotational 4 writes three transforms. A count of 255
    // is limited to nine copies, which with the original makes ten positions, 360 / 10 = 36
    // degrees apart; words 0 and 1 then hold cos 36 = 0.809 and sin 36 = 0.588.
    std::int32_t kind, rotational, snowflake;
    // The centre goes into the third value of the rows. A quarter turn about (400, 300) has the
    // rows (0, 1, 100) and (-1, 0, 700), apart from rounding, so the shape's centre (300, 200)
    // moves to (200 + 100, -300 + 700) = (300, 400).
    float angle, cx, cy;
    int enabled;
};

// One input pair and the words it must produce. The label names the row in a failure message
// through SCOPED_TRACE.
struct BlockCase {
    const char* label;
    BlockShape shape;
    BlockSymmetry symmetry;
    // Pairs of word index and bit pattern. A word that is not listed must be left untouched, so
    // the list also fixes what the builder may not write: the fourth word of a transform row, for
    // example, or words 96 to 101 for the curve. When the layout gains or loses a word, the rows
    // have to follow.
    std::vector<std::pair<std::size_t, std::uint32_t>> words;
};

// clang-format off
const BlockCase kBlocks[] = {
    {"infinite line", {0, 30.0f, 400.0f, 300.0f, 50.0f, 66.6f, {{0.0, 0.0}, {0.2, 0.0}, {1.0, 0.0}}, 10.0f, 1, 0},
     {0, 4, 5, 0.0f, 100.0f, 100.0f, 0},
     {
      {72, 0x3e800000u}, {73, 0x3f000000u}, {74, 0x3e000000u}, {75, 0x3f400000u}, {84, 0x44480000u}, {85, 0x44160000u},
      {86, 0x00000000u}, {87, 0x00000000u}, {88, 0x43c80000u}, {89, 0x43960000u}, {90, 0x46228000u}, {91, 0xc684f904u},
      {92, 0xc6160000u}, {93, 0x4689a904u}, {94, 0x46228000u}, {95, 0xc684f904u}, {96, 0xc6160000u}, {97, 0x4689a904u},
      {102, 0x42480000u}, {103, 0x42853333u}, {105, 0x3f800000u}, {106, 0x41f00000u}, {107, 0x3f5db3d7u}, {108, 0x3f000000u},
      {109, 0x41300000u}, {110, 0x41c80000u}, {111, 0x42053333u}, {130, 0x00000000u}, {131, 0x00000000u}, {132, 0x00000000u},
      {133, 0x00000000u}, {134, 0x00000000u}, {135, 0x00000000u},
     }},
    {"line outside", {1, 0.0f, 400.0f, 300.0f, 80.0f, 66.6f, {{0.0, 0.0}, {0.2, 0.0}, {1.0, 0.0}}, 0.0f, 0, 0},
     {0, 4, 5, 0.0f, 100.0f, 100.0f, 0},
     {
      {72, 0x3e800000u}, {73, 0x3f000000u}, {74, 0x3e000000u}, {75, 0x3f400000u}, {84, 0x44480000u}, {85, 0x44160000u},
      {86, 0x00000000u}, {87, 0x00000000u}, {88, 0x43c80000u}, {89, 0x43960000u}, {90, 0x43c80000u}, {91, 0x435c0000u},
      {92, 0x43c80000u}, {93, 0x43be0000u}, {102, 0x42a00000u}, {103, 0x42853333u}, {105, 0x00000000u}, {106, 0x00000000u},
      {107, 0x3f800000u}, {108, 0x00000000u}, {109, 0x3f800000u}, {110, 0x42200000u}, {111, 0x42053333u}, {130, 0x00000001u},
      {131, 0x00000000u}, {132, 0x00000000u}, {133, 0x00000000u}, {134, 0x00000000u}, {135, 0x00000000u},
     }},
    {"curve", {2, 10.0f, 250.0f, 200.0f, 100.0f, 66.6f, {{10.0, 20.0}, {200.0, 50.0}, {300.0, 400.0}}, 10.0f, 1, 0},
     {0, 4, 5, 0.0f, 100.0f, 100.0f, 0},
     {
      {72, 0x3e800000u}, {73, 0x3f000000u}, {74, 0x3e000000u}, {75, 0x3f400000u}, {84, 0x44480000u}, {85, 0x44160000u},
      {86, 0x00000000u}, {87, 0x00000000u}, {88, 0x437a0000u}, {89, 0x43480000u}, {90, 0x41200000u}, {91, 0x41a00000u},
      {92, 0x43480000u}, {93, 0x42480000u}, {94, 0x43960000u}, {95, 0x43c80000u}, {102, 0x42c80000u}, {103, 0x42853333u},
      {105, 0x3f800000u}, {106, 0x41200000u}, {107, 0x3f7c1c5cu}, {108, 0x3e31d0d4u}, {109, 0x41300000u}, {110, 0x42480000u},
      {111, 0x42053333u}, {130, 0x00000002u}, {131, 0x00000000u}, {132, 0x00000000u}, {133, 0x00000000u}, {134, 0x00000000u},
      {135, 0x00000000u},
     }},
    {"square", {3, 15.0f, 400.0f, 300.0f, 100.0f, 66.6f, {{0.0, 0.0}, {0.2, 0.0}, {1.0, 0.0}}, 10.0f, 1, 0},
     {0, 4, 5, 0.0f, 100.0f, 100.0f, 0},
     {
      {72, 0x3e800000u}, {73, 0x3f000000u}, {74, 0x3e000000u}, {75, 0x3f400000u}, {84, 0x44480000u}, {85, 0x44160000u},
      {86, 0x00000000u}, {87, 0x00000000u}, {88, 0x43c80000u}, {89, 0x43960000u}, {90, 0x43af0000u}, {91, 0x435565c0u},
      {92, 0x43f34d20u}, {93, 0x437a0000u}, {94, 0x43e10000u}, {95, 0x43c14d20u}, {96, 0x439cb2e0u}, {97, 0x43af0000u},
      {102, 0x42c80000u}, {103, 0x42853333u}, {105, 0x3f800000u}, {106, 0x41700000u}, {107, 0x3f7746eau}, {108, 0x3e8483eeu},
      {109, 0x41300000u}, {110, 0x428d6bdeu}, {111, 0x42053333u}, {130, 0x00000003u}, {131, 0x00000000u}, {132, 0x00000000u},
      {133, 0x00000000u}, {134, 0x00000000u}, {135, 0x00000000u},
     }},
    {"triangle", {4, 40.0f, 400.0f, 300.0f, 120.0f, 66.6f, {{0.0, 0.0}, {0.2, 0.0}, {1.0, 0.0}}, 10.0f, 1, 0},
     {0, 4, 5, 0.0f, 100.0f, 100.0f, 0},
     {
      {72, 0x3e800000u}, {73, 0x3f000000u}, {74, 0x3e000000u}, {75, 0x3f400000u}, {84, 0x44480000u}, {85, 0x44160000u},
      {86, 0x00000000u}, {87, 0x00000000u}, {88, 0x43c80000u}, {89, 0x43960000u}, {90, 0x43ee9138u}, {91, 0x4350131du},
      {92, 0x43dc856eu}, {93, 0x43ce61aeu}, {94, 0x438ce95au}, {95, 0x438b94c4u}, {102, 0x42f00000u}, {103, 0x42853333u},
      {105, 0x3f800000u}, {106, 0x42200000u}, {107, 0x3f441b7du}, {108, 0xbf248dbbu}, {109, 0x41300000u}, {110, 0x42700000u},
      {111, 0x42053333u}, {130, 0x00000004u}, {131, 0x00000000u}, {132, 0x00000000u}, {133, 0x00000000u}, {134, 0x00000000u},
      {135, 0x00000000u},
     }},
    {"circle", {5, 0.0f, 320.0f, 240.0f, 90.0f, 66.6f, {{0.0, 0.0}, {0.2, 0.0}, {1.0, 0.0}}, 25.0f, 1, 0},
     {0, 4, 5, 0.0f, 100.0f, 100.0f, 0},
     {
      {72, 0x3e800000u}, {73, 0x3f000000u}, {74, 0x3e000000u}, {75, 0x3f400000u}, {84, 0x44480000u}, {85, 0x44160000u},
      {86, 0x00000000u}, {87, 0x00000000u}, {88, 0x43a00000u}, {89, 0x43700000u}, {90, 0x43a00000u}, {91, 0x43160000u},
      {92, 0x43a00000u}, {93, 0x43a50000u}, {102, 0x42b40000u}, {103, 0x42853333u}, {105, 0x3f800000u}, {106, 0x00000000u},
      {107, 0x3f800000u}, {108, 0x00000000u}, {109, 0x41d00000u}, {110, 0x42340000u}, {111, 0x42053333u}, {130, 0x00000005u},
      {131, 0x00000000u}, {132, 0x00000000u}, {133, 0x00000000u}, {134, 0x00000000u}, {135, 0x00000000u},
     }},
    {"ellipse", {6, 60.0f, 400.0f, 300.0f, 120.0f, 70.0f, {{0.0, 0.0}, {0.2, 0.0}, {1.0, 0.0}}, 10.0f, 1, 0},
     {0, 4, 5, 0.0f, 100.0f, 100.0f, 0},
     {
      {72, 0x3e800000u}, {73, 0x3f000000u}, {74, 0x3e000000u}, {75, 0x3f400000u}, {84, 0x44480000u}, {85, 0x44160000u},
      {86, 0x00000000u}, {87, 0x00000000u}, {88, 0x43c80000u}, {89, 0x43960000u}, {90, 0x43c84f96u}, {91, 0x432113b3u},
      {92, 0x440227cbu}, {93, 0x43b87626u}, {94, 0x43c7b06au}, {95, 0x43db7626u}, {96, 0x438bb06au}, {97, 0x436713b3u},
      {98, 0x43a9b06au}, {99, 0x43a78000u}, {102, 0x42f00000u}, {103, 0x428c0000u}, {105, 0x3f800000u}, {106, 0x42700000u},
      {107, 0x3f000000u}, {108, 0x3f5db3d7u}, {109, 0x41300000u}, {110, 0x42f00000u}, {111, 0x428c0000u}, {130, 0x00000006u},
      {131, 0x00000000u}, {132, 0x00000000u}, {133, 0x00000000u}, {134, 0x00000000u}, {135, 0x00000000u},
     }},
    {"rectangle outside", {7, 330.0f, 400.0f, 300.0f, 150.0f, 40.0f, {{0.0, 0.0}, {0.2, 0.0}, {1.0, 0.0}}, 800.0f, 0, 0},
     {0, 4, 5, 0.0f, 100.0f, 100.0f, 0},
     {
      {72, 0x3e800000u}, {73, 0x3f000000u}, {74, 0x3e000000u}, {75, 0x3f400000u}, {84, 0x44480000u}, {85, 0x44160000u},
      {86, 0x00000000u}, {87, 0x00000000u}, {88, 0x43c80000u}, {89, 0x43960000u}, {90, 0x437a18a0u}, {91, 0x43aa2df3u},
      {92, 0x43fef3b0u}, {93, 0x433e5be6u}, {94, 0x440979d8u}, {95, 0x4381d20du}, {96, 0x43910c50u}, {97, 0x43ccd20du},
      {98, 0x43d20000u}, {99, 0x43a7520du}, {102, 0x43160000u}, {103, 0x42200000u}, {105, 0x00000000u}, {106, 0x43a50000u},
      {107, 0x3f5db3d7u}, {108, 0xbf000000u}, {109, 0x44484000u}, {110, 0x43160000u}, {111, 0x42200000u}, {130, 0x00000007u},
      {131, 0x00000000u}, {132, 0x00000000u}, {133, 0x00000000u}, {134, 0x00000000u}, {135, 0x00000000u},
     }},
    {"circle, rotational 4", {5, 0.0f, 300.0f, 200.0f, 50.0f, 66.6f, {{0.0, 0.0}, {0.2, 0.0}, {1.0, 0.0}}, 10.0f, 1, 1},
     {3, 4, 5, 0.0f, 400.0f, 300.0f, 1},
     {
      {0, 0xa553c9cau}, {1, 0x3f800000u}, {2, 0x42c80000u}, {4, 0xbf800000u}, {5, 0xa50d3132u}, {6, 0x44480000u},
      {8, 0x248d3132u}, {9, 0xbf800000u}, {10, 0x442f0000u}, {36, 0xbf800000u}, {37, 0xa553c9cau}, {38, 0x442f0000u},
      {40, 0x250d3132u}, {41, 0xbf800000u}, {42, 0x44160000u}, {44, 0x3f800000u}, {45, 0x248d3132u}, {46, 0xc2c80000u},
      {72, 0x3e800000u}, {73, 0x3f000000u}, {74, 0x3e000000u}, {75, 0x3f400000u}, {84, 0x44480000u}, {85, 0x44160000u},
      {86, 0x00000000u}, {87, 0x00000000u}, {88, 0x43960000u}, {89, 0x43480000u}, {90, 0x43960000u}, {91, 0x43160000u},
      {92, 0x43960000u}, {93, 0x437a0000u}, {102, 0x42480000u}, {103, 0x42853333u}, {105, 0x3f800000u}, {106, 0x00000000u},
      {107, 0x3f800000u}, {108, 0x00000000u}, {109, 0x41300000u}, {110, 0x41c80000u}, {111, 0x42053333u}, {112, 0x3f800000u},
      {113, 0x00000000u}, {114, 0xbf800000u}, {121, 0x248d3132u}, {122, 0x3f800000u}, {123, 0xa553c9cau}, {130, 0x00000005u},
      {131, 0x00000003u}, {132, 0x00000003u}, {133, 0x00000000u}, {134, 0x00000000u}, {135, 0x00000000u},
     }},
    {"circle, rotational 255 writes nine copies", {5, 0.0f, 300.0f, 200.0f, 50.0f, 66.6f, {{0.0, 0.0}, {0.2, 0.0}, {1.0, 0.0}}, 10.0f, 1, 1},
     {3, 255, 5, 0.0f, 400.0f, 300.0f, 1},
     {
      {0, 0x3f4f1bbdu}, {1, 0x3f167918u}, {2, 0xc2c7e27fu}, {4, 0x3e9e377au}, {5, 0x3f737871u}, {6, 0xc10ec7b1u},
      {8, 0xbe9e377au}, {9, 0x3f737871u}, {10, 0x436e4a33u}, {12, 0xbf4f1bbdu}, {13, 0x3f167918u}, {14, 0x4408d15cu},
      {16, 0xbf800000u}, {17, 0xa50d3132u}, {18, 0x44480000u}, {20, 0xbf4f1bbdu}, {21, 0xbf167918u}, {22, 0x4460fc50u},
      {24, 0xbe9e377au}, {25, 0xbf737871u}, {26, 0x444a3b1fu}, {28, 0x3e9e377au}, {29, 0xbf737871u}, {30, 0x440c6d73u},
      {32, 0x3f4f1bbdu}, {33, 0xbf167918u}, {34, 0x437cba91u}, {36, 0xbf167918u}, {37, 0x3f4f1bbdu}, {38, 0x4392345au},
      {40, 0xbf737871u}, {41, 0x3e9e377au}, {42, 0x4412edecu}, {44, 0xbf737871u}, {45, 0xbe9e377au}, {46, 0x4441482cu},
      {48, 0xbf167918u}, {49, 0xbf4f1bbdu}, {50, 0x4442746eu}, {52, 0x250d3132u}, {53, 0xbf800000u}, {54, 0x44160000u},
      {56, 0x3f167918u}, {57, 0xbf4f1bbdu}, {58, 0x4399cba6u}, {60, 0x3f737871u}, {61, 0xbe9e377au}, {62, 0x41448516u},
      {64, 0x3f737871u}, {65, 0x3e9e377au}, {66, 0xc32d20b1u}, {68, 0x3f167918u}, {69, 0x3f4f1bbdu}, {70, 0xc331d1b7u},
      {72, 0x3e800000u}, {73, 0x3f000000u}, {74, 0x3e000000u}, {75, 0x3f400000u}, {84, 0x44480000u}, {85, 0x44160000u},
      {86, 0x00000000u}, {87, 0x00000000u}, {88, 0x43960000u}, {89, 0x43480000u}, {90, 0x43960000u}, {91, 0x43160000u},
      {92, 0x43960000u}, {93, 0x437a0000u}, {102, 0x42480000u}, {103, 0x42853333u}, {105, 0x3f800000u}, {106, 0x00000000u},
      {107, 0x3f800000u}, {108, 0x00000000u}, {109, 0x41300000u}, {110, 0x41c80000u}, {111, 0x42053333u}, {112, 0x3f167918u},
      {113, 0x3f737871u}, {114, 0x3f737871u}, {115, 0x3f167918u}, {116, 0x00000000u}, {117, 0xbf167918u}, {118, 0xbf737871u},
      {119, 0xbf737871u}, {120, 0xbf167918u}, {121, 0xbf4f1bbdu}, {122, 0xbe9e377au}, {123, 0x3e9e377au}, {124, 0x3f4f1bbdu},
      {125, 0x3f800000u}, {126, 0x3f4f1bbdu}, {127, 0x3e9e377au}, {128, 0xbe9e377au}, {129, 0xbf4f1bbdu}, {130, 0x00000005u},
      {131, 0x00000009u}, {132, 0x00000003u}, {133, 0x00000000u}, {134, 0x00000000u}, {135, 0x00000000u},
     }},
    {"ellipse, mirror both turned 30", {6, 20.0f, 300.0f, 200.0f, 80.0f, 40.0f, {{0.0, 0.0}, {0.2, 0.0}, {1.0, 0.0}}, 10.0f, 1, 1},
     {2, 4, 5, 30.0f, 350.0f, 250.0f, 1},
     {
      {0, 0xbf000000u}, {1, 0xbf5db3d7u}, {2, 0x44396068u}, {4, 0xbf800000u}, {5, 0xa6300000u}, {6, 0x442f0000u},
      {8, 0x3f000000u}, {9, 0x3f5db3d7u}, {10, 0xc2260681u}, {36, 0xbf5db3d7u}, {37, 0x3f000000u}, {38, 0x43d60df0u},
      {40, 0x26300000u}, {41, 0xbf800000u}, {42, 0x43fa0000u}, {44, 0x3f5db3d7u}, {45, 0xbf000000u}, {46, 0x428fc83fu},
      {72, 0x3e800000u}, {73, 0x3f000000u}, {74, 0x3e000000u}, {75, 0x3f400000u}, {84, 0x44480000u}, {85, 0x44160000u},
      {86, 0x00000000u}, {87, 0x00000000u}, {88, 0x43960000u}, {89, 0x43480000u}, {90, 0x436e8162u}, {91, 0x43070cfau},
      {92, 0x43c26d98u}, {93, 0x433dc61fu}, {94, 0x43b4bf4fu}, {95, 0x43847983u}, {96, 0x435324cfu}, {97, 0x435239e1u},
      {98, 0x438f28dbu}, {99, 0x436d9674u}, {102, 0x42a00000u}, {103, 0x42200000u}, {105, 0x3f800000u}, {106, 0x41a00000u},
      {107, 0x3f708fb2u}, {108, 0x3eaf1d44u}, {109, 0x41300000u}, {110, 0x42a00000u}, {111, 0x42200000u}, {112, 0xbf248dbbu},
      {113, 0xbeaf1d44u}, {114, 0x3f248dbbu}, {121, 0xbf441b7du}, {122, 0xbf708fb2u}, {123, 0x3f441b7du}, {130, 0x00000006u},
      {131, 0x00000003u}, {132, 0x00000002u}, {133, 0x00000000u}, {134, 0x00000000u}, {135, 0x00000000u},
     }},
    {"triangle, snowflake 8", {4, 0.0f, 300.0f, 200.0f, 60.0f, 66.6f, {{0.0, 0.0}, {0.2, 0.0}, {1.0, 0.0}}, 10.0f, 0, 1},
     {4, 4, 8, 0.0f, 400.0f, 300.0f, 1},
     {
      {0, 0x3e9e377au}, {1, 0x3f737871u}, {2, 0xc10ec7b1u}, {4, 0xbf4f1bbdu}, {5, 0x3f167918u}, {6, 0x4408d15cu},
      {8, 0xbf4f1bbdu}, {9, 0xbf167918u}, {10, 0x4460fc50u}, {12, 0x3e9e377au}, {13, 0xbf737871u}, {14, 0x440c6d73u},
      {16, 0xbe9e377au}, {17, 0xbf737871u}, {18, 0x444a3b1fu}, {20, 0x3f4f1bbdu}, {21, 0xbf167918u}, {22, 0x437cba91u},
      {24, 0x3f4f1bbdu}, {25, 0x3f167918u}, {26, 0xc2c7e27fu}, {28, 0xbe9e377au}, {29, 0x3f737871u}, {30, 0x436e4a33u},
      {32, 0xbf800000u}, {33, 0x00000000u}, {34, 0x44480000u}, {36, 0xbf737871u}, {37, 0x3e9e377au}, {38, 0x4412edecu},
      {40, 0xbf167918u}, {41, 0xbf4f1bbdu}, {42, 0x4442746eu}, {44, 0x3f167918u}, {45, 0xbf4f1bbdu}, {46, 0x4399cba6u},
      {48, 0x3f737871u}, {49, 0x3e9e377au}, {50, 0xc32d20b1u}, {52, 0xbf737871u}, {53, 0x3e9e377au}, {54, 0x4412edecu},
      {56, 0xbf167918u}, {57, 0xbf4f1bbdu}, {58, 0x4442746eu}, {60, 0x3f167918u}, {61, 0xbf4f1bbdu}, {62, 0x4399cba6u},
      {64, 0x3f737871u}, {65, 0x3e9e377au}, {66, 0xc32d20b1u}, {68, 0x00000000u}, {69, 0x3f800000u}, {70, 0x00000000u},
      {72, 0x3e800000u}, {73, 0x3f000000u}, {74, 0x3e000000u}, {75, 0x3f400000u}, {84, 0x44480000u}, {85, 0x44160000u},
      {86, 0x00000000u}, {87, 0x00000000u}, {88, 0x43960000u}, {89, 0x43480000u}, {90, 0x43960000u}, {91, 0x430c0000u},
      {92, 0x43affb13u}, {93, 0x43660000u}, {94, 0x437809dau}, {95, 0x43660000u}, {102, 0x42700000u}, {103, 0x42853333u},
      {105, 0x00000000u}, {106, 0x00000000u}, {107, 0x3f800000u}, {108, 0xa58d3132u}, {109, 0x41300000u}, {110, 0x41f00000u},
      {111, 0x42053333u}, {112, 0x3f737871u}, {113, 0x3f167918u}, {114, 0xbf167918u}, {115, 0xbf737871u}, {116, 0xbf737871u},
      {117, 0xbf167918u}, {118, 0x3f167918u}, {119, 0x3f737871u}, {120, 0x250d3132u}, {121, 0xbe9e377au}, {122, 0x3f4f1bbdu},
      {123, 0x3f4f1bbdu}, {124, 0xbe9e377au}, {125, 0xbe9e377au}, {126, 0x3f4f1bbdu}, {127, 0x3f4f1bbdu}, {128, 0xbe9e377au},
      {129, 0xbf800000u}, {130, 0x00000004u}, {131, 0x00000009u}, {132, 0x00000004u}, {133, 0x00000000u}, {134, 0x00000000u},
      {135, 0x00000000u},
     }},
    {"circle, vertical mirror", {5, 0.0f, 300.0f, 200.0f, 50.0f, 66.6f, {{0.0, 0.0}, {0.2, 0.0}, {1.0, 0.0}}, 10.0f, 1, 1},
     {1, 4, 5, 0.0f, 400.0f, 300.0f, 1},
     {
      {0, 0x3f800000u}, {1, 0x00000000u}, {2, 0x00000000u}, {36, 0x00000000u}, {37, 0xbf800000u}, {38, 0x44160000u},
      {72, 0x3e800000u}, {73, 0x3f000000u}, {74, 0x3e000000u}, {75, 0x3f400000u}, {84, 0x44480000u}, {85, 0x44160000u},
      {86, 0x00000000u}, {87, 0x00000000u}, {88, 0x43960000u}, {89, 0x43480000u}, {90, 0x43960000u}, {91, 0x43160000u},
      {92, 0x43960000u}, {93, 0x437a0000u}, {102, 0x42480000u}, {103, 0x42853333u}, {105, 0x3f800000u}, {106, 0x00000000u},
      {107, 0x3f800000u}, {108, 0x00000000u}, {109, 0x41300000u}, {110, 0x41c80000u}, {111, 0x42053333u}, {112, 0x00000000u},
      {121, 0x3f800000u}, {130, 0x00000005u}, {131, 0x00000001u}, {132, 0x00000001u}, {133, 0x00000000u}, {134, 0x00000000u},
      {135, 0x00000000u},
     }},
    {"circle, symmetry on but not applied", {5, 0.0f, 300.0f, 200.0f, 50.0f, 66.6f, {{0.0, 0.0}, {0.2, 0.0}, {1.0, 0.0}}, 10.0f, 1, 0},
     {3, 4, 5, 0.0f, 400.0f, 300.0f, 1},
     {
      {72, 0x3e800000u}, {73, 0x3f000000u}, {74, 0x3e000000u}, {75, 0x3f400000u}, {84, 0x44480000u}, {85, 0x44160000u},
      {86, 0x00000000u}, {87, 0x00000000u}, {88, 0x43960000u}, {89, 0x43480000u}, {90, 0x43960000u}, {91, 0x43160000u},
      {92, 0x43960000u}, {93, 0x437a0000u}, {102, 0x42480000u}, {103, 0x42853333u}, {105, 0x3f800000u}, {106, 0x00000000u},
      {107, 0x3f800000u}, {108, 0x00000000u}, {109, 0x41300000u}, {110, 0x41c80000u}, {111, 0x42053333u}, {130, 0x00000005u},
      {131, 0x00000000u}, {132, 0x00000000u}, {133, 0x00000000u}, {134, 0x00000000u}, {135, 0x00000000u},
     }},
};
// clang-format on

FrisketParams BlockRecord(const BlockShape& s) {
    // Fills a mask record from a table row. Fields not set here keep the defaults of
    // FrisketParams.
    FrisketParams p;
    p.kind = s.kind;
    p.angle = s.angle;
    p.centreX = s.cx;
    p.centreY = s.cy;
    p.width = s.width;
    p.height = s.height;
    for (int i = 0; i < 3; ++i) {
        p.points[i][0] = s.points[i][0];
        p.points[i][1] = s.points[i][1];
    }
    p.feather = s.feather;
    // The sense is turned round: inside is clip mode 0 and outside is 1. The block holds the
    // opposite again, 1.0 for mode 0.
    p.clipMode = s.inside != 0 ? 0 : 1;
    p.applySymmetry = s.applySymmetry != 0;
    // A hidden shape produces no block, and the fatal assertion on the build would stop the table
    // at its first row.
    p.visible = true;
    return p;
}

// Fills the page's symmetry record from a table row. Both counts are copied whatever the kind,
// which lets the table show that the one not in use has no influence.
SymmetryParams BlockPage(const BlockSymmetry& s) {
    SymmetryParams p;
    p.kind = s.kind;
    p.rotationalCopyCount = s.rotational;
    p.snowflakeCount = s.snowflake;
    p.angle = s.angle;
    p.centerX = s.cx;
    p.centerY = s.cy;
    p.enabled = static_cast<std::uint8_t>(s.enabled);
    return p;
}

// Makes a block in which all words have the same bits. The copy takes sizeof g bytes from an array
// of kBytes / 4 words, so the struct's size and kBytes must agree. The cast to void* tells the
// compiler that overwriting the object's raw bytes is intended.
ShapeOverlayGeometry FilledBlock(std::uint32_t word) {
    ShapeOverlayGeometry g;
    std::array<std::uint32_t, kBlockWords> words;
    words.fill(word);
    std::memcpy(static_cast<void*>(&g), words.data(), sizeof g);
    return g;
}

std::array<std::uint32_t, kBlockWords> BlockWords(const ShapeOverlayGeometry& g) {
    std::array<std::uint32_t, kBlockWords> words;
    std::memcpy(words.data(), &g, sizeof g);
    return words;
}

// Given as doubles but stored as floats in words 84 and 85, 0x44480000 for 800 and 0x44160000 for
// 600. Width and height differ, so swapping them would show.
const std::array<double, 2> kBlockTarget{800.0, 600.0};
// Four different values reveal a wrong component order. Words 72 to 75 expect 0.25, 0.5, 0.125 and
// 0.75, so the first constructor argument is stored last.
const TARGBColor kBlockColor(0.75f, 0.25f, 0.5f, 0.125f);

TEST(ShapeGeometryBlockTest, EveryKindSideAndCopyCountWritesExactlyItsWords) {
    for (const BlockCase& c : kBlocks) {
        SCOPED_TRACE(c.label);
        // The sentinel makes an untouched word visible. Starting from zeros would hide both a
        // missing write of 0 and an extra one.
        ShapeOverlayGeometry out = FilledBlock(kBlockSentinel);
        // All zeros, so it differs from any row's block, if only in the target size of 800 x 600,
        // and the comparison must report a change.
        const ShapeOverlayGeometry previous = FilledBlock(0);
        bool dirty = false;
        ASSERT_TRUE(BlockRecord(c.shape).BuildShapeGeometry(BlockPage(c.symmetry), out, previous,
                                                            kBlockTarget, kBlockColor, dirty, true));
        std::array<std::uint32_t, kBlockWords> expected;
        // Expected words begin as the sentinel and the listed ones replace it, so the loop below
        // can check the complete block without a separate case for unwritten words.
        expected.fill(kBlockSentinel);
        for (const auto& [index, bits] : c.words) {
            expected[index] = bits;
        }
        const std::array<std::uint32_t, kBlockWords> got = BlockWords(out);
        for (std::size_t i = 0; i < kBlockWords; ++i) {
            // Exact bits, including rounding residue: the unturned triangle expects 0xa58d3132 in
            // word 108, about -2.4e-16, where plain arithmetic would say 0. Changing the order of
            // operations or the precision in the builder can therefore fail rows whose values look
            // the same. The message gives register and component, such as 27.y for word 109.
            EXPECT_EQ(got[i], expected[i]) << "register " << i / 4 << "."
                                           << "xyzw"[i % 4];
        }
        EXPECT_TRUE(dirty);
    }
}

TEST(ShapeGeometryBlockTest, ReadableValuesOfTheTable) {
    // A few values of the table in plain numbers, so that a wrong table is seen.
    FrisketParams line;
    line.kind = FrisketParams::kInfiniteLine;
    line.centreX = 400;
    line.centreY = 300;
    line.width = 50;
    line.visible = true;
    line.clipMode = 1;
    ShapeOverlayGeometry out;
    bool dirty = false;
    // An empty symmetry record asks for no copies. The same object can serve as output and as
    // previous block here because the last argument, false, switches the comparison off.
    ASSERT_TRUE(line.BuildShapeGeometry({}, out, out, kBlockTarget, kBlockColor, dirty, false));
    // An infinite line runs 20000 units to either side of its centre, so at angle 0 the first
    // point has y = 300 - 20000 = -19700.
    EXPECT_FLOAT_EQ(out.points[0][1], 300.0f - 20000.0f);  // ignores the width
    // The fourth point repeats the second, as words 96 and 97 repeat 92 and 93 in the table.
    EXPECT_FLOAT_EQ(out.points[3][1], 300.0f + 20000.0f);
    EXPECT_EQ(out.outside, 0.0f);  // outside clipping
    line.clipMode = 0;
    ASSERT_TRUE(line.BuildShapeGeometry({}, out, out, kBlockTarget, kBlockColor, dirty, false));
    EXPECT_EQ(out.outside, 1.0f);
    // The feather is not set in this test, so this expects the record's default of 10 plus one.
    EXPECT_FLOAT_EQ(out.featherPlusOne, 11.0f);
    EXPECT_FALSE(dirty);  // comparison off: dirty keeps its value
}

TEST(ShapeGeometryBlockTest, HiddenShapeGivesNoBlockAndLeavesTheOutputAlone) {
    FrisketParams p;
    p.kind = FrisketParams::kCircle;
    // A negative width, a NaN angle and active symmetry come with the hidden shape to show that
    // none of them matters once visible is false.
    p.width = -5.0f;
    p.angle = std::numeric_limits<float>::quiet_NaN();
    p.applySymmetry = true;
    p.visible = false;
    SymmetryParams page;
    page.enabled = 1;
    ShapeOverlayGeometry out = FilledBlock(kBlockSentinel);
    bool dirty = false;
    // The result is the only sign that there is no block. Comparison is on and the previous block
    // differs, yet dirty must stay false, since nothing was built that could be uploaded.
    EXPECT_FALSE(p.BuildShapeGeometry(page, out, FilledBlock(0), kBlockTarget, kBlockColor, dirty, true));
    // Compared as words, which also catches a partial write made before the visibility check.
    EXPECT_EQ(BlockWords(out), BlockWords(FilledBlock(kBlockSentinel)));
    EXPECT_FALSE(dirty);
}

TEST(ShapeGeometryBlockTest, DirtyOnlyWhenAWrittenValueChanges) {
    FrisketParams base;
    // The curve writes its control points directly into the block, so changing one of them below
    // must show; with a kind that derives its outline it would go unnoticed.
    base.kind = FrisketParams::kCurve;
    base.centreX = 200;
    base.centreY = 150;
    base.visible = true;
    // Needed along with the page's enabled flag. Without it no mirror would be written, and
    // neither the centre nor switching symmetry off could change the block.
    base.applySymmetry = true;
    SymmetryParams page;
    page.kind = SymmetryParams::kVertical;
    page.centerX = 300;
    // The mirror's second row is (0, -1, 2 * y), so 250 stores 500 and the change to 260 below
    // stores 520.
    page.centerY = 250;
    page.enabled = 1;

    ShapeOverlayGeometry previous;
    bool first = false;
    // The reference block for all rows, built with the comparison off because there is nothing
    // earlier to compare it with.
    ASSERT_TRUE(base.BuildShapeGeometry(page, previous, previous, kBlockTarget, kBlockColor, first, false));

    struct Change {
        const char* label;
        // A plain function pointer is enough, since the lambdas in the table capture nothing. It
        // receives all three inputs, so one row can change any of them.
        void (*apply)(FrisketParams&, SymmetryParams&, std::array<double, 2>&);
        bool dirty;
    };
    const Change changes[] = {
        {"nothing", [](FrisketParams&, SymmetryParams&, std::array<double, 2>&) {}, false},
        {"target size", [](FrisketParams&, SymmetryParams&, std::array<double, 2>& t) { t[1] = 601; }, true},
        {"feather", [](FrisketParams& f, SymmetryParams&, std::array<double, 2>&) { f.feather = 11; }, true},
        {"clipping side", [](FrisketParams& f, SymmetryParams&, std::array<double, 2>&) { f.clipMode = 1; },
         true},
        {"a control point",
         [](FrisketParams& f, SymmetryParams&, std::array<double, 2>&) { f.points[2][1] = 7; }, true},
        // The vertical mirror's first row is (1, 0, 0) wherever the centre is: only
        // its second row follows the centre's y.
        {"mirror centre y",
         [](FrisketParams&, SymmetryParams& s, std::array<double, 2>&) { s.centerY = 260; }, true},
        {"symmetry off", [](FrisketParams&, SymmetryParams& s, std::array<double, 2>&) { s.enabled = 0; },
         true},
        {"a NaN angle",
         [](FrisketParams& f, SymmetryParams&, std::array<double, 2>&) {
             f.angle = std::numeric_limits<float>::quiet_NaN();
         },
         true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.label);
        // Fresh copies for each row; otherwise a change from one row would remain in the next, and
        // a false expectation after it could no longer be met.
        FrisketParams f = base;
        SymmetryParams s = page;
        std::array<double, 2> target = kBlockTarget;
        c.apply(f, s, target);
        // The output starts as a copy of the reference, while the reference itself stays a
        // separate object. The builder needs the old values to compare with after it has begun to
        // overwrite the output.
        ShapeOverlayGeometry out = previous;
        bool dirty = false;
        ASSERT_TRUE(f.BuildShapeGeometry(s, out, previous, target, kBlockColor, dirty, true));
        EXPECT_EQ(dirty, c.dirty);
        // A NaN never equals itself: the same block compared with itself is a change.
        if (c.dirty && std::isnan(f.angle)) {
            bool again = false;
            // A copy taken before the rebuild, because out is written again in the next call.
            // Inputs and bits are the same as before, so only the comparison of NaN with itself
            // can raise the flag.
            const ShapeOverlayGeometry same = out;
            ASSERT_TRUE(f.BuildShapeGeometry(s, out, same, target, kBlockColor, again, true));
            EXPECT_TRUE(again);
        }
    }
}

TEST(ShapeGeometryBlockTest, SquareAndEllipseIdleRebuildsAreClean) {
    // Kinds whose half sizes and points are worked out from others: a rebuild
    // of an unchanged record must not count as a change (an idle frame
    // uploads nothing).
    for (const std::int32_t kind : {FrisketParams::kSquare, FrisketParams::kTriangle, FrisketParams::kEllipse,
                                    FrisketParams::kRectangle, FrisketParams::kCurve}) {
        SCOPED_TRACE(kind);
        FrisketParams f;
        f.kind = kind;
        // An odd angle gives sines and cosines that are not exact in binary, so a rebuild must
        // round them in the same way to compare equal.
        f.angle = 33;
        f.centreX = 321;
        f.centreY = 123;
        f.visible = true;
        ShapeOverlayGeometry first;
        bool ignored = false;
        // Builds the reference; the flag is not evaluated, as its name says, because the
        // comparison is off.
        ASSERT_TRUE(f.BuildShapeGeometry({}, first, first, kBlockTarget, kBlockColor, ignored, false));
        ShapeOverlayGeometry out = first;
        bool dirty = false;
        // Same record and target as before, now with the comparison on. The previous block is a
        // separate object, so overwriting the output cannot hide a difference.
        ASSERT_TRUE(f.BuildShapeGeometry({}, out, first, kBlockTarget, kBlockColor, dirty, true));
        EXPECT_FALSE(dirty);
    }
}

TEST(ShapeGeometryBlockTest, TheStencilSharesTheOutline) {
    StencilParams stencil;
    // The stencil stores its kind as a plain integer, so the enum value has to be converted. The
    // mask below uses its own constant for the same shape.
    stencil.Kind = static_cast<std::int32_t>(StencilKind::Ellipse);
    stencil.Angle = 25;
    stencil.CentreX = 310;
    stencil.CentreY = 220;
    stencil.Width = 90;
    stencil.Height = 45;
    stencil.Visible = 1;
    FrisketParams mask;
    mask.kind = FrisketParams::kEllipse;
    mask.angle = 25;
    mask.centreX = 310;
    mask.centreY = 220;
    mask.width = 90;
    mask.height = 45;
    mask.visible = true;
    // Both blocks start from zeros. Words that neither build writes then agree, and the comparison
    // at the end can cover the whole block.
    ShapeOverlayGeometry fromStencil = FilledBlock(0);
    ShapeOverlayGeometry fromMask = FilledBlock(0);
    bool dirty = false;
    // The mask's default feather is passed on so that the feather word matches. The two flags
    // stand for clipping to the inside and for no symmetry, which is what the mask's untouched
    // defaults must give if the blocks are to be equal.
    const ShapeMaskSide side{mask.feather, true, false};
    // The stencil goes through the free function with its outline and side passed separately,
    // while the mask uses its own method. Equal words show that both paths lead to the same block
    // for the same ellipse.
    ASSERT_TRUE(BuildShapeGeometryBlock(OutlineOf(stencil), side, {}, {kBlockTarget, kBlockColor, false},
                                        fromStencil, fromStencil, dirty));
    ASSERT_TRUE(mask.BuildShapeGeometry({}, fromMask, fromMask, kBlockTarget, kBlockColor, dirty, false));
    EXPECT_EQ(BlockWords(fromStencil), BlockWords(fromMask));
    stencil.Visible = 0;
    // OutlineOf has to carry visibility along: a hidden stencil gives no block, just as a hidden
    // mask does.
    EXPECT_FALSE(BuildShapeGeometryBlock(OutlineOf(stencil), side, {}, {kBlockTarget, kBlockColor, false},
                                         fromStencil, fromStencil, dirty));
}

}  // namespace
}  // namespace tamborelle
