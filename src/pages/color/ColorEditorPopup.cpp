/*
 * Shows the current colour in a picker and sends each change of the picker back through the link,
 * with an IsLoading test keeping the fill from being written back.
 */
#include "pages/color/ColorEditorPopup.h"

#include "markup/Texts.h"

namespace tamborelle::pages {

ColorEditorPopup::ColorEditorPopup(QObject* parent) : PageBase(QStringLiteral("ColorEditorPopup"), parent) {
    Declare<markup::ContainerState>(kColorEditorBorder, QStringLiteral("ColorEditorBorder"));
    Declare<markup::TextState>(kColorEditorTitleText, QStringLiteral("ColorEditorTitleText"))
        ->setText(markup::Text("ColorEditorTitle_Cpp"));
    Declare<markup::ColorPickerState>(
        kColorPicker, QStringLiteral("ColorPicker"), [this](markup::ColorPickerState& picker) {
            // The signal carries two colours, and the second, the new one, is passed on.
            Hook(picker, &markup::ColorPickerState::colorChanged, markup::HandlerKind::Value,
                 [this](const QColor&, const QColor& color) { OnColorChanged(color); });
        });
}

void ColorEditorPopup::OnLoaded() {
    const Filling filling(*this);
    // Black is shown when there is no link, no callback or no current colour.
    QColor shown(0, 0, 0);
    if (link_ && link_->currentColor) {
        shown = link_->currentColor().value_or(shown);
    }
    // Rebuilt from the 8-bit channels with alpha 255, so a translucent current colour shows as
    // opaque.
    ColorPicker()->setColor(QColor(shown.red(), shown.green(), shown.blue(), 255));
}

void ColorEditorPopup::OnColorChanged(const QColor& color) {
    if (IsLoading() || !link_ || !link_->setCurrentColor) {
        return;
    }
    // Opaque: the same red, green and blue whatever the picker's alpha.
    link_->setCurrentColor(QColor(color.red(), color.green(), color.blue()));
}

}  // namespace tamborelle::pages
