// Counts the heap allocations of this benchmark binary (the global allocation
// functions are replaced in AllocationCounter.cpp).
#pragma once

#include <cstddef>

namespace tamborelle {

std::size_t AllocationCount();

}  // namespace tamborelle
