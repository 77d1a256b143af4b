// Reading and writing the tip and paper texture record.
#include "brushes/TextureRecord.h"

#include <cstring>
#include <stdexcept>

#include "core/files/UTF16Text.h"
#include "core/image/TGray8Image.h"
#include "gpu/GPUCPUTexture2D.h"

namespace tamborelle::TextureRecord {

// Turns a texture into one flat byte record and back, with the head as the contract between the
// two directions. Reading goes from raw words to a checked head, then to a payload whose lengths
// come from that head, and last to the texture. Writing derives the head from the texture and puts
// it through the same check, so a head the reader would refuse is not written. The payload
// functions test no ranges themselves, so CheckHead has to pass first.
std::uint64_t Head::PayloadBytes() const {
    return std::uint64_t{NameLength} + kPreviewBytes + LevelDataLength +
           std::uint64_t{RowStride} * std::uint64_t{Height};
}

// Takes the fields in the order Write emits them: 11 words, 22 level words and the 16 identifier
// bytes, 44 + 88 + 16 = 148. Nothing is judged here. Words follow the byte order already set on
// the reader, which has to match the little-endian order of Write.
Head ReadHead(DataReader& reader) {
    if (reader.UnconsumedBufferLength() < kHeadBytes) {
        // Read nothing of a head that is cut short.
        reader.Skip(kHeadBytes);
    }
    Head head;
    head.Width = reader.ReadUInt32();
    head.Height = reader.ReadUInt32();
    head.ContentWidth = reader.ReadUInt32();
    head.ContentHeight = reader.ReadUInt32();
    for (std::uint32_t& word : head.Reserved) {
        word = reader.ReadUInt32();
    }
    head.RowStride = reader.ReadUInt32();
    head.LevelCount = reader.ReadUInt32();
    head.LevelDataLength = reader.ReadUInt32();
    head.NameLength = reader.ReadUInt32();
    for (std::uint32_t& word : head.Levels) {
        word = reader.ReadUInt32();
    }
    for (auto& byte : head.Identifier.data) {
        byte = reader.ReadByte();
    }
    return head;
}

// The first failing test decides the fault, and later tests lean on the limits set by earlier
// ones, so their order matters.
HeadFault CheckHead(const Head& head, std::uint64_t bytesAfterHead) {
    if (head.Reserved[0] != 0 || head.Reserved[1] != 0 || head.Reserved[2] != 1) {
        return HeadFault::Reserved;
    }
    if (head.Width > kMaxSide || head.Height > kMaxSide) {
        return HeadFault::TooLarge;
    }
    if (head.Width == 0 || head.Height == 0) {
        return HeadFault::Empty;
    }
    if (head.ContentWidth > head.Width || head.ContentHeight > head.Height) {
        return HeadFault::ContentOutside;
    }
    // Width is at most 1024 here, so the sum cannot wrap. A width of 100 takes strides from 100 to
    // 163.
    if (head.RowStride < head.Width || head.RowStride >= head.Width + kMaxStridePadding + 1) {
        return HeadFault::Stride;
    }
    // Has to precede the loop, which indexes Levels by this count. Slots past the count are not
    // examined.
    if (head.LevelCount > kLevelSlots) {
        return HeadFault::LevelCount;
    }
    std::uint64_t area = 0;
    for (std::uint32_t level = 0; level < head.LevelCount; ++level) {
        const std::uint32_t w = head.Levels[2 * level];
        const std::uint32_t h = head.Levels[2 * level + 1];
        if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
            return HeadFault::LevelSizes;
        }
        area += std::uint64_t{w} * h;
    }
    // Levels of 512 x 512 and 256 x 256 need 262144 + 65536 = 327680 bytes; with no levels the
    // length must be 0.
    if (area != head.LevelDataLength) {
        return HeadFault::LevelSizes;
    }
    if (head.NameLength % 2 != 0) {
        return HeadFault::OddName;
    }
    // An 8-byte name, no levels and 100 rows of stride 128 need 8 + 16384 + 0 + 12800 = 29192
    // bytes.
    if (head.PayloadBytes() > bytesAfterHead) {
        return HeadFault::Truncated;
    }
    return HeadFault::None;
}

// The record stores no offsets, so each part is found only by reading the ones before it in full:
// name, preview, levels, rows.
Payload ReadPayload(DataReader& reader, const Head& head) {
    if (head.PayloadBytes() > reader.UnconsumedBufferLength()) {
        reader.Skip(head.PayloadBytes());  // raises before anything is allocated
    }
    Payload payload;
    if (head.NameLength != 0) {
        const std::vector<std::uint8_t> name = reader.ReadBytes(head.NameLength);
        payload.Name = UTF16LEBytesToWString(name);
    }
    payload.Preview = reader.ReadBytes(kPreviewBytes);
    if (head.LevelDataLength != 0) {
        payload.LevelData = reader.ReadBytes(head.LevelDataLength);
    }
    // The rows go straight into the image's buffer.
    payload.Rows = PixelBuffer::Allocate(head.RowStride, head.Height);
    // Padding at the row ends is read along with the pixels, so the bytes stay in step with
    // RowStride.
    reader.ReadBytes(std::span<std::uint8_t>(payload.Rows.Data(), std::size_t{head.RowStride} * head.Height));
    return payload;
}

// Passes the same number of bytes ReadPayload consumes, which leaves the reader at the next record
// of a run.
void SkipPayload(DataReader& reader, const Head& head) {
    reader.Skip(head.PayloadBytes());
}

// Takes the payload by value so that its buffers can be moved into the texture instead of copied.
std::shared_ptr<GPUCPUTexture2D> MakeTexture(const Head& head, Payload payload) {
    const LongRect bounds{0, 0, static_cast<std::int32_t>(head.Width),
                          static_cast<std::int32_t>(head.Height)};
    auto image = std::make_unique<TGray8Image>(bounds, std::move(payload.Rows));
    // Sized by LevelCount, so unused slots of the head do not become levels.
    std::vector<MipLevelSize> levels(head.LevelCount);
    for (std::uint32_t level = 0; level < head.LevelCount; ++level) {
        levels[level] = {static_cast<std::int32_t>(head.Levels[2 * level]),
                         static_cast<std::int32_t>(head.Levels[2 * level + 1])};
    }
    return GPUCPUTexture2D::MakeWithSourceData(
        std::move(image), std::move(payload.LevelData), std::move(payload.Preview), std::move(levels),
        nullptr, static_cast<std::int32_t>(head.ContentWidth), static_cast<std::int32_t>(head.ContentHeight),
        std::move(payload.Name), head.Identifier);
}

// An exception from ReadHead leaves fault as it was. After a refusal the reader stands just behind
// the head, not at the next record.
std::shared_ptr<GPUCPUTexture2D> Read(DataReader& reader, HeadFault& fault) {
    const Head head = ReadHead(reader);
    // The remaining length is asked for after ReadHead, so it no longer counts the head's own
    // bytes.
    fault = CheckHead(head, reader.UnconsumedBufferLength());
    if (fault != HeadFault::None) {
        return nullptr;
    }
    return MakeTexture(head, ReadPayload(reader, head));
}

Head HeadOf(const GPUCPUTexture2D& texture) {
    const TContiguousImage* image = texture.GetImage();
    if (image == nullptr || image->FormatId() != kFormatIdGray8) {
        throw std::invalid_argument("a texture record holds an 8-bit gray image");
    }
    const LongRect& bounds = image->Bounds();
    Head head;
    // A negative difference turns into a huge unsigned value here, which CheckHead then refuses as
    // too large.
    head.Width = static_cast<std::uint32_t>(bounds.right - bounds.left);
    head.Height = static_cast<std::uint32_t>(bounds.bottom - bounds.top);
    head.ContentWidth = static_cast<std::uint32_t>(texture.Width());
    head.ContentHeight = static_cast<std::uint32_t>(texture.Height());
    head.RowStride = image->Buffer().RowBytes();
    const auto& levels = texture.LevelTable();
    head.LevelCount = static_cast<std::uint32_t>(levels.size());
    // Tested before the copy below, which would otherwise write past the 22 entries of Levels.
    if (head.LevelCount > kLevelSlots) {
        throw std::invalid_argument("a texture record holds at most eleven levels");
    }
    for (std::size_t level = 0; level < levels.size(); ++level) {
        head.Levels[2 * level] = static_cast<std::uint32_t>(levels[level].width);
        head.Levels[2 * level + 1] = static_cast<std::uint32_t>(levels[level].height);
    }
    head.LevelDataLength = static_cast<std::uint32_t>(texture.LevelDataSize());
    head.NameLength = static_cast<std::uint32_t>(texture.Name().size() * 2);
    head.Identifier = texture.Identifier();
    // The largest 64-bit value stands for unlimited input, so Truncated cannot come up and the
    // other tests decide alone. A preview may be shorter than its block, but not longer.
    if (texture.ExtraBlock().size() > kPreviewBytes ||
        CheckHead(head, ~std::uint64_t{0}) != HeadFault::None) {
        throw std::invalid_argument("the texture does not fit the record layout");
    }
    return head;
}

void Write(const GPUCPUTexture2D& texture, DataWriter& writer) {
    // Comes before any output: a texture that does not fit raises while the writer is still
    // untouched.
    const Head head = HeadOf(texture);
    writer.SetByteOrder(ByteOrder::LittleEndian);
    for (std::uint32_t word :
         {head.Width, head.Height, head.ContentWidth, head.ContentHeight, head.Reserved[0], head.Reserved[1],
          head.Reserved[2], head.RowStride, head.LevelCount, head.LevelDataLength, head.NameLength}) {
        writer.WriteUInt32(word);
    }
    for (std::uint32_t word : head.Levels) {
        writer.WriteUInt32(word);
    }
    for (auto byte : head.Identifier.data) {
        writer.WriteByte(byte);
    }
    if (head.NameLength != 0) {
        writer.WriteBytes(WStringToUTF16LEBytes(texture.Name()));
    }
    // A texture made from an image alone has no preview: it is written blank.
    const auto& preview = texture.ExtraBlock();
    writer.WriteBytes(preview);
    // HeadOf has limited the preview to 16384 bytes, so this cannot wrap. An empty preview gives
    // 16384 zeros.
    writer.WriteZeros(kPreviewBytes - preview.size());
    writer.WriteBytes(texture.LevelData());
    // HeadOf has already refused a texture without an image, so the pointer is not null here.
    const PixelBuffer& rows = texture.GetImage()->Buffer();
    writer.WriteBytes(std::span<const std::uint8_t>(rows.Data(), std::size_t{head.RowStride} * head.Height));
}

std::vector<std::uint8_t> WriteToBytes(const GPUCPUTexture2D& texture) {
    DataWriter writer;
    Write(texture, writer);
    return writer.DetachBuffer();
}

}  // namespace tamborelle::TextureRecord
