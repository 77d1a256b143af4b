// A set of brush presets grouped by tool, and the brush-preset archive that
// stores one: a 20-byte header, one group a tool (its presets, working preset
// and selected entry), then the tip and paper sections.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "brushes/PaintSpec.h"
#include "brushes/TextureRecord.h"
#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "core/system/Uuid.h"

namespace tamborelle {

struct ToolPresetList {
    std::vector<std::shared_ptr<PaintSpec>> Presets;
    std::shared_ptr<PaintSpec> CurrentPreset;  // may be empty
    std::uint32_t ToolType = 0;
    std::uint32_t SelectedIndex = 0;
};

class PaintSpecPresets : public std::enable_shared_from_this<PaintSpecPresets> {
  public:
    // Imported sets only: add after the tools' presets (true) or replace them.
    bool Append = true;
    std::vector<ToolPresetList> Lists;

    // Presets of all lists plus one for each list with a current preset.
    std::uint32_t PresetTotal() const;
};

// The tip and paper records after the groups. The tip and paper loaders
// provide them; without them an archive carries no tips or papers and a
// section that holds some ends the read there.
class BrushArchiveTextureSections {
  public:
    virtual ~BrushArchiveTextureSections() = default;
    // Writes the count of the listed tips that are registered, then their records.
    virtual void WriteTipRecords(DataWriter& writer, const std::vector<Uuid>& tipIds) = 0;
    virtual void WritePaperRecords(DataWriter& writer, const std::vector<Uuid>& paperIds) = 0;
    // Reads count records, registering the unknown ones; raises on damage.
    virtual void ReadTipRecords(DataReader& reader, std::uint32_t count) = 0;
    virtual void ReadPaperRecords(DataReader& reader, std::uint32_t count) = 0;
};

enum class BrushArchivePurpose {
    Save,   // the per-user file: two zero counts, never tips or papers
    Export  // an archive for others: the used tips and papers follow
};

namespace BrushPresetArchive {

inline constexpr std::uint32_t kMagic = 0xDABADADA;
inline constexpr std::uint32_t kVersion = 3;
inline constexpr std::uint32_t kHeaderBytes = 20;
inline constexpr std::uint16_t kGroupVersion = 2;
inline constexpr std::uint16_t kGroupHeaderBytes = 20;
inline constexpr std::uint32_t kMaxGroups = 16;
// The presets a tool keeps besides its current one.
inline constexpr std::uint32_t kMaxPresetsPerGroup = 36;
// One preset record: its name field (4 KiB) and well under 2 KiB of values, for
// it and each of the at most eight originals nested in it.
inline constexpr std::uint64_t kMaxPresetRecordBytes = 64 * 1024;
// The largest archive read: every group full, and texture sections.
inline constexpr std::uint64_t kMaxArchiveBytes =
    kHeaderBytes + kMaxGroups * (kGroupHeaderBytes + (kMaxPresetsPerGroup + 1) * kMaxPresetRecordBytes) + 8 +
    2 * TextureRecord::kRunByteLimit;

void Write(const PaintSpecPresets& presets, DataWriter& writer, BrushArchivePurpose purpose,
           BrushArchiveTextureSections* sections = nullptr);
std::vector<std::uint8_t> WriteToBytes(const PaintSpecPresets& presets, BrushArchivePurpose purpose,
                                       BrushArchiveTextureSections* sections = nullptr);

struct ReadResult {
    // Empty when the header was refused; else every group read completely.
    std::shared_ptr<PaintSpecPresets> Presets;
    // The whole archive was read without a fault.
    bool Complete = false;
};

ReadResult Read(std::span<const std::uint8_t> bytes, bool append,
                BrushArchiveTextureSections* sections = nullptr);
// Reads the file at path; deleteAfterReading removes it after a complete read.
// Failures to open or read, and a file above kMaxArchiveBytes, give an empty,
// incomplete result.
ReadResult ReadFile(const std::filesystem::path& path, bool append, bool deleteAfterReading,
                    BrushArchiveTextureSections* sections = nullptr);

}  // namespace BrushPresetArchive

}  // namespace tamborelle
