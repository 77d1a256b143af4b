/*
 * Shows one of three busy texts, chosen by a number that indexes a table of text keys.
 */
#include "pages/about/BusyScreenUserControl.h"

#include "markup/Texts.h"

namespace tamborelle::pages {

BusyScreenUserControl::BusyScreenUserControl(QObject* parent)
    : PageBase(QStringLiteral("BusyScreenUserControl"), parent) {
    Declare<markup::TextState>(kBusyTextBlock, QStringLiteral("BusyTextBlock"));
}

void BusyScreenUserControl::SetBusyType(std::int32_t type) {
    // A key's position is its type number, so a new type goes at the end.
    constexpr const char* kKeys[] = {"Saving_Cpp", "Importing_Cpp", "Exporting_Cpp"};
    if (type < 0 || type >= static_cast<std::int32_t>(std::size(kKeys))) {
        return;
    }
    BusyTextBlock()->setText(markup::Text(kKeys[type]));
}

}  // namespace tamborelle::pages
