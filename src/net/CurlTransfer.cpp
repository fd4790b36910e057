#include "net/CurlTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>

#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::net::detail {
namespace {

using EKind = ENetworkError::EKind;

// The headers of a desktop browser: some sites refuse other clients.
constexpr const char* kAcceptHeader = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/47.0.2526.80 Safari/537.36";
constexpr const char* kAllowedProtocols = "http,https";
constexpr const char* kSecureProtocols = "https";
constexpr long kMaxRedirects = 10;
// How long the transfer loop waits for network activity before it asks the
// stop test again: the bound on how late a stop is noticed.
constexpr int kPollMilliseconds = 100;

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
    void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlStringDeleter {
    void operator()(char* s) const { curl_free(s); }
};

[[noreturn]] void ThrowNotReady() { throw ENetworkError(EKind::Other, texts::kNetInitFailed.Str()); }

// Sets an option; a refusal (an option this libcurl lacks) stops the request
// rather than letting it run with less checking than intended.
template <typename T>
void Set(CURL* h, CURLoption option, T value) {
    if (curl_easy_setopt(h, option, value) != CURLE_OK) ThrowNotReady();
}

// Whether the text starts with the prefix, which is in small letters.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
               return p == (t >= 'A' && t <= 'Z' ? t - 'A' + 'a' : t);
           });
}

// The address as a message can show it: control characters (a zero byte
// would end the message) become "?".
std::string Printable(std::string_view url) {
    std::string text(url);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

bool IsHttpAddress(std::string_view url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

// "host" or "host:port" of the address, for messages; the address itself
// when it cannot be parsed.
std::string HostOf(std::string_view url) {
    std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) return std::string(url);
    char* raw = nullptr;
    if (curl_url_get(u.get(), CURLUPART_HOST, &raw, 0) != CURLUE_OK) return std::string(url);
    std::unique_ptr<char, CurlStringDeleter> host(raw);
    std::string name = host.get();
    raw = nullptr;
    if (curl_url_get(u.get(), CURLUPART_PORT, &raw, 0) == CURLUE_OK) {
        std::unique_ptr<char, CurlStringDeleter> port(raw);
        name += ":";
        name += port.get();
    }
    return name;
}

int WholeSeconds(std::chrono::milliseconds ms) {
    const auto count = std::max<std::int64_t>(ms.count(), 1);
    return static_cast<int>(std::min<std::int64_t>((count + 999) / 1000, std::numeric_limits<int>::max()));
}

using Clock = std::chrono::steady_clock;

// What the callbacks and the transfer loop share.
struct TTransferState {
    const TTransferSettings* Settings = nullptr;
    const TBodySink* Sink = nullptr;
    std::uint64_t Received = 0;
    Clock::time_point LastData = Clock::now();  // the start, or the last byte received
    bool TooLarge = false;
    bool Stopped = false;
    bool Idle = false;
    std::exception_ptr CallbackError;  // thrown by the sink or the stop test
};

// Whether to abort the transfer: a stop request, or no byte for the idle
// time. libcurl's own low-speed check (one byte a second, averaged over the
// last seconds) stays set, but after a burst of data it notices a stall only
// some seconds late, so the idle time is also measured here, from the last
// byte. Nothing may be thrown through libcurl: an exception of the stop test
// is kept for later.
bool ShouldAbort(TTransferState& st) {
    if (st.Stopped || st.Idle || st.CallbackError) return true;
    if (Clock::now() - st.LastData >= st.Settings->IdleTimeout) {
        st.Idle = true;
        return true;
    }
    if (!st.Settings->StopRequested) return false;
    try {
        st.Stopped = st.Settings->StopRequested();
    } catch (...) {
        st.CallbackError = std::current_exception();
        return true;
    }
    return st.Stopped;
}

size_t OnHeader(char*, size_t size, size_t count, void* user) {
    static_cast<TTransferState*>(user)->LastData = Clock::now();
    return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& st = *static_cast<TTransferState*>(user);
    const size_t n = size * count;
    // Received never exceeds MaxBytes, so the subtraction cannot wrap.
    if (n > st.Settings->MaxBytes - st.Received) {
        st.TooLarge = true;
        return 0;  // any other count than n fails the transfer
    }
    st.Received += n;
    st.LastData = Clock::now();
    try {
        (*st.Sink)(std::string_view(data, n));
    } catch (...) {
        st.CallbackError = std::current_exception();
        return 0;
    }
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return ShouldAbort(*static_cast<TTransferState*>(user)) ? 1 : 0;
}

void Configure(CURL* h, const std::string& url, const TTransferSettings& s, curl_slist* headers,
               const std::string* postBody, TTransferState& state, char* errorBuffer) {
    Set(h, CURLOPT_URL, url.c_str());
    Set(h, CURLOPT_ERRORBUFFER, errorBuffer);
    Set(h, CURLOPT_NOSIGNAL, 1L);
    const char* protocols = s.HttpsOnly ? kSecureProtocols : kAllowedProtocols;
    Set(h, CURLOPT_PROTOCOLS_STR, protocols);
    Set(h, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    Set(h, CURLOPT_FOLLOWLOCATION, s.FollowRedirects ? 1L : 0L);
    Set(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    Set(h, CURLOPT_HTTPHEADER, headers);
    Set(h, CURLOPT_USERAGENT, kUserAgent);
    Set(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    Set(h, CURLOPT_FAILONERROR, 1L);

    // Certificates and host names are always checked, for the server and for
    // a proxy spoken to over TLS.
    Set(h, CURLOPT_SSL_VERIFYPEER, 1L);
    Set(h, CURLOPT_SSL_VERIFYHOST, 2L);
    Set(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    Set(h, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
    Set(h, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
    Set(h, CURLOPT_PROXY_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!s.CAFile.empty()) {
        Set(h, CURLOPT_CAINFO, s.CAFile.c_str());
        Set(h, CURLOPT_PROXY_CAINFO, s.CAFile.c_str());
    }

    Set(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(s.ConnectTimeout.count(), 1)));
    Set(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Set(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(WholeSeconds(s.IdleTimeout)));
    // A body whose announced length is over the limit is refused before it
    // comes; one of unknown length (or inflated) is counted as it comes.
    Set(h, CURLOPT_MAXFILESIZE_LARGE,
        static_cast<curl_off_t>(std::min<std::uint64_t>(s.MaxBytes, std::numeric_limits<curl_off_t>::max())));

    if (s.Proxy.Enabled()) {
        Set(h, CURLOPT_PROXY, s.Proxy.Host.c_str());
        Set(h, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        if (s.Proxy.Port > 0) Set(h, CURLOPT_PROXYPORT, static_cast<long>(s.Proxy.Port));
        if (!s.Proxy.Username.empty()) {
            Set(h, CURLOPT_PROXYUSERNAME, s.Proxy.Username.c_str());
            Set(h, CURLOPT_PROXYPASSWORD, s.Proxy.Password.c_str());
            Set(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        }
    } else {
        // An empty proxy also overrides http_proxy, https_proxy and the like.
        Set(h, CURLOPT_PROXY, "");
    }

    // The cookie engine, in memory only: a request keeps the cookies of its
    // redirects; with a share, they stay for the share's lifetime.
    Set(h, CURLOPT_COOKIEFILE, "");
    if (s.CookieShare) Set(h, CURLOPT_SHARE, static_cast<CURLSH*>(s.CookieShare));

    if (postBody) {
        Set(h, CURLOPT_POST, 1L);
        Set(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
        Set(h, CURLOPT_COPYPOSTFIELDS, postBody->c_str());
    }

    Set(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    Set(h, CURLOPT_HEADERDATA, static_cast<void*>(&state));
    Set(h, CURLOPT_WRITEFUNCTION, &OnBody);
    Set(h, CURLOPT_WRITEDATA, static_cast<void*>(&state));
    Set(h, CURLOPT_NOPROGRESS, 0L);
    Set(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    Set(h, CURLOPT_XFERINFODATA, static_cast<void*>(&state));
}

[[noreturn]] void Fail(EKind kind, const std::string& message, int status = 0) {
    throw ENetworkError(kind, message, status);
}

// Turns a failed transfer into the error that says what failed.
[[noreturn]] void ThrowTransferError(CURL* h, CURLcode rc, const TTransferState& st, const std::string& url,
                                     const char* errorBuffer) {
    const TTransferSettings& s = *st.Settings;
    const std::string host = HostOf(url);
    if (st.TooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        Fail(EKind::TooLarge, Format(texts::kNetBodyTooLarge, {host, ByteSizeText(s.MaxBytes)}));

    // A proxy that refuses the tunnel answers the CONNECT with its own status.
    long connectCode = 0;
    curl_easy_getinfo(h, CURLINFO_HTTP_CONNECTCODE, &connectCode);
    if (s.Proxy.Enabled() && connectCode >= 300) {
        if (connectCode == 407) Fail(EKind::Proxy, Format(texts::kNetProxyAuthFailed, {s.Proxy.Name()}), 407);
        Fail(EKind::Proxy, Format(texts::kNetProxyRefused, {s.Proxy.Name(), connectCode}),
             static_cast<int>(connectCode));
    }

    const char* effective = nullptr;
    curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
    const std::string effectiveUrl = effective ? effective : url;
    const std::string proxyOrHost = s.Proxy.Enabled() ? s.Proxy.Name() : host;

    switch (rc) {
        case CURLE_HTTP_RETURNED_ERROR: {
            long status = 0;
            curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
            // A plain http request through a proxy gets the proxy's refusal
            // as the answer itself.
            if (s.Proxy.Enabled() && status == 407)
                Fail(EKind::Proxy, Format(texts::kNetProxyAuthFailed, {s.Proxy.Name()}), 407);
            Fail(EKind::HttpStatus, Format(texts::kNetHttpStatus, {status, effectiveUrl}), static_cast<int>(status));
        }
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            // The address itself was checked before; a refused address now is
            // where a redirect led.
            if (effectiveUrl != url) {
                if (s.HttpsOnly && IsHttpAddress(effectiveUrl))
                    Fail(EKind::Redirect, Format(texts::kNetInsecureRedirect, {url, effectiveUrl}));
                Fail(EKind::Redirect, Format(texts::kNetBadRedirect, {url, Printable(effectiveUrl)}));
            }
            Fail(EKind::BadAddress, Format(texts::kNetBadUrl, {Printable(url)}));
        case CURLE_TOO_MANY_REDIRECTS:
            Fail(EKind::Redirect, Format(texts::kNetTooManyRedirects, {host, kMaxRedirects}));
        case CURLE_COULDNT_RESOLVE_PROXY:
            Fail(EKind::Proxy, Format(texts::kNetProxyNotFound, {s.Proxy.Name()}));
        case CURLE_COULDNT_RESOLVE_HOST:
            Fail(EKind::Connect, Format(texts::kNetHostNotFound, {host}));
        case CURLE_COULDNT_CONNECT:
            // Through a proxy, the only connection made is the one to it.
            if (s.Proxy.Enabled()) Fail(EKind::Proxy, Format(texts::kNetProxyConnectFailed, {s.Proxy.Name()}));
            Fail(EKind::Connect, Format(texts::kNetConnectFailed, {host}));
        case CURLE_OPERATION_TIMEDOUT: {
            // Before the request went out (no pre-transfer time) it is the
            // connection that took too long, else the data.
            curl_off_t pretransfer = 0;
            curl_easy_getinfo(h, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
            if (pretransfer == 0)
                Fail(EKind::Timeout, Format(texts::kNetConnectTimeout, {proxyOrHost, WholeSeconds(s.ConnectTimeout)}));
            Fail(EKind::Timeout, Format(texts::kNetIdleTimeout, {host, WholeSeconds(s.IdleTimeout)}));
        }
        case CURLE_PEER_FAILED_VERIFICATION:
            Fail(EKind::Tls, Format(texts::kNetTlsVerifyFailed, {host}));
        case CURLE_SSL_CACERT_BADFILE:
            Fail(EKind::Tls, Format(texts::kNetCAFileUnreadable, {s.CAFile}));
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_USE_SSL_FAILED:
            Fail(EKind::Tls, Format(texts::kNetTlsFailed, {host}));
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            Fail(EKind::Broken, Format(texts::kNetTransferBroken, {host}));
        case CURLE_GOT_NOTHING:
            Fail(EKind::Broken, Format(texts::kNetEmptyReply, {host}));
        case CURLE_BAD_CONTENT_ENCODING:
            Fail(EKind::BadReply, Format(texts::kNetBadEncoding, {host}));
        default:
            break;
    }
    const std::string detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
    Fail(EKind::Other, Format(texts::kNetOtherError, {host, detail}));
}

}  // namespace

std::string TProxyRoute::Name() const { return Port > 0 ? Host + ":" + std::to_string(Port) : Host; }

void EnsureCurlReady() {
    // A function-local static: initialised once, and safely when threads race.
    static const CURLcode initResult = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initResult != CURLE_OK) ThrowNotReady();
}

void RunTransfer(std::string_view url, const TTransferSettings& settings, const std::string* postBody,
                 const TBodySink& sink) {
    const std::string address(url);
    // libcurl reads the address up to a zero byte, so one inside would send
    // a request for another address than the one checked.
    if (!IsHttpAddress(url) || address.find('\0') != std::string::npos)
        Fail(EKind::BadAddress, Format(texts::kNetBadUrl, {Printable(address)}));
    EnsureCurlReady();

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, kAcceptHeader));
    if (!easy || !multi || !headers) ThrowNotReady();

    TTransferState state;
    state.Settings = &settings;
    state.Sink = &sink;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Configure(easy.get(), address, settings, headers.get(), postBody, state, errorBuffer);

    // The multi interface rather than curl_easy_perform: the loop wakes at
    // least every kPollMilliseconds and checks the stop test and the idle
    // time itself, also in stages where libcurl calls the progress callback
    // only once a second (or not at all, while it resolves a name).
    if (curl_multi_add_handle(multi.get(), easy.get()) != CURLM_OK) ThrowNotReady();
    int running = 0;
    CURLMcode mc = CURLM_OK;
    for (;;) {
        mc = curl_multi_perform(multi.get(), &running);
        if (mc != CURLM_OK || running == 0 || ShouldAbort(state)) break;
        mc = curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr);
        if (mc != CURLM_OK) break;
    }
    CURLcode rc = CURLE_OK;
    bool finished = false;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy.get()) {
            rc = msg->data.result;
            finished = true;
        }
    curl_multi_remove_handle(multi.get(), easy.get());

    if (state.CallbackError) std::rethrow_exception(state.CallbackError);
    if (state.Stopped) Fail(EKind::Stopped, texts::kOperationStopped.Str());
    if (state.Idle)
        Fail(EKind::Timeout, Format(texts::kNetIdleTimeout, {HostOf(address), WholeSeconds(settings.IdleTimeout)}));
    if (mc != CURLM_OK) Fail(EKind::Other, Format(texts::kNetOtherError, {HostOf(address), curl_multi_strerror(mc)}));
    if (!finished) ThrowNotReady();
    if (rc != CURLE_OK) ThrowTransferError(easy.get(), rc, state, address, errorBuffer);
}

}  // namespace corvel::net::detail
