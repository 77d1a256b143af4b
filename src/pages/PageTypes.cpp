#include "pages/PageTypes.h"

#include "markup/PageContent.h"
#include "pages/layers/LayerThumbnails.h"

// The module's registration, generated from the types marked QML_NAMED_ELEMENT.
void qml_register_types_Tamborelle();

namespace tamborelle::pages {

void RegisterPageTypes(QQmlEngine& engine) {
    // Once, before any QML imports the module: a module that already holds a
    // type registered by hand (the window's canvas in Tamborelle) would not
    // take its generated types at the import.
    static const bool registered = (qml_register_types_Tamborelle(), true);
    (void)registered;
    markup::RegisterQmlTypes(engine);
    // Before any page asks the image provider for a layer's picture.
    LayerThumbnails::RegisterImageSource();
}

}  // namespace tamborelle::pages
