// The brush editor's place until the editor itself is built: one brush
// parameter control and the list of the eleven parameters it can edit. Each
// opening sets the control up for the chosen parameter over the current
// preset, as the editor does at each set-up.
#pragma once

#include <QtQml/qqmlregistration.h>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/brush/BrushControl.h"

namespace tamborelle::pages {

class BrushParametersPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(BrushParametersPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::TextState* ParametersTitle READ ParametersTitle NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* ParameterList READ ParameterList NOTIFY elementsChanged)
    Q_PROPERTY(QObject* control READ control CONSTANT)

  public:
    enum Connection { kParametersTitle = 2, kParameterList };
    // The modes in the list's order.
    static constexpr int kModes[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11};

    explicit BrushParametersPopup(BrushControlLink link, QObject* parent = nullptr);
    BrushParametersPopup() : BrushParametersPopup(BrushControlLink{}) {}

    markup::TextState* ParametersTitle() const { return Named<markup::TextState>(kParametersTitle); }
    markup::ComboBoxState* ParameterList() const { return Named<markup::ComboBoxState>(kParameterList); }
    QObject* control() { return &control_; }
    BrushControl& Control() { return control_; }

  protected:
    void OnLoaded() override;

  private:
    BrushControl control_;
};

}  // namespace tamborelle::pages
