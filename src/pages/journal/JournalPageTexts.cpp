/*
 * Turns raw journal, page and device values into the texts that pages show, and holds the table of
 * sizes for a new journal. The functions keep no state of their own: results come from the
 * arguments, the constant tables, the time zone and the texts looked up in markup.
 * NewJournalSizeCaption builds on CanvasSizeName, so a name added to the canvas table also changes
 * the caption of a matching new-journal size.
 */
#include "pages/journal/JournalPageTexts.h"

#include <QDateTime>

#include "markup/ElementStates.h"
#include "markup/Texts.h"
#include "markup/controls/DecimalFormatter.h"

namespace tamborelle::pages {

namespace {

// One named canvas. Width and height must both match exactly, so landscape and portrait are
// separate entries.
struct CanvasName {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t dpi;  // 0: any
};

// First match wins. The square's name is a neutral one of our own.
constexpr CanvasName kCanvasNames[] = {
    {"Square 2048 × 2048", 2048, 2048, 0},
    {"Web Banner 1536x700px", 1536, 700, 0},
    {"Digital Cinema 2x 2.39", 2048, 858, 96},
    {"Digital Cinema 2x 1.85", 1998, 1080, 96},
    {"Digital Cinema Academy 2x", 1828, 1332, 96},
    {"Digital Cinema Full Aperture Native 2x", 2048, 1556, 96},
    {"Digital Cinema 4x 2.39", 4096, 1714, 96},
    {"Digital Cinema 4x 1.85", 3996, 2160, 96},
    {"Digital Cinema Initiatives 4x", 4096, 2160, 96},
    {"Digital CinemaAcademy 4x", 3656, 2664, 96},
    {"Digital Cinema Full Aperture 4x", 4096, 3112, 96},
    {"Digital Cinema 6K", 6144, 3160, 96},
    {"IMAX Digital", 5616, 4096, 96},
    {"Napkin 1800x1800px", 1800, 1800, 300},
    {"A6 Landscape", 1748, 1240, 300},
    {"A6 Portrait", 1240, 1748, 300},
    {"148mm x 100mm Card", 1748, 1182, 300},
    {"A5 Landscape", 2480, 1748, 300},
    {"A5 Portrait", 1748, 2480, 300},
    {"A4 Landscape", 3508, 2480, 300},
    {"A4 Portrait", 2480, 3508, 300},
    {"A3 Landscape", 4962, 3508, 300},
    {"A3 Portrait", 3508, 4962, 300},
    {"A2 Portrait", 4950, 7200, 300},
    {"A2 Landscape", 7200, 4950, 300},
    {"8.5 X 11 Landscape", 3300, 2550, 300},
    {"8.5 X 11 Portrait", 2550, 3300, 300},
    {"18 X 24 Portrait", 5400, 7200, 300},
    {"18 X 24  Landscape", 7200, 5400, 300},
    {"B6 Portrait", 1470, 2070, 300},
    {"B6 Landscape", 2070, 1470, 300},
    {"B5 Portrait", 2070, 2940, 300},
    {"B5 Landscape", 2940, 2070, 300},
    {"B4 Portrait", 2940, 4170, 300},
    {"B4 Landscape", 4170, 2940, 300},
};

}  // namespace

// The position is meaningful: NewJournalSizeCaption treats entry 0 as the size that follows the
// display, so its zeros are not shown there as a size, and a new entry must not be put before it.
const std::array<NewJournalSize, kNewJournalSizeCount> kNewJournalSizes = {{
    {0, 0, 96, 0},           {1024, 720, 96, 0},      {1280, 720, 96, 0},      {1280, 800, 96, 0},
    {1366, 768, 135, 0},     {1536, 700, 96, 0},      {1920, 1080, 96, 2048},  {2048, 1536, 264, 2048},
    {2048, 2048, 96, 2048},  {2160, 1440, 216, 2048}, {2560, 1440, 96, 2560},  {2736, 1824, 267, 2736},
    {3000, 2000, 267, 3000}, {3840, 2160, 96, 4096},  {4096, 2160, 96, 4096},  {4096, 2304, 96, 4096},
    {4500, 3000, 192, 4500}, {1800, 1800, 300, 0},    {1748, 1240, 300, 0},    {1240, 1748, 300, 0},
    {2480, 1748, 300, 2048}, {1748, 2480, 300, 2048}, {3508, 2480, 300, 4096}, {2480, 3508, 300, 4096},
    {4962, 3508, 300, 4962}, {3508, 4962, 300, 4962}, {2070, 1470, 300, 4096}, {1470, 2070, 300, 4096},
    {2940, 2070, 300, 4096}, {2070, 2940, 300, 4096}, {4170, 2940, 300, 4096}, {2940, 4170, 300, 4096},
    {1650, 1225, 150, 0},    {1225, 1650, 150, 0},    {2550, 3300, 300, 4962}, {3300, 2550, 300, 4962},
    {2625, 2625, 300, 4962}, {2700, 3600, 150, 3600}, {3600, 2700, 150, 3600}, {1748, 1182, 300, 0},
    {2048, 858, 96, 2048},   {1998, 1080, 96, 2048},  {1828, 1332, 96, 2048},  {2048, 1556, 96, 2048},
    {4096, 1714, 96, 4096},  {3996, 2160, 96, 4096},  {4096, 2160, 96, 4096},  {3656, 2664, 96, 3600},
    {4096, 3112, 96, 4096},
}};

QString DateTimeText(std::int64_t secondsSince1970) {
    // The seconds count from the 1970 epoch in UTC, so the resulting text depends on the machine's
    // time zone.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(secondsSince1970).toLocalTime();
    return markup::ShortDate(when.date()) + QLatin1Char('\n') + markup::ShortTime(when.time()) +
           QLatin1Char('\n');
}

void ShowTimeRow(markup::TextState& text, markup::ElementState& row, std::int64_t secondsSince1970) {
    text.setText(DateTimeText(secondsSince1970));
    row.setVisible(!text.text().isEmpty());
}

// 1748 by 1240 gives "A6 Landscape" at 300 dpi but "1748 x 1240" at 96, while 2048 by 2048 has its
// name at any resolution.
QString CanvasSizeName(std::uint32_t width, std::uint32_t height, std::uint32_t dpi) {
    for (const CanvasName& entry : kCanvasNames) {
        if (entry.width == width && entry.height == height && (entry.dpi == 0 || entry.dpi == dpi)) {
            // The square's name holds a multiplication sign outside ASCII, so the bytes are read
            // as UTF-8.
            return QString::fromUtf8(entry.name);
        }
    }
    return QString::number(width) + QStringLiteral(" x ") + QString::number(height);
}

QString GPUVendorName(std::uint32_t vendorId) {
    switch (vendorId) {
        case 0x10DE:
            return QStringLiteral("Nvidia");
        case 0x8086:
            return QStringLiteral("Intel");
        case 0x1002:
        case 0x1022:
            return QStringLiteral("AMD");
        case 0x4D4F4351:
            return QStringLiteral("QUALCOMM");
        default:
            // An unlisted id is shown as a decimal number: 0x1234 becomes 4660.
            return QString::number(vendorId);
    }
}

QString MemoryTextRoundedDown(std::uint64_t bytes) {
    // A shift by 20 divides by 1048576 and drops the remainder: 8589934592 bytes give 8192 MB, and
    // anything under 1048576 gives 0 MB. The 32-bit cast loses nothing below 4 PiB.
    return QString::number(static_cast<std::uint32_t>(bytes >> 20)) + QStringLiteral(" MB");
}

QString NewJournalSizeCaption(std::size_t index) {
    // An index past the table throws std::out_of_range here, before entry 0 is considered.
    const NewJournalSize& size = kNewJournalSizes.at(index);
    if (index == 0) {
        return markup::Text("SizeFollowsDisplay_Cpp");
    }
    // Entry 18, 1748 by 1240 at 300, passes "A6 Landscape" and "300"; entry 1 has no name and
    // passes "1024 x 720" and "96". Both go in with one arg call, so nothing in the first text can
    // be taken for the second placeholder.
    return markup::Text("SizeWithDpi_Cpp")
        .arg(CanvasSizeName(size.width, size.height, size.dpi), QString::number(size.dpi));
}

}  // namespace tamborelle::pages
