// Pictures and files coming into the viewer: the picture import every road
// ends in (a layer in page editing, a page in the pages view), the picker's,
// the clipboard's paste, drops on the window with their caption, and the
// files left in "FilesToImport". Decoding runs on the pool with the size
// limits checked on the header; only the upload takes the GPU mutex; what
// changes the page runs on the interface thread.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "core/files/TamborelleExceptions.h"
#include "core/image/DecodedImageBuffer.h"
#include "core/image/ImageDecoding.h"
#include "core/image/ImageFileTypes.h"
#include "core/image/TContiguousImage.h"
#include "engine/JournalViewer.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/JournalSaveSupport.h"
#include "journal/TamborelleDocument.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/storage/FilePicker.h"
#include "platform/storage/StorageFolders.h"
#include "platform/strings/LocalizedStrings.h"
#include "platform/strings/Utf8.h"
#include "platform/threading/Resume.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace pictureimport {

namespace fs = std::filesystem;

// The largest side a texture takes on every device we run on, and the pixels
// one picture may bring (256 MiB of RGBA): checked on the header, before any
// pixel memory is taken.
constexpr platform::ImageLimits kPictureLimits{16384, std::uint64_t{1} << 26, std::uint64_t{1} << 32};

// The import error code a decoder raises for a picture beyond the limits.
constexpr int kTooLarge = 4;

struct LoadedPicture {
    std::shared_ptr<GPUCPUTexture2D> texture;
    std::shared_ptr<ColorProfile> profile;
    // Why there is no texture: the second line of the toast.
    std::u16string failure;
};

// Uploads a decoded picture on the hub's immediate context under the GPU
// mutex (any thread).
void Upload(DecodedImageBuffer& decoded, const std::shared_ptr<GPUResources>& hub, LoadedPicture& out) {
    auto* contiguous = dynamic_cast<TContiguousImage*>(decoded.image.get());
    if (contiguous == nullptr) {
        out.failure = u"could not be read as a picture";
        return;
    }
    GPUCPUTexture2D::Image image(contiguous);
    decoded.image.release();
    out.profile = decoded.profile ? decoded.profile : hub->ColorProfiles().SRGBProfile;
    std::lock_guard gpu(hub->Device().GPUMutex());
    out.texture = GPUCPUTexture2D::MakeFromImageWithGPUTexture(image, out.profile,
                                                               *hub->Device().ImmediateContext(), hub);
    if (!out.texture) {
        out.failure = u"could not be made into a layer";
    }
}

// Decodes a file (file non-empty) or encoded bytes into 8-bit RGBA and uploads
// it. Pool thread; never throws.
LoadedPicture LoadPicture(const platform::StorageFile& file, const std::vector<std::uint8_t>& bytes,
                          const std::shared_ptr<GPUResources>& hub) {
    LoadedPicture loaded;
    try {
        const auto started = std::chrono::steady_clock::now();
        std::unique_ptr<DecodedImageBuffer> decoded;
        if (!file.empty()) {
            decoded = DecodeImageFile(file, {2, 2, 2}, {2, 2, 2}, nullptr, kPictureLimits);
        } else {
            decoded = std::make_unique<DecodedImageBuffer>();
            decoded->colorFormats = {2, 2, 2};
            decoded->oneChannelFormats = {2, 2, 2};
            DecodeImageStream(bytes, *decoded, nullptr, kPictureLimits);
        }
        if (!decoded || !decoded->image) {
            loaded.failure = u"could not be read as a picture";
            return loaded;
        }
        const auto decodedAt = std::chrono::steady_clock::now();
        const LongRect bounds = decoded->image->Bounds();
        Upload(*decoded, hub, loaded);
        // For the import's timings (bench/compare/picture_import.sh).
        const auto milliseconds = [](auto from, auto to) {
            return std::chrono::duration<double, std::milli>(to - from).count();
        };
        platform::DebugOutput::Printf(
            "picture import: %u x %u decoded in %.0f ms, uploaded in %.0f ms\n",
            static_cast<unsigned>(bounds.Width()), static_cast<unsigned>(bounds.Height()),
            milliseconds(started, decodedAt), milliseconds(decodedAt, std::chrono::steady_clock::now()));
    } catch (const TamborelleImportException& error) {
        loaded.failure = error.Code() == kTooLarge ? u"is too large to import (at most 16384 pixels a side)"
                                                   : u"could not be read as a picture";
    } catch (const std::exception& error) {
        platform::DebugOutput::Printf("tamborelle: decoding a picture failed: %s\n", error.what());
        loaded.failure = u"could not be read as a picture";
    }
    return loaded;
}

void ToastFailure(const std::u16string& name, const std::u16string& failure) {
    PostJournalToast(platform::LocalizedStrings::Default().Get(u"Warning_Cpp"), name + u" " + failure);
}

void RemoveQuietly(const platform::StorageFile& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

// The regular files of the folder and its subfolders, by name (then by path).
std::vector<platform::StorageFile> FilesByName(const fs::path& folder) {
    std::vector<platform::StorageFile> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_regular_file(kind)) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename() != b.filename() ? a.filename() < b.filename() : a < b;
    });
    return files;
}

// Tells how long the placing of a picture held the interface thread, however it ends.
struct PlacedIn {
    std::chrono::steady_clock::time_point from;
    ~PlacedIn() {
        platform::DebugOutput::Printf(
            "picture import: placed in %.0f ms on the interface thread\n",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count());
    }
};

// Ends a picture's turn when its import ends, however it ends.
struct NextTurn {
    std::uint64_t& placed;
    std::uint64_t turn;
    ~NextTurn() { placed = std::max(placed, turn + 1); }
};

}  // namespace pictureimport

// ---- The picture import ----

void JournalViewer::ImportImageFileAsync(platform::StorageFile file, std::u16string title,
                                         bool isTemporaryCopy) {
    platform::FireForget(InnerImportImageFileAsync(std::move(file), std::move(title), isTemporaryCopy),
                         "picture import");
}

platform::Task<void> JournalViewer::InnerImportImageFileAsync(platform::StorageFile file,
                                                              std::u16string title, bool isTemporaryCopy) {
    if (IncomingKindOfExtension(platform::Utf8ToUtf16(file.extension().string())) != IncomingKind::Picture) {
        co_return;
    }
    if (!IsReadyForImports()) {
        AddDeferredImageImport(std::move(file), std::move(title), isTemporaryCopy);
        co_return;
    }
    const std::shared_ptr<JournalViewer> self = LockedSelf();
    const std::u16string name = platform::Utf8ToUtf16(file.filename().string());
    const std::u16string pageTitle = title.empty() ? platform::Utf8ToUtf16(file.stem().string()) : title;
    platform::StorageFile working = file;
    if (!isTemporaryCopy) {
        // The user's file is only read: the picture comes from a private copy.
        platform::TemporaryFileCopy copy(file);
        working = copy.Release();
        if (working.empty()) {
            pictureimport::ToastFailure(name, u"could not be read");
            co_return;
        }
    }
    // The page a layer would go to, and whether it is ready for one.
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = session_.CurrentPage();
    const std::shared_ptr<GPUResources> hub = hub_;
    // Pictures land in the order they came, whichever decodes first.
    const std::uint64_t turn = pictureTurns_.taken++;
    co_await platform::ResumeOnPool();
    pictureimport::LoadedPicture loaded = pictureimport::LoadPicture(working, {}, hub);
    pictureimport::RemoveQuietly(working);
    if (loaded.texture && journal && page) {
        // Up to half a second for the page to become editable (off the interface thread).
        journal->WaitForPageReady(page, true);
    }
    co_await platform::ResumeOnInterfaceThread();
    // An earlier picture still on its way is waited for (the interface thread
    // runs meanwhile), but not for ever: one whose import was dropped never lands.
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (turn > pictureTurns_.placed && std::chrono::steady_clock::now() < patience) {
        co_await platform::ResumeOnPool();
        co_await platform::ResumeOnInterfaceThread();
    }
    const pictureimport::NextTurn nextTurn{pictureTurns_.placed, turn};
    if (!loaded.texture) {
        pictureimport::ToastFailure(name, loaded.failure);
        co_return;
    }
    sharedTexture_ = std::move(loaded.texture);
    sharedProfile_ = std::move(loaded.profile);
    const pictureimport::PlacedIn placed{std::chrono::steady_clock::now()};
    if (CurrentViewMode() == ViewMode::PageEditing) {
        const std::shared_ptr<TamborelleDocument> current = session_.CurrentPage();
        if (current && PictureDestinationNow() == PictureDestination::NewLayer) {
            {
                std::lock_guard pageLock(current->Mutex());
                if (PageTakesPictureTitle(current->Title())) {
                    current->SetTitle(pageTitle);
                }
            }
            PasteSharedTexture();
        }
    } else if (CurrentViewMode() == ViewMode::Pages) {
        AddPageFromSharedTexture(pageTitle);
    }
}

PictureDestination JournalViewer::PictureDestinationNow() const {
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = session_.CurrentPage();
    if (!journal) {
        return PictureDestination::Nowhere;
    }
    if (CurrentViewMode() == ViewMode::PageEditing && page && journal->CanAddLayer(page)) {
        return PictureDestination::NewLayer;
    }
    if (CurrentViewMode() == ViewMode::Pages && journal->CanAddPage()) {
        return PictureDestination::NewPage;
    }
    return PictureDestination::Nowhere;
}

bool JournalViewer::PasteSharedTexture() {
    return PlaceAsNewLayer(sharedTexture_);
}

bool JournalViewer::PlaceAsNewLayer(const std::shared_ptr<GPUCPUTexture2D>& picture) {
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = session_.CurrentPage();
    if (!picture || PictureDestinationNow() != PictureDestination::NewLayer) {
        return false;
    }
    CommitBusyMultiStepTool();
    // The transform that follows frames the placed picture: a selection left
    // from the copy would frame the pixels under it instead (one undo step).
    if (HasSelection()) {
        Deselect();
        journal->ApplyQueuedSelectionEdits(page, hub_->Device().ImmediateContext());
    }
    const DoubleRect placement = Journal::FitImageIntoPage(picture->Width(), picture->Height(),
                                                           double(page->Width()), double(page->Height()));
    if (!journal->AddLayerFromImage(picture, placement, page, hub_->Device().ImmediateContext())) {
        return false;
    }
    // The picture is kept where it was placed and the transform tool made
    // current; the transform does not open on the placed picture by itself.
    journal->SettlePlacedImage(page, hub_->Device().ImmediateContext());
    tools_->SetCurrentTool(ToolPosition::kTransform, true, true);
    RequestRedraw();
    return true;
}

bool JournalViewer::AddPageFromSharedTexture(const std::u16string& title) {
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    // A page save running meanwhile does not hold the new page back: the
    // journal adds it under its own lock, as the palette's picture import does.
    if (!sharedTexture_ || PictureDestinationNow() != PictureDestination::NewPage) {
        return false;
    }
    if (!journal->AddPageFromImage(sharedTexture_, title, sharedProfile_,
                                   hub_->Device().ImmediateContext())) {
        return false;
    }
    hub_->RequestRedraw();
    ThreadSafePicturesBecamePages();
    return true;
}

void JournalViewer::ImportImageWithPickerFireForget() {
    const ViewMode mode = CurrentViewMode();
    if (!filePicker_ || (mode != ViewMode::PageEditing && mode != ViewMode::Pages) || IsToolBusy()) {
        return;
    }
    platform::FilePickerRequest request;
    request.mode = platform::FilePickerMode::OpenOne;
    request.title = u"Import a picture";
    request.filters = {{u"Pictures", Journal::PageImageFileTypes()}};
    request.start = platform::PickerStartFolder::Pictures;
    std::weak_ptr<JournalViewer> weak = LockedSelf();
    filePicker_->Pick(request, [weak, mode](std::vector<platform::StorageFile> chosen) {
        const auto viewer = weak.lock();
        // Picked for the view it was asked in, or for nothing.
        if (viewer && !chosen.empty() && viewer->CurrentViewMode() == mode) {
            viewer->ImportImageFileAsync(chosen.front(), u"", false);
        }
    });
}

// ---- The camera ----

void JournalViewer::CaptureCameraSnapshotFireForget() {
    const ViewMode mode = CurrentViewMode();
    if (mode != ViewMode::PageEditing && mode != ViewMode::Pages) {
        return;
    }
    if (!camera_ || !camera_->Available()) {
        if (!cameraMissingSaid_) {
            platform::DebugOutput::Write("tamborelle: there is no camera; the camera icon does nothing\n");
            cameraMissingSaid_ = true;
        }
        return;
    }
    if (IsToolBusy()) {
        return;
    }
    std::weak_ptr<JournalViewer> weak = LockedSelf();
    camera_->Capture([weak, mode](platform::CameraPhoto photo) {
        const std::shared_ptr<JournalViewer> viewer = weak.lock();
        if (!viewer) {
            return;
        }
        if (photo.picture.empty()) {
            platform::DebugOutput::Printf("tamborelle: no snapshot: %s\n", photo.failure.c_str());
            return;
        }
        platform::FireForget(viewer->PlaceCameraSnapshotAsync(mode, std::move(photo.picture)),
                             "camera snapshot");
    });
}

platform::Task<void> JournalViewer::PlaceCameraSnapshotAsync(ViewMode mode,
                                                             std::vector<std::uint8_t> picture) {
    const std::shared_ptr<JournalViewer> self = LockedSelf();
    const std::shared_ptr<GPUResources> hub = hub_;
    co_await platform::ResumeOnPool();
    pictureimport::LoadedPicture loaded = pictureimport::LoadPicture({}, picture, hub);
    co_await platform::ResumeOnInterfaceThread();
    if (!loaded.texture) {
        platform::DebugOutput::Printf("tamborelle: the snapshot %s\n",
                                      platform::Utf16ToUtf8(loaded.failure).c_str());
        co_return;
    }
    if (CurrentViewMode() != mode) {
        platform::DebugOutput::Write(
            "tamborelle: the view changed while the snapshot was taken; it is dropped\n");
        co_return;
    }
    sharedTexture_ = std::move(loaded.texture);
    sharedProfile_ = std::move(loaded.profile);
    const bool placed =
        mode == ViewMode::PageEditing ? PasteSharedTexture() : AddPageFromSharedTexture(u"Snapshot");
    if (!placed) {
        platform::DebugOutput::Write(
            "tamborelle: the snapshot found no room on the page or in the journal\n");
    }
}

// ---- Paste ----

void JournalViewer::PasteClipboardImage() {
    if (!clipboard_ || CurrentViewMode() != ViewMode::PageEditing) {
        return;
    }
    if (copiesInFlight_ > 0) {
        // The program's own copy is still being encoded: pasted once it is on the clipboard.
        pasteAfterCopy_ = true;
        return;
    }
    const std::uint64_t read = ++clipboardReads_;
    if (clipboardTexture_ && clipboard_->HoldsOwnContent()) {
        // The clipboard holds the program's own copy: placed from the viewer's, nothing read.
        PlaceAsNewLayer(clipboardTexture_);
        return;
    }
    platform::ClipboardContent content = clipboard_->Read();
    // A copied file list speaks first: its first picture file.
    for (const platform::StorageFile& file : content.files) {
        if (IncomingKindOfFile(file) == IncomingKind::Picture) {
            platform::FireForget(PasteClipboardPictureAsync(read, file, {}), "clipboard paste");
            return;
        }
    }
    if (content.files.empty() && !content.picture.empty()) {
        platform::FireForget(PasteClipboardPictureAsync(read, {}, std::move(content.picture)),
                             "clipboard paste");
        return;
    }
    platform::DebugOutput::Write("tamborelle: the clipboard holds no picture to paste\n");
}

bool JournalViewer::ClipboardHoldsPicture() const {
    if (!clipboard_) {
        return false;
    }
    const platform::ClipboardContent content = clipboard_->Read();
    if (content.files.empty()) {
        return !content.picture.empty();
    }
    return std::any_of(content.files.begin(), content.files.end(), [](const platform::StorageFile& file) {
        return IncomingKindOfFile(file) == IncomingKind::Picture;
    });
}

platform::Task<void> JournalViewer::PasteClipboardPictureAsync(std::uint64_t read, platform::StorageFile file,
                                                               std::vector<std::uint8_t> bytes) {
    const std::shared_ptr<JournalViewer> self = LockedSelf();
    const std::shared_ptr<GPUResources> hub = hub_;
    const std::u16string name = file.empty() ? std::u16string(u"The clipboard's picture")
                                             : platform::Utf8ToUtf16(file.filename().string());
    co_await platform::ResumeOnPool();
    pictureimport::LoadedPicture loaded;
    if (file.empty()) {
        loaded = pictureimport::LoadPicture({}, bytes, hub);
    } else if (const platform::TemporaryFileCopy copy(file); copy.Made()) {
        // Read from a private copy, removed when done: the copied file may change meanwhile.
        loaded = pictureimport::LoadPicture(copy.Path(), {}, hub);
    } else {
        loaded.failure = u"could not be read";
    }
    co_await platform::ResumeOnInterfaceThread();
    if (read != clipboardReads_) {
        // A later paste began meanwhile: it alone lands.
        co_return;
    }
    if (!loaded.texture) {
        pictureimport::ToastFailure(name, loaded.failure);
        co_return;
    }
    sharedTexture_ = std::move(loaded.texture);
    sharedProfile_ = std::move(loaded.profile);
    PasteSharedTexture();
}

// ---- Drops ----

std::u16string JournalViewer::UpdateDragFeedback(const std::vector<platform::StorageFile>& items) const {
    // The same file the drop would take: the first acceptable one.
    for (const platform::StorageFile& item : items) {
        const IncomingKind kind = IncomingKindOfFile(item);
        if (kind != IncomingKind::None) {
            return std::u16string(DragCaptionFor(kind, PictureDestinationNow()));
        }
    }
    return {};
}

void JournalViewer::ImportDroppedItemsFireForget(const std::vector<platform::StorageFile>& items) {
    for (const platform::StorageFile& item : items) {
        const IncomingKind kind = IncomingKindOfFile(item);
        if (kind == IncomingKind::None) {
            continue;
        }
        if (kind == IncomingKind::JournalArchive) {
            // Read from where it lies, never removed.
            ImportJournalArchiveAsync(item, false);
            return;
        }
        platform::TemporaryFileCopy copy(item);
        const platform::StorageFile own = copy.Release();
        if (own.empty()) {
            pictureimport::ToastFailure(platform::Utf8ToUtf16(item.filename().string()),
                                        u"could not be read");
            return;
        }
        // Brush preset archives wait with the deferred archives until the engine is ready.
        ImportFileOfKind(own, kind, u"", true);
        return;
    }
}

// ---- Pending files ----

void JournalViewer::ImportFileOfKind(const platform::StorageFile& file, IncomingKind kind,
                                     const std::u16string& title, bool ownCopy) {
    switch (kind) {
        case IncomingKind::Picture:
            ImportImageFileAsync(file, title, ownCopy);
            break;
        case IncomingKind::JournalArchive:
            ImportJournalArchiveAsync(file, ownCopy);
            break;
        case IncomingKind::PaperArchive:
            ImportPaperArchiveAsync(file, ownCopy);
            break;
        case IncomingKind::TipArchive:
            ImportBrushTipArchiveAsync(file, ownCopy);
            break;
        case IncomingKind::PresetArchive:
            DeferImport(file, ownCopy);
            break;
        case IncomingKind::None:
            break;
    }
}

void JournalViewer::ImportPendingFilesFireForget() {
    try {
        const std::filesystem::path folder = platform::LocalFolder() / "FilesToImport";
        std::error_code made;
        std::filesystem::create_directories(folder, made);
        for (const platform::StorageFile& file : pictureimport::FilesByName(folder)) {
            ImportFileOfKind(file, IncomingKindOfFile(file), u"", true);
        }
    } catch (const std::exception& error) {
        platform::DebugOutput::Printf("tamborelle: the files to import could not be read: %s\n",
                                      error.what());
    }
}

}  // namespace tamborelle
