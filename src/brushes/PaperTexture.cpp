// Paper textures as data, the built-in paper table and the built-in list.
#include "brushes/PaperTexture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

#include "brushes/TextureFiles.h"
#include "gpu/GPUCPUTexture1D.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUResources.h"
#include "platform/storage/FileCalls.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/LeveledMutex.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

namespace {

// The identifiers the package's built-in paper files carry, by number 1..40.
constexpr std::array<Uuid, 40> kBuiltInPapers = {{
    {{0xa6, 0x37, 0x03, 0x7f, 0x6e, 0xf0, 0x46, 0x75, 0x98, 0x23, 0x87, 0x42, 0xfc, 0xd7, 0xde, 0xf6}},  // 1
    {{0x69, 0x26, 0x44, 0x54, 0xba, 0x79, 0x45, 0x71, 0xad, 0x61, 0x44, 0x09, 0xb8, 0xfb, 0x47, 0x44}},  // 2
    {{0x20, 0x7e, 0x30, 0xed, 0x05, 0xef, 0x4b, 0x59, 0x9b, 0x1a, 0xd7, 0x11, 0xe2, 0x63, 0xce, 0x9e}},  // 3
    {{0xdb, 0x2b, 0xc8, 0xca, 0x42, 0xd3, 0x4a, 0x97, 0xb2, 0xdd, 0x6b, 0x17, 0x6d, 0x34, 0xcc, 0x6d}},  // 4
    {{0x27, 0x12, 0xdf, 0x68, 0x41, 0x65, 0x42, 0xbf, 0xac, 0x88, 0xc7, 0x74, 0xe4, 0xe2, 0x86, 0xbf}},  // 5
    {{0x78, 0x3a, 0x19, 0xef, 0x33, 0x05, 0x4b, 0x3b, 0x89, 0x16, 0x6e, 0x32, 0xc1, 0xbc, 0x9a, 0xab}},  // 6
    {{0xf4, 0x9a, 0x5f, 0x9a, 0x4f, 0x33, 0x4c, 0x53, 0xb0, 0xb7, 0x31, 0x15, 0xd2, 0x5d, 0xca, 0x18}},  // 7
    {{0x2f, 0x53, 0x7a, 0x29, 0xed, 0xd0, 0x43, 0x33, 0x87, 0xed, 0x9f, 0x09, 0x81, 0x55, 0x4d, 0xee}},  // 8
    {{0x4a, 0x72, 0x0b, 0xa2, 0xc7, 0xbe, 0x48, 0x32, 0x8d, 0x6d, 0x9f, 0xed, 0xc9, 0x1b, 0x26, 0x53}},  // 9
    {{0x5d, 0x21, 0x9b, 0x6b, 0xb2, 0xf8, 0x43, 0x7a, 0xb8, 0xdb, 0x9d, 0x84, 0xb7, 0x1d, 0xe1, 0xea}},  // 10
    {{0xee, 0xab, 0x23, 0x40, 0x1c, 0xd5, 0x41, 0x4b, 0x90, 0x4f, 0xa8, 0x92, 0x30, 0x69, 0x8b, 0x33}},  // 11
    {{0xd4, 0xf6, 0x43, 0xfc, 0x33, 0x08, 0x46, 0xca, 0x82, 0x3c, 0x9b, 0x56, 0xbe, 0x5c, 0x7e, 0x8a}},  // 12
    {{0xd2, 0x4e, 0x5c, 0xb5, 0xd5, 0xe7, 0x4e, 0x59, 0x85, 0xe7, 0x18, 0xc0, 0x7f, 0xfa, 0x11, 0xa9}},  // 13
    {{0x9e, 0xe5, 0x1b, 0x10, 0x19, 0x70, 0x4e, 0x40, 0x82, 0x8c, 0x26, 0xb1, 0x2a, 0x94, 0xf4, 0x0c}},  // 14
    {{0xc9, 0x9e, 0x10, 0x54, 0x31, 0xd9, 0x43, 0xb9, 0xb3, 0x1d, 0x66, 0x2f, 0xe8, 0xfb, 0x40, 0xca}},  // 15
    {{0x98, 0x9a, 0x29, 0xcb, 0x5a, 0xdc, 0x4e, 0x3c, 0xa2, 0x7f, 0x44, 0xbe, 0x57, 0xe4, 0x25, 0x9b}},  // 16
    {{0x98, 0x75, 0x2d, 0x2f, 0x27, 0xe1, 0x48, 0x70, 0x93, 0xed, 0xd0, 0xd7, 0x6b, 0x2e, 0xf6, 0x9b}},  // 17
    {{0xe5, 0xb7, 0x2a, 0x45, 0xf0, 0x4b, 0x46, 0x4a, 0x93, 0x4f, 0x64, 0xd9, 0x4c, 0x5c, 0x72, 0xb8}},  // 18
    {{0x9d, 0x71, 0x7f, 0x84, 0x1a, 0x14, 0x47, 0x46, 0x95, 0x2a, 0x9d, 0x56, 0x47, 0xcf, 0xc7, 0x54}},  // 19
    {{0x26, 0x53, 0x92, 0x07, 0xf9, 0x4a, 0x77, 0x84, 0xe0, 0xd5, 0x27, 0x5f, 0xf2, 0x7a, 0xb2, 0x3f}},  // 20
    {{0x0c, 0x45, 0xa4, 0xab, 0x79, 0x4a, 0x40, 0x8b, 0xea, 0xfa, 0x36, 0xb2, 0x8e, 0xd8, 0xcb, 0x58}},  // 21
    {{0x42, 0x2a, 0x10, 0xcf, 0x19, 0x42, 0x26, 0x9a, 0x2a, 0x9f, 0xee, 0xfe, 0x1e, 0x1c, 0x30, 0xfc}},  // 22
    {{0x61, 0xe1, 0x81, 0x2e, 0x1c, 0x4e, 0x0b, 0xb0, 0x78, 0xa7, 0x53, 0x74, 0x9b, 0x68, 0x4f, 0x2b}},  // 23
    {{0xee, 0x89, 0x45, 0x40, 0x93, 0x40, 0xa9, 0x9a, 0x10, 0x79, 0x8e, 0xa5, 0xf3, 0x9f, 0x2f, 0x1c}},  // 24
    {{0x1d, 0xb2, 0xf6, 0x83, 0x2b, 0x40, 0x9e, 0x94, 0xb3, 0x1d, 0xae, 0xb4, 0x1d, 0x45, 0xa7, 0xa5}},  // 25
    {{0xae, 0x74, 0x1c, 0xa7, 0x41, 0x4b, 0x21, 0xaa, 0x5e, 0xdb, 0x66, 0x11, 0x4f, 0xb2, 0x60, 0x6c}},  // 26
    {{0x6c, 0x8f, 0x1b, 0xc3, 0x22, 0x48, 0x04, 0x8e, 0x06, 0xa7, 0xb5, 0x33, 0xf4, 0xe7, 0xba, 0x9c}},  // 27
    {{0x67, 0xae, 0x33, 0x13, 0x11, 0x4a, 0x31, 0xb2, 0xd5, 0xf6, 0x7f, 0x72, 0x00, 0x87, 0x70, 0x51}},  // 28
    {{0xb6, 0x2f, 0xc5, 0x47, 0x30, 0x48, 0x43, 0xa6, 0x2f, 0x62, 0x64, 0xab, 0x58, 0xa0, 0xfa, 0xff}},  // 29
    {{0xf5, 0xb8, 0x6d, 0x16, 0xc5, 0x40, 0xfa, 0xa5, 0xbc, 0x02, 0x87, 0xd4, 0x18, 0x1e, 0xf9, 0x4a}},  // 30
    {{0xba, 0x70, 0x9e, 0xbf, 0x62, 0x48, 0xc5, 0x9b, 0x1f, 0xc4, 0xac, 0xca, 0x1b, 0x30, 0xf1, 0xbd}},  // 31
    {{0x40, 0xd6, 0x5c, 0xc4, 0x08, 0x4e, 0x27, 0xa8, 0xac, 0x51, 0xdc, 0xd6, 0x28, 0x93, 0x54, 0xdc}},  // 32
    {{0x78, 0x4e, 0x2b, 0x77, 0xa1, 0x4f, 0x61, 0x80, 0xe1, 0x73, 0x4a, 0xc7, 0x0e, 0x96, 0x8f, 0x42}},  // 33
    {{0x6f, 0xc6, 0x07, 0x9a, 0x1d, 0x44, 0xd9, 0xb4, 0x74, 0xbf, 0xdf, 0xc1, 0x23, 0x28, 0xf8, 0xec}},  // 34
    {{0x4c, 0x5a, 0x3e, 0xd7, 0x37, 0x4b, 0x9b, 0xa0, 0x35, 0x8e, 0xd6, 0xda, 0x7d, 0x1f, 0x47, 0x28}},  // 35
    {{0x1b, 0xb0, 0x7b, 0x70, 0x69, 0x4a, 0x20, 0xa0, 0x66, 0x92, 0xff, 0xc9, 0x2b, 0x9b, 0x4a, 0x57}},  // 36
    {{0xd2, 0x17, 0xdf, 0x98, 0xa9, 0x4b, 0xe0, 0xbc, 0x70, 0x3a, 0x9e, 0x32, 0x9c, 0xe4, 0x3c, 0xb5}},  // 37
    {{0xea, 0x81, 0xe3, 0x77, 0x35, 0x42, 0x48, 0xa2, 0xb7, 0xc1, 0x7b, 0xa5, 0xa6, 0x83, 0x73, 0x32}},  // 38
    {{0xac, 0x8d, 0x2b, 0x9a, 0xc9, 0x4f, 0x9f, 0xa2, 0x52, 0x88, 0x2c, 0xe1, 0x01, 0xa5, 0x8c, 0x9e}},  // 39
    {{0x3a, 0xb5, 0x61, 0x97, 0xf8, 0x40, 0x48, 0x8f, 0x31, 0xe8, 0xc6, 0x9d, 0xf2, 0xfa, 0xe5, 0x00}},  // 40
}};

// Guards builtInList alone; the constant table needs no lock.
platform::LeafMutex builtInListMutex;
// Empty until FillBuiltInPaperList has run. Until then IsBuiltInPaper is false even for the
// table's own identifiers, and PaperParams::Write would list them as used papers, so the fill has
// to come before any record is written.
std::vector<Uuid> builtInList;

// The registered image an identifier paints with: a nil identifier (a page
// or record with no paper of its own) is built-in paper number 15, as the
// paper lists show it.
Uuid ImageIdOf(const Uuid& id) {
    if (!IsNilUuid(id)) {
        return id;
    }
    Uuid builtIn;
    // Only the lookup is redirected. The parameters keep the nil identifier, so a saved record
    // still says that there is no paper.
    PaperTexture::GetBuiltInPaperId(PaperTexture::kPaperOfNilIdentifier, builtIn);
    return builtIn;
}

}  // namespace

std::shared_ptr<PaperTexture> PaperTexture::Create() {
    return std::make_shared<PaperTexture>(Passkey{});
}

// Sets the parameters directly, since a new texture has no references to drop. No image is looked
// up here; GetImage does that when one is first needed.
std::shared_ptr<PaperTexture> PaperTexture::CreateWithParams(const PaperParams& params) {
    auto texture = Create();
    texture->params_ = params;
    return texture;
}

// Shares the other texture's image instead of copying its pixels. A null or identical argument
// changes nothing.
void PaperTexture::CopyFrom(const std::shared_ptr<PaperTexture>& other) {
    if (other && other.get() != this) {
        const Uuid before = params_.PaperId;
        params_ = other->params_;
        image_ = other->image_;
        // Passes false because image_ was just taken from the other texture and already fits the
        // new identifier; true would throw it away.
        DropReferencesIfChanged(before, false);
    }
}

// Only a new identifier drops the references, so changing the scale or rotation costs no new
// lookup.
void PaperTexture::SetParams(const PaperParams& params) {
    const Uuid before = params_.PaperId;
    params_ = params;
    DropReferencesIfChanged(before, true);
}

// The change works on a copy, so SetParams can still compare the old identifier with the new one,
// and params_ stays whole if the callback throws.
void PaperTexture::UpdateParams(const std::function<void(PaperParams&)>& change) {
    PaperParams params = params_;
    change(params);
    SetParams(params);
}

// The caller must save the identifier before it assigns the new one. GetEqualizedImage and
// GetLookup look only while they hold nothing, so a reference left here would go on showing the
// previous paper.
void PaperTexture::DropReferencesIfChanged(const Uuid& before, bool image) {
    if (before != params_.PaperId) {
        equalized_.reset();
        lookup_.reset();
        if (image) {
            image_.reset();
        }
    }
}

void PaperTexture::SetPaperId(const Uuid& id) {
    const Uuid before = params_.PaperId;
    params_.PaperId = id;
    DropReferencesIfChanged(before, true);
    const TextureRegistry& registry = PaperRegistry();
    // Before the registry is loaded this leaves the image empty, and a later GetImage fills it in.
    image_ = registry.Loaded() ? registry.FindTexture(ImageIdOf(id)) : nullptr;
}

// Looks the image up on each call once the registry is loaded, so a change in the registry shows
// at the next call. Before that it returns what the texture already holds, such as an image taken
// over by CopyFrom.
std::shared_ptr<GPUCPUTexture2D> PaperTexture::GetImage() {
    const TextureRegistry& registry = PaperRegistry();
    if (registry.Loaded()) {
        // The image always follows the identifier, also when it is not registered.
        image_ = registry.FindTexture(ImageIdOf(params_.PaperId));
    }
    return image_;
}

// Unlike GetImage, this keeps the first result until the identifier changes. While it has none it
// tries again on each call, so a paper registered later is still found.
std::shared_ptr<GPUCPUTexture2D> PaperTexture::GetEqualizedImage() {
    if (!equalized_ && PaperRegistry().Loaded()) {
        equalized_ = PaperRegistry().Find(ImageIdOf(params_.PaperId)).Equalized;
    }
    return equalized_;
}

// Cached under the same rule as the equalized image.
std::shared_ptr<GPUCPUTexture1D> PaperTexture::GetLookup() {
    if (!lookup_ && PaperRegistry().Loaded()) {
        lookup_ = PaperRegistry().Find(ImageIdOf(params_.PaperId)).Lookup;
    }
    return lookup_;
}

// Measures the image held now without looking one up, so call GetImage first where the identifier
// may have changed. Without pixels the width is 1, not 0. Bounds from 10 to 522 give 512.
std::int32_t PaperTexture::GetImageWidth() const {
    if (!image_ || image_->GetImage() == nullptr) {
        return 1;
    }
    const LongRect bounds = image_->GetImageBounds();
    return static_cast<std::int32_t>(bounds.right - bounds.left);
}

std::int32_t PaperTexture::GetImageHeight() const {
    if (!image_ || image_->GetImage() == nullptr) {
        return 1;
    }
    const LongRect bounds = image_->GetImageBounds();
    return static_cast<std::int32_t>(bounds.bottom - bounds.top);
}

// Fills all sixteen constants by fixed position, so an index changed here must change in whatever
// reads them. The rotation is returned separately as a matrix of doubles.
void PaperTexture::GetShaderParams(PaperShaderConstants& constants, std::array<double, 6>& rotation,
                                   float scaleFactor, float firstExtra, std::uint32_t mode, float secondExtra,
                                   float thirdExtra) {
    // Degrees to radians, computed in double and then narrowed: 90 becomes about 1.5708.
    const auto theta = static_cast<float>(static_cast<double>(params_.Rotation) * std::numbers::pi / 180.0);
    constants[2] = params_.OffsetX;
    constants[3] = params_.OffsetY;
    constants[4] = std::sin(theta);
    constants[5] = std::cos(theta);
    // The inversion travels as the sign of the intensity, so 1.5 inverted is passed as -1.5.
    constants[6] = params_.Invert ? -params_.Intensity : params_.Intensity;
    constants[7] = params_.Level;
    constants[8] = firstExtra;
    constants[9] = params_.Scale * scaleFactor;
    constants[10] = params_.Extent;
    // Needs constant 9 to be set already. A combined scale of 4 gives 2, and 0.5 gives -1, which
    // is raised to 0. The comparison also turns the minus infinity of a zero scale and a NaN into
    // 0.
    const float octave = std::log2(constants[9]);
    constants[11] = octave > 0.0f ? octave : 0.0f;
    constants[12] = static_cast<float>(mode);
    constants[13] = secondExtra;
    constants[14] = thirdExtra;
    constants[15] = params_.ConstantFlag != 0 ? 1.0f : 0.0f;
    double angle = std::fmod(static_cast<double>(theta), 2.0 * std::numbers::pi);
    // fmod keeps the sign, so a negative angle needs one turn added: minus a quarter turn becomes
    // three quarters.
    if (angle < 0.0) {
        angle += 2.0 * std::numbers::pi;
    }
    // Two rows of a rotation followed by a zero offset. For 90 degrees this is about {0, 1, -1, 0,
    // 0, 0}.
    rotation = {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0.0, 0.0};
    // Looks up only when no image is held, and comes before the two sizes because they measure
    // image_.
    if (!image_) {
        GetImage();
    }
    constants[0] = image_ ? static_cast<float>(GetImageWidth()) : 1.0f;
    constants[1] = image_ ? static_cast<float>(GetImageHeight()) : 1.0f;
}

// Numbers start at 1, so 15 gives entry 14 of the table. Anything outside 1 to 40, such as 0 or
// 41, gives the first paper instead of failing.
void PaperTexture::GetBuiltInPaperId(int number, Uuid& id) {
    id = (number >= 1 && number <= 40) ? kBuiltInPapers[static_cast<std::size_t>(number - 1)]
                                       : kBuiltInPapers[0];
}

// The same table counted from 0: index 14 is the paper with number 15. An index outside 0 to 39
// gives the first paper.
void PaperTexture::GetBuiltInPaperIdByIndex(int index, Uuid& id) {
    id = (index >= 0 && index < 40) ? kBuiltInPapers[static_cast<std::size_t>(index)] : kBuiltInPapers[0];
}

bool PaperTexture::IsBuiltInPaper(const Uuid& id) {
    std::lock_guard lock(builtInListMutex);
    return std::find(builtInList.begin(), builtInList.end(), id) != builtInList.end();
}

// The test and the fill share one lock, so threads calling at the same time fill the list once,
// and later calls leave it as it is.
void PaperTexture::FillBuiltInPaperList() {
    std::lock_guard lock(builtInListMutex);
    if (builtInList.empty()) {
        builtInList.assign(kBuiltInPapers.begin(), kBuiltInPapers.end());
    }
}

// Ids, Names and Bitmaps run in parallel, so each accepted paper must add one entry to all three.
void PaperTexture::GetPaperChoices(TextureChoiceList& choices, const Uuid& selectedId) {
    choices = {};
    Uuid fallback;
    // Has to name the same paper as kPaperOfNilIdentifier, or the list would mark a different one
    // from the paper that ImageIdOf paints with.
    GetBuiltInPaperId(15, fallback);
    for (const auto& [id, entry] : PaperRegistry().Entries()) {
        if (!entry.Texture || entry.Texture->GetImage() == nullptr) {
            continue;
        }
        if (id == selectedId || (IsNilUuid(selectedId) && id == fallback)) {
            // Taken before the identifier is added, so the size is the position this paper is
            // about to get. Skipped papers do not count: if the second of three has no pixels, the
            // third gets index 1.
            choices.SelectedIndex = static_cast<std::int32_t>(choices.Ids.size());
        }
        choices.Ids.push_back(id);
        choices.Names.push_back(TextureFiles::ChoiceName(*entry.Texture));
        choices.Bitmaps.push_back(TextureFiles::InvertedPreviewBitmap(*entry.Texture));
    }
}

// Textures that already hold the image share its ownership, so it stays alive for them until they
// look it up again or drop it.
void PaperTexture::DeletePaper(const Uuid& id) {
    // The file is deleted after the registry mutex is released.
    const RegisteredTexture removed = PaperRegistry().Remove(id);
    // An empty path means there is no file to delete.
    if (!removed.Path.empty()) {
        platform::DeleteFileAt(removed.Path);
    }
}

// Walks the registry only, so an image that a texture still holds after its paper was removed is
// not reached.
void PaperTexture::ReleaseAllPaperGPUTextures() {
    for (const auto& paper : PaperRegistry().Textures()) {
        paper->ReleaseGPUTexture();
    }
}

// A missing paper or one without pixels returns false before any file is touched. The file is made
// from the result of WithPaperCopies, not from the argument directly.
bool PaperTexture::WritePaperImageFile(const std::shared_ptr<GPUCPUTexture2D>& paper,
                                       std::uint64_t freeBytes) {
    if (!paper || paper->GetImage() == nullptr) {
        return false;
    }
    return TextureFiles::WriteTextureFile(TextureKind::Paper, TextureFiles::WithPaperCopies(paper),
                                          freeBytes);
}

// Like the functions after it, this only binds the shared TextureFiles code to the paper kind, so
// changes to the file format belong there and affect its other kinds too.
bool PaperTexture::ReadPaperImageFile(const std::filesystem::path& path, bool builtIn) {
    return TextureFiles::ReadTextureFile(TextureKind::Paper, path, builtIn);
}

std::size_t PaperTexture::LoadPaperTexturesFromFolder(const std::filesystem::path& folder, bool builtIn) {
    return TextureFiles::LoadFolder(TextureKind::Paper, folder, builtIn);
}

// Runs on the calling thread and returns when loading is done; the Async variant does the same
// work on a pool thread.
void PaperTexture::LoadPaperTexturesAtStartup() {
    TextureFiles::LoadAtStartup(TextureKind::Paper, platform::PackageFolder(), platform::LocalFolder());
}

// The hub is taken by value, so the suspended coroutine owns a share of it and it cannot be
// destroyed while the papers load. A reference could dangle after the first suspension.
platform::AsyncAction PaperTexture::LoadPaperTexturesAtStartupAsync(std::shared_ptr<GPUResources> hub) {
    co_await platform::ResumeOnPool();
    LoadPaperTexturesAtStartup();
    // Gives up the share as soon as loading ends, without waiting for the coroutine's frame to be
    // destroyed.
    hub.reset();
}

void PaperTexture::WritePaperRecords(const std::vector<Uuid>& ids, DataWriter& writer) {
    TextureFiles::WriteRecords(TextureKind::Paper, writer, ids);
}

// The count is signed here but unsigned in BrushArchiveTextureSections, so code joining the two
// must limit it first: a value above 2147483647 would arrive negative.
void PaperTexture::ReadPaperRecords(std::int32_t count, DataReader& reader, std::uint64_t freeBytes) {
    TextureFiles::ReadRecords(TextureKind::Paper, reader, count, freeBytes);
}

// Opens the archive by its path, whereas ReadPaperRecords goes on from the current position of a
// reader that is already open.
bool PaperTexture::ReadPaperArchive(const std::filesystem::path& path, bool deleteAfterReading) {
    return TextureFiles::ReadArchiveFile(TextureKind::Paper, path, deleteAfterReading);
}

std::uint32_t PaperTexture::ExportPapersToArchive(const std::filesystem::path& path) {
    return TextureFiles::ExportArchiveFile(TextureKind::Paper, path);
}

}  // namespace tamborelle
