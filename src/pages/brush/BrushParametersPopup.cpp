/*
 * Fills the parameter list from kModes and gives the chosen entry's mode to the one brush control,
 * at loading and again when the selection changes.
 */
#include "pages/brush/BrushParametersPopup.h"

#include <iterator>

#include "markup/Texts.h"
#include "pages/brush/BrushControlFields.h"

namespace tamborelle::pages {

BrushParametersPopup::BrushParametersPopup(BrushControlLink link, QObject* parent)
    : PageBase(QStringLiteral("BrushParametersPopup"), parent), control_(std::move(link), this) {
    Declare<markup::TextState>(kParametersTitle, QStringLiteral("ParametersTitle"))
        ->setText(markup::Text("BrushParameter_Cpp"));
    auto* list = Declare<markup::ComboBoxState>(
        kParameterList, QStringLiteral("ParameterList"), [this](markup::ComboBoxState& c) {
            Hook(c, &markup::ComboBoxState::selectionChanged, markup::HandlerKind::Value, [this](int index) {
                // The index is a place in kModes, not a mode: index 8 gives mode 9. An index
                // outside the list, such as -1, leaves the control as it is.
                if (index >= 0 && index < static_cast<int>(std::size(kModes))) {
                    control_.SetMode(kModes[index]);
                }
            });
        });
    list->SetPolicy(markup::ProgrammaticSets::Quiet);
    QStringList names;
    for (int mode : kModes) {
        // The row is used without a null test, so a number added to kModes needs its row first.
        names << markup::Text(BrushModeRowOf(mode)->titleKey);
    }
    list->setItems(names);
    list->setSelectedIndex(0);
}

void BrushParametersPopup::OnLoaded() {
    const int index = ParameterList()->selectedIndex();
    control_.SetMode(kModes[index >= 0 ? index : 0]);
}

}  // namespace tamborelle::pages
