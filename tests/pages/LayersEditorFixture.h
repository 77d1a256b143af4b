// A layers editor opened over a page of layers in memory, with what the
// tests read of its list.
#pragma once

#include <memory>
#include <vector>

#include "FakeLayersEngine.h"
#include "pages/PagesTestApp.h"
#include "pages/layers/LayersEditorPopup.h"

namespace tamborelle::pages::test {

struct Editor {
    explicit Editor(std::vector<FakeLayer> layers)
        : page((TestCoreApp(), std::make_shared<FakePage>(std::move(layers)))), engine(page) {
        popup.NotifyLoaded();
    }
    // The listed layer ids, top first.
    std::vector<std::uint64_t> Listed() const {
        std::vector<std::uint64_t> ids;
        for (const auto* entry : popup.DefaultLayersViewModel()->LayersPalette().Items()) {
            ids.push_back(entry->LayerID());
        }
        return ids;
    }
    LayerDataModel* Entry(int i) const {
        return popup.DefaultLayersViewModel()->LayersPalette().At(static_cast<std::size_t>(i));
    }
    // A click on the row at list position i.
    void Select(int i) { popup.LayersListView()->userSelect(i); }

    std::shared_ptr<FakePage> page;
    FakeLayersEngine engine;
    LayersEditorPopup popup{engine};
};

}  // namespace tamborelle::pages::test
