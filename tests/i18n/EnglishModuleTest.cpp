// The English module shipped with the program (lang/corvel-lotto_ENU.lng):
// every text of the string table, each with the placeholders of its Russian
// text, read without a single refused line.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TestSupport.h"
#include "i18n/LanguageModule.h"
#include "i18n/Texts.h"
#include "model/TextUtil.h"

namespace corvel {
namespace {

const std::filesystem::path kEnglish = std::filesystem::path(CORVEL_LANG_DIR) / "corvel-lotto_ENU.lng";

bool HasCyrillic(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xD0 && lead <= 0xD3) return true;
    }
    return false;
}

// One test over the whole table. When texts are added to the table, the
// message lists every identifier the module lacks (scripts/lang-template
// --missing prints them ready to translate) and every text whose
// placeholders differ.
TEST(EnglishModule, HasEveryTextWithTheRussianPlaceholders) {
    const i18n::ParsedModule module = i18n::ParseLanguageModule(test::ReadBytes(kEnglish));
    EXPECT_EQ(module.Language, "ENU");
    EXPECT_EQ(module.Lcid, 1033);
    EXPECT_EQ(module.Name, "English (United States)");
    std::map<std::string, std::string, std::less<>> english;
    for (const auto& t : module.Texts) english.emplace(t.Identifier, t.Value);

    std::string missing, differing, untranslated;
    for (const i18n::TextId& id : i18n::AllTexts()) {
        const auto it = english.find(std::string_view(id.Key));
        if (it == english.end()) {
            missing += std::string("\n  ") + id.Key;
            continue;
        }
        if (i18n::Placeholders(it->second) != i18n::Placeholders(id.Russian))
            differing += std::string("\n  ") + id.Key + ": \"" + id.Russian + "\" / \"" + it->second + "\"";
        if (HasCyrillic(it->second)) untranslated += std::string("\n  ") + id.Key;
    }
    EXPECT_TRUE(missing.empty()) << "texts the English module lacks:" << missing;
    EXPECT_TRUE(differing.empty()) << "placeholders differ:" << differing;
    EXPECT_TRUE(untranslated.empty()) << "Russian letters in the English text:" << untranslated;

    i18n::StringTable table;
    const i18n::ModuleLoad load = i18n::ApplyLanguageModule(module, table);
    EXPECT_EQ(load.Applied, i18n::AllTexts().size());
    for (const auto& issue : load.Issues)
        ADD_FAILURE() << "line " << issue.Line << " (" << issue.Identifier << ") refused, reason "
                      << static_cast<int>(issue.Kind);
}

// Pattern letters are read back one character at a time (the value of a
// mask statistic is parsed from its text): each must stay one character.
TEST(EnglishModule, PatternLettersAreSingleCharacters) {
    const i18n::ParsedModule module = i18n::ParseLanguageModule(test::ReadBytes(kEnglish));
    std::map<std::string, std::string, std::less<>> english;
    for (const auto& t : module.Texts) english.emplace(t.Identifier, t.Value);
    for (const i18n::TextId& id :
         {texts::kStatMaskEven, texts::kStatMaskOdd, texts::kStatMaskFirstHalf, texts::kStatMaskSecondHalf,
          texts::kStatMaskPrime, texts::kStatMaskComposite, texts::kStatPatternSet, texts::kStatPatternClear}) {
        ASSERT_TRUE(english.contains(id.Key)) << id.Key;
        EXPECT_EQ(Utf8Characters(english.at(id.Key)).size(), 1u) << id.Key;
    }
    EXPECT_NE(english.at(texts::kStatMaskEven.Key), english.at(texts::kStatMaskOdd.Key));
    EXPECT_NE(english.at(texts::kStatMaskPrime.Key), english.at(texts::kStatMaskComposite.Key));
}

}  // namespace
}  // namespace corvel
