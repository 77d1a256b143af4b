// The layers editor's way into the program: the viewer's current journal and
// page as a page session (journal operations and the layer bridges, each
// ending a pending multi-step tool first where the bridges do), the
// notices, the layout preference, and the editor's host in the main page.
// LayersEditorHost is the editor the main page installs: the editor with the
// keys the main page routes to its popup.
#pragma once

#include <memory>

#include "app/MainPage.h"
#include "pages/layers/LayersEditorPopup.h"
#include "pages/layers/LayersEngine.h"

namespace tamborelle {

class GPUContext;
class Journal;
class TamborelleDocument;

class LayersEngineLink final : public pages::LayersEngine {
  public:
    explicit LayersEngineLink(MainPage& mainPage) : mainPage_(mainPage) {}

    std::shared_ptr<pages::LayerPageSession> CurrentPage() override;
    // A session over that journal and page (the tests' way to a page); its
    // thumbnails are drawn with context, else with the viewer's device.
    static std::shared_ptr<pages::LayerPageSession> SessionOf(std::shared_ptr<Journal> journal,
                                                              std::shared_ptr<TamborelleDocument> page,
                                                              std::shared_ptr<GPUContext> context = nullptr);
    void RequestRedraw() override;
    void NotifyPageEdited() override;
    void NotifyOverlaysOfLayerChange() override;
    bool LayersPaletteIsVerbose() override;
    void SetLayersPaletteIsVerbose(bool verbose) override;
    double WindowHeight() override;
    double IconPaletteWidth() override;
    void RepositionEditor() override;
    void CloseEditor() override;
    void SetEditorShown(bool shown) override;
    void ClearCurrentLayer() override;
    void FillCurrentLayerWithCurrentColor() override;
    bool PreserveTransparency() override;
    void SetPreserveTransparency(bool on) override;

  private:
    MainPage& mainPage_;
};

class LayersEditorHost final : public pages::LayersEditorPopup, public PopupKeyReceiver {
  public:
    explicit LayersEditorHost(pages::LayersEngine& engine) : LayersEditorPopup(engine) {}
    void HandlePopupKey(const platform::AcceleratorKeyRecord& key) override {
        HandleKeyDown({key.virtualKey, key.alt, key.control, key.shift});
    }
};

}  // namespace tamborelle
