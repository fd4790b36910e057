/*
 * Reads and writes the fields of a scenario line, which '|' separates: the options, then the
 * filters, then the comment. The options field is split by '#' into the start type with an
 * optional ":n", the result mode, and then the CLR and NEX flags. ParseScriptOptions and
 * FormatScriptOptions share one keyword table each for start types and modes, indexed by the
 * stored number, so formatted options parse back to the same values. The other functions give the
 * editor and list texts for those same values.
 */
#include "scenarios/ScriptLine.h"

#include <climits>
#include <vector>

#include "i18n/Texts.h"
#include "model/Cp1251.h"
#include "model/Cp1251Check.h"
#include "model/Format.h"
#include "model/TextUtil.h"

namespace corvel {
namespace {

// A keyword's position is the number stored for it, so the order must match the editor and list
// tables below.
constexpr std::string_view kStartKeywords[kStartTypes] = {"FULL", "EXCL", "CURR"};
constexpr std::string_view kModeKeywords[kResultModes] = {"RAND", "FIRST", "LAST", "ALL", "SYSA",
                                                          "SYSC", "STOP",  "SKIP", "NONE"};

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    // A prefix match lets a start such as "EXCL:5" match its keyword.
    return text.size() >= prefix.size() && EqualsIgnoreCaseAscii(text.substr(0, prefix.size()), prefix);
}

std::string_view StartKeyword(int type) {
    // An out-of-range value shows kScriptBadValue instead of indexing past the table.
    return type >= 0 && type < kStartTypes ? kStartKeywords[type] : std::string_view(texts::kScriptBadValue);
}
std::string_view ModeKeyword(int mode) {
    return mode >= 0 && mode < kResultModes ? kModeKeywords[mode] : std::string_view(texts::kScriptBadValue);
}

}  // namespace

std::string ScriptLineWord(std::string_view line, int word) {
    const std::vector<std::string_view> words = SplitAny(line, "|", true);
    // Words count from 1; a number outside the fields gives an empty string.
    if (word < 1 || static_cast<std::size_t>(word) > words.size()) return {};
    return std::string(Trim(words[static_cast<std::size_t>(word - 1)]));
}

bool IsScriptSeparator(std::string_view line) { return Trim(line).empty(); }

TScriptOptions ParseScriptOptions(std::string_view text) {
    TScriptOptions o;
    // Missing parts keep the defaults of TScriptOptions.
    const std::vector<std::string_view> parts = SplitAny(text, "#", false);
    if (parts.empty()) return o;
    const std::string_view start = Trim(parts[0]);
    // The first keyword that matches wins; a start naming none keeps the default.
    for (int t = 0; t < kStartTypes; ++t)
        if (StartsWithIgnoreCase(start, kStartKeywords[t])) {
            o.StartType = static_cast<std::uint8_t>(t);
            break;
        }
    // The ":n" is read whatever the keyword is, so "FULL:3" stores 3; text that is not a number or
    // lies outside int32 keeps the default.
    if (const auto colon = start.find(':'); colon != std::string_view::npos) {
        const auto n = ToInt64(Trim(start.substr(colon + 1)));
        if (n && *n >= INT32_MIN && *n <= INT32_MAX) o.ExcludeDraws = static_cast<std::int32_t>(*n);
    }
    if (parts.size() > 1) {
        const std::string_view mode = Trim(parts[1]);
        // Unlike the start, the mode must match a keyword exactly, apart from ASCII case.
        for (int m = 0; m < kResultModes; ++m)
            if (EqualsIgnoreCaseAscii(mode, kModeKeywords[m])) {
                o.ResultMode = static_cast<std::uint8_t>(m);
                break;
            }
    }
    // Flags come from the third part on, in any order, and unknown ones are ignored;
    // "excl:12#last#nex" gives start 1, 12 excluded draws, mode 2 and NewOnly.
    for (std::size_t i = 2; i < parts.size(); ++i) {
        const std::string_view flag = Trim(parts[i]);
        if (EqualsIgnoreCaseAscii(flag, "CLR")) o.ClearStakes = true;
        if (EqualsIgnoreCaseAscii(flag, "NEX")) o.NewOnly = true;
    }
    return o;
}

std::string FormatScriptOptions(const TScriptOptions& o) {
    // ":n" and the mode are always written, so the text parses back: an exclude start of 5 with
    // mode ALL and CLR gives "EXCL:5#ALL#CLR".
    std::string text = std::string(StartKeyword(o.StartType)) + ":" + std::to_string(o.ExcludeDraws) + "#" +
                       std::string(ModeKeyword(o.ResultMode));
    if (o.ClearStakes) text += "#CLR";
    if (o.NewOnly) text += "#NEX";
    return text;
}

std::string FormatScriptOptionsShort(const TScriptOptions& o) {
    std::string text(StartKeyword(o.StartType));
    // The short form gives n only for the exclude start and leaves out CLR.
    if (o.StartType == static_cast<std::uint8_t>(TStartType::Exclude)) text += ":" + std::to_string(o.ExcludeDraws);
    text += "#" + std::string(ModeKeyword(o.ResultMode));
    if (o.NewOnly) text += "#NEX";
    return text;
}

std::string_view StartTypeEditorText(int type) {
    static const i18n::TextId* const kTexts[kStartTypes] = {
        &texts::kScriptStartFullEditor, &texts::kScriptStartExcludeEditor, &texts::kScriptStartCurrentEditor};
    return type >= 0 && type < kStartTypes ? std::string_view(*kTexts[type]) : std::string_view(texts::kScriptBadValue);
}

std::string_view ResultModeEditorText(int mode) {
    static const i18n::TextId* const kTexts[kResultModes] = {
        &texts::kScriptModeRandomEditor, &texts::kScriptModeFirstEditor,     &texts::kScriptModeLastEditor,
        &texts::kScriptModeAllEditor,    &texts::kScriptModeSystemAllEditor, &texts::kScriptModeSystemCombsEditor,
        &texts::kScriptModeStopEditor,   &texts::kScriptModeSkipEditor,      &texts::kScriptModeNoneEditor};
    return mode >= 0 && mode < kResultModes ? std::string_view(*kTexts[mode])
                                            : std::string_view(texts::kScriptBadValue);
}

std::string StartTypeListText(int type, int excludeDraws) {
    // Cases follow the keyword order FULL, EXCL, CURR; only the exclude text takes the count.
    switch (type) {
        case 0:
            return texts::kScriptStartFullList.Str();
        case 1:
            return Format(texts::kScriptStartExcludeList, {excludeDraws});
        case 2:
            return texts::kScriptStartCurrentList.Str();
    }
    return texts::kScriptBadValue.Str();
}

std::string_view ResultModeListText(int mode) {
    static const i18n::TextId* const kTexts[kResultModes] = {
        &texts::kScriptModeRandomList, &texts::kScriptModeFirstList,     &texts::kScriptModeLastList,
        &texts::kScriptModeAllList,    &texts::kScriptModeSystemAllList, &texts::kScriptModeSystemCombsList,
        &texts::kScriptModeStopList,   &texts::kScriptModeSkipList,      &texts::kScriptModeNoneList};
    return mode >= 0 && mode < kResultModes ? std::string_view(*kTexts[mode])
                                            : std::string_view(texts::kScriptBadValue);
}

std::string ScriptOptionsText(const TScriptOptions& o) {
    std::string text =
        StartTypeListText(o.StartType, o.ExcludeDraws) + "; " + std::string(ResultModeListText(o.ResultMode));
    if (o.ClearStakes) text += "; " + texts::kScriptClearStakesList.Str();
    // The stakes choice is always stated, while the clear flag appears only when set.
    text += "; " + (o.NewOnly ? texts::kScriptNewOnlyList.Str() : texts::kScriptAllStakesList.Str());
    return text;
}

std::string BuildScriptLine(const TScriptOptions& options, const TScriptFilters& filters, std::string_view comment) {
    std::string line = FormatScriptOptions(options);
    for (const std::string& f : filters) {
        const std::string_view text = Trim(f);
        line += "|";
        // Every filter slot is written, a blank one as a single space, so a filter keeps its field
        // number when those before it are empty.
        line += text.empty() ? std::string_view(" ") : text;
    }
    // A blank comment adds no field at all.
    if (!Trim(comment).empty()) {
        line += "|";
        line += Trim(comment);
    }
    return line;
}

TScriptFilters ScriptLineFilters(std::string_view line) {
    TScriptFilters filters;
    // ScriptLineFilter counts filters from 1, so slot i - 1 holds filter i.
    for (int i = 1; i <= kScriptFilters; ++i) filters[static_cast<std::size_t>(i - 1)] = ScriptLineFilter(line, i);
    return filters;
}

TCheck CheckScriptField(std::string_view text) {
    // '|' would split the field, and '@' is where RatingToScriptLine splits a comment from the
    // options, so either would change how the line reads back.
    if (text.find('|') != std::string_view::npos || text.find('@') != std::string_view::npos)
        return Failure(texts::kScriptFieldBadCharacter);
    return CheckCp1251Text(text);
}

}  // namespace corvel
