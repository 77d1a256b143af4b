/*
 * Builds the picture list of tip profiles from a fixed table, one model for each row, titled and
 * given its picture on construction.
 */
#include "pages/brush/BrushShapeList.h"

#include <string>

#include "markup/Texts.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle::pages {

// The order matters: a row's index becomes its model's Position, so Gaussian is profile 2. Moving
// a row would make its entry stand for another profile.
const std::array<BrushShapeRow, kBrushShapeCount> kBrushShapeRows = {{
    {"Linear_Cpp", "linear.png"},
    {"Pointy_Cpp", "pointy.png"},
    {"Gaussian_Cpp", "gaussian.png"},
    {"Dull_Cpp", "dull.png"},
    {"Medium_Cpp", "medium.png"},
}};

QUrl BrushShapeImageUrl(const BrushShapeRow& row) {
    const std::string relative = std::string("imageassets/BrushShapes/") + row.file;
    return QUrl::fromLocalFile(QString::fromStdString(platform::PackageFile(relative).string()));
}

BrushShapeViewModel::BrushShapeViewModel(QObject* parent) : QObject(parent) {
    for (std::size_t i = 0; i < kBrushShapeCount; ++i) {
        // The view model is the parent, so Qt deletes the entries with it.
        auto* model = new BrushShapeModel(this);
        model->SetTitle(markup::Text(kBrushShapeRows[i].titleKey));
        model->SetImage(BrushShapeImageUrl(kBrushShapeRows[i]));
        model->SetPosition(static_cast<std::uint32_t>(i));
        data_.Append(model);
    }
}

BrushShapeModel* BrushShapeViewModel::At(std::size_t index) const {
    // An index past the end gives null, so callers must test the result.
    return index < data_.Size() ? qobject_cast<BrushShapeModel*>(data_.At(index)) : nullptr;
}

}  // namespace tamborelle::pages
