// A new page made from a picture file.
#include <filesystem>
#include <system_error>

#include "core/files/UTF16Text.h"
#include "core/image/ImageFileTypes.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

namespace fs = std::filesystem;

namespace {

// A name in the folder that nothing holds yet: name, then "name (2)" and so on.
fs::path UniquePathIn(const fs::path& folder, const fs::path& name) {
    // The plain name is tried first, and a number is added only when that name is taken. With
    // "photo.png" already there the result is "photo (2).png", and with both there "photo
    // (3).png".
    fs::path candidate = folder / name;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as a
    // taken name.
    for (int n = 2; fs::exists(fs::symlink_status(candidate)); ++n) {
        candidate =
            folder / (name.stem().string() + " (" + std::to_string(n) + ")" + name.extension().string());
    }
    return candidate;
}

}  // namespace

const std::vector<std::u16string>& Journal::PageImageFileTypes() {
    static const std::vector<std::u16string> types{u".png", u".jpg", u".jpeg", u".JPEG", u".tif",
                                                   u".bmp", u".PNG", u".JPG",  u".TIF",  u".BMP",
                                                   u".wdp", u".jxr", u".WDP",  u".JXR"};
    return types;
}

// The arguments come by value because the coroutine goes on after its caller has returned, when
// references could dangle. Each refusal or failure handled here ends in a null page.
platform::Task<Journal::PagePtr> Journal::AddPageFromImageFileAsync(std::weak_ptr<Journal> weakJournal,
                                                                    platform::StorageFile file,
                                                                    std::shared_ptr<GPUContext> context) {
    if (file.empty() || !IsImageFileExtension(UTF8ToUTF16(file.extension().string()))) {
        co_return nullptr;
    }
    // The strong pointer is held until the coroutine ends, so the journal outlives the switch to
    // the pool and the decoding.
    std::shared_ptr<Journal> journal = weakJournal.lock();
    if (!journal || !journal->Hub()) {
        co_return nullptr;
    }
    // The title comes from the user's file, not from the copy, whose stem may have gained a
    // number.
    const std::u16string title = UTF8ToUTF16(file.stem().string());
    co_await platform::ResumeOnPool();
    // The picture is decoded from a private copy: the user's file may change
    // or go away while it is read.
    const fs::path copy = UniquePathIn(platform::TemporaryFolder(), file.filename());
    std::error_code copied;
    // With the error code a failed copy does not throw; decoding is skipped and the page stays
    // null. The option none makes a name taken in the meantime an error instead of overwriting
    // that file.
    fs::copy_file(file, copy, fs::copy_options::none, copied);
    PagePtr page;
    if (!copied) {
        std::shared_ptr<GPUResources> hub = journal->Hub();
        std::shared_ptr<ColorProfile> profile;
        std::shared_ptr<GPUCPUTexture2D> image;
        {
            // The GPU mutex is held for the decoding alone. The scope ends before
            // AddPageFromImage, which takes the journal's edit locks itself.
            std::lock_guard gpu(hub->Device().GPUMutex());
            GPUContext& target = context ? *context : *hub->Device().ImmediateContext();
            image = GPUCPUTexture2D::LoadFromImageFile(copy, target, profile, hub);
        }
        if (image) {
            // When the load leaves no profile, the page gets the hub's sRGB one.
            if (!profile) {
                profile = hub->ColorProfiles().SRGBProfile;
            }
            page = journal->AddPageFromImage(image, title, profile,
                                             context ? context : hub->Device().ImmediateContext());
            // Null here means that the page limit was reached or the journal is no longer alive,
            // so there is nothing new to draw.
            if (page) {
                hub->RequestRedraw();
            }
        }
    }
    std::error_code ignored;
    // Reached after a failed decode as well as after a good one; an error while removing does not
    // change the result.
    fs::remove(copy, ignored);
    co_return page;
}

}  // namespace tamborelle
