// The one instance of the process-wide objects.
#include "core/ProcessWideObjects.h"

namespace tamborelle {

ProcessWideObjects& ProcessWide() {
    static ProcessWideObjects objects;
    return objects;
}

namespace {

// Builds the objects before main() rather than at first use, so that their
// destruction comes after that of anything built later.
[[maybe_unused]] ProcessWideObjects& g_builtEarly = ProcessWide();

}  // namespace

}  // namespace tamborelle
