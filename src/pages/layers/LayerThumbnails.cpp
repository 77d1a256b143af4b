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

}  // namespace

QUrl LayerThumbnails::Publish(std::uint32_t pageId, std::uint64_t layerId, const ThumbnailPng& png) {
    if (!png || png->empty()) {
        return {};
    }
    const Key key{pageId, layerId};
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
    return QUrl(QStringLiteral("image://engine/layer/%1/%2?gen=%3").arg(pageId).arg(layerId).arg(generation));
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
    if (!pageOk || !layerOk) {
        return {};
    }
    const std::shared_ptr<const Snapshot> now = Current().load();
    const auto found = now->find(key);
    if (found == now->end() || !found->second.png) {
        return {};
    }
    const std::vector<std::uint8_t>& bytes = *found->second.png;
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "PNG");
}

void LayerThumbnails::RegisterImageSource() {
    static const bool registered = [] {
        markup::EngineImageProvider::SetSource(QStringLiteral("layer"),
                                               [](const QString& id, const QSize&) { return Decode(id); });
        return true;
    }();
    (void)registered;
}

}  // namespace tamborelle::pages
