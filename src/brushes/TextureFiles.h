// Tip and paper storage: one texture record per file in the package's and the
// user's folders, counted runs of records inside archives, the ".paj" and
// ".ptj" archives, folder loading and the start-up load. Tips and papers share
// all of it; they differ in their registry, their folders and in the
// equalized copy and lookup row every paper gets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "brushes/PaintSpecPresets.h"
#include "brushes/TextureRecord.h"
#include "brushes/TextureRegistry.h"
#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"

namespace tamborelle {

enum class TextureKind { Tip, Paper };

namespace TextureFiles {

inline constexpr const char* kBuiltInTipFolder = "cannedimagetips";
inline constexpr const char* kBuiltInPaperFolder = "cannedpapers";
inline constexpr const char* kUserTipFolder = "ImageTips";
inline constexpr const char* kUserPaperFolder = "PaperTextures";

inline constexpr std::uint32_t kArchiveMagic = 0xBADABABA;
inline constexpr std::uint32_t kArchiveVersion = 1;
inline constexpr std::uint32_t kArchiveLevel = 4;
// Magic, version, level and record count.
inline constexpr std::uint64_t kArchiveHeadBytes = 16;

TextureRegistry& RegistryOf(TextureKind kind);

// A paper's registry entry: the texture, its histogram-equalized copy and the
// lookup row the equalization makes.
RegisteredTexture WithPaperCopies(std::shared_ptr<GPUCPUTexture2D> texture);

// Saves a new texture as a file of a fresh name, created exclusively, in the
// kind's user folder, and registers it. False, with nothing written, when the
// folder is not open, the identifier is already registered, the record does
// not fit in freeBytes, or (papers) the paper registry is not loaded yet or the
// texture lacks an image, a preview or level data. Tips measure the free space
// themselves and ignore freeBytes. A failed write deletes the partial file
// and raises PlatformError; a failed free-space query raises E_FAIL.
bool WriteTextureFile(TextureKind kind, const RegisteredTexture& entry, std::uint64_t freeBytes = 0);

// Reads the record file at path and registers it unless its identifier is
// registered already; true when it was. A file of 148 bytes or less, or one
// whose head is refused, is ignored (false). Read failures and a name that is
// not UTF-16 raise.
bool ReadTextureFile(TextureKind kind, const std::filesystem::path& path, bool builtIn);

// Reads every regular file directly in the folder, in name order; a file that
// fails is skipped. A folder that cannot be listed raises. Returns the number
// of textures registered.
std::size_t LoadFolder(TextureKind kind, const std::filesystem::path& folder, bool builtIn);

// The start-up load: the package folder, then the user's folder (created when
// missing), then the loaded flag. Runs once per process; failures end the
// reading early but the flag is set all the same.
void LoadAtStartup(TextureKind kind, const std::filesystem::path& packageFolder,
                   const std::filesystem::path& localFolder);

// A run: the count of the listed identifiers that are registered, then their
// records in list order.
void WriteRecords(TextureKind kind, DataWriter& writer, const std::vector<Uuid>& ids);
// Reads count records, then saves and registers the ones not registered yet.
// A refused head raises TamborelleImportException 2 before anything is saved;
// a failed save takes back the records saved before it and raises.
void ReadRecords(TextureKind kind, DataReader& reader, std::int64_t count, std::uint64_t freeBytes);

// An archive of every registered texture of the kind, in registry order.
std::vector<std::uint8_t> WriteArchive(TextureKind kind);
// Raises TamborelleImportException 2 for a wrong magic, a version above 1 or
// a level below 4, and whatever the records raise.
void ReadArchive(TextureKind kind, std::span<const std::uint8_t> bytes, std::uint64_t freeBytes);
// Reads the archive file into the registry, measuring the user folder's free
// space; deletes the file after a complete read when asked. Never raises;
// true when the archive was read completely.
bool ReadArchiveFile(TextureKind kind, const std::filesystem::path& path, bool deleteAfterReading);
// Writes the archive to path (replacing it); 0 or a system error number.
std::uint32_t ExportArchiveFile(TextureKind kind, const std::filesystem::path& path);

// A choice-list entry's name: "<name> - <w> px x <h> px" of the content size.
std::u16string ChoiceName(const GPUCPUTexture2D& texture);
// A 128 x 128 BGRA bitmap of a preview with every value inverted; white
// without a preview.
std::vector<std::uint8_t> InvertedPreviewBitmap(const GPUCPUTexture2D& texture);

// The free bytes of the kind's user folder's volume (0 when it is not open).
std::uint64_t UserFolderFreeSpace(TextureKind kind);

}  // namespace TextureFiles

// The tips and papers of a brush-preset archive, read into and written from
// the registries.
class RegistryTextureSections final : public BrushArchiveTextureSections {
  public:
    void WriteTipRecords(DataWriter& writer, const std::vector<Uuid>& tipIds) override;
    void WritePaperRecords(DataWriter& writer, const std::vector<Uuid>& paperIds) override;
    void ReadTipRecords(DataReader& reader, std::uint32_t count) override;
    void ReadPaperRecords(DataReader& reader, std::uint32_t count) override;
};

}  // namespace tamborelle
