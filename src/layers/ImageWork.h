// The work in flight on a page image: file work, a transfer between its GPU and
// CPU copies, and what is being done to its CPU copy. One value, changed as a
// whole, so that a waiter never sees half of a change.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace tamborelle {

enum class ImageIO : std::uint8_t {
    Idle = 0,
    Loading = 1,             // from the backing file
    Saving = 2,              // from the CPU copy (also while a delete detaches the file)
    SavingFromSnapshot = 3,  // from a snapshot of the CPU copy
    SaveScheduled = 4,       // planned, waiting for a transfer
};

enum class ImageTransfer : std::uint8_t {
    None = 0,
    ReadBack = 1,           // GPU copy into the CPU copy
    MakingGPUResident = 2,  // making the GPU copy
};

enum class CPUCopyUse : std::uint8_t {
    None = 0,
    BeingRead = 1,
    BeingWritten = 2,
};

// Aligned as its size, so that every compiler keeps its atomic free of locks
// (clang calls the library for a four-byte value of byte alignment).
struct alignas(4) ImageWork {
    ImageIO io = ImageIO::Idle;
    ImageTransfer transfer = ImageTransfer::None;
    CPUCopyUse cpu = CPUCopyUse::None;
    std::uint8_t unused = 0;  // keeps the value four bytes, so its atomic needs no lock

    // File work or a transfer; the CPU copy's use alone is not busy.
    bool Busy() const { return io != ImageIO::Idle || transfer != ImageTransfer::None; }
    // Loading, saving from the CPU copy in place or making the GPU copy: work that
    // the owners' own file and draw operations wait for.
    bool LoadingSavingOrUploading() const {
        return io == ImageIO::Loading || io == ImageIO::Saving ||
               transfer == ImageTransfer::MakingGPUResident;
    }
    friend bool operator==(const ImageWork&, const ImageWork&) = default;
};

static_assert(std::atomic<ImageWork>::is_always_lock_free);

// A transition of the work state: the parts given are set, the others kept.
struct ImageWorkChange {
    std::optional<ImageIO> io = std::nullopt;
    std::optional<ImageTransfer> transfer = std::nullopt;
    std::optional<CPUCopyUse> cpu = std::nullopt;

    ImageWork AppliedTo(ImageWork work) const {
        work.io = io.value_or(work.io);
        work.transfer = transfer.value_or(work.transfer);
        work.cpu = cpu.value_or(work.cpu);
        return work;
    }
};

// The transitions the image makes.
namespace imagework {
inline constexpr ImageWorkChange kBeginUploadFromCPU{std::nullopt, ImageTransfer::MakingGPUResident,
                                                     CPUCopyUse::BeingRead};
inline constexpr ImageWorkChange kBeginReadBack{std::nullopt, ImageTransfer::ReadBack,
                                                CPUCopyUse::BeingWritten};
inline constexpr ImageWorkChange kEndTransfer{std::nullopt, ImageTransfer::None, CPUCopyUse::None};
inline constexpr ImageWorkChange kBeginLoad{ImageIO::Loading, std::nullopt, CPUCopyUse::BeingWritten};
inline constexpr ImageWorkChange kBeginSave{ImageIO::Saving, std::nullopt, CPUCopyUse::BeingRead};
inline constexpr ImageWorkChange kEndFileWork{ImageIO::Idle, std::nullopt, CPUCopyUse::None};
inline constexpr ImageWorkChange kIdle{ImageIO::Idle, ImageTransfer::None, CPUCopyUse::None};
}  // namespace imagework

}  // namespace tamborelle
