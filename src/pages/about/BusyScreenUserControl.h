// The busy screen: a spinning ring and one line saying what the program is
// busy with (saving, importing, exporting).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <cstdint>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"

namespace tamborelle::pages {

class BusyScreenUserControl : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(BusyScreenUserControl)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::TextState* BusyTextBlock READ BusyTextBlock NOTIFY elementsChanged)

  public:
    enum Connection { kBusyTextBlock = 4 };

    explicit BusyScreenUserControl(QObject* parent = nullptr);
    markup::TextState* BusyTextBlock() const { return Named<markup::TextState>(kBusyTextBlock); }

    // 0 "Saving_Cpp", 1 "Importing_Cpp", 2 "Exporting_Cpp"; any other type keeps the text.
    void SetBusyType(std::int32_t type);
};

}  // namespace tamborelle::pages
