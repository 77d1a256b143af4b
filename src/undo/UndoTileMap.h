// Where the saved pixels of each captured tile lie in the undo tile pool: keys
// ordered by record, tile kind, owner and position.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>

namespace tamborelle {

// Tile kinds of the keys.
inline constexpr std::int32_t kUndoTileLayer = 0;
inline constexpr std::int32_t kUndoTileMask = 2;
inline constexpr std::int32_t kUndoTileSpare = 3;

struct UndoTileKey {
    std::uint64_t timeStamp = 0;  // carried along, not part of the order
    std::uint64_t sequence = 0;
    std::uint64_t ownerId = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t kind = kUndoTileLayer;

    friend bool operator<(const UndoTileKey& a, const UndoTileKey& b) {
        return std::tie(a.sequence, a.kind, a.ownerId, a.top, a.left) <
               std::tie(b.sequence, b.kind, b.ownerId, b.top, b.left);
    }
};

// Key to pool slot.
using UndoTileMap = std::map<UndoTileKey, std::uint64_t>;

}  // namespace tamborelle
