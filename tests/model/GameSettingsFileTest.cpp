// The game settings file: defaults, tolerant reading, exact writing in code page
// 1251, keys of others kept, and a file holding the proxy password kept private.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/GameSettingsFile.h"
#include "model/IniFile.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// Every field as text, so a mismatch shows which field differs.
std::string Describe(const TGameSettings& s, const TProxySettings& p) {
    // Every field goes into one string in a fixed order, so two settings compare equal as text
    // exactly when each printed field matches, and a failing expectation shows both strings side
    // by side to find the field that differs.
    std::ostringstream o;
    const TConfigData& c = s.Config;
    // Prints one set of coefficients: the three long doubles cast to double, then the two flags as
    // the digits 0 or 1. Two long doubles that round to the same double print alike, which is why
    // the round trip also compares CDL directly.
    auto cdl = [&](const TCdlCoefficients& k) {
        o << static_cast<double>(k.CountCoef) << "/" << static_cast<double>(k.DeviationCoef) << "/"
          << static_cast<double>(k.LevelCoef) << "/" << k.UsePercents << k.UseAbsValues;
    };
    // Money is printed by its raw integer in units of 1/10000, so a Cost of 12.5 shows as 125000
    // and the comparison is exact in the smallest unit.
    o << "cols=" << c.MatrixCols << " channel=" << c.ChannelSize << " cost=" << c.Cost.Raw()
      << " maxStake=" << c.MaxStake << " profits=";
    // Each prize entry prints as overlap:raw followed by a comma. The int cast keeps a byte-sized
    // count from printing as a character.
    for (const auto& pr : c.Profits) o << int(pr.Overlap) << ":" << pr.Profit.Raw() << ",";
    o << " cdl=";
    cdl(c.CDL);
    o << " cdlDefault=";
    // CDLDefault is printed next to the live coefficients because the load cases expect it to be a
    // copy of the CDL read from the file.
    cdl(s.CDLDefault);
    o << " segments=";
    // The 48 segment values print as unbroken digits, one per number, the same form MatrixSegments
    // takes in the file.
    for (auto v : c.MatrixSegments) o << int(v);
    o << " mode=" << int(s.CombsGenerateMode) << " params=[" << s.CombsGenerateParameters << "]";
    // The formulas are bracketed so that leading and trailing blanks stay visible; Sample's " t1*2
    // " prints as [ t1*2 ].
    for (std::size_t i = 0; i < 3; ++i) o << " f" << i + 1 << "=[" << s.Formulas[i] << "]/" << s.FormulaDigits[i];
    // Text fields are bracketed for the same reason: a password such as " пароль " must keep its
    // outer blanks, and only the brackets show them.
    o << " proxy=" << p.Mode << ",[" << p.Server << "]," << p.Port << ",[" << p.Username << "],[" << p.Password << "]";
    o << " ca=[" << p.CAFile << "] directory=[" << p.Directory << "] archive=[" << p.ArchiveUrl << "]";
    return o.str();
}

// Holds both halves the file stores. The game groups fill TGameSettings, and the proxy group has
// its own loader that returns a TProxySettings.
struct Loaded {
    TGameSettings Settings;
    TProxySettings Proxy;
    std::string Text() const { return Describe(Settings, Proxy); }
};

// Runs every loader on one file. Each loader reads only its own groups, so all four calls are
// needed to fill every field that Describe prints.
Loaded LoadAll(const fs::path& file) {
    Loaded l;
    LoadGenerateSettings(file, l.Settings);
    LoadGameSettings(file, l.Settings);
    LoadShreddingSettings(file, l.Settings);
    l.Proxy = LoadProxySettings(file);
    return l;
}

// The settings of a missing file, written out by hand.
Loaded Defaults() {
    // Only the formulas and their digits are set here; every other field relies on the
    // value-initialised TGameSettings already holding the defaults that loading a missing file
    // gives (6 columns, channel size 6, MaxStake 6, segments of 1).
    Loaded d;
    d.Settings.Formulas = {"(n1+n2+n3)/(n4+n5+n6)", "(n4+n5+n6)/(n1+n2+n3)", "(n1+n3+n5)/(n2+n4+n6)"};
    d.Settings.FormulaDigits = {2, 2, 2};
    // Mode 0 (off), no server, port 80, no user name or password; the CA file, directory and
    // archive URL stay value-initialised.
    d.Proxy = {0, "", 80, "", ""};
    return d;
}

// Returns only the permission bits (owner, group, other) by masking off the file type bits that
// st_mode also holds. A failed stat fails the expectation and gives 0, because st starts zeroed.
unsigned FileMode(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_mode & 0777;
}

// A load must not create the file: the folder stays empty, so only a save ever makes one.
TEST(GameSettingsFile, MissingFileGivesDefaultsAndCreatesNothing) {
    test::TempDir dir;
    const Loaded loaded = LoadAll(dir / "CorvelLotto_6x48.ini");
    EXPECT_EQ(loaded.Text(), Defaults().Text());
    // CDL is compared directly as well, since Describe prints it only through double.
    EXPECT_EQ(loaded.Settings.Config.CDL, (TCdlCoefficients{0, -1, 1, false, false}));
    EXPECT_TRUE(test::FolderEntries(dir.path()).empty());
}

// A loader first resets every field it owns. MatrixCols, which the file leaves out, falls back to
// 6 and the old prize list is emptied, while a field of the generate group set beforehand
// survives.
TEST(GameSettingsFile, LoadReplacesEarlierValuesOfItsGroupOnly) {
    test::TempDir dir;
    const auto file = dir / "CorvelLotto_6x48.ini";
    test::WriteBytes(file, "[GLOBAL]\r\nChannelSize=8\r\n");
    TGameSettings s;
    s.Config.MatrixCols = 12;  // not in the file: back to the default
    s.Config.Profits = {TProfit{3, TMoney::FromRaw(1)}};
    s.CombsGenerateParameters = "1,2";  // another group: untouched
    LoadGameSettings(file, s);
    EXPECT_EQ(s.Config.MatrixCols, 6);
    EXPECT_EQ(s.Config.ChannelSize, 8);
    EXPECT_TRUE(s.Config.Profits.empty());
    EXPECT_EQ(s.CombsGenerateParameters, "1,2");
}

// One file text and how the loaded settings differ from the defaults.
struct LoadCase {
    const char* Name;
    // The text is written in UTF-8 here and converted before it is written, so Cyrillic keys and
    // values reach the loader as code page 1251 bytes.
    const char* File;  // UTF-8; written in code page 1251
    // Receives a copy of Defaults and changes only what the file should alter. An empty lambda
    // means every key in the file must be rejected and its default kept.
    std::function<void(Loaded&)> Expect;
};

// gtest calls PrintTo to describe a failing parameter, so only the case name is shown instead of a
// dump of the function object.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.Name; }

class GameSettingsLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(GameSettingsLoad, ReadsOrFallsBackToTheDefault) {
    const LoadCase& c = GetParam();
    test::TempDir dir;
    const auto file = dir / "CorvelLotto_6x48.ini";
    test::WriteBytes(file, Utf8ToCp1251(c.File));
    Loaded expected = Defaults();
    c.Expect(expected);
    // Copied after Expect has run, so a case that changes CDL also expects CDLDefault to hold the
    // changed value; copied before, it would keep the old defaults.
    expected.Settings.CDLDefault = expected.Settings.Config.CDL;
    EXPECT_EQ(LoadAll(file).Text(), expected.Text());
}

// Pads the given digits with '1', the value every segment missing from a file gets, up to 48.
// "2345" becomes 2345 followed by 44 ones; a longer string is cut back to 48.
std::string Segments(std::string_view digits) {
    std::string s(digits);
    s.resize(48, '1');
    return s;
}

void SetSegments(Loaded& l, std::string_view digits) {
    const std::string s = Segments(digits);
    // Subtracting '0' turns each digit character into its value, so "91117" gives the segments 9,
    // 1, 1, 1, 7 and then ones.
    for (std::size_t i = 0; i < 48; ++i) l.Settings.Config.MatrixSegments[i] = static_cast<std::uint8_t>(s[i] - '0');
}

// 300 characters, more than the 255 that CombsGenerateParameters keeps.
const std::string k300Latin(300, 'x');
// Each "ж" takes two bytes in UTF-8 but one in code page 1251. Cyrillic(300) therefore checks that
// the 255 limit counts characters: a cut at 255 UTF-8 bytes would keep only 127 letters and half
// of one.
std::string Cyrillic(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "ж";
    return s;
}
// These texts are globals, so the pointers their c_str() gives stay valid while the test cases
// hold them as const char*.
const std::string kLongCyrillic = "[GLOBAL]\nCombsGenerateParameters=" + Cyrillic(300) + "\n";
// 48 twos followed by "999": digits beyond the 48th are dropped, as SegmentsLongerThan48 expects.
const std::string kLongSegments = "[GLOBAL]\nMatrixSegments=" + std::string(48, '2') + "999\n";
const std::string kLongLatin = "[GLOBAL]\nCombsGenerateParameters=" + k300Latin + "\n";

INSTANTIATE_TEST_SUITE_P(
    Values, GameSettingsLoad,
    ::testing::Values(
        LoadCase{"MatrixColsValid", "[GLOBAL]\nMatrixCols= 12 \n", [](Loaded& l) { l.Settings.Config.MatrixCols = 12; }},
        LoadCase{"MatrixColsWord", "[GLOBAL]\nMatrixCols=abc\n", [](Loaded&) {}},
        LoadCase{"MatrixColsZero", "[GLOBAL]\nMatrixCols=0\n", [](Loaded&) {}},
        LoadCase{"MatrixColsAbove48", "[GLOBAL]\nMatrixCols=49\n", [](Loaded&) {}},
        LoadCase{"MatrixColsBeyondInt", "[GLOBAL]\nMatrixCols=4294967302\n", [](Loaded&) {}},
        LoadCase{"ChannelSizeSmallest", "[GLOBAL]\nChannelSize=3\n", [](Loaded& l) { l.Settings.Config.ChannelSize = 3; }},
        LoadCase{"ChannelSizeTooSmall", "[GLOBAL]\nChannelSize=2\n", [](Loaded&) {}},
        LoadCase{"SegmentsShort", "[GLOBAL]\nMatrixSegments=2345\n", [](Loaded& l) { SetSegments(l, "2345"); }},
        LoadCase{"SegmentsNonDigitAndZero", "[GLOBAL]\nMatrixSegments=9a0-7\n",
                 [](Loaded& l) { SetSegments(l, "91117"); }},
        LoadCase{"SegmentsLongerThan48", kLongSegments.c_str(),
                 [](Loaded& l) { SetSegments(l, std::string(48, '2')); }},
        LoadCase{"CostComma", "[STAKES]\nCost=12,5\n", [](Loaded& l) { l.Settings.Config.Cost = TMoney::FromRaw(125000); }},
        LoadCase{"CostPoint", "[STAKES]\nCost=12.5\n", [](Loaded& l) { l.Settings.Config.Cost = TMoney::FromRaw(125000); }},
        LoadCase{"CostFifthDecimalRoundsUp", "[STAKES]\nCost=0.00005\n",
                 [](Loaded& l) { l.Settings.Config.Cost = TMoney::FromRaw(1); }},
        LoadCase{"CostFifthDecimalRoundsDown", "[STAKES]\nCost=2.00004999\n",
                 [](Loaded& l) { l.Settings.Config.Cost = TMoney::FromRaw(20000); }},
        LoadCase{"CostNegative", "[STAKES]\nCost=-3,5\n", [](Loaded& l) { l.Settings.Config.Cost = TMoney::FromRaw(-35000); }},
        LoadCase{"CostExponent", "[STAKES]\nCost=1E3\n", [](Loaded& l) { l.Settings.Config.Cost = TMoney::FromRaw(10'000'000); }},
        LoadCase{"CostWord", "[STAKES]\nCost=дорого\n", [](Loaded&) {}},
        LoadCase{"CostInfinity", "[STAKES]\nCost=inf\n", [](Loaded&) {}},
        LoadCase{"CostNan", "[STAKES]\nCost=nan\n", [](Loaded&) {}},
        LoadCase{"CostTwoSeparators", "[STAKES]\nCost=1,2.3\n", [](Loaded&) {}},
        LoadCase{"CostTooLarge", "[STAKES]\nCost=99999999999999999999\n", [](Loaded&) {}},
        LoadCase{"CostHugeExponent", "[STAKES]\nCost=1e300\n", [](Loaded&) {}},
        LoadCase{"MaxStakeEight", "[STAKES]\nMaxStake=8\n", [](Loaded& l) { l.Settings.Config.MaxStake = 8; }},
        LoadCase{"MaxStakeNine", "[STAKES]\nMaxStake=9\n", [](Loaded&) {}},
        LoadCase{"ProfitsThreeOfThree",
                 "[STAKES]\nProfits=3\nProfit_0_Overlap=6\nProfit_0_Profit=1000000\nProfit_1_Overlap=5\n"
                 "Profit_1_Profit=2500,75\nprofit_2_overlap=4\nPROFIT_2_PROFIT=100\n",
                 [](Loaded& l) {
                     // Prize texts become raw units of 1/10000: 1000000 gives 10'000'000'000 and
                     // "2500,75" gives 25'007'500. The lower-case and upper-case keys of entry 2
                     // show that key names match in any case.
                     l.Settings.Config.Profits = {{6, TMoney::FromRaw(10'000'000'000)},
                                                  {5, TMoney::FromRaw(25'007'500)},
                                                  {4, TMoney::FromRaw(1'000'000)}};
                 }},
        // An entry without a possible match count is never paid on 0 matches.
        LoadCase{"ProfitsKeysMissingOrBad",
                 "[STAKES]\nProfits=2\nProfit_0_Overlap=7\nProfit_0_Profit=5\nProfit_1_Profit=x\n",
                 [](Loaded&) {}},
        LoadCase{"ProfitForNoMatchesAndABadOneBetween",
                 "[STAKES]\nProfits=3\nProfit_0_Overlap=0\nProfit_0_Profit=5\nProfit_1_Overlap=-1\n"
                 "Profit_1_Profit=9\nProfit_2_Overlap=3\nProfit_2_Profit=x\n",
                 [](Loaded& l) { l.Settings.Config.Profits = {{0, TMoney::FromRaw(50000)}, {3, TMoney{}}}; }},
        LoadCase{"ProfitsNegativeCount", "[STAKES]\nProfits=-1\nProfit_0_Overlap=6\n", [](Loaded&) {}},
        LoadCase{"ProfitsHugeCount", "[STAKES]\nProfits=2000000000\n", [](Loaded&) {}},
        LoadCase{"CoefficientsWithComma", "[CDL]\nCount=0,25\nDeviation=-2.5\nLevel=3\n",
                 [](Loaded& l) { l.Settings.Config.CDL = {0.25L, -2.5L, 3, false, false}; }},
        LoadCase{"CoefficientsMalformed", "[CDL]\nCount=x\nDeviation=\nLevel=1..2\n", [](Loaded&) {}},
        LoadCase{"SwitchesAboveZero", "[CDL]\nUsePercents=2\nUseAbsValues=1\n",
                 [](Loaded& l) { l.Settings.Config.CDL.UsePercents = l.Settings.Config.CDL.UseAbsValues = true; }},
        LoadCase{"SwitchesNegativeOrWords", "[CDL]\nUsePercents=-1\nUseAbsValues=yes\n", [](Loaded&) {}},
        LoadCase{"GenerateModeFour", "[GLOBAL]\nCombsGenerateMode=4\n", [](Loaded& l) { l.Settings.CombsGenerateMode = 4; }},
        LoadCase{"GenerateModeFive", "[GLOBAL]\nCombsGenerateMode=5\n", [](Loaded&) {}},
        LoadCase{"GenerateModeByteOverflow", "[GLOBAL]\nCombsGenerateMode=257\n", [](Loaded&) {}},
        LoadCase{"ParametersCutTo255", kLongLatin.c_str(),
                 [](Loaded& l) { l.Settings.CombsGenerateParameters = std::string(255, 'x'); }},
        LoadCase{"ParametersCutByCharacters", kLongCyrillic.c_str(),
                 [](Loaded& l) { l.Settings.CombsGenerateParameters = Cyrillic(255); }},
        LoadCase{"FormulaAndDigits", "[SHREDDING]\nFormula2=n1*2\nFormula2Digits=5\n",
                 [](Loaded& l) {
                     // Formula2 and Formula2Digits land at index 1 of the zero-based arrays; the
                     // other formulas keep their defaults.
                     l.Settings.Formulas[1] = "n1*2";
                     l.Settings.FormulaDigits[1] = 5;
                 }},
        LoadCase{"FormulaBlankAndDigitsOutOfRange",
                 "[SHREDDING]\nFormula1=\nFormula1Digits=0\nFormula3Digits=6\nFormula2Digits=two\n", [](Loaded&) {}},
        LoadCase{"ProxyServerWithoutModeIsManual", "[PROXY]\nProxyServer=proxy.example\nProxyPort=3128\n",
                 [](Loaded& l) { l.Proxy = {2, "proxy.example", 3128, "", ""}; }},
        LoadCase{"ProxyModeOutOfRangeIsOff", "[PROXY]\nProxyMode=3\nProxyServer=p\n",
                 [](Loaded& l) { l.Proxy = {0, "p", 80, "", ""}; }},
        LoadCase{"ProxyModeWordWithServerIsManual", "[PROXY]\nProxyMode=auto\nProxyServer=p\n",
                 [](Loaded& l) { l.Proxy = {2, "p", 80, "", ""}; }},
        LoadCase{"ProxyModeBlankWithServerIsManual", "[PROXY]\nProxyMode=\nProxyServer=p\n",
                 [](Loaded& l) { l.Proxy = {2, "p", 80, "", ""}; }},
        LoadCase{"ProxyModeWordWithoutServerIsOff", "[PROXY]\nProxyMode=auto\nProxyPort=8080\n",
                 [](Loaded& l) { l.Proxy.Port = 8080; }},
        LoadCase{"RepeatedKeysFirstCounts",
                 "[GLOBAL]\nMatrixCols=8\nChannelSize=4\nmatrixcols=12\n[PROXY]\nProxyMode=1\nProxyMode=2\n"
                 "[GLOBAL]\nChannelSize=5\n",
                 [](Loaded& l) {
                     // The first occurrence of a key wins. matrixcols=12 is ignored despite its
                     // case, ChannelSize=5 in a repeated [GLOBAL] section is ignored, and
                     // ProxyMode takes 1, not 2.
                     l.Settings.Config.MatrixCols = 8;
                     l.Settings.Config.ChannelSize = 4;
                     l.Proxy.Mode = 1;
                 }},
        LoadCase{"ProxyAutomaticWithoutServer", "[PROXY]\nProxyMode=1\nProxyPort=0\n",
                 [](Loaded& l) { l.Proxy = {1, "", 0, "", ""}; }},
        LoadCase{"ProxyPortOutOfRange", "[PROXY]\nProxyPort=65536\n", [](Loaded&) {}},
        LoadCase{"ProxyQuotedPassword", "[PROXY]\nProxyUsername=Иван\nProxyPassword=\" пароль \"\n",
                 [](Loaded& l) {
                     // The quotes around the password are removed and the blanks inside them kept,
                     // so a value can begin and end with a blank.
                     l.Proxy.Username = "Иван";
                     l.Proxy.Password = " пароль ";
                 }},
        LoadCase{"ProxyCAFileAndDirectory",
                 "[PROXY]\nCAFile=/etc/corvel/Мой центр.pem\nProxyDirectory=https://proxies.example/list?lang=en\n"
                 "ArchiveUrl=https://127.0.0.1:8443/ru/arhivs/corvel-lotto/download/1\n",
                 [](Loaded& l) {
                     // Paths and URLs are taken verbatim, with blanks, Cyrillic letters, '?', '='
                     // and a port number.
                     l.Proxy.CAFile = "/etc/corvel/Мой центр.pem";
                     l.Proxy.Directory = "https://proxies.example/list?lang=en";
                     l.Proxy.ArchiveUrl = "https://127.0.0.1:8443/ru/arhivs/corvel-lotto/download/1";
                 }},
        LoadCase{"ProxyCAFileQuotedAndDirectoryBlank", "[PROXY]\nca_file=x\nCAFile=\" /ca.pem \"\nProxyDirectory=\n",
                 [](Loaded& l) { l.Proxy.CAFile = " /ca.pem "; }},
        LoadCase{"SectionAndKeyNamesInAnyCase", "[global]\nmatrixcols=8\n[Proxy]\nproxyserver=h\n",
                 [](Loaded& l) {
                     // A server given without a mode makes the proxy manual (mode 2), with the
                     // default port 80.
                     l.Settings.Config.MatrixCols = 8;
                     l.Proxy = {2, "h", 80, "", ""};
                 }}),
    [](const auto& row) { return std::string(row.param.Name); });

// Settings unlike the defaults in every field, with texts that need care.
Loaded Sample() {
    // Every field differs from Defaults, so a loader or saver that drops any field makes the round
    // trip fail.
    Loaded l;
    TConfigData& c = l.Settings.Config;
    c.MatrixCols = 8;
    c.ChannelSize = 4;
    // Raw money is in units of 1/10000, so 501234 is 50.1234.
    c.Cost = TMoney::FromRaw(501234);  // 50.1234
    c.MaxStake = 7;
    // The negative prize of -5 raw (-0.0005) and the smallest step of 1 raw test the edges of the
    // money text.
    c.Profits = {{2, TMoney::FromRaw(1'000'000)}, {3, TMoney::FromRaw(-5)}, {6, TMoney::FromRaw(1)}};
    // -1.375 and 2.5 are exact in binary, while 0.1 is not, so this value must survive writing and
    // reading bit for bit for the direct CDL comparison to pass.
    c.CDL = {0.1L, -1.375L, 2.5L, true, false};
    // The segments cycle through 1 to 9, so every allowed digit appears.
    for (std::size_t i = 0; i < 48; ++i) c.MatrixSegments[i] = static_cast<std::uint8_t>(1 + i % 9);
    l.Settings.CDLDefault = c.CDL;
    l.Settings.CombsGenerateMode = 4;
    l.Settings.CombsGenerateParameters = "/home/user/Мои комбинации.lcv";
    l.Settings.Formulas = {"n1 / 7", "SQR(n2)+p1", " t1*2 "};
    l.Settings.FormulaDigits = {1, 3, 5};
    // The user name contains quote characters, and the password has quotes inside it and blanks at
    // both ends: the hard cases for the quoting that ProxyQuotedPassword shows on reading.
    l.Proxy = {2, "10.0.0.1", 8080, "\"Пётр\"", " \"пароль\" с пробелами "};
    l.Proxy.CAFile = " /home/user/Мои сертификаты/ca.pem";
    l.Proxy.Directory = "https://proxies.example/list?country=RU&type=https";
    l.Proxy.ArchiveUrl = "https://lotto.example/ru/arhivs/corvel-lotto/download/1";
    return l;
}

// Saves each group with its own function, in an order different from LoadAll's. Each save must
// keep the groups that the others wrote.
void SaveAll(const fs::path& file, const Loaded& l) {
    SaveGameSettings(file, l.Settings);
    SaveGenerateSettings(file, l.Settings);
    SaveShreddingSettings(file, l.Settings);
    SaveProxySettings(file, l.Proxy);
}

// Entry 0 has an impossible overlap of 7 and is dropped with a note quoting its key and value.
// Entry 2 has no Overlap key and is dropped with a note naming the key and the range 0 to 6. Only
// entry 1 stays.
TEST(GameSettingsFile, APrizeEntryLeftOutIsNamedInANote) {
    test::TempDir dir;
    const auto file = dir / "CorvelLotto_6x48.ini";
    test::WriteBytes(file,
                     "[STAKES]\r\nProfits=3\r\nProfit_0_Overlap=7\r\nProfit_0_Profit=999\r\n"
                     "Profit_1_Overlap=3\r\nProfit_1_Profit=10\r\nProfit_2_Profit=1\r\n");
    TGameSettings settings;
    std::vector<std::string> notes;
    LoadGameSettings(file, settings, &notes);
    ASSERT_EQ(settings.Config.Profits.size(), 1u);
    EXPECT_EQ(settings.Config.Profits[0].Overlap, 3);
    ASSERT_EQ(notes.size(), 2u);
    // The notes are Russian sentences, so only fragments of them are looked for.
    EXPECT_NE(notes[0].find("Profit_0_Overlap=\"7\""), std::string::npos) << notes[0];
    EXPECT_NE(notes[1].find("Profit_2_Overlap"), std::string::npos) << notes[1];
    EXPECT_NE(notes[1].find("от 0 до 6"), std::string::npos) << notes[1];
}

// Geometry out of its range keeps its sound replacement, and one note says
// which key was replaced by what.
TEST(GameSettingsFile, AGeometryValueOutOfRangeIsReplacedAndNamedInANote) {
    struct Case {
        const char* Ini;
        const char* Note;  // a part of the one note expected; null: no note
    };
    // Each case puts one bad value in a fresh file. The last case is valid: ChannelSize 3 and
    // MatrixCols 48 sit at the ends of their ranges, and a short segment string is padded.
    const Case cases[] = {
        {"[GLOBAL]\r\nChannelSize=0\r\n", "ChannelSize=\"0\""},
        {"[GLOBAL]\r\nChannelSize=1\r\n",
         "ChannelSize=\"1\" в настройках вне допустимых пределов (от 3 до 48): используется 6."},
        {"[GLOBAL]\r\nChannelSize=2\r\n", "ChannelSize=\"2\""},
        {"[GLOBAL]\r\nChannelSize=49\r\n", "ChannelSize=\"49\""},
        {"[GLOBAL]\r\nChannelSize=-3\r\n", "ChannelSize=\"-3\""},
        {"[GLOBAL]\r\nChannelSize=abc\r\n", "ChannelSize=\"abc\""},
        {"[GLOBAL]\r\nMatrixCols=0\r\n",
         "MatrixCols=\"0\" в настройках вне допустимых пределов (от 1 до 48): используется 6."},
        {"[GLOBAL]\r\nMatrixCols=49\r\n", "MatrixCols=\"49\""},
        {"[STAKES]\r\nMaxStake=9\r\n", "MaxStake=\"9\""},
        {"[GLOBAL]\r\nMatrixSegments=1102\r\n", "Сегмент числа 3"},
        {"[GLOBAL]\r\nChannelSize=3\r\nMatrixCols=48\r\nMatrixSegments=12\r\n", nullptr},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps one case's file from affecting the next.
        test::TempDir dir;
        const auto file = dir / "CorvelLotto_6x48.ini";
        test::WriteBytes(file, c.Ini);
        TGameSettings settings;
        std::vector<std::string> notes;
        LoadGameSettings(file, settings, &notes);
        if (!c.Note) {
            EXPECT_TRUE(notes.empty()) << c.Ini;
            // The valid file must keep the smallest channel size, 3, and give no note.
            EXPECT_EQ(settings.Config.ChannelSize, 3);
            continue;
        }
        ASSERT_EQ(notes.size(), 1u) << c.Ini;
        EXPECT_NE(notes[0].find(c.Note), std::string::npos) << notes[0];
        // The replacements: the defaults, segment 1 for the number in question.
        EXPECT_EQ(settings.Config.ChannelSize, 6) << c.Ini;
        EXPECT_EQ(settings.Config.MatrixCols, 6) << c.Ini;
        EXPECT_EQ(settings.Config.MaxStake, 6) << c.Ini;
        EXPECT_EQ(settings.Config.MatrixSegments[2], 1) << c.Ini;
    }
}

TEST(GameSettingsFile, RoundTripKeepsEveryValueExactly) {
    test::TempDir dir;
    const auto file = dir / "CorvelLotto_6x48.ini";
    const Loaded sample = Sample();
    SaveAll(file, sample);
    const Loaded back = LoadAll(file);
    EXPECT_EQ(back.Text(), sample.Text());
    // Describe compares CDL only through double, so the long doubles are also compared exactly
    // here.
    EXPECT_EQ(back.Settings.Config.CDL, sample.Settings.Config.CDL);  // long double equality, not just printed
    EXPECT_EQ(back.Proxy, sample.Proxy);

    // Saving what was just read must give identical bytes, so the written form is stable from the
    // first save on.
    SaveAll(file, back);  // a second round changes nothing on disk
    const std::string first = test::ReadBytes(file);
    SaveAll(file, LoadAll(file));
    EXPECT_EQ(test::ReadBytes(file), first);
    // The folder holds only the settings file afterwards, with no temporary or backup file left
    // behind.
    EXPECT_EQ(test::FolderEntries(dir.path()), std::vector<std::string>{"CorvelLotto_6x48.ini"});
}

TEST(GameSettingsFile, SaveWritesTheKnownFormInCodePage1251AndKeepsOthersKeys) {
    test::TempDir dir;
    const auto file = dir / "CorvelLotto_6x48.ini";
    // The file starts with a comment line, a Cyrillic key of its own, stale prize keys (Profit_8,
    // Profit_03), unknown STAKES keys and whole sections that the game group does not own.
    test::WriteBytes(file, Utf8ToCp1251("; настройки\r\n"
                                        "[GLOBAL]\r\n"
                                        "Заметка=своё\r\n"
                                        "MatrixCols=5\r\n"
                                        "[STAKES]\r\n"
                                        "Profits=9\r\n"
                                        "Profit_0_Overlap=1\r\n"
                                        "Profit_8_Profit=3\r\n"
                                        "Profit_03_Overlap=2\r\n"
                                        "Profit_Extra=keep\r\n"
                                        "Currency=RUB\r\n"
                                        "[EXPORT_DRAWS]\r\n"
                                        "Title=Архив\r\n"
                                        "[PROXY]\r\n"
                                        "ProxyServer=old\r\n"));
    TGameSettings s;
    s.Config.MatrixCols = 7;
    s.Config.Cost = TMoney::FromRaw(1'005'000);
    s.Config.Profits = {{6, TMoney::FromRaw(12'345'678)}, {5, TMoney::FromRaw(-10'000)}};
    s.Config.CDL = {0.125L, -1, 1, true, false};
    s.Config.MatrixSegments[0] = 9;
    s.Config.MatrixSegments[47] = 3;
    SaveGameSettings(file, s);

    // What the save must produce. The comment and foreign keys stay where they were. MatrixCols
    // and Profits are rewritten in place and missing keys are appended to the end of their
    // section. Every old Profit_<number>_ key is replaced by the new entries. [EXPORT_DRAWS] and
    // [PROXY] are untouched, and [CDL], absent before, is added at the end. Money is written
    // shortest: raw 1'005'000 as 100.5 and -10'000 as -1.
    const std::string expected =
        "; настройки\r\n"
        "[GLOBAL]\r\n"
        "Заметка=своё\r\n"
        "MatrixCols=7\r\n"
        "MatrixSegments=911111111111111111111111111111111111111111111113\r\n"
        "ChannelSize=6\r\n"
        "\r\n"
        "[STAKES]\r\n"
        "Profits=2\r\n"
        "Profit_Extra=keep\r\n"
        "Currency=RUB\r\n"
        "Cost=100.5\r\n"
        "MaxStake=6\r\n"
        "Profit_0_Overlap=6\r\n"
        "Profit_0_Profit=1234.5678\r\n"
        "Profit_1_Overlap=5\r\n"
        "Profit_1_Profit=-1\r\n"
        "\r\n"
        "[EXPORT_DRAWS]\r\n"
        "Title=Архив\r\n"
        "\r\n"
        "[PROXY]\r\n"
        "ProxyServer=old\r\n"
        "\r\n"
        "[CDL]\r\n"
        "Count=0.125\r\n"
        "Deviation=-1\r\n"
        "Level=1\r\n"
        "UsePercents=1\r\n"
        "UseAbsValues=0\r\n"
        "\r\n";
    // Compared byte for byte after conversion to code page 1251, so the CRLF line ends and the
    // blank line after each section are part of the required form.
    EXPECT_EQ(test::ReadBytes(file), Utf8ToCp1251(expected));
}

// A file holding Sample is saved over with one group at a time. Only that group may change in what
// LoadAll reads back.
TEST(GameSettingsFile, EachGroupLeavesTheOtherGroupsAsTheyWere) {
    test::TempDir dir;
    const auto file = dir / "CorvelLotto_6x48.ini";
    const Loaded sample = Sample();
    SaveAll(file, sample);

    // Saving one group with other values changes that group only.
    Loaded other = Defaults();
    SaveShreddingSettings(file, other.Settings);
    Loaded expected = sample;
    expected.Settings.Formulas = other.Settings.Formulas;
    expected.Settings.FormulaDigits = other.Settings.FormulaDigits;
    EXPECT_EQ(LoadAll(file).Text(), expected.Text());

    // Saving empty proxy settings then clears the proxy and leaves the formulas just written.
    SaveProxySettings(file, TProxySettings{});
    expected.Proxy = TProxySettings{};
    EXPECT_EQ(LoadAll(file).Text(), expected.Text());
}

// A line break inside a value would start a new line in the file, and a character that code page
// 1251 lacks cannot be written at all. Each such save must throw EInvalidArgument before anything
// is written, so the file keeps its earlier bytes exactly.
TEST(GameSettingsFile, TextsThatCannotBeStoredLeaveTheFileUntouched) {
    test::TempDir dir;
    const auto file = dir / "CorvelLotto_6x48.ini";
    SaveAll(file, Sample());
    const std::string before = test::ReadBytes(file);

    TProxySettings injected = Sample().Proxy;
    injected.Password = "x\r\n[GLOBAL]\r\nMatrixCols=1";
    EXPECT_THROW(SaveProxySettings(file, injected), EInvalidArgument);
    TProxySettings emoji = Sample().Proxy;
    emoji.Username = "user\xF0\x9F\x98\x80";  // no such character in code page 1251
    EXPECT_THROW(SaveProxySettings(file, emoji), EInvalidArgument);
    TProxySettings caFile = Sample().Proxy;
    caFile.CAFile = "/ca.pem\n[GLOBAL]";
    EXPECT_THROW(SaveProxySettings(file, caFile), EInvalidArgument);
    TGameSettings formula = Sample().Settings;
    formula.Formulas[2] = "n1\nn2";
    EXPECT_THROW(SaveShreddingSettings(file, formula), EInvalidArgument);

    EXPECT_EQ(test::ReadBytes(file), before);
}

// A directory stands at the file's path. Every load and save must throw EFileError whose message
// contains the Russian reason, and the directory must remain.
TEST(GameSettingsFile, UnreadableFileIsAnErrorWithItsReasonAndIsNotReplaced) {
    test::TempDir dir;
    const auto file = dir / "CorvelLotto_6x48.ini";
    fs::create_directory(file);  // exists, but cannot be read as a file (also for root)
    TGameSettings s;
    const std::string reason = "Указанный путь является папкой";
    // Each operation is paired with its name for SCOPED_TRACE, so a failure says which one
    // misbehaved.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"LoadGameSettings", [&] { LoadGameSettings(file, s); }},
        {"LoadGenerateSettings", [&] { LoadGenerateSettings(file, s); }},
        {"LoadShreddingSettings", [&] { LoadShreddingSettings(file, s); }},
        {"LoadProxySettings", [&] { LoadProxySettings(file); }},
        {"SaveGameSettings", [&] { SaveGameSettings(file, s); }},
        {"SaveProxySettings", [&] { SaveProxySettings(file, TProxySettings{}); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        try {
            operation();
            // Reached only when nothing was thrown. An exception of any other type escapes the
            // catch and fails the test.
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(fs::is_directory(file));
}

// The file mode after a save, from no file or a file of a given mode.
struct ModeCase {
    const char* Name;
    int ExistingMode;  // -1: no file yet
    bool SaveProxyWithPassword;
    // Permission bits in octal, such as 0600.
    unsigned ExpectedMode;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.Name; }

class GameSettingsFileMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(GameSettingsFileMode, PasswordFileIsReadableByItsOwnerOnly) {
    const ModeCase& c = GetParam();
    test::TempDir dir;
    const auto file = dir / "CorvelLotto_6x48.ini";
    // With umask 022 a newly created file would usually get 0644, so a result of 0600 shows that
    // the save sets the mode itself. The old mask is restored before the check.
    const mode_t oldMask = ::umask(022);
    if (c.ExistingMode >= 0) {
        test::WriteBytes(file, "[GLOBAL]\r\nMatrixCols=6\r\n");
        // ExistingMode is cast straight to fs::perms, whose values are the same octal permission
        // bits.
        fs::permissions(file, static_cast<fs::perms>(c.ExistingMode));
    }
    if (c.SaveProxyWithPassword)
        SaveProxySettings(file, TProxySettings{2, "proxy", 3128, "user", "secret"});
    else
        SaveGameSettings(file, TGameSettings{});
    ::umask(oldMask);
    EXPECT_EQ(FileMode(file), c.ExpectedMode);
}

// A new file is 0600 whether or not it holds a password. An existing file is tightened to 0600
// when a password is written into it, and otherwise keeps its mode, whether loose or private.
INSTANTIATE_TEST_SUITE_P(Modes, GameSettingsFileMode,
                         ::testing::Values(ModeCase{"NewFileWithPassword", -1, true, 0600},
                                           ModeCase{"NewFileWithoutPassword", -1, false, 0600},
                                           ModeCase{"WorldReadableFileGetsPassword", 0644, true, 0600},
                                           ModeCase{"GroupWritableFileGetsPassword", 0660, true, 0600},
                                           ModeCase{"WorldReadableFileWithoutPasswordKeepsMode", 0644, false, 0644},
                                           ModeCase{"PrivateFileStaysPrivate", 0600, false, 0600}),
                         [](const auto& row) { return std::string(row.param.Name); });

// Once a password is in the file, a later save of another group tightens the mode again, even
// after it was loosened by hand.
TEST(GameSettingsFile, PasswordSavedBeforeKeepsTheFileTightOnLaterSaves) {
    test::TempDir dir;
    const auto file = dir / "CorvelLotto_6x48.ini";
    SaveProxySettings(file, TProxySettings{2, "proxy", 3128, "user", "secret"});
    fs::permissions(file, static_cast<fs::perms>(0644));  // loosened by hand
    SaveGameSettings(file, TGameSettings{});              // the password is still in the file
    EXPECT_EQ(FileMode(file), 0600u);
}

struct MoneyTextCase {
    const char* Name;
    // Raw value in units of 1/10000.
    std::int64_t Raw;
    const char* Text;
};

void PrintTo(const MoneyTextCase& c, std::ostream* os) { *os << c.Name; }

class GameSettingsMoneyText : public ::testing::TestWithParam<MoneyTextCase> {};

// Both directions: the text written is the short form, and parsing that text gives back the same
// raw value.
TEST_P(GameSettingsMoneyText, IsWrittenShortAndReadBackExactly) {
    const MoneyTextCase& c = GetParam();
    EXPECT_EQ(MoneyToIniText(TMoney::FromRaw(c.Raw)), c.Text);
    EXPECT_EQ(ParseMoneyText(c.Text), TMoney::FromRaw(c.Raw));
}

// Whole values have no point (500000 gives "50"), trailing zeros are dropped (255000 gives
// "25.5"), and a negative fraction keeps its leading "-0.". The largest accepted value is 18 nines
// in raw units; CostTooLarge shows that a longer text is rejected.
INSTANTIATE_TEST_SUITE_P(
    Values, GameSettingsMoneyText,
    ::testing::Values(MoneyTextCase{"Zero", 0, "0"}, MoneyTextCase{"Whole", 500000, "50"},
                      MoneyTextCase{"TrailingZerosDropped", 255000, "25.5"}, MoneyTextCase{"SmallestStep", 1, "0.0001"},
                      MoneyTextCase{"NegativeFraction", -5, "-0.0005"},
                      MoneyTextCase{"FourDecimals", 123456789, "12345.6789"},
                      MoneyTextCase{"LargestAccepted", 999'999'999'999'999'999, "99999999999999.9999"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(GameSettingsFile, SmallestMoneyValueIsWrittenWithoutOverflow) {
    // The int64 minimum has no positive counterpart in int64. Its text is the exact value divided
    // by 10000, written in full.
    EXPECT_EQ(MoneyToIniText(TMoney::FromRaw(std::numeric_limits<std::int64_t>::min())), "-922337203685477.5808");
}

}  // namespace
}  // namespace corvel
