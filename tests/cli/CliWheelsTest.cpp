// corvel systems make | check: a made system keeps its promise (held against
// a brute force here), comes back the same for the same seed, is played by
// system play at once, and bad input is refused with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "TestSupport.h"
#include "cli/CliRunner.h"
#include "wheels/WheelBruteForce.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using test::Numbers;

// The lines of a system file as lists of indices.
std::vector<Numbers> ReadSystem(const fs::path& file) {
    // Each line becomes one ticket of whole numbers read left to right, so "04 05" gives 4 and 5.
    // Reading stops at the first token that is not an integer. A line that yields no number is
    // dropped, so a blank line never counts as an empty ticket.
    std::vector<Numbers> lines;
    for (const std::string& line : test::Lines(test::ReadBytes(file))) {
        Numbers numbers;
        std::istringstream in(line);
        for (int n; in >> n;) numbers.push_back(n);
        if (!numbers.empty()) lines.push_back(numbers);
    }
    return lines;
}

// This is a plain substring test, and an empty part is always found.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Pads numbers below ten with a zero, so 7 gives "07" and 12 stays "12". This matches how the
// check command prints the sets it finds uncovered.
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

class CliWheels : public testing::Test {
  protected:
    // Puts the data folder and the "systems" command in front of the given arguments, so {"list"}
    // runs as --data-dir <folder> systems list. The arguments are taken by value, so the caller's
    // vector is left as it was.
    test::CliResult Run(const fs::path& folder, std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", folder.string(), "systems"});
        return test::RunCliInProcess(args);
    }
    // Most cases run in the fixture's own temporary folder.
    test::CliResult Run(std::vector<std::string> args) { return Run(dir_.path(), std::move(args)); }
    // This is the folder that make writes into. The refusal tests require that it does not exist
    // afterwards, as proof that nothing was written.
    fs::path Systems() const { return dir_ / "Systems"; }
    // Google Test builds a new fixture for each TEST_F, so every test starts with an empty data
    // folder.
    test::TempDir dir_;
};

TEST_F(CliWheels, MakesASystemThatKeepsItsPromise) {
    // The seconds option bounds the search. With a fixed seed, the file names and the promise do
    // not depend on how far the search gets.
    const auto made = Run({"make", "--numbers", "10", "--guarantee", "3", "--seed", "2027", "--seconds", "2"});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    EXPECT_TRUE(Has(made.Err, "Зерно: 2027")) << made.Err;
    // The middle field of the name carries the count of numbers, as the check test below reads it
    // back. The first system made for a set of terms gets the serial 9001.
    const fs::path file = Systems() / "6-10-3_9001.dat";
    EXPECT_TRUE(Has(made.Out, "Система записана: " + file.string())) << made.Out;
    const std::vector<Numbers> lines = ReadSystem(file);
    ASSERT_FALSE(lines.empty());
    // The arguments are the tickets, 10 numbers, a guarantee of 3 and "if 3". Zero uncovered means
    // every set of 3 of the 10 numbers lies wholly inside some ticket.
    EXPECT_EQ(test::BruteForceCheck(lines, 10, 3, 3).Uncovered, 0u);
    // Schönheim: ceil(10/6 * ceil(9/5 * ceil(8/4))) = ceil(10/6 * 4) = 7.
    EXPECT_TRUE(Has(made.Out, "Чисел: 10, билетов: " + std::to_string(lines.size()) + "\n")) << made.Out;
    // The gap is the number of tickets above the bound of 7.
    EXPECT_TRUE(Has(made.Out, "(Шёнхайм): 7, разрыв: " + std::to_string(lines.size() - 7))) << made.Out;

    // The description is written beside the system under the same name, with CRLF line ends.
    const std::string description = test::ReadBytes(Systems() / "6-10-3_9001.txt");
    EXPECT_TRUE(Has(description, "Система: 6-10-3_9001\r\n")) << description;
    EXPECT_TRUE(Has(description, "Гарантия 3 из 3: ")) << description;
    // 120 is C(10, 3), the number of 3-sets the guarantee has to cover.
    EXPECT_TRUE(Has(description, "(наборов: 120)")) << description;
    EXPECT_TRUE(Has(description, "Зерно: 2027\r\n")) << description;
    EXPECT_TRUE(Has(description, "(Шёнхайм): 7,")) << description;

    // A second system for the same terms takes the next number and leaves the first alone.
    const std::string first = test::ReadBytes(file);
    // A different seed and a shorter time still have to produce a second valid system.
    const auto again = Run({"make", "--numbers", "10", "--guarantee", "3", "--seed", "1", "--seconds", "1"});
    ASSERT_EQ(again.ExitCode, 0) << again.Err;
    // The first file must stay the same byte for byte.
    EXPECT_EQ(test::ReadBytes(file), first);
    EXPECT_EQ(test::BruteForceCheck(ReadSystem(Systems() / "6-10-3_9002.dat"), 10, 3, 3).Uncovered, 0u);
    // Exactly two systems and their two descriptions are present, and there is no leftover
    // temporary file.
    EXPECT_EQ(test::FolderEntries(Systems()),
              (std::vector<std::string>{"6-10-3_9001.dat", "6-10-3_9001.txt", "6-10-3_9002.dat", "6-10-3_9002.txt"}));
}

TEST_F(CliWheels, TheShownSeedGivesTheSameSystemAgain) {
    // Eleven numbers, 3 if 3: a greedy start and a few hundred moves reach
    // the bound, so the search ends on its own, not by the clock.
    const auto unseeded = Run({"make", "--numbers", "11", "--guarantee", "3"});
    ASSERT_EQ(unseeded.ExitCode, 0) << unseeded.Err;
    std::smatch seed;
    // seed[0] is the whole "Зерно: N" text and seed[1] is just the digits.
    ASSERT_TRUE(std::regex_search(unseeded.Err, seed, std::regex("Зерно: ([0-9]+)"))) << unseeded.Err;
    // The same seed text also appears on stdout.
    EXPECT_TRUE(Has(unseeded.Out, seed[0].str())) << unseeded.Out;

    // A fresh folder makes the serial start again at 9001, so the two files can be compared
    // directly.
    test::TempDir other;
    const auto seeded = Run(other.path(), {"make", "--numbers", "11", "--guarantee", "3", "--seed", seed[1].str()});
    ASSERT_EQ(seeded.ExitCode, 0) << seeded.Err;
    EXPECT_EQ(test::ReadBytes(other / "Systems" / "6-11-3_9001.dat"), test::ReadBytes(Systems() / "6-11-3_9001.dat"));
    // The real program, from the same seed.
    test::TempDir third;
    // This runs a separate process, not the in-process runner. Equal bytes show that the
    // in-process path and the real program produce the same system.
    const test::ProcessResult real = test::RunCorvel({"--data-dir", third.path().string(), "systems", "make",
                                                      "--numbers", "11", "--guarantee", "3", "--seed", seed[1].str()});
    ASSERT_EQ(real.ExitCode, 0) << real.Err;
    EXPECT_EQ(test::ReadBytes(third / "Systems" / "6-11-3_9001.dat"), test::ReadBytes(Systems() / "6-11-3_9001.dat"));
}

TEST_F(CliWheels, SystemPlayUsesTheMadeSystem) {
    // Play needs an archive in the data folder.
    test::CopySampleArchive(dir_.path());
    // Eight numbers in order of appearance: 5 9 20 31 40 44 2 45.
    test::WriteBytes(dir_ / "list.lcv", "5;9;20;31;40;44\r\n2;9;20;31;40;45\r\n5;9;20;31;40;45\r\n");
    // The list above holds 8 distinct numbers, so the play step looks for a system built for 8
    // numbers.
    const auto made = Run({"make", "--numbers", "8", "--guarantee", "3", "--seed", "4"});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    const std::size_t lines = ReadSystem(Systems() / "6-08-3_9001.dat").size();
    const auto play = Run({"play", (dir_ / "list.lcv").string()});
    ASSERT_EQ(play.ExitCode, 0) << play.Err;
    // Each line of the system becomes one record. The added count and the total count are equal
    // because the list started with no records.
    EXPECT_EQ(play.Out, "Системная игра для 8 чисел [вся система]: 6-08-3_9001\nДобавлено записей: " +
                            std::to_string(lines) + ". Всего записей: " + std::to_string(lines) + ".\n");
    // The list still shows only systems; the description beside it is no system.
    const auto list = Run({"list"});
    ASSERT_EQ(list.ExitCode, 0) << list.Err;
    // With one system made, the listing has exactly two lines. A description counted as a system
    // would add more.
    EXPECT_EQ(test::Lines(list.Out).size(), 2u) << list.Out;
}

TEST_F(CliWheels, ChecksAnySystemFile) {
    // Every pair of nine numbers: the tickets leave out 123, 456 and 789.
    fs::create_directories(Systems());
    const fs::path pairs = Systems() / "6-09-2_0007.dat";
    // Each number is in two tickets, and any pair of 1..9 falls inside some ticket. That gives all
    // 36 = C(9, 2) pairs covered.
    test::WriteBytes(pairs, "04 05 06 07 08 09\r\n01 02 03 07 08 09\r\n01 02 03 04 05 06\r\n");
    // No --numbers is given here, so the count of 9 comes from the file name.
    const auto verified = Run({"check", pairs.string(), "--guarantee", "2"});
    ASSERT_EQ(verified.ExitCode, 0) << verified.Err;
    EXPECT_EQ(verified.Out, "Система: " + pairs.string() +
                                "\nЧисел: 9 (по имени файла), билетов: 3\n"
                                "Гарантия 2 из 2 выполняется (проверено наборов: 36).\nПокрытие: 100 %\n"
                                "Число\tБилетов\n01\t2\n02\t2\n03\t2\n04\t2\n05\t2\n06\t2\n07\t2\n08\t2\n09\t2\n");

    // Without the last ticket, as a file of another name: the count of
    // numbers comes from the largest index, unless given.
    const fs::path holed = dir_ / "holed.txt";
    test::WriteBytes(holed, "4 5 6 7 8 9\n1 2 3 7 8 9\n");
    const std::vector<Numbers> tickets = {{4, 5, 6, 7, 8, 9}, {1, 2, 3, 7, 8, 9}};
    // First case: 9, from the largest index, with every 3-set covered. Any three numbers have two
    // in {1..3,7..9} or two in {4..9}. Second case: 11, given on the command line. Here 10 and 11
    // are in no ticket, so 27 of 165 sets are left uncovered.
    for (const auto& [numbers, source] : {std::pair<int, std::string>{9, "по наибольшему номеру в файле"},
                                          std::pair<int, std::string>{11, "указано"}}) {
        std::vector<std::string> args{"check", holed.string(), "--guarantee", "2", "--if", "3"};
        // Only the second case names its count of numbers.
        if (numbers == 11) args.insert(args.end(), {"--numbers", "11"});
        const auto check = Run(args);
        ASSERT_EQ(check.ExitCode, 0) << check.Err;
        // The brute force supplies the totals and the first uncovered sets the command has to
        // print.
        const test::BruteCheck expected = test::BruteForceCheck(tickets, numbers, 2, 3);
        const std::vector<std::string> out = test::Lines(check.Out);
        // This makes sure out[1] and out[2] exist before they are read.
        ASSERT_GE(out.size(), 4u) << check.Out;
        EXPECT_EQ(out[1], "Чисел: " + std::to_string(numbers) + " (" + source + "), билетов: 2");
        // A kept guarantee prints no list of uncovered sets, so the rest of the loop is skipped.
        if (expected.Uncovered == 0) {
            EXPECT_EQ(out[2],
                      "Гарантия 2 из 3 выполняется (проверено наборов: " + std::to_string(expected.Total) + ").");
            continue;
        }
        EXPECT_EQ(out[2], "Гарантия 2 из 3 НЕ выполняется: не покрыто наборов: " + std::to_string(expected.Uncovered) +
                              " из " + std::to_string(expected.Total) + ".");
        // One line comes between the verdict and this heading.
        ASSERT_EQ(out[4], "Первые непокрытые наборы:");
        for (std::size_t i = 0; i < expected.FirstUncovered.size(); ++i) {
            std::string set;
            // Joins the numbers with spaces, so {1, 10, 11} gives "01 10 11".
            for (const int n : expected.FirstUncovered[i]) set += (set.empty() ? "" : " ") + TwoDigits(n);
            EXPECT_EQ(out[5 + i], set);
        }
        // The table of numbers starts right after the last uncovered set.
        EXPECT_EQ(out[5 + expected.FirstUncovered.size()], "Число\tБилетов");
    }
}

TEST_F(CliWheels, RefusesBadInputAndWritesNothing) {
    // The second ticket repeats 5. The name of the other file declares 5 numbers, which is below
    // the allowed range.
    test::WriteBytes(dir_ / "bad.dat", "1 2 3 4 5 6\n1 2 3 4 5 5\n");
    test::WriteBytes(dir_ / "6-05-1_0001.dat", "1 2 3 4 5 6\n");
    // Each case gives the arguments, the exit code expected and a piece of text stderr must
    // contain.
    struct Case {
        std::vector<std::string> Args;
        int Exit;
        const char* Says;
    };
    // Nothing creates this path, so the check cannot read it.
    const std::string missing = (dir_ / "missing.dat").string();
    // In this table, rejected options or values exit with 2, while files that cannot be read or
    // are invalid exit with 1.
    const Case cases[] = {
        {{"make", "--numbers", "10", "--guarantee", "7"}, 2, "--guarantee"},
        {{"make", "--numbers", "10", "--guarantee", "0"}, 2, "--guarantee"},
        {{"make", "--numbers", "6", "--guarantee", "2"}, 2, "--numbers"},
        {{"make", "--numbers", "49", "--guarantee", "2"}, 2, "--numbers"},
        {{"make", "--guarantee", "2"}, 2, "--numbers"},
        {{"make", "--numbers", "10", "--guarantee", "3", "--if", "2"}, 2, "не меньше гарантии (3)"},
        {{"make", "--numbers", "10", "--guarantee", "3", "--if", "7"}, 2, "--if"},
        {{"make", "--numbers", "10", "--guarantee", "3", "--seed", "x"}, 2, "--seed"},
        {{"make", "--numbers", "10", "--guarantee", "3", "--seconds", "0"}, 2, "--seconds"},
        {{"make", "--numbers", "40", "--guarantee", "6"}, 2, "нижняя граница числа билетов 3 838 380"},
        {{"check", missing, "--guarantee", "2"}, 1, "Ошибка проверки системы"},
        {{"check", (dir_ / "bad.dat").string(), "--guarantee", "2"}, 1, "номер числа 5 повторяется"},
        {{"check", (dir_ / "6-05-1_0001.dat").string(), "--guarantee", "2"}, 1, "от 7 до 48 (указано 5)"},
        {{"check", (dir_ / "bad.dat").string(), "--guarantee", "3", "--if", "2"}, 2, "не меньше гарантии (3)"},
        {{"check", (dir_ / "bad.dat").string(), "--guarantee", "7"}, 2, "--guarantee"},
        {{"check", "--guarantee", "2"}, 2, "FILE"},
        {{"check", dir_.path().string(), "--guarantee", "2"}, 1, "Ошибка проверки системы"},
    };
    for (const Case& c : cases) {
        const auto r = Run(c.Args);
        std::string args;
        for (const std::string& a : c.Args) args += a + ' ';
        EXPECT_EQ(r.ExitCode, c.Exit) << args << r.Err;
        EXPECT_TRUE(Has(r.Err, c.Says)) << args << r.Err;
        // No case, even a refused make, may leave the systems folder behind.
        EXPECT_FALSE(fs::exists(Systems())) << args;
    }
}

TEST_F(CliWheels, AFailedWriteLeavesNothingBehind) {
    // The description (under a kilobyte) fits under the file-size limit, the
    // system of about 150 lines of 19 bytes does not: the description written
    // first is taken back.
    const test::ProcessResult r = test::RunCorvel({"--data-dir", dir_.path().string(), "systems", "make", "--numbers",
                                                   "24", "--guarantee", "3", "--seed", "1", "--seconds", "1"},
                                                  2000);
    // The failure reports exit code 1, and the assertion requires that the folder is gone too, not
    // just the system file.
    EXPECT_EQ(r.ExitCode, 1) << r.Err;
    EXPECT_FALSE(fs::exists(Systems())) << r.Out;
}

}  // namespace
}  // namespace corvel
