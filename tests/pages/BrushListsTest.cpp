// The shape, tip and paper lists over fresh tip and paper registries: the
// five profiles in order, the circle tip and the registered tips with the
// preset's marked, every registered paper with the given paper's place, the
// lists as snapshots, the previews made once per texture and dropped with
// it, the property-change rule of their entries, and the journal
// information's paper list.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <filesystem>
#include <memory>
#include <vector>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "brushes/PaperTexture.h"
#include "brushes/TextureBuilder.h"
#include "brushes/TextureRegistry.h"
#include "gpu/GPUCPUTexture2D.h"
#include "markup/ElementStates.h"
#include "pages/PagesTestApp.h"
#include "pages/brush/BrushShapeList.h"
#include "pages/brush/ImageTipList.h"
#include "pages/brush/PaperTextureList.h"
#include "pages/brush/TexturePreviews.h"
#include "pages/journal/InfoJournalPopup.h"

namespace tamborelle::pages {
namespace {

// Sets bytes 0 and 15 and leaves the other fourteen zero. Identifier order in the lists is decided
// by byte 0 first and by byte 15 on a tie, so IdOf(3) comes before IdOf(9, 1), which comes before
// IdOf(9, 2).
Uuid IdOf(std::uint8_t first, std::uint8_t last = 0) {
    Uuid id{};
    id.data[0] = first;
    id.data[15] = last;
    return id;
}

// Builds an unregistered paper with one byte per pixel; a test still has to pass it to AddPaper
// before a list can show it.
std::shared_ptr<GPUCPUTexture2D> Paper(const Uuid& id, std::int32_t width = 32, std::int32_t height = 32,
                                       std::u16string name = u"Grain") {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The cast wraps at 256, and the identifier's first byte shifts the pattern so that papers
        // with different first bytes differ in their pixels. For IdOf(7), pixel 3 is 28 and pixel
        // 40 is 287 - 256 = 31.
        pixels[i] = static_cast<std::uint8_t>(i * 7 + id.data[0]);
    }
    return TextureBuilder::MakePaper(std::move(pixels), width, height, std::move(name), id);
}

// Builds an unregistered tip whose pixels all hold 200. The default size is not square, so a
// swapped width and height would show in a title.
std::shared_ptr<GPUCPUTexture2D> Tip(const Uuid& id, std::int32_t width = 12, std::int32_t height = 5,
                                     std::u16string name = u"Tip") {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 200);
    return TextureBuilder::MakeTip(pixels, width, height, std::move(name), id);
}

// The registries and the kept previews are shared by the whole process, so the fixture empties
// them before and after each test. Counts such as "two previews" or "three papers" depend on that.
class BrushListsTest : public ::testing::Test {
  protected:
    BrushListsTest() {
        TestCoreApp();
        Reset();
    }
    ~BrushListsTest() override { Reset(); }
    static void Reset() {
        TipRegistry().ResetForTests();
        PaperRegistry().ResetForTests();
        ForgetTexturePreviewsForTests();
    }
    // ASSERT_TRUE returns from this helper alone, not from the test that called it: after a
    // refused insertion the test is marked as failed but runs on. The macro also requires the
    // helper to return void.
    static void AddPaper(const std::shared_ptr<GPUCPUTexture2D>& paper) {
        ASSERT_TRUE(PaperRegistry().Insert(paper->Identifier(), RegisteredTexture::Of(paper)));
    }
    static void AddTip(const std::shared_ptr<GPUCPUTexture2D>& tip) {
        ASSERT_TRUE(TipRegistry().Insert(tip->Identifier(), RegisteredTexture::Of(tip)));
    }
    // Makes a paper setting that names an identifier without registering any texture for it. That
    // lets the tests ask for papers the registry does not hold, such as IdOf(99).
    static std::shared_ptr<PaperTexture> PaperNamed(const Uuid& id) {
        auto paper = PaperTexture::Create();
        paper->UpdateParams([&](PaperParams& p) { p.PaperId = id; });
        return paper;
    }
};

TEST_F(BrushListsTest, TheShapeListHoldsTheFiveProfilesInOrderWithTheirTitlesAndPictures) {
    BrushShapeViewModel shapes;
    const char* files[] = {"linear.png", "pointy.png", "gaussian.png", "dull.png", "medium.png"};
    const char* titles[] = {"Linear", "Pointy", "Gaussian", "Dull", "Medium"};
    // An ASSERT rather than an EXPECT, because the loop below reads five entries and must not run
    // on a shorter list.
    ASSERT_EQ(shapes.BrushShapeData()->Size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const BrushShapeModel* shape = shapes.At(i);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->Position(), static_cast<int>(i));
        EXPECT_EQ(shape->Title(), QString::fromLatin1(titles[i]));
        // Compares the end of the path alone, since the folder before imageassets depends on where
        // the tests run. toLocalFile is empty for a URL that is not a file, so this also proves
        // the picture is a local file.
        EXPECT_TRUE(shape->Image().toLocalFile().endsWith(QStringLiteral("imageassets/BrushShapes/") +
                                                          QString::fromLatin1(files[i])))
            << shape->Image().toString().toStdString();
    }
    // A list that was given no preset has no current shape.
    EXPECT_EQ(shapes.GetBrushShapeModel(), nullptr);
}

TEST_F(BrushListsTest, ASetterNotifiesOnlyARealChangeWithThePropertysName) {
    PaperTextureDataModel paper;
    ImageTipModel tip;
    // One setter call and the property name it should raise. The model is held as a plain QObject
    // so that paper and tip entries fit in one table.
    struct Case {
        const char* what;
        std::function<void()> set;
        QObject* model;
        QString raised;  // empty: nothing
    };
    const QUrl picture(QStringLiteral("image://engine/paper/a?gen=1"));
    // The order of the rows matters: all of them act on the same two models, and a "same value"
    // row is a repeat only because the row before it stored that value. Moving or removing a row
    // changes what the next one tests.
    const Case cases[] = {
        {"a new title", [&] { paper.SetTitle(QStringLiteral("Grain")); }, &paper, QStringLiteral("Title")},
        {"the same title in another string",
         [&] { paper.SetTitle(QString::fromStdU16String(u"Grain")); },
         &paper,
         {}},
        {"one more character", [&] { paper.SetTitle(QStringLiteral("Grains")); }, &paper,
         QStringLiteral("Title")},
        {"a new position", [&] { paper.SetPosition(3); }, &paper, QStringLiteral("Position")},
        {"the same position", [&] { paper.SetPosition(3); }, &paper, {}},
        {"a picture", [&] { paper.SetImage(picture); }, &paper, QStringLiteral("Image")},
        {"the same picture", [&] { paper.SetImage(picture); }, &paper, {}},
        {"another picture", [&] { paper.SetImage(QUrl(QStringLiteral("image://engine/paper/a?gen=2"))); },
         &paper, QStringLiteral("Image")},
        {"a paper identifier", [&] { paper.SetPaperTextureGUID(IdOf(4)); }, &paper,
         QStringLiteral("PaperTextureID")},
        {"the same paper identifier", [&] { paper.SetPaperTextureGUID(IdOf(4)); }, &paper, {}},
        {"a tip identifier", [&] { tip.SetImageBrushTipGUID(IdOf(4)); }, &tip, QStringLiteral("ImageTipID")},
        {"the same tip identifier", [&] { tip.SetImageBrushTipGUID(IdOf(4)); }, &tip, {}},
        {"one byte changed", [&] { tip.SetImageBrushTipGUID(IdOf(4, 1)); }, &tip,
         QStringLiteral("ImageTipID")},
    };
    for (const Case& c : cases) {
        // A new spy for each row counts the signals of that row's setter alone. The text-based
        // SIGNAL form is needed because the model is known here only as a QObject.
        QSignalSpy spy(c.model, SIGNAL(PropertyChanged(QString)));
        c.set();
        if (c.raised.isEmpty()) {
            EXPECT_EQ(spy.count(), 0) << c.what;
        } else {
            ASSERT_EQ(spy.count(), 1) << c.what;
            EXPECT_EQ(spy.at(0).at(0).toString(), c.raised) << c.what;
        }
    }
}

TEST_F(BrushListsTest, TheTipListIsTheCircleTipThenTheRegisteredTipsByIdentifierBytes) {
    // The preset is left as constructed, and its tip then selects place 0, the circle tip.
    auto preset = std::make_shared<PaintSpec>();
    {
        // No tips installed: the circle tip alone, and it is current.
        ImageTipViewModel tips(preset);
        ASSERT_EQ(tips.ImageTipData()->Size(), 1u);
        EXPECT_EQ(tips.At(0)->Title(), QStringLiteral("Circle Tip"));
        EXPECT_EQ(tips.At(0)->ImageBrushTipGUID(), kNilUuid);
        EXPECT_EQ(tips.CurrentPosition(), 0);
        // The circle tip has a picture although the tip registry is empty at this point.
        EXPECT_FALSE(TexturePreviewImage(tips.At(0)->Image()).isNull());
    }
    // Registered in the reverse of the expected order, so that a list in insertion order would
    // fail. The places become circle tip 0, IdOf(3) 1, IdOf(9, 1) 2 and IdOf(9, 2) 3.
    AddTip(Tip(IdOf(9, 2), 256, 200, u"Grain"));
    AddTip(Tip(IdOf(9, 1)));
    AddTip(Tip(IdOf(3)));
    // Set before the list is built, so that the new list marks this tip, at place 3.
    preset->Shape()->SetTipId(IdOf(9, 2));
    ImageTipViewModel tips(preset);
    ASSERT_EQ(tips.ImageTipData()->Size(), 4u);
    EXPECT_EQ(tips.At(1)->ImageBrushTipGUID(), IdOf(3));
    EXPECT_EQ(tips.At(2)->ImageBrushTipGUID(), IdOf(9, 1));
    EXPECT_EQ(tips.At(3)->ImageBrushTipGUID(), IdOf(9, 2));
    // The title joins the texture's name with its width and then its height.
    EXPECT_EQ(tips.At(3)->Title(), QStringLiteral("Grain - 256 px x 200 px"));
    EXPECT_EQ(tips.At(3)->Position(), 3);
    EXPECT_EQ(tips.CurrentPosition(), 3);
    EXPECT_EQ(tips.GetImageTipModel(), tips.At(3));

    // A tip imported after the list was built is in the next list only.
    AddTip(Tip(IdOf(1)));
    EXPECT_EQ(tips.ImageTipData()->Size(), 4u);
    ImageTipViewModel fresh(preset);
    ASSERT_EQ(fresh.ImageTipData()->Size(), 5u);
    EXPECT_EQ(fresh.At(1)->ImageBrushTipGUID(), IdOf(1));
    // The preset still names IdOf(9, 2). The new IdOf(1) sorts in front of it, so its place moves
    // from 3 to 4.
    EXPECT_EQ(fresh.CurrentPosition(), 4);

    // An unregistered tip selects the circle tip; no preset gives no list.
    preset->Shape()->SetTipId(IdOf(77));
    EXPECT_EQ(ImageTipViewModel(preset).CurrentPosition(), 0);
    ImageTipViewModel none(nullptr);
    EXPECT_EQ(none.ImageTipData()->Size(), 0u);
    EXPECT_EQ(none.GetImageTipModel(), nullptr);
}

TEST_F(BrushListsTest, ThePaperListHoldsEveryPaperAndTheGivenPapersPlaceAsASnapshot) {
    Uuid fifteen;
    // Fills the identifier through its second argument. The places expected below require it to
    // sort between IdOf(7) and IdOf(240).
    PaperTexture::GetBuiltInPaperId(15, fifteen);
    // Inserted out of order on purpose: the list has to put IdOf(7) first and IdOf(240) last.
    AddPaper(Paper(IdOf(240)));
    AddPaper(Paper(fifteen, 64, 64, u"Fifteen"));
    AddPaper(Paper(IdOf(7), 64, 128, u"Laid"));
    const auto list = MakePaperTextureViewModel(PaperNamed(IdOf(7)));
    ASSERT_EQ(list->PaperTextureData()->Size(), 3u);
    EXPECT_EQ(list->At(0)->PaperTextureGUID(), IdOf(7));
    EXPECT_EQ(list->At(0)->Title(), QStringLiteral("Laid - 64 px x 128 px"));
    EXPECT_EQ(list->CurrentPosition(), 0);
    EXPECT_EQ(list->GetPaperTextureDataModel(), list->At(2));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list->At(i)->Position(), static_cast<int>(i));
        // The previews come out as 128 by 128 for papers of 64 x 128, 64 x 64 and 32 x 32 alike,
        // so the picture's size says nothing about the texture's.
        EXPECT_EQ(TexturePreviewImage(list->At(i)->Image()).size(), QSize(128, 128));
    }
    EXPECT_EQ(list->At(2)->PaperTextureGUID(), IdOf(240));

    // A nil identifier marks built-in paper 15; an unregistered paper leaves the first marked.
    const int fifteenAt = MakePaperTextureViewModel(PaperNamed(fifteen))->CurrentPosition();
    EXPECT_EQ(list->At(static_cast<std::size_t>(fifteenAt))->PaperTextureGUID(), fifteen);
    EXPECT_EQ(MakePaperTextureViewModel(PaperNamed(kNilUuid))->CurrentPosition(), fifteenAt);
    // Place 0 is ambiguous: it is also what IdOf(7), the first paper, gives. A caller cannot tell
    // an unregistered paper from the first one by the position.
    EXPECT_EQ(MakePaperTextureViewModel(PaperNamed(IdOf(99)))->CurrentPosition(), 0);
    EXPECT_EQ(MakePaperTextureViewModel(PaperNamed(IdOf(240)))->CurrentPosition(), 2);

    // Deleting a paper leaves the list made before as it was.
    PaperTexture::DeletePaper(IdOf(7));
    EXPECT_EQ(list->PaperTextureData()->Size(), 3u);
    EXPECT_EQ(list->At(0)->PaperTextureGUID(), IdOf(7));
    // IdOf(7) is now an unregistered name, yet the list is still made, with the two papers that
    // remain.
    EXPECT_EQ(MakePaperTextureViewModel(PaperNamed(IdOf(7)))->PaperTextureData()->Size(), 2u);

    // No paper: an empty list.
    const auto none = MakePaperTextureViewModel(nullptr);
    EXPECT_EQ(none->PaperTextureData()->Size(), 0u);
    EXPECT_EQ(none->CurrentPosition(), 0);
    EXPECT_EQ(none->GetPaperTextureDataModel(), nullptr);
}

TEST_F(BrushListsTest, APreviewIsMadeOncePerTextureAndGoesWithIt) {
    AddPaper(Paper(IdOf(1)));
    AddPaper(Paper(IdOf(2)));
    // Listing makes previews for both registered papers, not just the one whose URL is kept here,
    // which is why two are counted below.
    const QUrl first = MakePaperTextureViewModel(PaperNamed(IdOf(1)))->At(0)->Image();
    const QImage picture = TexturePreviewImage(first);
    ASSERT_FALSE(picture.isNull());
    // Covered parts show dark: the preview is inverted, and opaque.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 255);
    EXPECT_EQ(KeptTexturePreviews().count, 2u);

    // The list shows the picture's file.
    EXPECT_TRUE(std::filesystem::exists(first.toLocalFile().toStdString()));

    // The next list shows the very same picture: nothing is made again.
    const QUrl again = MakePaperTextureViewModel(PaperNamed(IdOf(1)))->At(0)->Image();
    // QImage copies that share their data have the same cacheKey, while an image rendered again
    // has a new one even with equal pixels. Equal keys therefore prove that the kept picture was
    // reused.
    EXPECT_EQ(TexturePreviewImage(again).cacheKey(), picture.cacheKey());
    EXPECT_EQ(KeptTexturePreviews().count, 2u);

    // A deleted paper's preview goes at the next listing.
    PaperTexture::DeletePaper(IdOf(1));
    // The list itself is not needed; making it is what drops the preview of the deleted paper.
    // Afterwards the old URL yields a null picture and its file is gone, while the preview of
    // IdOf(2) stays.
    MakePaperTextureViewModel(PaperNamed(IdOf(2)));
    EXPECT_EQ(KeptTexturePreviews().count, 1u);
    EXPECT_TRUE(TexturePreviewImage(first).isNull());
    EXPECT_FALSE(std::filesystem::exists(first.toLocalFile().toStdString()));
}

// The journal information lists every paper with the palette's selected;
// a click selects the clicked one and gives it to the blank pages; every
// click (even one outside the list) tells the engine the default paper
// follows; without a palette paper the list is empty and gives nothing.
TEST_F(BrushListsTest, TheJournalInformationGivesTheClickedPaperToTheBlankPages) {
    AddPaper(Paper(IdOf(240)));
    AddPaper(Paper(IdOf(7), 64, 128, u"Laid"));
    // The link's lambda captures this variable by reference, so setting it to null further down
    // changes what the popup reads at its next loading.
    std::shared_ptr<PaperTexture> selected = PaperNamed(IdOf(240));
    std::vector<Uuid> given;
    int notices = 0;
    // The least a journal handle needs: the popup only has to find that a journal is open.
    struct Journal final : JournalHandle {
        JournalFacts Facts() const override { return {}; }
    };
    auto link = std::make_shared<JournalPagesLink>();
    link->currentJournal = [] { return std::make_shared<Journal>(); };
    link->selectedPaper = [&] { return selected; };
    // Records each identifier given, while the notices are counted apart, because a click outside
    // the list must raise the second without the first.
    link->givePaperToBlankPages = [&](const Uuid& id) { given.push_back(id); };
    link->paperParamsChanged = [&] { ++notices; };
    markup::PopupHostState host{QStringLiteral("Host")};
    auto* info = new InfoJournalPopup(&host);
    info->SetLink(link);
    host.setPage(info);
    host.setIsOpen(true);
    // Loading builds the list from the link's selected paper, so the link has to be set before
    // this call.
    info->NotifyLoaded();
    ASSERT_NE(info->DefaultPaperTextureViewModel(), nullptr);
    ASSERT_EQ(info->PaperListView()->model()->rowCount(), 2);
    EXPECT_EQ(info->PaperListView()->selectedIndex(), 1) << "the palette's paper, second in id order";

    info->PaperListView()->userClickItem(0);
    EXPECT_EQ(info->PaperListView()->selectedIndex(), 0);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0], IdOf(7));
    EXPECT_EQ(notices, 1);
    // Called directly because the view has just two rows to click. The selection stays at 0 and
    // nothing is given, but the notice count still goes from 1 to 2.
    info->OnPaperClicked(5);
    EXPECT_EQ(given.size(), 1u) << "a place outside the list gives nothing";
    EXPECT_EQ(info->PaperListView()->selectedIndex(), 0);
    EXPECT_EQ(notices, 2);

    // Unloading drops the list, and the next loading reads the selected paper again, which is null
    // by then.
    info->NotifyUnloaded();
    EXPECT_EQ(info->DefaultPaperTextureViewModel(), nullptr);
    selected = nullptr;
    info->NotifyLoaded();
    EXPECT_EQ(info->PaperListView()->model()->rowCount(), 0);
    // An empty list has no selected row, so the index is -1 and not 0.
    EXPECT_EQ(info->PaperListView()->selectedIndex(), -1);
    // With no rows, place 0 is outside the list too: the given papers stay at one and the notices
    // reach three.
    info->OnPaperClicked(0);
    EXPECT_EQ(given.size(), 1u);
    EXPECT_EQ(notices, 3);
}

}  // namespace
}  // namespace tamborelle::pages
