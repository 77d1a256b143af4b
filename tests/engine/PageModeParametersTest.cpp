// Page drawing-aid parameters against a real journal: stored into the page
// before the time is stamped and the participants are told, participants in
// registration order and each once, the values read without a page, and the
// stencil store that ignores a nested call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PageModeParameters.h"
#include "journal/JournalFixture.h"

namespace tamborelle {
namespace {

// Records what each participant saw, and the page's state at that moment.
struct Log {
    // The stamps and all the listeners write to this one list, which is what makes their order
    // relative to each other testable.
    std::vector<std::string> events;
};

class Listener final : public FrisketTransformChangeNotificationParticipant,
                       public SymmetryTransformChangeNotificationParticipant,
                       public PaperTransformChangeNotificationParticipant {
  public:
    // The log is held by reference and must outlive the listener. The page state comes as a
    // function, called anew for each notification, so an entry shows what the journal held at that
    // moment.
    Listener(std::string name, Log& log, std::function<std::string()> pageState)
        : name_(std::move(name)), log_(log), pageState_(std::move(pageState)) {}
    void FrisketTransformChanged(FrisketTransformChangeNotificationParticipant* source,
                                 const FrisketParams& p, std::int32_t flags) override {
        // The source may be null. A participant is told of its own change too; comparing the
        // pointers is how it recognises one, and the entry then says "self".
        Note("frisket", source == this, std::to_string(p.kind), flags);
    }
    void SymmetryTransformChanged(SymmetryTransformChangeNotificationParticipant* source,
                                  const SymmetryParams& p, std::int32_t flags) override {
        Note("symmetry", source == this, std::to_string(p.rotationalCopyCount), flags);
    }
    void PaperTransformChanged(PaperTransformChangeNotificationParticipant* source, const PaperParams& p,
                               std::int32_t flags) override {
        // The cast turns 3.0f into "3"; to_string on the float itself would give "3.000000".
        Note("paper", source == this, std::to_string(static_cast<int>(p.Scale)), flags);
    }

  private:
    void Note(const char* what, bool fromSelf, const std::string& value, std::int32_t flags) {
        log_.events.push_back(name_ + " " + what + " " + value + (fromSelf ? " self" : "") + " flags " +
                              std::to_string(flags) + " [" + pageState_() + "]");
    }
    std::string name_;
    Log& log_;
    std::function<std::string()> pageState_;
};

class PageModeParametersTest : public test::JournalTest {
  protected:
    void SetUp() override {
        test::JournalTest::SetUp();
        MakeJournal(1);
        current = {journal_, Page(0)};
    }

    // Both functions read the fixture when they are called, so a change to current takes effect
    // even after this. The stamp entry includes the page state, which shows whether the store came
    // before it.
    PageModeParameters Make() {
        return PageModeParameters([this] { return current; },
                                  [this] { log.events.push_back("stamp [" + PageState() + "]"); });
    }
    // What the page holds now, as the listeners report it.
    std::string PageState() {
        // Checked first, because the getters below are given current.page. They ask the journal
        // and not PageModeParameters, so the text shows what was really stored.
        if (!current.HasPage()) {
            return "no page";
        }
        return "frisket " + std::to_string(journal_->GetPageFrisketParams(current.page).kind) +
               ", symmetry " +
               std::to_string(journal_->GetPageSymmetryParams(current.page).rotationalCopyCount);
    }
    std::shared_ptr<Listener> MakeListener(const std::string& name) {
        return std::make_shared<Listener>(name, log, [this] { return PageState(); });
    }

    CurrentJournalPage current;
    Log log;
};

TEST_F(PageModeParametersTest, ChangesAreStoredThenStampedThenToldInRegistrationOrder) {
    auto params = Make();
    const auto first = MakeListener("first");
    const auto second = MakeListener("second");
    // The two are registered against the order of their names here and the other way round for
    // symmetry, so the log can tell registration order from any other and shows that the lists are
    // separate.
    params.AddFrisketParamsParticipant(second);
    params.AddFrisketParamsParticipant(first);
    params.AddFrisketParamsParticipant(second);  // already registered: not added again
    params.AddSymmetryParamsParticipant(first);
    params.AddSymmetryParamsParticipant(second);
    params.AddPaperOverlayParticipant(first);

    FrisketParams frisket;
    frisket.kind = FrisketParams::kTriangle;
    params.SetFrisketParams(frisket, first.get());
    SymmetryParams symmetry;
    symmetry.rotationalCopyCount = 9;
    params.SetSymmetryParams(symmetry, nullptr);
    PaperParams paper;
    paper.Scale = 3.0f;
    params.NotifyPaperOverlayChanged(paper, first.get());

    // Each change gives one stamp and then one entry for each participant. The new values 4 and 9
    // already stand in the stamps' brackets, so the store came first. The word "self" appears just
    // where first is passed as the source, and the paper change leaves both bracketed values
    // alone.
    const std::vector<std::string> expected = {
        "stamp [frisket 4, symmetry 4]",
        "second frisket 4 flags 0 [frisket 4, symmetry 4]",
        "first frisket 4 self flags 0 [frisket 4, symmetry 4]",
        "stamp [frisket 4, symmetry 9]",
        "first symmetry 9 flags 0 [frisket 4, symmetry 9]",
        "second symmetry 9 flags 0 [frisket 4, symmetry 9]",
        "stamp [frisket 4, symmetry 9]",
        "first paper 3 self flags 0 [frisket 4, symmetry 9]",
    };
    EXPECT_EQ(log.events, expected);
    EXPECT_EQ(journal_->GetPageSymmetryParams(current.page), symmetry);
}

TEST_F(PageModeParametersTest, RemovingKeepsTheOrderOfTheRestAndIgnoresStrangers) {
    auto params = Make();
    const auto a = MakeListener("a");
    const auto b = MakeListener("b");
    const auto c = MakeListener("c");
    for (const auto& listener : {a, b, c}) {
        params.AddSymmetryParamsParticipant(listener);
    }
    params.RemoveSymmetryParamsParticipant(b.get());
    // The stranger is a temporary that lives until the end of this statement, so its pointer is
    // valid during the call but matches no registered participant.
    params.RemoveSymmetryParamsParticipant(MakeListener("stranger").get());
    params.SetSymmetryParams(SymmetryParams{}, nullptr);
    // One stamp and two listeners. It is asserted because the next lines index into the list;
    // entry 0 is the stamp, and 11 is the length of "a symmetry " with its closing space.
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[1].substr(0, 11), "a symmetry ");
    EXPECT_EQ(log.events[2].substr(0, 11), "c symmetry ");
}

TEST_F(PageModeParametersTest, WithoutAPageParticipantsAreStillToldAndDefaultsAreRead) {
    current = {};
    auto params = Make();
    const auto listener = MakeListener("l");
    params.AddFrisketParamsParticipant(listener);
    FrisketParams frisket;
    frisket.kind = FrisketParams::kSquare;
    params.SetFrisketParams(frisket, nullptr);
    EXPECT_EQ(log.events, (std::vector<std::string>{"stamp [no page]", "l frisket 3 flags 0 [no page]"}));

    EXPECT_FALSE(params.IsUserGridVisible());
    EXPECT_EQ(params.GetStencilShape(), 1);
    EXPECT_EQ(params.GetStencilSnappingBehavior(), 0);
    EXPECT_TRUE(params.IsFrisketApplySymmetryOn());
    // A square, 3, was set above, yet 5 is read: without a page the store leaves nothing behind
    // and the getters answer with defaults.
    EXPECT_EQ(params.GetFrisketShape(), 5);
    EXPECT_EQ(params.GetFrisketClippingMode(), 0);
    EXPECT_FALSE(params.SetUserGridVisible(true));
}

TEST_F(PageModeParametersTest, GettersAndFieldChangersWorkOnThePage) {
    auto params = Make();
    FrisketParams frisket = journal_->GetPageFrisketParams(current.page);
    frisket.kind = FrisketParams::kEllipse;
    frisket.applySymmetry = false;
    // Stored directly in the journal, which leaves no stamp, so the log checked at the end counts
    // just what goes through params.
    journal_->SetPageFrisketParams(current.page, frisket);
    StencilParams stencil;
    stencil.Kind = FrisketParams::kCurve;
    stencil.SnapBehavior = 2;
    params.SetStencilParams(stencil);

    EXPECT_EQ(params.GetFrisketShape(), FrisketParams::kEllipse);
    EXPECT_EQ(params.GetStencilShape(), FrisketParams::kCurve);
    EXPECT_EQ(params.GetStencilSnappingBehavior(), 2);
    EXPECT_FALSE(params.IsFrisketApplySymmetryOn());
    params.ToggleFrisketApplySymmetry();
    EXPECT_TRUE(params.IsFrisketApplySymmetryOn());
    params.SetFrisketClippingMode(1);
    EXPECT_EQ(params.GetFrisketClippingMode(), 1);
    EXPECT_EQ(params.GetFrisketShape(), FrisketParams::kEllipse);  // the other fields untouched
    // One stamp is for the toggle and one for the clipping mode; the stencil store before them
    // adds none.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"stamp [frisket 6, symmetry 4]", "stamp [frisket 6, symmetry 4]"}));
}

TEST_F(PageModeParametersTest, TheUserGridIsStoredAndReportsWhetherItChanged) {
    auto params = Make();
    EXPECT_FALSE(params.IsUserGridVisible());
    EXPECT_TRUE(params.SetUserGridVisible(true));
    EXPECT_TRUE(params.IsUserGridVisible());
    EXPECT_EQ(journal_->GetPageUserGridParams(current.page).visible, 1);
    EXPECT_FALSE(params.SetUserGridVisible(true));
    EXPECT_TRUE(params.SetUserGridVisible(false));
    EXPECT_FALSE(params.IsUserGridVisible());
    EXPECT_TRUE(log.events.empty());  // no activity stamp for the grid
}

TEST_F(PageModeParametersTest, AStencilStoreMadeWhileOneRunsIsIgnored) {
    auto params = Make();
    StencilParams outer;
    outer.Kind = FrisketParams::kTriangle;
    StencilParams nested;
    nested.Kind = FrisketParams::kSquare;
    int republished = 0;
    // The nested call comes while the outer store is still running and is dropped whole: its
    // square is not stored and its own function is not called, so the count stays at 1 instead of
    // 2.
    params.SetStencilParams(outer, [&] {
        ++republished;
        params.SetStencilParams(nested, [&] { ++republished; });
    });
    EXPECT_EQ(republished, 1);
    EXPECT_EQ(params.GetStencilShape(), FrisketParams::kTriangle);

    // The guard is down again afterwards, also after a republish that throws.
    EXPECT_THROW(params.SetStencilParams(nested, [] { throw std::runtime_error("overlay"); }),
                 std::runtime_error);
    // If the guard had stayed up after the exception, this call would be ignored like the nested
    // one.
    params.SetStencilParams(outer);
    EXPECT_EQ(params.GetStencilShape(), FrisketParams::kTriangle);
    EXPECT_TRUE(log.events.empty());
}

}  // namespace
}  // namespace tamborelle
