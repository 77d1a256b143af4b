/*
 * Ties runtime class names to functions that build the object, and hands that table to the
 * markup's type registry. Most rows use one template that default-constructs the class; view
 * models whose constructors want an argument get small functions that pass null or a stand-alone
 * callback, and the two share pages bring their own Make. RegisterPageMakers walks the table
 * inside the initialiser of a function-local static, so later calls skip the loop.
 */
#include "pages/PageMakers.h"

#include "markup/TypeRegistry.h"
#include "pages/about/AboutPopup.h"
#include "pages/about/BusyScreenUserControl.h"
#include "pages/about/FeatureVideoItem.h"
#include "pages/about/KeyboardShortcutsPopup.h"
#include "pages/brush/BaseBrushEditorPopup.h"
#include "pages/brush/BrushControl.h"
#include "pages/brush/BrushShapeList.h"
#include "pages/brush/ImageTipList.h"
#include "pages/brush/PaperTextureEditorPopup.h"
#include "pages/brush/PaperTextureList.h"
#include "pages/color/BucketToolPopup.h"
#include "pages/color/ColorEditorPopup.h"
#include "pages/color/ColorSwatchModels.h"
#include "pages/color/ColorSwatchPaletteView.h"
#include "pages/journal/AddJournalPopup.h"
#include "pages/journal/CoverTable.h"
#include "pages/journal/InfoDevicePopup.h"
#include "pages/journal/InfoJournalPopup.h"
#include "pages/journal/InfoPagePopup.h"
#include "pages/journal/InsufficientHardwareUserControl.h"
#include "pages/journal/PageSelection.h"
#include "pages/journal/SelectCoverPopup.h"
#include "pages/layers/LayerDataModel.h"
#include "pages/layers/LayerDataViewModel.h"
#include "pages/settings/AppSettingsPopup.h"
#include "pages/settings/FillToolOptionsPopup.h"
#include "pages/settings/LeashSettingsPopup.h"
#include "pages/settings/SelectionControlsPopup.h"
#include "pages/settings/SmoothingSettingsPopup.h"
#include "pages/settings/TransformSettingsPopup.h"
#include "pages/share/SharePages.h"
#include "pages/tutorial/TutorialGrid.h"
#include "pages/tutorial/TutorialModels.h"

namespace tamborelle::pages {

namespace {

// Each instantiation is an ordinary function whose address fits a table row. T must convert to
// QObject* and be constructible without arguments; a class whose constructor gains a required
// parameter stops compiling here and needs a maker of its own, like those below.
template <typename T>
QObject* NewPlain() {
    // No parent is passed, so no QObject tree deletes the object: whoever calls the maker has to
    // take it over.
    return new T();
}

// The view models as a page makes them before it has its program: empty.
QObject* NewColorSwatchViewModel() {
    return new ColorSwatchViewModel(nullptr);
}
QObject* NewImageTipViewModel() {
    return new ImageTipViewModel(nullptr);
}
QObject* NewPaperTextureViewModel() {
    return new PaperTextureViewModel(nullptr);
}
QObject* NewLayerDataViewModel() {
    return new LayerDataViewModel(nullptr);
}
QObject* NewPageViewModel() {
    return new PageViewModel(nullptr);
}
// The constructor takes a lookup from a key to a text. This one answers every key with an empty
// QString, so the view model holds a callable function rather than none.
QObject* NewTutorialViewModel() {
    return new TutorialViewModel([](const std::string&) { return QString(); });
}

// One row: the name a caller asks for and the function that answers it.
struct PageMaker {
    const char16_t* name;
    markup::XamlActivator make;
};

// Pages sit directly under Tamborelle, models under Tamborelle.Data and view models under
// Tamborelle.ViewModels. The string is not derived from the C++ type, so renaming a class does not
// rename its row. BrushShapeViewModel and CoverDataViewModel use the template because they can be
// built without arguments.
constexpr PageMaker kPageMakers[] = {
    {u"Tamborelle.AboutPopup", &NewPlain<AboutPopup>},
    {u"Tamborelle.AddJournalPopup", &NewPlain<AddJournalPopup>},
    {u"Tamborelle.AppSettingsPopup", &NewPlain<AppSettingsPopup>},
    {u"Tamborelle.BaseBrushEditorPopup", &NewPlain<BaseBrushEditorPopup>},
    {u"Tamborelle.BrushControl", &NewPlain<BrushControl>},
    {u"Tamborelle.BucketToolPopup", &NewPlain<BucketToolPopup>},
    {u"Tamborelle.BusyScreenUserControl", &NewPlain<BusyScreenUserControl>},
    {u"Tamborelle.ColdLaunchShareTargetPage", &ColdLaunchShareTargetPage::Make},
    {u"Tamborelle.ColorEditorPopup", &NewPlain<ColorEditorPopup>},
    {u"Tamborelle.ColorSwatchPaletteView", &NewPlain<ColorSwatchPaletteView>},
    {u"Tamborelle.FeatureVideoItem", &NewPlain<FeatureVideoItem>},
    {u"Tamborelle.InfoDevicePopup", &NewPlain<InfoDevicePopup>},
    {u"Tamborelle.InfoJournalPopup", &NewPlain<InfoJournalPopup>},
    {u"Tamborelle.InfoPagePopup", &NewPlain<InfoPagePopup>},
    {u"Tamborelle.InsufficientHardwareUserControl", &NewPlain<InsufficientHardwareUserControl>},
    {u"Tamborelle.KeyboardShortcutsPopup", &NewPlain<KeyboardShortcutsPopup>},
    {u"Tamborelle.LeashSettingsPopup", &NewPlain<LeashSettingsPopup>},
    {u"Tamborelle.MagicEraserPopup", &NewPlain<MagicEraserPopup>},
    {u"Tamborelle.MagicWandToolPopup", &NewPlain<MagicWandToolPopup>},
    {u"Tamborelle.PageSelectionAppBar", &NewPlain<PageSelectionAppBar>},
    {u"Tamborelle.PageSelectionItemViewer", &NewPlain<PageSelectionItemViewer>},
    {u"Tamborelle.PaperTextureEditorPopup", &NewPlain<PaperTextureEditorPopup>},
    {u"Tamborelle.SelectCoverPopup", &NewPlain<SelectCoverPopup>},
    {u"Tamborelle.SelectionControlsPopup", &NewPlain<SelectionControlsPopup>},
    {u"Tamborelle.ShareTargetPage", &ShareTargetPage::Make},
    {u"Tamborelle.SmoothingSettingsPopup", &NewPlain<SmoothingSettingsPopup>},
    {u"Tamborelle.TransformSettingsPopup", &NewPlain<TransformSettingsPopup>},
    {u"Tamborelle.TutorialGrid", &NewPlain<TutorialGrid>},
    {u"Tamborelle.Data.BrushShapeModel", &NewPlain<BrushShapeModel>},
    {u"Tamborelle.Data.ColorSwatchModel", &NewPlain<ColorSwatchModel>},
    {u"Tamborelle.Data.CoverDataModel", &NewPlain<CoverDataModel>},
    {u"Tamborelle.Data.ImageTipModel", &NewPlain<ImageTipModel>},
    {u"Tamborelle.Data.LayerDataModel", &NewPlain<LayerDataModel>},
    {u"Tamborelle.Data.PageDataModel", &NewPlain<PageDataModel>},
    {u"Tamborelle.Data.PageSelectionDataModel", &NewPlain<PageSelectionDataModel>},
    {u"Tamborelle.Data.PaperTextureDataModel", &NewPlain<PaperTextureDataModel>},
    {u"Tamborelle.Data.TutorialModel", &NewPlain<TutorialModel>},
    {u"Tamborelle.ViewModels.BrushShapeViewModel", &NewPlain<BrushShapeViewModel>},
    {u"Tamborelle.ViewModels.ColorSwatchViewModel", &NewColorSwatchViewModel},
    {u"Tamborelle.ViewModels.CoverDataViewModel", &NewPlain<CoverDataViewModel>},
    {u"Tamborelle.ViewModels.ImageTipViewModel", &NewImageTipViewModel},
    {u"Tamborelle.ViewModels.LayerDataViewModel", &NewLayerDataViewModel},
    {u"Tamborelle.ViewModels.PageViewModel", &NewPageViewModel},
    {u"Tamborelle.ViewModels.PaperTextureViewModel", &NewPaperTextureViewModel},
    {u"Tamborelle.ViewModels.TutorialViewModel", &NewTutorialViewModel},
};

}  // namespace

void RegisterPageMakers() {
    // The language runs this initialiser once even when several threads arrive together; the
    // others wait for it to finish. Were it to throw, the static would stay uninitialised and the
    // next call would run the whole loop again.
    static const bool registered = [] {
        for (const PageMaker& maker : kPageMakers) {
            // Without a length, fromUtf16 reads up to the terminating zero, so a name has to be a
            // null-terminated literal.
            markup::SetRuntimeClassMaker(QString::fromUtf16(maker.name), maker.make);
        }
        return true;
    }();
    (void)registered;
}

}  // namespace tamborelle::pages
