#include "pages/brush/PictureListItem.h"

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

void PictureListItem::StoreId(Uuid& field, const Uuid& id, const char* name) {
    if (field != id) {
        field = id;
        emit PropertyChanged(QString::fromLatin1(name));
    }
}

}  // namespace tamborelle::pages
