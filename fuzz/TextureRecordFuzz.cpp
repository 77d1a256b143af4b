// Feeds arbitrary bytes to the texture record reader, to tip and paper record
// runs and to the tip and paper archive reader. None may crash, read out of
// bounds or allocate more than the bytes announce and hold; every texture
// made keeps its rows, stride and levels consistent. The registries have no
// user folder open, so nothing is ever written to disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "brushes/TextureFiles.h"
#include "brushes/TextureRecord.h"
#include "core/image/TContiguousImage.h"
#include "gpu/GPUCPUTexture2D.h"

namespace {

using namespace tamborelle;

void CheckTexture(const GPUCPUTexture2D& texture) {
    const TContiguousImage* image = texture.GetImage();
    if (image == nullptr) {
        std::abort();
    }
    const LongRect& bounds = image->Bounds();
    const auto width = static_cast<std::uint64_t>(bounds.right - bounds.left);
    const auto height = static_cast<std::uint64_t>(bounds.bottom - bounds.top);
    const std::uint64_t stride = image->Buffer().RowBytes();
    std::uint64_t area = 0;
    for (const auto& level : texture.LevelTable()) {
        area += static_cast<std::uint64_t>(level.width) * static_cast<std::uint64_t>(level.height);
    }
    if (width == 0 || height == 0 || width > 1024 || height > 1024 || stride < width ||
        stride >= width + 64 || image->Buffer().ByteSize() < stride * height ||
        texture.LevelTable().size() > 11 || area != texture.LevelDataSize() ||
        texture.Width() > static_cast<std::int32_t>(width) ||
        texture.Height() > static_cast<std::int32_t>(height) || texture.ExtraBlock().size() != 16384) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    {
        DataReader reader(bytes);
        TextureRecord::HeadFault fault{};
        try {
            if (auto texture = TextureRecord::Read(reader, fault)) {
                CheckTexture(*texture);
                // What was read writes back to the same bytes, but for the
                // unused level slots, which the writer zeroes.
                const auto again = TextureRecord::WriteToBytes(*texture);
                const std::size_t usedSlots = 44 + 8 * texture->LevelTable().size();
                if (again.size() > size || !std::equal(again.begin(), again.begin() + usedSlots, data) ||
                    !std::equal(again.begin() + 132, again.end(), data + 132)) {
                    std::abort();
                }
            }
        } catch (...) {
            // a damaged name or a short record is refused
        }
    }
    for (TextureKind kind : {TextureKind::Tip, TextureKind::Paper}) {
        DataReader reader(bytes);
        try {
            TextureFiles::ReadRecords(kind, reader, 4, 1u << 30);
        } catch (...) {
        }
        try {
            TextureFiles::ReadArchive(kind, bytes, 1u << 30);
        } catch (...) {
        }
    }
    return 0;
}
