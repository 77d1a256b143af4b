// Storage and import error codes, their texts and the retry predicate.
#include "core/files/ErrorCodes.h"

#include <gtest/gtest.h>

#include "core/files/PlatformError.h"
#include "core/files/TamborelleExceptions.h"

namespace tamborelle {
namespace {

// A table pairs raw error values, given as plain system numbers or as HRESULTs, with the storage
// code they map to and whether an operation may be retried. One parameterised test runs both the
// mapping and the retry predicate on each row. The later tests cover the step from code to text
// and the exception types that carry these codes, including how a system number is wrapped into an
// HRESULT.
struct MappingCase {
    std::uint32_t value;
    int storageCode;
    bool retryable;
};
// GoogleTest finds this by argument-dependent lookup and prints a failing row as a hex value
// instead of its raw bytes.
void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << std::hex << "0x" << c.value;
}

class IOErrorMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(IOErrorMappingTest, MapsToStorageCodeAndRetryRule) {
    const auto& c = GetParam();
    EXPECT_EQ(IOErrorCodeFromHRESULT(c.value), c.storageCode) << std::hex << c.value;
    // The retry rule is checked on the raw value because the storage code does not decide it: 108
    // and 0x80030100 both map to 8, yet only the second is retryable.
    EXPECT_EQ(IsRetryableStorageError(c.value), c.retryable) << std::hex << c.value;
}

// Many rows repeat one error in two forms: 0x80070005 is system number 5 in the low 16 bits, and
// 0x80030070 carries 112. Values that match no specific rule, such as 12345, fall to code 25 and
// count as retryable.
INSTANTIATE_TEST_SUITE_P(
    Table, IOErrorMappingTest,
    ::testing::Values(MappingCase{0, 0, true}, MappingCase{112, 2, false}, MappingCase{0x80030070u, 2, false},
                      MappingCase{5, 3, true}, MappingCase{0x80070005u, 3, true}, MappingCase{30, 4, false},
                      MappingCase{29, 5, false}, MappingCase{132, 6, false}, MappingCase{19, 7, false},
                      MappingCase{108, 8, false}, MappingCase{0x80030100u, 8, true},
                      // The system number is definite, its HRESULT form is not.
                      MappingCase{2, 9, false}, MappingCase{0x80070002u, 9, true}, MappingCase{3, 10, false},
                      MappingCase{161, 10, false}, MappingCase{8, 11, true},
                      MappingCase{0x8007000Eu, 11, true}, MappingCase{80, 12, false},
                      MappingCase{4, 13, false}, MappingCase{87, 14, false},
                      MappingCase{0x80070057u, 14, false}, MappingCase{0x8000001Au, 15, false},
                      MappingCase{33, 16, false}, MappingCase{32, 17, true},
                      MappingCase{0x80030020u, 17, true},
                      // Only the structured-storage form of a sharing violation maps to 17.
                      MappingCase{0x80070020u, 25, true}, MappingCase{21, 18, true},
                      MappingCase{36, 19, false}, MappingCase{38, 20, false}, MappingCase{39, 21, false},
                      MappingCase{110, 22, false}, MappingCase{82, 23, false}, MappingCase{1175, 24, true},
                      MappingCase{12345, 25, true}, MappingCase{0xFFFFFFFFu, 25, true}));

TEST(ErrorTextTest, StorageTextsKeepTheirExactWording) {
    EXPECT_EQ(IOErrorText(0), u"No Error");
    EXPECT_EQ(IOErrorText(2), u"storage is Full");
    EXPECT_EQ(IOErrorText(21), u"storage is Full");
    EXPECT_EQ(IOErrorText(13), u"Too many file open");
    EXPECT_EQ(IOErrorText(16), u"File Lock Violoation");
    EXPECT_EQ(IOErrorText(17), u"File share Violoation");
    EXPECT_EQ(IOErrorText(20), u"File size is too short");
    EXPECT_EQ(IOErrorText(25), u"Unknown Error Encountered");
    EXPECT_EQ(IOErrorText(27), u"API returned unexpected results");
    // Codes outside the table, here 28 and -1, share a fallback text that differs from the text of
    // code 25 in the case of its last word.
    EXPECT_EQ(IOErrorText(28), u"Unknown Error encountered");
    EXPECT_EQ(IOErrorText(-1), u"Unknown Error encountered");
    EXPECT_EQ(IOErrorTextFromHRESULT(0), u"No Error");
    // The function takes a signed int, so the HRESULT needs a cast. The value is access denied,
    // storage code 3 in the table above.
    EXPECT_EQ(IOErrorTextFromHRESULT(static_cast<int>(0x80070005u)), u"Permissions Error");
}

TEST(ErrorTextTest, ImportTexts) {
    EXPECT_EQ(ImportErrorText(0), u"No Error Encountered");
    EXPECT_EQ(ImportErrorText(2), u"File format is corrupt");
    EXPECT_EQ(ImportErrorText(5), u"Image has too many layers to edit on this device");
    // Code 5 still has its own text; 6 and -1 get the fallback.
    EXPECT_EQ(ImportErrorText(6), u"Unknown Error encountered");
    EXPECT_EQ(ImportErrorText(-1), u"Unknown Error encountered");
}

TEST(ExceptionsTest, CodesAndMessages) {
    const TamborelleImportException detailed("Wrong magic number.");
    // An exception built from a message alone takes code 2, whose text above is the corrupt-file
    // one. Built from a code alone, it has an empty message.
    EXPECT_EQ(detailed.Code(), 2);
    EXPECT_EQ(detailed.Message(), "Wrong magic number.");
    EXPECT_EQ(TamborelleImportException(4).Code(), 4);
    EXPECT_TRUE(TamborelleImportException(4).Message().empty());
    EXPECT_EQ(TamborelleIOException(17).Code(), 17);
    EXPECT_EQ(TamborelleException(-5).GetResultCode(), -5);
    const PlatformError error(ResultFromSystemError(5));
    // The system number 5 is combined with 0x80070000. The result code is signed, so it is cast
    // before the comparison with the unsigned literal.
    EXPECT_EQ(static_cast<std::uint32_t>(error.GetResultCode()), 0x80070005u);
    EXPECT_STREQ(error.what(), "platform error 0x80070005");
}

}  // namespace
}  // namespace tamborelle
