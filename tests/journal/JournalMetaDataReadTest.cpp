// The metadata readers on files put together from the file layout: every
// version 0 to 10 is read back, and damaged or unsuitable files are refused
// with their codes and texts before anything is made from them.
#include <gtest/gtest.h>

#include "core/files/PlatformError.h"
#include "core/files/TamborelleExceptions.h"
#include "journal/JournalMetaData.h"
#include "journal/MetaDataBytes.h"
#include "journal/PageRecord.h"

namespace tamborelle {
namespace {

using test::AppendHeader;
using test::AppendRecord;
using test::Bytes;
using test::MetaDataSpec;
using test::RecordSpec;

// Sets the limits a record is checked against. The width and height must agree with the
// ResetLayout(1024, 700) calls and with what a default RecordSpec stores, or good records would be
// refused as another page size. The expected byte count follows the version, so a test can change
// one field of the record and know that this field caused the refusal. A limit of 8 layers leaves
// room for the two layers of a default record.
PageRecordCheck CheckFor(std::uint32_t version) {
    PageRecordCheck check;
    check.fileVersion = version;
    check.expectedBytes = ExpectedPageRecordBytes(version);
    check.journalWidth = 1024;
    check.journalHeight = 700;
    check.editableLayerLimit = 8;
    return check;
}

// Header and record go into one buffer and are read with one reader, so the record parser starts
// wherever the header parser stopped. A header that takes too few or too many bytes therefore also
// upsets the record's checks and the count of bytes left at the end.
TEST(JournalMetaDataReadTest, EveryVersionReadsBackWhatItHolds) {
    for (std::uint32_t v = 0; v <= 10; ++v) {
        SCOPED_TRACE("file version " + std::to_string(v));
        MetaDataSpec spec;
        spec.version = v;
        Bytes b;
        AppendHeader(b, spec);
        AppendRecord(b, v, RecordSpec{});
        DataReader reader{std::span<const std::uint8_t>(b.data)};
        const JournalMetaDataHeader header = ParseMetaDataHeader(reader, 8192);
        EXPECT_EQ(header.version, v);
        EXPECT_EQ(header.name, u"Sketches");
        EXPECT_EQ(header.width, 1024u);
        // A version 0 file gives 96 dpi whatever the MetaDataSpec holds; from version 1 on the
        // stored 150 comes back. The version 0 header is also 4 bytes shorter, 4204 against 4208.
        EXPECT_EQ(header.dpi, v == 0 ? 96u : 150u);
        EXPECT_EQ(header.pageCount, 1u);
        EXPECT_EQ(header.coverIndex, 5);
        if (v != 6) {  // version 6 may declare a shorter header than it has
            // Total size minus what is still unread is what the header parser consumed. This has
            // to be measured before the record is parsed from the same reader.
            EXPECT_EQ(b.data.size() - reader.UnconsumedBufferLength(), v == 0   ? 4204u
                                                                       : v <= 5 ? 4208u
                                                                                : 4236u);
        }

        PageRecord record;
        record.ResetLayout(1024, 700);
        if (v <= 3) {
            // Starts as true, so the false expected below must have been written by the parser.
            bool hasImage = true;
            ParseOldPageRecord(reader, CheckFor(v), record, hasImage);
            EXPECT_FALSE(hasImage);
            // Versions 0 and 1 give the title "untitled"; versions 2 and 3 give back the one in
            // the record.
            EXPECT_EQ(record.title, v <= 1 ? u"untitled" : u"Cover study");
        } else {
            PageRecordLayers layers;
            ParsePageRecord(reader, CheckFor(v), record, layers);
            EXPECT_EQ(record.title, u"Cover study");
            EXPECT_TRUE(record.opaque);
            ASSERT_EQ(layers.records.size(), 2u);
            EXPECT_EQ(layers.records[1].LayerId, 4u);
            // What a version does not hold must come back as its default. A version 6 file, for
            // example, has layer names and 15 palette colors, but zoom stays 1.0 and the grid
            // stays at spacing 50, unit 1, hidden. Version 7 adds the zoom of 2.0, and version 8
            // the grid with spacing 40, unit 2, visible.
            EXPECT_EQ(layers.records[0].Name, v >= 6 ? u"Ink" : u"");
            EXPECT_EQ(record.paletteColors.size(), v >= 6 ? 15u : 0u);
            EXPECT_FLOAT_EQ(record.viewState.zoom, v >= 7 ? 2.0f : 1.0f);
            EXPECT_DOUBLE_EQ(record.userGrid.spacingX, v >= 8 ? 40.0 : 50.0);
            EXPECT_EQ(record.userGrid.unit, v >= 8 ? 2u : 1u);
            EXPECT_EQ(record.userGrid.visible, v >= 8 ? 1 : 0);
            EXPECT_EQ(record.nextLayerId, 9u);
        }
        EXPECT_EQ(record.pageId, 1u);
        EXPECT_EQ(reader.UnconsumedBufferLength(), 0u) << "every byte of the file read";
    }
}

// The result of one parse: the code and text of the JournalReadError, or code 0 with "accepted"
// when nothing was thrown. A file accepted by mistake then shows up as a plain mismatch in the
// case table, under that case's label.
struct Refusal {
    const char* what;
    int code;
    std::string text;
};

// Builds a header from the spec, damages its first byte if asked, and turns the parser's exception
// into a Refusal. Another type of exception is not caught here and fails the test by itself.
Refusal HeaderRefusal(const MetaDataSpec& spec, std::uint32_t maxDimension = 8192,
                      bool breakSignature = false) {
    Bytes b;
    AppendHeader(b, spec);
    if (breakSignature) {
        b.data[0] = 0;
    }
    DataReader reader{std::span<const std::uint8_t>(b.data)};
    try {
        ParseMetaDataHeader(reader, maxDimension);
    } catch (const JournalReadError& e) {
        return {"", e.Code(), e.Text()};
    }
    return {"", 0, "accepted"};
}

TEST(JournalMetaDataReadTest, DamagedHeadersAreRefusedWithTheirCodeAndText) {
    // Applies one change to a default spec, which the parser accepts, so each refusal can be
    // traced to a single field.
    auto with = [](auto change) {
        MetaDataSpec spec;
        change(spec);
        return spec;
    };
    MetaDataSpec version7With4224 = with([](MetaDataSpec& s) { s.version = 7; });
    Bytes short7;
    AppendHeader(short7, version7With4224);
    // Every parse happens while this table is filled; the loop below compares results. Width 1023
    // and height 4963 are refused by the document's own range with code 2. Width 4962 passes that
    // range, and a device limit of 4096 then refuses it with code 4.
    const struct {
        const char* what;
        Refusal got;
        int code;
        const char* text;
    } cases[] = {
        {"signature", HeaderRefusal(MetaDataSpec{}, 8192, true), 2, "Unexepected signature in file"},
        {"version 11", HeaderRefusal(with([](MetaDataSpec& s) { s.version = 11; })), 2,
         "Unexepected version in file"},
        {"width 1023", HeaderRefusal(with([](MetaDataSpec& s) { s.width = 1023; })), 2,
         "invalid document width of 1023 encountered"},
        {"height 4963", HeaderRefusal(with([](MetaDataSpec& s) { s.height = 4963; })), 2,
         "invalid document height of 4963 encountered"},
        {"dpi 71", HeaderRefusal(with([](MetaDataSpec& s) { s.dpi = 71; })), 2, "invalid DPI 71 encountered"},
        {"no pages", HeaderRefusal(with([](MetaDataSpec& s) { s.pageCount = 0; })), 2,
         "Invalid journal page count 0 encountered"},
        {"51 pages", HeaderRefusal(with([](MetaDataSpec& s) { s.pageCount = 51; })), 2,
         "Invalid journal page count 51 encountered"},
        {"wider than the GPU", HeaderRefusal(with([](MetaDataSpec& s) { s.width = 4962; }), 4096), 4,
         "Width too large for GPU Resoruces 4962"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got.code, c.code) << c.what;
        EXPECT_EQ(c.got.text, c.text) << c.what;
    }
    // A header size the version does not have: code 2 and no text.
    short7.data[8] = 0x80;  // 4224
    // The size is stored low byte first: 0x80 is 128 and 0x10 is 16 * 256, together 4224, where a
    // version 7 header has 4236.
    short7.data[9] = 0x10;
    DataReader reader{std::span<const std::uint8_t>(short7.data)};
    try {
        ParseMetaDataHeader(reader, 8192);
        ADD_FAILURE() << "a version 7 header of 4224 bytes was accepted";
    } catch (const JournalReadError& e) {
        EXPECT_EQ(e.Code(), 2);
        EXPECT_EQ(e.Text(), "");
    }
}

TEST(JournalMetaDataReadTest, DamagedRecordsAreRefusedBeforeAPageIsMade) {
    // Parses a record with no header in front of it, since ParsePageRecord begins at the reader's
    // position. The file version comes from the check, not from the bytes before the record.
    auto refusal = [](std::uint32_t version, const RecordSpec& spec,
                      std::uint64_t layerLimit = 8) -> Refusal {
        Bytes b;
        AppendRecord(b, version, spec);
        DataReader reader{std::span<const std::uint8_t>(b.data)};
        PageRecordCheck check = CheckFor(version);
        check.editableLayerLimit = layerLimit;
        PageRecord record;
        record.ResetLayout(1024, 700);
        PageRecordLayers layers;
        try {
            ParsePageRecord(reader, check, record, layers);
        } catch (const JournalReadError& e) {
            return {"", e.Code(), e.Text()};
        }
        return {"", 0, "accepted"};
    };
    RecordSpec duplicateLayers;
    // The first layer already has id 3.
    duplicateLayers.layerIds[1] = 3;
    RecordSpec otherWidth;
    otherWidth.storedWidth = 2048;
    RecordSpec wrongSize;
    wrongSize.declaredBytes = 5000;
    RecordSpec olderVersion4;  // accepted by size, but its layout needs 5,020 bytes
    olderVersion4.declaredBytes = 4946;
    // Stored format codes: another format, codes outside the numbering (before page version 8
    // the mask's format follows from the layers'), and another mask format.
    auto formats = [](std::uint32_t layers, std::uint32_t mask = 10) {
        RecordSpec spec;
        spec.storedFormat = layers;
        spec.storedMaskFormat = mask;
        return spec;
    };
    // The message names the layer format even when the mask is at fault, so both mask cases expect
    // "format 2". Codes are handled as unsigned: 0xFFFFFFFF must be reported as 4294967295, not as
    // -1.
    const struct {
        const char* what;
        Refusal got;
        int code;
        std::string text;
    } cases[] = {
        {"declared size", refusal(10, wrongSize), 2, "Unexepected page entry size 5000"},
        {"4946 bytes in a version 7 file", refusal(7, olderVersion4), 2, "Unexepected page entry size 4946"},
        {"4946 bytes cannot hold a version 4 page", refusal(6, olderVersion4), 2,
         "Unexepected page entry size 4946"},
        {"duplicate layer ids", refusal(10, duplicateLayers), 2, "Duplicate layer id 3"},
        {"another page size", refusal(9, otherWidth), 2, "Unexpected page layout 2048x700 format 2"},
        {"16-bit layers", refusal(10, formats(4, 11)), 2, "Unexpected page layout 1024x700 format 4"},
        {"layer code 21", refusal(9, formats(21)), 2, "Unexpected page layout 1024x700 format 21"},
        {"layer code 2^32 - 1", refusal(10, formats(0xFFFFFFFF)), 2,
         "Unexpected page layout 1024x700 format 4294967295"},
        {"16-bit mask", refusal(10, formats(2, 11)), 2, "Unexpected page layout 1024x700 format 2"},
        {"mask code 2^31", refusal(10, formats(2, 0x80000000)), 2,
         "Unexpected page layout 1024x700 format 2"},
        {"more layers than the device edits", refusal(10, RecordSpec{}, 1), 5,
         "Layer count exceeds GPU resources 2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got.code, c.code) << c.what;
        EXPECT_EQ(c.got.text, c.text) << c.what;
    }

    // Page version 1 in a current file.
    Bytes old;
    AppendRecord(old, 3, RecordSpec{});
    // The size is at the start of the record, low byte first: 0xA8 is 168 and 0x14 is 20 * 256,
    // together 5288. With that size the record gets past the size check, so it is the page version
    // that refuses it.
    old.data[0] = 0xA8;  // declare 5288 bytes
    old.data[1] = 0x14;
    DataReader reader{std::span<const std::uint8_t>(old.data)};
    PageRecord record;
    PageRecordLayers layers;
    try {
        ParsePageRecord(reader, CheckFor(10), record, layers);
        ADD_FAILURE() << "page version 1 accepted";
    } catch (const JournalReadError& e) {
        EXPECT_EQ(e.Text(), "Unexepected page version 1");
    }
}

TEST(JournalMetaDataReadTest, ALayerIdAboveTheNextIdRaisesIt) {
    RecordSpec spec;
    // The record stores 9 as its next id, as the test of all versions reads it. The layer with id
    // 30 lifts it to 30, the highest id itself and not one above it.
    spec.layerIds[0] = 30;
    Bytes b;
    AppendRecord(b, 10, spec);
    DataReader reader{std::span<const std::uint8_t>(b.data)};
    PageRecord record;
    record.ResetLayout(1024, 700);
    PageRecordLayers layers;
    ParsePageRecord(reader, CheckFor(10), record, layers);
    EXPECT_EQ(record.nextLayerId, 30u) << "the next new layer must not take id 30";
}

}  // namespace
}  // namespace tamborelle
