// The pages' data bindings held against their QML on the offscreen platform:
// each bound list shows the vector its page's path reads and follows it, each
// row reads its item once; the video title, the swatches' "+" mark and the
// layer thumbnails follow what they are bound to; the new-journal popup's
// empty name is the proposed one, and the root handlers that do nothing
// leave every element as it was.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../FakeLayersEngine.h"
#include "markup/ElementStates.h"
#include "markup/ObservableVector.h"
#include "pages/PageTypes.h"
#include "pages/PagesTestApp.h"
#include "pages/about/AboutPopup.h"
#include "pages/about/FeatureVideoItem.h"
#include "pages/brush/BaseBrushEditorPopup.h"
#include "pages/brush/PaperTextureEditorPopup.h"
#include "pages/brush/PictureListItem.h"
#include "pages/color/ColorSwatchModels.h"
#include "pages/color/ColorSwatchPaletteView.h"
#include "pages/journal/AddJournalPopup.h"
#include "pages/journal/InfoJournalPopup.h"
#include "pages/journal/SelectCoverPopup.h"
#include "pages/layers/LayerDataModel.h"
#include "pages/layers/LayerItemViewer.h"
#include "pages/tutorial/TutorialGrid.h"

namespace tamborelle::pages::test {
namespace {

using Vector = markup::ObservableVector<QObject*>;

// A page's QML shown in a window of its own, loaded as its host loads it.
class ShownPage {
  public:
    // The order matters: the QML is loaded and its item put into the window before NotifyLoaded
    // runs, so the page's loading code finds its elements already made. A failed load is not fatal
    // here, so a test must check Loaded() before it looks for items.
    ShownPage(markup::PageBase& page, QQmlEngine& engine) : page_(page) {
        window_.resize(700, 900);
        loaded_ = page.InitializeComponent(engine);
        // Copied out as a plain string so that a failed assertion can stream it.
        errors_ = page.LoadErrors().toStdString();
        // The cast gives null both for missing content and for content that is no visual item, and
        // then nothing is attached.
        if (auto* content = qobject_cast<QQuickItem*>(page.Content())) {
            content->setParentItem(window_.contentItem());
        }
        page.NotifyLoaded();
        window_.show();
    }
    // Undoes the constructor: the page is told it is unloaded while its item still sits in the
    // window, and the item is then detached before the window goes. The page is held by reference,
    // so it must be declared before its ShownPage and outlive it.
    ~ShownPage() {
        page_.NotifyUnloaded();
        if (auto* content = qobject_cast<QQuickItem*>(page_.Content())) {
            content->setParentItem(nullptr);
        }
        window_.releaseResources();
    }
    bool Loaded() const { return loaded_; }
    const std::string& Errors() const { return errors_; }
    // Searches the QObject children of the loaded content by object name, at any depth, and gives
    // null when nothing was loaded or nothing has that name. For what lies inside a row use
    // FindItem, which follows the visual tree instead.
    QQuickItem* Item(const QString& name) const {
        return page_.Content() != nullptr ? page_.Content()->findChild<QQuickItem*>(name) : nullptr;
    }

  private:
    markup::PageBase& page_;
    QQuickWindow window_;
    bool loaded_ = false;
    std::string errors_;
};

// The row item the view shows for index (null while none is made).
QQuickItem* RowOf(QQuickItem& view, int index) {
    // The call goes by method name through the meta-object, as the view's class is not part of
    // Qt's public C++ API. A view without such a method leaves the result null. The row belongs to
    // the view, which may drop it on scrolling or removal, so fetch it again after either.
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(&view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
    return row;
}

// ListView.Contain: scrolls just enough to show the row.
constexpr int kContain = 4;

// The item of that name at or below item, through the visual children.
QQuickItem* FindItem(QQuickItem& item, const QString& name) {
    // Depth first with the item itself tested first, so of several items with one name the first
    // in visual order is returned.
    if (item.objectName() == name) {
        return &item;
    }
    for (QQuickItem* child : item.childItems()) {
        if (QQuickItem* found = FindItem(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

int CountOf(const QQuickItem& view) {
    // A view without a count property reads as 0 here, the same as an empty list.
    return view.property("count").toInt();
}

// Every property of every element state of a page, by element and property name.
std::map<std::string, QVariant> ElementSnapshot(const markup::PageBase& page) {
    // Keyed "element.property" in a sorted map, so two snapshots can be compared whole. Element
    // names must differ within a page, because two equal names would share their keys and the
    // later state would overwrite the earlier.
    std::map<std::string, QVariant> values;
    for (const markup::ElementState* state : page.findChildren<markup::ElementState*>()) {
        const QMetaObject* meta = state->metaObject();
        // Property indexes count the inherited ones first, so starting at QObject's own count
        // skips objectName and begins with what the element state classes declare.
        for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            values[state->objectName().toStdString() + "." + meta->property(i).name()] =
                meta->property(i).read(state);
        }
    }
    return values;
}

// Each test gets a fresh QML engine, while the application is shared by reference. Pages are
// locals of the test body and so are gone before the engine is.
class PageBindingTablesQmlTest : public ::testing::Test {
  protected:
    // The page types must be registered before any page of the test loads its QML.
    PageBindingTablesQmlTest() : app_(tamborelle::pages::TestGuiApp()) { RegisterPageTypes(engine_); }
    ~PageBindingTablesQmlTest() override {
        // Plain event processing leaves deleteLater() objects waiting when no event loop is
        // running, so their deletion is sent explicitly. This happens in the destructor's body,
        // while the engine those objects may still need is alive.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QGuiApplication& app_;
    QQmlEngine engine_;
};

// One bound list: the page, its list, the path from the page to the vector
// the list shows, and whether a row reads its item's Title.
struct ListBinding {
    // Only the label that SCOPED_TRACE prints, to tell which table row failed.
    const char* page;
    // A factory and not an instance, so that each table row works on a page of its own, even where
    // several rows use the same class.
    std::function<std::unique_ptr<markup::PageBase>()> make;
    std::function<markup::ListState*(markup::PageBase&)> list;
    // Property names followed from the page: each but the last yields a QObject, the last yields
    // the list model itself.
    std::vector<const char*> path;
};

template <typename Page>
std::function<markup::ListState*(markup::PageBase&)> ListOf(markup::ListState* (Page::*list)() const) {
    // The downcast is unchecked, so the accessor given here must belong to the class that the same
    // table row's factory makes.
    return [list](markup::PageBase& page) { return (static_cast<Page&>(page).*list)(); };
}

TEST_F(PageBindingTablesQmlTest, EachBoundListShowsItsPathsVectorFollowsItAndReadsItsRowsOnce) {
    const ListBinding bindings[] = {
        {"tutorials",
         [] { return std::make_unique<TutorialGrid>(); },
         ListOf(&TutorialGrid::TutorialListView),
         {"DefaultTutorialViewModel", "TutorialData"}},
        {"covers",
         [] { return std::make_unique<SelectCoverPopup>(); },
         ListOf(&SelectCoverPopup::CoverListView),
         {"GetCoverDataViewModel", "GetCoverDataCollection"}},
        {"paper editor's papers",
         [] { return std::make_unique<PaperTextureEditorPopup>(); },
         ListOf(&PaperTextureEditorPopup::PaperTextureGridView),
         {"DefaultPaperTextureViewModel", "PaperTextureData"}},
        {"journal's papers",
         [] { return std::make_unique<InfoJournalPopup>(); },
         ListOf(&InfoJournalPopup::PaperListView),
         {"DefaultPaperTextureViewModel", "PaperTextureData"}},
        {"brush editor's papers",
         [] { return std::make_unique<BaseBrushEditorPopup>(); },
         ListOf(&BaseBrushEditorPopup::PaperList),
         {"DefaultPaperTextureViewModel", "PaperTextureData"}},
        {"brush editor's shapes",
         [] { return std::make_unique<BaseBrushEditorPopup>(); },
         ListOf(&BaseBrushEditorPopup::ShapeList),
         {"DefaultBrushShapeViewModel", "BrushShapeData"}},
        {"brush editor's tips",
         [] { return std::make_unique<BaseBrushEditorPopup>(); },
         ListOf(&BaseBrushEditorPopup::TipList),
         {"DefaultImageTipViewModel", "ImageTipData"}},
    };
    for (const ListBinding& binding : bindings) {
        SCOPED_TRACE(binding.page);
        const std::unique_ptr<markup::PageBase> page = binding.make();
        // Declared after the page and so destroyed before it, at the end of each round of the
        // loop.
        const ShownPage shown(*page, engine_);
        ASSERT_TRUE(shown.Loaded()) << shown.Errors();
        // The path from the page, as the bindings read it.
        QObject* at = page.get();
        // Stops one short of the end: with a path of two names only the first is followed here,
        // and the second is read below as the vector. The page is already shown, which matters
        // because the tutorial page has no view model while hidden.
        for (std::size_t i = 0; i + 1 < binding.path.size(); ++i) {
            at = at->property(binding.path[i]).value<QObject*>();
            ASSERT_NE(at, nullptr) << binding.path[i] << " is null on a shown page";
        }
        auto* vector = dynamic_cast<Vector*>(at->property(binding.path.back()).value<QAbstractItemModel*>());
        ASSERT_NE(vector, nullptr) << binding.path.back();
        markup::ListState* list = binding.list(*page);
        // Compares addresses, not contents: an equal copy of the vector would show the same rows
        // now but would not follow later changes.
        EXPECT_EQ(list->model(), vector) << "the list shows another vector than its path reads";
        QQuickItem* view = shown.Item(list->objectName());
        ASSERT_NE(view, nullptr) << list->objectName().toStdString() << " has no view";
        // Taken before the append, so it serves as the old count and as the index of the new row:
        // with 13 items the appended one is row 13 and the count becomes 14.
        const int listed = static_cast<int>(vector->Size());
        // The view may take up its model some event rounds later, so the count is polled for up to
        // five seconds instead of being read once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return CountOf(*view) == listed; }, 5000))
            << CountOf(*view) << " rows for " << listed << " items";

        // The view follows the vector: an appended item gets a row of its own.
        auto* added = new PictureListItem(QUrl(), vector);
        added->SetTitle(QStringLiteral("Appended"));
        vector->Append(added);
        ASSERT_TRUE(QTest::qWaitFor([&] { return CountOf(*view) == listed + 1; }, 5000));
        // A view makes rows only around its visible part, so without scrolling the last row of a
        // long list might not exist and itemAtIndex would give null.
        QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, listed), Q_ARG(int, kContain));
        QQuickItem* row = nullptr;
        // The assignment inside the condition keeps the row found by the last poll for the checks
        // that follow.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (row = RowOf(*view, listed)) != nullptr; }, 5000));
        EXPECT_EQ(row->property("text").toString().toStdString(), "Appended");

        // One-time: a renamed item keeps the title its row showed.
        added->SetTitle(QStringLiteral("Renamed"));
        // Gives a queued update the chance to arrive, so that the unchanged text below means
        // something.
        QCoreApplication::processEvents();
        EXPECT_EQ(row->property("text").toString().toStdString(), "Appended");
        // The appended item goes with its row before the vector does.
        vector->RemoveAt(static_cast<std::size_t>(listed));
        // Removing the item does not delete it, so the test does, and only once the vector no
        // longer lists it.
        delete added;
        // Lets the view settle on the old count before the page is taken down. The row pointer
        // must not be used from here on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return CountOf(*view) == listed; }, 5000));
    }
}

TEST_F(PageBindingTablesQmlTest, AHiddenTutorialPageHasNoViewModelAndItsListNoVector) {
    TutorialGrid page;
    {
        // The inner scope ends the showing: its closing brace runs NotifyUnloaded while the page
        // itself lives on for the checks after it.
        const ShownPage shown(page, engine_);
        ASSERT_TRUE(shown.Loaded()) << shown.Errors();
        ASSERT_NE(page.DefaultTutorialViewModel(), nullptr);
        QQuickItem* view = shown.Item(QStringLiteral("TutorialListView"));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return CountOf(*view) == 13; }, 5000)) << CountOf(*view);
    }
    // Read through the meta-object by name, the way a binding would see it.
    EXPECT_EQ(page.property("DefaultTutorialViewModel").value<QObject*>(), nullptr);
    EXPECT_EQ(page.TutorialListView()->model(), nullptr) << "a hidden page's list follows no vector";
}

TEST_F(PageBindingTablesQmlTest, TheVideoTitleFollowsItsPropertyAndNothingElse) {
    FeatureVideoItem page;
    const ShownPage shown(page, engine_);
    ASSERT_TRUE(shown.Loaded()) << shown.Errors();
    QQuickItem* title = shown.Item(QStringLiteral("TitleTextBlock"));
    ASSERT_NE(title, nullptr);
    // Set by property name here and through the C++ setter further down, so both ways of changing
    // the title are tried.
    page.setProperty("VideoTitle", QStringLiteral("Layers"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return title->property("text") == QStringLiteral("Layers"); }, 2000));
    // Another property's change leaves the title; so does setting the same title.
    page.setObjectName(QStringLiteral("Renamed"));
    page.SetVideoTitle(QStringLiteral("Layers"));
    QCoreApplication::processEvents();
    EXPECT_EQ(title->property("text"), QStringLiteral("Layers"));
    // A null string must clear the text and not leave the old title standing.
    page.SetVideoTitle(QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return title->property("text").toString().isEmpty(); }, 2000));
}

TEST_F(PageBindingTablesQmlTest, TheLastColourFlagLoadsAndUnloadsTheAddIconAndOtherChangesDoNothing) {
    auto link = std::make_shared<ColorPagesLink>();
    // Two swatches are supplied, yet the model counts three: Red is 0, Blue is 1 and the Add
    // Swatch entry comes last at 2.
    link->swatches = [] {
        return std::vector<SwatchEntry>{{QColor(200, 10, 10), QStringLiteral("Red")},
                                        {QColor(10, 10, 200), QStringLiteral("Blue")}};
    };
    ColorSwatchPaletteView page;
    page.SetLink(link);
    const ShownPage shown(page, engine_);
    ASSERT_TRUE(shown.Loaded()) << shown.Errors();
    ColorSwatchViewModel* swatches = page.DefaultColorSwatchViewModel();
    ASSERT_NE(swatches, nullptr);
    ASSERT_EQ(swatches->Count(), 3u);
    QQuickItem* grid = shown.Item(QStringLiteral("SwatchGridView"));
    ASSERT_NE(grid, nullptr);
    // Asks whether the icon exists in the tile, not whether it is visible, since the flag loads
    // and unloads it. A tile that is not there also answers false.
    const auto marked = [&](int index) {
        QQuickItem* tile = RowOf(*grid, index);
        return tile != nullptr && FindItem(*tile, QStringLiteral("AddIcon")) != nullptr;
    };
    // Waiting for tile 2 to exist keeps a missing last tile from passing as one without the mark.
    const auto shows = [&](bool first, bool last) {
        return QTest::qWaitFor(
            [&] { return RowOf(*grid, 2) != nullptr && marked(0) == first && marked(2) == last; }, 3000);
    };
    EXPECT_TRUE(shows(false, true)) << "only Add Swatch carries the mark";
    swatches->At(0)->SetIsLastColor(true);
    EXPECT_TRUE(shows(true, true)) << "true loads the mark";
    swatches->At(2)->SetIsLastColor(false);
    EXPECT_TRUE(shows(true, false)) << "false unloads it";
    // Red, a name and a position are no binding's source: the mark and the fill stay.
    QQuickItem* tile = RowOf(*grid, 1);
    ASSERT_NE(tile, nullptr);
    // The tile's first visual child carries the fill colour, so a change in the order of the
    // tile's children would break this check.
    const QVariant fill = tile->childItems().front()->property("color");
    swatches->At(1)->SetRed(7);
    swatches->At(1)->SetName(QStringLiteral("Other"));
    swatches->At(1)->SetPosition(9);
    QCoreApplication::processEvents();
    EXPECT_FALSE(marked(1));
    EXPECT_EQ(tile->childItems().front()->property("color"), fill);
}

TEST_F(PageBindingTablesQmlTest, AThumbnailSourceSetAfterTheFirstShowingIsStoredInTheLayersModel) {
    FakeLayersEngine engine(std::make_shared<FakePage>(Layers({1})));
    engine.verbose_ = false;
    // The least a row needs of its host. It is declared before the row, which refers to it, and so
    // outlives it.
    struct Host final : LayerRowHost {
        bool IsExpanded() const override { return false; }
        void UpdateCommandStates() override {}
    } host;
    LayerItemViewer row(engine, host);
    // Three different addresses, so that each check tells which write reached the model. No QML is
    // loaded in this test; the image and brush element states are driven directly.
    const QUrl first(QStringLiteral("image://engine/layer/1"));
    const QUrl set(QStringLiteral("image://engine/layer/2"));
    const QUrl brush(QStringLiteral("image://engine/layer/3"));
    LayerDataModel model(first);
    row.SetDefaultLayerModel(&model);
    row.LayerThumbnailImage()->setSource(set);
    EXPECT_EQ(model.Image(), first) << "before the first showing nothing goes back";
    // Showing copies the model's image into both elements, replacing the source set above, and
    // from then on a new source is stored in the model.
    row.ShowImage();
    EXPECT_EQ(row.LayerThumbnailImage()->source(), first);
    EXPECT_EQ(row.LayerThumbnailBrush()->source(), first);
    EXPECT_EQ(model.Image(), first);
    row.LayerThumbnailImage()->setSource(set);
    EXPECT_EQ(model.Image(), set);
    row.LayerThumbnailBrush()->setSource(brush);
    EXPECT_EQ(model.Image(), brush) << "the brush writes back on its own";
    // Another property of the image is no new source.
    row.LayerThumbnailImage()->setVisible(false);
    EXPECT_EQ(model.Image(), brush);
    // A recycled row writes nothing back.
    row.ClearContent();
    // Had clearing the row written its source back, the model would no longer hold the brush's
    // address.
    EXPECT_EQ(model.Image(), brush);
}

TEST_F(PageBindingTablesQmlTest, AnEmptyJournalNameIsTheProposedOneTheBoxShows) {
    auto link = std::make_shared<JournalPagesLink>();
    std::vector<QString> created;
    // Records the names in order of creation. The list is captured by reference and declared
    // before the page, so it outlives any click.
    link->createJournal = [&](const QString& name, int) { created.push_back(name); };
    AddJournalPopup page;
    page.SetLink(link);
    // Set before the page is shown, together with the link, so the box has its proposal from the
    // start.
    page.SetDefaultJournalName(QStringLiteral("Journal 7"));
    const ShownPage shown(page, engine_);
    ASSERT_TRUE(shown.Loaded()) << shown.Errors();
    QQuickItem* box = shown.Item(QStringLiteral("JournalNameTextBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->property("placeholderText"), QStringLiteral("Journal 7"));
    // The proposal is only a placeholder and the typed text stays empty, so the name created below
    // can only come from the fallback.
    EXPECT_TRUE(box->property("text").toString().isEmpty());
    // The click's handler runs to its end inside this call, which is why the result can be checked
    // without waiting.
    page.CreateJournalButton()->userClick();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created.front(), QStringLiteral("Journal 7"));
}

TEST_F(PageBindingTablesQmlTest, TheRootHandlersThatDoNothingLeaveEveryElementAsItWas) {
    AddJournalPopup journal;
    // Loaded without a ShownPage, whose constructor would call NotifyLoaded before the first
    // snapshot could be taken.
    ASSERT_TRUE(journal.InitializeComponent(engine_)) << journal.LoadErrors().toStdString();
    const auto before = ElementSnapshot(journal);
    // Guards the comparisons below: two empty snapshots would be equal and prove nothing.
    ASSERT_GT(before.size(), 10u);
    journal.NotifyLoaded();
    EXPECT_EQ(ElementSnapshot(journal), before) << "the new-journal popup's loading";
    journal.NotifyUnloaded();
    EXPECT_EQ(ElementSnapshot(journal), before) << "the new-journal popup's unloading";

    auto link = std::make_shared<AboutLink>();
    link->windowHeight = [] { return 700.0; };
    AboutPopup about;
    about.SetLink(link);
    ASSERT_TRUE(about.InitializeComponent(engine_)) << about.LoadErrors().toStdString();
    about.NotifyLoaded();
    // Taken after loading, not before it: for this popup only the unloading is held to change
    // nothing.
    const auto loaded = ElementSnapshot(about);
    about.NotifyUnloaded();
    EXPECT_EQ(ElementSnapshot(about), loaded) << "the about popup's unloading";
}

}  // namespace
}  // namespace tamborelle::pages::test
