// The initial state of the process-wide objects.
#include "core/ProcessWideObjects.h"

#include <gtest/gtest.h>

#include <boost/uuid/string_generator.hpp>

#include "core/SymmetryParams.h"

namespace tamborelle {
namespace {

// ProcessWide returns one shared object by reference, and its registries, textures and references
// must start empty, with only the two preference file names filled in. As the object lives as long
// as the process, this check holds only if no earlier test in the same run has changed it. The
// other tests use objects of their own to fix the ordering of the registries and the default
// symmetry values.
TEST(ProcessWideObjectsTest, EverythingStartsEmptyExceptThePreferenceNames) {
    ProcessWideObjects& objects = ProcessWide();
    EXPECT_EQ(&objects, &ProcessWide());
    EXPECT_TRUE(objects.aboutVersionText.empty());
    EXPECT_TRUE(objects.brushTipTextures.empty());
    EXPECT_TRUE(objects.brushTipPaths.empty());
    EXPECT_FALSE(objects.brushTipFolder.has_value());
    EXPECT_TRUE(objects.swatches.empty());
    for (const auto& reference : objects.swatchFileReferences) {
        EXPECT_FALSE(reference.has_value());
    }
    EXPECT_TRUE(objects.journals.Empty());
    EXPECT_EQ(objects.coverTexture, nullptr);
    EXPECT_EQ(objects.secondCoverTexture, nullptr);
    EXPECT_TRUE(objects.paperTextures.empty());
    EXPECT_TRUE(objects.paperPaths.empty());
    EXPECT_TRUE(objects.paperEqualizedTextures.empty());
    EXPECT_TRUE(objects.paperLookupTextures.empty());
    EXPECT_EQ(objects.preferenceFileName, "PersistentUserPreferences.xml");
    EXPECT_EQ(objects.defaultPreferenceFileName, "DefaultUserPreferences.xml");
    EXPECT_EQ(objects.journalViewerGopher, nullptr);
}

TEST(ProcessWideObjectsTest, RegistriesAreOrderedByUnsignedIdentifierBytes) {
    ProcessWideObjects::PathMap paths;
    boost::uuids::string_generator parse;
    // Inserted from high to low, so the expected order can come only from the map's comparison.
    // With signed bytes ff would be -1 and sort before 01. The two low identifiers differ only in
    // their last byte, so all sixteen must be compared.
    paths[parse("ff000000-0000-0000-0000-000000000000")] = u"high";
    paths[parse("01000000-0000-0000-0000-0000000000ff")] = u"low, last byte high";
    paths[parse("01000000-0000-0000-0000-000000000001")] = u"low";
    std::vector<std::u16string> order;
    for (const auto& [id, path] : paths) {
        order.push_back(path);
    }
    EXPECT_EQ(order, (std::vector<std::u16string>{u"low", u"low, last byte high", u"high"}));
}

TEST(SymmetryParamsTest, DefaultIsTheMainPagesStartingState) {
    // A const object without an initialiser compiles only if the type sets its own starting
    // values.
    const SymmetryParams params;
    EXPECT_EQ(params.rotationalCopyCount, 4);
    EXPECT_EQ(params.snowflakeCount, 5);
    EXPECT_EQ(params.angle, 0.0f);
    EXPECT_EQ(params.centerX, 100.0f);
    EXPECT_EQ(params.centerY, 100.0f);
    EXPECT_EQ(params.kind, 0);
    EXPECT_EQ(params.limitToSector, 0);
    EXPECT_EQ(params.enabled, 0);
}

}  // namespace
}  // namespace tamborelle
