#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/GameSettingsFile.h"
#include "net/HttpClient.h"
#include "net/ProxyDirectory.h"

// The draw download of the main window: one session for the window's
// lifetime, which keeps the cookies the site sets (in memory only), goes
// through the proxy of the settings and follows redirects. Requests behave as
// described in net/HttpClient.h; the CA file of the proxy settings is the one
// trusted.
//
// Proxy modes (TProxySettings::Mode):
//  - off: a direct connection; the proxy variables of the environment are
//    ignored too;
//  - manual: the server and port of the settings, with basic authentication
//    when a user name is given; no server means a direct connection;
//  - automatic: for an https address, the proxies of the public directory
//    (SearchProxyDirectory) are tried in turn until one delivers. The
//    certificate check keeps such a stranger's proxy from reading or changing
//    the data, which it cannot promise for plain http: an http address is
//    fetched directly, and a redirect to one is refused.
//
// The session is used from one thread at a time.
namespace corvel::net {

struct THttpSessionOptions {
    // Asked while a request runs; true cancels it at once.
    std::function<bool()> StopRequested;
    // Receives the text for the wait window: texts::kNetArchiveDownloading,
    // and after an empty line what is being done (the proxy search, or which
    // attempt through which proxy).
    std::function<void(std::string_view)> Status;
    std::chrono::milliseconds ConnectTimeout{5'000};
    // No data for this long (whole seconds, at least one) gives a download up.
    std::chrono::milliseconds IdleTimeout{10'000};
    std::uint64_t MaxBytes = kMaxFileBytes;
    // The settings of the directory requests of the automatic search; the
    // stop test and the CA file are the session's.
    THttpOptions DirectoryRequests{};
};

class THttpSession {
  public:
    explicit THttpSession(TProxySettings proxy, THttpSessionOptions options = {});
    ~THttpSession();
    THttpSession(const THttpSession&) = delete;
    THttpSession& operator=(const THttpSession&) = delete;

    // New proxy settings (after the proxy dialog); the proxies found so far
    // are forgotten, the cookies kept.
    void SetProxySettings(TProxySettings proxy);
    // The settings with the automatic mode's choice: the proxy that delivered
    // last, or no server once the stored one failed.
    const TProxySettings& ProxySettings() const { return proxy_; }

    // Downloads the address into the file as HttpGetToFile does (the old file
    // stays as it was on any failure). In the automatic mode the directory is
    // searched first when no proxies are left, and a proxy that fails is
    // dropped and the next one tried; when none delivers, the error says how
    // many were tried and what went wrong last. A stop, an HTTP error status
    // of the server, an over-long body or a refused redirect are the site's
    // answer and end the download at once. A failed search is marked
    // (ENetworkError::SearchFailed): nothing was requested from the site.
    void DownloadToFile(std::string_view url, const std::filesystem::path& path);

    // Requests made by this session, each try through another proxy counted.
    int Attempts() const { return attempts_; }

    // The proxies of the automatic search still to try, the one in use first.
    const std::vector<TProxyAddress>& FoundProxies() const { return found_; }
    // Drops the first proxy (when what it delivered turned out useless); true
    // while some remain.
    bool NextProxy();
    void ClearFoundProxies() { found_.clear(); }

  private:
    void ShowStatus(std::string_view detail) const;
    void DownloadOnce(std::string_view url, const std::filesystem::path& path, const TProxyAddress* chosen);
    void ForgetChosenProxy();

    TProxySettings proxy_;
    THttpSessionOptions options_;
    void* share_ = nullptr;  // CURLSH* holding the cookies
    int attempts_ = 0;
    std::vector<TProxyAddress> found_;
};

}  // namespace corvel::net
