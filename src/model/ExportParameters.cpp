/*
 * Keeps the export settings' rules: the section name, the text forms of alignment and width, the
 * reordering of the field list, and the reading and writing of a section. SaveExportParameters
 * writes each field as one Item_i value of six ';'-separated words: id, trimmed physical name,
 * caption, -1 or 0, alignment and width. LoadExportParameters splits that value back, matches it
 * to a field and moves the field to place i.
 */
#include "model/ExportParameters.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "i18n/Texts.h"
#include "model/Format.h"
#include "model/TextUtil.h"

namespace corvel {
namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool SameNoCase(std::string_view a, std::string_view b) { return FoldCaseRussian(a) == FoldCaseRussian(b); }

std::optional<long long> Integer(std::string_view text) {
    const std::string_view t = Trim(text);
    long long v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The text is trimmed and must parse whole, so " 12 " gives 12, while "12a" and "" give
    // nothing.
    if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
    return v;
}

// A Boolean as the settings files write it: "-1" or "1" true, "0" false.
std::optional<bool> Boolean(std::string_view text) {
    const auto v = Integer(text);
    if (!v) return std::nullopt;
    // Any non-zero integer counts as true. A text that is no integer gives nothing, so the caller
    // keeps its default.
    return *v != 0;
}

}  // namespace

std::string ExportSection(std::string_view form, std::string_view control) {
    return "EXPORT_EXCEL_" + Upper(form) + "." + Upper(control);
}

std::string ExportAlignText(int align) {
    return align == kExportAlignRight    ? texts::kExportAlignRight.Str()
           : align == kExportAlignCentre ? texts::kExportAlignCentre.Str()
                                         : texts::kExportAlignLeft.Str();
}

std::string ExportWidthText(double width) { return Format("%.2f", {width}); }

double ExportWidth(std::string_view text) {
    std::string t(Trim(text));
    for (char& c : t)
        if (c == ',') c = '.';
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Empty, unreadable or non-finite text gives 10. A number is clamped, so "300" gives 255 and
    // "-4" gives 0.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return 10;
    return std::clamp(v, 0.0, 255.0);
}

std::size_t RegroupCheckedFields(std::vector<TExportField>& fields, std::size_t selected) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].Checked) order.push_back(i);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!fields[i].Checked) order.push_back(i);
    std::vector<TExportField> regrouped;
    std::size_t moved = selected;
    // Example: checks F,T,F,T with selected 2 give the order 1,3,0,2 and return 3. A selected
    // index past the end never matches and comes back unchanged.
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (order[k] == selected) moved = k;
        regrouped.push_back(std::move(fields[order[k]]));
    }
    fields = std::move(regrouped);
    return moved;
}

void LoadExportParameters(const IniFile& ini, std::string_view section, bool settingsFile, bool explicitLoad,
                          TExportParameters& p) {
    if (!ini.HasSection(section)) return;
    if (settingsFile) {
        p.Restore = ini.ReadBool(section, "RestoreParameters", p.Restore);
        // With restoring off, no other key is read, not even the title.
        if (!p.Restore) return;
    }
    if (explicitLoad || Trim(p.Title).empty()) p.Title = ini.ReadString(section, "Title", p.Title);
    if (Trim(p.Notes).empty()) p.Notes = ini.ReadString(section, "Notes", p.Notes);
    p.ShowCreateTime = ini.ReadBool(section, "ShowCreateTime", p.ShowCreateTime);
    p.SheetName = ini.ReadString(section, "SheetName", p.SheetName);
    p.Orientation = static_cast<int>(ini.ReadInteger(section, "PageOrientation", p.Orientation));
    // An orientation outside 0..2 falls back to 0, and the font size below is held to 1..100, so 0
    // becomes 1.
    if (p.Orientation < 0 || p.Orientation > 2) p.Orientation = 0;
    p.BaseFontSize =
        static_cast<int>(std::clamp<long long>(ini.ReadInteger(section, "BaseFontSize", p.BaseFontSize), 1, 100));
    for (std::size_t i = 0; i < p.Fields.size(); ++i) {
        const std::string value = ini.ReadString(section, "Item_" + std::to_string(i), "");
        if (value.empty()) continue;
        const std::vector<std::string_view> words = SplitAny(value, ";", false);
        if (words.size() != 6) continue;
        // An id that is no integer reads as -1.
        const int id = static_cast<int>(Integer(words[0]).value_or(-1));
        const auto it = std::find_if(p.Fields.begin(), p.Fields.end(), [&](const TExportField& f) {
            return f.SourceId == id && SameNoCase(Trim(f.PhysicalName), Trim(words[1]));
        });
        if (it == p.Fields.end()) continue;
        TExportField field = *it;
        p.Fields.erase(it);
        field.Caption = std::string(words[2]);
        field.Checked = Boolean(words[3]).value_or(field.Checked);
        const auto align = Integer(words[4]);
        // An alignment outside left..centre, or one that is no integer, keeps the field's current
        // one.
        if (align && *align >= kExportAlignLeft && *align <= kExportAlignCentre) field.Align = static_cast<int>(*align);
        field.WidthText = std::string(Trim(words[5]));
        // The matched field is taken out and put back at place i, capped at the end of the
        // shortened list. Handling Item_0, Item_1 and so on in turn rebuilds the saved order; for
        // example, [A,B,C] with Item_0 naming C becomes [C,A,B].
        p.Fields.insert(p.Fields.begin() + static_cast<std::ptrdiff_t>(std::min(i, p.Fields.size())), std::move(field));
    }
}

void SaveExportParameters(IniFile& ini, std::string_view section, bool settingsFile, const TExportParameters& p) {
    // Erasing first drops Item keys beyond the current field count, which a later load would
    // otherwise read back.
    ini.EraseSection(section);
    if (settingsFile) ini.WriteBool(section, "RestoreParameters", p.Restore);
    ini.WriteString(section, "Title", p.Title);
    ini.WriteString(section, "Notes", p.Notes);
    ini.WriteBool(section, "ShowCreateTime", p.ShowCreateTime);
    ini.WriteString(section, "SheetName", p.SheetName);
    ini.WriteInteger(section, "PageOrientation", p.Orientation);
    ini.WriteInteger(section, "BaseFontSize", p.BaseFontSize);
    for (std::size_t i = 0; i < p.Fields.size(); ++i) {
        const TExportField& f = p.Fields[i];
        // The check is written as -1 or 0, which Boolean reads back. The physical name is written
        // trimmed, as the load compares it trimmed.
        ini.WriteString(section, "Item_" + std::to_string(i),
                        Format("%d;%s;%s;%s;%d;%s", {f.SourceId, std::string(Trim(f.PhysicalName)), f.Caption,
                                                     f.Checked ? "-1" : "0", f.Align, f.WidthText}));
    }
}

}  // namespace corvel
