// Language modules as the engine reads them: the placeholders of a text, the
// lines of a module, and which of its texts replace the Russian ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/LanguageModule.h"
#include "i18n/Texts.h"
#include "model/Format.h"
#include "model/TextUtil.h"

namespace corvel {
namespace {

using i18n::ModuleIssueKind;
using i18n::Placeholders;

struct PlaceholderCase {
    const char* Name;
    const char* Russian;
    const char* Translated;
    bool Same;
};

// Worked by hand from the grammar of Format ("[index:][-][width][.precision]kind",
// "%%" a percent sign, any other character after "%" still takes an argument)
// and Qt's "%1".."%99".
const PlaceholderCase kPlaceholderCases[] = {
    {"WordsAroundMayChange", "Тираж %d из %s", "Draw %d of %s", true},
    {"ImplicitOrderSwapsKinds", "%s: %d", "%d: %s", false},
    {"ExplicitIndexesMayReorder", "%0:s из %1:d", "%1:d by %0:s", true},
    {"KindChanged", "%d", "%s", false},
    {"UnsignedIsAnInteger", "%d", "%u", true},
    {"CaseOfKindIgnored", "%s", "%S", true},
    {"PrecisionAndWidthFree", "%.2f и %5d", "%.3f and %-3d", true},
    {"OneMissing", "%d и %d", "%d", false},
    {"OneMore", "%d", "%d %d", false},
    {"SameArgumentTwice", "%0:d", "%0:d (%0:d)", false},
    {"IndexContinuesAfterExplicit", "%1:s %s", "%1:s %2:s", true},
    {"ExplicitIndexNotContinued", "%1:s %s", "%1:s %1:s", false},
    {"DoublePercentKept", "( завершено %.0f %% )", "( %.0f %% done )", true},
    {"DoublePercentLost", "Метод %0:d: %%s", "Method %0:d: %s", false},
    {"LonePercentAtEnd", "Кол-во в %", "Count", true},
    {"StrayPercentTakesAnArgument", "от 5 % до 95 %", "from 5 to 95", false},
    {"StrayPercentKept", "от 5 % до 95 %", "from 5 % to 95 %", true},
    {"QtNumbersMayReorder", "%1 версия %2", "version %2 of %1", true},
    {"QtNumberLost", "%1 версия %2", "%1 version", false},
    {"QtNumberBeforeColon", "Формула %1:", "Formula %1:", true},
    {"QtNumberBeforeColonLost", "Формула %1:", "Formula:", false},
    {"QtLocalisedNumber", "%L1 шт.", "%1 pcs", true},
    {"QtIsNotFormat", "Фильтр %1", "Filter %s", false},
    {"NoPlaceholders", "Отмена", "Cancel", true},
};

class PlaceholderTable : public ::testing::TestWithParam<PlaceholderCase> {};

TEST_P(PlaceholderTable, AgreeAsWorkedOut) {
    const PlaceholderCase& c = GetParam();
    EXPECT_EQ(Placeholders(c.Russian) == Placeholders(c.Translated), c.Same) << c.Russian << " | " << c.Translated;
}

INSTANTIATE_TEST_SUITE_P(Texts, PlaceholderTable, ::testing::ValuesIn(kPlaceholderCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// The arguments Format actually shows for a text, found by formatting it with
// one distinct marker character per argument.
std::vector<std::size_t> ArgumentsFormatShows(std::string_view text) {
    constexpr std::size_t kArgs = 12;
    std::vector<std::string> markers;
    for (std::size_t i = 0; i < kArgs; ++i) markers.push_back("\xEE\x80" + std::string(1, static_cast<char>(0x80 + i)));
    const std::string out = Format(text, {markers[0], markers[1], markers[2], markers[3], markers[4], markers[5],
                                          markers[6], markers[7], markers[8], markers[9], markers[10], markers[11]});
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < kArgs; ++i)
        if (out.find(markers[i]) != std::string::npos) shown.push_back(i);
    return shown;
}

// The signature reads the grammar the same way Format does: for every text of
// the program (those with Qt's numbered placeholders aside, which Format
// never sees), the arguments it names are those Format shows.
TEST(Placeholders, NameTheArgumentsFormatShowsForEveryText) {
    for (const i18n::TextId& id : i18n::AllTexts()) {
        const auto sig = Placeholders(id.Russian);
        if (!sig.Numbered.empty()) continue;
        std::vector<std::size_t> expected;
        bool hex = false;
        for (const auto& [index, kind] : sig.Format) {
            if (kind == 'x') hex = true;  // a hexadecimal number shows no text argument
            if (expected.empty() || expected.back() != index) expected.push_back(index);
        }
        if (hex) continue;
        EXPECT_EQ(ArgumentsFormatShows(id.Russian), expected) << id.Key << ": " << id.Russian;
    }
}

TEST(LanguageModule, ReadsHeaderTextsAndEscapes) {
    const i18n::ParsedModule m = i18n::ParseLanguageModule(
        "\xEF\xBB\xBF# a comment\n"
        "@Language=ENU\r\n"
        "@LCID=1033\n"
        "@Name=English (United States)\n"
        "\n"
        "MessageBoxError=Error\r\n"
        "GuiCancel=  Cancel = no  \n"
        "ExclusiveAccess=a\\r\\rb\\tc\\nd\\\\e\\qf\n");
    EXPECT_EQ(m.Language, "ENU");
    EXPECT_EQ(m.Lcid, 1033);
    EXPECT_EQ(m.Name, "English (United States)");
    EXPECT_TRUE(m.Issues.empty());
    ASSERT_EQ(m.Texts.size(), 3u);
    EXPECT_EQ(m.Texts[0].Line, 6u);
    EXPECT_EQ(m.Texts[0].Identifier, "MessageBoxError");
    EXPECT_EQ(m.Texts[0].Value, "Error");  // the CR of a CR LF line end is no part of the text
    EXPECT_EQ(m.Texts[1].Value, "  Cancel = no  ");
    EXPECT_EQ(m.Texts[2].Value, "a\r\rb\tc\nd\\e\\qf");
}

TEST(LanguageModule, HeaderOnlyStopsAtTheFirstText) {
    const i18n::ParsedModule m =
        i18n::ParseLanguageModule("@LCID=2057\n@Name=English (UK)\nMessageBoxError=\xFF\n@Language=ENG\n", true);
    EXPECT_EQ(m.Lcid, 2057);
    EXPECT_EQ(m.Language, "");
    EXPECT_TRUE(m.Texts.empty());
    EXPECT_TRUE(m.Issues.empty());
}

// A module with every kind of fault: the good texts are taken, each bad line
// is listed once with its reason, and the bad texts stay Russian.
TEST(LanguageModule, BadLinesAreRefusedOneByOneAndTheRestIsTaken) {
    std::string module =
        "@Language=ENU\n"                                  // 1
        "@LCID=english\n"                                  // 2 bad header value
        "MessageBoxError=Error\n"                          // 3 good
        "no equals sign here\n"                            // 4 bad line
        "Bad Id=text\n"                                    // 5 bad identifier
        "MessageBoxInfo=Info\xC3(\n"                       // 6 invalid UTF-8
        "MessageBoxWarning=Over\xC0\xAFlong\n"             // 7 overlong form
        "MessageBoxQuestion=Cut \xE2\x82\n"                // 8 truncated character
        "MessageBoxDeleteWarning=Nul\x01text\n"            // 9 control character
        "NoSuchTextAnywhere=whatever\n"                    // 10 unknown identifier
        "MessageBoxError=Error again\n"                    // 11 repeated
        "GuiCancel=\n"                                     // 12 empty
        "StatusArchive=Draw archive: %s\n"                 // 13 placeholder kind differs
        "StatusNextDraw=Next draw\n"                       // 14 placeholder missing
        "MainWindowTitleWithVersion=%1 version\n"          // 15 Qt placeholder missing
        "CombsCount=Combinations: %d\n"                    // 16 good
        "MainWindowSectionLater=Section %1 comes later\n"  // 17 good
        "GuiClose=Close \xE2\x9C\x93\n";                   // 18 good (a check mark)
    module[module.find("Nul") + 3] = '\0';
    const i18n::ParsedModule parsed = i18n::ParseLanguageModule(module);
    i18n::StringTable table;
    const i18n::ModuleLoad load = i18n::ApplyLanguageModule(parsed, table);

    EXPECT_EQ(load.Applied, 4u);
    EXPECT_EQ(table.Lookup(texts::kMessageBoxError), "Error");
    EXPECT_EQ(table.Lookup(texts::kCombsCount), "Combinations: %d");
    EXPECT_EQ(table.Lookup(texts::kMainWindowSectionLater), "Section %1 comes later");
    EXPECT_EQ(table.Lookup(texts::kGuiClose), "Close \xE2\x9C\x93");
    for (const i18n::TextId& refused : {texts::kMessageBoxInfo, texts::kMessageBoxWarning, texts::kMessageBoxQuestion,
                                        texts::kMessageBoxDeleteWarning, texts::kGuiCancel, texts::kStatusArchive,
                                        texts::kStatusNextDraw, texts::kMainWindowTitleWithVersion})
        EXPECT_EQ(table.Lookup(refused), refused.Russian) << refused.Key;

    struct Expected {
        std::size_t Line;
        ModuleIssueKind Kind;
        const char* Identifier;
    };
    const Expected expected[] = {
        {2, ModuleIssueKind::BadHeader, "@LCID"},
        {4, ModuleIssueKind::BadLine, ""},
        {5, ModuleIssueKind::BadLine, ""},
        {6, ModuleIssueKind::InvalidText, "MessageBoxInfo"},
        {7, ModuleIssueKind::InvalidText, "MessageBoxWarning"},
        {8, ModuleIssueKind::InvalidText, "MessageBoxQuestion"},
        {9, ModuleIssueKind::InvalidText, "MessageBoxDeleteWarning"},
        {10, ModuleIssueKind::UnknownIdentifier, "NoSuchTextAnywhere"},
        {11, ModuleIssueKind::Repeated, "MessageBoxError"},
        {12, ModuleIssueKind::EmptyText, "GuiCancel"},
        {13, ModuleIssueKind::Placeholders, "StatusArchive"},
        {14, ModuleIssueKind::Placeholders, "StatusNextDraw"},
        {15, ModuleIssueKind::Placeholders, "MainWindowTitleWithVersion"},
    };
    ASSERT_EQ(load.Issues.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(load.Issues[i].Line, expected[i].Line) << i;
        EXPECT_EQ(load.Issues[i].Kind, expected[i].Kind) << i;
        EXPECT_EQ(load.Issues[i].Identifier, expected[i].Identifier) << i;
    }
}

// Applying a module starts from Russian: nothing of an earlier module stays.
TEST(LanguageModule, ApplyingReplacesWhatAnEarlierModuleGave) {
    i18n::StringTable table;
    i18n::ApplyLanguageModule(i18n::ParseLanguageModule("MessageBoxError=Error\n"), table);
    i18n::ApplyLanguageModule(i18n::ParseLanguageModule("MessageBoxInfo=Information\n"), table);
    EXPECT_EQ(table.Lookup(texts::kMessageBoxError), texts::kMessageBoxError.Russian);
    EXPECT_EQ(table.Lookup(texts::kMessageBoxInfo), "Information");
    EXPECT_EQ(table.ReplacedCount(), 1u);
}

}  // namespace
}  // namespace corvel
