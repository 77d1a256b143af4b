#include "pages/brush/TexturePreviews.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include "brushes/BaseBrushShape.h"
#include "brushes/TextureFiles.h"
#include "brushes/TextureRegistry.h"
#include "gpu/GPUCPUTexture2D.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle::pages {
namespace {

namespace fs = std::filesystem;

struct Kept {
    std::weak_ptr<GPUCPUTexture2D> texture;  // what the preview was made from
    QImage image;
    fs::path file;
};

// One map per kind, and the number that makes each preview's file name new.
struct PreviewStore {
    std::mutex mutex;
    std::map<Uuid, Kept> papers;
    std::map<Uuid, Kept> tips;
    std::uint64_t counter = 0;
};

PreviewStore& Store() {
    static PreviewStore store;
    return store;
}

QImage ImageOfBitmap(const std::vector<std::uint8_t>& bitmap) {
    constexpr int side = TextureChoiceList::kSide;
    // Blue, green, red, alpha bytes are Qt's ARGB32 on a little-endian machine.
    QImage image(side, side, QImage::Format_ARGB32);
    if (bitmap.size() >= std::size_t{4} * side * side) {
        for (int y = 0; y < side; ++y) {
            std::memcpy(image.scanLine(y),
                        bitmap.data() + std::size_t{4} * side * static_cast<std::size_t>(y),
                        std::size_t{4} * side);
        }
    } else {
        image.fill(Qt::white);
    }
    return image;
}

void Forget(const Kept& kept) {
    std::error_code ignored;
    fs::remove(kept.file, ignored);
}

// The kept preview of a texture, made when there is none or it was made from
// another texture object under the same identifier. Under the store's mutex.
// The picture goes to a file of its own in the process's temporary folder:
// the lists show it as a local file, as they show the package's pictures
// (Qt 6.4's icon image fails on pictures of an asynchronous provider that its
// cache already holds).
const Kept& KeepPreview(std::map<Uuid, Kept>& kept, std::uint64_t& counter, const char* kind, const Uuid& id,
                        const std::shared_ptr<GPUCPUTexture2D>& texture,
                        const std::function<std::vector<std::uint8_t>()>& make) {
    auto found = kept.find(id);
    if (found != kept.end() && found->second.texture.lock() == texture) {
        return found->second;
    }
    if (found != kept.end()) {
        Forget(found->second);
    }
    const fs::path folder = platform::TemporaryFolder() / "previews";
    std::error_code error;
    fs::create_directories(folder, error);
    Kept fresh{texture, ImageOfBitmap(make()),
               folder / (std::string(kind) + "-" + std::to_string(++counter) + ".png")};
    if (!fresh.image.save(QString::fromStdString(fresh.file.string()), "PNG")) {
        platform::DebugOutput::Printf("brush lists: cannot write the preview %s\n", fresh.file.c_str());
    }
    return kept.insert_or_assign(id, std::move(fresh)).first->second;
}

void DropUnlisted(std::map<Uuid, Kept>& kept, const std::vector<TexturePreviewEntry>& listed) {
    for (auto it = kept.begin(); it != kept.end();) {
        const bool present = std::any_of(listed.begin(), listed.end(),
                                         [&](const TexturePreviewEntry& e) { return e.id == it->first; });
        if (!present) {
            Forget(it->second);
        }
        it = present ? std::next(it) : kept.erase(it);
    }
}

QUrl AddressOf(const Kept& kept) {
    return QUrl::fromLocalFile(QString::fromStdString(kept.file.string()));
}

std::vector<TexturePreviewEntry> ListRegistry(TextureRegistry& registry,
                                              std::map<Uuid, Kept> PreviewStore::*map, const char* kind,
                                              bool papers) {
    const auto entries = registry.Entries();
    PreviewStore& store = Store();
    std::lock_guard lock(store.mutex);
    std::map<Uuid, Kept>& kept = store.*map;
    std::vector<TexturePreviewEntry> listed;
    listed.reserve(entries.size() + 1);
    if (!papers) {
        // The procedural tip has no texture: its preview is kept under the nil identifier.
        const Kept& preview = KeepPreview(kept, store.counter, kind, kNilUuid, nullptr,
                                          [] { return BaseBrushShape::CircleTipPreview(); });
        listed.push_back({kNilUuid, QStringLiteral("Circle Tip"), AddressOf(preview)});
    }
    for (const auto& [id, entry] : entries) {
        if (!entry.Texture || (papers && entry.Texture->GetImage() == nullptr)) {
            continue;
        }
        const GPUCPUTexture2D& texture = *entry.Texture;
        const Kept& preview = KeepPreview(kept, store.counter, kind, id, entry.Texture, [&texture] {
            return TextureFiles::InvertedPreviewBitmap(texture);
        });
        listed.push_back(
            {id, QString::fromStdU16String(TextureFiles::ChoiceName(texture)), AddressOf(preview)});
    }
    DropUnlisted(kept, listed);
    return listed;
}

}  // namespace

std::vector<TexturePreviewEntry> ListPaperPreviews() {
    return ListRegistry(PaperRegistry(), &PreviewStore::papers, "paper", true);
}

std::vector<TexturePreviewEntry> ListTipPreviews() {
    return ListRegistry(TipRegistry(), &PreviewStore::tips, "tip", false);
}

QImage TexturePreviewImage(const QUrl& image) {
    const fs::path file = image.toLocalFile().toStdString();
    PreviewStore& store = Store();
    std::lock_guard lock(store.mutex);
    for (const auto* map : {&store.papers, &store.tips}) {
        for (const auto& [id, kept] : *map) {
            if (kept.file == file) {
                return kept.image;
            }
        }
    }
    return {};
}

TexturePreviewFigures KeptTexturePreviews() {
    PreviewStore& store = Store();
    std::lock_guard lock(store.mutex);
    TexturePreviewFigures figures;
    for (const auto* map : {&store.papers, &store.tips}) {
        for (const auto& [id, kept] : *map) {
            ++figures.count;
            figures.bytes += static_cast<std::size_t>(kept.image.sizeInBytes());
            std::error_code ignored;
            const std::uintmax_t size = fs::file_size(kept.file, ignored);
            figures.fileBytes += ignored ? 0 : static_cast<std::size_t>(size);
        }
    }
    return figures;
}

void ForgetTexturePreviewsForTests() {
    PreviewStore& store = Store();
    std::lock_guard lock(store.mutex);
    for (const auto* map : {&store.papers, &store.tips}) {
        for (const auto& [id, kept] : *map) {
            Forget(kept);
        }
    }
    store.papers.clear();
    store.tips.clear();
}

}  // namespace tamborelle::pages
