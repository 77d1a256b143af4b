// Whole rows of pixels to and from files and in-memory streams, and the refusal of row
// ranges that do not lie inside the image.
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "core/files/FileReader.h"
#include "core/files/FileWriter.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

using test::AllImageClasses;
using test::BufferBytes;
using test::FillPattern;

// Writes the image and then two of its rows again to one file, so that a single reader can show
// both a full read and a partial one. The order of the reads matters, since each goes on where the
// one before it stopped.
TEST(ImageRowTransferTest, FilesRoundTripWholeRowsWithPadding) {
    test::ScopedTempDir dir;
    for (const test::ImageClass& cls : AllImageClasses()) {
        SCOPED_TRACE(cls.name);
        // Wide enough that a 256 KiB chunk holds only some of the rows.
        auto image = cls.make(LongRect{0, 0, 9000, 12});
        FillPattern(*image, 5);
        const auto path = dir / (cls.name + ".rows");
        {
            TamborelleIO::FileWriter writer(path);
            writer.Open();
            EXPECT_TRUE(image->WriteTo(writer));
            EXPECT_TRUE(image->WriteRowsTo(writer, 3, 2));
            writer.Close();
        }
        // The 12 rows of the image plus the 2 written again make 14, each a full RowBytes() long,
        // so the row padding goes to the file too.
        EXPECT_EQ(std::filesystem::file_size(path), uint64_t{image->RowBytes()} * 14);
        auto back = cls.make(LongRect{0, 0, 9000, 12});
        auto reader = TamborelleIO::FileReader::Create(path, false);
        reader->Open();
        EXPECT_TRUE(back->ReadFrom(*reader, 12));
        EXPECT_EQ(BufferBytes(*back), BufferBytes(*image));
        EXPECT_TRUE(back->ReadFrom(*reader, 2));
        // The last two rows in the file are source rows 3 and 4, and the read puts them at row 0
        // of the target.
        EXPECT_EQ(std::memcmp(back->PixelAddress(0, 0), image->PixelAddress(0, 3), image->RowBytes() * 2), 0);
    }
}

TEST(ImageRowTransferTest, RowRangesOutsideTheImageAreRefused) {
    test::ScopedTempDir dir;
    TRGBA32Image image(LongRect{0, 0, 10, 4});
    FillPattern(image);
    const auto path = dir / "rows";
    {
        TamborelleIO::FileWriter writer(path);
        writer.Open();
        EXPECT_FALSE(image.WriteRowsTo(writer, 3, 2));  // one row past the end
        EXPECT_FALSE(image.WriteRowsTo(writer, -1, 2));
        EXPECT_FALSE(image.WriteRowsTo(writer, 0, 0));
        // Start plus count does not fit in 32 bits here, so a range check that added them as
        // int32_t could wrap and let the range through.
        EXPECT_FALSE(image.WriteRowsTo(writer, INT32_MAX, 2));
        EXPECT_TRUE(image.WriteRowsTo(writer, 0, 4));
        EXPECT_TRUE(image.WriteRowsTo(writer, 0, 4));
        writer.Close();
    }
    // Only the two full writes count, 2 * 4 rows: a refused call must not leave a byte behind.
    EXPECT_EQ(std::filesystem::file_size(path), 2u * 4 * image.RowBytes());
    // A file that claims more rows than the image holds must not be read past its buffer.
    auto reader = TamborelleIO::FileReader::Create(path, false);
    reader->Open();
    const std::vector<uint8_t> before = BufferBytes(image);
    // The file does hold 8 rows, so it is the image's height of 4 that rules this read out, not a
    // short file.
    EXPECT_FALSE(image.ReadFrom(*reader, 8));
    EXPECT_FALSE(image.ReadFrom(*reader, -3));
    EXPECT_EQ(BufferBytes(image), before);
}

TEST(ImageRowTransferTest, StreamsMoveTheSameBytes) {
    TGray16Image image(LongRect{0, 0, 7, 5});
    FillPattern(image, 3);
    DataWriter writer;
    EXPECT_TRUE(image.WriteToStream(&writer));
    EXPECT_TRUE(image.WriteRowsToStream(&writer, 4, 1));
    EXPECT_FALSE(image.WriteRowsToStream(&writer, 4, 2));
    EXPECT_FALSE(image.WriteToStream(nullptr));
    std::vector<uint8_t> bytes = writer.DetachBuffer();
    // Five rows and then one more; the two refused writes add nothing. The assertion is fatal
    // because the reads below count on these bytes.
    ASSERT_EQ(bytes.size(), image.RowBytes() * 6u);
    TGray16Image back(LongRect{0, 0, 7, 5});
    DataReader reader(bytes);
    EXPECT_TRUE(back.ReadFromStream(&reader, 5));
    EXPECT_EQ(BufferBytes(back), BufferBytes(image));
    EXPECT_FALSE(back.ReadFromStream(&reader, 6));
    EXPECT_FALSE(back.ReadFromStream(nullptr, 1));
}

}  // namespace
}  // namespace tamborelle
