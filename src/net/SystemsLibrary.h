#pragma once

#include <optional>
#include <string>
#include <vector>

#include "net/ServiceClient.h"

// The catalogue of systems (wheels) on the online service: the list, the text
// of one system, storing and deleting one's own.
namespace corvel::net {

// One catalogue row.
struct TSystemInfo {
    int Id = 0;     // 0 for a system not stored yet
    int Nums = 0;   // the count of numbers the system uses
    int Olap = 0;   // the block length 0..5
    int CSize = 0;  // the number of lines
    std::string Title;
    std::string Author;
    std::string OwnerMail;
    std::string Description;
    std::optional<TServiceTime> Created;
    int Downloads = 0;
    std::optional<TServiceTime> LastDownload;
    std::string Url;
};

// A system as stored: the row and its text (one line of six indices each).
struct TSystemData {
    TSystemInfo Info;
    std::string Combinations;
};

std::vector<TSystemInfo> ListSystems(const TServiceClient& client);
// The system's text: the first non-empty clist of the reply (empty when none).
std::string FetchSystemText(const TServiceClient& client, int id);
// Stores the system (a new one when its Id is 0); the stored Id, or -1 when
// the service gave none.
int StoreSystem(const TServiceClient& client, const TSystemData& system);
// Deletes the system; 0 when the service deleted it.
int DeleteSystem(const TServiceClient& client, const TSystemInfo& system);

}  // namespace corvel::net
