// The wheel service's files: a made system goes into "Systems" under a free
// number of the made range beside its description, never over a file that is
// there, and a system whose check failed is not written at all.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "app/WheelsService.h"
#include "model/Errors.h"
#include "wheels/WheelBruteForce.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// Every pair of nine numbers (the tickets leave out 123, 456 and 789).
TWheelMade PairsOfNine() {
    TWheelMade made;
    made.Terms = {9, 2, 2};
    made.Seed = 18446744073709551615u;
    made.Tickets = test::Masks({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 7, 8, 9}, {4, 5, 6, 7, 8, 9}});
    made.Bound = WheelLowerBound(made.Terms);
    made.End = TWheelEnd::Bound;
    made.Check = CheckWheel(made.Tickets, made.Terms);
    return made;
}

TEST(WheelsService, SavesUnderTheFirstFreeNumber) {
    test::TempDir dir;
    const app::DataFiles files{dir.path()};
    const app::WheelsService wheels(files);
    fs::create_directories(dir / "Systems");
    // A description alone and a system alone both hold their number.
    test::WriteBytes(dir / "Systems" / "6-09-2_9001.txt", "mine");
    test::WriteBytes(dir / "Systems" / "6-09-2_9002.dat", "01 02 03 04 05 06\r\n");

    const app::TSavedWheel saved = wheels.Save(PairsOfNine());
    EXPECT_EQ(saved.System, dir / "Systems" / "6-09-2_9003.dat");
    EXPECT_EQ(saved.Description, dir / "Systems" / "6-09-2_9003.txt");
    EXPECT_EQ(test::ReadBytes(saved.System), "01 02 03 04 05 06\r\n01 02 03 07 08 09\r\n04 05 06 07 08 09\r\n");
    const std::string description = test::ReadBytes(saved.Description);
    EXPECT_NE(description.find("Система: 6-09-2_9003\r\nЧисел: 9, билетов: 3\r\nГарантия 2 из 2: "), std::string::npos)
        << description;
    EXPECT_NE(description.find("(наборов: 36)"), std::string::npos) << description;
    // The whole seed, above the range of a signed number.
    EXPECT_NE(description.find("Зерно: 18446744073709551615\r\n"), std::string::npos) << description;
    EXPECT_EQ(test::ReadBytes(dir / "Systems" / "6-09-2_9001.txt"), "mine");
    EXPECT_EQ(test::ReadBytes(dir / "Systems" / "6-09-2_9002.dat"), "01 02 03 04 05 06\r\n");
}

TEST(WheelsService, RefusesASystemWhoseCheckFailed) {
    test::TempDir dir;
    const app::DataFiles files{dir.path()};
    TWheelMade made = PairsOfNine();
    made.Tickets.pop_back();
    made.Check = CheckWheel(made.Tickets, made.Terms);
    ASSERT_FALSE(made.Check.Verified);
    EXPECT_EQ(test::ErrorOf([&] { app::WheelsService(files).Save(made); }),
              "Построенная система не прошла проверку гарантии: файл не записан.");
    EXPECT_FALSE(fs::exists(dir / "Systems"));
}

}  // namespace
}  // namespace corvel
