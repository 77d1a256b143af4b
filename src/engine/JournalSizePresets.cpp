// The table of journal size presets.
#include "engine/JournalSizePresets.h"

#include <iterator>

namespace tamborelle {

namespace {

constexpr std::int32_t kDefaultDpi = 96;

// A preset's number is its place in this table counted from 1, so number 4 is 1366 by 768 at 135
// dpi. Inserting or moving a row renumbers the ones after it. Numbers 14 and 46 are the same size,
// so a size does not lead back to a single number.
constexpr JournalSizePreset kPresets[] = {
    {1024, 720, 96},   {1280, 720, 96},   {1280, 800, 96},   {1366, 768, 135},  {1536, 700, 96},
    {1920, 1080, 96},  {2048, 1536, 264}, {2048, 2048, 96},  {2160, 1440, 216}, {2560, 1440, 96},
    {2736, 1824, 267}, {3000, 2000, 267}, {3840, 2160, 96},  {4096, 2160, 96},  {4096, 2304, 96},
    {4500, 3000, 192}, {1800, 1800, 300}, {1748, 1240, 300}, {1240, 1748, 300}, {2480, 1748, 300},
    {1748, 2480, 300}, {3508, 2480, 300}, {2480, 3508, 300}, {4962, 3508, 300}, {3508, 4962, 300},
    {2070, 1470, 300}, {1470, 2070, 300}, {2940, 2070, 300}, {2070, 2940, 300}, {4170, 2940, 300},
    {2940, 4170, 300}, {1650, 1225, 150}, {1225, 1650, 150}, {2550, 3300, 300}, {3300, 2550, 300},
    {2625, 2625, 300}, {2700, 3600, 150}, {3600, 2700, 150}, {1748, 1182, 300}, {2048, 858, 96},
    {1998, 1080, 96},  {1828, 1332, 96},  {2048, 1556, 96},  {4096, 1714, 96},  {3996, 2160, 96},
    {4096, 2160, 96},  {3656, 2664, 96},  {4096, 3112, 96},
};
// Keeps the table and the number range in step: 48 - 1 + 1 = 48 rows, so a number that passes the
// range test has a row.
static_assert(std::size(kPresets) == kLastJournalSizePreset - kFirstJournalSizePreset + 1);

}  // namespace

void GetJournalSizePreset(std::uint32_t preset, std::int32_t& width, std::int32_t& height,
                          std::int32_t& dpi) {
    // Tested before the subtraction below, where an unsigned 0 would wrap round to a huge index.
    if (preset < kFirstJournalSizePreset || preset > kLastJournalSizePreset) {
        dpi = kDefaultDpi;
        return;
    }
    const JournalSizePreset& entry = kPresets[preset - kFirstJournalSizePreset];
    width = entry.width;
    height = entry.height;
    dpi = entry.dpi;
}

}  // namespace tamborelle
