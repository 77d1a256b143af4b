// Colour wells and the palette: the edit-mask protocol, current-well selection and the
// notifications that reach well and palette observers.
#include <gtest/gtest.h>

#include <vector>

#include "core/color/CPNotifier.h"
#include "core/color/ColorConversions.h"
#include "core/color/ColorPalette.h"

namespace tamborelle {
namespace {

// The well is kept as a bare pointer, so recording a call does not prolong the well's life. Tests
// compare it only by identity, while they hold the well themselves.
struct RecordingWellParticipant : ColorChangeNotificationParticipant {
    void ColorChanged(ColorChangeNotificationParticipant* source, const std::shared_ptr<ColorWell>& well,
                      int32_t flags) override {
        calls.push_back({source, well.get(), flags});
    }
    struct Call {
        ColorChangeNotificationParticipant* source;
        ColorWell* well;
        int32_t flags;
    };
    std::vector<Call> calls;
};

// The two vectors grow together, so equal indexes describe one notification for as long as a test
// clears both or neither.
struct RecordingPaletteParticipant : ColorPaletteChangeNotificationParticipant {
    void PaletteChanged(ColorPaletteChangeNotificationParticipant* source,
                        const std::shared_ptr<ColorPalette>& palette) override {
        sources.push_back(source);
        palettes.push_back(palette.get());
    }
    std::vector<ColorPaletteChangeNotificationParticipant*> sources;
    std::vector<ColorPalette*> palettes;
};

// Lightness 0 makes the colour black whatever its hue, yet the stored hue is 1 here, while well 0
// of a new palette holds hue 0. The previous colour starts equal to the current one, before any
// edit has begun.
TEST(ColorWellTest, NewWellIsBlackWithNoEdits) {
    const auto well = ColorWell::Create();
    EXPECT_EQ(well->GetEditMask(), 0);
    EXPECT_EQ(well->GetColor(), THSLColor(1, 0, 0));
    EXPECT_EQ(well->GetPreviousColor(), THSLColor(1, 0, 0));
    EXPECT_TRUE(well->GetName().empty());
}

// The mask has six bits in two groups, 1, 2, 4 and 8, 16, 32. Besides the single bits, the table
// grants 48 (16 and 32 together) and 63 (both groups). A kind is refused when one of its bits is
// already held, as 48 is over 32, or when the other group is in use, as 8 is over 1. 63 therefore
// needs an idle well, and 0, 3 and 64 are refused even there.
TEST(ColorWellTest, EditKindsOfOneGroupShareTheWellAndExcludeTheOtherGroup) {
    struct Case {
        int32_t held;
        uint32_t kind;
        bool granted;
    };
    const Case cases[] = {
        {1, 2, true},   {1, 4, true},   {1, 8, false},   {1, 48, false}, {1, 1, false},
        {1, 63, false}, {8, 16, true},  {8, 48, true},   {16, 32, true}, {16, 1, false},
        {6, 1, true},   {0, 48, true},  {0, 63, true},   {63, 1, false}, {0, 3, false},
        {0, 0, false},  {0, 64, false}, {32, 48, false}, {48, 4, false}, {7, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << c.held << " kind " << c.kind);
        const auto well = ColorWell::Create();
        // 63 has to be taken in one call: built bit by bit, the loop below would be refused at 8,
        // because 1, 2 and 4 would already be held.
        if (c.held == 63) {
            ASSERT_TRUE(well->TryBeginEdit(63));
        } else {
            // The held mask is built from single bits because a sum of bits is not always a kind
            // that is granted; 3, for one, is refused. Held 6 is reached by taking 2 and then 4.
            for (uint32_t bit = 1; bit < 64; bit <<= 1) {
                if ((static_cast<uint32_t>(c.held) & bit) != 0) {
                    ASSERT_TRUE(well->TryBeginEdit(bit));
                }
            }
        }
        ASSERT_EQ(well->GetEditMask(), c.held);
        EXPECT_EQ(well->TryBeginEdit(c.kind), c.granted);
        // A granted kind is added to the mask and a refused one leaves it as it was: 8 with 48
        // becomes 56, while 1 with 8 stays 1.
        EXPECT_EQ(well->GetEditMask(), c.granted ? c.held | static_cast<int32_t>(c.kind) : c.held);
    }
}

TEST(ColorWellTest, FirstEditCapturesThePreviousColourEvenWhenRefused) {
    const auto well = ColorWell::Create();
    const THSLColor red(0, 1, 0.5f);
    well->SetColor(red);
    // Kind 3 is refused, but the mask was 0 at the call, and that alone decides whether the
    // current colour is saved as the previous one.
    EXPECT_FALSE(well->TryBeginEdit(3));
    EXPECT_EQ(well->GetPreviousColor(), red);

    const THSLColor blue(2.0f / 3, 1, 0.5f);
    well->SetColor(blue);
    ASSERT_TRUE(well->TryBeginEdit(63));
    EXPECT_EQ(well->GetPreviousColor(), blue);
    // While an edit is in progress the previous colour stays that of the edit's start.
    well->SetColor(red);
    // The mask is 63 at this call, so the refused attempt must not save red over the blue taken at
    // the start of the edit.
    EXPECT_FALSE(well->TryBeginEdit(1));
    EXPECT_EQ(well->GetPreviousColor(), blue);

    // Back at mask 0, the next attempt counts as a new start and saves red, the colour set during
    // the edit that has just ended.
    well->ReleaseEdit(63);
    EXPECT_EQ(well->GetEditMask(), 0);
    EXPECT_TRUE(well->TryBeginEdit(1));
    EXPECT_EQ(well->GetPreviousColor(), red);
}

TEST(ColorWellTest, ReleaseClearsOnlyTheGivenKinds) {
    const auto well = ColorWell::Create();
    ASSERT_TRUE(well->TryBeginEdit(1));
    ASSERT_TRUE(well->TryBeginEdit(4));
    well->ReleaseEdit(1);
    EXPECT_EQ(well->GetEditMask(), 4);
    // Releasing no kinds is allowed and changes nothing.
    well->ReleaseEdit(0);
    EXPECT_EQ(well->GetEditMask(), 4);
    // Bit 4 alone still keeps the other group out. Once it is released the mask is 0 and 48 is
    // granted.
    EXPECT_FALSE(well->TryBeginEdit(8));
    well->ReleaseEdit(4);
    EXPECT_TRUE(well->TryBeginEdit(48));
}

TEST(ColorWellTest, ParticipantsAreListedOnceAndToldInOrder) {
    const auto well = ColorWell::Create();
    const auto first = std::make_shared<RecordingWellParticipant>();
    const auto second = std::make_shared<RecordingWellParticipant>();
    well->AddColorParticipant(first);
    well->AddColorParticipant(second);
    well->AddColorParticipant(first);
    // The source is handed on as it is and is not left out: the second participant is named as the
    // source and still receives its own call. Adding the first one twice must give it one call,
    // not two.
    well->NotifyColorChanged(second.get(), 7);
    ASSERT_EQ(first->calls.size(), 1u);
    EXPECT_EQ(first->calls[0].source, second.get());
    EXPECT_EQ(first->calls[0].well, well.get());
    EXPECT_EQ(first->calls[0].flags, 7);
    EXPECT_EQ(second->calls.size(), 1u);

    // Participants are matched by identity, so removing a new, equal-looking object leaves the
    // list alone.
    well->RemoveColorParticipant(std::make_shared<RecordingWellParticipant>());  // not listed
    well->RemoveColorParticipant(first);
    well->NotifyColorChanged(nullptr, 0);
    EXPECT_EQ(first->calls.size(), 1u);
    EXPECT_EQ(second->calls.size(), 2u);
}

TEST(ColorPaletteTest, NewPaletteHasTheFifteenDefaultWells) {
    const auto palette = ColorPalette::Create();
    ASSERT_EQ(palette->GetWellCount(), 15u);
    EXPECT_EQ(palette->GetCurrentWellIndex(), 0u);
    EXPECT_EQ(palette->GetWell(0)->GetColor(), THSLColor(0, 0, 0));
    EXPECT_EQ(palette->GetWell(14)->GetColor(), THSLColor(0.5f, 1, 0.5f));

    // The vector starts with one unrelated entry to show that the call replaces the contents;
    // appending would give 16 entries.
    std::vector<TRGBColor> colors{TRGBColor(9, 9, 9)};
    palette->GetWellColorsRGB(colors);
    ASSERT_EQ(colors.size(), 15u);
    for (size_t i = 0; i < colors.size(); ++i) {
        SCOPED_TRACE(i);
        const TRGBColor& expected = ColorPalette::DefaultPaletteColors[i];
        // The wells store HSL, so these values have been through a conversion and back and are
        // compared with a tolerance.
        EXPECT_NEAR(colors[i].red, expected.red, 1e-5f);
        EXPECT_NEAR(colors[i].green, expected.green, 1e-5f);
        EXPECT_NEAR(colors[i].blue, expected.blue, 1e-5f);
    }
    EXPECT_EQ(colors[0], TRGBColor(0, 0, 0));
}

TEST(ColorPaletteTest, SelectingAWellNotifiesUnlessRefused) {
    const auto palette = ColorPalette::Create();
    const auto participant = std::make_shared<RecordingPaletteParticipant>();
    palette->AddPaletteParticipant(participant);
    palette->AddPaletteParticipant(participant);  // listed once

    palette->SetCurrentWellIndex(3);
    EXPECT_EQ(palette->GetCurrentWellIndex(), 3u);
    ASSERT_EQ(participant->palettes.size(), 1u);
    EXPECT_EQ(participant->palettes[0], palette.get());
    // A change of selection made on the palette itself carries no source.
    EXPECT_EQ(participant->sources[0], nullptr);

    palette->SetCurrentWellIndex(3);   // already current
    // With 15 wells the last index is 14. An index past it is ignored, without a notification and
    // without being limited to 14.
    palette->SetCurrentWellIndex(15);  // out of range
    EXPECT_EQ(participant->palettes.size(), 1u);

    // The current well cannot change during an edit of it.
    ASSERT_TRUE(palette->GetWell(3)->TryBeginEdit(16));
    palette->SetCurrentWellIndex(5);
    EXPECT_EQ(palette->GetCurrentWellIndex(), 3u);
    EXPECT_EQ(participant->palettes.size(), 1u);
    // An edit of another well does not hold the selection.
    palette->GetWell(3)->ReleaseEdit(16);
    // The target well is fully held here, yet the selection moves, since only the mask of the well
    // being left is looked at.
    ASSERT_TRUE(palette->GetWell(5)->TryBeginEdit(63));
    palette->SetCurrentWellIndex(5);
    EXPECT_EQ(palette->GetCurrentWellIndex(), 5u);
    EXPECT_EQ(participant->palettes.size(), 2u);

    palette->RemovePaletteParticipant(std::make_shared<RecordingPaletteParticipant>());
    palette->RemovePaletteParticipant(participant);
    // The edit is released first so that the selection really can move to 0. Otherwise the refusal
    // would keep the count at 2 and the check would say nothing about the removal.
    palette->GetWell(5)->ReleaseEdit(63);
    palette->SetCurrentWellIndex(0);
    EXPECT_EQ(participant->palettes.size(), 2u);
}

// A well tells its own participants, and one of those is the palette's notifier, which passes the
// change on to the palette participants with the palette in place of the well. The original source
// is not passed on: they see null. Adding a participant to all wells twice still lists it once per
// well.
TEST(ColorPaletteTest, WellChangesReachThePaletteParticipantsThroughItsNotifier) {
    const auto palette = ColorPalette::Create();
    const auto paletteParticipant = std::make_shared<RecordingPaletteParticipant>();
    const auto wellParticipant = std::make_shared<RecordingWellParticipant>();
    palette->AddPaletteParticipant(paletteParticipant);
    palette->AddColorParticipantToAllWells(wellParticipant);
    palette->AddColorParticipantToAllWells(wellParticipant);

    const auto well = palette->GetWell(7);
    well->NotifyColorChanged(wellParticipant.get(), 0);
    EXPECT_EQ(wellParticipant->calls.size(), 1u);
    ASSERT_EQ(paletteParticipant->palettes.size(), 1u);
    EXPECT_EQ(paletteParticipant->palettes[0], palette.get());
    EXPECT_EQ(paletteParticipant->sources[0], nullptr);

    // The palette's own notifier, named as the source, is not echoed back to the palette.
    well->NotifyColorChanged(palette->GetNotifier().get(), 0);
    EXPECT_EQ(wellParticipant->calls.size(), 2u);
    EXPECT_EQ(paletteParticipant->palettes.size(), 1u);
}

TEST(ColorPaletteTest, ResetWellsReplacesEveryWellAndTheirParticipants) {
    const auto palette = ColorPalette::Create();
    const auto wellParticipant = std::make_shared<RecordingWellParticipant>();
    palette->AddColorParticipantToAllWells(wellParticipant);
    // Holding the old well keeps its address in use, so the later comparison cannot be confused by
    // a new well placed in the same memory.
    const auto oldWell = palette->GetWell(2);
    oldWell->SetColor(THSLColor(0.1f, 0.2f, 0.3f));
    palette->ResetWells();
    ASSERT_EQ(palette->GetWellCount(), 15u);
    EXPECT_NE(palette->GetWell(2), oldWell);
    const TRGBColor& red = ColorPalette::DefaultPaletteColors[2];
    EXPECT_EQ(palette->GetWell(2)->GetColor(), RGBToHSL(red.red, red.green, red.blue));
    // Participants belong to the wells and not to the palette, so after a reset they have to be
    // added again to hear of changes.
    palette->GetWell(2)->NotifyColorChanged(nullptr, 0);
    EXPECT_TRUE(wellParticipant->calls.empty());
}

// The settings' reset: the same wells, with their observers (the bar's strip
// and the brush follow them), take the default colours; each well is told
// with the palette's notifier as the source, the current one last, so that a
// brush that takes every changed well's colour ends on the current one's.
TEST(ColorPaletteTest, RestoringTheDefaultColoursKeepsTheWellsAndTellsTheCurrentOneLast) {
    const auto palette = ColorPalette::Create();
    const auto wellParticipant = std::make_shared<RecordingWellParticipant>();
    const auto paletteParticipant = std::make_shared<RecordingPaletteParticipant>();
    palette->AddColorParticipantToAllWells(wellParticipant);
    palette->AddPaletteParticipant(paletteParticipant);
    palette->SetCurrentWellIndex(3);
    // This drops the notification caused by selecting well 3, so the count at the end covers the
    // restore alone. The sources are not cleared and no longer match the palettes by index.
    paletteParticipant->palettes.clear();
    const auto current = palette->GetWell(3);
    current->SetColor(THSLColor(0.6f, 1.0f, 0.5f));
    palette->GetWell(0)->SetColor(THSLColor(0.3f, 1.0f, 0.5f));

    // The colours are set first and told afterwards, so that a participant reading a well during
    // the notification finds its default colour.
    palette->RestoreDefaultColors();
    palette->NotifyDefaultColorsRestored();
    ASSERT_EQ(palette->GetWellCount(), 15u);
    EXPECT_EQ(palette->GetWell(3), current);
    // Well 0 stands for the wells that are not current and well 3 is the current one; both were
    // given other colours above.
    for (std::size_t i : {0u, 3u}) {
        const TRGBColor& rgb = ColorPalette::DefaultPaletteColors[i];
        EXPECT_EQ(palette->GetWell(i)->GetColor(), RGBToHSL(rgb.red, rgb.green, rgb.blue)) << i;
    }
    ASSERT_EQ(wellParticipant->calls.size(), 15u);
    for (const auto& call : wellParticipant->calls) {
        EXPECT_EQ(call.source, palette->GetNotifier().get());
    }
    EXPECT_EQ(wellParticipant->calls.back().well, current.get());
    // Fifteen well calls lead to one palette notification, because they name the notifier as their
    // source and so are not passed on one by one.
    EXPECT_EQ(paletteParticipant->palettes.size(), 1u);
}

TEST(ColorPaletteTest, WellsOutlivingThePaletteDropItsNotifier) {
    std::shared_ptr<ColorWell> well;
    const auto paletteParticipant = std::make_shared<RecordingPaletteParticipant>();
    {
        const auto palette = ColorPalette::Create();
        palette->AddPaletteParticipant(paletteParticipant);
        // The well outlives the palette, which ends with this block, while the palette participant
        // stays alive so that a stray call would be recorded.
        well = palette->GetWell(4);
    }
    well->NotifyColorChanged(nullptr, 0);
    EXPECT_TRUE(paletteParticipant->palettes.empty());
}

}  // namespace
}  // namespace tamborelle
