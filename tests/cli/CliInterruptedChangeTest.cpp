// Commands that change several data files, or append many stakes, are whole
// or absent: the real program is killed (SIGKILL) at random moments while it
// checks stakes, stakes regulars over past draws or appends a long list, the
// folder is opened again by another command, and then the files must agree:
// each checked stake is in the ratings exactly once, each regular has made
// exactly the stakes that carry its comment, a bulk append is all there or
// not at all. The files are read here by the offsets of their formats.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "TestSupport.h"
#include "model/Cp1251.h"
#include "ratings/RatingRecord.h"
#include "stakes/StakeRecord.h"
#include "stakes/TableRecord.h"

namespace corvel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr std::size_t kStake = 312, kRating = 304, kTable = 280;

std::int32_t I32(const std::string& b, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}
std::int64_t I64(const std::string& b, std::size_t at) {
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(b[at + i])) << (8 * i);
    return static_cast<std::int64_t>(u);
}
std::string Pascal(const std::string& b, std::size_t at) { return b.substr(at + 1, static_cast<std::uint8_t>(b[at])); }

// What the checked stakes of a stakes file add up to, per comment.
struct TTotals {
    std::int64_t Stakes = 0, Matches = 0, Profit = 0;
    friend bool operator==(const TTotals&, const TTotals&) = default;
};
std::map<std::string, TTotals> CheckedStakes(const std::string& stakes) {
    std::map<std::string, TTotals> out;
    for (std::size_t at = 0; at + kStake <= stakes.size(); at += kStake) {
        if (I32(stakes, at + 4) <= 0 || stakes[at + 8] == 0) continue;
        TTotals& t = out[Pascal(stakes, at + 56)];
        ++t.Stakes;
        t.Matches += I32(stakes, at + 36);
        t.Profit += I64(stakes, at + 48);
    }
    return out;
}
std::map<std::string, TTotals> Ratings(const std::string& ratings) {
    std::map<std::string, TTotals> out;
    for (std::size_t at = 0; at + kRating <= ratings.size(); at += kRating) {
        TTotals& t = out[Pascal(ratings, at)];
        EXPECT_EQ(t.Stakes, 0) << "two rows for one comment";
        t.Stakes = static_cast<std::uint32_t>(I32(ratings, at + 256));
        t.Matches = static_cast<std::uint32_t>(I32(ratings, at + 260));
        t.Profit = I64(ratings, at + 296);
    }
    return out;
}

std::string StakeBytes(std::int32_t draw, TCombination numbers, const std::string& comment) {
    TStakeRec r;
    r.Kind = TStakeKind::Manual;
    r.Draw = draw;
    r.Stake.Count = 6;
    std::copy(numbers.begin(), numbers.end(), r.Stake.Values.begin());
    r.Profit = TMoney::FromDouble(-1);
    r.SetComment(comment);
    std::string out(kStake, '\0');
    EncodeStakeRec(r, reinterpret_cast<std::uint8_t*>(out.data()));
    return out;
}

// `count` unchecked stakes for the sample's draws 1..1500, under 40 comments.
std::string UncheckedStakes(int count) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(count) * kStake);
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
        TCombination c{};
        for (std::size_t k = 0; k < 6; ++k) c[k] = static_cast<std::uint8_t>(1 + 8 * k + random() % 8);
        bytes += StakeBytes(1 + i % 1500, c, "Line " + std::to_string(i % 40));
    }
    return bytes;
}

std::vector<std::string> Args(const test::TempDir& dir, std::vector<std::string> command) {
    command.insert(command.begin(), {"--data-dir", dir.path().string()});
    return command;
}

// How long a whole run of the command takes here, so the kills fall inside it.
std::chrono::microseconds Timed(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

// Starts the command, kills it after a random part of `whole` from `from` on
// (a command that spends most of its time starting up is killed late, so
// that the kills fall into its writing too), and opens the folder again with
// a command that only reads (which puts the files right).
void KillSomewhere(const test::TempDir& dir, const std::vector<std::string>& command, std::chrono::microseconds whole,
                   std::mt19937_64& random, double from = 0) {
    test::ChildProcess child(CORVEL_CLI_PATH, Args(dir, command));
    const auto skip = static_cast<std::uint64_t>(from * static_cast<double>(whole.count()));
    std::this_thread::sleep_for(
        std::chrono::microseconds(skip + random() % (static_cast<std::uint64_t>(whole.count()) - skip + 1)));
    child.Signal(SIGKILL);
    child.Wait(30s);
    const test::ProcessResult reopened = test::RunCorvel(Args(dir, {"stakes", "summary"}));
    ASSERT_EQ(reopened.ExitCode, 0) << reopened.Err;
}

// Nothing of an interrupted change stays in the folder once a command that
// takes its lock has run (one that only reads leaves hidden leftovers alone).
void ExpectNoLeftovers(const test::TempDir& dir) {
    const test::ProcessResult locked = test::RunCorvel(Args(dir, {"stakes", "check"}));
    ASSERT_EQ(locked.ExitCode, 0) << locked.Err;
    for (const std::string& name : test::FolderEntries(dir.path())) {
        EXPECT_EQ(name.find(".jnl"), std::string::npos) << name;
        EXPECT_EQ(name.find(".~new"), std::string::npos) << name;
        EXPECT_EQ(name.find(".~tmp"), std::string::npos) << name;
    }
}

TEST(CliInterruptedChange, AKilledCheckRatesEveryCheckedStakeOnce) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    const fs::path stakes = dir / "CorvelLotto_6x48.lsk", ratings = dir / "CorvelLotto_6x48.lrt";
    constexpr int kCount = 120'000;
    const std::string unchecked = UncheckedStakes(kCount);
    test::WriteBytes(stakes, unchecked);
    const auto whole = Timed([&] {
        const test::ProcessResult r = test::RunCorvel(Args(dir, {"stakes", "check"}));
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
        EXPECT_EQ(r.Out, "Проверено ставок: " + std::to_string(kCount) + "\n");
    });
    const std::map<std::string, TTotals> all = CheckedStakes(test::ReadBytes(stakes));
    ASSERT_EQ(all.size(), 40u);
    ASSERT_EQ(Ratings(test::ReadBytes(ratings)), all);

    std::mt19937_64 random(20261213);
    int none = 0, every = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        test::WriteBytes(stakes, unchecked);
        fs::remove(ratings);
        KillSomewhere(dir, {"stakes", "check"}, whole, random);
        const std::map<std::string, TTotals> checked = CheckedStakes(test::ReadBytes(stakes));
        const std::string rated = fs::exists(ratings) ? test::ReadBytes(ratings) : std::string();
        EXPECT_EQ(Ratings(rated), checked);
        EXPECT_TRUE(checked.empty() || checked == all) << checked.size() << " comments checked";
        none += checked.empty();
        every += checked == all;
        ExpectNoLeftovers(dir);
    }
    RecordProperty("KilledBeforeTheCommit", none);
    RecordProperty("KilledAfterTheCommit", every);
}

TEST(CliInterruptedChange, AKilledRegularTestKeepsRegularsStakesAndRatingsInStep) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    const fs::path stakes = dir / "CorvelLotto_6x48.lsk", ratings = dir / "CorvelLotto_6x48.lrt",
                   tables = dir / "CorvelLotto_6x48.ltb";
    constexpr std::size_t kRegulars = 16;
    for (std::size_t i = 0; i < kRegulars; ++i) {
        const std::string start = std::to_string(i + 1) + ";20;30;40;41;42";
        const test::ProcessResult r = test::RunCorvel(
            Args(dir, {"tables", "add", "--comment", "R" + std::to_string(i), "--start", start, "--step", "5"}));
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
    }
    const std::string freshTables = test::ReadBytes(tables);
    const std::vector<std::string> command = {"tables", "test", "1-16", "--count", "1499"};
    const auto whole = Timed([&] {
        const test::ProcessResult r = test::RunCorvel(Args(dir, command));
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
    });
    std::mt19937_64 random(13122026);
    int none = 0, every = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        fs::remove(stakes);
        fs::remove(ratings);
        test::WriteBytes(tables, freshTables);
        KillSomewhere(dir, command, whole, random, 0.6);
        const std::string stakeBytes = fs::exists(stakes) ? test::ReadBytes(stakes) : std::string();
        const std::string tableBytes = test::ReadBytes(tables);
        ASSERT_EQ(tableBytes.size(), kRegulars * kTable);
        // Each regular: its count of stakes made, and its current combination
        // the numbers of its last stake.
        for (std::size_t row = 0; row < kRegulars; ++row) {
            const std::size_t at = row * kTable;
            const std::string comment = Pascal(tableBytes, at);
            std::int32_t made = 0;
            std::string last;
            for (std::size_t s = 0; s + kStake <= stakeBytes.size(); s += kStake)
                if (I32(stakeBytes, s + 4) > 0 && Pascal(stakeBytes, s + 56) == comment) {
                    ++made;
                    last = stakeBytes.substr(s + 20, 6);
                }
            EXPECT_EQ(I32(tableBytes, at + 276), made) << comment;
            EXPECT_TRUE(made == 0 || made == 1499) << comment << ": " << made;
            if (row == 0) {
                none += made == 0;
                every += made == 1499;
            }
            if (made > 0) {
                EXPECT_EQ(tableBytes.substr(at + 263, 6), last) << comment;
            }
        }
        const std::map<std::string, TTotals> checked = CheckedStakes(stakeBytes);
        EXPECT_EQ(Ratings(fs::exists(ratings) ? test::ReadBytes(ratings) : std::string()), checked);
        ExpectNoLeftovers(dir);
    }
    RecordProperty("KilledBeforeTheCommit", none);
    RecordProperty("KilledAfterTheCommit", every);
}

TEST(CliInterruptedChange, AKilledBulkAppendIsWholeOrAbsent) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    const fs::path stakes = dir / "CorvelLotto_6x48.lsk";
    // 250,000 combinations of the list file, staked for a draw still to come.
    std::string list;
    int written = 0;
    std::array<int, 5> c{1, 2, 3, 4, 5};
    while (written < 250'000) {
        for (int n : c) list += std::to_string(n) + ";";
        list += "48\r\n";
        ++written;
        // The next five of 1..47 in lexicographic order.
        int k = 4;
        while (c[static_cast<std::size_t>(k)] == 43 + k) --k;
        ++c[static_cast<std::size_t>(k)];
        for (int j = k + 1; j < 5; ++j) c[static_cast<std::size_t>(j)] = c[static_cast<std::size_t>(j - 1)] + 1;
    }
    test::WriteBytes(dir / "list.lcv", list);
    const std::string before = StakeBytes(1501, {1, 2, 3, 4, 5, 6}, "first");
    const std::vector<std::string> command = {"stakes", "add-list", "1501", "--from", (dir / "list.lcv").string(),
                                              "--yes"};
    test::WriteBytes(stakes, before);
    const auto whole = Timed([&] {
        const test::ProcessResult r = test::RunCorvel(Args(dir, command));
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
    });
    const std::uint64_t full = before.size() + 250'000ull * kStake;
    ASSERT_EQ(fs::file_size(stakes), full);
    std::mt19937_64 random(424242);
    int absent = 0, whole_ = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        test::WriteBytes(stakes, before);
        KillSomewhere(dir, command, whole, random, 0.6);
        const std::uint64_t size = fs::file_size(stakes);
        EXPECT_TRUE(size == before.size() || size == full) << size;
        EXPECT_EQ(test::ReadBytes(stakes).substr(0, before.size()), before);
        absent += size == before.size();
        whole_ += size == full;
        ExpectNoLeftovers(dir);
    }
    RecordProperty("Absent", absent);
    RecordProperty("Whole", whole_);
}

// A ratings file of 1,000 rows (304 KB), too large to be written again under
// a file-size limit of 100 KB.
std::string ThousandRatingRows() {
    std::string rows;
    for (int i = 0; i < 1000; ++i) {
        TRatingRec r;
        const std::string comment = "Row " + std::to_string(i);
        r.CommentBytes[0] = static_cast<std::uint8_t>(comment.size());
        std::copy(comment.begin(), comment.end(), r.CommentBytes.begin() + 1);
        r.Stakes = 1;
        std::string bytes(kRating, '\0');
        EncodeRatingRec(r, reinterpret_cast<std::uint8_t*>(bytes.data()));
        rows += bytes;
    }
    return rows;
}

// A full disk (a file-size limit the ratings cannot be written under) while a
// stake for a past draw is added and checked: the command fails and every
// file stays as it was, so a retry cannot double the stake.
TEST(CliInterruptedChange, AFullDiskWhileRatingTakesTheStakeBack) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    const fs::path stakes = dir / "CorvelLotto_6x48.lsk", ratings = dir / "CorvelLotto_6x48.lrt";
    const std::string rows = ThousandRatingRows();
    test::WriteBytes(ratings, rows);
    const std::string stakesBefore = StakeBytes(1501, {1, 2, 3, 4, 5, 6}, "first");
    test::WriteBytes(stakes, stakesBefore);
    const std::vector<std::string> entries = test::FolderEntries(dir.path());
    const test::ProcessResult r =
        test::RunCorvel(Args(dir, {"stakes", "add", "5", "1;2;3;4;5;6", "--comment", "new"}), 100'000);
    EXPECT_EQ(r.ExitCode, 1) << r.Err;
    EXPECT_NE(r.Err.find("Ошибка записи в файл рейтинга!"), std::string::npos) << r.Err;
    EXPECT_TRUE(test::ReadBytes(stakes) == stakesBefore);
    EXPECT_TRUE(test::ReadBytes(ratings) == rows);
    EXPECT_EQ(test::FolderEntries(dir.path()), entries);
}

// Opening the folder checks the stakes whose draws have come; when that
// fails (the ratings cannot be written), a command that goes on to change
// the stakes fails too and changes nothing, instead of reporting success.
TEST(CliInterruptedChange, AFailedCheckWhileOpeningStopsTheCommand) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    const fs::path stakes = dir / "CorvelLotto_6x48.lsk", ratings = dir / "CorvelLotto_6x48.lrt";
    const std::string rows = ThousandRatingRows();
    test::WriteBytes(ratings, rows);
    const std::string before = StakeBytes(7, {1, 2, 3, 4, 5, 6}, "past") + StakeBytes(1501, {1, 2, 3, 4, 5, 6}, "next");
    test::WriteBytes(stakes, before);
    for (const std::vector<std::string>& command : {std::vector<std::string>{"stakes", "delete", "--where", "hits<0"},
                                                    {"stakes", "delete", "2"},
                                                    {"stakes", "add", "1501", "7;8;9;10;11;12"},
                                                    {"stakes", "check"}}) {
        const test::ProcessResult r = test::RunCorvel(Args(dir, command), 100'000);
        EXPECT_EQ(r.ExitCode, 1) << command[1] << ": " << r.Err;
        EXPECT_NE(r.Err.find("Ошибка проверки ставок!"), std::string::npos) << r.Err;
        EXPECT_TRUE(test::ReadBytes(stakes) == before) << command[1];
        EXPECT_TRUE(test::ReadBytes(ratings) == rows) << command[1];
    }
}

// Memory does not grow with the stakes file: a stake is added to, and the
// file checked, whole gigabytes of stakes under an address-space limit of
// less than half the file's size. (Sparse: the size without the disk space;
// its holes read as records that are reported damaged and left alone.)
TEST(CliInterruptedChange, AStakeIsAddedToAHugeFileInBoundedMemory) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    const fs::path stakes = dir / "CorvelLotto_6x48.lsk";
    test::WriteBytes(stakes, StakeBytes(1501, {1, 2, 3, 4, 5, 6}, "first"));
    constexpr std::uintmax_t kRecords = 4'000'000;  // 1.25 GB
    fs::resize_file(stakes, kRecords * kStake);
    test::ChildProcess child(CORVEL_CLI_PATH, Args(dir, {"stakes", "add", "5", "1;2;3;4;5;7", "--comment", "new"}), {},
                             512ll << 20);
    ASSERT_EQ(child.Wait(120s), 0) << child.Err();
    EXPECT_EQ(fs::file_size(stakes), (kRecords + 1) * kStake);
    // The new stake, for a draw in the archive, was checked and rated.
    const std::string last = [&] {
        std::ifstream in(stakes, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(kRecords * kStake));
        std::string rec(kStake, '\0');
        in.read(rec.data(), kStake);
        return rec;
    }();
    EXPECT_NE(last[8], 0);
    EXPECT_EQ(Ratings(test::ReadBytes(dir / "CorvelLotto_6x48.lrt")), CheckedStakes(last));
}

}  // namespace
}  // namespace corvel
