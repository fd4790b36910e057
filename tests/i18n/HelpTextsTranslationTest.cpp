// The English module's lines for the texts of the filters manager, help,
// about dialog, message viewer and journal: every text of the table has its
// line, with the same placeholders, and the module's escapes decode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "i18n/Texts.h"

namespace corvel {
namespace {

// Two folders up from the golden-data folder is the folder that holds lang and src, so the module
// and the text list are read from the source tree.
const std::filesystem::path kRoot = std::filesystem::path(CORVEL_GOLDEN_DIR) / ".." / "..";

// "Identifier=Text" lines, the text decoded (\n \r \t \\).
std::map<std::string, std::string> ReadModule() {
    // If the file cannot be opened, getline fails at once and the map is empty, so the contains
    // check below fails for the first identifier.
    std::ifstream in(kRoot / "lang" / "corvel-lotto_ENU.lng");
    std::map<std::string, std::string> lines;
    for (std::string line; std::getline(in, line);) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string text;
        const std::string raw = line.substr(eq + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // A lone backslash at the end of a line is kept as it is.
            if (raw[i] != '\\' || i + 1 == raw.size()) {
                text += raw[i];
                continue;
            }
            const char c = raw[++i];
            // Any other escaped character stands for itself, so "\\" gives one backslash; for
            // example, the raw text a\nb becomes a, a newline and b.
            text += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        }
        // The key is everything before the first '=', so header lines such as "@LCID=1033" also
        // land in the map; a repeated key keeps its last text.
        lines[line.substr(0, eq)] = text;
    }
    return lines;
}

std::vector<std::string> Placeholders(const std::string& text) {
    // Matches an optional argument index ("1:"), an optional minus, a width, a precision and a
    // conversion letter, for example %s, %0:d, %-5.2f, and %% as well.
    static const std::regex placeholder(R"(%(?:\d+:)?-?\d*(?:\.\d+)?[sdunxfeg%])");
    std::vector<std::string> found;
    // Found in text order, so the same placeholders in another order compare as different.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

TEST(HelpTextsTranslation, EveryTextHasItsEnglishLineWithTheSamePlaceholders) {
    // Only identifiers declared at the start of a line in TextsHelp.inc are checked, not the whole
    // table.
    std::ifstream inc(kRoot / "src" / "i18n" / "TextsHelp.inc");
    const std::regex name(R"(^CORVEL_TEXT\((\w+),)");
    std::vector<std::string> ids;
    for (std::string line; std::getline(inc, line);)
        if (std::smatch m; std::regex_search(line, m, name)) ids.push_back(m[1]);
    // Guards against an unopened or renamed include file, which would otherwise check nothing.
    ASSERT_GT(ids.size(), 100u);

    const std::map<std::string, std::string> english = ReadModule();
    std::map<std::string, std::string> russian;
    for (const i18n::TextId& id : i18n::AllTexts()) russian[id.Key] = id.Russian;
    for (const std::string& id : ids) {
        ASSERT_TRUE(english.contains(id)) << id;
        // russian.at throws if an identifier of the include file is missing from AllTexts.
        EXPECT_EQ(Placeholders(english.at(id)), Placeholders(russian.at(id))) << id;
        EXPECT_FALSE(english.at(id).empty()) << id;
    }
    EXPECT_EQ(english.at("HelpFolder"), "en");
    EXPECT_EQ(english.at("JournalWarningMessage"), "[%s] Warning while running the operation \"%s\":\r\n%s!");
}

}  // namespace
}  // namespace corvel
