// The brush-preset archive's writer and its reader with the acceptance rules.
#include "brushes/PaintSpecPresets.h"

#include <exception>

#include "core/files/ReadWholeFile.h"
#include "platform/storage/FileCalls.h"

namespace tamborelle {

// Turns a set of preset lists into a binary archive and back. Write puts down a header, one group
// per list and then the tip and paper sections, whose identifiers are gathered while the preset
// records are written. Read checks the header and hands the rest to ReadBody, which must consume
// the fields in exactly the order Write produces them. The preset total counts current presets as
// well as listed ones, and an archive whose total is zero is refused. Damage after the header
// costs only the groups not yet finished, so callers must look at Complete as well as at Presets.
std::uint32_t PaintSpecPresets::PresetTotal() const {
    std::uint32_t total = 0;
    for (const auto& list : Lists) {
        total += static_cast<std::uint32_t>(list.Presets.size()) + (list.CurrentPreset ? 1u : 0u);
    }
    return total;
}

namespace BrushPresetArchive {

// The list pointers in Presets must not be empty, since each is dereferenced; an empty
// CurrentPreset is fine and is recorded as a zero flag.
void Write(const PaintSpecPresets& presets, DataWriter& writer, BrushArchivePurpose purpose,
           BrushArchiveTextureSections* sections) {
    // Both settings come before the first field, so the bytes do not depend on how the caller had
    // set up the writer. Read makes the same two settings.
    writer.SetByteOrder(ByteOrder::LittleEndian);
    writer.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
    writer.WriteUInt32(kMagic);
    writer.WriteUInt32(kVersion);
    writer.WriteUInt32(kHeaderBytes);
    writer.WriteUInt32(static_cast<std::uint32_t>(presets.Lists.size()));
    writer.WriteUInt32(presets.PresetTotal());

    std::vector<Uuid> tipIds;
    std::vector<Uuid> paperIds;
    for (const auto& list : presets.Lists) {
        writer.WriteUInt16(kGroupHeaderBytes);
        writer.WriteUInt16(kGroupVersion);
        writer.WriteUInt32(list.ToolType);
        writer.WriteUInt32(static_cast<std::uint32_t>(list.Presets.size()));
        writer.WriteUInt32(list.SelectedIndex);
        writer.WriteUInt32(list.CurrentPreset ? 1 : 0);
        if (list.CurrentPreset) {
            // The current preset's record comes before the listed ones and is not part of the list
            // count; its flag tells the reader to expect it.
            list.CurrentPreset->WriteRecord(writer, tipIds, paperIds);
        }
        for (const auto& preset : list.Presets) {
            preset->WriteRecord(writer, tipIds, paperIds);
        }
    }

    // Procedural tips have the all-zero identifier and no record.
    std::erase(tipIds, kNilUuid);
    std::erase(paperIds, kNilUuid);
    // Texture records go only into exports. In other archives both counts are zero, so they can be
    // read back without a sections object.
    if (purpose == BrushArchivePurpose::Export && sections && !tipIds.empty()) {
        sections->WriteTipRecords(writer, tipIds);
    } else {
        writer.WriteUInt32(0);
    }
    if (purpose == BrushArchivePurpose::Export && sections && !paperIds.empty()) {
        sections->WritePaperRecords(writer, paperIds);
    } else {
        // The zero count is still needed, because the reader expects a paper count after the tip
        // section even when there are no papers.
        writer.WriteUInt32(0);
    }
}

std::vector<std::uint8_t> WriteToBytes(const PaintSpecPresets& presets, BrushArchivePurpose purpose,
                                       BrushArchiveTextureSections* sections) {
    DataWriter writer;
    Write(presets, writer, purpose, sections);
    return writer.DetachBuffer();
}

namespace {

// Reads the groups into result; returns whether the whole archive was read.
bool ReadBody(DataReader& reader, std::uint32_t version, std::uint32_t groupCount, PaintSpecPresets& result,
              BrushArchiveTextureSections* sections) {
    for (std::uint32_t g = 0; g < groupCount; ++g) {
        const std::uint16_t size = reader.ReadUInt16();
        const std::uint16_t groupVersion = reader.ReadUInt16();
        // The size covers the group header with its own two 16-bit fields: 2 + 2 + 4 + 4 = 12
        // bytes before version 2, and 20 once the selected index and the current-preset flag are
        // added.
        if (size < 12 || groupVersion > 2 || (groupVersion < 2 && size != 12) ||
            (groupVersion == 2 && size != 20)) {
            return false;
        }
        ToolPresetList list;
        list.ToolType = reader.ReadUInt32();
        const std::uint32_t count = reader.ReadUInt32();
        // Older groups lack these two fields, so their lists keep the default selection and have
        // no current preset.
        if (groupVersion == 2) {
            list.SelectedIndex = reader.ReadUInt32();
            if (reader.ReadUInt32() != 0) {
                auto current = std::make_shared<PaintSpec>();
                current->ReadRecord(reader, list.ToolType);
                list.CurrentPreset = std::move(current);
            }
        }
        for (std::uint32_t k = 0; k < count; ++k) {
            // Every record takes well over 4 KiB, so a count the bytes cannot
            // hold ends here instead of growing the list.
            if (reader.UnconsumedBufferLength() == 0) {
                return false;
            }
            auto preset = std::make_shared<PaintSpec>();
            preset->ReadRecord(reader, list.ToolType);
            list.Presets.push_back(std::move(preset));
        }
        // The list joins the result only once its last record is read, so a failure partway
        // through drops this group and keeps those before it.
        result.Lists.push_back(std::move(list));
    }
    // Archives before version 2 end after the groups; reading a texture count here would run past
    // their data.
    if (version < 2) {
        return true;
    }
    const std::uint32_t tips = reader.ReadUInt32();
    if (tips > 0) {
        if (!sections) {
            // Without a sections object the texture records cannot be consumed, so the read counts
            // as incomplete, though the groups already gathered remain in the result.
            return false;
        }
        // The paper count is read right after this call, so it must consume exactly the announced
        // tip records.
        sections->ReadTipRecords(reader, tips);
    }
    const std::uint32_t papers = reader.ReadUInt32();
    if (papers > 0) {
        if (!sections) {
            return false;
        }
        sections->ReadPaperRecords(reader, papers);
    }
    return true;
}

}  // namespace

// There are three outcomes: no Presets when the header is refused or cut short, Presets without
// Complete when the body is damaged, and both when all was read.
ReadResult Read(std::span<const std::uint8_t> bytes, bool append, BrushArchiveTextureSections* sections) {
    ReadResult result;
    DataReader reader(bytes);
    reader.SetByteOrder(ByteOrder::LittleEndian);
    reader.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
    try {
        if (reader.ReadUInt32() != kMagic) {
            return result;
        }
        const std::uint32_t version = reader.ReadUInt32();
        if (version > kVersion) {
            return result;
        }
        if (reader.ReadUInt32() < kHeaderBytes) {
            return result;
        }
        const std::uint32_t groupCount = reader.ReadUInt32();
        if (groupCount < 1 || groupCount > kMaxGroups) {
            return result;
        }
        // The total is tested only for zero; how many records are read depends on the counts in
        // the groups.
        if (reader.ReadUInt32() == 0) {
            return result;
        }
        // The set is created before the body is read and filled through a reference, so the
        // finished groups survive an exception from ReadBody.
        result.Presets = std::make_shared<PaintSpecPresets>();
        result.Presets->Append = append;
        result.Complete = ReadBody(reader, version, groupCount, *result.Presets, sections);
    } catch (const std::exception&) {
        // A damaged record or data that end early: keep the complete groups.
        result.Complete = false;
    }
    return result;
}

ReadResult ReadFile(const std::filesystem::path& path, bool append, bool deleteAfterReading,
                    BrushArchiveTextureSections* sections) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path, kMaxArchiveBytes);
    } catch (const std::exception&) {
        // A file that cannot be read gives a default result instead of an exception.
        return {};
    }
    ReadResult result = Read(bytes, append, sections);
    // The file is deleted only after a complete read, so a damaged archive stays on disk even when
    // deletion was asked for.
    if (result.Complete && deleteAfterReading) {
        platform::DeleteFileAt(path);
    }
    return result;
}

}  // namespace BrushPresetArchive

}  // namespace tamborelle
