/*
 * Parses a scenario line into its options, filters and comment, and checks an item back into
 * canonical line text. Each filter that is not blank is validated and rewritten in canonical form
 * against the stat list, and BuildScriptLine joins the results.
 */
#include "scenarios/ScriptItem.h"

#include "i18n/Texts.h"
#include "model/Format.h"
#include "model/TextUtil.h"
#include "stats/FilterDefinition.h"
#include "stats/StatList.h"

namespace corvel {

TScriptItem ParseScriptItem(std::string_view line) {
    return {ParseScriptOptions(ScriptLineOptions(line)), ScriptLineFilters(line), ScriptLineComment(line)};
}

TExpected<std::string> CheckedScriptLine(const TScriptItem& item, const TStatList& list) {
    // The comment faces the same field check as the filters, with its own message.
    if (auto ok = CheckScriptField(item.Comment); !ok) return Failure(ok.Error());
    TScriptFilters canonical;
    for (std::size_t i = 0; i < item.Filters.size(); ++i) {
        const std::string_view text = Trim(item.Filters[i]);
        if (text.empty()) continue;
        // Errors number filters from 1, as the user counts them.
        const int number = static_cast<int>(i) + 1;
        if (auto ok = CheckScriptField(text); !ok)
            return Failure(Format(texts::kScriptFilterError, {number, ok.Error()}));
        const TFilterItem filter = ParseFilterItem(text, list);
        if (filter.Method < 0) {
            // Method < 0 means the method was not recognised; the part of MethodText before ':'
            // tells an unknown method code from a definition that names none.
            const std::string_view code =
                Trim(std::string_view(filter.MethodText).substr(0, filter.MethodText.find(':')));
            return Failure(
                Format(texts::kScriptFilterError, {number, code.empty() ? Format(texts::kBadFilterDefinition, {text})
                                                                        : Format(texts::kUnknownMethod, {code})}));
        }
        if (const TFilterItemCheck check = CheckFilterItem(filter, list); !check.Error.empty())
            return Failure(Format(texts::kScriptFilterError, {number, check.Error}));
        // Blank filters stay empty here, and BuildScriptLine writes them as blank fields so later
        // filters keep their numbers.
        canonical[i] = FilterItemText(filter, list);
    }
    // Only the start "without the last n draws" uses n; another start keeps
    // none, so the line says what it does.
    TScriptOptions options = item.Options;
    if (options.StartType != static_cast<std::uint8_t>(TStartType::Exclude)) options.ExcludeDraws = 0;
    return BuildScriptLine(options, canonical, item.Comment);
}

std::string ScriptFilterText(std::string_view filter, const TStatList& list) {
    // A blank filter gives empty text; any other gives its parsed form's text, with no check.
    if (Trim(filter).empty()) return {};
    return FilterItemText(ParseFilterItem(filter, list), list);
}

}  // namespace corvel
