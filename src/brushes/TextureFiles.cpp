// Tip and paper files, record runs, archives, folder loading and the
// start-up load.
#include "brushes/TextureFiles.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "core/files/PlatformError.h"
#include "core/files/ReadWholeFile.h"
#include "core/files/TamborelleExceptions.h"
#include "core/files/UTF16Text.h"
#include "core/system/AppLaunchState.h"
#include "gpu/GPUCPUTexture1D.h"
#include "gpu/GPUCPUTexture2D.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/diagnostics/FailureReport.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/FileCalls.h"
#include "platform/storage/FreeSpace.h"
#include "platform/storage/SystemErrors.h"

namespace tamborelle {

namespace TextureFiles {

namespace {

namespace fs = std::filesystem;

// Attempts at a file name that nobody holds yet.
constexpr int kNameAttempts = 16;

// Moves tip and paper textures between their process-wide registries and the disk, as single
// record files, counted runs of records, archives and the folders read at start-up. RegistryOf
// picks the registry for a TextureKind, so both kinds share one path and part only where papers
// need extra copies or checks. LoadAtStartup has to run before anything can be saved, because it
// sets the user folder that WriteTextureFile needs. Imported runs also end in WriteTextureFile,
// which writes the file first and registers the texture after it. Failed system calls are thrown
// as PlatformError and damaged runs as TamborelleImportException, while ReadArchiveFile turns both
// into false.
[[noreturn]] void RaiseSystemError(std::uint32_t error) {
    throw PlatformError(ResultFromSystemError(error == 0 ? platform::SystemError::kGeneralFailure : error));
}

// A fresh file in the folder, created exclusively so that no file is ever
// replaced, whatever name the system's random source gives.
platform::OpenResult CreateFreshFile(const fs::path& folder, fs::path& path) {
    // Only a name clash leads to another attempt; success or any other error is returned at once.
    // The first attempt uses the plain name and later ones append _1 to _15.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = UTF16ToUTF8(NewGuidFileName());
        if (attempt > 0) {
            name += "_" + std::to_string(attempt);
        }
        path = folder / name;
        platform::OpenResult opened = platform::CreateNewFileForWriting(path);
        if (opened.error != platform::SystemError::kFileExists) {
            return opened;
        }
    }
    return {platform::FileHandle{}, platform::SystemError::kFileExists};
}

// On success path names the new file; on failure the file is deleted and the first error is
// thrown.
void WriteNewFile(const fs::path& folder, std::span<const std::uint8_t> bytes, fs::path& path) {
    platform::OpenResult opened = CreateFreshFile(folder, path);
    if (opened.error != 0) {
        RaiseSystemError(opened.error);
    }
    std::uint32_t error = platform::WriteToFile(opened.file, bytes.data(), bytes.size()).error;
    if (error == 0) {
        error = platform::SyncFile(opened.file);
    }
    // Closing comes even after a failed write, and its own error counts only when nothing failed
    // earlier.
    const std::uint32_t closed = platform::CloseFile(opened.file);
    if (error == 0) {
        error = closed;
    }
    if (error != 0) {
        // A partial file left in the user folder would be picked up by LoadFolder at the next
        // start.
        platform::DeleteFileAt(path);
        RaiseSystemError(error);
    }
    // The file's own sync covers its contents; its new name belongs to the folder, which is synced
    // separately.
    platform::SyncFolder(folder);
}

}  // namespace

TextureRegistry& RegistryOf(TextureKind kind) {
    return kind == TextureKind::Tip ? TipRegistry() : PaperRegistry();
}

RegisteredTexture WithPaperCopies(std::shared_ptr<GPUCPUTexture2D> texture) {
    RegisteredTexture entry;
    std::vector<std::uint8_t> table(256, 0);
    // The copy has to come first: it is handed the table from which the lookup row is then made,
    // and in the other order the row would be built from zeros. The texture is moved last because
    // the copy still reads it.
    entry.Equalized =
        GPUCPUTexture2D::MakeHistogramEqualizedCopy(*texture, table, texture->Identifier(), nullptr);
    entry.Lookup = GPUCPUTexture1D::MakeFromBytes(table, nullptr);
    entry.Texture = std::move(texture);
    return entry;
}

// A 512 x 256 texture named Linen is listed as "Linen - 512 px x 256 px".
std::u16string ChoiceName(const GPUCPUTexture2D& texture) {
    const auto number = [](std::int32_t v) { return UTF8ToUTF16(std::to_string(v)); };
    return texture.Name() + u" - " + number(texture.Width()) + u" px x " + number(texture.Height()) + u" px";
}

std::vector<std::uint8_t> InvertedPreviewBitmap(const GPUCPUTexture2D& texture) {
    const std::vector<std::uint8_t>& preview = texture.ExtraBlock();
    // Starting at 255 makes the fourth byte of every pixel 255 and leaves the bitmap white when
    // the preview is missing or has another size. Gray 200 becomes 55 in the other three bytes.
    std::vector<std::uint8_t> bitmap(std::size_t{4} * TextureRecord::kPreviewBytes, 255);
    if (preview.size() == TextureRecord::kPreviewBytes) {
        for (std::size_t i = 0; i < preview.size(); ++i) {
            const auto v = static_cast<std::uint8_t>(255 - preview[i]);
            bitmap[4 * i] = bitmap[4 * i + 1] = bitmap[4 * i + 2] = v;
        }
    }
    return bitmap;
}

// Gives 0 for an unset folder as well as for a failed query, which makes WriteTextureFile turn
// papers away for lack of space.
std::uint64_t UserFolderFreeSpace(TextureKind kind) {
    const fs::path folder = RegistryOf(kind).UserFolder();
    if (folder.empty()) {
        return 0;
    }
    const platform::FreeSpaceResult free = platform::FreeSpaceAt(folder);
    return free.error == 0 ? free.bytes : 0;
}

// Returns false when the entry is not saved for want of a folder, data, room or a free identifier,
// and throws when the system fails. The caller's freeBytes counts only for papers; for tips it is
// replaced by a fresh query.
bool WriteTextureFile(TextureKind kind, const RegisteredTexture& entry, std::uint64_t freeBytes) {
    TextureRegistry& registry = RegistryOf(kind);
    const fs::path folder = registry.UserFolder();
    const GPUCPUTexture2D* texture = entry.Texture.get();
    if (folder.empty() || texture == nullptr || texture->GetImage() == nullptr) {
        return false;
    }
    // Until the registry is loaded, the identifier check below could miss a paper that is still to
    // be read from disk.
    if (kind == TextureKind::Paper &&
        (!registry.Loaded() || texture->ExtraBlock().empty() || texture->LevelDataSize() == 0)) {
        return false;
    }
    // A texture whose identifier is taken would only leave a file behind that
    // a later start might register in place of the one registered now.
    if (registry.Contains(texture->Identifier())) {
        return false;
    }
    // Serialized before the space check, which needs the exact size.
    const std::vector<std::uint8_t> bytes = TextureRecord::WriteToBytes(*texture);
    if (kind == TextureKind::Tip) {
        const platform::FreeSpaceResult free = platform::FreeSpaceAt(folder);
        if (free.error != 0) {
            throw PlatformError(kResultFail);
        }
        freeBytes = free.bytes;
    }
    if (freeBytes < bytes.size()) {
        return false;
    }
    fs::path path;
    WriteNewFile(folder, bytes, path);
    // The path goes into a copy, since the caller's entry is const. ReadRecords later needs that
    // path to undo a save.
    RegisteredTexture registered = entry;
    registered.Path = path;
    if (!registry.Insert(texture->Identifier(), std::move(registered))) {
        // Another thread registered the identifier meanwhile.
        platform::DeleteFileAt(path);
        return false;
    }
    return true;
}

namespace {

// The registry entry of a record file; nothing for a short file or a refused head.
std::optional<RegisteredTexture> BuildFromFile(TextureKind kind, const fs::path& path, bool builtIn) {
    platform::OpenResult opened = platform::OpenFileForReading(path);
    if (opened.error != 0) {
        RaiseSystemError(opened.error);
    }
    const platform::SizeResult size = platform::FileSizeOf(opened.file);
    if (size.error != 0) {
        RaiseSystemError(size.error);
    }
    // A file no longer than the head has no payload and is refused without being read.
    if (size.size <= TextureRecord::kHeadBytes) {
        return std::nullopt;
    }
    // Any bit above the low 32 means 4 GiB or more, which is refused before memory is allocated.
    if (size.size >> 32 != 0) {
        throw PlatformError(kResultOutOfMemory);
    }
    // Read whole into memory that is not cleared first: every byte is read over.
    const auto length = static_cast<std::size_t>(size.size);
    const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[length]);
    const platform::TransferResult got = platform::ReadFully(opened.file, bytes.get(), length);
    platform::CloseFile(opened.file);
    // A short read without a system error passes 0 on, which RaiseSystemError reports as a general
    // failure.
    if (got.error != 0 || got.bytes != length) {
        RaiseSystemError(got.error);
    }
    DataReader reader(std::span<const std::uint8_t>(bytes.get(), length));
    TextureRecord::HeadFault fault = TextureRecord::HeadFault::None;
    std::shared_ptr<GPUCPUTexture2D> texture = TextureRecord::Read(reader, fault);
    if (!texture) {
        return std::nullopt;
    }
    RegisteredTexture entry = kind == TextureKind::Paper ? WithPaperCopies(std::move(texture))
                                                         : RegisteredTexture::Of(std::move(texture));
    entry.Texture->SetBuiltIn(builtIn);
    // The equalized copy and the lookup row are objects of their own, so each needs the mark; tips
    // may have neither.
    if (entry.Equalized) {
        entry.Equalized->SetBuiltIn(builtIn);
    }
    if (entry.Lookup) {
        entry.Lookup->SetBuiltIn(builtIn);
    }
    // A built-in entry keeps an empty path, so only user entries lead back to a file.
    if (!builtIn) {
        entry.Path = path;
    }
    return entry;
}

bool Register(TextureKind kind, RegisteredTexture entry) {
    // Copied out first, because the entry is moved from in the call that also needs the
    // identifier.
    const Uuid id = entry.Texture->Identifier();
    return RegistryOf(kind).Insert(id, std::move(entry));
}

// The processors this thread may run on.
unsigned UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask can allow fewer processors than the machine has. The fallback may report 0
    // when the number is unknown, hence the minimum of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

// False means a refused file or an identifier already taken; system errors are thrown.
bool ReadTextureFile(TextureKind kind, const fs::path& path, bool builtIn) {
    std::optional<RegisteredTexture> entry = BuildFromFile(kind, path, builtIn);
    return entry && Register(kind, std::move(*entry));
}

// Takes only the regular files directly in the folder and returns how many were registered, not
// how many were read. A folder that cannot be listed throws to the caller.
std::size_t LoadFolder(TextureKind kind, const fs::path& folder, bool builtIn) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
        std::error_code ignored;
        if (item.is_regular_file(ignored)) {
            files.push_back(item.path());
        }
    }
    // The first file of an identifier wins, so the order is made definite.
    std::sort(files.begin(), files.end());
    // Files are read and built on several threads, then registered in name
    // order, so which file wins does not depend on the threads.
    std::vector<std::optional<RegisteredTexture>> built(files.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // fetch_add hands out each index once, and a thread stops when its index is past the end.
        for (std::size_t i = next.fetch_add(1); i < files.size(); i = next.fetch_add(1)) {
            // An exception leaving a thread's function would end the whole process.
            try {
                built[i] = BuildFromFile(kind, files[i], builtIn);
            } catch (...) {
                // One damaged or vanished file does not stop the others.
                platform::ReportUnhandledException("Reading " + files[i].string(), std::current_exception());
            }
        }
    };
    // The calling thread works too, so one is taken off: 4 processors and 100 files give 3
    // helpers. With no files nothing is subtracted, since 0 - 1 would wrap to a huge unsigned
    // count.
    const std::size_t helpers =
        std::min<std::size_t>({UsableProcessors(), files.size(), 8}) - (files.empty() ? 0 : 1);
    {
        // The jthreads are joined when this block ends, so all slots are final before they are
        // read below.
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < helpers; ++t) {
            threads.emplace_back(work);
        }
        work();
    }
    std::size_t registered = 0;
    for (std::size_t i = 0; i < built.size(); ++i) {
        // The slot is also empty when reading threw, so such a file is named here as well.
        if (!built[i]) {
            // A file whose head is refused (damaged, or not a texture) is left out, and said so.
            platform::DebugOutput::Printf("texture load: %s failed: not a %s file\n", files[i].c_str(),
                                          kind == TextureKind::Tip ? "tip" : "paper");
        } else if (Register(kind, std::move(*built[i]))) {
            ++registered;
        }
    }
    return registered;
}

// Runs once for each registry: the loaded flag is set even after a failure, so a later call
// returns at once.
void LoadAtStartup(TextureKind kind, const fs::path& packageFolder, const fs::path& localFolder) {
    TextureRegistry& registry = RegistryOf(kind);
    if (registry.Loaded()) {
        return;
    }
    AppLaunchState& launch = AppLaunchState::Instance();
    std::atomic<std::uint8_t>& loading = kind == TextureKind::Tip ? launch.TipsLoading : launch.PapersLoading;
    loading.exchange(1);
    const bool tips = kind == TextureKind::Tip;
    try {
        const fs::path builtIn = packageFolder / (tips ? kBuiltInTipFolder : kBuiltInPaperFolder);
        // Throwing here skips the user folder too. It then stays unset, and WriteTextureFile
        // returns false for this kind.
        if (!fs::is_directory(builtIn)) {
            throw fs::filesystem_error("no built-in folder", builtIn,
                                       std::make_error_code(std::errc::no_such_file_or_directory));
        }
        registry.SetBuiltInFolder(builtIn);
        // Built-in files go first, so a user file with the same identifier cannot take a built-in
        // texture's place.
        LoadFolder(kind, builtIn, true);
        const fs::path user = localFolder / (tips ? kUserTipFolder : kUserPaperFolder);
        if (fs::is_directory(user)) {
            registry.SetUserFolder(user);
            LoadFolder(kind, user, false);
        } else {
            // A new folder has nothing to load, but saving needs it to exist.
            fs::create_directories(user);
            registry.SetUserFolder(user);
        }
    } catch (...) {
        // Whatever was read so far stands; the registry counts as loaded.
        platform::ReportUnhandledException(tips ? "Loading the tips" : "Loading the papers",
                                           std::current_exception());
    }
    loading.exchange(0);
    registry.SetLoaded();
}

void WriteRecords(TextureKind kind, DataWriter& writer, const std::vector<Uuid>& ids) {
    const TextureRegistry& registry = RegistryOf(kind);
    // Collected first because the count precedes the records: three identifiers with one
    // unregistered write the count 2 and two records. The shared pointers keep the textures alive
    // even if one is removed from the registry meanwhile.
    std::vector<std::shared_ptr<GPUCPUTexture2D>> kept;
    for (const Uuid& id : ids) {
        if (auto texture = registry.FindTexture(id)) {
            kept.push_back(std::move(texture));
        }
    }
    writer.WriteUInt32(static_cast<std::uint32_t>(kept.size()));
    for (const auto& texture : kept) {
        TextureRecord::Write(*texture, writer);
    }
}

// Takes the run in two passes, first building every new texture in memory, then saving them. A
// count of zero or less reads nothing.
void ReadRecords(TextureKind kind, DataReader& reader, std::int64_t count, std::uint64_t freeBytes) {
    TextureRegistry& registry = RegistryOf(kind);
    // Every record is read and checked before the first one is saved, so a
    // damaged run installs nothing.
    std::vector<RegisteredTexture> entries;
    for (std::int64_t record = 0; record < count; ++record) {
        const TextureRecord::Head head = TextureRecord::ReadHead(reader);
        if (TextureRecord::CheckHead(head, reader.UnconsumedBufferLength()) !=
            TextureRecord::HeadFault::None) {
            // The lengths of a refused head cannot be trusted to find the next record.
            throw TamborelleImportException(TamborelleImportException::kCorruptFile);
        }
        // Earlier records of this run are not in the registry yet, so they are searched
        // separately. The payload of a duplicate still has to be skipped to bring the reader to
        // the next head.
        const bool repeated = std::any_of(
            entries.begin(), entries.end(),
            [&](const RegisteredTexture& entry) { return entry.Texture->Identifier() == head.Identifier; });
        if (repeated || registry.Contains(head.Identifier)) {
            TextureRecord::SkipPayload(reader, head);
            continue;
        }
        auto texture = TextureRecord::MakeTexture(head, TextureRecord::ReadPayload(reader, head));
        entries.push_back(kind == TextureKind::Paper ? WithPaperCopies(std::move(texture))
                                                     : RegisteredTexture::Of(std::move(texture)));
    }
    std::vector<Uuid> installed;
    try {
        for (const RegisteredTexture& entry : entries) {
            // A false result, such as too little space, only leaves that texture out; an exception
            // undoes the run.
            if (WriteTextureFile(kind, entry, freeBytes)) {
                installed.push_back(entry.Texture->Identifier());
            }
        }
    } catch (...) {
        // A write that failed takes back the ones saved before it.
        for (const Uuid& id : installed) {
            // Only textures installed by this call are taken back. The file's name does not come
            // from the identifier, so the removed entry's path is what finds it.
            const RegisteredTexture removed = registry.Remove(id);
            if (!removed.Path.empty()) {
                platform::DeleteFileAt(removed.Path);
            }
        }
        throw;
    }
}

std::vector<std::uint8_t> WriteArchive(TextureKind kind) {
    DataWriter writer;
    // Set before the first number, to match the order ReadArchive expects.
    writer.SetByteOrder(ByteOrder::LittleEndian);
    writer.WriteUInt32(kArchiveMagic);
    writer.WriteUInt32(kArchiveVersion);
    writer.WriteUInt32(kArchiveLevel);
    WriteRecords(kind, writer, RegistryOf(kind).Identifiers());
    return writer.DetachBuffer();
}

void ReadArchive(TextureKind kind, std::span<const std::uint8_t> bytes, std::uint64_t freeBytes) {
    DataReader reader(bytes);
    reader.SetByteOrder(ByteOrder::LittleEndian);
    reader.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
    // The || operators run left to right, so the three fields are read in file order and reading
    // stops at the first that fails. Older versions pass, newer ones do not, and the level must be
    // at least kArchiveLevel.
    if (reader.ReadUInt32() != kArchiveMagic || reader.ReadUInt32() > kArchiveVersion ||
        reader.ReadUInt32() < kArchiveLevel) {
        throw TamborelleImportException(TamborelleImportException::kCorruptFile);
    }
    // A count with the top bit set turns negative, so no record is read.
    const auto count = static_cast<std::int32_t>(reader.ReadUInt32());
    ReadRecords(kind, reader, count, freeBytes);
}

// The reading size is capped at the archive head plus the run limit, and every failure comes back
// as false. The source is deleted only after the whole import went through.
bool ReadArchiveFile(TextureKind kind, const fs::path& path, bool deleteAfterReading) {
    try {
        const std::uint64_t free = UserFolderFreeSpace(kind);
        ReadArchive(kind, ReadWholeFile(path, kArchiveHeadBytes + TextureRecord::kRunByteLimit), free);
        if (deleteAfterReading) {
            platform::DeleteFileAt(path);
        }
        return true;
    } catch (...) {
        return false;
    }
}

std::uint32_t ExportArchiveFile(TextureKind kind, const fs::path& path) {
    // Built completely in memory first, so a failure here leaves an existing file at the path
    // untouched.
    const std::vector<std::uint8_t> bytes = WriteArchive(kind);
    return platform::AtomicFileReplacement::Replace(
        path, std::span(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()));
}

}  // namespace TextureFiles

void RegistryTextureSections::WriteTipRecords(DataWriter& writer, const std::vector<Uuid>& tipIds) {
    TextureFiles::WriteRecords(TextureKind::Tip, writer, tipIds);
}

void RegistryTextureSections::WritePaperRecords(DataWriter& writer, const std::vector<Uuid>& paperIds) {
    TextureFiles::WriteRecords(TextureKind::Paper, writer, paperIds);
}

void RegistryTextureSections::ReadTipRecords(DataReader& reader, std::uint32_t count) {
    // The 0 is not used, because WriteTextureFile measures the space itself for each tip.
    TextureFiles::ReadRecords(TextureKind::Tip, reader, count, 0);
}

void RegistryTextureSections::ReadPaperRecords(DataReader& reader, std::uint32_t count) {
    // Papers rely on the figure passed in, so the free space is measured once for the whole run.
    TextureFiles::ReadRecords(TextureKind::Paper, reader, count,
                              TextureFiles::UserFolderFreeSpace(TextureKind::Paper));
}

}  // namespace tamborelle
