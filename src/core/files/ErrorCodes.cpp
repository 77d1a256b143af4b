// The tables behind the storage and import error codes. The texts are shown to
// users and matched by stored logs, so they stay exactly as they are.
#include "core/files/ErrorCodes.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace tamborelle {
namespace {

// Turns system error numbers and HRESULTs into small storage codes, and codes into fixed texts, by
// searching constant tables. IOErrorTextFromHRESULT chains the two steps: kMappings gives the
// code, and the code is the row number in kStorageTexts. The retry check stands apart, looking up
// the raw error in its own list, so a new error may need an entry in both places.
constexpr std::u16string_view kUnknownErrorText = u"Unknown Error encountered";

// A row's position is its storage code, so a row put in the middle would shift all later codes
// away from kMappings and the StorageError constants. Codes 2 and 21 share one text.
constexpr std::array<std::u16string_view, 28> kStorageTexts = {
    u"No Error",
    u"User Canceled",
    u"storage is Full",
    u"Permissions Error",
    u"Storage Read Fault",
    u"Storage Write Fault",
    u"Storage Seek Fault",
    u"Storage is Read only",
    u"File is in Use",
    u"File is not present",
    u"File path not found",
    u"Memory Error",
    u"File Already Exists",
    u"Too many file open",
    u"Invalid Arguments",
    u"Application Quitting",
    u"File Lock Violoation",
    u"File share Violoation",
    u"Storage Device not ready",
    u"Too many files being shared",
    u"File size is too short",
    u"storage is Full",
    u"File Open Failed",
    u"Could not create file or folder",
    u"Unable To Remove Replaced File",
    u"Unknown Error Encountered",
    u"Nonstandard exception",
    u"API returned unexpected results",
};

// Import codes are numbered separately: 2 is a corrupt file here but full storage in
// kStorageTexts.
constexpr std::array<std::u16string_view, 6> kImportTexts = {
    u"No Error Encountered",
    u"User Canceled the operation",
    u"File format is corrupt",
    u"Expected file not present",
    u"Image is too large to edit on this device",
    u"Image has too many layers to edit on this device",
};

struct CodeMapping {
    std::uint32_t value;  // a system error number or an HRESULT
    int storageCode;
};

// Values are matched whole, so each form of an error needs its own row: 5, 0x80030005 and
// 0x80070005 all lead to 3. The first match wins.
constexpr CodeMapping kMappings[] = {
    {0, 0},
    {112, 2},
    {0x80030070u, 2},
    {5, 3},
    {0x80030005u, 3},
    {0x80070005u, 3},
    {30, 4},
    {0x8003001Eu, 4},
    {29, 5},
    {0x8003001Du, 5},
    {25, 6},
    {131, 6},
    {132, 6},
    {0x80030019u, 6},
    {19, 7},
    {0x80030013u, 7},
    {108, 8},
    {0x80030100u, 8},
    {2, 9},
    {0x80030002u, 9},
    {0x80070002u, 9},
    {3, 10},
    {15, 10},
    {161, 10},
    {0x80030003u, 10},
    {8, 11},
    {14, 11},
    {0x80030008u, 11},
    {0x8007000Eu, 11},
    {80, 12},
    {0x80030050u, 12},
    {4, 13},
    {0x80030004u, 13},
    {1, 14},
    {6, 14},
    {87, 14},
    {0x80004003u, 14},
    {0x80030001u, 14},
    {0x80030006u, 14},
    {0x80030009u, 14},
    {0x80030012u, 14},
    {0x80030057u, 14},
    {0x800300FCu, 14},
    {0x80070057u, 14},
    {0x8000001Au, 15},
    {33, 16},
    {0x80030021u, 16},
    {32, 17},
    {0x80030020u, 17},
    {21, 18},
    {36, 19},
    {38, 20},
    {39, 21},
    {110, 22},
    {82, 23},
    {1175, 24},
};

// Errors that end the retries at once. 5 and 32 are mapped above but left out here, so access
// denied and sharing violations are tried again.
constexpr std::uint32_t kDefiniteErrors[] = {
    // System error numbers.
    1, 2, 3, 4, 6, 15, 19, 25, 29, 30, 33, 36, 38, 39, 80, 82, 87, 108, 110, 112, 131, 132, 161,
    // HRESULTs.
    0x8000001Au, 0x80004003u, 0x80030001u, 0x80030002u, 0x80030003u, 0x80030004u, 0x80030006u, 0x80030009u,
    0x80030012u, 0x80030013u, 0x80030019u, 0x8003001Du, 0x8003001Eu, 0x80030021u, 0x80030050u, 0x80030057u,
    0x80030070u, 0x800300FCu, 0x80070057u};

template <std::size_t N>
std::u16string TextAt(const std::array<std::u16string_view, N>& table, int code) {
    // Valid codes run from 0 to N - 1. With 28 storage rows, 28 falls back to the unknown text,
    // while 25 has a row of its own that differs in one capital letter.
    if (code < 0 || static_cast<std::size_t>(code) >= table.size()) {
        return std::u16string(kUnknownErrorText);
    }
    return std::u16string(table[static_cast<std::size_t>(code)]);
}

}  // namespace

int IOErrorCodeFromHRESULT(std::uint32_t code) {
    const auto* found = std::find_if(std::begin(kMappings), std::end(kMappings),
                                     [code](const CodeMapping& m) { return m.value == code; });
    return found == std::end(kMappings) ? StorageError::kUnknown : found->storageCode;
}

std::u16string IOErrorText(int code) {
    return TextAt(kStorageTexts, code);
}

std::u16string IOErrorTextFromHRESULT(int code) {
    // The cast keeps the bits of a negative HRESULT: -2147024891 becomes 0x80070005, which maps to
    // 3, "Permissions Error".
    return IOErrorText(IOErrorCodeFromHRESULT(static_cast<std::uint32_t>(code)));
}

std::u16string ImportErrorText(int code) {
    return TextAt(kImportTexts, code);
}

bool IsRetryableStorageError(std::uint32_t code) {
    // Success also counts as not listed, so a caller must test for 0 first, as
    // FileWriter::OpenAttempts does.
    return std::find(std::begin(kDefiniteErrors), std::end(kDefiniteErrors), code) ==
           std::end(kDefiniteErrors);
}

}  // namespace tamborelle
