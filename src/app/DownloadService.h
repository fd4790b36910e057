#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ArchiveService.h"
#include "app/DataFolder.h"
#include "app/SettingsService.h"
#include "app/UiHooks.h"

namespace corvel::net {
class THttpSession;
}

namespace corvel::app {

// What a draw download is asked to do beyond the settings (the command line's
// switches): another address, another CA file, another proxy mode.
struct TDownloadRequest {
    std::string Url;
    std::optional<std::string> CAFile;
    std::optional<int> ProxyMode;
};

struct TDownloadOutcome {
    std::int64_t Added = 0;
    std::vector<std::int64_t> Refused;  // sheet rows whose result is no draw
};
// The report of a download as one text.
std::string DownloadText(const TDownloadOutcome& outcome);

// The draw download of the evening: the operator's archive workbook is
// fetched over verified HTTPS into CorvelLotto_6x48.xls (through a temporary
// file), its first sheet read, and the draws numbered after the newest one of
// the archive (from kFirstDownloadedDraw for an empty archive) appended
// oldest first; the stakes waiting for them are checked by the archive's
// change. A failure asks whether to try again; nothing is appended before the
// whole sheet has been read. The session (its cookies, the proxies found) is
// kept for the run of the program. The caller holds the folder lock.
class DownloadService {
  public:
    DownloadService(const DataFiles& files, UiHooks& hooks, ArchiveService& archive, SettingsService& settings);
    ~DownloadService();
    DownloadService(const DownloadService&) = delete;
    DownloadService& operator=(const DownloadService&) = delete;

    // The outcome, or nothing after an error (reported) or a stop.
    std::optional<TDownloadOutcome> Download(const TDownloadRequest& request = {});

  private:
    TDownloadOutcome FetchNewDraws(const std::string& url);
    // After a download through the automatic mode: the proxy that delivered
    // is written to the settings when it is not the one stored there.
    void RememberChosenProxy();

    const DataFiles& files_;
    UiHooks& hooks_;
    ArchiveService& archive_;
    SettingsService& settings_;
    std::unique_ptr<net::THttpSession> session_;
    bool saveFailed_ = false;
};

}  // namespace corvel::app
