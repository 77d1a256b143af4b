// The machine figures the GPU budgets start from that need no GPU: physical memory
// and the processor count with the core index of the last processor.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tamborelle {

struct ProcessorFigures {
    std::uint32_t LogicalProcessorCount = 0;
    // The lowest logical processor sharing a core with the last one: 10 for twelve
    // processors on six cores with two threads each, 3 for four single-thread cores.
    std::uint32_t LastCoreIndex = 0;
};

// Bytes of physical memory; 0 when the system does not say.
std::uint64_t ReadSystemMemoryBytes();

// Nothing when the system does not say.
std::optional<ProcessorFigures> ReadProcessorFiguresFromSystem();

// The first processor index of a sibling list such as "10-11" or "3,7"; nothing when
// the text holds no number.
std::optional<std::uint32_t> FirstIndexOfSiblingList(std::string_view list);

}  // namespace tamborelle
