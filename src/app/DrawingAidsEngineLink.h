// The drawing-aid settings popups' way into the program: the viewer's current
// journal and page (their records through the journal's setters, under its
// lock), the viewer's switches of the mask shape, stencil and symmetry, the
// overlays' notices; and the four popups made by name and installed in their
// main page hosts.
#pragma once

#include <memory>

#include "pages/settings/DrawingAidsLink.h"

namespace tamborelle {

class Journal;
class MainPage;
class TamborelleDocument;

class DrawingAidsEngineLink final : public pages::DrawingAidsEngine {
  public:
    std::shared_ptr<pages::DrawingAidPage> CurrentPage() override;
    // A page of that journal (the tests' way to a page).
    static std::shared_ptr<pages::DrawingAidPage> PageOf(std::shared_ptr<Journal> journal,
                                                         std::shared_ptr<TamborelleDocument> page);
    double WindowHeight() override;
    void NotifySettingsChanged(pages::DrawingAid aid) override;
    void RefreshControls(pages::DrawingAid aid) override;
    bool IsOn(pages::AidSwitch which) override;
    void Toggle(pages::AidSwitch which) override;
    void SetSymmetryKind(std::int32_t kind) override;
};

// The four popups, each made by its runtime class name (over the program's
// link) and installed in its main page host, which owns it.
void InstallDrawingAidPages(MainPage& mainPage);

}  // namespace tamborelle
