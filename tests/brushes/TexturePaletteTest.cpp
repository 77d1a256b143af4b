// The texture palette: lazy textures, selection and replacement with their
// notices, listeners, and the exchange of papers with a page both ways.
#include <gtest/gtest.h>

#include "brushes/TexturePalette.h"

namespace tamborelle {
namespace {

// Checks the arguments of each notice as it arrives, a null origin and flag 0, and counts it, so a
// test can compare the count after each step.
struct CountingListener : TexturePaletteChangeNotificationParticipant {
    int calls = 0;
    void TexturePaletteChanged(TexturePaletteChangeNotificationParticipant* origin, TexturePalette&,
                               int flag) override {
        EXPECT_EQ(origin, nullptr);
        EXPECT_EQ(flag, 0);
        ++calls;
    }
};

// The id comes back through the second argument of GetBuiltInPaperId; the wrapper turns it into a
// value that fits inside an expectation.
Uuid Paper(int number) {
    Uuid id;
    PaperTexture::GetBuiltInPaperId(number, id);
    return id;
}

TEST(TexturePalette, SelectsOnlyBuiltTexturesAndNotifiesOnChange) {
    auto palette = TexturePalette::Create();
    auto listener = std::make_shared<CountingListener>();
    palette->AddListener(listener);
    // The second add of the same listener must make no second entry: the count of 1 below, and the
    // silence after a single RemoveListener, depend on it.
    palette->AddListener(listener);
    ASSERT_EQ(palette->Records().size(), 3u);
    EXPECT_EQ(palette->Records()[0].PaperId, Paper(21));
    EXPECT_EQ(palette->Records()[1].PaperId, Paper(30));
    EXPECT_EQ(palette->Records()[2].PaperId, Paper(10));
    EXPECT_TRUE(palette->Textures().empty());

    // No textures exist yet, so this selection is dropped and the index stays 0.
    palette->Select(1);
    EXPECT_EQ(palette->SelectedIndex(), 0u);
    palette->RebuildTextures();
    ASSERT_EQ(palette->Textures().size(), 3u);
    EXPECT_EQ(palette->Textures()[2]->GetPaperId(), Paper(10));
    palette->Select(1);
    // Selecting the index already selected raises no notice; only the step from 0 to 1 counts.
    palette->Select(1);
    EXPECT_EQ(palette->SelectedIndex(), 1u);
    EXPECT_EQ(listener->calls, 1) << "one listener entry, one change";

    palette->RemoveListener(listener);
    palette->Select(2);
    EXPECT_EQ(listener->calls, 1);
}

TEST(TexturePalette, ReplaceAndResetDeletedPaper) {
    auto palette = TexturePalette::Create();
    auto listener = std::make_shared<CountingListener>();
    palette->AddListener(listener);
    palette->RebuildTextures();
    auto texture = PaperTexture::Create();
    texture->UpdateParams([](PaperParams& edited) { edited.Scale = 3; });
    texture->SetPaperId(Paper(7));
    // With three slots the valid indices are 0 to 2, so index 3 is ignored without a notice.
    palette->Replace(3, texture);
    EXPECT_EQ(listener->calls, 0);
    // Slot 2 takes the texture itself, and its record takes the texture's parameters: scale 3 and
    // the id of paper 7.
    palette->Replace(2, texture);
    EXPECT_EQ(palette->Textures()[2], texture);
    EXPECT_EQ(palette->Records()[2].Scale, 3.0f);
    EXPECT_EQ(listener->calls, 1);

    // No slot holds paper 39, so nothing changes and nobody is notified.
    palette->ResetDeletedPaper(Paper(39));
    EXPECT_EQ(listener->calls, 1);
    palette->ResetDeletedPaper(Paper(7));
    // The slot that held paper 7 gets a texture of paper 2.
    EXPECT_EQ(palette->Textures()[2]->GetPaperId(), Paper(2));
    EXPECT_EQ(palette->Records()[2].PaperId, Paper(7)) << "records are not changed";
    EXPECT_EQ(listener->calls, 2);
}

TEST(TexturePalette, PapersGoToThePageAndComeBack) {
    auto palette = TexturePalette::Create();
    auto listener = std::make_shared<CountingListener>();
    palette->AddListener(listener);

    // Scales 1, 2, 3 and 4 tell the entries apart: page[0] lands in record 1 and page[1] in record
    // 2, while the other two find no record.
    std::vector<PaperParams> page(4);
    for (int k = 0; k < 4; ++k) {
        page[static_cast<std::size_t>(k)].Scale = 1.0f + static_cast<float>(k);
    }
    palette->SetPaperParams(page);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(palette->Records()[0].PaperId, Paper(21)) << "record 0 never comes from the page";
    EXPECT_EQ(palette->Records()[1].Scale, 1.0f);
    EXPECT_EQ(palette->Records()[2].Scale, 2.0f);
    // An empty list changes nothing and sends no notice, so these two calls raise the count only
    // from 1 to 2.
    palette->SetPaperParams({});
    palette->SetPaperParams(std::vector<PaperParams>(5));  // n is 3 here, so this one copies
    EXPECT_EQ(listener->calls, 2);

    // The viewer hands the page an empty list: it must come back with the
    // palette's papers, so the page keeps them.
    palette->SetPaperParams(page);
    std::vector<PaperParams> handed;
    // Record 0 is left out, so handed[0] is record 1. SetPaperParams shifts by the same one place,
    // which is why the other palette ends with equal records at equal indices.
    palette->AppendPaperParams(handed);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_TRUE(handed[0] == palette->Records()[1]);
    EXPECT_TRUE(handed[1] == palette->Records()[2]);
    auto other = TexturePalette::Create();
    other->SetPaperParams(handed);
    EXPECT_TRUE(other->Records()[1] == palette->Records()[1]);
    EXPECT_TRUE(other->Records()[2] == palette->Records()[2]);
}

TEST(TexturePaletteTest, TexturesMadeBeforeAnotherPagesPapersFollowTheirRecords) {
    auto palette = TexturePalette::Create();
    palette->RebuildTextures();
    // Held across the change so that object identity can be compared, not just equal parameters.
    const std::shared_ptr<PaperTexture> canvas = palette->Textures()[1];
    std::vector<PaperParams> page(2);
    page[0].Scale = 3.0f;
    page[1].Intensity = 2.0f;
    palette->SetPaperParams(page);
    EXPECT_EQ(palette->Textures()[1], canvas) << "the texture painted with stays the same object";
    EXPECT_TRUE(palette->Textures()[1]->GetPaperParams() == palette->Records()[1]);
    EXPECT_TRUE(palette->Textures()[2]->GetPaperParams() == palette->Records()[2]);
    EXPECT_FLOAT_EQ(canvas->GetPaperParams().Scale, 3.0f);
    // Slot 0 must not pick up page[0]; a copy that forgot the shift by one would show here.
    EXPECT_FALSE(palette->Textures()[0]->GetPaperParams() == page[0]);
}

}  // namespace
}  // namespace tamborelle
