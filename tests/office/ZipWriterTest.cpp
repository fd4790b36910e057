// The zip writer: every archive is read back by Python's zipfile (names,
// sizes, check sums worked out here with zlib) and by unzip -t, written with
// one and with two deflating threads, and with the ZIP64 records forced for
// small sizes, so that the records an entry of more than 4 GiB needs are read
// without writing one. The program's own reader reads the archives without
// ZIP64: the system's minizip it is built on takes no sizes from the ZIP64
// field of the central directory on 64-bit Linux (it compares them with
// (unsigned long)-1), which only an archive over 4 GiB, far past the reader's
// limits, would need. An archive that needs no ZIP64 must hold none: some
// spreadsheet programs refuse them where they are not needed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "OtherReaders.h"
#include "TestSupport.h"
#include "model/FileIo.h"
#include "office/WorkbookReader.h"
#include "office/ZipArchive.h"
#include "office/ZipWriter.h"

namespace corvel::office {
namespace {

// Rows of a sheet with numbers from a small generator: text that compresses
// well but never repeats whole.
std::string SheetLikeText(std::size_t bytes, std::uint32_t seed) {
    std::string text;
    while (text.size() < bytes) {
        seed = seed * 1664525u + 1013904223u;
        text += "<row><c s=\"1\"><v>" + std::to_string(seed >> 12) + "</v></c><c s=\"2\" t=\"inlineStr\"><is><t>" +
                std::to_string(seed % 97) + "</t></is></c></row>";
    }
    text.resize(bytes);
    return text;
}

std::uint16_t Get16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

struct TCase {
    const char* Name;
    unsigned Threads;
    bool ForceZip64;
};

class ZipWriterRoundTrip : public ::testing::TestWithParam<TCase> {};

TEST_P(ZipWriterRoundTrip, EveryReaderGetsTheEntriesBack) {
    const TCase& c = GetParam();
    test::TempDir dir;
    const auto file = dir / "a.zip";
    TZipOptions options;
    options.Threads = c.Threads;
    if (c.ForceZip64) options.Zip64Above = 0;

    // Chunks of all sizes: smaller than a window, larger than one, and one
    // large enough for several deflating jobs at once.
    const std::string body = SheetLikeText(3'500'000, 7);
    const std::size_t cuts[] = {1, 70'000, 5, 300'000, 1 << 20, 33'000, 17};
    std::vector<std::pair<std::string, std::string>> expected = {{"small.xml", "<a>small</a>"},
                                                                 {"empty.txt", ""},
                                                                 {"big.xml", "HEAD-1234" + body},
                                                                 {"nohead.xml", SheetLikeText(100'000, 3)},
                                                                 {"nothing.xml", ""},
                                                                 {"last.txt", "x"}};
    {
        TZipWriter zip(file, options);
        zip.Add("small.xml", expected[0].second);
        zip.Add("empty.txt", "");
        zip.Begin("big.xml", "HEAD-0000");
        std::size_t at = 0;
        for (std::size_t k = 0; at < body.size(); ++k) {
            std::string chunk = body.substr(at, cuts[k % std::size(cuts)]);
            at += chunk.size();
            zip.Write(chunk);
        }
        zip.ReplaceHead("HEAD-1234");
        zip.End();
        zip.Begin("nohead.xml");
        std::string chunk = expected[3].second;
        zip.Write(chunk);
        zip.End();
        zip.Begin("nothing.xml");
        zip.End();
        zip.Add("last.txt", "x");
        zip.Finish();
    }

    const std::string bytes = ReadFileBytes(file);
    if (!c.ForceZip64) {
        TReadLimits limits;
        TZipArchive archive(bytes, limits);
        for (const auto& [name, data] : expected) EXPECT_EQ(archive.Read(name), data) << name;
    }

    std::string listing;
    for (const auto& [name, data] : expected)
        listing +=
            name + " " + std::to_string(data.size()) + " " +
            std::to_string(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()))) +
            "\n";
    EXPECT_EQ(test::RunPython("import sys, zipfile, zlib\n"
                              "z = zipfile.ZipFile(sys.argv[1])\n"
                              "assert z.testzip() is None\n"
                              "for i in z.infolist():\n"
                              "    d = z.read(i)\n"
                              "    print(i.filename, len(d), zlib.crc32(d))\n",
                              {file.string()}),
              listing);
    EXPECT_TRUE(test::UnzipTestsWhole(file));

    // ZIP64 where forced, and not a trace of it otherwise: the end records and
    // the streamed entry's local header (after "small.xml" and "empty.txt").
    const bool locator = bytes.size() >= 42 && bytes.compare(bytes.size() - 42, 4, "PK\x06\x07") == 0;
    EXPECT_EQ(locator, c.ForceZip64);
    const std::size_t big = bytes.find("PK\x03\x04", bytes.find("empty.txt"));
    ASSERT_NE(big, std::string::npos);
    EXPECT_EQ(Get16(bytes, big + 4), c.ForceZip64 ? 45 : 20);
    EXPECT_EQ(bytes.compare(big + 30, 7, "big.xml"), 0);
    EXPECT_EQ(Get16(bytes, big + 37), c.ForceZip64 ? 0x0001 : 0xA220);
}

INSTANTIATE_TEST_SUITE_P(Writers, ZipWriterRoundTrip,
                         ::testing::Values(TCase{"OneThread", 1, false}, TCase{"TwoThreads", 2, false},
                                           TCase{"OneThreadZip64", 1, true}, TCase{"TwoThreadsZip64", 2, true}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(ZipWriter, NeverWritesOverAFileOrIntoAMissingFolder) {
    test::TempDir dir;
    test::WriteBytes(dir / "old.zip", "old");
    EXPECT_THROW(TZipWriter(dir / "old.zip"), std::system_error);
    EXPECT_EQ(ReadFileBytes(dir / "old.zip"), "old");
    EXPECT_THROW(TZipWriter(dir / "missing" / "a.zip"), std::system_error);
}

}  // namespace
}  // namespace corvel::office
