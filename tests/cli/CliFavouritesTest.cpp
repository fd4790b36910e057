// corvel favourites and corvel caption: the filters manager on the command
// line, over an empty data folder (the default settings, so the golden method
// list gives every code and standard caption).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "TestSupport.h"
#include "app/FolderLock.h"
#include "cli/CliRunner.h"
#include "model/Cp1251.h"
#include "model/IniFile.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// Code and standard caption of every method of the default settings.
std::vector<std::pair<std::string, std::string>> GoldenMethods() {
    // Each golden line is split into fields: the first is the method's code, and the caption is
    // cut out of the second. If the file cannot be opened the loop reads nothing and the list
    // comes back empty.
    std::ifstream in(std::string(CORVEL_GOLDEN_DIR) + "/methods.txt");
    std::vector<std::pair<std::string, std::string>> methods;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = test::Fields(line);
        // Everything up to and including the first "} " of the second field is dropped, and the
        // caption starts after it.
        std::string caption = f[1].substr(f[1].find("} ") + 2);
        // Anything from the last " [ " on is cut off, so only the caption text is left to compare
        // with the listing.
        if (const std::size_t flags = caption.rfind(" [ "); flags != std::string::npos) caption.resize(flags);
        methods.emplace_back(f[0], caption);
    }
    return methods;
}

class CliFavourites : public ::testing::Test {
  protected:
    // A lock wait of 0 makes a command that cannot take the folder lock fail at once rather than
    // wait. The lock test below depends on that.
    test::CliResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir_.path().string(), "--lock-wait", "0"});
        return test::RunCliInProcess(args);
    }
    // Code -> "+"/"-" and caption, from `favourites list`.
    std::map<std::string, std::pair<std::string, std::string>> Listed() {
        // Each listed line has three fields: the code, "+" or "-", and the caption shown. Rows are
        // keyed by code, so a code listed twice keeps its last line.
        const test::CliResult r = Run({"favourites", "list"});
        EXPECT_EQ(r.ExitCode, 0) << r.Err;
        std::map<std::string, std::pair<std::string, std::string>> rows;
        for (const std::string& line : test::Lines(r.Out)) {
            const std::vector<std::string> f = test::Fields(line);
            rows[f[0]] = {f[1], f[2]};
        }
        return rows;
    }
    // The codes keep the order the listing prints them in, not the order they were set or added.
    // The set, add and remove test compares them as ordered vectors.
    std::vector<std::string> Favourites() {
        std::vector<std::string> codes;
        const test::CliResult r = Run({"favourites", "list"});
        for (const std::string& line : test::Lines(r.Out))
            if (test::Fields(line)[1] == "+") codes.push_back(test::Fields(line)[0]);
        return codes;
    }
    // Favourites and own captions are stored in this file. A test that finds it missing shows that
    // the command wrote nothing.
    fs::path NamesFile() const { return dir_ / "corvel-lotto.flt"; }

    test::TempDir dir_;
    // Each test gets a fresh fixture, so the golden list is read again for every test.
    const std::vector<std::pair<std::string, std::string>> golden_ = GoldenMethods();
};

TEST_F(CliFavourites, ListsEveryMethodAsAFavouriteWithItsStandardCaption) {
    const auto rows = Listed();
    ASSERT_EQ(rows.size(), golden_.size());
    for (const auto& [code, caption] : golden_) {
        ASSERT_TRUE(rows.contains(code)) << code;
        EXPECT_EQ(rows.at(code).first, "+") << code;
        // The shredding captions carry their formulas.
        if (code.rfind("SHR", 0) != 0) {
            EXPECT_EQ(rows.at(code).second, caption) << code;
        }
    }
    EXPECT_FALSE(fs::exists(NamesFile()));  // listing writes nothing
}

TEST_F(CliFavourites, SetAddAndRemoveChangeTheFavourites) {
    // The lower-case "sums" is accepted and stored as SUMS. The Favorites key holds the codes
    // joined by commas.
    test::CliResult r = Run({"favourites", "set", "sums", "POS3"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Избранных методов: 2 из " + std::to_string(golden_.size()) + ".\n");
    EXPECT_EQ(Favourites(), (std::vector<std::string>{"SUMS", "POS3"}));
    EXPECT_EQ(IniFile::Load(NamesFile()).ReadString("FILTERS", "Favorites", "?"), "SUMS,POS3");

    // NUMS comes out before SUMS although it was added last, because the listing's order is kept
    // and not the time of adding.
    ASSERT_EQ(Run({"favourites", "add", "NUMS"}).ExitCode, 0);
    EXPECT_EQ(Favourites(), (std::vector<std::string>{"NUMS", "SUMS", "POS3"}));
    ASSERT_EQ(Run({"favourites", "remove", "SUMS"}).ExitCode, 0);
    EXPECT_EQ(Favourites(), (std::vector<std::string>{"NUMS", "POS3"}));

    // Taking the last favourites out offers every method again.
    r = Run({"favourites", "remove", "NUMS", "POS3"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Не выбран ни один метод: в списках снова показываются все методы.\nИзбранных методов: " +
                         std::to_string(golden_.size()) + " из " + std::to_string(golden_.size()) + ".\n");
}

TEST_F(CliFavourites, ResetKeepsTheCaptions) {
    // The own caption is set first, and reset must bring back every favourite without dropping it.
    ASSERT_EQ(Run({"caption", "set", "NUMS", "Мои числа"}).ExitCode, 0);
    ASSERT_EQ(Run({"favourites", "set", "NUMS"}).ExitCode, 0);
    const test::CliResult r = Run({"favourites", "reset"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(Favourites().size(), golden_.size());
    EXPECT_EQ(Listed().at("NUMS").second, "Мои числа");
}

TEST_F(CliFavourites, AnUnknownCodeIsAUsageErrorAndWritesNothing) {
    // Exit code 2 marks a usage error. The valid NUMS is not stored either: one unknown code
    // refuses the whole command.
    const test::CliResult r = Run({"favourites", "set", "NUMS", "SUMZ"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Err.find("SUMZ"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("SUMS"), std::string::npos) << r.Err;  // the close matches
    EXPECT_FALSE(fs::exists(NamesFile()));
}

TEST_F(CliFavourites, CaptionsAreSetListedAndReset) {
    test::CliResult r = Run({"caption", "set", "SUMS", "Сумма"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Метод SUMS: свое название \"Сумма\".\n");
    // The standard caption in other letters stores nothing.
    r = Run({"caption", "set", "EVEN", "количество четных чисел в тираже (ч:н)"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Метод EVEN: стандартное название \"Количество четных чисел в тираже (Ч:Н)\".\n");
    ASSERT_EQ(Run({"caption", "set", "DIGS", "Цифры"}).ExitCode, 0);

    r = Run({"caption", "list"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // Each line of the list gives the code, its own caption and its standard caption, separated by
    // tabs.
    EXPECT_EQ(r.Out, "DIGS\tЦифры\tЦифры тиража\nSUMS\tСумма\tСумма тиража: все значения\n");
    r = Run({"caption", "list", "--all"});
    EXPECT_EQ(test::Lines(r.Out).size(), golden_.size());

    // The count is 1 because NUMS had no own caption to reset. The reset with --all then counts
    // only DIGS, which is still left.
    r = Run({"caption", "reset", "SUMS", "NUMS"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Стандартные названия возвращены методам: 1.\n");
    r = Run({"caption", "reset", "--all"});
    EXPECT_EQ(r.Out, "Стандартные названия возвращены методам: 1.\n");
    EXPECT_EQ(Run({"caption", "list"}).Out, "");
}

TEST_F(CliFavourites, ACaptionThatCannotBeStoredIsAUsageError) {
    // The names file is stored in CP1251 (see the Utf8ToCp1251 conversions below). A line break
    // cannot be stored in a caption, and this emoji has no CP1251 encoding.
    for (const char* caption : {"две\nстроки", "emoji \xF0\x9F\x98\x80"}) {
        const test::CliResult r = Run({"caption", "set", "SUMS", caption});
        EXPECT_EQ(r.ExitCode, 2) << caption;
        EXPECT_FALSE(r.Err.empty());
    }
    EXPECT_EQ(Run({"caption", "reset"}).ExitCode, 2);  // neither codes nor --all
    EXPECT_FALSE(fs::exists(NamesFile()));
}

TEST_F(CliFavourites, OptionsAreShownAndSet) {
    test::CliResult r = Run({"favourites", "options"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // The options are printed as key=value lines: 0 for off, 1 for on.
    EXPECT_EQ(r.Out, "Ordered=0\nShowGroupName=1\nShowMethodFlags=1\n");
    r = Run({"favourites", "options", "--ordered", "1", "--flags", "0"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Ordered=1\nShowGroupName=1\nShowMethodFlags=0\n");
    const IniFile ini = IniFile::Load(NamesFile());
    EXPECT_EQ(ini.ReadString("FILTERS", "Ordered", "?"), "1");
    EXPECT_EQ(ini.ReadString("FILTERS", "ShowMethodFlags", "?"), "0");
    // The option takes only 0 or 1, so the value 2 is a usage error.
    EXPECT_EQ(Run({"favourites", "options", "--ordered", "2"}).ExitCode, 2);
}

TEST_F(CliFavourites, ExportWritesEveryCaptionAndImportTakesOnlyTheChangedOnes) {
    ASSERT_EQ(Run({"caption", "set", "DIGS", "Цифры"}).ExitCode, 0);
    const fs::path file = dir_ / "names.flt";
    test::CliResult r = Run({"favourites", "export", file.string()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // The export writes a caption for every method, standard ones included, and not just the own
    // captions.
    EXPECT_EQ(IniFile::Load(file).Keys("STRINGS_RUS").size(), golden_.size());
    EXPECT_EQ(IniFile::Load(file).ReadString("STRINGS_RUS", "NUMS", "?"), "Числа тиража");

    // The exported file edited by hand: one caption changed.
    std::string text = test::ReadBytes(file);
    // The exported file is in CP1251, so the search text and the new text are converted before
    // they are matched and replaced.
    const std::string from = Utf8ToCp1251("NUMS=Числа тиража");
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), Utf8ToCp1251("NUMS=Мои числа"));
    test::WriteBytes(file, text);
    // Resetting first means any own caption after the import comes from the file. The count is 2
    // because DIGS's exported own caption also differs from its standard caption.
    ASSERT_EQ(Run({"caption", "reset", "--all"}).ExitCode, 0);
    r = Run({"favourites", "import", file.string()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Названия методов загружены из файла \"" + file.string() + "\": свои названия у 2 методов.\n");
    EXPECT_EQ(Run({"caption", "list"}).Out, "NUMS\tМои числа\tЧисла тиража\nDIGS\tЦифры\tЦифры тиража\n");
}

TEST_F(CliFavourites, ADamagedFileToImportChangesNothing) {
    ASSERT_EQ(Run({"caption", "set", "DIGS", "Цифры"}).ExitCode, 0);
    const std::string before = test::ReadBytes(NamesFile());
    const fs::path file = dir_ / "broken.flt";
    // The third line is not a valid ini line. The error names it, and the earlier NUMS=x is not
    // applied either.
    test::WriteBytes(file, "[STRINGS_RUS]\r\nNUMS=x\r\n\x89PNG garbage\r\n");
    const test::CliResult r = Run({"favourites", "import", file.string()});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("Ошибка импорта названий методов!"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("строка 3"), std::string::npos) << r.Err;
    EXPECT_EQ(test::ReadBytes(NamesFile()), before);
}

TEST_F(CliFavourites, AnExportThatCannotBeWrittenFails) {
    // The parent folder does not exist. This is a failure to write, exit code 1, not a usage
    // error.
    const test::CliResult r = Run({"favourites", "export", (dir_ / "no-folder" / "names.flt").string()});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("Ошибка экспорта названий методов!"), std::string::npos) << r.Err;
}

// Every command that writes the names file waits for the folder lock; refused,
// it changes nothing. Reading commands need no lock.
TEST_F(CliFavourites, WritingCommandsTakeTheFolderLock) {
    ASSERT_EQ(Run({"caption", "set", "DIGS", "Цифры"}).ExitCode, 0);
    const std::string before = test::ReadBytes(NamesFile());
    // The import case needs a readable file, so that its refusal can only come from the lock and
    // not from a missing file.
    test::WriteBytes(dir_ / "names.flt", before);
    // The lock file is held by this process for the whole test, so every Run below finds the
    // folder taken.
    app::FolderLock holder;
    ASSERT_TRUE(holder.Acquire(dir_ / "CorvelLotto_6x48.lsk"));
    test::TempDir elsewhere;
    // An export into the data folder counts as a writing command and needs the lock. An export
    // elsewhere, in the second loop, does not.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"favourites", "set", "NUMS"},
                                                 {"favourites", "add", "NUMS"},
                                                 {"favourites", "remove", "NUMS"},
                                                 {"favourites", "reset"},
                                                 {"favourites", "options", "--ordered", "1"},
                                                 {"favourites", "import", (dir_ / "names.flt").string()},
                                                 {"caption", "set", "NUMS", "Числа"},
                                                 {"favourites", "export", (dir_ / "into-the-folder.flt").string()},
                                                 {"caption", "reset", "--all"}}) {
        const test::CliResult r = Run(args);
        EXPECT_EQ(r.ExitCode, 1) << args[0] << " " << args[1];
        EXPECT_NE(r.Err.find("Невозможно получить монопольный доступ к файлам данных!"), std::string::npos) << r.Err;
        // Each refused command must leave the names file byte for byte as it was before.
        EXPECT_EQ(test::ReadBytes(NamesFile()), before) << args[0] << " " << args[1];
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{"favourites", "list"},
                                                 {"favourites", "options"},
                                                 {"caption", "list"},
                                                 {"favourites", "export", (elsewhere.path() / "out.flt").string()}})
        EXPECT_EQ(Run(args).ExitCode, 0) << args[0] << " " << args[1];
    // The refused export into the folder must not have created its target file either.
    EXPECT_FALSE(fs::exists(dir_ / "into-the-folder.flt"));
}

}  // namespace
}  // namespace corvel
