/*
 * Runs the session's downloads over one curl share handle. The constructor creates the handle for
 * cookies, every DownloadOnce passes it to RunTransfer, and the destructor releases it.
 * DownloadToFile picks the route. Without the automatic mode, or for a non-https address, it makes
 * a single DownloadOnce. Otherwise it tries the stored proxy, then searches the directory, then
 * tries each found proxy in turn, dropping failures with NextProxy. found_ persists between calls
 * with the proxy in use at its front, and a proxy that delivers is written back into proxy_.
 */
#include "net/HttpSession.h"

#include <curl/curl.h>

#include <utility>

#include "i18n/Texts.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/TextUtil.h"
#include "net/CurlTransfer.h"

namespace corvel::net {
namespace {

using EKind = ENetworkError::EKind;

// Whether another proxy may succeed where this one failed. The server's own
// answers (a status, a body over the limit, a refused redirect) come through
// the verified tunnel unchanged, so no proxy changes them.
bool AnotherProxyMayHelp(EKind kind) {
    // Retried kinds are failures of the route. HttpStatus, TooLarge, Redirect, Stopped, BadAddress
    // and NoProxies end the download.
    switch (kind) {
        case EKind::Connect:
        case EKind::Proxy:
        case EKind::Timeout:
        case EKind::Tls:
        case EKind::Broken:
        case EKind::BadReply:
        case EKind::Other:
            return true;
        default:
            return false;
    }
}

}  // namespace

THttpSession::THttpSession(TProxySettings proxy, THttpSessionOptions options)
    : proxy_(std::move(proxy)), options_(std::move(options)) {
    detail::EnsureCurlReady();
    CURLSH* share = curl_share_init();
    // Only cookies are shared. A handle whose option failed is freed here, because the destructor
    // does not run for a constructor that throws.
    if (!share || curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) != CURLSHE_OK) {
        if (share) curl_share_cleanup(share);
        throw ENetworkError(EKind::Other, texts::kNetInitFailed.Str());
    }
    share_ = share;
}

THttpSession::~THttpSession() { curl_share_cleanup(static_cast<CURLSH*>(share_)); }

void THttpSession::SetProxySettings(TProxySettings proxy) {
    proxy_ = std::move(proxy);
    found_.clear();
}

bool THttpSession::NextProxy() {
    // On an empty list nothing is erased and false is returned.
    if (!found_.empty()) found_.erase(found_.begin());
    return !found_.empty();
}

void THttpSession::ShowStatus(std::string_view detail) const {
    if (!options_.Status) return;
    std::string text = texts::kNetArchiveDownloading.Str();
    if (!detail.empty()) {
        // The two "\r" put the detail after an empty line below the heading.
        text += "\r\r";
        text += detail;
    }
    options_.Status(text);
}

// A non-null chosen proxy means the automatic mode: https only, no credentials. A manual server of
// only spaces means a direct connection.
void THttpSession::DownloadOnce(std::string_view url, const std::filesystem::path& path, const TProxyAddress* chosen) {
    detail::TTransferSettings s;
    s.FollowRedirects = true;
    s.ConnectTimeout = options_.ConnectTimeout;
    s.IdleTimeout = options_.IdleTimeout;
    s.MaxBytes = options_.MaxBytes != 0 ? options_.MaxBytes : kMaxFileBytes;
    s.CAFile = proxy_.CAFile;
    s.StopRequested = options_.StopRequested;
    s.CookieShare = share_;
    if (chosen) {
        s.Proxy.Host = chosen->Host;
        s.Proxy.Port = chosen->Port;
        s.HttpsOnly = true;
    } else if (proxy_.Mode == kProxyManual && !Trim(proxy_.Server).empty()) {
        // Checked before attempts_ is counted and before the writer is created, so a bad port
        // neither counts as an attempt nor touches the file.
        if (proxy_.Port < 1 || proxy_.Port > 65535)
            throw ENetworkError(EKind::Proxy, Format(texts::kNetBadProxyPort, {std::to_string(proxy_.Port)}));
        s.Proxy.Host = std::string(Trim(proxy_.Server));
        s.Proxy.Port = proxy_.Port;
        s.Proxy.Username = proxy_.Username;
        s.Proxy.Password = proxy_.Password;
    }

    // Counted before the transfer, so failed tries count too.
    ++attempts_;
    ShowStatus(s.Proxy.Enabled() ? Format(texts::kNetAttemptProxy, {attempts_, s.Proxy.Host, s.Proxy.Port})
                                 : std::string());
    TAtomicFileWriter writer(path);
    detail::RunTransfer(url, s, nullptr, [&writer](std::string_view bytes) { writer.Write(bytes); });
    writer.Commit();
}

void THttpSession::DownloadToFile(std::string_view url, const std::filesystem::path& path) {
    if (proxy_.Mode != kProxyAuto || !IsHttpsUrl(url)) {
        DownloadOnce(url, path, nullptr);
        return;
    }
    int tried = 0;
    // The proxy chosen last time (kept in the settings) goes first; only when
    // it fails is the directory searched.
    if (found_.empty() && !Trim(proxy_.Server).empty() && proxy_.Port >= 1 && proxy_.Port <= 65535) {
        const TProxyAddress stored{std::string(Trim(proxy_.Server)), proxy_.Port};
        try {
            ++tried;
            DownloadOnce(url, path, &stored);
            return;
        } catch (const ENetworkError& e) {
            // A site's answer is rethrown with the stored proxy still in the settings. Only a
            // route failure erases it.
            if (!AnotherProxyMayHelp(e.Kind())) throw;
            ForgetChosenProxy();
        }
    }
    if (found_.empty()) {
        ShowStatus(texts::kNetProxySearching);
        THttpOptions directory = options_.DirectoryRequests;
        directory.CAFile = proxy_.CAFile;
        directory.StopRequested = options_.StopRequested;
        try {
            found_ = SearchProxyDirectory(proxy_.Directory, directory);
        } catch (ENetworkError& e) {
            // Caught by non-const reference so the mark stays on the object that "throw;" passes
            // on; a stop stays unmarked.
            if (e.Kind() != EKind::Stopped) e.SetSearchFailed();
            throw;
        }
    }
    for (;;) {
        try {
            ++tried;
            const TProxyAddress proxy = found_.front();
            DownloadOnce(url, path, &proxy);
            // The working proxy stays at the front of found_ and becomes the stored one. Its
            // credentials are cleared because directory proxies use none.
            proxy_.Server = proxy.Host;
            proxy_.Port = proxy.Port;
            proxy_.Username.clear();
            proxy_.Password.clear();
            return;
        } catch (const ENetworkError& e) {
            if (!AnotherProxyMayHelp(e.Kind())) throw;
            // tried includes the stored proxy's try. For example, a failed stored proxy and three
            // failed found ones give 4, with the last failure's kind and status.
            if (!NextProxy())
                throw ENetworkError(e.Kind(), Format(texts::kNetAllProxiesFailed, {tried, e.what()}), e.HttpStatus());
        }
    }
}

// Port 0 fails the range check, so the next call goes straight to the directory.
void THttpSession::ForgetChosenProxy() {
    proxy_.Server.clear();
    proxy_.Port = 0;
    proxy_.Username.clear();
    proxy_.Password.clear();
}

}  // namespace corvel::net
