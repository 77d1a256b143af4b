// A viewer host over the real tool state, texture palette and a journal of one
// editable page on the headless GL device. The tool state reports its changes
// to the host as the viewer's own tool link does, and what the interface would
// show (the main page's popups, the icon palettes, the dial menus) is written
// down in one log so the order of the steps can be read back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/PaperChangeHandling.h"
#include "engine/ToolChangeHandling.h"
#include "engine/ViewerToolHost.h"
#include "journal/JournalFixture.h"
#include "tools/ToolFakes.h"

namespace tamborelle::test {

class LoggingOverlay final : public ViewOverlay {
  public:
    LoggingOverlay(std::string& log, char mark) : ViewOverlay(nullptr), log_(log), mark_(mark) {}
    void Refresh() override {
        // The mark goes in ahead of the base call, so anything logged as a result of that call
        // comes after it.
        log_ += mark_;
        ViewOverlay::Refresh();
    }
    void SetVisible(bool visible) override {
        // Only the step from shown to hidden is logged: showing, or hiding what is already hidden,
        // leaves no mark. Visible() has to be read before the base call is given the new state.
        if (Visible() && !visible) {
            // Works for lower-case marks only: 'o' - 'a' + 'A' gives 'O'.
            log_ += static_cast<char>(mark_ - 'a' + 'A');  // the upper-case mark for hiding
        }
        ViewOverlay::SetVisible(visible);
    }
    // A tool notice: "~" and the mark.
    void CurrentToolDidChange() override {
        // The base class is not called, so a notice leaves its two characters and nothing else.
        log_ += '~';
        log_ += mark_;
    }

  private:
    std::string& log_;
    char mark_;
};

class LoggingListener final : public ToolChangeListener {
  public:
    LoggingListener(std::string& log, std::string name) : log_(log), name_(std::move(name)) {}
    // A listener named "icons 1" writes "[icons 1]" here and "[icons 1 alt]" for the alternate
    // tool.
    void ToolDidChange() override { log_ += "[" + name_ + "]"; }
    void AlternateToolDidChange() override { log_ += "[" + name_ + " alt]"; }

  private:
    std::string& log_;
    std::string name_;
};

class LoggingPaletteListener final : public TexturePaletteChangeNotificationParticipant {
  public:
    explicit LoggingPaletteListener(std::string& log) : log_(log) {}
    // Sender, palette and number are ignored: every notice adds one 'p', so two notices read "pp".
    void TexturePaletteChanged(TexturePaletteChangeNotificationParticipant*, TexturePalette&, int) override {
        log_ += 'p';
    }

  private:
    std::string& log_;
};

class FakeMainPage final : public ViewerMainPageLink {
  public:
    explicit FakeMainPage(std::string& log) : log_(log) {}
    bool IsSelectionControlsPopupOpen() override { return selectionPopupOpen; }
    bool SelectionControlsAreIdle() override { return selectionIdle; }
    void CloseSelectionControls() override { log_ += "(close selection)"; }
    void RefreshSelectionControls() override { log_ += "(refresh selection)"; }
    void ShowMagicEraserToolPopup(const std::shared_ptr<Journal>&, const Journal::PagePtr&,
                                  const DoublePoint& at) override {
        log_ += "(magic eraser)";
        shownAt = at;
    }
    void ShowBucketToolPopup(const std::shared_ptr<Journal>&, const Journal::PagePtr&,
                             const DoublePoint& at) override {
        log_ += "(bucket)";
        shownAt = at;
    }
    void ShowPaperTextureEditorPopup(int type, const DoublePoint& at) override {
        // The type becomes part of the entry: type 2 is logged as "(paper 2)".
        log_ += "(paper " + std::to_string(type) + ")";
        shownAt = at;
    }

    // Answers for the two queries above, set by the test. The queries themselves are not logged.
    bool selectionPopupOpen = false;
    bool selectionIdle = true;
    // Shared by the three popups, so it holds the point of the last one shown; the log tells which
    // that was.
    DoublePoint shownAt;

  private:
    std::string& log_;
};

class ViewerToolTest : public JournalTest, public ViewerToolHost {
  protected:
    // The tool state's link to the viewer: tool changes come back to the host.
    class ToolLink final : public testing::FakeViewer {
      public:
        explicit ToolLink(ViewerToolTest& host) : host_(host) {}
        // Takes the same road as a direct call on the host, so both are counted in toolChanges.
        void CurrentToolDidChange() override { host_.CurrentToolDidChange(); }
        bool ShowStrokePreview(const std::shared_ptr<ImageTool>& tool, const DoublePoint& anchor,
                               const DoublePoint& point, int mode) override {
            previewTool = tool;
            previewAnchor = anchor;
            previewPoint = point;
            previewMode = mode;
            // No stroke preview popup exists to show.
            return false;
        }
        // Held weakly, as the tool holds this link: a strong one would be a cycle.
        std::weak_ptr<ImageTool> previewTool;
        DoublePoint previewAnchor, previewPoint;
        // Stays -1 until a preview is asked for, which tells "never asked" from mode 0.
        int previewMode = -1;

      private:
        ViewerToolTest& host_;
    };

    void SetUp() override {
        JournalTest::SetUp();
        MakeJournal(1);
        page_ = Page(0);
        MakeEditable(page_);
        palette_->AddListener(paletteListener_);
        ASSERT_TRUE(tools_.CreateDefaultTools(link_, graphics_, builder_));
        // Creating the tools can already report changes through link_, so the log and these counts
        // are cleared last.
        log.clear();
        toolChanges = 0;
        activityStamps = 0;
    }
    void TearDown() override {
        // The tool state is initialised anew before the base class tears down, while the journal
        // fixture is still set up.
        tools_.Initialize();
        JournalTest::TearDown();
    }

    // ViewerToolHost
    ToolStateBroker* Tools() override { return &tools_; }
    TexturePalette* Papers() override { return palette_.get(); }
    // withJournal takes away journal and page together; journal_ and page_ themselves stay alive
    // and come back when the flag is set again.
    std::shared_ptr<Journal> CurrentJournal() override { return withJournal ? journal_ : nullptr; }
    Journal::PagePtr CurrentPage() override { return withJournal ? page_ : nullptr; }
    ViewOverlay* SelectionToolOptions() override { return &selectionOptions_; }
    ViewOverlay* EditingBar() override { return withEditingBar ? &editingBar_ : nullptr; }
    // Left before right: a caller that walks the list in order logs "[icons 1]" before "[icons
    // 2]".
    std::vector<ToolChangeListener*> IconPalettes() override { return {&iconsLeft_, &iconsRight_}; }
    ViewerDialMenus DialMenus() override { return dials; }
    ViewerMainPageLink* MainPage() override { return withMainPage ? &mainPage : nullptr; }
    void ShowLayersEditorPopup() override {
        log += "(layers)";
        layersShownFor = {CurrentJournal(), CurrentPage()};
    }
    void RefreshStrokePreviewPaper() override { log += "(preview paper)"; }
    void ReloadStrokePreviewPreset() override { log += "(preview preset)"; }
    // Counted rather than logged, as are the activity stamps, so these calls do not show up in an
    // expected log string.
    void RefreshAppBar() override { ++appBarRefreshes; }
    TRGBColor PaletteColor() override { return {0.1f, 0.2f, 0.3f}; }
    void DismissTransientUI() override { log += "(dismiss)"; }
    void ClearCurrentLayer() override { log += "(clear layer)"; }
    // Counted before the handling runs, so a nested change raised by the handling would be counted
    // too.
    void CurrentToolDidChange() override {
        ++toolChanges;
        ToolChangeHandling::CurrentToolDidChange(*this);
    }
    void RaiseRedrawFlag() override { log += 'R'; }
    void StampLastActivity() override { ++activityStamps; }

    std::string log;
    std::pair<std::shared_ptr<Journal>, Journal::PagePtr> layersShownFor;
    bool withJournal = true;
    bool withEditingBar = true;
    bool withMainPage = true;
    int appBarRefreshes = 0;
    int toolChanges = 0;
    int activityStamps = 0;
    FakeMainPage mainPage{log};
    LoggingListener dialEditing{log, "dial editing"};
    LoggingListener dialTurning{log, "dial turning"};
    LoggingListener dialPicking{log, "dial picking"};
    // Handed out as the test left it. The three dial listeners above are not entered here; a test
    // that wants them notified puts them in.
    ViewerDialMenus dials;

    Journal::PagePtr page_;
    std::shared_ptr<TexturePalette> palette_ = TexturePalette::Create();
    std::shared_ptr<LoggingPaletteListener> paletteListener_ = std::make_shared<LoggingPaletteListener>(log);
    // With the marks 'o' and 'e', a log of "~ooE" reads: tool notice to the selection options,
    // their refresh, editing bar hidden.
    LoggingOverlay selectionOptions_{log, 'o'};
    LoggingOverlay editingBar_{log, 'e'};
    LoggingListener iconsLeft_{log, "icons 1"};
    LoggingListener iconsRight_{log, "icons 2"};
    // The link only stores the reference, so the fixture may be passed while its members are still
    // being built.
    std::shared_ptr<ToolLink> link_ = std::make_shared<ToolLink>(*this);
    std::shared_ptr<testing::FakeGraphics> graphics_ = std::make_shared<testing::FakeGraphics>();
    std::shared_ptr<testing::FakeStrokeBuilder> builder_ = std::make_shared<testing::FakeStrokeBuilder>();
    // Declared last and so destroyed first, while the link, graphics and builder it was given are
    // still held here.
    ToolStateBroker tools_;
};

}  // namespace tamborelle::test
