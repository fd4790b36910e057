// Speed of reading the first worksheet of a .xlsx workbook, next to merely
// unzipping every entry of the same file with minizip (the least any reader
// has to do). The book is made at run time in a temporary folder, shaped like
// the operator's draw archive: a header, then 100,000 draws newest first -
// number, date (a date cell) and the result text (a shared string).
// Each of three runs times both; the best ratio read / unzip is compared with
// the target of at most 5. A missed target is reported, never turned into a
// failure; a book read wrong is (exit status 1).
//
// Usage: corvel_workbook_bench [--quick]
//   --quick makes 10,000 draws, for a smoke run.

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "office/WorkbookReader.h"

namespace {

namespace fs = std::filesystem;
using namespace corvel;

// Each run times both tasks once; the report keeps the minimum of each measure over the three
// runs.
constexpr int kRuns = 3;
// The bound on read time divided by unzip time; missing it only prints MISSED, and the exit status
// stays 0.
constexpr double kTargetRatio = 5.0;

// Every setup or reading error ends here with status 1.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "corvel_workbook_bench: %s\n", what.c_str());
    std::exit(1);
}

// The result text of a draw, from a small deterministic generator.
std::string ResultText(std::uint32_t& state) {
    // A linear congruential step on the caller's state, so the same seed gives the same book each
    // time; bits from 8 up are taken, and the result lies in 1..below, e.g. 1 to 48 for below 48.
    auto next = [&](int below) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(below)) + 1;
    };
    // Indexed by the number itself (1..48), so index 0 stays unused; it keeps the six main numbers
    // distinct.
    bool used[49] = {};
    int numbers[6];
    for (int& n : numbers) {
        // Draws again until an unused number comes up; with 48 candidates and six picks this
        // always ends.
        do n = next(48);
        while (used[n]);
        used[n] = true;
    }
    // Sorted so that the text lists the main numbers in ascending order.
    std::sort(numbers, numbers + 6);
    std::string text;
    for (int i = 0; i < 6; ++i) text += (i ? ", " : "") + std::to_string(numbers[i]);
    // The two numbers after " + " skip the used check, so they may repeat a main number or each
    // other.
    text += " + " + std::to_string(next(48)) + ", " + std::to_string(next(48));
    return text;
}

// Writes one deflated entry, and a failure at the open, write or close step ends the program; the
// zip64 flag is set only for data close to the 32-bit size limit.
void AddEntry(zipFile zip, const char* name, const std::string& data) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                              data.size() > 0xFFFF'0000u) != ZIP_OK ||
        zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK)
        Fail(std::string("cannot write ") + name);
}

// Both XML parts are built in memory first, because the shared-string table and the sheet grow
// together in one pass over the draws; the package parts are written afterwards.
void MakeArchiveBook(const fs::path& file, int draws) {
    const std::string mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // Shared-string indexes 0, 1 and 2 are the header texts; the result text of draw i is appended
    // next, so it gets index i + 3, which its C cell quotes.
    std::string strings =
        "<sst xmlns=\"" + mainNs + "\"><si><t>Draw</t></si><si><t>Date</t></si><si><t>Result</t></si>";
    std::string sheet = "<worksheet xmlns=\"" + mainNs + "\"><sheetData>";
    sheet +=
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"s\"><v>2</v></c></row>";
    // A fixed seed, so every run of the benchmark builds the same results.
    std::uint32_t state = 6048;
    for (int i = 0; i < draws; ++i) {
        // Data rows start at 2 because row 1 is the header.
        const std::string r = std::to_string(i + 2);
        // Newest first: the first data row carries the highest number, and main checks that it
        // equals draws.
        const int number = draws - i;
        // The modulo keeps the serial positive for any draw count: at i = 14,999 it is 46368 -
        // 44,997 = 1,371, and at i = 15,000 it starts again at 46368.
        const int serial = 46368 - 3 * (i % 15'000);  // every third day back from 12.12.2026
        strings += "<si><t>" + ResultText(state) + "</t></si>";
        // Column A holds a plain number; B uses style 1, the dd.mm.yyyy format of styles.xml, so a
        // reader shows it as a date; C has t="s", so its value is a shared-string index.
        sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + std::to_string(number) + "</v></c><c r=\"B" + r +
                 "\" s=\"1\"><v>" + std::to_string(serial) + "</v></c><c r=\"C" + r + "\" t=\"s\"><v>" +
                 std::to_string(i + 3) + "</v></c></row>";
    }
    strings += "</sst>";
    sheet += "</sheetData></worksheet>";

    // APPEND_STATUS_CREATE makes a new file rather than adding to an existing one.
    zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    if (!zip) Fail("cannot create " + file.string());
    AddEntry(zip, "[Content_Types].xml",
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>");
    AddEntry(zip, "_rels/.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" +
                 relNs + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    // The sheet's r:id rId1 must match the worksheet relationship in xl/_rels/workbook.xml.rels
    // below.
    AddEntry(zip, "xl/workbook.xml",
             "<workbook xmlns=\"" + mainNs + "\" xmlns:r=\"" + relNs +
                 "\"><sheets><sheet name=\"Draws\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    AddEntry(zip, "xl/_rels/workbook.xml.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" +
                 relNs + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + relNs +
                 "/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId3\" Type=\"" + relNs +
                 "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
    // cellXfs index 0 is the default and index 1 points at custom format 164; that index is the
    // s="1" of every date cell.
    AddEntry(zip, "xl/styles.xml",
             "<styleSheet xmlns=\"" + mainNs +
                 "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd.mm.yyyy\"/></numFmts>"
                 "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>");
    AddEntry(zip, "xl/sharedStrings.xml", strings);
    AddEntry(zip, "xl/worksheets/sheet1.xml", sheet);
    if (zipClose(zip, nullptr) != ZIP_OK) Fail("cannot close " + file.string());
}

// Inflates every entry of the archive into memory; returns the bytes inflated.
std::uint64_t UnzipAll(const fs::path& file) {
    unzFile zip = unzOpen64(file.c_str());
    if (!zip) Fail("cannot open " + file.string());
    // One 256 KiB buffer is reused for every read.
    std::vector<char> buffer(256 << 10);
    std::string data;
    std::uint64_t total = 0;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        if (unzOpenCurrentFile(zip) != UNZ_OK) Fail("cannot unzip " + file.string());
        // Each entry is kept whole in memory, as a reader would hold it, not merely counted; clear
        // keeps the string's capacity for the next entry.
        data.clear();
        for (int n; (n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0;)
            data.append(buffer.data(), static_cast<std::size_t>(n));
        total += data.size();
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return total;
}

double Ms(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    // Only the first argument is looked at; any other word runs the full size.
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int draws = quick ? 10'000 : 100'000;

    // mkdtemp replaces the XXXXXX in place, so the string must be writable, and it then serves as
    // the folder's name.
    std::string pattern = (fs::temp_directory_path() / "corvel-workbook-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) Fail("cannot make a temporary folder");
    const fs::path dir = pattern;
    const fs::path file = dir / "archive.xlsx";
    MakeArchiveBook(file, draws);

    // These start far above any real time so that the first run's values always become the
    // minimum.
    double bestRatio = 1e300, bestRead = 1e300, bestUnzip = 1e300;
    // Holds the count from the last run; every run inflates the same file.
    std::uint64_t inflated = 0;
    for (int run = 0; run < kRuns; ++run) {
        const double unzipMs = Ms([&] { inflated = UnzipAll(file); });
        office::TSheet sheet;
        const double readMs = Ms([&] { sheet = office::ReadFirstSheet(file); });
        // Checks a single data row: the header plus draws rows, three cells, the newest draw's
        // number, its date as the dd.mm.yyyy format shows it, and a text result.
        if (sheet.Rows.size() != static_cast<std::size_t>(draws) + 1 || sheet.Rows[1].size() != 3 ||
            sheet.Rows[1][0].Text != std::to_string(draws) || sheet.Rows[1][1].Text != "12.12.2026" ||
            sheet.Rows[1][2].Kind != office::TCell::EKind::Text)
            Fail("the book was read wrong");
        // The best ratio is the lowest per-run ratio, so it can differ from bestRead / bestUnzip,
        // whose minimums may come from different runs.
        bestRatio = std::min(bestRatio, readMs / unzipMs);
        bestRead = std::min(bestRead, readMs);
        bestUnzip = std::min(bestUnzip, unzipMs);
        std::printf("run %d: read %8.2f ms, unzip %8.2f ms, ratio %6.2f\n", run + 1, readMs, unzipMs, readMs / unzipMs);
    }
    std::printf("%d draws, %.1f MB on the disk, %.1f MB inflated; best of %d runs\n", draws,
                static_cast<double>(fs::file_size(file)) / 1e6, static_cast<double>(inflated) / 1e6, kRuns);
    std::printf("%-34s %10s %10s %8s %8s\n", "case / reference", "time ms", "ref ms", "ratio", "target");
    const bool ok = bestRatio <= kTargetRatio;
    std::printf("%-34s %10.2f %10.2f %8.3f %8s  %s\n", "read first sheet / unzip entries", bestRead, bestUnzip,
                bestRatio, "<= 5.0", ok ? "ok" : "MISSED");
    // The error_code overload keeps a failed removal from throwing, and the status is 0 either
    // way.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
