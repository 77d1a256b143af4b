// The layer thumbnails the pages show, by page and layer, as
// image://engine/layer/<page>/<layer>?gen=N. A layer gets a new generation
// only when the engine hands a different picture, so a list built again over
// unchanged layers asks the image cache for nothing new. The image provider
// reads the pictures on its worker threads through an atomic snapshot.
#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <cstdint>

#include "pages/layers/LayersEngine.h"

namespace tamborelle::pages {

class LayerThumbnails {
  public:
    // The picture's address: the layer's stored one when the picture is the
    // same, else a new generation. An empty picture gives an empty address.
    static QUrl Publish(std::uint32_t pageId, std::uint64_t layerId, const ThumbnailPng& png);
    // A whole page's picture, as image://engine/page/<page>?gen=N, kept beside
    // the layers' (the same generations).
    static QUrl PublishPage(std::uint32_t pageId, const ThumbnailPng& png);
    // How many pictures got a new generation so far (what a reopening made).
    static std::uint64_t PublishedCount();
    // Decodes "<page>/<layer>" (the provider's source for kind "layer").
    static QImage Decode(const QString& id);
    // Decodes "<page>" (the provider's source for kind "page").
    static QImage DecodePage(const QString& id);
    // Registers the "layer" and "page" sources with the engine's image provider (once).
    static void RegisterImageSource();
};

}  // namespace tamborelle::pages
