// The colour editor: a full colour picker over the current colour. Each
// showing puts the current colour (opaque) in the picker and writes nothing;
// every change the user makes in the picker becomes the current colour at
// once, opaque (the picker's alpha is ignored).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/color/ColorPagesLink.h"

namespace tamborelle::pages {

class ColorEditorPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(ColorEditorPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(
        tamborelle::markup::ContainerState* ColorEditorBorder READ ColorEditorBorder NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* ColorEditorTitleText READ ColorEditorTitleText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ColorPickerState* ColorPicker READ ColorPicker NOTIFY elementsChanged)

  public:
    enum Connection {
        kColorEditorBorder = 2,
        kColorEditorTitleText = 3,
        kColorPicker = 4,
    };

    explicit ColorEditorPopup(QObject* parent = nullptr);
    void SetLink(std::shared_ptr<const ColorPagesLink> link) { link_ = std::move(link); }

    markup::ContainerState* ColorEditorBorder() const {
        return Named<markup::ContainerState>(kColorEditorBorder);
    }
    markup::TextState* ColorEditorTitleText() const {
        return Named<markup::TextState>(kColorEditorTitleText);
    }
    markup::ColorPickerState* ColorPicker() const { return Named<markup::ColorPickerState>(kColorPicker); }

    void OnColorChanged(const QColor& color);

  protected:
    void OnLoaded() override;

  private:
    std::shared_ptr<const ColorPagesLink> link_;
};

}  // namespace tamborelle::pages
