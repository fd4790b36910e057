// Deleting the stakes logs: every "CorvelLotto_6x48-*.log" of the data folder
// goes, nothing else does, and the summary says how many.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "TestSupport.h"
#include "stakes/StakeLogs.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// Three matching logs, four files that only look alike and a directory named like a log all sit in
// one folder, so the test shows that only regular files matching the whole pattern are deleted.
TEST(DeleteStakeLogs, DeletesEveryLogAndNothingElse) {
    test::TempDir dir;
    // The numbers after the dash differ in length (0, 6, 12), so any number there must match.
    for (const char* name : {"CorvelLotto_6x48-0.log", "CorvelLotto_6x48-6.log", "CorvelLotto_6x48-12.log"})
        test::WriteBytes(dir / name, "line\r\n");
    // Neighbours that only look alike stay.
    for (const char* name : {"CorvelLotto_6x48.lsk", "CorvelLotto_6x48-1.txt", "Other-1.log", "CorvelLotto_6x48.log"})
        test::WriteBytes(dir / name, "keep");
    // A directory with a log's name is not counted: Total stays 3, and the folder is still listed
    // afterwards.
    fs::create_directory(dir / "CorvelLotto_6x48-3.log");

    const TFileOperation result = DeleteStakeLogs(dir.path());
    EXPECT_EQ(result.Total, 3);
    EXPECT_EQ(result.Processed, 3);
    EXPECT_EQ(result.Errors, 0);
    EXPECT_EQ(result.State, TOperationState::Completed);
    // Bytes adds up the sizes of the deleted files: "line\r\n" is six bytes, so 3 × 6 = 18.
    EXPECT_EQ(result.Bytes, 3u * 6u);  // each log held "line\r\n"
    EXPECT_EQ(test::FolderEntries(dir.path()),
              (std::vector<std::string>{"CorvelLotto_6x48-1.txt", "CorvelLotto_6x48-3.log", "CorvelLotto_6x48.log",
                                        "CorvelLotto_6x48.lsk", "Other-1.log"}));
    // The summary's lines are separated by a bare "\r", twice here.
    EXPECT_EQ(StakeLogsDeletionText(result),
              "Удалено файлов журналов: 3 из 3.\r\rВсе найденные файлы журналов удалены.");
}

TEST(DeleteStakeLogs, AFolderWithoutLogsFindsNone) {
    test::TempDir dir;
    test::WriteBytes(dir / "CorvelLotto_6x48.lsk", "");
    const TFileOperation result = DeleteStakeLogs(dir.path());
    EXPECT_EQ(result.Total, 0);
    EXPECT_EQ(result.Processed, 0);
    EXPECT_EQ(result.Errors, 0);
    EXPECT_TRUE(result.Entries.empty());
}

// A folder whose entries the user may not delete; the deletion runs without
// superuser rights, so it is refused whoever runs the tests.
TEST(DeleteStakeLogs, ALogThatCannotBeDeletedIsReportedAndTheOthersGo) {
    test::TempDir dir;
    // Mode 0755 lets other users read and enter the temporary folder.
    fs::permissions(dir.path(), static_cast<fs::perms>(0755));
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    test::WriteBytes(locked / "CorvelLotto_6x48-2.log", "x");
    // Mode 0555 removes write permission from "locked", so a user without superuser rights cannot
    // unlink anything in it.
    fs::permissions(locked, static_cast<fs::perms>(0555));
    // The results travel out of the lambda as lines in a fixed order: found, deleted, errors, one
    // line per error message, the state as an integer, then the summary text.
    const std::optional<std::string> outcome = test::RunAsOrdinaryUser([&] {
        const TFileOperation result = DeleteStakeLogs(locked);
        std::string out = std::to_string(result.Total) + "\n" + std::to_string(result.Processed) + "\n" +
                          std::to_string(result.Errors) + "\n";
        // Only error steps add a line, and the test expects one error, so the fifth line read
        // below is the state.
        for (const TOperationStep& step : result.Entries)
            if (step.Kind == TStepKind::Error) out += step.Message + "\n";
        // Errors of a deletion count as warnings.
        out += std::to_string(static_cast<int>(result.State)) + "\n";
        return out + StakeLogsDeletionText(result);
    });
    // Owner permissions come back before any ASSERT can return early, so the folder is writable
    // again however the test ends.
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_TRUE(outcome.has_value());
    std::istringstream lines(*outcome);
    std::string found, deleted, errors, error, state;
    std::getline(lines, found);
    std::getline(lines, deleted);
    std::getline(lines, errors);
    std::getline(lines, error);
    std::getline(lines, state);
    EXPECT_EQ(found, "1");
    EXPECT_EQ(deleted, "0");
    // This must hold, or the next two lines read would be the wrong fields.
    ASSERT_EQ(errors, "1");
    EXPECT_EQ(state, "4");
    EXPECT_NE(error.find("CorvelLotto_6x48-2.log"), std::string::npos) << error;
    // The summary text follows the numeric lines, so the whole outcome is searched.
    EXPECT_NE(outcome->find("Удалено файлов журналов: 0 из 1."), std::string::npos) << *outcome;
    EXPECT_TRUE(fs::exists(locked / "CorvelLotto_6x48-2.log"));
}

}  // namespace
}  // namespace corvel
