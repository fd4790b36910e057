/*
 * Implements the method registry. RegisterMethods expands each enabled class into entries, and the
 * other methods look entries up by index or code, build captions and display text, and keep
 * favourites. Favourites are stored as a comma-separated list of codes that is empty when every
 * entry is a favourite, and AllFavorites mirrors that state. LoadNames and SaveNames move the list
 * options, favourites and user captions between the registry and an INI-style names file, with the
 * captions in a per-language section.
 */
#include "stats/StatList.h"

#include <algorithm>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "model/IniFile.h"
#include "model/TextUtil.h"
#include "stats/CustomStat.h"

namespace corvel {

std::string GroupHeading(int group) {
    // Groups outside 0 to kGroupCount - 1 get the unknown-group text instead of a heading.
    if (group < 0 || group >= kGroupCount) return texts::kUnknownGroup.Str();
    return Format(texts::kGroupHeading, {GroupCaption(group), GroupCode(group)});
}

// Resets the list options to their defaults and rebuilds every entry as a favourite with no user
// caption, so names loaded earlier must be loaded again after this.
void TStatList::RegisterMethods() {
    Ordered = false;
    ShowGroupName = true;
    ShowMethodFlags = true;
    AllFavorites = true;
    methods_.clear();
    for (const TStatClass* cls : RegisteredClasses()) {
        if (!cls->Enabled) continue;
        const bool shredding = cls->Group == 12;
        auto add = [&](int param) {
            TStatMethod m;
            m.StatClass = cls;
            m.Param = param;
            // Shredding entries with parameter 1, 2 or 3 take formula 0, 1 or 2 of the settings;
            // GetMethodCaption later formats it into the caption.
            if (shredding && param >= 1 && param <= 3)
                m.Formula = Settings.Formulas[static_cast<std::size_t>(param - 1)];
            methods_.push_back(std::move(m));
        };
        // A class with a range gives one entry per parameter, both ends included: a range of 1 to
        // 3 yields parameters 1, 2 and 3, and low > high yields none. Any other class gives one
        // entry with parameter 0.
        if (cls->HasParamRange()) {
            int low = 0, high = 0;
            cls->ParamRange(Settings, low, high);
            for (int p = low; p <= high; ++p) add(p);
        } else {
            add(0);
        }
    }
}

std::unique_ptr<TCustomStat> TStatList::CreateStat(int i) const {
    // Item uses at(), so an index out of range throws std::out_of_range.
    const TStatMethod& m = Item(i);
    return m.StatClass->Create(*m.StatClass, *this, m.Param);
}

std::unique_ptr<TCustomStat> TStatList::StatFromSelection(int i, std::string_view listName) const {
    // Checking here turns an empty selection (-1) into a message that names the list, instead of
    // the out_of_range from Item.
    if (i < 0 || i >= Count()) throw EInvalidArgument(Format(texts::kNoMethodSelected, {listName}));
    return CreateStat(i);
}

int TStatList::FindMethod(std::string_view code) const {
    // Linear scan in registry order; the first entry whose code matches the trimmed text, ignoring
    // ASCII case, wins.
    for (int i = 0; i < Count(); ++i)
        if (EqualsIgnoreCaseAscii(Item(i).Code(), Trim(code))) return i;
    return -1;
}

namespace {
// Levenshtein distance kept in one row: diag holds the previous row's value at j-1 before it is
// overwritten. ABC to ABD gives 1, and ABC to AB gives 1.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}
}  // namespace

std::vector<std::string> TStatList::SimilarCodes(std::string_view code, std::size_t most) const {
    const std::string wanted = ToUpperAscii(Trim(code));
    std::vector<std::pair<std::size_t, std::string>> scored;
    for (const auto& m : methods_) {
        std::string c = m.Code();
        std::size_t d = EditDistance(wanted, c);
        // An entry also qualifies when its code starts with the first three characters of the
        // upper-cased query, or all of them for a shorter query; such entries score at most 1, so
        // they sort near the top.
        bool prefix = !wanted.empty() && c.rfind(wanted.substr(0, std::min<std::size_t>(wanted.size(), 3)), 0) == 0;
        if (d <= 2 || prefix) scored.emplace_back(prefix ? std::min<std::size_t>(d, 1) : d, c);
    }
    // stable_sort keeps registry order among equal scores; with most equal to 0 the result is
    // empty.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> codes;
    for (auto& [d, c] : scored) {
        if (codes.size() == most) break;
        codes.push_back(c);
    }
    return codes;
}

std::string TStatList::GetMethodCaption(int i) const {
    const TStatMethod& m = Item(i);
    // A user caption replaces the class caption entirely; for group 12 the chosen text is used as
    // a format, with the entry's formula as its argument.
    std::string caption = !m.UserCaption.empty() ? m.UserCaption : m.StatClass->CaptionFor(m.Param);
    if (m.StatClass->Group == 12) caption = Format(caption, {m.Formula});
    return caption;
}

std::string TStatList::GetMethodText(int i, bool withFlags) const {
    const TStatMethod& m = Item(i);
    std::string text = GetMethodCaption(i);
    if (ShowGroupName) text = Format(texts::kGroupHeading, {text, GroupCode(m.StatClass->Group)});
    const std::uint8_t flags = m.StatClass->AllFlags();
    // Flag letters are added only when the caller asks for them, the option is on and one of the
    // five low flag bits is set.
    if (withFlags && ShowMethodFlags && (flags & 0x1F))
        text = Format(texts::kMethodWithFlags, {text, FlagLetters(flags)});
    return text;
}

void TStatList::SetAllFavorites() {
    AllFavorites = true;
    for (auto& m : methods_) m.Favorite = true;
}

void TStatList::NormalizeFavorites() {
    if (methods_.empty()) return;
    // Folds the per-entry flags back into AllFavorites, treating none set the same as all set.
    const bool anyOn = std::any_of(methods_.begin(), methods_.end(), [](const auto& m) { return m.Favorite; });
    const bool allOn = std::all_of(methods_.begin(), methods_.end(), [](const auto& m) { return m.Favorite; });
    if (allOn) {
        AllFavorites = true;
    } else if (!anyOn) {
        SetAllFavorites();
    } else {
        AllFavorites = false;
    }
}

std::string TStatList::GetFavoritesText() const {
    // Empty text stands for all favourites, matching how SetFavoritesText treats blank input.
    if (AllFavorites) return {};
    std::string text;
    for (const auto& m : methods_) {
        if (!m.Favorite) continue;
        if (!text.empty()) text += ',';
        text += m.Code();
    }
    return text;
}

void TStatList::SetFavoritesText(std::string_view text) {
    if (Trim(text).empty()) {
        SetAllFavorites();
        return;
    }
    // An entry becomes a favourite only if its code is in the list, and words that match no code
    // are ignored. If none match, no entry is a favourite until NormalizeFavorites makes them all
    // favourites again.
    AllFavorites = false;
    const auto words = SplitAny(text, ",", false);
    for (auto& m : methods_) {
        const std::string code = m.Code();
        m.Favorite = std::any_of(words.begin(), words.end(),
                                 [&](std::string_view w) { return EqualsIgnoreCaseAscii(Trim(w), code); });
    }
}

void TStatList::LoadNames(const std::filesystem::path& file, bool withOptions, std::string_view language) {
    LoadNames(IniFile::Load(file), withOptions, language);
}

void TStatList::LoadNames(const IniFile& ini, bool withOptions, std::string_view language) {
    if (withOptions) {
        // Each option's current value is the default, so keys missing from the file leave it
        // unchanged; favourites round-trip through the same text form.
        SetFavoritesText(ini.ReadString("FILTERS", "Favorites", GetFavoritesText()));
        Ordered = ini.ReadBool("FILTERS", "Ordered", Ordered);
        ShowGroupName = ini.ReadBool("FILTERS", "ShowGroupName", ShowGroupName);
        ShowMethodFlags = ini.ReadBool("FILTERS", "ShowMethodFlags", ShowMethodFlags);
    }
    const std::string section = Format("STRINGS_%s", {language});
    // Every entry's caption is overwritten: a code missing from the section resets that entry to
    // its standard caption.
    for (auto& m : methods_) m.UserCaption = std::string(Trim(ini.ReadString(section, m.Code(), "")));
}

void TStatList::SaveNames(const std::filesystem::path& file, bool withOptions, bool allCaptions,
                          std::string_view language) const {
    // Loading the existing file first keeps the sections and keys that are not written here.
    IniFile ini = IniFile::Load(file);
    if (withOptions) {
        ini.WriteString("FILTERS", "Favorites", GetFavoritesText());
        ini.WriteBool("FILTERS", "Ordered", Ordered);
        ini.WriteBool("FILTERS", "ShowGroupName", ShowGroupName);
        ini.WriteBool("FILTERS", "ShowMethodFlags", ShowMethodFlags);
    }
    const std::string section = Format("STRINGS_%s", {language});
    // The language section is erased before writing, so entries that no longer have a user caption
    // leave nothing behind; with allCaptions every entry gets an explicit caption.
    ini.EraseSection(section);
    for (const auto& m : methods_) {
        if (allCaptions) {
            ini.WriteString(section, m.Code(),
                            !m.UserCaption.empty() ? m.UserCaption : m.StatClass->CaptionFor(m.Param));
        } else if (!m.UserCaption.empty()) {
            ini.WriteString(section, m.Code(), m.UserCaption);
        }
    }
    ini.Save(file);
}

}  // namespace corvel
