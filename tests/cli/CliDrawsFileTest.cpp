// corvel import | export: the draws file out of one folder and into another,
// the stakes that waited for the imported draws checked, lines refused with
// their numbers, and files that are not to be written or read.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "cli/CliRunner.h"
#include "model/Cp1251.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

class CliDrawsFile : public ::testing::Test {
  protected:
    void SetUp() override { test::CopySampleArchive(sample_.path()); }
    static test::CliResult Run(const test::TempDir& dir, std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir.path().string()});
        return test::RunCliInProcess(args);
    }
    test::TempDir sample_, empty_, files_;
};

TEST_F(CliDrawsFile, ExportedDrawsImportIntoAnotherFolderAndCheckTheStakesThatWaited) {
    const fs::path csv = files_ / "last.csv";
    auto r = Run(sample_, {"export", csv.string(), "--from", "1496", "--to", "1500"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const std::string bytes = test::ReadBytes(csv);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 5);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 5);
    EXPECT_EQ(bytes.substr(0, 5), "1496;");

    // A stake waits in the empty folder for draw 1498.
    ASSERT_EQ(Run(empty_, {"stakes", "add", "1498", "1;2;3;4;5;6"}).ExitCode, 0);
    r = Run(empty_, {"import", csv.string()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Добавлено тиражей: 5, пропущено (уже в архиве): 0, отклонено строк: 0.\n");
    // The draws as the sample holds them.
    const auto mine = test::Lines(Run(empty_, {"draws"}).Out);
    const auto theirs = test::Lines(Run(sample_, {"draws", "--last", "5"}).Out);
    EXPECT_EQ(mine, theirs);
    // The stake is checked: the draw's numbers are in it.
    const auto stakes = test::Lines(Run(empty_, {"stakes", "list"}).Out);
    ASSERT_EQ(stakes.size(), 2u);
    EXPECT_NE(test::Fields(stakes[1]).at(5), "");

    // Again: nothing new.
    r = Run(empty_, {"import", csv.string()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Добавлено тиражей: 0, пропущено (уже в архиве): 5, отклонено строк: 0.\n");
}

TEST_F(CliDrawsFile, RefusedLinesAreNamedAndBadFilesChangeNothing) {
    const fs::path csv = files_ / "mixed.csv";
    test::WriteBytes(csv, Utf8ToCp1251("1;\"01.01.2001\";1;2;3;4;5;6;0;0\r\n2;\"x\";1;1;3;4;5;6;0;0\r\n"
                                       "3;\"y\";1;2;3;4;5;6\r\n4;\"Пт\";7;8;9;10;11;12;13;14\r\n"));
    auto r = Run(empty_, {"import", csv.string()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out,
              "Добавлено тиражей: 2, пропущено (уже в архиве): 0, отклонено строк: 2.\n"
              "Отклонены строки: 2, 3\n");
    const std::string archive = test::ReadBytes(empty_ / "CorvelLotto_6x48.ldr");

    r = Run(empty_, {"import", (files_ / "none.csv").string()});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("Ошибка чтения файла тиражей"), std::string::npos) << r.Err;
    // The program's own files are never an export's target.
    r = Run(empty_, {"export", (empty_ / "CorvelLotto_6x48.ldr").string()});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(test::ReadBytes(empty_ / "CorvelLotto_6x48.ldr"), archive);
    EXPECT_EQ(Run(empty_, {"import"}).ExitCode, 2);
}

}  // namespace
}  // namespace corvel
