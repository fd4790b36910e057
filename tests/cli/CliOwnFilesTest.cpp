// The program's own files are safe from the commands that write a file the
// person names, from two writers at once and from file-system surprises:
// writing over a data file is refused, concurrent scenario writers both land,
// scenario files keep every byte nobody edited, and no file-system error
// ends a command with an abort. Real processes where they meet.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "TestSupport.h"
#include "cli/CliRunner.h"
#include "stakes/StakeRecord.h"

namespace corvel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::vector<std::string> Args(const test::TempDir& dir, std::vector<std::string> command) {
    command.insert(command.begin(), {"--data-dir", dir.path().string()});
    return command;
}

// A ratings file of one row whose comment is a scenario line's variant.
std::string OneRatingRow() {
    std::string row(304, '\0');
    const std::string comment = "R @ FULL#RAND|TSD1#EVEN:10#LMV:1#ST:3";
    row[0] = static_cast<char>(comment.size());
    row.replace(1, comment.size(), comment);
    row[256] = 1;  // one stake
    return row;
}

struct OwnFileCase {
    const char* Name;
    std::vector<std::string> Command;  // {FILE} stands for the target
    const char* Target;                // in the data folder
    const char* Message;
    friend void PrintTo(const OwnFileCase& c, std::ostream* os) { *os << c.Name; }
};

class CliOwnFiles : public testing::TestWithParam<OwnFileCase> {};

TEST_P(CliOwnFiles, WritingOverOneIsRefusedAndChangesNothing) {
    const OwnFileCase& c = GetParam();
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    test::WriteBytes(dir / "CorvelLotto_6x48.lsk", std::string(312, '\0').replace(0, 1, "\x02"));
    test::WriteBytes(dir / "CorvelLotto_6x48.ltb", std::string(280, 'r'));
    test::WriteBytes(dir / "CorvelLotto_6x48.lrt", OneRatingRow());
    fs::create_directory(dir / "Prefetchs");
    test::WriteBytes(dir / "Prefetchs" / "corvel-lotto_EVEN.dfc", "cache");
    fs::create_symlink(dir / "CorvelLotto_6x48.ltb", dir / "link.txt");
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        if (entry.is_regular_file()) before[entry.path().string()] = test::ReadBytes(entry.path());

    std::vector<std::string> command = c.Command;
    for (std::string& word : command)
        if (word == "{FILE}") word = (dir / c.Target).string();
    const test::ProcessResult r = test::RunCorvel(Args(dir, command));
    EXPECT_EQ(r.ExitCode, 1) << r.Err;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    for (const auto& [path, bytes] : before) EXPECT_TRUE(test::ReadBytes(path) == bytes) << path;
}

constexpr const char* kOwnFile = "это файл данных программы";
constexpr const char* kOwnFolder = "это папка программы";
const std::vector<std::string> kScriptAdd = {"script", "add", "{FILE}", "FULL#RAND"};
const std::vector<std::string> kToScript = {"ratings", "to-script", "1", "-o", "{FILE}"};
const std::vector<std::string> kExport = {"ratings", "export", "{FILE}"};
const std::vector<std::string> kSaveList = {"generate", "--mode", "0", "-o", "{FILE}"};

INSTANTIATE_TEST_SUITE_P(
    Commands, CliOwnFiles,
    testing::Values(OwnFileCase{"ScriptAddIntoTheStakes", kScriptAdd, "CorvelLotto_6x48.lsk", kOwnFile},
                    OwnFileCase{"ScriptAddIntoTheArchive", kScriptAdd, "CorvelLotto_6x48.ldr", kOwnFile},
                    OwnFileCase{"ScriptAddIntoTheSettings", kScriptAdd, "CorvelLotto_6x48.ini", kOwnFile},
                    OwnFileCase{"ScriptAddIntoACache", kScriptAdd, "Prefetchs/corvel-lotto_EVEN.dfc", kOwnFile},
                    OwnFileCase{"ScriptAddIntoTheFolder", kScriptAdd, ".", kOwnFolder},
                    OwnFileCase{"ToScriptIntoTheRatings", kToScript, "CorvelLotto_6x48.lrt", kOwnFile},
                    OwnFileCase{"ExportOverTheRegulars", kExport, "CorvelLotto_6x48.ltb", kOwnFile},
                    OwnFileCase{"ExportThroughALinkToTheRegulars", kExport, "link.txt", kOwnFile},
                    OwnFileCase{"ExportOverTheCurrentScenario", kExport, "CorvelLotto_6x48.lss", kOwnFile},
                    OwnFileCase{"ExportOverABackup", kExport, "CorvelLotto_6x48.lsk.1.bak", kOwnFile},
                    OwnFileCase{"ExportIntoThePrefetchFolder", kExport, "Prefetchs", kOwnFolder},
                    OwnFileCase{"SaveListOverTheStakes", kSaveList, "CorvelLotto_6x48.lsk", kOwnFile}),
    [](const auto& row) { return std::string(row.param.Name); });

// The current scenario's automatic save is a scenario file: adding to it is
// what a command-line user does to edit it.
TEST(CliOwnFilesScenario, AddingToTheCurrentScenarioIsAllowed) {
    test::TempDir dir;
    const auto r = test::RunCorvel(Args(dir, {"script", "add", (dir / "CorvelLotto_6x48.lss").string(), "FULL#RAND"}));
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(test::ReadBytes(dir / "CorvelLotto_6x48.lss"), "FULL:0#RAND| | | | | | | \r\n");
}

// Writers started together wait for each other's lock: every line lands.
TEST(CliOwnFilesScenario, ScriptAddsStartedTogetherAllLand) {
    test::TempDir dir;
    const fs::path file = dir / "my.lsc";
    std::set<std::string> expected;
    for (int round = 0; round < 5; ++round) {
        std::vector<std::unique_ptr<test::ChildProcess>> writers;
        for (int i = 0; i < 4; ++i) {
            const std::string comment = "L" + std::to_string(round) + "_" + std::to_string(i);
            expected.insert("FULL:0#RAND| | | | | | | |" + comment);
            writers.push_back(std::make_unique<test::ChildProcess>(
                CORVEL_CLI_PATH, Args(dir, {"script", "add", file.string(), "FULL#RAND| | | | | | | |" + comment})));
        }
        for (auto& w : writers) ASSERT_EQ(w->Wait(30s), 0) << w->Err();
    }
    std::set<std::string> lines;
    for (const std::string& line : test::Lines(test::ReadBytes(file))) lines.insert(line.substr(0, line.size() - 1));
    EXPECT_EQ(lines, expected);
}

// Lines nobody edited go back to the file byte for byte, also bytes the code
// page leaves unassigned (a scenario saved as UTF-8 has them: its "И" is D0 98);
// a new line with a character the code page cannot hold is refused.
TEST(CliOwnFilesScenario, UnchangedLinesKeepTheirBytesAndForeignCharactersAreRefused) {
    test::TempDir dir;
    const fs::path file = dir / "utf8.lsc";
    const std::string old = "FULL:0#RAND| | | | | | | |\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\r\n\r\n";
    test::WriteBytes(file, old);
    auto r = test::RunCorvel(Args(dir, {"script", "add", file.string(), "FULL#RAND| | | | | | | |Новая"}));
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(test::ReadBytes(file), old + "FULL:0#RAND| | | | | | | |\xCD\xEE\xE2\xE0\xFF\r\n");
    const std::string added = test::ReadBytes(file);
    r = test::RunCorvel(Args(dir, {"script", "add", file.string(), "FULL#RAND| | | | | | | |Ставка ✓"}));
    EXPECT_EQ(r.ExitCode, 2) << r.Err;
    EXPECT_NE(r.Err.find("Символ \"✓\" не входит в кодировку Windows-1251"), std::string::npos) << r.Err;
    EXPECT_EQ(test::ReadBytes(file), added);
    // The same for a stake's comment.
    test::CopySampleArchive(dir.path());
    r = test::RunCorvel(Args(dir, {"stakes", "add", "1501", "1;2;3;4;5;6", "--comment", "日本"}));
    EXPECT_EQ(r.ExitCode, 2) << r.Err;
    EXPECT_NE(r.Err.find("Символ \"日\""), std::string::npos) << r.Err;
    EXPECT_FALSE(fs::exists(dir / "CorvelLotto_6x48.lsk") && fs::file_size(dir / "CorvelLotto_6x48.lsk") > 0);
}

// File-system surprises end a command with a message and exit 1, never an
// abort: a ratings or regulars file that is a link loop, a folder the
// program cannot enter.
struct SurpriseCase {
    const char* Name;
    std::vector<std::string> Command;  // {FILE}: a scenario file beside the data folder
    bool FolderClosed;                 // else the ratings, regulars and FILE are link loops
    const char* Message;
    friend void PrintTo(const SurpriseCase& c, std::ostream* os) { *os << c.Name; }
};

class CliFileSurprises : public testing::TestWithParam<SurpriseCase> {};

TEST_P(CliFileSurprises, EndWithAMessage) {
    const SurpriseCase& c = GetParam();
    test::TempDir root;
    const fs::path data = root / "data";
    fs::create_directory(data);
    test::CopySampleArchive(data);
    const fs::path script = c.FolderClosed ? data / "s.lsc" : root / "loop.lsc";
    if (c.FolderClosed) {
        test::WriteBytes(script, "FULL:0#RAND| | | | | | | \r\n");
    } else {
        fs::create_symlink("CorvelLotto_6x48.lrt", data / "CorvelLotto_6x48.lrt");
        fs::create_symlink("CorvelLotto_6x48.ltb", data / "CorvelLotto_6x48.ltb");
        fs::create_symlink("loop.lsc", script);
    }
    std::vector<std::string> args{"--data-dir", data.string(), "--lock-wait", "0"};
    for (const std::string& word : c.Command) args.push_back(word == "{FILE}" ? script.string() : word);
    if (c.FolderClosed) fs::permissions(data, fs::perms::none);
    const test::ProcessResult r = test::RunCorvel(args, 0, c.FolderClosed);
    if (c.FolderClosed) fs::permissions(data, fs::perms::owner_all);
    if (c.FolderClosed && (r.ExitCode == 126 || r.ExitCode == 127))
        GTEST_SKIP() << "the program cannot be started as user nobody here";
    EXPECT_EQ(r.ExitCode, 1) << r.Err;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("terminate"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("filesystem error"), std::string::npos) << r.Err;
}

constexpr const char* kLoop = "ссылки образуют петлю";
constexpr const char* kDenied = "Отказано в доступе";

INSTANTIATE_TEST_SUITE_P(
    Commands, CliFileSurprises,
    testing::Values(SurpriseCase{"TablesListLoop", {"tables", "list"}, false, kLoop},
                    SurpriseCase{"RatingsLoop", {"ratings"}, false, kLoop},
                    SurpriseCase{"RatingsExportLoop", {"ratings", "export", "{FILE}"}, false, kLoop},
                    SurpriseCase{"RatingsGraphLoop", {"ratings", "graph", "matches", "1"}, false, kLoop},
                    SurpriseCase{"ToScriptLoop", {"ratings", "to-script", "1", "-o", "{FILE}"}, false, kLoop},
                    SurpriseCase{"ScriptAddLoop", {"script", "add", "{FILE}", "FULL#RAND"}, false, kLoop},
                    SurpriseCase{"TablesListClosed", {"tables", "list"}, true, kDenied},
                    SurpriseCase{"RatingsClosed", {"ratings"}, true, kDenied},
                    SurpriseCase{"ScriptAddClosed", {"script", "add", "{FILE}", "FULL#RAND"}, true, kDenied}),
    [](const auto& row) { return std::string(row.param.Name); });

// Opening the folder checks the stakes whose draws have come; "stakes check"
// counts them too.
TEST(CliStakesCheckCount, CountsTheStakesCheckedWhileOpening) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    std::string stakes;
    for (int draw : {5, 6, 7, 2000}) {
        TStakeRec r;
        r.Kind = TStakeKind::Manual;
        r.Draw = draw;
        r.Stake = {6, {1, 2, 3, 4, 5, 6}};
        r.SetComment("c");
        std::string bytes(312, '\0');
        EncodeStakeRec(r, reinterpret_cast<std::uint8_t*>(bytes.data()));
        stakes += bytes;
    }
    test::WriteBytes(dir / "CorvelLotto_6x48.lsk", stakes);
    const auto r = test::RunCliInProcess(Args(dir, {"stakes", "check"}));
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Проверено ставок: 3\n");
    EXPECT_EQ(test::RunCliInProcess(Args(dir, {"stakes", "check"})).Out, "Проверено ставок: 0\n");
}

}  // namespace
}  // namespace corvel
