// corvel script show | add on scenario files.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "TestSupport.h"
#include "cli/CliRunner.h"
#include "model/Cp1251.h"

namespace corvel {
namespace {

// Each test gets its own temporary data folder, and Run puts every command under the script
// subcommand in that folder.
class CliScript : public ::testing::Test {
  protected:
    test::CliResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir_.path().string(), "script"});
        return test::RunCliInProcess(args);
    }
    // The scenario file lives inside dir_, so every test starts without one and none outlives its
    // test.
    std::string File() const { return (dir_ / "my.lsc").string(); }
    test::TempDir dir_;
};

TEST_F(CliScript, AddsLinesInTheirCanonicalFormAndShowsThem) {
    // The input mixes case and puts spaces around the colon. add echoes the stored line on
    // standard output in upper case with the spaces gone, and the name is kept as typed.
    auto r = Run({"add", File(), "excl : 5#last#nex| |tsd1#even:10#lmv:1#st:3| | | | | |Мой сценарий"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "EXCL:5#LAST#NEX| |TSD1#EVEN:10#LMV:1#ST:3| | | | | |Мой сценарий\n");
    // An empty line is accepted and is stored as the separator seen in the file bytes below.
    ASSERT_EQ(Run({"add", File(), ""}).ExitCode, 0);
    // Only EXCL keeps a count of draws to exclude.
    r = Run({"add", File(), "FULL:4#ALL"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // Fields the input leaves out come back as single spaces between the bars.
    EXPECT_EQ(r.Out, "FULL:0#ALL| | | | | | | \n");
    // Code page 1251, CR LF; the separator is an empty line.
    EXPECT_EQ(test::ReadBytes(File()),
              "EXCL:5#LAST#NEX| |TSD1#EVEN:10#LMV:1#ST:3| | | | | |\xCC\xEE\xE9 \xF1\xF6\xE5\xED\xE0\xF0\xE8\xE9\r\n"
              "\r\nFULL:0#ALL| | | | | | | \r\n");

    // With --columns, each stored line is printed as its own row of fields, the separator
    // included.
    r = Run({"show", File(), "--columns"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const auto lines = test::Lines(r.Out);
    // One header line, then the scenario, the separator and the second scenario.
    ASSERT_EQ(lines.size(), 4u);
    // The row holds the number and the name, then the first field spelled out in words. The blank
    // field shows as empty, and the filter text is kept as stored.
    EXPECT_EQ(test::Fields(lines[1]),
              (std::vector<std::string>{"1", "Мой сценарий", "Исключить 5 тиражей; Последняя; Только новые ставки", "",
                                        "TSD1#EVEN:10#LMV:1#ST:3", "", "", "", "", ""}));
    // The separator row carries only its row number.
    EXPECT_EQ(lines[2], "2");
    // Column 2 is the spelled-out description, this time of FULL#ALL.
    EXPECT_EQ(test::Fields(lines[3]).at(2), "Исходный список; Все; Все создаваемые ставки");
}

TEST_F(CliScript, RefusesWhatTheEditorRefusesAndKeepsTheFile) {
    // One valid line is stored first, so the comparison after the loop checks a non-empty file.
    ASSERT_EQ(Run({"add", File(), "FULL#RAND"}).ExitCode, 0);
    const std::string before = test::ReadBytes(File());
    // Each case pairs a refused line with a fragment its error message must contain.
    struct Case {
        const char* Line;
        const char* Message;
    };
    // Filters are numbered by field after the first. In "FULL#RAND| |TSD1#EVEN:0…" the filter
    // stands in the second field, so the message says filter 2.
    for (const Case& c :
         {Case{"FULL#RAND| | | | | | | |a@b", "Символы \"|\" и \"@\""},
          Case{"FULL#RAND|TSD1#NOPE:10#LMV:1#ST:3", "Фильтр 1: Неизвестный метод расчета статистики: NOPE"},
          Case{"FULL#RAND| |TSD1#EVEN:0#LMV:1#ST:3", "Фильтр 2: Введен некорректный диапазон значений!"},
          Case{"FULL#RAND|Мой", "Фильтр 1: Некорректное описание фильтра: Мой!"}}) {
        const auto r = Run({"add", File(), c.Line});
        // Exit code 2 is what add returns for a line it refuses.
        EXPECT_EQ(r.ExitCode, 2) << c.Line;
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    }
    // The bytes equal the earlier copy, so none of the four refusals wrote anything.
    EXPECT_EQ(test::ReadBytes(File()), before);

    // A file that cannot be read is not replaced by the part read.
    std::filesystem::create_directory(dir_ / "folder.lsc");
    // A folder under a scenario name cannot be read as a file. That is exit code 1, unlike the 2
    // of a refused line.
    const auto r = Run({"add", (dir_ / "folder.lsc").string(), "FULL#RAND"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("Ошибка чтения файла"), std::string::npos) << r.Err;
    // The path is still a folder, so add did not write a new file in its place.
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "folder.lsc"));
}

}  // namespace
}  // namespace corvel

namespace corvel {
namespace {

// script run | test over the sample archive.
class CliScriptRun : public ::testing::Test {
  protected:
    // Each test gets a copy of the sample archive and a one-line scenario named Even, written as
    // code page 1251 with CR LF.
    void SetUp() override {
        test::CopySampleArchive(dir_.path());
        test::WriteBytes(dir_ / "t.lsc", "FULL#RAND|TSD1#EVEN:10#LMV:1#ST:3| | | | | | |Even\r\n");
    }
    // The folder is a parameter, so one test can run the same command against a second copy.
    test::CliResult Run(const test::TempDir& dir, std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir.path().string(), "script"});
        return test::RunCliInProcess(args);
    }
    test::TempDir dir_;
};

TEST_F(CliScriptRun, ARunWithTheSameSeedMakesTheSameStakes) {
    // A second folder with its own copy of the archive keeps the two runs' stakes files apart.
    // Both runs read the scenario in dir_.
    test::TempDir other;
    test::CopySampleArchive(other.path());
    const auto a = Run(dir_, {"run", (dir_ / "t.lsc").string(), "--seed", "12345"});
    const auto b = Run(other, {"run", (dir_ / "t.lsc").string(), "--seed", "12345"});
    ASSERT_EQ(a.ExitCode, 0) << a.Err;
    ASSERT_EQ(b.ExitCode, 0) << b.Err;
    const auto lines = test::Lines(a.Out);
    ASSERT_EQ(lines.size(), 1u);
    const auto fields = test::Fields(lines[0]);
    ASSERT_EQ(fields.size(), 3u);
    // With --count 3 the test command below walks draws 1498 to 1500, and run reports 1501.
    EXPECT_EQ(fields[0], "1501");
    // The stake's comment joins line and filter numbers, the scenario name and its parts. The
    // filter appears as TSD, without the digit it has in the file.
    EXPECT_EQ(fields[2], "01.001: Even @ FULL#RAND + TSD#EVEN:10#LMV:1#ST:3");
    EXPECT_EQ(a.Out, b.Out);
    // The seed is echoed on standard error, so the run can be repeated.
    EXPECT_NE(a.Err.find("12345"), std::string::npos);
}

TEST_F(CliScriptRun, ATestPrintsTheReportBesideRandomStakesAndKeepsIt) {
    const auto r = Run(dir_, {"test", (dir_ / "t.lsc").string(), "--count", "4", "--seed", "7", "--log"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(r.Out.find("Строка 1: FULL#RAND|TSD1#EVEN:10"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("Тиражей: 4, ставок: 4"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("повторов: 10000"), std::string::npos) << r.Out;
    // Adding a bool to an int counts 0 or 1. Four cycles with --log leave exactly one log and one
    // report.
    int logs = 0, reports = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
        const std::string name = e.path().filename().string();
        logs += name.starts_with("ScriptLog_");
        reports += name.starts_with("ScriptReport_");
    }
    EXPECT_EQ(logs, 1);
    EXPECT_EQ(reports, 1);
}

TEST_F(CliScriptRun, TheSeriesFileHoldsEveryLineByDrawAndOverAGigabyteNeedsYes) {
    const auto series = dir_ / "series.tsv";
    auto r = Run(dir_, {"test", (dir_ / "t.lsc").string(), "--count", "3", "--seed", "7", "--series", series.string()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const std::string text = Cp1251ToUtf8(test::ReadBytes(series));
    const auto lines = test::Lines(text);
    // One header line, then one line per draw tested.
    ASSERT_EQ(lines.size(), 4u) << text;
    // Lines splits only on the line feed, so the trailing CR shows that the series file uses CR
    // LF.
    EXPECT_EQ(lines[0], "Строка\tТираж\tБаланс\tОжидаемый баланс\tСлучай 5 %\tСлучай 95 %\r");
    for (int i = 1; i <= 3; ++i) {
        const auto fields = test::Fields(lines[static_cast<std::size_t>(i)]);
        ASSERT_EQ(fields.size(), 6u);
        EXPECT_EQ(fields[0], "1");
        // For i = 1, 2, 3 the draws are 1498, 1499 and 1500, in order.
        EXPECT_EQ(fields[1], std::to_string(1497 + i));
        // No price and no prizes in a folder without settings.
        EXPECT_EQ(fields[2], "0.00");
    }
    // The program's own files are never the series file.
    r = Run(dir_,
            {"test", (dir_ / "t.lsc").string(), "--count", "1", "--series", (dir_ / "CorvelLotto_6x48.ldr").string()});
    EXPECT_EQ(r.ExitCode, 1);

    // The whole list for two draws: 7.1 GB of stakes, refused without --yes.
    test::WriteBytes(dir_ / "all.lsc", "FULL#ALL\r\n");
    // The size is taken before the refused run, so its growth can be bounded.
    const auto before = std::filesystem::file_size(dir_ / "CorvelLotto_6x48.lsk");
    r = Run(dir_, {"test", (dir_ / "all.lsc").string(), "--count", "2"});
    EXPECT_EQ(r.ExitCode, 1);
    // The refusal gives the estimated size and names the flag that overrides it.
    EXPECT_NE(r.Err.find("около 7.1 ГБ"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("--yes"), std::string::npos) << r.Err;
    // At most the separator that opens the cycle.
    EXPECT_LE(std::filesystem::file_size(dir_ / "CorvelLotto_6x48.lsk"), before + 312);
}

// Ctrl+C during a test: the cycles run keep their stakes and their report,
// the person is told the test stopped, and the exit code is 1.
TEST_F(CliScriptRun, AnInterruptedTestSaysItStopped) {
    using namespace std::chrono_literals;
    // The real program runs as a child process, so a real SIGINT can be sent to it.
    test::ChildProcess run(CORVEL_CLI_PATH, {"--data-dir", dir_.path().string(), "script", "test",
                                             (dir_ / "t.lsc").string(), "--count", "1400", "--seed", "3"});
    const auto stakes = dir_ / "CorvelLotto_6x48.lsk";
    // The loop polls for up to 60 s until the stakes file has passed 936 bytes. A missing file
    // sets ec and keeps the loop waiting.
    for (auto deadline = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < deadline;) {
        std::error_code ec;
        if (std::filesystem::file_size(stakes, ec) > 312 * 3 && !ec) break;
        // Wait returns -1 while the child still runs. If it ended first there would be nothing
        // left to interrupt.
        ASSERT_EQ(run.Wait(20ms), -1) << "ended before its third stake: " << run.Err();
    }
    run.Signal(SIGINT);
    // After the signal the program must finish within 30 s with exit code 1.
    EXPECT_EQ(run.Wait(30s), 1) << run.Err();
    EXPECT_NE(run.Err().find("Выполнение сценария прервано."), std::string::npos) << run.Err();
    // The report of the cycles already run is still printed on standard output.
    EXPECT_NE(run.Out().find("Строка 1: FULL#RAND"), std::string::npos) << run.Out();
}

TEST_F(CliScriptRun, AnInvalidFilterEndsTheTestWithExitOne) {
    // The first line is valid. The second has filter values with no numbers after the colons.
    test::WriteBytes(dir_ / "bad.lsc", "FULL#FIRST\r\nCURR#FIRST|TSD1#EVEN:#LNO:#SF:0\r\n");
    const auto r = Run(dir_, {"test", (dir_ / "bad.lsc").string(), "--count", "2"});
    // Here the test command fails with exit code 1, not the 2 that add gives for a refused line.
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("Некорректное описание фильтра"), std::string::npos) << r.Err;
}

TEST_F(CliScriptRun, RefusalsChangeNothing) {
    // A count of zero and a missing --count are both refused as arguments, with exit code 2.
    EXPECT_EQ(Run(dir_, {"test", (dir_ / "t.lsc").string(), "--count", "0"}).ExitCode, 2);
    EXPECT_EQ(Run(dir_, {"test", (dir_ / "t.lsc").string()}).ExitCode, 2);
    const auto missing = Run(dir_, {"run", (dir_ / "none.lsc").string()});
    EXPECT_EQ(missing.ExitCode, 1);
    // 1500 is one past the allowed range, and this is refused with exit code 1.
    const auto tooMany = Run(dir_, {"test", (dir_ / "t.lsc").string(), "--count", "1500"});
    EXPECT_EQ(tooMany.ExitCode, 1);
    EXPECT_NE(tooMany.Err.find("Количество тестов должно быть от 1 до 1499"), std::string::npos) << tooMany.Err;
    // Passes when no stakes file exists or it is empty.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "CorvelLotto_6x48.lsk") &&
                 std::filesystem::file_size(dir_ / "CorvelLotto_6x48.lsk") > 0);
}

}  // namespace
}  // namespace corvel
