#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/HttpClient.h"
#include "net/ServiceReply.h"

// Calls of the online service: one form POST per operation to a path under
// the service's address, over verified HTTPS, its reply read as the service's
// reply document (net/ServiceReply.h).
namespace corvel::net {

// Who calls: sent with most library calls.
struct TServiceIdentity {
    std::string AppId;           // appid: the program's name
    std::string AppVersion;      // appver
    std::string InstallationId;  // hwdid: see InstallationId
    std::string UserName;        // cl_name
    std::string UserMail;        // cl_mail
    int LanguageId = 1049;       // cl_lcid: the interface language (1049 Russian)
    std::string AppGuid;         // this program's own identifier, as replies carry it in app_guid
};

// The installation identifier: the hexadecimal SHA-256 of a salt of this
// program and the machine identifier read from the file (the raw machine
// identifier never leaves the computer). Without a readable machine
// identifier, that of the host name.
std::string InstallationId(const std::filesystem::path& machineIdFile = "/etc/machine-id");

using TFormFields = std::vector<std::pair<std::string, std::string>>;

class TServiceClient {
  public:
    // Throws ECorvelError when the address is empty or not https.
    TServiceClient(std::string_view url, TServiceIdentity identity, THttpOptions options);

    const TServiceIdentity& Identity() const { return identity_; }
    // Posts the fields to the path (e.g. "/scripts/sys_getlist.php") and reads
    // the reply. Throws ENetworkError or EServiceReplyError.
    std::vector<TServiceRow> Call(std::string_view path, const TFormFields& fields) const;
    // Appends appid, appver, hwdid, cl_name, cl_mail (escaped) and cl_lcid.
    void AddIdentity(TFormFields& fields, std::string_view name, std::string_view mail, int language) const;
    void AddIdentity(TFormFields& fields) const {
        AddIdentity(fields, identity_.UserName, identity_.UserMail, identity_.LanguageId);
    }
    // Whether a mail is the caller's (letters compared without case).
    bool IsMine(std::string_view mail) const;

  private:
    std::string base_;
    TServiceIdentity identity_;
    THttpOptions options_;
};

// Letters compared without case, for e-mails and identifiers (ASCII).
bool SameNoCase(std::string_view a, std::string_view b);

}  // namespace corvel::net
