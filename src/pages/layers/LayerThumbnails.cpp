/*
 * Hands out image addresses for encoded layer and page pictures, and decodes those pictures when
 * the image provider asks for them. Both kinds share one map keyed by page and layer. A change
 * copies the map, edits the copy and swaps it in, while readers go on with the map they loaded.
 * New pictures take their number from one counter, and that number in the address makes a changed
 * picture a new address.
 */
#include "pages/layers/LayerThumbnails.h"

#include <atomic>
#include <map>
#include <memory>
#include <utility>

#include "markup/EngineImageProvider.h"

namespace tamborelle::pages {
namespace {

struct Published {
    ThumbnailPng png;
    std::uint64_t generation = 0;
};
using Key = std::pair<std::uint32_t, std::uint64_t>;
using Snapshot = std::map<Key, Published>;

// Written on the interface thread (copy, change, store), read by the provider's threads.
std::atomic<std::shared_ptr<const Snapshot>>& Current() {
    static std::atomic<std::shared_ptr<const Snapshot>> snapshot{std::make_shared<const Snapshot>()};
    return snapshot;
}

std::atomic<std::uint64_t>& Counter() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

// A page's own picture sits under a layer id no layer has.
constexpr std::uint64_t kWholePage = ~std::uint64_t{0};

// Must run on one thread at a time: it loads, copies and stores without a compare, so the later of
// two overlapping calls would drop the other's entry. With the counter at 4, a new picture gets
// generation 5, and the same picture under that key gets 5 again.
std::uint64_t Store(const Key& key, const ThumbnailPng& png) {
    std::shared_ptr<const Snapshot> now = Current().load();
    std::uint64_t generation = 0;
    const auto found = now->find(key);
    if (found != now->end() && found->second.png == png) {
        generation = found->second.generation;
    } else {
        generation = Counter().fetch_add(1) + 1;
        auto next = std::make_shared<Snapshot>(*now);
        (*next)[key] = Published{png, generation};
        Current().store(std::move(next));
    }
    return generation;
}

QImage Find(const Key& key) {
    // The local pointer keeps this map, and the bytes referred to below, alive while a newer map
    // takes its place.
    const std::shared_ptr<const Snapshot> now = Current().load();
    const auto found = now->find(key);
    if (found == now->end() || !found->second.png) {
        return {};
    }
    const std::vector<std::uint8_t>& bytes = *found->second.png;
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "PNG");
}

}  // namespace

QUrl LayerThumbnails::Publish(std::uint32_t pageId, std::uint64_t layerId, const ThumbnailPng& png) {
    // A layer bearing the reserved id is refused, as it would overwrite the page's own picture.
    if (!png || png->empty() || layerId == kWholePage) {
        return {};
    }
    const std::uint64_t generation = Store(Key{pageId, layerId}, png);
    return QUrl(QStringLiteral("image://engine/layer/%1/%2?gen=%3").arg(pageId).arg(layerId).arg(generation));
}

QUrl LayerThumbnails::PublishPage(std::uint32_t pageId, const ThumbnailPng& png) {
    if (!png || png->empty()) {
        return {};
    }
    const std::uint64_t generation = Store(Key{pageId, kWholePage}, png);
    return QUrl(QStringLiteral("image://engine/page/%1?gen=%2").arg(pageId).arg(generation));
}

std::uint64_t LayerThumbnails::PublishedCount() {
    return Counter().load();
}

QImage LayerThumbnails::Decode(const QString& id) {
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() != 2) {
        return {};
    }
    bool pageOk = false;
    bool layerOk = false;
    const Key key{parts[0].toUInt(&pageOk), parts[1].toULongLong(&layerOk)};
    // The reserved id is a valid number as text, 18446744073709551615, so parsing alone would let
    // a layer address reach the page's picture.
    if (!pageOk || !layerOk || key.second == kWholePage) {
        return {};
    }
    return Find(key);
}

QImage LayerThumbnails::DecodePage(const QString& id) {
    bool pageOk = false;
    const std::uint32_t pageId = id.toUInt(&pageOk);
    return pageOk ? Find(Key{pageId, kWholePage}) : QImage();
}

void LayerThumbnails::RegisterImageSource() {
    // The static's initialiser runs once, even when callers race.
    static const bool registered = [] {
        markup::EngineImageProvider::SetSource(QStringLiteral("layer"),
                                               [](const QString& id, const QSize&) { return Decode(id); });
        markup::EngineImageProvider::SetSource(
            QStringLiteral("page"), [](const QString& id, const QSize&) { return DecodePage(id); });
        return true;
    }();
    (void)registered;
}

}  // namespace tamborelle::pages
