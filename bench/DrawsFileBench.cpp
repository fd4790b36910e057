// Speed of the draws file import against the work it cannot avoid: reading
// a 1,000,000-line file (code page 1251, CR LF) whole, next to reading it and
// finding its draws (splitting, number checks, the archive's numbers), in the
// same run; the target is at most 3x. The whole import with the archive's save
// is measured the same way against the plain read and one durable write of
// the archive's bytes. A missed target is reported, never turned into a
// failure.
//
// Usage: corvel_draws_bench [--quick]   (--quick: 20,000 lines)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "QuietHooks.h"
#include "app/UiHooks.h"
#include "app/Workspace.h"
#include "io/DrawsCsv.h"
#include "model/FileIo.h"
#include "model/SeededRandom.h"

namespace {

namespace fs = std::filesystem;
using namespace corvel;

using bench::QuietHooks;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::string_view(argv[1]) == "--quick";
    const int lines = quick ? 20'000 : 1'000'000;
    const fs::path dir = fs::temp_directory_path() / ("corvel-draws-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "draws.csv";
    {
        TSeededRandom random(3);
        std::string text;
        for (int n = 1; n <= lines; ++n) {
            TDrawRec rec;
            rec.Number = n;
            std::uint64_t used = 0;
            for (auto& v : rec.Numbers) {
                do v = static_cast<std::uint8_t>(1 + random.Below(48));
                while (used >> v & 1);
                used |= std::uint64_t{1} << v;
            }
            rec.Extra = {static_cast<std::uint8_t>(random.Below(49)), static_cast<std::uint8_t>(random.Below(49))};
            rec.SetDateText("01.02.2003");
            text += DrawsCsvLine(rec) + "\r\n";
        }
        WriteFileAtomically(file, text);
    }

    double read = 1e300, parsed = 1e300, imported = 1e300;
    std::size_t found = 0;
    for (int repeat = 0; repeat < 3; ++repeat) {
        auto t0 = std::chrono::steady_clock::now();
        const std::string bytes = ReadFileBytes(file);
        read = std::min(read, Ms(std::chrono::steady_clock::now() - t0));
        t0 = std::chrono::steady_clock::now();
        found = ParseDrawsCsv(ReadFileBytes(file), {}).Added.size();
        parsed = std::min(parsed, Ms(std::chrono::steady_clock::now() - t0));
        if (bytes.empty()) return EXIT_FAILURE;
    }
    // The archive's own save cannot be avoided either: one durable write of
    // as many bytes as the archive file takes.
    double written = 1e300;
    {
        const std::string archiveBytes(found * TDrawRec::kFileSize, '\x01');
        for (int repeat = 0; repeat < 3; ++repeat) {
            const auto t0 = std::chrono::steady_clock::now();
            WriteFileAtomically(dir / "written.bin", archiveBytes);
            written = std::min(written, Ms(std::chrono::steady_clock::now() - t0));
        }
    }
    {
        QuietHooks hooks;
        for (int repeat = 0; repeat < (quick ? 1 : 2); ++repeat) {
            const fs::path folder = dir / ("folder" + std::to_string(repeat));
            fs::create_directories(folder);
            app::Workspace ws{app::DataFiles{folder}, hooks};
            const auto t0 = std::chrono::steady_clock::now();
            if (!ws.Archive().ImportCsv(file)) return EXIT_FAILURE;
            imported = std::min(imported, Ms(std::chrono::steady_clock::now() - t0));
        }
    }
    constexpr double kTarget = 3.0;
    const double ratio = parsed / read;
    std::printf("draws file of %d lines (%ju bytes): plain read %.1f ms, read and find its %zu draws %.1f ms\n", lines,
                static_cast<std::uintmax_t>(fs::file_size(file)), read, found, parsed);
    std::printf("ratio %.2f, target <= %.1f: %s\n", ratio, kTarget, ratio <= kTarget ? "ok" : "MISSED");
    const double whole = imported / (read + written);
    std::printf(
        "the whole import with the archive saved: %.1f ms; a plain read and a durable write of the archive's "
        "%zu bytes: %.1f ms; ratio %.2f, target <= %.1f: %s\n",
        imported, found * TDrawRec::kFileSize, read + written, whole, kTarget, whole <= kTarget ? "ok" : "MISSED");
    if (quick) std::printf("(quick run: the timings are not representative)\n");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return EXIT_SUCCESS;
}
