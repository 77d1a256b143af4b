// The colour pages without a display, over a fake program: the swatch view's
// list (empty, added to, tapped, deleted from, all deleted, full), its menus'
// availability; the colour editor's opening and its changes; the bucket
// options' opening, typing, sliding, emptying and loading.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "pages/PagesTestApp.h"
#include "pages/color/BucketToolPopup.h"
#include "pages/color/ColorEditorPopup.h"
#include "pages/color/ColorSwatchPaletteView.h"

namespace tamborelle::pages {
namespace {

// A program of swatches, a current colour and a bucket tool, recording what is written.
struct FakeProgram {
    std::vector<SwatchEntry> list;
    QColor current{10, 20, 30};
    // Every colour written through the link, in order, so a test can tell a single write from a
    // repeated one.
    std::vector<QColor> colorsSet;
    int confirmations = 0;
    // Raised by setCurrentColor itself as well as by requestRedraw. A page that set a colour and
    // then also asked for a redraw would be counted twice.
    int redraws = 0;
    float colorTolerance = 0.2f;
    float alphaTolerance = 0.9f;
    float opacity = 1.0f;
    bool smooth = true;
    bool all = false;
    // All bucket setters append here, whichever option they change; the two switches are recorded
    // as 1 and 0. The size is thus the total number of bucket writes.
    std::vector<float> writes;
    bool journal = true;

    // The lambdas hold a pointer to this object, so it must stay where it is and outlive every
    // page that was given the link.
    std::shared_ptr<ColorPagesLink> Link() {
        auto link = std::make_shared<ColorPagesLink>();
        link->currentColor = [this] { return std::optional<QColor>(current); };
        link->setCurrentColor = [this](const QColor& c) {
            colorsSet.push_back(c);
            current = c;
            ++redraws;
        };
        link->hasPalette = [] { return true; };
        link->swatches = [this] { return list; };
        link->swatchCount = [this] { return list.size(); };
        link->addSwatch = [this](const QColor& c) {
            // A full palette holds 200 swatches; the call then returns false and leaves the list
            // as it is.
            if (list.size() >= 200) {
                return false;
            }
            list.push_back({c, QStringLiteral("default")});
            return true;
        };
        link->deleteSwatch = [this](int i) {
            // Refuses to delete the only swatch and rejects an index outside the list. The
            // negative test comes before the cast, so erase is reached with a valid index only.
            if (list.size() < 2 || i < 0 || static_cast<std::size_t>(i) >= list.size()) {
                return false;
            }
            list.erase(list.begin() + i);
            return true;
        };
        link->deleteAllSwatches = [this] {
            if (list.size() < 2) {
                return false;
            }
            // Keeps the last entry and erases those before it, so greys 0, 1, 2 become just 2. The
            // size test above ensures that there is a last entry to keep.
            list.erase(list.begin(), list.end() - 1);
            return true;
        };
        // Counts the question and deletes nothing; a test plays the confirmation by calling
        // DeleteAllSwatches itself.
        link->confirmDeleteAll = [this] { ++confirmations; };
        link->journalOpen = [this] { return journal; };
        // Makes a getter and a setter for one float member. Capturing the reference parameter by
        // reference binds to the member it refers to, so both functions stay valid after this
        // lambda returns, for as long as the program object lives.
        const auto option = [this](float& field) {
            return std::pair{std::function<float()>([&field] { return field; }),
                             std::function<void(float)>([this, &field](float v) {
                                 field = v;
                                 writes.push_back(v);
                             })};
        };
        // The pair is unpacked in order, getter first and setter second, so the targets in each
        // tie must keep that order.
        std::tie(link->bucketColorTolerance, link->setBucketColorTolerance) = option(colorTolerance);
        std::tie(link->bucketAlphaTolerance, link->setBucketAlphaTolerance) = option(alphaTolerance);
        std::tie(link->bucketFillOpacity, link->setBucketFillOpacity) = option(opacity);
        link->bucketSmoothEdges = [this] { return std::optional<bool>(smooth); };
        link->bucketSampleAllLayers = [this] { return std::optional<bool>(all); };
        link->setBucketSmoothEdges = [this](bool on) {
            smooth = on;
            writes.push_back(on ? 1.0f : 0.0f);
        };
        link->setBucketSampleAllLayers = [this](bool on) {
            all = on;
            writes.push_back(on ? 1.0f : 0.0f);
        };
        link->requestRedraw = [this] { ++redraws; };
        return link;
    }
};

// Entry i has red channel i, so after additions and deletions the red values tell which of the
// original swatches are left.
std::vector<SwatchEntry> Greys(int count) {
    std::vector<SwatchEntry> list;
    for (int i = 0; i < count; ++i) {
        list.push_back({QColor(i, i, i), QStringLiteral("grey")});
    }
    return list;
}

// Drives the swatch view through its simulated user actions and checks both the tiles and the
// program's list, since the two must change together.
class SwatchViewTest : public ::testing::Test {
  protected:
    SwatchViewTest() {
        TestCoreApp();
        view.SetLink(program.Link());
    }
    // Replaces the palette behind the view's back, then unloads and loads the view, which is when
    // it reads the list again.
    void Show(int count) {
        program.list = Greys(count);
        view.NotifyUnloaded();
        view.NotifyLoaded();
    }
    // Asks the view for its model at each call instead of keeping a reference that a reload could
    // leave behind.
    ColorSwatchViewModel& Model() const { return *view.DefaultColorSwatchViewModel(); }
    // The tiles' red channels and the last tile's mark, as the grid shows them.
    std::vector<int> Reds() const {
        std::vector<int> reds;
        for (std::size_t i = 0; i < Model().Count(); ++i) {
            // The "Add Swatch" tile is written as -1, a value no red channel can have, so its
            // place in the row can be checked too.
            reds.push_back(Model().At(i)->IsLastColor() ? -1 : Model().At(i)->Red());
        }
        return reds;
    }

    // Declared before the view, and so destroyed after it, because the view's link points into the
    // program.
    FakeProgram program;
    ColorSwatchPaletteView view;
};

TEST_F(SwatchViewTest, AnEmptyPaletteShowsOnlyAddSwatchSelectedWithNoContextMenu) {
    Show(0);
    EXPECT_EQ(view.SwatchGridView()->model(), Model().ColorSwatches());
    ASSERT_EQ(Model().Count(), 1u);
    // This tile carries a reserved position instead of its index in the grid.
    EXPECT_EQ(Model().At(0)->Position(), kAddSwatchPosition);
    EXPECT_FALSE(Model().At(0)->ColorBrush().isValid());
    EXPECT_EQ(view.SwatchGridView()->selectedIndex(), 0);
    // A context request on the "Add Swatch" tile must leave the menu closed, as there is no swatch
    // to delete.
    view.SwatchGridView()->userRequestContext(0, 10, 10);
    EXPECT_FALSE(view.ColorSwatchContextMenu()->isOpen());

    view.SwatchOptionsMenu()->userOpen();
    EXPECT_TRUE(view.AddCurrentColorMenuItem()->enabled());
    EXPECT_FALSE(view.DeleteSelectedSwatchMenuItem()->enabled());
    EXPECT_TRUE(view.ImportSwatchesMenuItem()->enabled());
    EXPECT_TRUE(view.ExportSwatchesMenuItem()->enabled());
    EXPECT_FALSE(view.DeleteAllSwatchesMenuItem()->enabled());
}

TEST_F(SwatchViewTest, AddSwatchInsertsOneTileBeforeItAndAFullPaletteAddsNothingAndSaysWhy) {
    Show(5);
    // The address of the first tile is kept to show that adding inserts one tile and does not
    // rebuild the others.
    QObject* first = Model().At(0);
    // Five swatches take places 0 to 4, so place 5 is the "Add Swatch" tile. The new tile takes
    // over place 5 with the current colour, whose red is 10, and "Add Swatch" moves to 6.
    view.SwatchGridView()->userClickItem(5);
    EXPECT_EQ(Reds(), (std::vector<int>{0, 1, 2, 3, 4, 10, -1}));
    EXPECT_EQ(Model().At(5)->Name(), QStringLiteral("default"));
    EXPECT_EQ(Model().At(5)->ColorBrush(), QColor(10, 20, 30));
    EXPECT_EQ(Model().At(5)->Position(), 5);
    EXPECT_EQ(Model().At(0), first) << "the other tiles are left alone";
    EXPECT_EQ(program.list.size(), 6u);
    EXPECT_TRUE(program.colorsSet.empty()) << "adding does not change the current colour";

    Show(200);
    // The item is clicked without opening the menu first, so the refusal has to come from the add
    // itself. The count stays at 200 swatches plus one tile, and the flyout opens.
    view.AddCurrentColorMenuItem()->userClick();
    EXPECT_EQ(Model().Count(), 201u);
    EXPECT_EQ(program.list.size(), 200u);
    EXPECT_TRUE(view.ColorSwatchMaxColorsFlyout()->isOpen());
    view.SwatchOptionsMenu()->userOpen();
    EXPECT_FALSE(view.AddCurrentColorMenuItem()->enabled());
    EXPECT_FALSE(view.ImportSwatchesMenuItem()->enabled());
}

TEST_F(SwatchViewTest, ATapOnASwatchMakesItTheCurrentColourAndRedraws) {
    program.list = {{QColor(255, 0, 0), QStringLiteral("red")}, {QColor(0, 0, 255), QString()}};
    view.NotifyLoaded();
    EXPECT_EQ(Model().At(1)->Name(), QString()) << "an empty name stays empty";
    view.SwatchGridView()->userClickItem(0);
    ASSERT_EQ(program.colorsSet.size(), 1u);
    EXPECT_EQ(program.colorsSet[0], QColor(255, 0, 0));
    EXPECT_EQ(program.colorsSet[0].alpha(), 255);
    // One redraw means that the view relies on setCurrentColor for it and sends no request of its
    // own.
    EXPECT_EQ(program.redraws, 1);
}

TEST_F(SwatchViewTest, TheContextMenuDeletesTheRightClickedSwatchButNeverTheOnlyOne) {
    Show(4);
    // The request both selects the tile under the pointer and places the menu at the given point.
    view.SwatchGridView()->userRequestContext(2, 70, 30);
    EXPECT_EQ(view.SwatchGridView()->selectedIndex(), 2);
    EXPECT_TRUE(view.ColorSwatchContextMenu()->isOpen());
    EXPECT_EQ(view.ContextMenuAt(), QPointF(70, 30));
    view.DeleteSwatchMenuItem()->userClick();
    EXPECT_FALSE(view.ColorSwatchContextMenu()->isOpen());
    EXPECT_EQ(Reds(), (std::vector<int>{0, 1, 3, -1}));
    EXPECT_EQ(program.list.size(), 3u);

    Show(1);
    view.SwatchGridView()->userRequestContext(0, 5, 5);
    // The program refuses this deletion, and the view must then keep its tile as well.
    view.DeleteSwatchMenuItem()->userClick();
    EXPECT_EQ(Reds(), (std::vector<int>{0, -1}));
    EXPECT_EQ(program.list.size(), 1u);
    // "Add Swatch" selected: the options menu deletes nothing.
    view.SwatchGridView()->userSelect(1);
    view.SwatchOptionsMenu()->userOpen();
    EXPECT_FALSE(view.DeleteSelectedSwatchMenuItem()->enabled());
}

TEST_F(SwatchViewTest, DeleteAllAsksAndTheConfirmationLeavesTheLastSwatch) {
    Show(3);
    view.SwatchOptionsMenu()->userOpen();
    ASSERT_TRUE(view.DeleteAllSwatchesMenuItem()->enabled());
    view.DeleteAllSwatchesMenuItem()->userClick();
    EXPECT_EQ(program.confirmations, 1);
    EXPECT_EQ(program.list.size(), 3u) << "nothing goes before the confirmation";
    // Selects a swatch that is about to be deleted. Afterwards swatch 2 sits at place 0 and "Add
    // Swatch" at 1, so the selection has to move to 0.
    view.SwatchGridView()->userSelect(2);
    view.DeleteAllSwatches();
    EXPECT_EQ(Reds(), (std::vector<int>{2, -1}));
    EXPECT_EQ(Model().At(0)->Position(), 0);
    EXPECT_EQ(view.SwatchGridView()->selectedIndex(), 0);

    // With exactly one swatch "delete all" is not offered.
    view.SwatchOptionsMenu()->setIsOpen(false);
    view.SwatchOptionsMenu()->userOpen();
    EXPECT_FALSE(view.DeleteAllSwatchesMenuItem()->enabled());
    // Calling it with one swatch left changes nothing, even though the menu no longer offers it.
    view.DeleteAllSwatches();
    EXPECT_EQ(Reds(), (std::vector<int>{2, -1}));
}

TEST_F(SwatchViewTest, EachShowingListsThePaletteAnew) {
    Show(2);
    // Changed directly and not through the link, so the view learns of it only at its next
    // loading.
    program.list = Greys(4);  // an import appended two
    view.NotifyUnloaded();
    view.NotifyLoaded();
    EXPECT_EQ(Reds(), (std::vector<int>{0, 1, 2, 3, -1}));
}

TEST(ColorSwatchModelTest, ASetterRaisesItsNameOnlyForANewValue) {
    TestCoreApp();
    ColorSwatchModel model;
    std::vector<QString> raised;
    QObject::connect(&model, &ColorSwatchModel::PropertyChanged,
                     [&](const QString& name) { raised.push_back(name); });
    model.SetName(QStringLiteral("a"));
    model.SetName(QStringLiteral("a"));
    model.SetRed(3);
    model.SetRed(3);
    model.SetIsLastColor(true);
    // Raises nothing because a new model already has position 0.
    model.SetPosition(0);
    EXPECT_EQ(raised, (std::vector<QString>{QStringLiteral("Name"), QStringLiteral("Red"),
                                            QStringLiteral("IsLastColor")}));
}

// Wires an editor to the fake program without loading it, so a test can still choose the current
// colour that the opening will show.
class ColorEditorTest : public ::testing::Test {
  protected:
    ColorEditorTest() {
        TestCoreApp();
        editor.SetLink(program.Link());
    }
    FakeProgram program;
    ColorEditorPopup editor;
};

TEST_F(ColorEditorTest, OpeningShowsTheCurrentColourOpaqueAndWritesNothing) {
    program.current = QColor(200, 100, 50);
    editor.NotifyLoaded();
    EXPECT_EQ(editor.ColorPicker()->color(), QColor(200, 100, 50, 255));
    EXPECT_TRUE(program.colorsSet.empty());
    // Opening sets the picker's colour from code. That must not pass for a user's change, or
    // merely opening the editor would write the colour back.
    EXPECT_EQ(program.redraws, 0);
}

TEST_F(ColorEditorTest, EveryChangeAppliesOnceOpaqueAndAGreyHasNoSaturation) {
    editor.NotifyLoaded();
    editor.ColorPicker()->userSetColor(QColor(0, 255, 0));
    editor.ColorPicker()->userSetColor(QColor(0, 250, 0));
    // The alpha of 40 must reach the program as 255.
    editor.ColorPicker()->userSetColor(QColor(90, 80, 70, 40));
    ASSERT_EQ(program.colorsSet.size(), 3u);
    EXPECT_EQ(program.redraws, 3);
    EXPECT_EQ(program.colorsSet[2], QColor(90, 80, 70, 255)) << "alpha is ignored";
    // Equal red, green and blue give an HSL saturation of 0, which must survive the way to the
    // program.
    editor.ColorPicker()->userSetColor(QColor(128, 128, 128));
    EXPECT_EQ(program.colorsSet.back().hslSaturation(), 0);
}

TEST(ColorEditorWithoutProgramTest, OpensOnBlackAndAppliesNothing) {
    TestCoreApp();
    // No link is set here, so loading falls back to black and the later change has nowhere to go;
    // the test passes if neither step fails.
    ColorEditorPopup editor;
    editor.NotifyLoaded();
    EXPECT_EQ(editor.ColorPicker()->color(), QColor(0, 0, 0));
    editor.ColorPicker()->userSetColor(QColor(1, 2, 3));
}

// Gives each test a popup with a link but not yet loaded, over tolerances of 0.2 and 0.9 and an
// opacity of 1.
class BucketPopupTest : public ::testing::Test {
  protected:
    BucketPopupTest() {
        TestCoreApp();
        popup.SetLink(program.Link());
    }
    FakeProgram program;
    BucketToolPopup popup;
};

TEST_F(BucketPopupTest, LoadingShowsTheToolsInitialValuesAndWritesNothing) {
    popup.NotifyLoaded();
    // The program stores fractions and the popup shows percentages with two decimals: 0.2 becomes
    // 20.00.
    EXPECT_EQ(popup.ColorToleranceNumberBox()->text(), QStringLiteral("20.00"));
    EXPECT_EQ(popup.OpacityNumberBox()->text(), QStringLiteral("100.00"));
    EXPECT_EQ(popup.AlphaToleranceNumberBox()->text(), QStringLiteral("90.00"));
    // Compared within a margin, since 0.2 has no exact float value and the slider holds the scaled
    // result.
    EXPECT_NEAR(popup.ColorToleranceSlider()->value(), 20.0, 1e-4);
    EXPECT_TRUE(popup.SmoothEdgesCheckBox()->isChecked());
    EXPECT_FALSE(popup.SampleAllLayersCheckBox()->isChecked());
    EXPECT_TRUE(program.writes.empty());
    EXPECT_EQ(program.redraws, 0);
    EXPECT_EQ(popup.GetBucketToolPopupBorderHeight(), BucketToolPopup::kBorderHeight);
}

TEST_F(BucketPopupTest, OneUserChangeIsOneWriteAndThePartnerFollows) {
    popup.NotifyLoaded();
    // Typing 35 stores 0.35 and moves the slider to 35. The slider's own change must not come back
    // as a second write.
    popup.ColorToleranceNumberBox()->userSetText(QStringLiteral("35"));
    EXPECT_FLOAT_EQ(program.colorTolerance, 0.35f);
    EXPECT_NEAR(popup.ColorToleranceSlider()->value(), 35.0, 1e-4);
    EXPECT_EQ(program.writes.size(), 1u);

    // The same rule in the other direction: 60 is stored as 0.6 and the box's text follows.
    popup.OpacitySlider()->userSetValue(60.0);
    EXPECT_FLOAT_EQ(program.opacity, 0.6f);
    EXPECT_EQ(popup.OpacityNumberBox()->text(), QStringLiteral("60.00"));
    EXPECT_EQ(program.writes.size(), 2u) << "the box's own handler does not write again";
    EXPECT_EQ(program.redraws, 2);

    popup.SmoothEdgesCheckBox()->userSetChecked(false);
    EXPECT_FALSE(program.smooth);
    popup.SampleAllLayersCheckBox()->userSetChecked(true);
    EXPECT_TRUE(program.all);
    // Two numeric changes and two switches make four writes, one for each user action.
    EXPECT_EQ(program.writes.size(), 4u);
}

TEST_F(BucketPopupTest, AnEmptiedBoxShowsTheStoredValueAndWithoutAJournalTheBoxesWriteNothing) {
    popup.NotifyLoaded();
    // An empty text is not taken as zero: the box goes back to the stored 0.9, shown as 90.00, and
    // nothing is written.
    popup.AlphaToleranceNumberBox()->userSetText(QString());
    EXPECT_EQ(popup.AlphaToleranceNumberBox()->text(), QStringLiteral("90.00"));
    EXPECT_FLOAT_EQ(program.alphaTolerance, 0.9f);
    // Text that is not a number is handled like an empty box.
    popup.AlphaToleranceNumberBox()->userSetText(QStringLiteral("many"));
    EXPECT_EQ(popup.AlphaToleranceNumberBox()->text(), QStringLiteral("90.00"));
    EXPECT_TRUE(program.writes.empty());

    // The link reads this flag at each call, so closing the journal takes effect on the popup that
    // is already loaded. The typed 50 is then not stored, and the tolerance stays at 0.2.
    program.journal = false;
    popup.ColorToleranceNumberBox()->userSetText(QStringLiteral("50"));
    EXPECT_FLOAT_EQ(program.colorTolerance, 0.2f);
    EXPECT_TRUE(program.writes.empty());
}

}  // namespace
}  // namespace tamborelle::pages
