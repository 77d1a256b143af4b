// The texts the journal and device pages show, and the sizes a new journal
// is offered in.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace tamborelle::markup {
class ElementState;
class TextState;
}  // namespace tamborelle::markup

namespace tamborelle::pages {

// The local short date, a line break, the local short time, a line break.
QString DateTimeText(std::int64_t secondsSince1970);

// Sets a time row: the text, and the row shown only when the text is not empty.
void ShowTimeRow(markup::TextState& text, markup::ElementState& row, std::int64_t secondsSince1970);

// The name of a known canvas (a size, and for most a DPI too), else "<w> x <h>".
QString CanvasSizeName(std::uint32_t width, std::uint32_t height, std::uint32_t dpi);

// A PCI vendor's name, or the id in decimal.
QString GPUVendorName(std::uint32_t vendorId);
// Whole mebibytes, rounded down, and " MB".
QString MemoryTextRoundedDown(std::uint64_t bytes);

// A size a new journal is offered in: index 0 follows the display; the others
// are the engine's presets of that number. An item is offered only when the
// GPU's largest page side is at least its threshold (0: always).
struct NewJournalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t dpi = 96;
    std::uint32_t threshold = 0;
};
inline constexpr std::size_t kNewJournalSizeCount = 49;
extern const std::array<NewJournalSize, kNewJournalSizeCount> kNewJournalSizes;
// The caption of a size's item.
QString NewJournalSizeCaption(std::size_t index);

}  // namespace tamborelle::pages
