// The canvas sizes a new journal can be created with: screen sizes, social and
// web formats, paper sizes at print resolutions and digital cinema formats,
// numbered from 1.
#pragma once

#include <cstdint>

namespace tamborelle {

struct JournalSizePreset {
    std::int32_t width;
    std::int32_t height;
    std::int32_t dpi;
};

// The numbers GetJournalSizePreset knows.
inline constexpr std::uint32_t kFirstJournalSizePreset = 1;
inline constexpr std::uint32_t kLastJournalSizePreset = 48;

// Sets dpi always; width and height only for a known preset number, leaving
// them untouched otherwise (number 0 is the journal creation's own default).
void GetJournalSizePreset(std::uint32_t preset, std::int32_t& width, std::int32_t& height, std::int32_t& dpi);

}  // namespace tamborelle
