/*
 * Holds what picture entries share: setters that announce a property by its own signal and by
 * name, only when its value differs, and identifier helpers for the derived items.
 */
#include "pages/brush/PictureListItem.h"

#include <algorithm>

#include "markup/SetIfChanged.h"

namespace tamborelle::pages {

void PictureListItem::SetImage(const QUrl& image) {
    if (markup::setIfChanged(image_, image)) {
        emit ImageChanged();
        emit PropertyChanged(QStringLiteral("Image"));
    }
}

void PictureListItem::SetTitle(const QString& title) {
    if (markup::setIfChanged(title_, title)) {
        emit TitleChanged();
        emit PropertyChanged(QStringLiteral("Title"));
    }
}

void PictureListItem::SetPosition(std::uint32_t position) {
    if (markup::setIfChanged(position_, position)) {
        emit PositionChanged();
        emit PropertyChanged(QStringLiteral("Position"));
    }
}

// True only if the field changed; derived setters emit on true, so storing an equal identifier
// stays silent.
bool PictureListItem::StoreId(Uuid& field, const Uuid& id) {
    if (field == id) {
        return false;
    }
    field = id;
    return true;
}

QUuid PictureListItem::ToQUuid(const Uuid& id) {
    return QUuid::fromRfc4122(QByteArrayView(id.data, static_cast<qsizetype>(id.size())));
}

Uuid PictureListItem::FromQUuid(const QUuid& id) {
    // Yields 16 bytes in the order ToQUuid reads them, so a round trip keeps the identifier.
    const QByteArray bytes = id.toRfc4122();
    Uuid out = kNilUuid;
    std::copy(bytes.begin(), bytes.begin() + static_cast<qsizetype>(out.size()), out.begin());
    return out;
}

}  // namespace tamborelle::pages
