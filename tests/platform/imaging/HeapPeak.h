// The live heap bytes of this test binary and their peak since the last reset
// (the global allocation functions are replaced in HeapPeak.cpp).
#pragma once

#include <cstdint>

namespace tamborelle::test {

int64_t LiveHeapBytes();
// Starts a new peak at the bytes live now.
void ResetHeapPeak();
int64_t HeapPeak();

}  // namespace tamborelle::test
