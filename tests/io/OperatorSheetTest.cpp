// The operator's sheet read into draws: the result text's words, the rows
// taken from the first wanted draw on, oldest first, and the rows that hold
// no draw named instead of appended as zeros.
#include <gtest/gtest.h>

#include "io/OperatorSheet.h"

namespace corvel {
namespace {

using office::TCell;

struct ResultCase {
    const char* Text;
    bool Read;
    TCombination Numbers;
    std::array<std::uint8_t, 2> Extra;
};

TEST(OperatorSheet, ResultTextsAreReadWordByWord) {
    const std::vector<ResultCase> cases = {
        {"3, 15, 22, 31, 40, 47 + 5, 12", true, {3, 15, 22, 31, 40, 47}, {5, 12}},
        {"3;15;22;31;40;47+5", true, {3, 15, 22, 31, 40, 47}, {5, 0}},  // a missing extra is 0
        {" 1 2 3 4 5 6 + 0 48 7", true, {1, 2, 3, 4, 5, 6}, {0, 48}},   // two extras at most
        {"3, 15, 22, 31, 40, 47", false, {}, {}},                       // no '+'
        {"3, 15, 22, 31, 40 + 5, 12", false, {}, {}},                   // five numbers
        {"3, 15, 22, 31, 40, 47 +", false, {}, {}},                     // no extra
        {"3, 15, 22, 31, 40, 49 + 5", false, {}, {}},                   // 49
        {"3, 15, 22, 31, 40, 40 + 5", false, {}, {}},                   // 40 twice
        {"3, 15, x, 31, 40, 47 + 5", false, {}, {}},                    // x
        {"3, 15, 22, 31, 40, 47 + 49", false, {}, {}},                  // extra 49
    };
    for (const ResultCase& c : cases) {
        TDrawRec rec;
        rec.Numbers = {9, 9, 9, 9, 9, 9};
        EXPECT_EQ(ReadResultText(c.Text, rec), c.Read) << c.Text;
        EXPECT_EQ(rec.Numbers, c.Numbers) << c.Text;
        EXPECT_EQ(rec.Extra, c.Extra) << c.Text;
    }
}

TCell Number(double v) { return {TCell::EKind::Number, v, std::to_string(static_cast<long long>(v))}; }
TCell Text(const char* t) { return {TCell::EKind::Text, 0, t}; }
TCell Date(const char* t) { return {TCell::EKind::Date, 46000, t}; }

TEST(OperatorSheet, RowsFromTheFirstWantedDrawComeOldestFirst) {
    office::TSheet sheet;
    sheet.Rows = {
        {Text("Тираж"), Text("Дата"), Text("Результат")},
        {Number(9500), Date("12.12.2026"), Text("1, 2, 3, 4, 5, 6 + 7, 8")},
        {Text("9499"), Date("09.12.2026"), Text("no draw yet")},
        {Number(9498), Date("05.12.2026"), Text("11, 12, 13, 14, 15, 16 + 1, 2")},
        {},
        {Number(9497), Date("02.12.2026"), Text("21, 22, 23, 24, 25, 26 + 3, 4")},
        {Number(9496), Text("28.11.2026 (сб)"), Text("31, 32, 33, 34, 35, 36 + 5")},
    };
    const TOperatorDraws all = OperatorSheetDraws(sheet, 9496);
    ASSERT_EQ(all.Draws.size(), 4u);
    EXPECT_EQ(all.Draws[0].Number, 9496);
    EXPECT_EQ(all.Draws[0].DateText(), "28.11.2026");  // the first ten characters
    EXPECT_EQ(all.Draws[1].Number, 9497);
    EXPECT_EQ(all.Draws[2].Number, 9498);
    EXPECT_EQ(all.Draws[3].Number, 9500);
    EXPECT_EQ(all.Draws[3].DateText(), "12.12.2026");
    EXPECT_EQ(all.Draws[3].Extra, (std::array<std::uint8_t, 2>{7, 8}));
    // Row 3 (draw 9499) holds no result.
    EXPECT_EQ(all.Refused, (std::vector<std::int64_t>{3}));

    const TOperatorDraws newer = OperatorSheetDraws(sheet, 9499);
    ASSERT_EQ(newer.Draws.size(), 1u);
    EXPECT_EQ(newer.Draws[0].Number, 9500);
    EXPECT_TRUE(OperatorSheetDraws(sheet, 9501).Draws.empty());
    EXPECT_TRUE(OperatorSheetDraws({}, 1).Draws.empty());
}

}  // namespace
}  // namespace corvel
