// The journal and page palettes over a recording viewer: where they sit, the
// icons they hold in order (tool tips and pictures), what each tap asks of
// the viewer with the tap haptic before it, the transfer icons drawn
// disabled, and the view mode a palette draws in.
#include "icons/JournalPalettes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gpu/GPUResources.h"
#include "icons/JournalPaletteIcons.h"
#include "platform/diagnostics/DebugOutputCapture.h"
#include "platform/strings/Utf8.h"
#include "support/ContactScript.h"
#include "support/DockableClick.h"

namespace tamborelle {
namespace {

// Operations append a line to calls in the order they arrive, so a test can compare the whole
// sequence. The queries return the public fields below, which a test sets directly to put the
// viewer in a state.
class RecordingViewer final : public PaletteIconViewer {
  public:
    int ViewModeNumber() const override { return viewMode; }
    bool IsArchiveTransferIdle() const override { return transferIdle; }
    std::optional<double> OpenPageBottomDips() const override { return pageBottom; }
    int HapticsActiveType() const override { return hapticsType; }
    float ControlsHapticsStrength() const override { return 0.8f; }
    // The strength is not recorded, so these tests say nothing about it. Id 9 with kind 10 becomes
    // "haptic 9 10".
    void PlayHaptics(std::uint32_t id, std::uint16_t kind, float) override {
        calls.push_back("haptic " + std::to_string(id) + " " + std::to_string(kind));
    }
    void StopPenHaptics(std::uint32_t id) override { calls.push_back("stop " + std::to_string(id)); }
    void RequestNewJournal() override { calls.emplace_back("RequestNewJournal"); }
    void ShowInfoPopupForCurrentItem() override { calls.emplace_back("ShowInfoPopupForCurrentItem"); }
    void DeleteCurrentItem() override { calls.emplace_back("DeleteCurrentItem"); }
    void ImportIntoCurrentItem() override { calls.emplace_back("ImportIntoCurrentItem"); }
    void ExportCurrentItem() override { calls.emplace_back("ExportCurrentItem"); }
    void AddPageInPagesView() override { calls.emplace_back("AddPageInPagesView"); }
    void ShareCurrentItem() override { calls.emplace_back("ShareCurrentItem"); }
    void CaptureCameraSnapshot() override { calls.emplace_back("CaptureCameraSnapshot"); }
    void ShowJournalPicking() override { calls.emplace_back("ShowJournalPicking"); }
    void EnterPageEditing() override { calls.emplace_back("EnterPageEditing"); }

    int viewMode = 0;
    bool transferIdle = true;
    // Empty stands for no open page, the same optional that PagePaletteCentreY takes.
    std::optional<double> pageBottom;
    int hapticsType = 0;
    std::vector<std::string> calls;
};

// A command icon whose string key and picture the package lacks.
class UnknownIcon final : public PaletteCommandIcon {
  public:
    // The base class is handed this spec in the constructor. As a static constant it exists before
    // the icon does and outlives it.
    static constexpr PaletteIconSpec kSpec{"NoSuchIcon_Cpp", "imageassets/ZD_Icons/ZD_NoSuchIcon.png"};
    UnknownIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                std::shared_ptr<PaletteIconViewer> viewer)
        : PaletteCommandIcon(std::move(owner), std::move(hub), std::move(viewer), kSpec) {}

  protected:
    // Borrows an operation the viewer already records, so the test can see that the tap arrived.
    void Act() override { Viewer().ShareCurrentItem(); }
};

class JournalPalettesTest : public ::testing::Test {
  protected:
    // At 96 DPI one DIP is one pixel, so the window is 1200 by 1000 DIPs. The expected centres in
    // the tests are worked out from that size.
    void SetUp() override {
        hub->Display().SetLogicalDpi(96.0f);
        hub->Display().SetWindowBounds({0.0, 0.0, 1200.0, 1000.0});
    }
    // Builds a palette with no parent, brings up its resources and DPI state, and shows it last.
    // Viewer fields that affect the layout are best set before the call; a test that changes one
    // later calls Refresh() itself.
    template <typename Palette>
    std::shared_ptr<Palette> Shown() {
        auto palette = Palette::Make(nullptr, hub, viewer);
        palette->CreateDeviceResources();
        palette->HandleDpiChanged();
        palette->SetVisible(true);
        return palette;
    }
    static void Click(DockableUIElement& element) { test::ClickElement(element); }

    // GoogleTest makes a new fixture object for each test, so neither the hub's display settings
    // nor the recorded calls carry over between tests.
    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<RecordingViewer> viewer = std::make_shared<RecordingViewer>();
};

TEST_F(JournalPalettesTest, ThePalettesSitMidwayBelowTheCoversAndBelowTheOpenPage) {
    // Both journal values fit 0.75 * height + 100: 750 + 100 = 850 and 600 + 100 = 700.
    EXPECT_DOUBLE_EQ(JournalPaletteCentreY(1000.0), 850.0);
    EXPECT_DOUBLE_EQ(JournalPaletteCentreY(800.0), 700.0);
    // With an open page the centre is halfway between the page's bottom and the window's: (800 +
    // 1000) / 2 = 900. Without one the result is 500.5, the same midpoint for a page bottom of 1.
    EXPECT_DOUBLE_EQ(PagePaletteCentreY(1000.0, std::nullopt), 500.5);
    EXPECT_DOUBLE_EQ(PagePaletteCentreY(1000.0, 800.0), 900.0);

    const auto journals = Shown<JournalViewerTwoOverlay>();
    EXPECT_NEAR(journals->GetFrameDips().Center().y, 850.0, 1e-9);
    EXPECT_NEAR(journals->GetFrameDips().Center().x, 600.0, 1e-9);
    // Set before the palette is built, so that its first layout has it: (760 + 1000) / 2 = 880.
    viewer->pageBottom = 760.0;
    const auto pages = Shown<PageTurningControlsOverlay>();
    EXPECT_NEAR(pages->GetFrameDips().Center().y, 880.0, 1e-9);
    // The page moves (a new window size, the pages view entered again): so does the row.
    viewer->pageBottom = 700.0;
    // Setting the field tells the palette nothing, so the test asks for the new layout: (700 +
    // 1000) / 2 = 850.
    pages->Refresh();
    EXPECT_NEAR(pages->GetFrameDips().Center().y, 850.0, 1e-9);
}

// Every icon in build order with its tool tip from the package's strings and
// its picture; a click plays the tap haptic, stops the pen's, then acts.
TEST_F(JournalPalettesTest, EachIconShowsItsTipAndPictureAndItsTapCallsItsOperation) {
    // The tip is compared as UTF-8, the picture is a bare file name that the check prefixes with
    // its folder, and the call is the exact text RecordingViewer stores.
    struct Row {
        const char* tip;
        const char* picture;
        const char* call;
    };
    const std::vector<Row> journalRows = {
        {"New journal", "ZD_NewJournal.png", "RequestNewJournal"},
        {"Journal information", "ZD_JournalInfo.png", "ShowInfoPopupForCurrentItem"},
        {"Delete journal", "ZD_Trashcan.png", "DeleteCurrentItem"},
        {"Import a journal", "ZD_Import.png", "ImportIntoCurrentItem"},
        {"Export this journal", "ZD_Export.png", "ExportCurrentItem"},
    };
    const std::vector<Row> pageRows = {
        {"New page", "ZD_NewPage.png", "AddPageInPagesView"},
        {"Page information", "ZD_PageInfo.png", "ShowInfoPopupForCurrentItem"},
        {"Delete page", "ZD_Trashcan.png", "DeleteCurrentItem"},
        {"Import pictures as pages", "ZD_Import.png", "ImportIntoCurrentItem"},
        {"Export this page", "ZD_Export.png", "ExportCurrentItem"},
        {"Share", "ZD_Share.png", "ShareCurrentItem"},
        {"Take a photo as a page", "ZD_Camera.png", "CaptureCameraSnapshot"},
        {"Back to the journals", "ZD_CloseJournal.png", "ShowJournalPicking"},
        {"Edit this page", "ZD_EditingMode.png", "EnterPageEditing"},
    };
    // A failed ASSERT returns from this lambda, not from the test. That keeps the loop from
    // indexing past a palette of the wrong size, while the other palette is still checked.
    const auto check = [&](const DockableIconPaletteOverlay& palette, const std::vector<Row>& rows) {
        ASSERT_EQ(palette.Elements().size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].tip);
            // The cast is to a reference, so an element that is no DockableIcon throws
            // std::bad_cast instead of giving a null pointer.
            auto& icon = dynamic_cast<DockableIcon&>(*palette.Elements()[i]);
            EXPECT_EQ(platform::Utf16ToUtf8(icon.ToolTipText()), rows[i].tip);
            // One picture for every DPI.
            for (const double dpi : {96.0, 200.0}) {
                EXPECT_EQ(icon.ImageFileFor(dpi), std::string("imageassets/ZD_Icons/") + rows[i].picture);
            }
            EXPECT_FALSE(icon.Picture()->Empty()) << "the picture is in the package";
            // The viewer is shared by both palettes and their icons, so old entries must go before
            // the click for the comparison below to cover this tap alone.
            viewer->calls.clear();
            Click(icon);
            // Comparing the whole vector also proves that nothing else was called. The 9 is the
            // contact id the click arrives with; the 10 is the haptic kind.
            EXPECT_EQ(viewer->calls, (std::vector<std::string>{"haptic 9 10", "stop 9", rows[i].call}));
        }
    };
    // The temporary shared_ptr lives until the end of the full statement, so the palette stays
    // alive while check holds a reference to it.
    check(*Shown<JournalViewerTwoOverlay>(), journalRows);
    check(*Shown<PageTurningControlsOverlay>(), pageRows);
}

TEST_F(JournalPalettesTest, TheTapHapticPlaysOnlyWhenThePreferenceAllowsButThePenIsAlwaysStopped) {
    for (const int type : {0, 1, 2, 3}) {
        viewer->hapticsType = type;
        viewer->calls.clear();
        // Called directly, without an icon, so the id is the test's own choice and must come back
        // unchanged in both entries.
        PlayIconTapHaptic(*viewer, 4);
        // Types 0 and 2 play, 1 and 3 do not. Type 2 gives "haptic 4 10" then "stop 4"; type 1
        // gives "stop 4" alone.
        const bool plays = type == 0 || type == 2;
        const std::vector<std::string> expected =
            plays ? std::vector<std::string>{"haptic 4 10", "stop 4"} : std::vector<std::string>{"stop 4"};
        EXPECT_EQ(viewer->calls, expected) << "type " << type;
    }
}

// While a journal archive moves, the journal palette's import and export are
// drawn disabled (their taps still reach the viewer, which refuses); the page
// palette's are not.
TEST_F(JournalPalettesTest, AnArchiveTransferDimsOnlyTheJournalPalettesTransferIcons) {
    // Set before the palettes are built and painted, so they never see an idle transfer.
    viewer->transferIdle = false;
    const auto journals = Shown<JournalViewerTwoOverlay>();
    const auto pages = Shown<PageTurningControlsOverlay>();
    std::vector<bool> dimmed;
    // The two palettes have different types, and a braced list in a range-for needs a single one,
    // hence the casts to the shared base.
    for (const auto& palette : {std::static_pointer_cast<DockableIconPaletteOverlay>(journals),
                                std::static_pointer_cast<DockableIconPaletteOverlay>(pages)}) {
        // Painting comes before the flags are read, because the test is about the state the icons
        // were drawn in.
        PaintIconPalette(palette->PendingState());
        for (const auto& element : palette->Elements()) {
            dimmed.push_back(dynamic_cast<const DockableIcon&>(*element).DisabledShown());
        }
    }
    // Five journal icons, then nine page icons. The two true entries, at 3 and 4, are the journal
    // palette's import and export; the page palette's own pair, at 8 and 9, stays false.
    EXPECT_EQ(dimmed, (std::vector<bool>{false, false, false, true, true, false, false, false, false, false,
                                         false, false, false, false}));
    viewer->calls.clear();
    // Element 3 is the journal import icon. The last entry is the one compared because the tap's
    // haptic entries come before it.
    Click(*journals->Elements()[3]);
    EXPECT_EQ(viewer->calls.back(), "ImportIntoCurrentItem");
}

// Without its string the icon has an empty tool tip; without its picture it
// paints nothing and the debug output names the file; it still taps.
TEST_F(JournalPalettesTest, AnIconWithoutItsStringOrPictureHasNoTipAnEmptyCellAndStillTaps) {
    // Must exist before the icon is made, so that the message about the missing picture is caught
    // whenever it is written.
    platform::DebugOutputCapture capture;
    // The empty braces become an expired weak_ptr, so this icon has no owning overlay.
    const auto icon = CreatePaletteIcon<UnknownIcon>({}, hub, viewer);
    EXPECT_TRUE(icon->ToolTipText().empty());
    EXPECT_TRUE(icon->Picture()->Empty());
    EXPECT_TRUE(capture.Contains("imageassets/ZD_Icons/ZD_NoSuchIcon.png"));
    platform::Canvas2DPixelBuffer cell =
        platform::Canvas2DPixelBuffer::Make(24, 24, platform::Canvas2DPixelFormat::Bgra8Premultiplied);
    icon->Draw(cell, {0.0, 0.0, 24.0, 24.0}, DockableDrawColors{});
    // Passes when every element of the buffer is still zero, so it rests on Make() handing out a
    // zeroed buffer. The cast matches the signed type std::count returns.
    EXPECT_EQ(std::count(cell.pixels.begin(), cell.pixels.end(), 0), static_cast<long>(cell.pixels.size()));
    // No palette lays this icon out, so the test gives it its frames before clicking it.
    icon->SetFrames({10.0, 10.0, 40.0, 40.0}, {10.0, 10.0, 40.0, 40.0});
    Click(*icon);
    EXPECT_EQ(viewer->calls.back(), "ShareCurrentItem");
}

TEST_F(JournalPalettesTest, APaletteWantsFramesOnlyInItsOwnViewMode) {
    const auto journals = Shown<JournalViewerTwoOverlay>();
    const auto pages = Shown<PageTurningControlsOverlay>();
    // An ASSERT, because the later expectation that this palette wants no frame would mean nothing
    // if it had not wanted one here.
    ASSERT_TRUE(journals->NeedsRedraw());
    ASSERT_TRUE(pages->NeedsRedraw() == false) << "the journals view is current";
    // Into the pages view: the journal palette asks for no frame even before
    // the view change hides it.
    viewer->viewMode = 2;
    EXPECT_FALSE(journals->NeedsRedraw());
    EXPECT_TRUE(pages->NeedsRedraw());
    // Mode 4 belongs to neither palette. Both were shown and nothing here hides them, so the
    // answers follow the viewer's mode alone, read at the time of the call.
    viewer->viewMode = 4;
    EXPECT_FALSE(journals->NeedsRedraw());
    EXPECT_FALSE(pages->NeedsRedraw());
}

}  // namespace
}  // namespace tamborelle
