// The command line in another language: --language ENU (or the language the
// desktop program stored) makes its help, its errors and its output English,
// with the module found beside the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "CliRunner.h"
#include "TestSupport.h"
#include "app/Language.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel {
namespace {

const std::filesystem::path kLangDir = CORVEL_LANG_DIR;

// Runs the command line in-process as if the program lay in `programFolder`.
test::CliResult RunIn(const std::vector<std::string>& args, const std::filesystem::path& programFolder = kLangDir) {
    std::ostringstream out, err;
    cli::Io io{out, err, programFolder, [] { return test::kCliToday; }};
    test::CliResult result;
    result.ExitCode = cli::RunCli(args, io);
    result.Out = out.str();
    result.Err = err.str();
    return result;
}

// Russian again for the tests that follow in this process.
struct RussianAfterwards {
    ~RussianAfterwards() { app::LoadLanguage(app::LanguageInfo{}); }
};

bool HasCyrillic(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0xD0 && c <= 0xD3) return true;
    return false;
}

// The commands a help page lists in its commands group.
std::vector<std::string> CommandsOf(const std::string& help, const std::string& group) {
    std::vector<std::string> names;
    bool inGroup = false;
    for (const std::string& line : test::Lines(help)) {
        if (line == group + ":") {
            inGroup = true;
            continue;
        }
        if (!inGroup) continue;
        if (line.size() < 3 || line[0] != ' ' || line[2] == ' ') break;
        names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return names;
}

// Every help page, the program's and each command's at every level, is
// English throughout: the descriptions, the labels of the parser, the ranges.
TEST(CliLanguage, EveryHelpPageIsEnglish) {
    RussianAfterwards restore;
    std::vector<std::vector<std::string>> pages{{}};
    std::size_t seen = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        std::vector<std::string> args{"--language", "ENU"};
        args.insert(args.end(), pages[i].begin(), pages[i].end());
        args.push_back("--help");
        const test::CliResult r = RunIn(args);
        EXPECT_EQ(r.ExitCode, 0) << r.Err;
        EXPECT_FALSE(HasCyrillic(r.Out)) << r.Out;
        EXPECT_FALSE(HasCyrillic(r.Err)) << r.Err;
        ++seen;
        for (const std::string& name : CommandsOf(r.Out, "Commands")) {
            auto sub = pages[i];
            sub.push_back(name);
            pages.push_back(sub);
        }
    }
    EXPECT_GT(seen, 40u) << "the commands and their subcommands were not all found";
    const test::CliResult top = RunIn({"--language", "ENU", "--help"});
    EXPECT_NE(top.Out.find("Usage: corvel [OPTIONS] COMMAND"), std::string::npos) << top.Out;
    EXPECT_NE(top.Out.find("--lock-wait NUMBER from 0 to 3600"), std::string::npos) << top.Out;
}

// Errors of the parser, of the range checks and of the commands themselves.
TEST(CliLanguage, ErrorsAreEnglish) {
    RussianAfterwards restore;
    test::TempDir dir;
    std::filesystem::create_directory(dir / "CorvelLotto_6x48.ldr");  // cannot be read
    const std::string data = dir.path().string();
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        int ExitCode;
        const char* Expected;
    };
    const Case cases[] = {
        {"unknown command", {"--language", "ENU", "frobnicate"}, 2, "Unknown command: frobnicate"},
        {"no command", {"--language", "ENU"}, 2, "No command given"},
        {"unknown option", {"--language", "ENU", "draws", "--bogus"}, 2, "Unexpected arguments: --bogus"},
        {"range check", {"--language", "ENU", "--lock-wait", "x", "draws"}, 2, "the value \"x\" is not a whole number"},
        {"range check bounds",
         {"--language", "ENU", "--lock-wait", "7200", "draws"},
         2,
         "the value 7200 is outside the allowed range from 0 to 3600"},
        {"data error", {"--language", "ENU", "--data-dir", data, "draws"}, 1, "Error reading the draw archive!"},
    };
    for (const Case& c : cases) {
        const test::CliResult r = RunIn(c.Args);
        EXPECT_EQ(r.ExitCode, c.ExitCode) << c.Name << ": " << r.Err;
        EXPECT_NE(r.Err.find(c.Expected), std::string::npos) << c.Name << ": " << r.Err;
        EXPECT_FALSE(HasCyrillic(r.Err)) << c.Name << ": " << r.Err;
    }
}

// Without --language the command line takes the language the desktop program
// stored in the data folder, and Russian when none is stored; --language
// overrides it.
TEST(CliLanguage, TheStoredLanguageIsUsedUnlessOneIsAskedFor) {
    RussianAfterwards restore;
    test::TempDir dir;
    const std::string data = dir.path().string();
    const std::string english = "Stakes: list, add, delete, check and totals";

    EXPECT_NE(RunIn({"--data-dir", data, "stakes", "--help"}).Out.find(texts::kCliStakesCommand.Russian),
              std::string::npos);
    test::WriteBytes(dir / "corvel-lotto.frm", "[TFormMain]\r\nLanguage=1033\r\n");
    EXPECT_NE(RunIn({"--data-dir", data, "stakes", "--help"}).Out.find(english), std::string::npos);
    EXPECT_NE(RunIn({"--data-dir=" + data, "--language", "rus", "stakes", "--help"})
                  .Out.find(texts::kCliStakesCommand.Russian),
              std::string::npos);
    // A stored language without a module beside the program: Russian, silently.
    test::TempDir empty;
    const test::CliResult none = RunIn({"--data-dir", data, "stakes", "--help"}, empty.path());
    EXPECT_NE(none.Out.find(texts::kCliStakesCommand.Russian), std::string::npos);
    EXPECT_EQ(none.Err, "");
    // Each run starts from its own language: no English left behind.
    EXPECT_NE(RunIn({"stakes", "--help"}, empty.path()).Out.find(texts::kCliStakesCommand.Russian), std::string::npos);
}

TEST(CliLanguage, ALanguageWithoutAModuleIsAUsageError) {
    test::TempDir empty;
    const test::CliResult r = RunIn({"--language", "DEU", "draws"}, empty.path());
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Err.find(Format(texts::kLanguageModuleNotFound.Russian,
                                {app::LanguageModuleFile(empty.path(), "DEU").string()})),
              std::string::npos)
        << r.Err;
    EXPECT_EQ(r.Out, "");
}

// A damaged module: the command runs with the good texts, Russian for the
// rest, and the report comes once on standard error.
TEST(CliLanguage, ADamagedModuleIsReportedOnceAndTheCommandRuns) {
    RussianAfterwards restore;
    test::TempDir program;
    test::WriteBytes(program / "corvel-lotto_ENU.lng",
                     "@Language=ENU\n@LCID=1033\n@Name=English\n"
                     "CliStakesCommand=Stakes: list, add, delete, check and totals\n"
                     "CliHelpUsage=Usage %s\n"
                     "CliScriptCommand\n");
    const test::CliResult r = RunIn({"--language", "ENU", "--help"}, program.path());
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_NE(r.Out.find("Stakes: list, add, delete, check and totals"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find(texts::kCliHelpUsage.Russian), std::string::npos) << r.Out;
    const std::string heading = "corvel-lotto_ENU.lng";
    std::size_t reports = 0;
    for (std::size_t at = r.Err.find(heading); at != std::string::npos; at = r.Err.find(heading, at + 1)) ++reports;
    EXPECT_EQ(reports, 1u) << r.Err;
    EXPECT_NE(r.Err.find("CliHelpUsage"), std::string::npos) << r.Err;
}

// The built program finds the module the build put beside it.
TEST(CliLanguage, TheBuiltProgramFindsItsModule) {
    const test::ProcessResult r = test::RunCorvel({"--language", "ENU", "stakes", "--help"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(r.Out.find("Stakes: list, add, delete, check and totals"), std::string::npos) << r.Out;
    EXPECT_FALSE(HasCyrillic(r.Out)) << r.Out;
}

}  // namespace
}  // namespace corvel
