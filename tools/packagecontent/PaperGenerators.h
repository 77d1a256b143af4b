// Procedural paper surfaces for the package's forty built-in papers. Every
// surface tiles seamlessly (all patterns are periodic in the picture's side)
// and is computed from integer hashes and correctly rounded arithmetic only,
// so the same build gives the same bytes on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamborelle::content {

struct GeneratedPaper {
    std::u16string Name;
    std::vector<std::uint8_t> Pixels;  // Side x Side, rows of Side bytes
};

inline constexpr int kPaperSide = 512;
inline constexpr int kPaperCount = 40;

// Built-in paper number 1..40.
GeneratedPaper GeneratePaper(int number);

}  // namespace tamborelle::content
