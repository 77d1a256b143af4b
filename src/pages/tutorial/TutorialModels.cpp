/*
 * Builds the tutorial list from a fixed table of title and address keys, and maps feature numbers
 * to places in that list. The view model turns each row into a model in its constructor, where the
 * address and title are looked up once, so a changed address needs a new view model. Table index,
 * model position and feature place are the same number, so reordering the rows means changing the
 * feature map with them.
 */
#include "pages/tutorial/TutorialModels.h"

#include "markup/SetIfChanged.h"
#include "markup/Texts.h"

namespace tamborelle::pages {

const std::array<TutorialRow, 13> kTutorialRows = {{
    {"Basics_Cpp", "TutorialBasics"},
    {"Intermediate_Cpp", "TutorialIntermediate"},
    {"Advanced_Cpp", "TutorialAdvanced"},
    {"Navigation_Cpp", "TutorialNavigation"},
    {"ColorPicker_Cpp", "TutorialColorPicker"},
    {"UndoRedo_Cpp", "TutorialUndoRedo"},
    {"Layers_Cpp", "TutorialLayers"},
    {"Transform_Cpp", "TutorialTransform"},
    {"Selection_Cpp", "TutorialSelection"},
    {"PaintBucket_Cpp", "TutorialPaintBucket"},
    {"Symmetry_Cpp", "TutorialSymmetry"},
    {"Stencils_Cpp", "TutorialStencils"},
    {"Masks_Cpp", "TutorialMasks"},
}};

quint32 TutorialPositionForFeature(int feature) {
    struct Pair {
        int feature;
        quint32 position;
    };
    constexpr Pair kFeatures[] = {{0, 7}, {1, 5},  {4, 11}, {5, 12}, {6, 10}, {8, 1},
                                  {9, 2}, {10, 3}, {11, 4}, {12, 6}, {13, 8}, {14, 9}};
    // Feature 4 gives place 11, the Stencils row. Features 2, 3 and 7 have no pair and end at 0,
    // the Basics row.
    for (const Pair& pair : kFeatures) {
        if (pair.feature == feature) {
            return pair.position;
        }
    }
    return 0;
}

void TutorialModel::SetTitle(const QString& title) {
    if (markup::setIfChanged(title_, title)) {
        emit TitleChanged();
        emit PropertyChanged(QStringLiteral("Title"));
    }
}

void TutorialModel::SetPosition(quint32 position) {
    if (markup::setIfChanged(position_, position)) {
        emit PositionChanged();
        emit PropertyChanged(QStringLiteral("Position"));
    }
}

TutorialViewModel::TutorialViewModel(const std::function<QString(const std::string&)>& address,
                                     QObject* parent)
    : QObject(parent), data_(this) {
    std::vector<QObject*> models;
    quint32 position = 0;
    for (const TutorialRow& row : kTutorialRows) {
        // Calling an empty std::function throws, so it is tested first.
        const QString text = address ? address(row.addressKey) : QString();
        // data_ holds plain pointers; with this view model as parent, Qt deletes the models along
        // with it.
        auto* model = new TutorialModel(text.isEmpty() ? QUrl() : QUrl(text), this);
        model->SetTitle(markup::Text(row.titleKey));
        model->SetPosition(position++);
        models.push_back(model);
    }
    data_.ReplaceAll(std::move(models));
}

TutorialModel* TutorialViewModel::At(std::size_t index) const {
    return index < data_.Size() ? qobject_cast<TutorialModel*>(data_.At(index)) : nullptr;
}

}  // namespace tamborelle::pages
