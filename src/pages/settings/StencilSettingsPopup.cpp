/*
 * Binds the shared shape controls to the page's stencil record and its two switches; the base
 * class does the work.
 */
#include "pages/settings/StencilSettingsPopup.h"

#include "markup/Texts.h"

namespace tamborelle::pages {

namespace {

// The page's own starting record: the line segment.
StencilParams StartingStencil() {
    StencilParams params;
    params.Kind = static_cast<std::int32_t>(StencilKind::Line);
    return params;
}

}  // namespace

// The base is constructed before stencil_, so its constructor may keep the reference but not read
// through it.
StencilSettingsPopup::StencilSettingsPopup(DrawingAidsEngine& engine, QObject* parent)
    : ShapeSettingsPopup(QStringLiteral("StencilSettingsPopup"), engine, DrawingAid::Stencil, stencil_,
                         AidSwitch::StencilVisible, AidSwitch::StencilLocked, parent),
      stencil_(engine, DrawingAid::Stencil, StartingStencil()) {}

QString StencilSettingsPopup::TitleCaption() const {
    return markup::Text("AidStencilTitle_Cpp");
}

}  // namespace tamborelle::pages
