// The draws file: the splitting rule of its lines, the ten-field line of the
// export, and what an import takes, skips and refuses, each worked out by
// hand from the file's rules.
#include <gtest/gtest.h>

#include "io/DrawsCsv.h"
#include "model/Cp1251.h"

namespace corvel {
namespace {

struct SplitCase {
    const char* Line;
    std::vector<std::string> Fields;
};

TEST(DrawsCsv, LinesSplitByTheFileRule) {
    const std::vector<SplitCase> cases = {
        {"1;\"01.02.2003\";1;2;3;4;5;6;7;8", {"1", "01.02.2003", "1", "2", "3", "4", "5", "6", "7", "8"}},
        // Blanks and control characters before a field are skipped, and after it.
        {"  1 ;\t2 ;  3", {"1", "2", "3"}},
        // An unquoted blank ends a field: the text after it is the next one.
        {"01.02.2003 10:00;5", {"01.02.2003", "10:00", "5"}},
        // Quoted: ';' and blanks inside, two quotes for one.
        {"\"a;b c\";\"say \"\"hi\"\"\";x", {"a;b c", "say \"hi\"", "x"}},
        // Two ';' in a row give an empty field; a ';' at the end one more.
        {"1;;3;", {"1", "", "3", ""}},
        {";", {"", ""}},
        {"   ", {}},
        {"", {}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(SplitDrawsCsvLine(c.Line), c.Fields) << c.Line;
}

TDrawRec Draw(std::int32_t number, TCombination numbers, std::uint8_t e1, std::uint8_t e2, const char* date) {
    TDrawRec rec;
    rec.Number = number;
    rec.Numbers = numbers;
    rec.Extra = {e1, e2};
    rec.SetDateText(date);
    return rec;
}

TEST(DrawsCsv, TheExportLineQuotesTheDateAndKeepsTheDrawnOrder) {
    EXPECT_EQ(DrawsCsvLine(Draw(7, {40, 3, 17, 8, 29, 1}, 5, 0, "01.02.2003")), "7;\"01.02.2003\";40;3;17;8;29;1;5;0");
    EXPECT_EQ(DrawsCsvLine(Draw(8, {1, 2, 3, 4, 5, 6}, 7, 8, "a\"b;c")), "8;\"a\"\"b;c\";1;2;3;4;5;6;7;8");
    // Code page 1251 with CR LF, only the draws asked for.
    const TDrawsArray draws = {Draw(1, {1, 2, 3, 4, 5, 6}, 7, 8, "Пн"), Draw(2, {1, 2, 3, 4, 5, 6}, 7, 8, ""),
                               Draw(3, {1, 2, 3, 4, 5, 6}, 7, 8, "")};
    EXPECT_EQ(DrawsCsvText(draws, 2, 3), "2;\"\";1;2;3;4;5;6;7;8\r\n3;\"\";1;2;3;4;5;6;7;8\r\n");
    EXPECT_EQ(DrawsCsvText(draws, 1, 1), "1;\"" + Utf8ToCp1251("Пн") + "\";1;2;3;4;5;6;7;8\r\n");
}

TEST(DrawsCsv, AnExportedArchiveImportsIntoAnEmptyOneAsItWas) {
    const TDrawsArray draws = {Draw(3, {40, 3, 17, 8, 29, 1}, 5, 0, "a;b\"c d"),
                               Draw(4, {1, 2, 3, 4, 5, 6}, 7, 8, "02.02.2003"),
                               Draw(9, {11, 12, 13, 14, 15, 16}, 0, 48, "Вт")};
    const TDrawsImport back = ParseDrawsCsv(DrawsCsvText(draws, INT64_MIN, INT64_MAX), {});
    EXPECT_EQ(back.Added, draws);
    EXPECT_EQ(back.Refused, 0);
    // Again into the archive it made: nothing new.
    const TDrawsImport again = ParseDrawsCsv(DrawsCsvText(draws, INT64_MIN, INT64_MAX), draws);
    EXPECT_TRUE(again.Added.empty());
    EXPECT_EQ(again.Present, 3);
}

TEST(DrawsCsv, AnImportTakesSkipsAndRefusesLineByLine) {
    const TDrawsArray archive = {Draw(1, {1, 2, 3, 4, 5, 6}, 0, 0, ""), Draw(2, {1, 2, 3, 4, 5, 6}, 0, 0, ""),
                                 Draw(3, {1, 2, 3, 4, 5, 6}, 0, 0, ""), Draw(4, {1, 2, 3, 4, 5, 6}, 0, 0, ""),
                                 Draw(5, {1, 2, 3, 4, 5, 6}, 0, 0, "")};
    const std::string text =
        "12;\"03.01.2004\";1;2;3;4;5;6;0;0\r\n"    // 1: taken
        "\r\n"                                     // 2: empty, skipped without a word
        "3;\"x\";1;2;3;4;5;6;0;0\r\n"              // 3: present
        "\"04.01.2004\";7;8;9;10;11;12;1;2\r\n"    // 4: nine fields: 6 draws so far + 1 = 7
        "\"05.01.2004\";7;8;9;10;11;12;1;2\r\n"    // 5: nine fields: number 8
        "10;\"d\";1;2;3;4;5;49;0;0\r\n"            // 6: 49 is no number of the game
        "10;\"d\";1;2;3;4;5;5;0;0\r\n"             // 7: 5 twice
        "10;\"d\";1;2;3;4;5;x;0;0\r\n"             // 8: x reads 0
        "10;\"d\";1;2;3;4;5;6;49;0\r\n"            // 9: extra outside 0..48
        "0;\"d\";1;2;3;4;5;6;0;0\r\n"              // 10: no positive number
        "10;05.01.2004 10:00;1;2;3;4;5;6;0;0\r\n"  // 11: unquoted blank: eleven fields
        "12;\"again\";6;5;4;3;2;1;0;0\n"           // 12: present earlier in the file
        "11;\"ok\";1;2;3;4;5;6;0;0;\r\n"           // 13: eleven fields (the ';' at the end)
        "8;\"ok\";1;2;3;4;5;6";                    // 14: eight fields, no line end
    const TDrawsImport r = ParseDrawsCsv(Utf8ToCp1251(text), archive);
    ASSERT_EQ(r.Added.size(), 3u);
    // By draw number: 7, 8, 12.
    EXPECT_EQ(r.Added[0].Number, 7);
    EXPECT_EQ(r.Added[0].DateText(), "04.01.2004");
    EXPECT_EQ(r.Added[0].Extra, (std::array<std::uint8_t, 2>{1, 2}));
    EXPECT_EQ(r.Added[1].Number, 8);
    EXPECT_EQ(r.Added[2].Number, 12);
    EXPECT_EQ(r.Present, 2);
    EXPECT_EQ(r.Refused, 8);
    EXPECT_EQ(r.FirstRefused, (std::vector<std::int64_t>{6, 7, 8, 9, 10, 11, 13, 14}));
}

TEST(DrawsCsv, ADateKeepsItsFirstTenCharacters) {
    const TDrawsImport r = ParseDrawsCsv(Utf8ToCp1251("1;\"Понедельник, 1\";1;2;3;4;5;6;0;0"), {});
    ASSERT_EQ(r.Added.size(), 1u);
    EXPECT_EQ(r.Added[0].DateText(), "Понедельни");
}

}  // namespace
}  // namespace corvel

namespace corvel {
namespace {

// Lines close to the export's own form, read the same whether they take the
// quick way or the general one.
TEST(DrawsCsv, LinesNearTheExportFormAreReadAsTheRuleSays) {
    const std::string text =
        "1;\"a\"\"b\";1;2;3;4;5;6;0;0\r\n"     // a doubled quote in the date
        "2;\"x\";01;02;03;04;05;06;00;48\r\n"  // leading zeros
        "3;\"x\";1;2;3;4;5;006;0;0\r\n"        // three digits
        "+4;\"x\";1;2;3;4;5;6;0;0\r\n"         // a sign
        "5;\"x\"; 1;2;3;4;5;6;0;0\r\n"         // a blank
        "6;\"\";1;2;3;4;5;6;0;0\r\n"           // an empty date
        "7;\"x\";1;2;3;4;5;6;0;100\r\n";       // extra 100
    const TDrawsImport r = ParseDrawsCsv(text, {});
    ASSERT_EQ(r.Added.size(), 6u);
    EXPECT_EQ(r.Added[0].DateText(), "a\"b");
    EXPECT_EQ(r.Added[1].Numbers, (TCombination{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(r.Added[1].Extra, (std::array<std::uint8_t, 2>{0, 48}));
    EXPECT_EQ(r.Added[2].Numbers[5], 6);
    EXPECT_EQ(r.Added[3].Number, 4);
    EXPECT_EQ(r.Added[4].Number, 5);
    EXPECT_EQ(r.Added[5].DateText(), "");
    EXPECT_EQ(r.FirstRefused, (std::vector<std::int64_t>{7}));
}

// Where one line ends and the next begins, whichever way a line is read: a
// lone CR, LF alone, no end after the last line, and a date whose closing
// quote is missing (the quote of the next line is not its end).
TEST(DrawsCsv, EveryKindOfLineEndSeparatesTheDraws) {
    const std::string text =
        "1;\"a\";1;2;3;4;5;6;0;0\r"
        "2;\"b\";7;8;9;10;11;12;0;0\n"
        "3;\"c;13;14;15;16;17;18;0;0\r\n"
        "4;\"d\";19;20;21;22;23;24;0;0\r\r\n"
        "5;\"e\";25;26;27;28;29;30;1;2";
    const TDrawsImport r = ParseDrawsCsv(text, {});
    std::vector<std::int32_t> numbers;
    std::string dates;
    for (const TDrawRec& rec : r.Added) {
        numbers.push_back(rec.Number);
        dates += rec.DateText();
    }
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 4, 5}));
    EXPECT_EQ(dates, "abde");
    EXPECT_EQ(r.Added.back().Extra, (std::array<std::uint8_t, 2>{1, 2}));
    EXPECT_EQ(r.FirstRefused, (std::vector<std::int64_t>{3}));
}

}  // namespace
}  // namespace corvel
