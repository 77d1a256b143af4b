// Physical memory from sysconf, processors from the online count and the CPU topology
// the kernel publishes under /sys.
#include "gpu/GPUMachineFigures.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <string>
#include <thread>

namespace tamborelle {

std::uint64_t ReadSystemMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 for a figure it cannot give; without this test the casts below would turn
    // that into a huge size.
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    // Both factors are widened before multiplying, so the product does not overflow where long has
    // 32 bits.
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::optional<std::uint32_t> FirstIndexOfSiblingList(std::string_view list) {
    const std::size_t start = list.find_first_of("0123456789");
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    // Parsing stops at the first character that is not a digit, so "10-11" gives 10 and "3,7"
    // gives 3. A number too large for 32 bits is reported as an error and gives nothing.
    const auto [end, error] = std::from_chars(list.data() + start, list.data() + list.size(), value);
    (void)end;
    if (error != std::errc{}) {
        return std::nullopt;
    }
    return value;
}

std::optional<ProcessorFigures> ReadProcessorFiguresFromSystem() {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online <= 0) {
        return std::nullopt;
    }
    ProcessorFigures figures;
    figures.LogicalProcessorCount = static_cast<std::uint32_t>(online);
    const std::uint32_t last = figures.LogicalProcessorCount - 1;
    // The fallback when the topology file cannot be opened or parsed: the last processor then
    // counts as a core of its own.
    figures.LastCoreIndex = last;
    std::ifstream siblings("/sys/devices/system/cpu/cpu" + std::to_string(last) + "/topology/thread_siblings_list");
    std::string line;
    if (siblings && std::getline(siblings, line)) {
        if (const std::optional<std::uint32_t> first = FirstIndexOfSiblingList(line)) {
            figures.LastCoreIndex = *first;
        }
    }
    return figures;
}

}  // namespace tamborelle
