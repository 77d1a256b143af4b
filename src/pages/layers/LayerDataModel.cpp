/*
 * Holds the values of one layer row and announces their changes. The setters all go through Store,
 * which compares, stores and then emits two signals, so a listener to either one already reads the
 * new value.
 */
#include "pages/layers/LayerDataModel.h"

#include "markup/SetIfChanged.h"

namespace tamborelle::pages {
namespace {

// The property's own signal goes out first, then propertyChanged with the name. That name is plain
// text which the compiler cannot check, so it must be kept equal to the Q_PROPERTY name by hand.
template <typename T, typename U>
void Store(LayerDataModel& model, T& field, const U& value, void (LayerDataModel::*changed)(),
           const char* name) {
    if (markup::setIfChanged(field, static_cast<T>(value))) {
        emit(model.*changed)();
        emit model.propertyChanged(QString::fromLatin1(name));
    }
}

}  // namespace

LayerDataModel::LayerDataModel(QObject* parent) : QObject(parent) {}

LayerDataModel::LayerDataModel(const QUrl& image, QObject* parent) : QObject(parent), image_(image) {}

// The constructors set the fields directly and emit nothing; fields not given keep the header's
// defaults.
LayerDataModel::LayerDataModel(const QUrl& image, const QColor& colorIdentifier, QObject* parent)
    : QObject(parent), image_(image), color_(colorIdentifier) {}

void LayerDataModel::SetImage(const QUrl& image) {
    Store(*this, image_, image, &LayerDataModel::ImageChanged, "Image");
}
void LayerDataModel::SetColorIdentifier(const QColor& color) {
    Store(*this, color_, color, &LayerDataModel::ColorIdentifierChanged, "ColorIdentifier");
}
void LayerDataModel::SetTitle(const QString& title) {
    Store(*this, title_, title, &LayerDataModel::TitleChanged, "Title");
}
void LayerDataModel::SetVisible(bool visible) {
    Store(*this, visible_, visible, &LayerDataModel::VisibleChanged, "Visible");
}
// The value is stored as given, without limiting it to 0 to 1.
void LayerDataModel::SetLayerOpacity(float opacity) {
    Store(*this, opacity_, opacity, &LayerDataModel::LayerOpacityChanged, "LayerOpacity");
}
void LayerDataModel::SetLayerBlendMode(std::uint32_t mode) {
    Store(*this, blendMode_, mode, &LayerDataModel::LayerBlendModeChanged, "LayerBlendMode");
}
void LayerDataModel::SetLayerID(std::uint64_t id) {
    Store(*this, layerId_, id, &LayerDataModel::LayerIDChanged, "LayerID");
}

}  // namespace tamborelle::pages
