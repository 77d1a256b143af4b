// Replacing a file so that it is never seen half-written: the new content goes
// to "temp"+name beside it, is synced, and is renamed over the final name only
// when every write, the sync and the close succeeded. Until then, and after
// any failure, the previous file is untouched.
//
// A save that replaces many files in one folder can have their renames made
// durable together: while a FolderSyncDeferral is open for the folder, a
// commit there skips its own folder sync, and the folder is synced once when
// the last deferral of it ends. A replacement marked as a commit point (the
// file that describes the others) never defers: before its rename it syncs
// the renames still pending in its folder, so after a crash it is never seen
// without the files written before it.
//
// A save whose files must change together (a journal's page files and the
// metadata that describes them) opens a FolderSaveTransaction: while one is
// open for the folder, a commit there syncs and closes its temporary file but
// leaves the rename to the transaction. When the folder's last transaction
// ends, it writes and syncs a save-intent record listing every rename, makes
// the renames, and removes the record. A crash before the record is whole
// leaves every final file as it was (the temporary files are not read); a
// crash after it is rolled forward by RecoverInterruptedSave, which a reader
// of the folder runs first. No file changes its name or its format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/storage/FileCalls.h"

namespace tamborelle::platform {

// <folder>/temp<name> for <folder>/<name>.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& finalPath);

// The file a reader should open: the final file, or, when a save was cut short
// after the previous file was removed, the temporary file it left behind.
std::filesystem::path PathToRead(const std::filesystem::path& finalPath);

class AtomicFileReplacement {
  public:
    explicit AtomicFileReplacement(std::filesystem::path finalPath);
    // The same through a temporary file of the caller's choosing (in the same folder).
    AtomicFileReplacement(std::filesystem::path finalPath, std::filesystem::path temporaryPath);
    ~AtomicFileReplacement();  // abandons an uncommitted replacement
    AtomicFileReplacement(const AtomicFileReplacement&) = delete;
    AtomicFileReplacement& operator=(const AtomicFileReplacement&) = delete;

    // Creates (or empties) the temporary file. Returns a system error number.
    std::uint32_t Open();
    bool IsOpen() const { return file_.IsOpen(); }

    TransferResult Write(const void* buffer, std::size_t count);

    // Syncs and closes the temporary file, renames it over the final name and
    // syncs the folder. On a failure before the rename the temporary file is
    // removed and the final file is as it was. Returns a system error number.
    std::uint32_t Commit();

    // Closes and removes the temporary file; the final file stays as it was.
    void Abandon();

    // The rename of this file must come after every rename into the folder
    // before it: Commit syncs those first and never defers its own folder sync.
    void MarkAsCommitPoint() { commitPoint_ = true; }

    const std::filesystem::path& FinalPath() const { return finalPath_; }
    const std::filesystem::path& TemporaryPath() const { return temporaryPath_; }

    // Writes the whole content in one replacement.
    static std::uint32_t Replace(const std::filesystem::path& finalPath, std::span<const std::byte> content);

  private:
    std::filesystem::path finalPath_;
    std::filesystem::path temporaryPath_;
    // Long writes are handed to the device in windows as they go, so that a
    // save neither fills the page cache nor ends in one long sync.
    std::uint32_t WriteBehind();

    FileHandle file_;
    bool commitPoint_ = false;
    bool pending_ = false;        // a temporary file exists that is not yet renamed
    std::uint64_t written_ = 0;   // bytes written so far
    std::uint64_t started_ = 0;   // bytes handed to the device
    std::uint64_t finished_ = 0;  // bytes on the device and out of the cache
};

// Defers the folder syncs of replacements committed in one folder for the
// lifetime of the object (deferrals of one folder nest, also across threads).
class FolderSyncDeferral {
  public:
    explicit FolderSyncDeferral(std::filesystem::path folder);
    ~FolderSyncDeferral();  // calls Finish when it was not called
    FolderSyncDeferral(const FolderSyncDeferral&) = delete;
    FolderSyncDeferral& operator=(const FolderSyncDeferral&) = delete;

    // Ends this deferral; when it was the folder's last and a rename is
    // pending there, syncs the folder. Returns a system error number.
    std::uint32_t Finish();

  private:
    std::filesystem::path folder_;
    bool open_ = true;
};

// The save-intent record of a folder: "TMBSAVE1", the count of renames (u32),
// for each the temporary and the final file name (u16 length, bytes, in the
// folder) and the temporary file's size (u64), then an FNV-1a 64 checksum of
// all bytes before it (every number little-endian).
inline constexpr char kSaveIntentFileName[] = "SaveIntent.sav";
// The largest record read back: a rename takes at most 2 + 255 + 2 + 255 + 8
// bytes, so this holds 8,000 of them, more than every file of the largest
// journal (50 pages of a layer, mask, composite and undo file per editable layer).
inline constexpr std::uint64_t kSaveIntentByteLimit = 4u << 20;

// Groups the commits into one folder into one crash-safe step (see above);
// transactions of one folder nest, also across threads, and the last to end
// makes the renames.
class FolderSaveTransaction {
  public:
    explicit FolderSaveTransaction(std::filesystem::path folder);
    ~FolderSaveTransaction();  // calls Finish when it was not called
    FolderSaveTransaction(const FolderSaveTransaction&) = delete;
    FolderSaveTransaction& operator=(const FolderSaveTransaction&) = delete;

    // Ends this transaction; the folder's last writes the intent record and
    // makes the renames, the commit points' last, and stops at the first
    // rename that fails (the record stays, and the next reader or save rolls
    // the rest forward). When the record cannot be written (a full disk) the
    // renames are still made, in the order of commits outside a transaction,
    // so nothing written is lost; RecordError then tells why. Returns a
    // system error number.
    std::uint32_t Finish();

    // Nothing of the folder's open transactions is to be kept (a file of the
    // save could not be written): the last to end removes every temporary
    // file handed to it and renames none.
    void Abandon();

    // After Finish: the error that kept the intent record from being written
    // (the renames went on without their crash protection), else 0.
    std::uint32_t RecordError() const { return recordError_; }

  private:
    std::filesystem::path folder_;
    bool open_ = true;
    std::uint32_t recordError_ = 0;
};

// Finishes the renames of a save whose intent record is whole and removes the
// record; a record that is not whole (the crash came while it was written)
// is removed and nothing else changes. Returns a system error number (0 also
// when there was nothing to do).
std::uint32_t RecoverInterruptedSave(const std::filesystem::path& folder);

// A temporary file and the final name it replaces, for a replacement made
// through a temporary file of the caller's choosing.
struct TemporaryName {
    std::string temporary;
    std::string final;
};

// Removes what saves cut short before their commit left in the folder: every
// regular file "temp"+name beside an existing name, and each of the named
// temporary files whose final file exists. A temporary file whose final file
// is absent stays (a reader may take it in its place, see PathToRead). Only
// while nothing writes into the folder (before a reader opens it). Returns how
// many files were removed.
std::size_t RemoveLeftoverTemporaryFiles(const std::filesystem::path& folder,
                                         std::span<const TemporaryName> named = {});

}  // namespace tamborelle::platform
