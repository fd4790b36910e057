// Speed of the stakes file, each case next to its reference in the same run:
//   - checking every stake of a file against the archive, against reading the
//     file once with one read call;
//   - appending stakes made from a list, against writing the same bytes with
//     one buffered write;
//   - rebuilding the ratings from the checked stakes (10,000 distinct
//     comments), against reading the file once.
//   - adding one stake with the command line to a stakes file of 3.12 GB
//     (10,000,000 records, sparse: its holes read as damaged records that
//     are left alone), against reading the file once; and the command's
//     peak memory, which must not grow with the file (target: below 256 MB).
// Each case runs three times (the large file twice); the best time of each is
// compared. A missed target is reported, never turned into a failure.
//
// Usage: corvel_stakes_bench [--quick] [--stakes N]
//   --quick runs over 20,000 stakes and leaves the large file out, for a
//   smoke run.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/DrawRecord.h"
#include "model/GameSettings.h"
#include "ratings/RatingsTable.h"
#include "stakes/DataChange.h"
#include "stakes/StakeCheck.h"
#include "stakes/StakesFile.h"

namespace {

namespace fs = std::filesystem;
using namespace corvel;

double BestMs(int runs, const std::function<void()>& prepare, const std::function<void()>& run) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        run();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms);
    }
    return best;
}

void Fail(const char* what) {
    std::fprintf(stderr, "corvel_stakes_bench: %s\n", what);
    std::exit(1);
}

// Runs the command line with the arguments; its time in ms and its peak
// resident memory in MB.
std::pair<double, double> RunCli(const std::vector<std::string>& args) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) Fail("fork failed");
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        std::string program = CORVEL_CLI_PATH;
        argv.push_back(program.data());
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("the command line failed");
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return {ms, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// Adding one stake to a huge stakes file with the command line, beside one
// read of the file: the time ratio, and the peak memory against 256 MB. Run
// before the bench holds large buffers of its own: a forked child counts the
// parent's pages until it runs the program.
std::string HugeFile(const fs::path& dir) {
    constexpr std::uint64_t kRecords = 10'000'000;
    const fs::path folder = dir / "huge";
    fs::create_directories(folder);
    fs::copy_file(fs::path(CORVEL_SAMPLE_DIR) / "CorvelLotto_6x48.ldr", folder / "CorvelLotto_6x48.ldr");
    const fs::path path = folder / "CorvelLotto_6x48.lsk";
    TStakeRec first;
    first.Kind = TStakeKind::Manual;
    first.Draw = 1501;
    first.Stake = {6, {1, 2, 3, 4, 5, 6}};
    std::uint8_t rec[TStakeRec::kFileSize];
    EncodeStakeRec(first, rec);
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, rec, sizeof rec) != static_cast<ssize_t>(sizeof rec)) Fail("write failed");
        ::close(fd);
    }
    fs::resize_file(path, kRecords * TStakeRec::kFileSize);
    std::vector<char> buffer(1 << 20);
    const double readMs = BestMs(
        2, [] {},
        [&] {
            const int fd = ::open(path.c_str(), O_RDONLY);
            if (fd < 0) Fail("open failed");
            while (::read(fd, buffer.data(), buffer.size()) > 0) {
            }
            ::close(fd);
        });
    double addMs = 1e300, peakMb = 0;
    for (int run = 0; run < 2; ++run) {
        fs::resize_file(path, kRecords * TStakeRec::kFileSize);
        const auto [ms, mb] =
            RunCli({"--data-dir", folder.string(), "stakes", "add", "1501", "7;8;9;10;11;12", "--comment", "bench"});
        addMs = std::min(addMs, ms);
        peakMb = std::max(peakMb, mb);
    }
    if (fs::file_size(path) != (kRecords + 1) * TStakeRec::kFileSize) Fail("the stake was not added");
    fs::remove_all(folder);
    char text[256];
    std::snprintf(text, sizeof text, "%-40s %10.2f %10.2f %8.3f %8s\n%-40s %10.1f MB (target below 256 MB: %s)\n",
                  "add a stake to 3.12 GB / read it once", addMs, readMs, addMs / readMs, "-",
                  "  peak memory of that command", peakMb, peakMb < 256 ? "ok" : "MISSED");
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t stakes = 1'000'000;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            stakes = 20'000;
            quick = true;
        }
        if (std::strcmp(argv[i], "--stakes") == 0 && i + 1 < argc) stakes = std::strtoull(argv[++i], nullptr, 10);
    }
    const fs::path dir = fs::temp_directory_path() / ("corvel-stakes-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / "CorvelLotto_6x48.lsk";
    const std::string huge = quick ? std::string() : HugeFile(dir);

    // 1,000 draws in the archive; the stakes are spread over them.
    TDrawsArray draws;
    for (int d = 1; d <= 1000; ++d) {
        TDrawRec rec;
        rec.Number = d;
        for (int k = 0; k < 6; ++k)
            rec.Numbers[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(1 + (d * 7 + k * 8) % 48);
        draws.push_back(rec);
    }
    std::vector<TStakeRec> recs(stakes);
    for (std::size_t i = 0; i < stakes; ++i) {
        TStakeRec& r = recs[i];
        r.Kind = TStakeKind::Manual;
        r.Draw = static_cast<std::int32_t>(1 + (i / 1000) % 1000);
        r.Stake.Count = 6;
        for (int k = 0; k < 6; ++k)
            r.Stake.Values[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(1 + k * 7 + i % 6);
        r.SetComment("03.012: Сценарий " + std::to_string(i % 10'000) + " @ FULL#RAND + TSD1#EVEN:10#LMV:1#ST:3");
    }
    std::vector<std::uint8_t> bytes(stakes * TStakeRec::kFileSize);
    for (std::size_t i = 0; i < stakes; ++i) EncodeStakeRec(recs[i], bytes.data() + i * TStakeRec::kFileSize);
    auto writeFile = [&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            Fail("write failed");
        ::close(fd);
    };
    TConfigData config;
    config.Cost = TMoney::FromDouble(1.5);
    config.Profits = {{3, TMoney::FromDouble(10)}, {4, TMoney::FromDouble(100)}};

    const int runs = 3;
    std::vector<std::uint8_t> buffer(bytes.size());
    const double readMs = BestMs(runs, writeFile, [&] {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0 || ::read(fd, buffer.data(), buffer.size()) != static_cast<ssize_t>(buffer.size()))
            Fail("read failed");
        ::close(fd);
    });
    // The file is opened (and checked, as at start-up) before the timing.
    std::int64_t checked = 0;
    TStakesFile file(path);
    const double checkMs = BestMs(
        runs,
        [&] {
            file.Close();
            writeFile();
            // On the disk before the timing: checking flushes what it changes
            // itself, and must not pay for the bench's own writing.
            const int fd = ::open(path.c_str(), O_RDONLY);
            if (fd < 0 || ::fsync(fd) != 0) Fail("flush failed");
            ::close(fd);
            file.Open();
        },
        [&] { checked = CheckStakes(file, draws, config, nullptr, nullptr, nullptr, dir).Checked; });
    if (checked != static_cast<std::int64_t>(stakes)) Fail("not every stake was checked");
    // The file now holds checked stakes: the ratings are rebuilt from it.
    std::size_t rows = 0;
    const double rebuildMs = BestMs(
        runs, [] {},
        [&] {
            TRatingsTable table;
            table.Rebuild(file);
            rows = table.Count();
        });
    file.Close();
    if (rows != std::min<std::size_t>(stakes, 10'000)) Fail("the ratings have the wrong number of rows");

    const double writeMs = BestMs(
        runs, [&] { fs::remove(path); }, writeFile);
    const double appendMs = BestMs(
        runs, [&] { fs::remove(path); },
        [&] {
            // As the stakes service appends: one journaled change, flushed.
            TStakesFile empty(path);
            empty.Open();
            TDataChange change(dir, empty);
            change.BeginAppend();
            empty.Append(recs);
            change.Commit();
        });
    if (fs::file_size(path) != bytes.size()) Fail("the appended file has the wrong size");

    std::printf("%zu stakes (%.1f MB); ratio = time / reference, best of %d\n", stakes,
                static_cast<double>(bytes.size()) / 1e6, runs);
    std::printf("%-40s %10s %10s %8s %8s\n", "case / reference", "time ms", "ref ms", "ratio", "target");
    int missed = 0;
    auto line = [&](const char* name, double ms, double ref) {
        const double ratio = ms / ref;
        const bool ok = ratio <= 2.0;
        missed += ok ? 0 : 1;
        std::printf("%-40s %10.2f %10.2f %8.3f %8s  %s\n", name, ms, ref, ratio, "<= 2.0", ok ? "ok" : "MISSED");
    };
    line("check all stakes / read the file once", checkMs, readMs);
    line("append from a list / one buffered write", appendMs, writeMs);
    line("rebuild the ratings / read the file once", rebuildMs, readMs);
    std::printf("%d of 3 targets met\n", 3 - missed);
    std::printf("%s", huge.c_str());
    fs::remove_all(dir);
    return 0;
}
