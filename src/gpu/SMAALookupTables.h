// The two lookup tables of the morphological antialiasing passes: the area table (how
// much of each pixel along an edge to blend with its neighbour, by edge pattern and the
// distances to the pattern's ends) and the search table (how far an edge search that
// stopped on a bilinear fetch really reaches). Both are computed here from the
// technique's construction, in its published layout, and uploaded with every device.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tamborelle {

// Area table: two 8-bit channels, 160 x 560 texels, rows of 320 bytes. The left half
// (x 0..79) holds the orthogonal patterns, the right half (x 80..159) the diagonal ones;
// seven bands of 80 rows hold the subpixel offsets (band 0: no offset).
//   Orthogonal: x = 16 e1 + sqrt(left), y = 80 band + 16 e2 + sqrt(right), where e1 and
//   e2 code the crossing edges at the two ends (0 none, 1 above, 3 below, 4 both) and the
//   distances are stored by their square roots (0..15), as the blending pass reads them.
//   Diagonal: x = 80 + 20 e1 + left, y = 80 band + 20 e2 + right with e1, e2 in 0..3 and
//   linear distances 0..19.
// Red is the share of the pixel to blend from one side of the edge, green from the other.
inline constexpr int kSMAAAreaWidth = 160;
inline constexpr int kSMAAAreaHeight = 560;
inline constexpr int kSMAAAreaPitch = kSMAAAreaWidth * 2;
// Search table: one 8-bit channel, 64 x 16. Texel (x, y) answers a fetch whose crossing
// edge value was x / 32 (left searches, x 0..32) or (x - 33) / 32 (right searches) and
// whose followed edge value was (32 - y) / 32; it holds 127 times the pixels (0, 1 or 2)
// to add to the search's end.
inline constexpr int kSMAASearchWidth = 64;
inline constexpr int kSMAASearchHeight = 16;

// The subpixel offsets of the area table's bands.
inline constexpr std::array<double, 7> kSMAAOrthogonalOffsets{0.0, -0.25, 0.25, -0.125, 0.125, -0.375, 0.375};
inline constexpr std::array<std::array<double, 2>, 5> kSMAADiagonalOffsets{
    {{0.0, 0.0}, {0.25, -0.25}, {-0.25, 0.25}, {0.125, -0.125}, {-0.125, 0.125}}};

// The crossing edges at the two ends of an orthogonal edge run.
struct SMAAEnds {
    bool leftAbove = false, leftBelow = false, rightAbove = false, rightBelow = false;
};

// Blend shares (red, green) of the pixel `left` pixels from an edge run's left end and
// `right` from its right end, in 0..1.
std::array<double, 2> SMAAOrthogonalArea(const SMAAEnds& ends, double left, double right, double offset);
// The same along a diagonal run; the two ends are coded 0..3 as in the table.
std::array<double, 2> SMAADiagonalArea(int e1, int e2, double left, double right,
                                       const std::array<double, 2>& offset);

// Pixels (0, 1 or 2) a left or right search adds for the four crossing and four followed
// edge bits under one bilinear fetch (top left, top right, bottom left, bottom right).
int SMAASearchDelta(bool rightSearch, const std::array<bool, 4>& crossing,
                    const std::array<bool, 4>& followed);

std::vector<std::uint8_t> MakeSMAAAreaTable();
std::vector<std::uint8_t> MakeSMAASearchTable();

}  // namespace tamborelle
