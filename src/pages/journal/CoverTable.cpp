/*
 * Holds the table of covers and turns it into the models the cover chooser lists.
 * CoverDataViewModel makes one CoverDataModel per row through the setters, then puts them all into
 * its collection at once. A row's place becomes its model's Position, so table, collection and
 * positions share one order.
 */
#include "pages/journal/CoverTable.h"

#include "markup/SetIfChanged.h"
#include "markup/Texts.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle::pages {

// Inserting a row shifts the stored number of every later cover: a new row at place 2 would turn
// TanBinding_Cpp from cover 3 into cover 4. The row count must match kCoverCount, since too many
// rows do not compile and missing ones would hold null pointers.
const std::array<CoverRow, kCoverCount> kCoverRows = {{
    {"BrownLeather_Cpp", "Classic", "BrownLeatherCover.png"},
    {"BlackLeather_Cpp", "Classic", "BlackLeatherCover.png"},
    {"TanBinding_Cpp", "Classic", "DefaultCover.png"},
    {"Distressed_Cpp", "Classic", "Distressed.png"},
    {"DistressedLeather_Cpp", "Classic", "DistressedLeather.png"},
    {"GoldenOldie_Cpp", "Classic", "GoldenOldie.png"},
    {"CenteredFern_Cpp", "Earth", "GreenCover2.png"},
    {"CenteredFernTip_Cpp", "Earth", "GreenCover3.png"},
    {"FootballGrain_Cpp", "Sports", "FootballGrainCover.png"},
    {"BasketballGrain_Cpp", "Sports", "BasketballGrainCover.png"},
    {"TurquoiseFiber_Cpp", "Fiber", "TurqFiberCover.png"},
    {"PurpleFiber_Cpp", "Fiber", "PurpleFiberCover.png"},
    {"BlackSpeckled_Cpp", "Fiber", "BlackSpeckedCover.png"},
}};

// Only composes the path; whether the image exists is not checked.
QUrl CoverImageUrl(const CoverRow& row) {
    return QUrl::fromLocalFile(QString::fromStdString(
        (platform::PackageFolder() / "imageassets" / "Covers" / row.imageFile).string()));
}

void CoverDataModel::SetImage(const QUrl& image) {
    // The property's own signal comes before the general PropertyChanged, and the new value is
    // already stored when either is raised. The other setters keep this order.
    if (markup::setIfChanged(image_, image)) {
        emit ImageChanged();
        emit PropertyChanged(QStringLiteral("Image"));
    }
}

void CoverDataModel::SetCategory(const QString& category) {
    if (markup::setIfChanged(category_, category)) {
        emit CategoryChanged();
        emit PropertyChanged(QStringLiteral("Category"));
    }
}

void CoverDataModel::SetTitle(const QString& title) {
    if (markup::setIfChanged(title_, title)) {
        emit TitleChanged();
        emit PropertyChanged(QStringLiteral("Title"));
    }
}

void CoverDataModel::SetPosition(quint32 position) {
    if (markup::setIfChanged(position_, position)) {
        emit PositionChanged();
        emit PropertyChanged(QStringLiteral("Position"));
    }
}

CoverDataViewModel::CoverDataViewModel(QObject* parent) : QObject(parent) {
    std::vector<QObject*> covers;
    covers.reserve(kCoverCount);
    for (std::size_t i = 0; i < kCoverCount; ++i) {
        // The view model is the parent and deletes the models; the collection merely lists
        // pointers to them.
        auto* model = new CoverDataModel(this);
        model->SetImage(CoverImageUrl(kCoverRows[i]));
        model->SetTitle(markup::Text(kCoverRows[i].nameKey));
        model->SetCategory(QString::fromLatin1(kCoverRows[i].category));
        model->SetPosition(static_cast<quint32>(i));
        covers.push_back(model);
    }
    collection_.ReplaceAll(std::move(covers));
}

// With 13 covers, index 12 is the last valid one and 13 gives null.
CoverDataModel* CoverDataViewModel::At(std::size_t index) const {
    return index < collection_.Size() ? qobject_cast<CoverDataModel*>(collection_.At(index)) : nullptr;
}

}  // namespace tamborelle::pages
