/*
 * Catalogue calls for systems on the online service. Each function builds form fields, sends them
 * with TServiceClient::Call to one service script, and reads the returned rows. ListSystems turns
 * every row into a TSystemInfo. FetchSystemText takes the first non-empty decoded clist.
 * StoreSystem and DeleteSystem post to the same script and differ only in del_mode and in whether
 * combinations are sent. Their answer is the first non-negative id_systems of the reply, or -1.
 */
#include "net/SystemsLibrary.h"

#include "model/GameConstants.h"

namespace corvel::net {
namespace {

// The first row whose id_systems is 0 or more gives the result.
int StoredId(const std::vector<TServiceRow>& rows) {
    // The fallback -1 makes a row with a missing or non-numeric id_systems be skipped, so a reply
    // without any usable id also ends in -1.
    for (const TServiceRow& row : rows)
        if (const long long id = row.Integer("id_systems", -1); id >= 0) return static_cast<int>(id);
    return -1;
}

// Values outside -2147483647..2147483647 become 0 rather than being truncated, so 3000000000 gives
// 0.
int ToInt(long long v) { return v < -2147483647LL || v > 2147483647LL ? 0 : static_cast<int>(v); }

TFormFields PutFields(const TServiceClient& client, const TSystemData& system, bool erase) {
    const TSystemInfo& s = system.Info;
    // clen is always kNumbersPerDraw, not a value of the system. When erasing, clist is sent
    // empty. Otherwise the combinations are escaped first and the escaped text is then
    // Base64-encoded.
    TFormFields f{{"del_mode", erase ? "1" : "0"},
                  {"sys_id", std::to_string(s.Id)},
                  {"nums", std::to_string(s.Nums)},
                  {"clen", std::to_string(kNumbersPerDraw)},
                  {"olap", std::to_string(s.Olap)},
                  {"title", EscapeServiceText(s.Title)},
                  {"descr", EscapeServiceText(s.Description)},
                  {"csize", std::to_string(s.CSize)},
                  {"clist", erase ? std::string() : Base64Encode(EscapeServiceText(system.Combinations))},
                  {"url", s.Url}};
    // The identity added is the system's author and owner mail, with the client's own language id.
    client.AddIdentity(f, s.Author, s.OwnerMail, client.Identity().LanguageId);
    return f;
}

}  // namespace

std::vector<TSystemInfo> ListSystems(const TServiceClient& client) {
    TFormFields f{{"comblen", std::to_string(kNumbersPerDraw)}, {"maxnums", std::to_string(kMaxNumber)}};
    client.AddIdentity(f);
    std::vector<TSystemInfo> list;
    // A reply error or a title or descr that is not Base64 throws out of the loop, so no partial
    // list is returned. A numeric field that is missing or unreadable becomes 0.
    for (const TServiceRow& row : client.Call("/scripts/sys_getlist.php", f)) {
        TSystemInfo s;
        s.Id = ToInt(row.Integer("id"));
        s.Nums = ToInt(row.Integer("nums"));
        s.Olap = ToInt(row.Integer("olap"));
        s.CSize = ToInt(row.Integer("csize"));
        s.Title = row.Text64("title");
        s.Description = row.Text64("descr");
        s.Author = row.Value("author");
        s.OwnerMail = row.Value("cl_mail");
        s.Url = row.Value("url");
        s.Created = ParseServiceTime(row.Value("created"));
        s.LastDownload = ParseServiceTime(row.Value("last_download"));
        s.Downloads = ToInt(row.Integer("downloads"));
        list.push_back(std::move(s));
    }
    return list;
}

std::string FetchSystemText(const TServiceClient& client, int id) {
    // Only sys_id is sent, with no identity fields.
    for (const TServiceRow& row : client.Call("/scripts/sys_getdata.php", {{"sys_id", std::to_string(id)}}))
        if (std::string text = row.Text64("clist"); !text.empty()) return text;
    return {};
}

int StoreSystem(const TServiceClient& client, const TSystemData& system) {
    return StoredId(client.Call("/scripts/sys_putdata.php", PutFields(client, system, false)));
}

int DeleteSystem(const TServiceClient& client, const TSystemInfo& system) {
    // The info is wrapped with empty combinations, and PutFields sends del_mode 1 and an empty
    // clist.
    return StoredId(client.Call("/scripts/sys_putdata.php", PutFields(client, {system, {}}, true)));
}

}  // namespace corvel::net
