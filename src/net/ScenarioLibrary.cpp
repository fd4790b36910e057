/*
 * Wraps the scenario catalogue's operations as form posts through TServiceClient. Each operation
 * builds its fields, usually appends the caller's identity with AddIdentity, calls one service
 * path and reads named values from the reply rows. Text going out passes through
 * EscapeServiceText; titles, descriptions and scenario texts coming back are read with Text64,
 * which throws on bad base64 or UTF-8. Storing and deleting share one path and differ only in
 * del_mode and whether the text is sent; ScriptDataOf supplies an existing entry's own values for
 * them.
 */
#include "net/ScenarioLibrary.h"

#include <charconv>

#include "i18n/Texts.h"
#include "model/Format.h"
#include "model/TextUtil.h"

namespace corvel::net {
namespace {

// Values outside ±2147483647 become 0, and that includes -2147483648.
int ToInt(long long v) { return v < -2147483647LL || v > 2147483647LL ? 0 : static_cast<int>(v); }

// "." or "," as the decimal separator; 0 for anything else.
double Decimal(std::string text) {
    // With commas turned into dots, "4,5" and "4.5" both read as 4.5. Any trailing or other
    // character gives 0, and so does an empty value.
    for (char& c : text)
        if (c == ',') c = '.';
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

TFormFields PutFields(const TServiceClient& client, const TScriptData& d, bool erase, std::string_view text) {
    TFormFields f{{"del_mode", erase ? "1" : "0"},           {"scr_id", std::to_string(d.Id)},
                  {"scr_uniapps", d.Universal ? "1" : "0"},  {"scr_publics", d.Public ? "1" : "0"},
                  {"scr_title", EscapeServiceText(d.Title)}, {"scr_descr", EscapeServiceText(d.Description)}};
    if (!erase) f.emplace_back("scr_script", EscapeServiceText(text));
    // The author name and language come from the entry; the mail always comes from the client's
    // identity.
    client.AddIdentity(f, d.AuthorName, client.Identity().UserMail, d.Language);
    return f;
}

}  // namespace

TScriptData ScriptDataOf(const TScriptInfo& entry) {
    TScriptData data;
    data.Id = entry.Id;
    data.AuthorName = entry.OwnerName;
    data.Language = entry.OwnerLanguage;
    data.Universal = entry.Universal;
    data.Public = entry.Public;
    data.Title = entry.Title;
    data.Description = entry.Description;
    return data;
}

std::vector<TScriptInfo> ListScripts(const TServiceClient& client, int filter) {
    TFormFields f{{"fltid", std::to_string(filter)}};
    client.AddIdentity(f);
    std::vector<TScriptInfo> list;
    for (const TServiceRow& row : client.Call("/scripts/scr_getlist.php", f)) {
        if (Trim(row.Text()).empty()) continue;
        TScriptInfo s;
        s.Id = ToInt(row.Integer("id"));
        s.OwnerName = row.Value("key_cl_name");
        s.OwnerMail = row.Value("key_cl_mail");
        // A row without a readable language falls back to the client's own language.
        s.OwnerLanguage = ToInt(row.Integer("key_cl_lcid", client.Identity().LanguageId));
        s.AppName = row.Value("app_name");
        s.AppVersion = row.Value("app_ver");
        s.Universal = row.Integer("uniapps") > 0;
        s.Public = row.Integer("publics") > 0;
        s.Created = ParseServiceTime(row.Value("created"));
        s.RatingAvg = Decimal(row.Value("rating_avg"));
        s.RatingCount = ToInt(row.Integer("rating_cnt"));
        s.MyRating = ToInt(row.Integer("rating_you"));
        s.Downloads = ToInt(row.Integer("downloads"));
        s.LastDownload = ParseServiceTime(row.Value("last_download"));
        s.Title = row.Text64("title");
        s.Description = row.Text64("descr");
        s.Mine = client.IsMine(s.OwnerMail);
        // An entry counts as usable when it is universal or when its app_guid matches this
        // program's, letters compared without case.
        s.Usable = s.Universal || SameNoCase(row.Value("app_guid"), client.Identity().AppGuid);
        list.push_back(std::move(s));
    }
    return list;
}

std::string FetchScript(const TServiceClient& client, int id) {
    for (const TServiceRow& row : client.Call("/scripts/scr_getdata.php", {{"scr_id", std::to_string(id)}})) {
        const std::string_view text = Trim(row.Text());
        // Only rows whose trimmed text begins with "<script>", in any case, are considered. A row
        // with no script value decodes to empty, and the search goes on.
        if (text.size() < 8 || !SameNoCase(text.substr(0, 8), "<script>")) continue;
        if (std::string script = row.Text64("script"); !script.empty()) return script;
    }
    return {};
}

int StoreScript(const TServiceClient& client, const TScriptData& data, std::string_view text) {
    const auto rows = client.Call("/scripts/scr_putscript.php", PutFields(client, data, false, text));
    // No rows, or an id_scripts that is missing or not a whole number, gives -1.
    return rows.empty() ? -1 : ToInt(rows.front().Integer("id_scripts", -1));
}

int DeleteScript(const TServiceClient& client, const TScriptData& data) {
    const auto rows = client.Call("/scripts/scr_putscript.php", PutFields(client, data, true, {}));
    return rows.empty() ? -1 : ToInt(rows.front().Integer("id_scripts", -1));
}

bool ScriptTitleIsFree(const TServiceClient& client, int id, std::string_view title) {
    const auto rows = client.Call("/scripts/scr_chktitle.php",
                                  {{"scr_id", std::to_string(id)}, {"scr_title", EscapeServiceText(title)}});
    // A missing or non-numeric ret_code reads as -1, so the title counts as taken.
    return !rows.empty() && rows.front().Integer("ret_code", -1) == 0;
}

bool RateScript(const TServiceClient& client, int id, int value, std::string_view notes) {
    TFormFields f{{"scr_id", std::to_string(id)},
                  {"rate_value", std::to_string(value)},
                  {"rate_notes", EscapeServiceText(notes)}};
    client.AddIdentity(f);
    const auto rows = client.Call("/scripts/scr_setrate.php", f);
    if (rows.empty()) return false;
    // Only the last row counts. A missing res_code reads as -1 and so throws rather than returning
    // false.
    const long long code = rows.back().Integer("res_code", -1);
    if (code < 0) throw ECorvelError(Format(texts::kServiceReturnCode, {code}));
    return true;
}

std::vector<TScriptRating> ScriptRatings(const TServiceClient& client, int id) {
    std::vector<TScriptRating> list;
    for (const TServiceRow& row : client.Call("/scripts/scr_getrates.php", {{"scr_id", std::to_string(id)}})) {
        TScriptRating r;
        r.Name = row.Value("key_cl_name");
        r.Rate = ToInt(row.Integer("rate"));
        r.Created = ParseServiceTime(row.Value("created"));
        r.AppName = row.Value("app_name");
        r.AppVersion = row.Value("app_ver");
        r.Notes = row.Value("notes");
        list.push_back(std::move(r));
    }
    return list;
}

}  // namespace corvel::net
