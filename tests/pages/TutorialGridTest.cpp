// The tutorial page without a display: the thirteen tutorials in their order
// with their titles and addresses, the first selected at each showing (or the
// one a feature asked for), a click selecting and opening its video, hiding
// emptying the list; the models' change notices.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "markup/Texts.h"
#include "pages/PagesTestApp.h"
#include "pages/tutorial/TutorialGrid.h"

namespace tamborelle::pages {
namespace {

// Drives a TutorialGrid by calling NotifyLoaded and NotifyUnloaded directly and clicking through
// its list state, so no QML is loaded. The fixture gives the grid a link with two functions
// standing in for the outside: one looks addresses up in a map, the other records what would have
// been opened. The tests compare the selected index, the shown address and that record, since
// selecting a row and opening its video are separate effects. Model and Row work only while the
// grid is loaded, because unloading takes the view model away. The row model's change signal is
// tested on its own at the end.
class TutorialGridTest : public ::testing::Test {
  protected:
    TutorialGridTest() {
        TestCoreApp();
        // Only rows 0 and 7 get an address here; a lookup for another row ends in an empty
        // QString, which the click test relies on for row 3.
        addresses = {{"TutorialBasics", "https://videos.example/embed/b1?autoplay=1&playlist=b1&loop=1"},
                     {"TutorialTransform", "https://videos.example/embed/t7?autoplay=1&playlist=t7"}};
        link->address = [this](const std::string& key) {
            const auto found = addresses.find(key);
            return found != addresses.end() ? found->second : QString();
        };
        link->launch = [this](const QString& address) { launched.push_back(address); };
        grid.SetLink(link);
    }
    // The shown view model and its rows (a test without them fails by the exception).
    TutorialViewModel& Model() const {
        TutorialViewModel* model = grid.DefaultTutorialViewModel();
        // A gtest ASSERT cannot be used here, as it returns without a value and this function must
        // return a reference.
        if (model == nullptr) {
            throw std::runtime_error("no view model");
        }
        return *model;
    }
    TutorialModel& Row(int index) const {
        TutorialModel* row = Model().At(static_cast<std::size_t>(index));
        if (row == nullptr) {
            throw std::runtime_error("no row " + std::to_string(index));
        }
        return *row;
    }

    std::map<std::string, QString> addresses;
    std::shared_ptr<AboutLink> link = std::make_shared<AboutLink>();
    std::vector<QString> launched;
    // Declared last, so it is destroyed before the map and the vector that the link's functions
    // reach through this.
    TutorialGrid grid;
};

TEST_F(TutorialGridTest, AShowingListsThirteenInOrderSelectsTheFirstAndOpensNothing) {
    grid.NotifyLoaded();
    ASSERT_EQ(grid.TutorialListView()->model(), Model().TutorialData());
    // An ASSERT, because the loop below reads rows 0 to 12 and means nothing on a list of another
    // length.
    ASSERT_EQ(Model().Tutorials().Size(), 13u);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(Row(i).Position(), static_cast<quint32>(i));
        EXPECT_EQ(Row(i).Title(), markup::Text(kTutorialRows[static_cast<std::size_t>(i)].titleKey));
        EXPECT_FALSE(Row(i).Title().isEmpty()) << kTutorialRows[static_cast<std::size_t>(i)].titleKey;
    }
    EXPECT_EQ(grid.TutorialListView()->selectedIndex(), 0);
    EXPECT_EQ(grid.VideoAddressText()->text(), Row(0).UriToHString());
    // Rules out that the two addresses compared above were equal only because both were empty.
    EXPECT_TRUE(grid.VideoAddressText()->text().contains(QStringLiteral("playlist=b1")));
    EXPECT_TRUE(launched.empty()) << "a browser opens only for a tutorial the user picks";
}

TEST_F(TutorialGridTest, AClickSelectsItsTutorialAndOpensItsVideo) {
    grid.NotifyLoaded();
    // Ties index 7 to the key TutorialTransform, so a reordered table fails here and not as a
    // puzzling address mismatch below.
    EXPECT_STREQ(kTutorialRows[7].titleKey, "Transform_Cpp");
    grid.TutorialListView()->userClickItem(7);
    EXPECT_EQ(grid.TutorialListView()->selectedIndex(), 7);
    EXPECT_EQ(launched, std::vector<QString>{addresses["TutorialTransform"]});
    // One without an address is selected and asks for no address (the launch
    // says there is nothing to open); a click past the list is ignored.
    grid.TutorialListView()->userClickItem(3);
    // The valid indexes are 0 to 12, so 13 is the first one past the end; the selection stays at 3
    // and the record gets no third entry.
    grid.TutorialListView()->userClickItem(13);
    EXPECT_EQ(grid.TutorialListView()->selectedIndex(), 3);
    EXPECT_EQ(grid.VideoAddressText()->text(), QString());
    EXPECT_EQ(launched, (std::vector<QString>{addresses["TutorialTransform"], QString()}));
}

TEST_F(TutorialGridTest, HidingEmptiesTheListAndTheNextShowingStartsAtTheFirst) {
    grid.NotifyLoaded();
    grid.TutorialListView()->userClickItem(7);
    grid.NotifyUnloaded();
    EXPECT_EQ(grid.DefaultTutorialViewModel(), nullptr);
    EXPECT_EQ(grid.TutorialListView()->model(), nullptr);
    EXPECT_EQ(grid.VideoAddressText()->text(), QString());
    grid.TutorialListView()->userClickItem(2);
    // The single entry is the click on row 7 made before hiding.
    EXPECT_EQ(launched.size(), 1u) << "a hidden list opens nothing";
    grid.NotifyLoaded();
    EXPECT_EQ(Model().Tutorials().Size(), 13u);
    EXPECT_EQ(grid.TutorialListView()->selectedIndex(), 0);
}

TEST_F(TutorialGridTest, AFeatureSelectsItsTutorialForTheNextShowing) {
    // Each pair is a feature number and the list position expected for it. Positions 1 to 12 each
    // appear once; the last line holds the numbers that fall back to position 0, including 15 and
    // -1.
    const std::pair<int, int> cases[] = {{0, 7}, {1, 5},  {4, 11}, {5, 12}, {6, 10}, {8, 1},
                                         {9, 2}, {10, 3}, {11, 4}, {12, 6}, {13, 8}, {14, 9},
                                         {2, 0}, {3, 0},  {7, 0},  {15, 0}, {-1, 0}};
    for (const auto& [feature, position] : cases) {
        EXPECT_EQ(TutorialPositionForFeature(feature), static_cast<quint32>(position)) << feature;
    }
    // Feature 0 maps to position 7 in the table above, so this grid must start on row 7 and show
    // its address without launching it.
    TutorialGrid forFeature(0, nullptr);
    forFeature.SetLink(link);
    forFeature.NotifyLoaded();
    EXPECT_EQ(forFeature.TutorialListView()->selectedIndex(), 7);
    EXPECT_EQ(forFeature.VideoAddressText()->text(), addresses["TutorialTransform"]);
    EXPECT_TRUE(launched.empty());
}

TEST(TutorialModelTest, OnlyARealChangeIsNotified) {
    TestCoreApp();
    TutorialModel model;
    EXPECT_EQ(model.UriToHString(), QString()) << "no video, no address";
    QSignalSpy changes(&model, &TutorialModel::PropertyChanged);
    // The first SetTitle and the SetPosition signal once each and the repeated title does not,
    // which makes 2.
    model.SetTitle(QStringLiteral("Layers"));
    model.SetTitle(QStringLiteral("Layers"));
    model.SetPosition(3);
    EXPECT_EQ(changes.count(), 2) << "the same title again raises nothing";
    changes.clear();
    model.SetPosition(4);
    model.SetPosition(4);
    ASSERT_EQ(changes.count(), 1);
    // The first index picks the emission, the second its argument: the signal carries the name of
    // the changed property.
    EXPECT_EQ(changes[0][0].toString(), QStringLiteral("Position"));
}

}  // namespace
}  // namespace tamborelle::pages
