// Writers of one data folder never lose each other's changes: every command
// that writes a data file takes the folder lock the desktop program holds,
// waits for it a short while, and is refused without changing anything when
// it cannot have it. Real processes throughout.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "TestSupport.h"
#include "app/FolderLock.h"
#include "model/DrawArchive.h"

namespace corvel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Collects the draw numbers of an archive file into a set, so the comparisons below ignore the
// order in which concurrent writers appended their draws.
std::set<int> DrawNumbers(const fs::path& archive) {
    std::set<int> numbers;
    for (const TDrawRec& rec : ReadArchiveFile(archive)) numbers.insert(rec.Number);
    return numbers;
}

// Builds the add-draw command line for one draw; the numbers and date are the same for every call,
// so draws are told apart by their number alone.
std::vector<std::string> AddDrawArgs(const fs::path& dir, int number) {
    return {"--data-dir", dir.string(), "add-draw", std::to_string(number), "1;2;3;4;5;6;7;8", "--date", "01.01.2027"};
}

// Each of 25 rounds starts two writer processes at once on the same folder; if either overwrote
// the other's archive, one of the two numbers would be missing from the final set.
TEST(CliFolderLock, TwoAddDrawsStartedTogetherBothLand) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    const fs::path archive = dir / "CorvelLotto_6x48.ldr";
    std::set<int> expected = DrawNumbers(archive);
    for (int round = 0; round < 25; ++round) {
        // Round 0 uses 2000 and 2001 and round 24 uses 2048 and 2049, so no number repeats across
        // rounds or between the two writers.
        const int a = 2000 + 2 * round, b = a + 1;
        test::ChildProcess first(CORVEL_CLI_PATH, AddDrawArgs(dir.path(), a));
        test::ChildProcess second(CORVEL_CLI_PATH, AddDrawArgs(dir.path(), b));
        // Both writers must exit 0 before the next round starts, so rounds never overlap and each
        // round tests exactly one pair of concurrent writers.
        ASSERT_EQ(first.Wait(30s), 0) << first.Err();
        ASSERT_EQ(second.Wait(30s), 0) << second.Err();
        expected.insert({a, b});
    }
    EXPECT_EQ(DrawNumbers(archive), expected);
}

TEST(CliFolderLock, WriterWaitsForTheLockToBeReleased) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    app::FolderLock holder;
    // The lock is taken on the .lsk file beside the archive from this test process, so the child
    // sees the folder as held by another process.
    ASSERT_TRUE(holder.Acquire(dir / "CorvelLotto_6x48.lsk"));
    std::vector<std::string> args{"--lock-wait", "20"};
    for (auto& a : AddDrawArgs(dir.path(), 1501)) args.push_back(a);
    test::ChildProcess writer(CORVEL_CLI_PATH, args);
    // Wait returns -1 while the child is still running, so after 400 ms the writer must still be
    // waiting for the lock, not finished or failed.
    EXPECT_EQ(writer.Wait(400ms), -1) << "the writer must wait while the folder is held";
    holder.Release();
    ASSERT_EQ(writer.Wait(30s), 0) << writer.Err();
    EXPECT_TRUE(DrawNumbers(dir / "CorvelLotto_6x48.ldr").contains(1501));
}

// Every writing command is refused while another process holds the folder,
// with the exclusive-access error and exit 1, and the folder stays as it was.
struct RefusedCase {
    // Name labels the case in test output through PrintTo and the name generator of the
    // instantiation.
    const char* Name;
    // May hold the placeholders {SCRIPT} and {IN_DATA}, which the test replaces with real paths
    // before running.
    std::vector<std::string> Args;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.Name; }
};

class CliFolderLockRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(CliFolderLockRefused, ChangesNothing) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    // Byte snapshot of the archive, compared after the refused command to prove it was left
    // untouched.
    const std::string before = test::ReadBytes(dir / "CorvelLotto_6x48.ldr");
    app::FolderLock holder;
    ASSERT_TRUE(holder.Acquire(dir / "CorvelLotto_6x48.lsk"));
    // A scenario lives outside the data folder, so the folder listing below stays exact.
    test::TempDir scripts;
    test::WriteBytes(scripts / "t.lsc", "FULL#RAND| | | | | | | |\r\n");
    // A lock wait of 0 makes the command give up at once instead of waiting for the held lock.
    std::vector<std::string> args{"--data-dir", dir.path().string(), "--lock-wait", "0"};
    // {SCRIPT} points outside the data folder, while {IN_DATA} names a file inside it, so the
    // export case writes into the locked folder and must be refused.
    for (const auto& a : GetParam().Args)
        args.push_back(a == "{SCRIPT}"    ? (scripts / "t.lsc").string()
                       : a == "{IN_DATA}" ? (dir / "r.csv").string()
                                          : a);
    const test::ProcessResult r = test::RunCorvel(args);
    EXPECT_EQ(r.ExitCode, 1) << r.Err;
    EXPECT_NE(r.Err.find("Невозможно получить монопольный доступ к файлам данных!"), std::string::npos) << r.Err;
    EXPECT_EQ(test::ReadBytes(dir / "CorvelLotto_6x48.ldr"), before);
    EXPECT_FALSE(fs::exists(dir / "Prefetchs" / "corvel-lotto_EVEN.dfc"));
    // The lock file still reads empty, so the refused command wrote nothing into it.
    EXPECT_EQ(test::ReadBytes(dir / "CorvelLotto_6x48.lsk"), "");
    EXPECT_EQ(test::ReadBytes(scripts / "t.lsc"), "FULL#RAND| | | | | | | |\r\n");
    // The exact listing catches any file the command might have created, such as a cache folder or
    // the exported file.
    EXPECT_EQ(test::FolderEntries(dir.path()),
              (std::vector<std::string>{"CorvelLotto_6x48.ldr", "CorvelLotto_6x48.lsk"}));
}

// Each case is named after its Name field, so a failure shows which command ignored the lock.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliFolderLockRefused,
    testing::Values(RefusedCase{"AddDraw", {"add-draw", "1501", "1;2;3;4;5;6;7;8"}},
                    RefusedCase{"EditDraw", {"edit-draw", "1500", "1;2;3;4;5;6;7;8"}},
                    RefusedCase{"DeleteDraw", {"delete-draw", "1500"}}, RefusedCase{"Prefetch", {"prefetch", "EVEN"}},
                    RefusedCase{"StatsBuildingACache", {"stats", "EVEN", "--prefetch"}},
                    RefusedCase{"FilterBuildingACache",
                                {"filter", "--prefetch", "--definition", "TSD4#EVEN:10#DMV:0#ST:1"}},
                    RefusedCase{"StakesAdd", {"stakes", "add", "1501", "1;2;3;4;5;6"}},
                    RefusedCase{"StakesAddRandom", {"stakes", "add-random", "1501", "--seed", "1"}},
                    RefusedCase{"StakesDelete", {"stakes", "delete", "--where", "hits<0"}},
                    RefusedCase{"StakesClear", {"stakes", "clear"}}, RefusedCase{"StakesCheck", {"stakes", "check"}},
                    RefusedCase{"ScriptRun", {"script", "run", "{SCRIPT}", "--seed", "1"}},
                    RefusedCase{"SystemsPlay", {"systems", "play"}},
                    RefusedCase{"SystemsMake", {"systems", "make", "--numbers", "8", "--guarantee", "3"}},
                    RefusedCase{"ScriptTest", {"script", "test", "{SCRIPT}", "--count", "2", "--seed", "1"}},
                    RefusedCase{"TablesAdd", {"tables", "add", "--comment", "Регуляр", "--last-draw"}},
                    RefusedCase{"TablesDelete", {"tables", "delete", "1"}},
                    RefusedCase{"TablesStake", {"tables", "stake", "1"}},
                    RefusedCase{"TablesTest", {"tables", "test", "1", "--count", "2"}},
                    RefusedCase{"ScriptAdd", {"script", "add", "{SCRIPT}", ""}},
                    RefusedCase{"RatingsToScript", {"ratings", "to-script", "1", "-o", "{SCRIPT}"}},
                    RefusedCase{"RatingsExportIntoTheDataFolder", {"ratings", "export", "{IN_DATA}"}}),
    [](const auto& row) { return std::string(row.param.Name); });

// With the folder held and a wait of 0, every reading command still exits 0, so none of them takes
// the lock.
TEST(CliFolderLock, ReadingCommandsNeedNoLock) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    app::FolderLock holder;
    ASSERT_TRUE(holder.Acquire(dir / "CorvelLotto_6x48.lsk"));
    for (std::vector<std::string> args : {std::vector<std::string>{"draws", "--last", "1"},
                                          {"values", "EVEN", "--window", "10"},
                                          {"stats", "EVEN", "--window", "10"},
                                          {"stakes", "list"},
                                          {"stakes", "summary"},
                                          {"tables", "list"},
                                          {"systems", "list"}}) {
        // The global options are prepended, so args[4] and args[5] in the failure message are the
        // command and its first argument.
        args.insert(args.begin(), {"--data-dir", dir.path().string(), "--lock-wait", "0"});
        const test::ProcessResult r = test::RunCorvel(args);
        EXPECT_EQ(r.ExitCode, 0) << args[4] << " " << args[5] << ": " << r.Err;
    }
}

}  // namespace
}  // namespace corvel
