/*
 * Registers functions that make the program's pages, so that they can be activated by class name.
 * Layer pages are built over the engine link of the current main page and come out null while
 * there is none; drawing-aid pages share one link that lives as long as the process. The brush
 * editor asks a replaceable source for its link at the moment it is made, so a source set later
 * does not change an editor that already exists.
 */
#include "app/ProgramMakers.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <utility>
#include <vector>

#include "app/BrushEditorEngineLink.h"
#include "app/DrawingAidsEngineLink.h"
#include "app/LayersEngineLink.h"
#include "app/MainPage.h"
#include "markup/PageBase.h"
#include "markup/TypeRegistry.h"
#include "pages/PageMakers.h"
#include "pages/layers/InfoLayerPopup.h"
#include "pages/layers/LayerItemViewer.h"
#include "pages/layers/LayersEditorPopup.h"
#include "pages/settings/FrisketSettingsPopup.h"
#include "pages/settings/GridSettingsPopup.h"
#include "pages/settings/StencilSettingsPopup.h"
#include "pages/settings/SymmetrySettingsPopup.h"

namespace tamborelle {

namespace {

// The layers of the main page's current page (null before there is a main page).
pages::LayersEngine* ProgramLayersEngine() {
    MainPage* page = MainPage::Current();
    if (page == nullptr) {
        return nullptr;
    }
    // One link per main page, kept for the process (pages made over it may outlive a test's page).
    static std::vector<std::pair<MainPage*, std::unique_ptr<LayersEngineLink>>> links;
    // Only the newest entry is compared: with main page A and then B, the list holds two links and
    // B's answers. The links sit behind unique_ptr, so growing the vector does not move one that a
    // page already refers to.
    if (links.empty() || links.back().first != page) {
        links.emplace_back(page, std::make_unique<LayersEngineLink>(*page));
    }
    return links.back().second.get();
}

// Needs no main page, so drawing-aid pages can be made before there is one.
pages::DrawingAidsEngine& ProgramDrawingAids() {
    static DrawingAidsEngineLink link;
    return link;
}

// A layer row outside the layers editor.
struct LoneLayerRowHost final : pages::LayerRowHost {
    bool IsExpanded() const override { return false; }
    void UpdateCommandStates() override {}
};

// Page must be constructible from a LayersEngine&. Each instantiation is a plain function, which
// is what the registry is given.
template <typename Page>
QObject* NewLayerPage() {
    pages::LayersEngine* engine = ProgramLayersEngine();
    return engine != nullptr ? new Page(*engine) : nullptr;
}

QObject* NewLayerRow() {
    // Static, so the host outlives the rows made over it.
    static LoneLayerRowHost host;
    pages::LayersEngine* engine = ProgramLayersEngine();
    return engine != nullptr ? new pages::LayerItemViewer(*engine, host) : nullptr;
}

template <typename Page>
QObject* NewAidPage() {
    return new Page(ProgramDrawingAids());
}

// The one place the source is kept: SetBrushEditorLinkSource writes through this reference and
// NewBrushEditor reads through it. Being a local static, it is ready on first use, whichever of
// the two comes first.
std::function<pages::BrushEditorLink()>& BrushEditorLinkSource() {
    static std::function<pages::BrushEditorLink()> source;
    return source;
}

QObject* NewBrushEditor() {
    const auto& source = BrushEditorLinkSource();
    // An empty std::function throws when called, so it is tested first and a default link stands
    // in.
    return new BrushEditorHost(source ? source() : pages::BrushEditorLink{});
}

// The start-up screen alone, from the markup the main page shows it with.
QObject* NewExtendedSplash() {
    return new markup::PageBase(QStringLiteral("ExtendedSplash"), nullptr,
                                QUrl(QStringLiteral("qrc:/tamborelle/ExtendedSplash.qml")));
}

}  // namespace

void RegisterProgramMakers() {
    pages::RegisterPageMakers();
    markup::SetRuntimeClassMaker(u"Tamborelle.MainPage", &MainPage::Make);
    markup::SetRuntimeClassMaker(u"Tamborelle.ExtendedSplash", &NewExtendedSplash);
    markup::SetRuntimeClassMaker(u"Tamborelle.LayersEditorPopup", &NewLayerPage<LayersEditorHost>);
    markup::SetRuntimeClassMaker(u"Tamborelle.InfoLayerPopup", &NewLayerPage<pages::InfoLayerPopup>);
    markup::SetRuntimeClassMaker(u"Tamborelle.LayerItemViewer", &NewLayerRow);
    markup::SetRuntimeClassMaker(u"Tamborelle.FrisketSettingsPopup",
                                 &NewAidPage<pages::FrisketSettingsPopup>);
    markup::SetRuntimeClassMaker(u"Tamborelle.StencilSettingsPopup",
                                 &NewAidPage<pages::StencilSettingsPopup>);
    markup::SetRuntimeClassMaker(u"Tamborelle.SymmetrySettingsPopup",
                                 &NewAidPage<pages::SymmetrySettingsPopup>);
    markup::SetRuntimeClassMaker(u"Tamborelle.GridSettingsPopup", &NewAidPage<pages::GridSettingsPopup>);
    markup::SetRuntimeClassMaker(u"Tamborelle.BaseBrushEditorPopup", &NewBrushEditor);
}

void SetBrushEditorLinkSource(std::function<pages::BrushEditorLink()> source) {
    BrushEditorLinkSource() = std::move(source);
}

}  // namespace tamborelle
