// Speed of the spreadsheet export of a combination list against the plain
// save of the same list: 1,000,000 combinations written as a workbook, row by
// row as the sheet command hands them over (the number, the six numbers and
// their sum as one tab-separated line each, through TTableSheet), next to the
// list written as an .lcv file by the program's own writer, in the same run.
// Both end durably on the disk. The lines are made before the clock starts,
// as the command's part of the work (their making is timed and shown apart).
// The target is at most 4x, for the ratio of the best times of three runs;
// the best ratio within one run (the two timed one right after the other)
// is shown too, and the processor time of each, which on a machine shared
// with other work tells the work done from the waiting. The workbook is read back once with the program's own
// reader: a book read wrong fails the run (exit status 1), a missed target is only reported.
//
// Usage: corvel_sheet_bench [--quick]   (--quick: 20,000 combinations, one run)

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataFolder.h"
#include "app/SheetExport.h"
#include "combs/CombsFile.h"
#include "i18n/Texts.h"
#include "model/CombsArray.h"
#include "model/SeededRandom.h"
#include "office/SheetWriter.h"
#include "office/WorkbookReader.h"

namespace {

namespace fs = std::filesystem;
using namespace corvel;

constexpr double kTarget = 4.0;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The processor time of the whole process (all its threads) so far: on a
// machine shared with other work it tells the work done from the waiting.
double CpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "corvel_sheet_bench: %s\n", what.c_str());
    std::exit(EXIT_FAILURE);
}

// The line of one combination as the sheet command makes it.
std::string Line(std::size_t index, const TCombination& c) {
    std::string line = std::to_string(index + 1);
    int sum = 0;
    for (std::uint8_t n : c) {
        line += '\t';
        line += std::to_string(n);
        sum += n;
    }
    line += '\t';
    line += std::to_string(sum);
    return line;
}

void WriteSheet(const app::DataFiles& files, const fs::path& target, const std::vector<std::string>& lines) {
    app::TSheetOptions options;
    options.DateLine = false;
    app::TTableSheet sheet(files, target, {"FormMain", "lvCombs", texts::kMainWindowCombs.Str()}, options);
    sheet.Line(texts::kCliSheetCombsColumn.Str() + "\t1\t2\t3\t4\t5\t6\tS");
    for (const std::string& line : lines) sheet.Line(line);
    sheet.Finish();
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::string_view(argv[1]) == "--quick";
    const std::size_t count = quick ? 20'000 : 1'000'000;
    const fs::path dir = fs::temp_directory_path() / ("corvel-sheet-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const app::DataFiles files{dir};

    TCombsArray list(count);
    list.SetCount(count);
    {
        TSeededRandom random(48);
        for (TCombination& c : list.Items()) {
            std::uint64_t used = 0;
            for (auto& v : c) {
                do v = static_cast<std::uint8_t>(1 + random.Below(48));
                while (used >> v & 1);
                used |= std::uint64_t{1} << v;
            }
            std::sort(c.begin(), c.end());
        }
    }

    std::vector<std::string> lines;
    lines.reserve(count);
    auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < count; ++i) lines.push_back(Line(i, list.Items()[i]));
    const double making = Ms(std::chrono::steady_clock::now() - t0);

    double bestSheet = 1e300, bestLcv = 1e300, bestRatio = 1e300;
    const int runs = quick ? 1 : 3;
    for (int run = 0; run < runs; ++run) {
        t0 = std::chrono::steady_clock::now();
        double cpu0 = CpuMs();
        WriteCombsFile(dir / "list.lcv", list);
        const double lcv = Ms(std::chrono::steady_clock::now() - t0), lcvCpu = CpuMs() - cpu0;
        t0 = std::chrono::steady_clock::now();
        cpu0 = CpuMs();
        WriteSheet(files, dir / "list.xlsx", lines);
        const double sheet = Ms(std::chrono::steady_clock::now() - t0), sheetCpu = CpuMs() - cpu0;
        std::printf("run %d: .lcv %.1f ms (processor %.1f ms), .xlsx %.1f ms (processor %.1f ms), ratio %.2f\n",
                    run + 1, lcv, lcvCpu, sheet, sheetCpu, sheet / lcv);
        bestLcv = std::min(bestLcv, lcv);
        bestSheet = std::min(bestSheet, sheet);
        bestRatio = std::min(bestRatio, sheet / lcv);
    }

    // The rows read back: the caption row 3 (no date line), then a row per combination.
    const office::TSheet sheet = office::ReadFirstSheet(dir / "list.xlsx");
    if (sheet.Rows.size() != 3 + count) Fail("the workbook has " + std::to_string(sheet.Rows.size()) + " rows");
    for (std::size_t i : {std::size_t{0}, count / 2, count - 1}) {
        const auto& row = sheet.Rows[3 + i];
        std::string text;
        for (const office::TCell& cell : row) text += (text.empty() ? "" : "\t") + cell.Text;
        if (text != Line(i, list.Items()[i])) Fail("row " + std::to_string(i + 1) + " reads back as " + text);
    }

    std::printf(
        "%zu combinations: .lcv file (%ju bytes) best %.1f ms, .xlsx workbook (%ju bytes) best %.1f ms\n"
        "(making the command's lines: %.1f ms, not counted)\n"
        "ratio of the best times %.2f, target <= %.1fx: %s (best ratio within a run %.2f)\n",
        count, static_cast<std::uintmax_t>(fs::file_size(dir / "list.lcv")), bestLcv,
        static_cast<std::uintmax_t>(fs::file_size(dir / "list.xlsx")), bestSheet, making, bestSheet / bestLcv, kTarget,
        bestSheet / bestLcv <= kTarget ? "ok" : "MISSED", bestRatio);
    if (quick) std::printf("(quick run: the timings are not representative)\n");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return EXIT_SUCCESS;
}
