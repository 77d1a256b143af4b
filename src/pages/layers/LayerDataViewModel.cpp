/*
 * Builds the list of layer models from the page session and keeps it in step with the page
 * afterwards. Fill turns the session's records into models once; from then on RefreshImages
 * updates only pictures, while RefreshLayerThumbnail also removes, moves and adds entries. Layers
 * are matched by id, never by title or position. The models made here are QObject children of this
 * object, so taking one out of the list does not delete it.
 */
#include "pages/layers/LayerDataViewModel.h"

#include <algorithm>
#include <map>

#include "pages/layers/LayerThumbnails.h"

namespace tamborelle::pages {

// Counts entries and does not look at existing titles: with 2 entries the next title is "Layer 3".
QString LayerDataViewModel::NewLayerTitle(std::size_t entries) {
    return QStringLiteral("Layer %1").arg(entries + 1);
}

// An opaque, nearly black tag, unlike the fully transparent one a model starts with.
QColor LayerDataViewModel::NewLayerColor() {
    return QColor::fromRgb(1, 1, 1, 255);
}

LayerDataViewModel::LayerDataViewModel(std::shared_ptr<LayerPageSession> session, QObject* parent)
    : QObject(parent), session_(std::move(session)) {
    // A busy page leaves filled_ false here, and the owner has to call Fill again.
    Fill();
}

bool LayerDataViewModel::Fill() {
    // Nothing sets filled_ back to false, so after one success the page is not read again here.
    if (filled_) {
        return true;
    }
    if (!session_ || !session_->HasPage()) {
        // Nothing to wait for: the list stays empty.
        filled_ = true;
        return true;
    }
    std::vector<LayerListEntry> entries;
    // On failure neither the list nor filled_ has been touched, so the call can be repeated.
    if (!session_->LayerRecordsAndThumbnails(entries)) {
        return false;
    }
    std::vector<tamborelle::pages::LayerDataModel*> models;
    models.reserve(entries.size());
    for (const LayerListEntry& entry : entries) {
        models.push_back(ModelOf(entry));
    }
    // The models are finished first and put in with one call, so the list is never seen half
    // built.
    palette_.ReplaceAll(std::move(models));
    filled_ = true;
    return true;
}

// The colour tag is not set from the entry, so a listed layer keeps the model's transparent
// default.
tamborelle::pages::LayerDataModel* LayerDataViewModel::ModelOf(const LayerListEntry& entry) {
    auto* model = new tamborelle::pages::LayerDataModel(this);
    model->SetLayerID(entry.layerId);
    model->SetVisible(entry.visible);
    model->SetLayerBlendMode(entry.blendMode);
    model->SetLayerOpacity(entry.opacity);
    model->SetTitle(QString::fromStdU16String(entry.name));
    model->SetImage(ImageFor(entry.layerId, entry.thumbnail));
    return model;
}

QUrl LayerDataViewModel::ImageFor(std::uint64_t layerId, const ThumbnailPng& png) const {
    return LayerThumbnails::Publish(session_ ? session_->PageId() : 0, layerId, png);
}

tamborelle::pages::LayerDataModel* LayerDataViewModel::GetDefaultLayer() {
    // Id 0 marks a layer that the page does not have yet. With 2 entries the model is "Layer 3",
    // visible, at opacity 1 and blend mode 0, without a picture.
    return MakeLayerModel(0, NewLayerTitle(palette_.Size()), NewLayerColor(), true, 1.0, 0, QUrl());
}

// Takes over everything but the id. The copy shows the source's thumbnail address until it is
// given an image of its own.
tamborelle::pages::LayerDataModel* LayerDataViewModel::CloneLayerModel(
    std::uint64_t layerId, const tamborelle::pages::LayerDataModel& source) {
    auto* model = new tamborelle::pages::LayerDataModel(this);
    model->SetImage(source.Image());
    model->SetColorIdentifier(source.ColorIdentifier());
    model->SetTitle(source.Title());
    model->SetLayerBlendMode(source.LayerBlendMode());
    model->SetVisible(source.Visible());
    model->SetLayerID(layerId);
    model->SetLayerOpacity(source.LayerOpacity());
    return model;
}

tamborelle::pages::LayerDataModel* LayerDataViewModel::MakeLayerModel(
    std::uint64_t layerId, const QString& title, const QColor& colorIdentifier, bool visible, double opacity,
    std::uint32_t blendMode, const QUrl& image) {
    auto* model = new tamborelle::pages::LayerDataModel(this);
    model->SetImage(image);
    model->SetColorIdentifier(colorIdentifier);
    model->SetTitle(title);
    model->SetLayerBlendMode(blendMode);
    model->SetVisible(visible);
    model->SetLayerID(layerId);
    model->SetLayerOpacity(static_cast<float>(opacity));
    return model;
}

std::vector<std::size_t> LayerDataViewModel::RefreshImages() {
    std::vector<std::size_t> changed;
    std::vector<LayerListEntry> entries;
    if (!session_ || !session_->HasPage() || !session_->LayerRecordsAndThumbnails(entries)) {
        return changed;
    }
    for (std::size_t i = 0; i < palette_.Size(); ++i) {
        tamborelle::pages::LayerDataModel* model = palette_.At(i);
        const auto entry = std::find_if(entries.begin(), entries.end(), [model](const LayerListEntry& e) {
            return e.layerId == model->LayerID();
        });
        // An entry whose layer has left the page is passed over, not removed;
        // RefreshLayerThumbnail does the removing.
        if (entry == entries.end()) {
            continue;
        }
        const QUrl image = ImageFor(entry->layerId, entry->thumbnail);
        // An empty address must not wipe a picture already shown, and an equal one does not count
        // as a change.
        if (!image.isEmpty() && image != model->Image()) {
            model->SetImage(image);
            changed.push_back(i);
        }
    }
    return changed;
}

void LayerDataViewModel::RefreshLayerThumbnail(std::uint64_t layerId, const QUrl& image) {
    if (!session_ || !session_->HasPage()) {
        return;
    }
    std::vector<std::uint64_t> ids;
    // Read before the list is touched, so a failed read leaves it whole.
    if (!session_->LayerIdsTopFirst(ids)) {
        return;
    }
    // Entries of layers that are gone go first.
    for (std::size_t i = palette_.Size(); i-- > 0;) {
        // The loop counts down, so a removal shifts only entries already checked; an empty list
        // ends it at once.
        if (std::find(ids.begin(), ids.end(), palette_.At(i)->LayerID()) == ids.end()) {
            palette_.RemoveAt(i);
        }
    }
    // Then every layer takes its place, by id: an entry further down moves up,
    // a layer without an entry (added since) gets a new one from the page.
    std::map<std::uint64_t, LayerListEntry> unlisted;
    // The records come with thumbnails, so they are read at most once, and only if some layer has
    // no entry.
    bool unlistedRead = false;
    // At the start of round i, places 0 to i-1 already match the page. If the list holds ids 1, 2,
    // 3 and the page has 3, 1, 2, round 0 moves 3 from place 2 to place 0, and the other rounds
    // find their ids in place.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i < palette_.Size() && palette_.At(i)->LayerID() == ids[i]) {
            continue;
        }
        // The search starts at i because the places before it are settled.
        std::size_t found = i;
        while (found < palette_.Size() && palette_.At(found)->LayerID() != ids[i]) {
            ++found;
        }
        if (found < palette_.Size()) {
            tamborelle::pages::LayerDataModel* moved = palette_.At(found);
            // found lies beyond i here, so removing it first does not shift place i.
            palette_.RemoveAt(found);
            palette_.InsertAt(i, moved);
            continue;
        }
        if (!unlistedRead) {
            unlistedRead = true;
            std::vector<LayerListEntry> entries;
            if (session_->LayerRecordsAndThumbnails(entries)) {
                for (LayerListEntry& entry : entries) {
                    unlisted.emplace(entry.layerId, std::move(entry));
                }
            }
        }
        const auto entry = unlisted.find(ids[i]);
        if (entry == unlisted.end()) {
            // The page could not be read: what is listed stays as it is.
            break;
        }
        palette_.InsertAt(i, ModelOf(entry->second));
    }
    for (std::size_t i = 0; i < palette_.Size(); ++i) {
        if (palette_.At(i)->LayerID() == layerId && !image.isEmpty()) {
            palette_.At(i)->SetImage(image);
            palette_.SetAt(i, palette_.At(i));
        }
    }
}

}  // namespace tamborelle::pages
