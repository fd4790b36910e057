// The favourite methods, their own captions and the list options: what the
// filters manager and the command line take over, what the names file then
// holds, and that a names file read in is taken whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "FakeUiHooks.h"
#include "TestSupport.h"
#include "app/FavoritesService.h"
#include "app/Workspace.h"
#include "model/Cp1251.h"
#include "model/IniFile.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// The methods of the default settings as the golden list gives them: code and
// standard caption ("NUMS\t{ num } Числа тиража [ N ]\tN").
std::vector<std::pair<std::string, std::string>> GoldenMethods() {
    // Each golden line is code, tab, caption field, tab, flags. The code is taken up to the first
    // tab. The middle field then loses its "{ group } " prefix and any trailing " [ flags ]". For
    // example, "NUMS\t{ num } Числа тиража [ N ]\tN" yields ("NUMS", "Числа тиража").
    std::ifstream in(std::string(CORVEL_GOLDEN_DIR) + "/methods.txt");
    std::vector<std::pair<std::string, std::string>> methods;
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        std::string text = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
        text = text.substr(text.find("} ") + 2);
        if (const std::size_t flags = text.rfind(" [ "); flags != std::string::npos) text.resize(flags);
        methods.emplace_back(line.substr(0, tab), text);
    }
    return methods;
}

// Open builds a fresh Workspace on the same folder. Calling it again mid-test rereads the settings
// and names file from disk, which shows that a change was stored and not only held in memory.
class Favorites : public ::testing::Test {
  protected:
    void SetUp() override { Open(); }
    void Open() {
        ws_ = std::make_unique<app::Workspace>(app::DataFiles{dir_.path()}, hooks_, 16);
        ws_->OpenSettingsAndRegistry();
        service_ = std::make_unique<app::FavoritesService>(*ws_);
    }
    // These helpers always read the current workspace's registry, so after Open they show the
    // reloaded state.
    TStatList& List() { return ws_->Statistics().Registry(); }
    int Index(const char* code) { return List().FindMethod(code); }
    fs::path NamesFile() const { return dir_ / "corvel-lotto.flt"; }
    // Codes of the visible methods, in registry index order rather than the order they were chosen
    // in.
    std::vector<std::string> Visible() {
        std::vector<std::string> codes;
        for (int i = 0; i < List().Count(); ++i)
            if (List().IsVisible(i)) codes.push_back(List().Item(i).Code());
        return codes;
    }
    // Returns a pointer into the draft so a test edits it in place; null when no method has that
    // code.
    app::TFavoriteMethod* Find(app::TFavoritesDraft& draft, const std::string& code) {
        for (auto& g : draft.Groups)
            for (auto& m : g.Methods)
                if (m.Code == code) return &m;
        return nullptr;
    }

    // Members are destroyed in reverse order, so dir_ goes last, after the service and workspace
    // that use its files. hooks_, which the workspace is given, also outlives it.
    test::TempDir dir_;
    test::FakeUiHooks hooks_;
    std::unique_ptr<app::Workspace> ws_;
    std::unique_ptr<app::FavoritesService> service_;
};

TEST_F(Favorites, TheDraftListsEveryMethodByGroupInRegistrationOrder) {
    const app::TFavoritesDraft draft = service_->Draft();
    const auto golden = GoldenMethods();
    // The draft must hold exactly as many methods as the golden list.
    ASSERT_EQ(draft.MethodCount(), static_cast<int>(golden.size()));
    // Groups in the order they first occur: num, sum, dif, grp, mtx, sgm, seq,
    // rep, then ser and per (which stand before the transitions), mov, ogn, shr.
    std::vector<std::string> headings;
    // The first seven characters of a heading hold the group tag, such as "{ num }".
    for (const auto& g : draft.Groups) headings.push_back(g.Heading.substr(0, 7));
    EXPECT_EQ(headings,
              (std::vector<std::string>{"{ num }", "{ sum }", "{ dif }", "{ grp }", "{ mtx }", "{ sgm }", "{ seq }",
                                        "{ rep }", "{ ser }", "{ per }", "{ mov }", "{ ogn }", "{ shr }"}));
    // Within a group the registration order.
    const auto& num = draft.Groups.front().Methods;
    EXPECT_EQ(num.front().Code, "NUMS");
    EXPECT_EQ(num.front().Caption, "Числа тиража");
    // A shredding method shows its caption before the formula is put in.
    EXPECT_EQ(draft.Groups.back().Methods.front().Caption, "Метод шинковки 1: %s");
}

TEST_F(Favorites, TheChoiceGoesToTheNamesFileAndComesBack) {
    app::TFavoritesDraft draft = service_->Draft();
    for (auto& g : draft.Groups)
        for (auto& m : g.Methods) m.Favorite = m.Code == "SUMS" || m.Code == "POS3" || m.Code == "KCM2";
    Find(draft, "SUMS")->Caption = "Сумма";
    // The three options map, in order, to Ordered, ShowGroupName and ShowMethodFlags, as the
    // checks after reopening show.
    draft.Options = {true, false, false};
    ASSERT_TRUE(service_->Apply(draft));
    EXPECT_TRUE(hooks_.Errors.empty());

    Open();
    EXPECT_EQ(Visible(), (std::vector<std::string>{"SUMS", "KCM2", "POS3"}));
    EXPECT_EQ(List().Item(Index("SUMS")).UserCaption, "Сумма");
    EXPECT_TRUE(List().Ordered);
    EXPECT_FALSE(List().ShowGroupName);
    EXPECT_FALSE(List().ShowMethodFlags);
    const IniFile ini = IniFile::Load(NamesFile());
    EXPECT_EQ(ini.ReadString("FILTERS", "Favorites", "?"), "SUMS,KCM2,POS3");
    // Only the changed caption is written under STRINGS_RUS; standard captions get no key.
    EXPECT_EQ(ini.Keys("STRINGS_RUS"), (std::vector<std::string>{"SUMS"}));
}

TEST_F(Favorites, UncheckingEveryMethodOffersThemAllAgain) {
    // Starting from a single favourite makes clearing every mark a real change, which must end
    // with AllFavorites set and an empty Favorites key.
    ASSERT_TRUE(service_->SetFavorites({Index("NUMS")}));
    app::TFavoritesDraft draft = service_->Draft();
    for (auto& g : draft.Groups)
        for (auto& m : g.Methods) m.Favorite = false;
    ASSERT_TRUE(service_->Apply(draft));
    EXPECT_TRUE(List().AllFavorites);
    EXPECT_EQ(Visible().size(), GoldenMethods().size());
    EXPECT_EQ(IniFile::Load(NamesFile()).ReadString("FILTERS", "Favorites", "?"), "");
}

TEST_F(Favorites, RenamingToTheStandardCaptionStoresNone) {
    app::TFavoritesDraft draft = service_->Draft();
    // Case and the spaces around do not count, Russian letters included.
    Find(draft, "EVEN")->Caption = "  КОЛИЧЕСТВО ЧЕТНЫХ чисел в тираже (ч:н) ";
    Find(draft, "PRIM")->Caption = "Простые";
    ASSERT_TRUE(service_->Apply(draft));
    EXPECT_EQ(List().Item(Index("EVEN")).UserCaption, "");
    EXPECT_EQ(List().Item(Index("PRIM")).UserCaption, "Простые");
    EXPECT_EQ(IniFile::Load(NamesFile()).Keys("STRINGS_RUS"), (std::vector<std::string>{"PRIM"}));

    // SetCaption follows the same rule as Apply: a text equal to the standard caption, ignoring
    // case, clears the own caption.
    ASSERT_TRUE(service_->SetCaption(Index("PRIM"), "количество простых чисел (П:С)"));
    EXPECT_EQ(List().Item(Index("PRIM")).UserCaption, "");
}

TEST_F(Favorites, ExportWritesEveryCaptionAndImportKeepsOnlyTheChangedOnes) {
    ASSERT_TRUE(service_->SetCaption(Index("DIGS"), "Цифры"));
    const fs::path exported = dir_ / "names.flt";
    ASSERT_TRUE(service_->ExportNames(exported));
    const IniFile ini = IniFile::Load(exported);
    const auto golden = GoldenMethods();
    // The export writes a key for every method, own caption or not.
    EXPECT_EQ(ini.Keys("STRINGS_RUS").size(), golden.size());
    for (const auto& [code, caption] : golden) {
        const std::string expected = code == "DIGS" ? "Цифры" : caption;
        // The shredding captions are written before the formula goes in.
        if (code.rfind("SHR", 0) == 0) continue;
        EXPECT_EQ(ini.ReadString("STRINGS_RUS", code, "?"), expected) << code;
    }
    // Exporting leaves the registry and the program's own file as they were.
    EXPECT_FALSE(IniFile::Load(NamesFile()).HasKey("STRINGS_RUS", "NUMS"));

    // Someone edits one caption of the exported file and imports it.
    std::string text = test::ReadBytes(exported);
    // Files hold captions in CP1251, so the searched and replacing texts are converted before
    // being matched in the raw bytes.
    const std::string from = "SUMS=" + std::string(Utf8ToCp1251("Сумма тиража: все значения"));
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "SUMS=" + Utf8ToCp1251("Сумма всех чисел"));
    test::WriteBytes(exported, text);
    // DIGS is reset first, so its own caption can only come back from the file. Import then keeps
    // just the captions that differ from the standard: DIGS and the edited SUMS.
    ASSERT_TRUE(service_->ResetCaptions({Index("DIGS")}));
    ASSERT_TRUE(service_->ImportNames(exported));
    std::map<std::string, std::string> own;
    for (int i = 0; i < List().Count(); ++i)
        if (!List().Item(i).UserCaption.empty()) own[List().Item(i).Code()] = List().Item(i).UserCaption;
    EXPECT_EQ(own, (std::map<std::string, std::string>{{"DIGS", "Цифры"}, {"SUMS", "Сумма всех чисел"}}));
    Open();
    EXPECT_EQ(List().Item(Index("SUMS")).UserCaption, "Сумма всех чисел");
}

TEST_F(Favorites, AnExportWithADraftTakesTheDraftsCaptionsOnly) {
    app::TFavoritesDraft draft = service_->Draft();
    Find(draft, "NUMS")->Caption = "Числа";
    const fs::path exported = dir_ / "draft.flt";
    // Exporting a draft writes the draft's captions while the registry stays untouched.
    ASSERT_TRUE(service_->ExportNames(exported, draft));
    EXPECT_EQ(IniFile::Load(exported).ReadString("STRINGS_RUS", "NUMS", "?"), "Числа");
    EXPECT_EQ(List().Item(Index("NUMS")).UserCaption, "");
}

TEST_F(Favorites, ResettingTheFavouritesKeepsTheCaptions) {
    ASSERT_TRUE(service_->SetCaption(Index("NUMS"), "Мои числа"));
    ASSERT_TRUE(service_->SetFavorites({Index("NUMS"), Index("SUMS")}));
    ASSERT_TRUE(service_->ResetFavorites());
    Open();
    EXPECT_TRUE(List().AllFavorites);
    EXPECT_EQ(Visible().size(), GoldenMethods().size());
    // Resetting the favourites leaves own captions in place across a reopen.
    EXPECT_EQ(List().Item(Index("NUMS")).UserCaption, "Мои числа");
}

TEST_F(Favorites, AddingAndRemovingStartFromEveryMethodWhenAllAreFavourites) {
    // With every method a favourite, removing one leaves all the others visible rather than none.
    ASSERT_TRUE(service_->ChangeFavorites({Index("NUMS")}, false));
    EXPECT_EQ(Visible().size(), GoldenMethods().size() - 1);
    ASSERT_TRUE(service_->SetFavorites({Index("NUMS")}));
    ASSERT_TRUE(service_->ChangeFavorites({Index("SUMS")}, true));
    EXPECT_EQ(Visible(), (std::vector<std::string>{"NUMS", "SUMS"}));
    // Taking the last ones out leaves none, which offers every method.
    ASSERT_TRUE(service_->ChangeFavorites({Index("NUMS"), Index("SUMS")}, false));
    EXPECT_TRUE(List().AllFavorites);
}

TEST_F(Favorites, AChangeTellsTheViews) {
    std::vector<app::EChange> told;
    ws_->Changes().Subscribe([&](app::EChange c) { told.push_back(c); });
    ASSERT_TRUE(service_->SetOptions({true, true, true}));
    EXPECT_EQ(told, (std::vector<app::EChange>{app::EChange::Settings}));
}

// Names files that are no names files, or damaged ones: refused whole, the
// registry and the program's own file untouched.
struct DamagedCase {
    // Name becomes the test's suffix; Reason is a piece of text the error message must contain.
    const char* Name;
    std::string Bytes;  // empty with Folder: a folder of that name
    bool Folder = false;
    const char* Reason;
};

// Reuses the Favorites fixture so each case starts from a freshly opened workspace.
class DamagedNamesFile : public Favorites, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedNamesFile, ChangesNothing) {
    const DamagedCase& c = GetParam();
    // An own caption is stored first, so the program's names file exists and can be compared byte
    // for byte after the refused import.
    ASSERT_TRUE(service_->SetCaption(Index("NUMS"), "Мои числа"));
    const std::string ownBefore = test::ReadBytes(NamesFile());
    const fs::path file = dir_ / "other.flt";
    if (c.Folder)
        fs::create_directory(file);
    else
        test::WriteBytes(file, c.Bytes);

    EXPECT_FALSE(service_->ImportNames(file));
    ASSERT_EQ(hooks_.Errors.size(), 1u);
    // The error must begin with the import heading and two CRs and then name the reason.
    EXPECT_EQ(hooks_.Errors[0].rfind("Ошибка импорта названий методов!\r\r", 0), 0u) << hooks_.Errors[0];
    EXPECT_NE(hooks_.Errors[0].find(c.Reason), std::string::npos) << hooks_.Errors[0];
    EXPECT_EQ(List().Item(Index("NUMS")).UserCaption, "Мои числа");
    for (int i = 0; i < List().Count(); ++i) {
        if (List().Item(i).Code() != "NUMS") {
            EXPECT_EQ(List().Item(i).UserCaption, "") << List().Item(i).Code();
        }
    }
    EXPECT_EQ(test::ReadBytes(NamesFile()), ownBefore);
}

// Converts fixture text to CP1251, the encoding the names files are written in.
std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

// Binary passes length 23 so the embedded zero byte is kept: 13 bytes of section, 2 of CRLF, 5 of
// "NUMS=" and 3 more. TooLarge is 15 + 1100000 bytes, past the 1048576-byte limit its reason
// names.
INSTANTIATE_TEST_SUITE_P(
    Names, DamagedNamesFile,
    ::testing::Values(
        DamagedCase{"Binary", std::string("[STRINGS_RUS]\r\nNUMS=\0\x01\x02", 23), false, "двоичные данные"},
        DamagedCase{"NotIniLine", "[STRINGS_RUS]\r\nNUMS=" + Cp("Числа") + "\r\nгде-то тут обрыв\r\n", false,
                    "строка 3"},
        DamagedCase{"NoCaptionsSection", "[FILTERS]\r\nFavorites=NUMS\r\n", false, "[STRINGS_RUS]"},
        DamagedCase{"Empty", "", false, "[STRINGS_RUS]"},
        DamagedCase{"TooLarge", "[STRINGS_RUS]\r\n" + std::string(1100000, ';'), false, "больше 1048576 байт"},
        DamagedCase{"AFolder", "", true, "other.flt"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(Favorites, AMissingFileToImportChangesNothing) {
    EXPECT_FALSE(service_->ImportNames(dir_ / "none.flt"));
    // A missing file gives exactly one error, and the program's own names file is not created by
    // the attempt.
    EXPECT_EQ(hooks_.Errors.size(), 1u);
    EXPECT_FALSE(fs::exists(NamesFile()));
}

TEST_F(Favorites, WhenTheNamesFileCannotBeWrittenTheRegistryKeepsWhatItHad) {
    // With a folder in the file's place the save fails. The test expects the caption, favourites
    // and Ordered option all to stay as they were before Apply.
    fs::create_directory(NamesFile());  // a folder where the file should be
    app::TFavoritesDraft draft = service_->Draft();
    Find(draft, "NUMS")->Caption = "Числа";
    Find(draft, "NUMS")->Favorite = false;
    draft.Options.Ordered = true;
    EXPECT_FALSE(service_->Apply(draft));
    ASSERT_EQ(hooks_.Errors.size(), 1u);
    EXPECT_EQ(hooks_.Errors[0].rfind("Ошибка сохранения списка фильтров!\r\r", 0), 0u) << hooks_.Errors[0];
    EXPECT_EQ(List().Item(Index("NUMS")).UserCaption, "");
    EXPECT_TRUE(List().AllFavorites);
    EXPECT_TRUE(List().IsVisible(Index("NUMS")));
    EXPECT_FALSE(List().Ordered);
}

TEST(MethodCaption, WhatCanBeStored) {
    struct Case {
        const char* Caption;
        bool Accepted;
    };
    // The empty text and "%s" are accepted; a line break, a tab and the emoji case are refused.
    for (const Case& c : {Case{"Сумма", true}, Case{"Сумма: (n1+n2)/%s", true}, Case{"две\nстроки", false},
                          Case{"таб\tуляция", false}, Case{"emoji \xF0\x9F\x98\x80", false}, Case{"", true}})
        EXPECT_EQ(static_cast<bool>(app::CheckCaption(c.Caption)), c.Accepted) << c.Caption;
    // 255 characters is the largest length accepted; 256 is refused.
    EXPECT_TRUE(app::CheckCaption(std::string(255, 'x')));
    EXPECT_FALSE(app::CheckCaption(std::string(256, 'x')));
}

TEST(MethodCaption, OwnCaptionIgnoresCaseAndSpaces) {
    // A caption equal to the standard one after trimming and ignoring case (Ё against ё included)
    // gives an empty result. Otherwise the trimmed text is returned, and a blank text also gives
    // an empty result.
    EXPECT_EQ(app::OwnCaption(" Числа Тиража ", "Числа тиража"), "");
    EXPECT_EQ(app::OwnCaption("Ёлка", "ёлка"), "");
    EXPECT_EQ(app::OwnCaption("  Числа  ", "Числа тиража"), "Числа");
    EXPECT_EQ(app::OwnCaption("   ", "Числа тиража"), "");
}

}  // namespace
}  // namespace corvel
