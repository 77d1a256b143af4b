// Where a page image's pixels are current: one value, a set of the copies that
// hold the picture (and whether it is all the fill colour), changed as a whole
// by named moves, each of which says what it needs and what it sets and clears.
#pragma once

#include <cstdint>
#include <optional>

namespace tamborelle {

enum class Residency : std::uint8_t {
    None = 0,
    Blank = 1 << 0,            // every pixel is the fill colour, whatever copies exist
    CPU = 1 << 1,              // the CPU copy holds the picture
    GPU = 1 << 2,              // the GPU copy holds the picture
    GPUClearPending = 1 << 3,  // the GPU copy of a blank image is still to be cleared
    HasFile = 1 << 4,          // a backing file exists
    File = 1 << 5,             // the backing file holds the picture
    EditOpen = 1 << 6,         // an undoable edit is open: the CPU copy is the picture before it
};

constexpr Residency operator|(Residency a, Residency b) {
    return static_cast<Residency>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr Residency operator&(Residency a, Residency b) {
    return static_cast<Residency>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr Residency operator~(Residency a) {
    return static_cast<Residency>(static_cast<std::uint8_t>(~static_cast<std::uint8_t>(a)));
}
// Every one of bits is in state.
constexpr bool Has(Residency state, Residency bits) {
    return (state & bits) == bits;
}

// A state no move may reach: a current file that does not exist, or a pending
// clear of a GPU copy that is not current.
constexpr bool IsCoherent(Residency state) {
    return (!Has(state, Residency::File) || Has(state, Residency::HasFile)) &&
           (!Has(state, Residency::GPUClearPending) || Has(state, Residency::GPU));
}

struct ResidencyMove {
    const char* name;
    Residency needsAll = Residency::None;  // every one of these must be set
    Residency needsAny = Residency::None;  // one of these must be set (when not None)
    Residency clears = Residency::None;
    Residency sets = Residency::None;
};

// The state after move, or nothing when the move is not legal from state.
constexpr std::optional<Residency> ResidencyAfter(Residency state, const ResidencyMove& move) {
    if (!Has(state, move.needsAll)) {
        return std::nullopt;
    }
    if (move.needsAny != Residency::None && (state & move.needsAny) == Residency::None) {
        return std::nullopt;
    }
    Residency after = (state & ~move.clears) | move.sets;
    // A GPU copy that stops being current has nothing left to clear.
    if (!Has(after, Residency::GPU)) {
        after = after & ~Residency::GPUClearPending;
    }
    if (!IsCoherent(after)) {
        return std::nullopt;
    }
    return after;
}

// The moves the image makes.
namespace residency {
using R = Residency;

// A new image starts with its picture in its backing file.
inline constexpr R kStartsFromFile = R::HasFile | R::File;
inline constexpr ResidencyMove kStartBlank{"StartBlank", R::None, R::None, ~R::None, R::Blank};
// The GPU copy of a blank image, cleared to the fill colour now or at its first use.
inline constexpr ResidencyMove kGPUClearedToBlank{"GPUClearedToBlank", R::Blank, R::None, R::GPUClearPending,
                                                  R::GPU};
inline constexpr ResidencyMove kGPUToBeClearedToBlank{"GPUToBeClearedToBlank", R::Blank, R::None, R::None,
                                                      R::GPU | R::GPUClearPending};
inline constexpr ResidencyMove kPendingClearDone{"PendingClearDone", R::None, R::None, R::GPUClearPending,
                                                 R::None};
inline constexpr ResidencyMove kUploaded{"Uploaded", R::CPU, R::None, R::None, R::GPU};
// The read-back marks the CPU copy current even when the GPU read failed (it
// reports the failure); the file load, even from an interrupted save's twin.
inline constexpr ResidencyMove kReadBack{"ReadBack", R::None, R::None, R::None, R::CPU};
inline constexpr ResidencyMove kLoaded{"Loaded", R::None, R::None, R::None, R::CPU};
inline constexpr ResidencyMove kCPUFilledBlank{"CPUFilledBlank", R::Blank, R::None, R::None, R::CPU};
// Pixels copied into the CPU copy alone; the GPU copy is left as it was.
inline constexpr ResidencyMove kCPUCopiedInto{"CPUCopiedInto", R::None, R::None, R::Blank, R::CPU};
// The CPU copy overwritten by a restore: the GPU copy stays the picture.
inline constexpr ResidencyMove kCPUStale{"CPUStale", R::None, R::None, R::CPU, R::None};
inline constexpr ResidencyMove kOpenEdit{"OpenEdit", R::CPU, R::None, R::None, R::EditOpen};
inline constexpr ResidencyMove kCloseEditCPUCurrent{"CloseEditCPUCurrent", R::None, R::None, R::EditOpen,
                                                    R::CPU};
inline constexpr ResidencyMove kCloseEditCPUStale{"CloseEditCPUStale", R::None, R::None, R::EditOpen | R::CPU,
                                                  R::None};
// Given up: the CPU copy, still the picture before the edit, is the picture again.
inline constexpr ResidencyMove kAbandonEdit{"AbandonEdit", R::EditOpen, R::None, R::EditOpen | R::GPU,
                                            R::CPU};
// Given up with no CPU copy to go back to.
inline constexpr ResidencyMove kDropEdit{"DropEdit", R::None, R::None, R::EditOpen, R::None};
// An abandoned stroke's blank picture back (its write mark had cleared it).
inline constexpr ResidencyMove kBlankAgain{"BlankAgain", R::None, R::None, R::None, R::Blank};
// The copies freed: only where the picture is kept elsewhere.
inline constexpr ResidencyMove kFreed{"Freed", R::None, R::Blank | R::File, R::CPU | R::GPU, R::None};
inline constexpr ResidencyMove kResetToBlank{"ResetToBlank", R::None, R::None, R::CPU | R::GPU | R::File,
                                             R::Blank};
inline constexpr ResidencyMove kGPULost{"GPULost", R::None, R::None, R::GPU, R::None};
inline constexpr ResidencyMove kGPULostKeepingCPU{"GPULostKeepingCPU", R::None, R::None, R::GPU, R::CPU};
inline constexpr ResidencyMove kGPULostKeepingFile{"GPULostKeepingFile", R::HasFile, R::None, R::GPU,
                                                   R::File};
inline constexpr ResidencyMove kSavedCurrent{"SavedCurrent", R::None, R::None, R::None, R::HasFile | R::File};
inline constexpr ResidencyMove kSavedStale{"SavedStale", R::None, R::None, R::None, R::HasFile};
inline constexpr ResidencyMove kFileDetached{"FileDetached", R::None, R::None, R::HasFile | R::File, R::None};
// A save's file that was written but not kept (its save was given up as a
// whole): the copies held are the picture, the file is the one before it.
inline constexpr ResidencyMove kSaveNotKept{"SaveNotKept", R::None, R::CPU | R::GPU, R::File, R::None};

// A write of the pixels: the copies written are the picture, the file is not;
// a write into the CPU copy closes an open edit.
constexpr ResidencyMove Written(bool cpu, bool gpu, bool blank) {
    const R sets = (cpu ? R::CPU : R::None) | (gpu ? R::GPU : R::None) | (blank ? R::Blank : R::None);
    const R clears = R::CPU | R::GPU | R::Blank | R::File | (cpu ? R::EditOpen : R::None);
    return {"Written", R::None, R::None, clears, sets};
}
}  // namespace residency

}  // namespace tamborelle
