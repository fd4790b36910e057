#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/ServiceClient.h"

// The online catalogue of scenarios: the list under a filter, the text of one
// entry, publishing, replacing and deleting one's own, the title check,
// ratings and hiding.
namespace corvel::net {

// One catalogue row.
struct TScriptInfo {
    int Id = 0;
    std::string OwnerName;
    std::string OwnerMail;
    int OwnerLanguage = 0;
    std::string AppName;
    std::string AppVersion;
    bool Universal = false;  // usable in any program of the family
    bool Public = false;     // visible to every user
    std::optional<TServiceTime> Created;
    double RatingAvg = 0;
    int RatingCount = 0;
    int MyRating = 0;  // 0 none, 1..5, -1 hidden
    int Downloads = 0;
    std::optional<TServiceTime> LastDownload;
    std::string Title;
    std::string Description;
    bool Mine = false;    // published by the caller
    bool Usable = false;  // universal, or made with this program
    bool Editable() const { return Mine && Usable; }
};

// What is sent when publishing or replacing.
struct TScriptData {
    int Id = -1;  // -1: a new entry
    std::string AuthorName;
    int Language = 1049;
    bool Universal = false;
    bool Public = true;
    std::string Title;
    std::string Description;
};

// What publishing, replacing or deleting an entry sends: its own values.
TScriptData ScriptDataOf(const TScriptInfo& entry);

// One user's rating of an entry.
struct TScriptRating {
    std::string Name;
    int Rate = 0;
    std::optional<TServiceTime> Created;
    std::string AppName;
    std::string AppVersion;
    std::string Notes;
};

// The catalogue filters: fltid -1 .. 6 (the list's items 0..7 minus one).
inline constexpr int kScriptFilterHidden = -1;
inline constexpr int kScriptFilterAll = 0;
inline constexpr int kScriptFilterDefault = 1;
inline constexpr int kScriptFilterLast = 6;

// Rows with no content are skipped.
std::vector<TScriptInfo> ListScripts(const TServiceClient& client, int filter);
// The text of the first row that starts with <script> and decodes to a
// non-empty text; empty when none.
std::string FetchScript(const TServiceClient& client, int id);
// Stores the entry with the scenario text; the stored Id (0 or less: refused).
int StoreScript(const TServiceClient& client, const TScriptData& data, std::string_view text);
// Deletes the entry; 0 when the service deleted it.
int DeleteScript(const TServiceClient& client, const TScriptData& data);
// Whether no other entry has the title.
bool ScriptTitleIsFree(const TServiceClient& client, int id, std::string_view title);
// Rates (1..5), removes the caller's rating (0) or hides (-1). False when the
// reply has no rows; throws ECorvelError (texts::kServiceReturnCode) when the last
// row's res_code is negative.
bool RateScript(const TServiceClient& client, int id, int value, std::string_view notes);
std::vector<TScriptRating> ScriptRatings(const TServiceClient& client, int id);

}  // namespace corvel::net
