// corvel details --combination: the properties of a combination as typed,
// named as the method lists name them.
#include <gtest/gtest.h>

#include <map>

#include "TestSupport.h"
#include "cli/CliRunner.h"

namespace corvel {
namespace {

std::map<std::string, std::string> Details(const test::TempDir& dir, const std::string& numbers) {
    const auto r = test::RunCliInProcess({"--data-dir", dir.path().string(), "details", "--combination", numbers});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    std::map<std::string, std::string> rows;
    for (const std::string& line : test::Lines(r.Out)) {
        const auto fields = test::Fields(line);
        if (fields.size() == 2) rows[fields[0]] = fields[1];
    }
    return rows;
}

TEST(CliDetails, TheNumbersKeepTheOrderTypedAndEveryNameIsComplete) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    // 40 typed first: the first position holds 40, and the widest step
    // between neighbouring positions is 40 -> 1, 39 (ascending: 5 -> 40, 35).
    auto typed = Details(dir, "40;1;2;3;4;5");
    EXPECT_EQ(typed["Число в 1 позиции тиража"], "40");
    EXPECT_EQ(typed["Число в 6 позиции тиража"], "5");
    EXPECT_EQ(typed["Максимальная разность между соседними позициями"], "39");
    auto ascending = Details(dir, "1;2;3;4;5;40");
    EXPECT_EQ(ascending["Число в 1 позиции тиража"], "1");
    EXPECT_EQ(ascending["Максимальная разность между соседними позициями"], "35");

    int shredding = 0;
    for (const auto& [name, value] : typed) {
        EXPECT_EQ(name.find('%'), std::string::npos) << name;
        if (name.starts_with("Метод шинковки ")) {
            ++shredding;
            EXPECT_GT(name.size(), std::string("Метод шинковки 1: ").size()) << name;
        }
    }
    EXPECT_EQ(shredding, 3);
}

}  // namespace
}  // namespace corvel
