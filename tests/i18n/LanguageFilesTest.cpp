// The language modules beside the program: which languages are offered, which
// one a start picks, what a damaged module leaves in use and says, and the
// arguments a restart passes on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Language.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel {
namespace {

// Russian again when the test ends, whatever happened.
struct RussianAfterwards {
    // A default LanguageInfo loads Russian; as a destructor it runs even when an ASSERT returns
    // from the test early.
    ~RussianAfterwards() { app::LoadLanguage(app::LanguageInfo{}); }
};

// The header always says XXX; the later test expects "ENU" as the abbreviation, which is taken
// from the file name and not from this line.
std::string Module(int lcid, const std::string& name, const std::string& texts) {
    return "@Language=XXX\n@LCID=" + std::to_string(lcid) + "\n@Name=" + name + "\n" + texts;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // The search restarts one character after each match, so overlapping matches are counted too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(Languages, WithoutModulesOnlyRussianIsOffered) {
    test::TempDir dir;
    const auto languages = app::AvailableLanguages(app::LanguageFolders(dir.path()));
    ASSERT_EQ(languages.size(), 1u);
    EXPECT_EQ(languages[0].Lcid, 1049);
    EXPECT_EQ(languages[0].Name, texts::kLanguageRussianName.Russian);
    EXPECT_TRUE(languages[0].File.empty());
    // An empty program path yields no folders to search.
    EXPECT_TRUE(app::LanguageFolders({}).empty());
}

// Russian first, then the modules by language identifier; only files named
// corvel-lotto_XXX.lng with a usable header count, one per abbreviation and
// per identifier, the program's own folder before share/corvel-lotto.
TEST(Languages, ModulesBesideTheProgramAreOfferedByIdentifier) {
    test::TempDir root;
    const auto bin = root / "bin";
    const auto share = root / "share" / "corvel-lotto";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(share);
    test::WriteBytes(bin / "corvel-lotto_ENU.lng", Module(1033, "English (United States)", "GuiCancel=Cancel\n"));
    test::WriteBytes(share / "corvel-lotto_ENG.lng", Module(2057, "English (United Kingdom)", ""));
    // Without an LCID header, the file is not offered.
    test::WriteBytes(bin / "corvel-lotto_DEU.lng", "GuiCancel=Abbrechen\n");                     // no identifier
    test::WriteBytes(bin / "corvel-lotto_RUX.lng", Module(1049, "Russian again", ""));           // the built-in one
    test::WriteBytes(share / "corvel-lotto_ENU.lng", Module(1033, "English, second copy", ""));  // abbreviation taken
    test::WriteBytes(share / "corvel-lotto_USA.lng", Module(1033, "English, third copy", ""));   // identifier taken
    test::WriteBytes(bin / "other_FRA.lng", Module(1036, "Français", ""));
    test::WriteBytes(bin / "corvel-lotto_.lng", Module(1031, "Deutsch", ""));
    std::filesystem::create_directory(bin / "corvel-lotto_ITA.lng");
    // A FIFO with no writer would block on open; listing must skip it without reading it.
    ASSERT_EQ(::mkfifo((bin / "corvel-lotto_FIF.lng").c_str(), 0600), 0);  // must not wait for a writer

    const auto languages = app::AvailableLanguages(app::LanguageFolders(bin));
    // Only three remain: Russian, bin's ENU, and share's ENG. ENU (1033) comes before ENG (2057)
    // because of their identifiers, not their folders.
    ASSERT_EQ(languages.size(), 3u);
    EXPECT_EQ(languages[0].Lcid, 1049);
    EXPECT_EQ(languages[1].Lcid, 1033);
    EXPECT_EQ(languages[1].Abbreviation, "ENU");
    EXPECT_EQ(languages[1].Name, "English (United States)");
    EXPECT_EQ(languages[1].File, bin / "corvel-lotto_ENU.lng");
    EXPECT_EQ(languages[2].Lcid, 2057);
    EXPECT_EQ(languages[2].File, share / "corvel-lotto_ENG.lng");
}

TEST(Languages, TheWantedLanguageIsUsedWhenItsModuleIsThere) {
    RussianAfterwards restore;
    test::TempDir dir;
    test::WriteBytes(dir / "corvel-lotto_ENU.lng",
                     Module(1033, "English (United States)", "MessageBoxError=Error\nCombsCount=Combinations: %d\n"));
    const auto languages = app::AvailableLanguages({dir.path()});

    const app::LanguageLoad english = app::UseLanguage(1033, languages);
    EXPECT_FALSE(english.HasReport()) << app::LanguageReportText(english);
    // Applied counts the module's accepted texts: the two given lines.
    EXPECT_EQ(english.Applied, 2u);
    EXPECT_EQ(app::CurrentLanguage().Lcid, 1033);
    EXPECT_EQ(std::string_view(texts::kMessageBoxError), "Error");
    // A text the module lacks keeps its Russian value.
    EXPECT_EQ(std::string_view(texts::kMessageBoxInfo), texts::kMessageBoxInfo.Russian);

    // A stored language without a module: Russian, and nothing to say.
    const app::LanguageLoad missing = app::UseLanguage(1031, languages);
    EXPECT_FALSE(missing.HasReport());
    EXPECT_EQ(app::CurrentLanguage().Lcid, 1049);
    EXPECT_EQ(std::string_view(texts::kMessageBoxError), texts::kMessageBoxError.Russian);
}

// The good texts of a damaged module are used and the bad ones stay Russian;
// the report names each refused line once, and a long list is cut short.
TEST(Languages, ADamagedModuleGivesItsGoodTextsAndOneReport) {
    RussianAfterwards restore;
    test::TempDir dir;
    // StatusArchive, the line with the \xFF byte and the line without '=' are refused; the other
    // two apply.
    std::string texts =
        "MessageBoxError=Error\n"
        "StatusArchive=Draw archive: %s\n"
        "MessageBoxInfo=Bad \xFF byte\n"
        "just a line\n"
        "CombsCount=Combinations: %d\n";
    test::WriteBytes(dir / "corvel-lotto_ENU.lng", Module(1033, "English", texts));
    const app::LanguageLoad load = app::UseLanguage(1033, app::AvailableLanguages({dir.path()}));

    EXPECT_EQ(std::string_view(texts::kMessageBoxError), "Error");
    EXPECT_EQ(std::string_view(texts::kCombsCount), "Combinations: %d");
    EXPECT_EQ(std::string_view(texts::kStatusArchive), texts::kStatusArchive.Russian);
    EXPECT_EQ(std::string_view(texts::kMessageBoxInfo), texts::kMessageBoxInfo.Russian);
    ASSERT_TRUE(load.HasReport());
    const std::string report = app::LanguageReportText(load);
    // The heading names the file once, however many lines were refused.
    EXPECT_EQ(Count(report, "corvel-lotto_ENU.lng"), 1u) << report;
    EXPECT_EQ(Count(report, "StatusArchive"), 1u) << report;
    EXPECT_EQ(Count(report, "MessageBoxInfo"), 1u) << report;
    EXPECT_EQ(Count(report, "\n"), 3u) << report;  // the heading and three refused lines

    std::string many;
    for (int i = 0; i < 30; ++i) many += "Unknown" + std::to_string(i) + "=x\n";
    test::WriteBytes(dir / "corvel-lotto_ENU.lng", Module(1033, "English", many));
    const app::LanguageLoad flood = app::UseLanguage(1033, app::AvailableLanguages({dir.path()}));
    // With a limit of 20, the thirty refused lines give twenty named lines, and the count left out
    // is 30 - 20 = 10.
    const std::string cut = app::LanguageReportText(flood, 20);
    EXPECT_EQ(Count(cut, "Unknown"), 20u) << cut;
    EXPECT_NE(cut.find(Format(texts::kLanguageReportMore, {10})), std::string::npos) << cut;  // the lines left out
}

// A module that cannot be read at all leaves Russian and says why, without
// waiting or reading without end.
TEST(Languages, AnUnreadableModuleLeavesRussianWithAReason) {
    RussianAfterwards restore;
    test::TempDir dir;
    const auto file = dir / "corvel-lotto_ENU.lng";
    test::WriteBytes(file, Module(1033, "English (United States)", "MessageBoxError=Error\n"));
    const auto languages = app::AvailableLanguages({dir.path()});
    ASSERT_EQ(languages.size(), 2u);

    // Larger than 8 MiB: refused before it is read.
    std::string huge = Module(1033, "English (United States)", "MessageBoxError=Error\n");
    // The file is padded with '#' to one byte past the limit, so only its size can cause the
    // refusal.
    huge.resize(i18n::kMaxLanguageModuleBytes + 1, '#');
    test::WriteBytes(file, huge);
    const app::LanguageLoad tooLarge = app::UseLanguage(1033, languages);
    EXPECT_EQ(std::string_view(texts::kMessageBoxError), texts::kMessageBoxError.Russian);
    EXPECT_EQ(app::CurrentLanguage().Lcid, 1049);
    EXPECT_NE(tooLarge.Failure.find(file.string()), std::string::npos) << tooLarge.Failure;
    // When the whole module fails, the report is just the failure text.
    EXPECT_EQ(app::LanguageReportText(tooLarge), tooLarge.Failure);

    // The unary plus turns each lambda into a plain function pointer, so both share one type in
    // the initialiser list.
    for (auto replace : {+[](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
                         +[](const std::filesystem::path& f) { ::mkfifo(f.c_str(), 0600); }}) {
        std::filesystem::remove(file);
        replace(file);
        const app::LanguageLoad load = app::UseLanguage(1033, languages);
        EXPECT_FALSE(load.Failure.empty());
        EXPECT_EQ(app::CurrentLanguage().Lcid, 1049);
        // Removed again so the next replacement can be created at the same path.
        std::filesystem::remove(file);
    }
}

TEST(Languages, TheStoredLanguageIsWantedUnlessSwitchedOff) {
    test::TempDir dir;
    const auto frm = dir / "corvel-lotto.frm";
    struct Case {
        const char* Name;
        const char* File;  // nullptr: no settings file
        bool NoLanguage;
        int Wanted;
    };
    const Case cases[] = {
        {"no settings file: the default", nullptr, false, 1033},
        {"stored Russian", "[TFormMain]\r\nLanguage=1049\r\n", false, 1049},
        {"stored English UK", "[TFormMain]\r\nLanguage=2057\r\n", false, 2057},
        {"no-language wins", "[TFormMain]\r\nLanguage=1033\r\n", true, 1049},
        {"not a number", "[TFormMain]\r\nLanguage=english\r\n", false, 1033},
        {"another form's key", "[TFormOther]\r\nLanguage=1049\r\n", false, 1033},
    };
    // The file is removed before each case, so the cases do not depend on each other.
    for (const Case& c : cases) {
        std::filesystem::remove(frm);
        if (c.File) test::WriteBytes(frm, c.File);
        EXPECT_EQ(app::WantedLanguage(c.NoLanguage, frm), c.Wanted) << c.Name;
    }
    std::filesystem::remove(frm);
    // A directory at the settings path cannot be read as a file, so it counts as no settings: the
    // default, and no stored language.
    std::filesystem::create_directory(frm);  // cannot be read: as if none
    EXPECT_EQ(app::WantedLanguage(false, frm), 1033);
    EXPECT_FALSE(app::StoredLanguage(frm).has_value());
}

TEST(Languages, ARestartKeepsTheArgumentsAndWaitsForThisInstance) {
    using Args = std::vector<std::string>;
    struct Case {
        const char* Name;
        Args Given;
        Args Passed;
    };
    const Case cases[] = {
        {"none", {}, {"restart"}},
        {"data folder", {"--data-dir", "/data"}, {"--data-dir", "/data", "restart"}},
        {"restart given before", {"/RESTART", "loadonly"}, {"loadonly", "restart"}},
        {"a folder named restart", {"--data-dir", "restart"}, {"--data-dir", "restart", "restart"}},
        {"no-language dropped", {"--no-language", "-platform", "offscreen"}, {"-platform", "offscreen", "restart"}},
    };
    // "/RESTART" given in another case is dropped, and one lowercase "restart" is always appended
    // last. A "restart" that is the value of --data-dir stays, and --no-language is not passed on.
    for (const Case& c : cases) EXPECT_EQ(app::RestartArguments(c.Given), c.Passed) << c.Name;
}

}  // namespace
}  // namespace corvel
