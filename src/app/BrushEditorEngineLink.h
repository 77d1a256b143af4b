// The brush editor's way into the program: the brush controls' link (the
// current brush tool's preset and the notice after a change), the tool's type
// and preset list, the viewer's texture palette and the stroke preview's
// background. BrushEditorHost is the editor in the main page's host, taking
// the keys the main page routes to it.
#pragma once

#include <functional>

#include "app/MainPage.h"
#include "app/StartupContent.h"
#include "pages/brush/BaseBrushEditorPopup.h"
#include "pages/brush/BrushEditorLink.h"

namespace tamborelle {

// windowHeight: the window's height now (the editor is as tall as the window);
// content: the preset store and tools the preset files go through.
pages::BrushEditorLink MakeBrushEditorEngineLink(std::function<double()> windowHeight,
                                                 std::function<StartupContent*()> content);

class BrushEditorHost final : public pages::BaseBrushEditorPopup, public PopupKeyReceiver {
  public:
    explicit BrushEditorHost(pages::BrushEditorLink link) : BaseBrushEditorPopup(std::move(link)) {}
    void HandlePopupKey(const platform::AcceleratorKeyRecord& key) override {
        HandleKey({key.virtualKey, key.alt, key.control, key.shift});
    }
};

}  // namespace tamborelle
