// A simulated allocation failure of the tile capture for tests: once a given
// number of captured tiles have been entered in the pool's map, the entry of
// the next one fails to allocate (std::bad_alloc), as the map's node would on a
// full heap. Nothing outside tests sets it; while it is unset the check is one
// relaxed atomic load.
#pragma once

#include <cstdint>

namespace tamborelle {

// The entry after enteredFirst more entries throws, once; negative: none fails.
void SetTileEntryFailure(std::int64_t enteredFirst);

// Sets the failure for one scope.
class ScopedTileEntryFailure {
  public:
    explicit ScopedTileEntryFailure(std::int64_t enteredFirst) { SetTileEntryFailure(enteredFirst); }
    ~ScopedTileEntryFailure() { SetTileEntryFailure(-1); }
    ScopedTileEntryFailure(const ScopedTileEntryFailure&) = delete;
    ScopedTileEntryFailure& operator=(const ScopedTileEntryFailure&) = delete;
};

namespace detail {
// Throws std::bad_alloc when the failure set is due.
void CheckTileEntryFailure();
}  // namespace detail

}  // namespace tamborelle
