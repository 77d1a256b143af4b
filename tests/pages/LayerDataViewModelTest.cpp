// The layer list models over a page of layers in memory: the list is the
// stack top first; the models made for new and copied layers; the refresh
// after an edit keeps the list equal to the stack whatever happened to it
// (layers gone, added or moved since the list was built), and a busy page
// changes nothing; change notices only on real changes.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>

#include "FakeLayersEngine.h"
#include "pages/PagesTestApp.h"
#include "pages/layers/LayerDataViewModel.h"
#include "pages/layers/LayerThumbnails.h"

namespace tamborelle::pages::test {
namespace {

// The tests build a view model over a page held in memory, change that page directly and then
// compare the palette's entries with it. The page keeps its layers bottom first while the palette
// lists them top first, so index 0 of one is the last index of the other. The page is shared with
// the model, which lets a test edit the stack, its pictures or its busy flag behind a list that is
// already built. TestCoreApp comes first in each test, before any model is made.
std::vector<std::uint64_t> ListedIds(const LayerDataViewModel& model) {
    std::vector<std::uint64_t> ids;
    for (const auto* entry : model.LayersPalette().Items()) {
        ids.push_back(entry->LayerID());
    }
    return ids;
}

// The input is bottom first and the palette top first, so layers[0] is read back at At(2) and
// layers[2] at At(0). Each of the three layers differs from the others in one value, which shows a
// value landing on the wrong entry.
TEST(LayerDataViewModelTest, ListsThePageTopFirstWithEveryValue) {
    TestCoreApp();
    auto layers = Layers({1, 2, 3});
    layers[0].visible = false;
    layers[1].blendMode = 65;
    layers[2].opacity = 0.25f;
    auto page = std::make_shared<FakePage>(layers);
    LayerDataViewModel model(page);
    // An assert, because the At calls below need the three entries to exist.
    ASSERT_TRUE(model.Filled());
    ASSERT_EQ(ListedIds(model), (std::vector<std::uint64_t>{3, 2, 1}));
    const auto* top = model.LayersPalette().At(0);
    EXPECT_EQ(top->Title(), QStringLiteral("L3"));
    EXPECT_FLOAT_EQ(top->LayerOpacity(), 0.25f);
    EXPECT_EQ(model.LayersPalette().At(1)->LayerBlendMode(), 65u);
    EXPECT_FALSE(model.LayersPalette().At(2)->Visible());
    // Entries filled from the page carry a fully transparent colour, unlike the default layer
    // model, which gets QColor(1, 1, 1, 255).
    EXPECT_EQ(top->ColorIdentifier(), QColor(0, 0, 0, 0));
    // The address ends in the layer's id before the gen number. The number itself is left open, so
    // the test does not depend on how many pictures were published before it.
    EXPECT_TRUE(top->Image().toString().startsWith(QStringLiteral("image://engine/layer/7/3?gen=")))
        << top->Image().toString().toStdString();
    EXPECT_NE(top->Image(), model.LayersPalette().At(1)->Image());
}

// Asking for the default layer makes a new model at each call and leaves the palette alone: two
// calls give two objects with the same title, and the size is still 0 at the end.
TEST(LayerDataViewModelTest, WithoutAPageTheListIsEmptyAndTheDefaultLayerIsLayerOne) {
    TestCoreApp();
    LayerDataViewModel model(std::make_shared<NoPage>());
    EXPECT_EQ(model.LayersPalette().Size(), 0u);
    auto* first = model.GetDefaultLayer();
    auto* second = model.GetDefaultLayer();
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Title(), QStringLiteral("Layer 1"));
    EXPECT_EQ(second->Title(), first->Title());
    EXPECT_EQ(first->ColorIdentifier(), QColor(1, 1, 1, 255));
    EXPECT_EQ(model.LayersPalette().Size(), 0u);
}

TEST(LayerDataViewModelTest, MadeAndClonedModelsCarryTheirValues) {
    TestCoreApp();
    LayerDataViewModel model(std::make_shared<FakePage>(Layers({1})));
    // The flag, opacity, blend mode and colour are unlike those of a plain layer, so a value the
    // clone failed to take over would show.
    auto* made = model.MakeLayerModel(4, QStringLiteral("Ink"), QColor(1, 2, 3), false, 0.5, 7,
                                      QUrl(QStringLiteral("image://engine/layer/7/4?gen=1")));
    EXPECT_FALSE(made->Visible());
    // 0.5 is exact in both double and float, so plain equality holds here without a tolerance.
    EXPECT_EQ(made->LayerOpacity(), 0.5f);
    EXPECT_EQ(made->LayerID(), 4u);
    // The clone takes the new id and copies the rest. Its picture address is the source's too, so
    // it still ends in 4 although the clone's id is 9.
    auto* clone = model.CloneLayerModel(9, *made);
    EXPECT_EQ(clone->LayerID(), 9u);
    EXPECT_FALSE(clone->Visible());
    EXPECT_EQ(clone->Title(), made->Title());
    EXPECT_EQ(clone->Image(), made->Image());
    EXPECT_EQ(clone->ColorIdentifier(), made->ColorIdentifier());
    EXPECT_EQ(clone->LayerBlendMode(), 7u);
    EXPECT_EQ(clone->LayerOpacity(), 0.5f);
    EXPECT_EQ(made->LayerID(), 4u) << "the source was changed";
    // Making and cloning do not insert anything: the one entry is the page's own layer.
    EXPECT_EQ(model.LayersPalette().Size(), 1u);
}

// Each case changes the page (bottom-first ids 1, 2, 3 at the start) behind
// the list, then refreshes with one layer's id and a new picture.
TEST(LayerDataViewModelTest, RefreshBringsTheListInLineWithTheStack) {
    TestCoreApp();
    struct Case {
        const char* name;
        std::function<void(FakePage&)> change;
        // The id handed to the refresh. It may belong to a kept layer, to one just added (4), or
        // to no layer at all (99).
        std::uint64_t refreshed;
        std::vector<std::uint64_t> listed;
    };
    const Case cases[] = {
        {"the middle layer deleted, the top one refreshed",
         [](FakePage& p) { p.layers_.erase(p.layers_.begin() + 1); },
         3,
         {3, 1}},
        {"an id no entry has: the deleted layer's entry still goes",
         [](FakePage& p) { p.layers_.erase(p.layers_.begin()); },
         99,
         {3, 2}},
        {"a layer added between the top and the middle keeps both neighbours",
         [](FakePage& p) { p.AddAt(2); },
         3,
         {3, 4, 2, 1}},
        {"a layer added on top", [](FakePage& p) { p.AddAt(3); }, 4, {4, 3, 2, 1}},
        {"the bottom layer moved to the top",
         [](FakePage& p) { std::rotate(p.layers_.begin(), p.layers_.begin() + 1, p.layers_.end()); },
         1,
         {1, 3, 2}},
        {"two deleted and one added",
         [](FakePage& p) {
             // Erasing the first two takes away ids 1 and 2 and leaves 3. AddAt(0) then puts the
             // new layer 4 beneath it, so top first the list must read 3, 4.
             p.layers_.erase(p.layers_.begin(), p.layers_.begin() + 2);
             p.AddAt(0);
         },
         3,
         {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = std::make_shared<FakePage>(Layers({1, 2, 3}));
        // Built before the change, so the list is out of date when the refresh starts.
        LayerDataViewModel model(page);
        // The entries by id before the refresh. The pointers are only compared later and never
        // followed, since an entry whose layer is gone may no longer exist.
        std::map<std::uint64_t, LayerDataModel*> before;
        for (auto* entry : model.LayersPalette().Items()) {
            before[entry->LayerID()] = entry;
        }
        c.change(*page);
        // No entry has this address beforehand, so finding it afterwards marks the entry the
        // refresh touched.
        const QUrl picture(QStringLiteral("image://engine/layer/7/x?gen=999"));
        model.RefreshLayerThumbnail(c.refreshed, picture);
        // The list is checked against the page and also against the written expectation, so a
        // change that did not do to the page what the case describes is noticed as well.
        EXPECT_EQ(ListedIds(model), page->IdsTopFirst());
        EXPECT_EQ(ListedIds(model), c.listed);
        for (auto* entry : model.LayersPalette().Items()) {
            const bool refreshed = entry->LayerID() == c.refreshed;
            // The picture must be on the refreshed entry and on no other. With id 99 no listed
            // entry matches, so none may have it.
            EXPECT_EQ(entry->Image() == picture, refreshed) << "layer " << entry->LayerID();
            if (before.count(entry->LayerID()) != 0) {
                // Entries of layers that stay must be the same objects, not equal copies, because
                // a row shows its model by pointer.
                EXPECT_EQ(before[entry->LayerID()], entry) << "an existing entry was replaced";
            }
        }
    }
}

// The page has lost layer 1 and a new picture is offered, so both halves of a refresh have
// something to do. While the page is busy neither may happen: the list still shows 1 and the top
// picture keeps its address.
TEST(LayerDataViewModelTest, RefreshWhileThePageIsSavingChangesNothing) {
    TestCoreApp();
    auto page = std::make_shared<FakePage>(Layers({1, 2, 3}));
    LayerDataViewModel model(page);
    const QUrl image = model.LayersPalette().At(0)->Image();
    page->layers_.erase(page->layers_.begin());
    // Set after the model is built; a page busy from the start would give an empty list with
    // nothing to keep.
    page->busy_ = true;
    model.RefreshLayerThumbnail(3, QUrl(QStringLiteral("image://engine/layer/7/3?gen=999")));
    EXPECT_EQ(ListedIds(model), (std::vector<std::uint64_t>{3, 2, 1}));
    EXPECT_EQ(model.LayersPalette().At(0)->Image(), image);
}

// Building over a busy page is not an error. Fill reports false as long as the page is busy and
// can be called again; the first call after that fills the list and returns true.
TEST(LayerDataViewModelTest, ABusyPageGivesAnEmptyListThatFillsWhenReady) {
    TestCoreApp();
    auto page = std::make_shared<FakePage>(Layers({1, 2}));
    page->busy_ = true;
    LayerDataViewModel model(page);
    EXPECT_FALSE(model.Filled());
    EXPECT_EQ(model.LayersPalette().Size(), 0u);
    EXPECT_FALSE(model.Fill());
    page->busy_ = false;
    EXPECT_TRUE(model.Fill());
    EXPECT_EQ(ListedIds(model), (std::vector<std::uint64_t>{2, 1}));
}

TEST(LayerDataViewModelTest, AnUnchangedPictureKeepsItsAddressAndAChangedOneGetsANewOne) {
    TestCoreApp();
    // The second argument, 31, is the page part of the "31/2" key decoded below. Addresses
    // elsewhere in these tests carry 7, which keeps their pictures apart from these.
    auto page = std::make_shared<FakePage>(Layers({1, 2}), 31);
    // The view model is a temporary and is gone after this statement, so the address compared
    // below must be remembered outside any one model.
    const QUrl first = LayerDataViewModel(page).LayersPalette().At(0)->Image();
    // The count covers earlier pictures too, so only differences from this value mean something.
    const std::uint64_t published = LayerThumbnails::PublishedCount();
    EXPECT_EQ(LayerDataViewModel(page).LayersPalette().At(0)->Image(), first);
    EXPECT_EQ(LayerThumbnails::PublishedCount(), published) << "a picture was made again";
    // Index 1 is the top layer, id 2, which the list shows at position 0.
    page->layers_[1].thumbnail = NewPicture(99);
    EXPECT_NE(LayerDataViewModel(page).LayersPalette().At(0)->Image(), first);
    // One more, not two: the unchanged bottom layer is not published again when the list is
    // rebuilt.
    EXPECT_EQ(LayerThumbnails::PublishedCount(), published + 1);
    const QImage none = LayerThumbnails::Decode(QStringLiteral("31/2"));
    EXPECT_TRUE(none.isNull()) << "a one-byte fake picture is no PNG";
    // A layer part that is no number gives a null image as well, not a failure.
    EXPECT_TRUE(LayerThumbnails::Decode(QStringLiteral("31/x")).isNull());
}

TEST(LayerDataModelTest, NotifiesOnlyRealChanges) {
    TestCoreApp();
    LayerDataModel model;
    model.SetTitle(QStringLiteral("Sky"));
    // The spy starts after the first title is set, so that change is not counted.
    QSignalSpy changed(&model, &LayerDataModel::propertyChanged);
    model.SetTitle(QStringLiteral("Sky"));
    // Full opacity and visible are what a new model already holds, so setting them must stay
    // silent.
    model.SetLayerOpacity(1.0f);
    model.SetVisible(true);
    EXPECT_EQ(changed.count(), 0);
    model.SetTitle(QStringLiteral("Sea"));
    ASSERT_EQ(changed.count(), 1);
    // The signal's first argument is the name of the property that changed.
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("Title"));
    model.SetLayerBlendMode(3);
    model.SetImage(QUrl(QStringLiteral("image://engine/layer/1/1?gen=2")));
    // An assert, since the two lines below read the second and third notice.
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(1).at(0).toString(), QStringLiteral("LayerBlendMode"));
    EXPECT_EQ(changed.at(2).at(0).toString(), QStringLiteral("Image"));
}

}  // namespace
}  // namespace tamborelle::pages::test
