/*
 * Builds and edits the list of swatches that the palette view shows. The view model makes one
 * model per swatch of the link, in order, and ends the list with an extra entry for adding a
 * swatch. Inserting and clearing rely on that entry staying last. The model's setters share one
 * helper that notifies only a real change.
 */
#include "pages/color/ColorSwatchModels.h"

#include "markup/SetIfChanged.h"
#include "markup/Texts.h"

namespace tamborelle::pages {

namespace {

ColorSwatchModel* MakeSwatch(const QColor& color, const QString& name, qint32 position, QObject* parent) {
    const QColor opaque(color.red(), color.green(), color.blue());
    auto* model = new ColorSwatchModel(opaque, parent);
    model->SetRed(static_cast<quint8>(opaque.red()));
    model->SetGreen(static_cast<quint8>(opaque.green()));
    model->SetBlue(static_cast<quint8>(opaque.blue()));
    model->SetName(name);
    model->SetPosition(position);
    return model;
}

}  // namespace

// Stores first and signals after, so a handler that reads the property back sees the new value.
template <typename T>
void ColorSwatchModel::Change(T& field, T value, void (ColorSwatchModel::*signal)(), const char* name) {
    if (markup::setIfChanged(field, value)) {
        emit(this->*signal)();
        emit PropertyChanged(QString::fromLatin1(name));
    }
}

void ColorSwatchModel::SetRed(quint8 value) {
    Change(red_, value, &ColorSwatchModel::RedChanged, "Red");
}
void ColorSwatchModel::SetGreen(quint8 value) {
    Change(green_, value, &ColorSwatchModel::GreenChanged, "Green");
}
void ColorSwatchModel::SetBlue(quint8 value) {
    Change(blue_, value, &ColorSwatchModel::BlueChanged, "Blue");
}
void ColorSwatchModel::SetIsLastColor(bool last) {
    Change(isLastColor_, last, &ColorSwatchModel::IsLastColorChanged, "IsLastColor");
}
void ColorSwatchModel::SetPosition(qint32 position) {
    Change(position_, position, &ColorSwatchModel::PositionChanged, "Position");
}

void ColorSwatchModel::SetName(const QString& name) {
    Change(name_, name, &ColorSwatchModel::NameChanged, "Name");
}

ColorSwatchViewModel::ColorSwatchViewModel(const ColorPagesLink* link, QObject* parent)
    : QObject(parent), swatches_(this) {
    // A link without hasPalette counts as having a list; a hasPalette that answers false leaves
    // just the add entry.
    if (link != nullptr && link->swatches && (!link->hasPalette || link->hasPalette())) {
        qint32 position = 0;
        for (const SwatchEntry& entry : link->swatches()) {
            swatches_.Append(MakeSwatch(entry.color, entry.name, position++, this));
        }
    }
    auto* add = new ColorSwatchModel(this);
    add->SetName(markup::Text("AddSwatch_Cpp"));
    add->SetPosition(kAddSwatchPosition);
    add->SetIsLastColor(true);
    swatches_.Append(add);
}

ColorSwatchModel* ColorSwatchViewModel::At(std::size_t index) const {
    return index < swatches_.Size() ? qobject_cast<ColorSwatchModel*>(swatches_.At(index)) : nullptr;
}

void ColorSwatchViewModel::RemoveSwatchAt(std::size_t index) {
    if (QObject* model = index < swatches_.Size() ? swatches_.At(index) : nullptr) {
        swatches_.RemoveAt(index);
        // Deleted later from the event loop, so code still running in one of the model's signals
        // keeps a live object.
        model->deleteLater();
    }
}

void ColorSwatchViewModel::InsertSwatch(const QColor& color) {
    // The add entry's place: with three swatches the size is 4, so the new one goes in at 3 and
    // the add entry moves to 4.
    const std::size_t before = swatches_.Size() - 1;
    swatches_.InsertAt(before,
                       MakeSwatch(color, QStringLiteral("default"), static_cast<qint32>(before), this));
}

void ColorSwatchViewModel::ClearSwatches() {
    // Leaves the last swatch and the add entry. From five swatches the size falls from 6 to 2, and
    // the survivor is renumbered to 0.
    while (swatches_.Size() > 2) {
        RemoveSwatchAt(0);
    }
    if (ColorSwatchModel* last = swatches_.Size() == 2 ? At(0) : nullptr) {
        last->SetPosition(0);
    }
}

}  // namespace tamborelle::pages
