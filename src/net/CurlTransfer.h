#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "net/HttpClient.h"

// One request on a fresh curl easy handle: what the single requests and the
// session share. Internal to net/.
namespace corvel::net::detail {

// The proxy a request goes through; an empty Host means a direct connection
// (the proxy variables of the environment are ignored then too).
struct TProxyRoute {
    std::string Host;
    int Port = 0;  // 0: the port in Host or libcurl's default
    std::string Username;
    std::string Password;
    bool Enabled() const { return !Host.empty(); }
    // "host:port" (or the host alone) for messages.
    std::string Name() const;
};

struct TTransferSettings {
    bool FollowRedirects = true;
    std::chrono::milliseconds ConnectTimeout{10'000};
    std::chrono::milliseconds IdleTimeout{30'000};
    std::uint64_t MaxBytes = kMaxTextBytes;
    std::string CAFile;
    std::function<bool()> StopRequested;
    TProxyRoute Proxy;
    // Through a proxy nobody vouches for: https alone, redirects included, so
    // the proxy never sees or changes a byte in clear.
    bool HttpsOnly = false;
    // A curl share handle (CURLSH*) whose cookies the request uses and keeps;
    // null: the request keeps its cookies to itself.
    void* CookieShare = nullptr;
};

// Receives the body piece by piece (already inflated). May throw; the request
// is then cancelled and the exception thrown on.
using TBodySink = std::function<void(std::string_view)>;

// Runs a GET, or a form POST when postBody is given. Throws ENetworkError for
// every failure of the transfer, or what the sink threw.
void RunTransfer(std::string_view url, const TTransferSettings& settings, const std::string* postBody,
                 const TBodySink& sink);

// libcurl's global set-up, done once for the process (thread-safe).
void EnsureCurlReady();

}  // namespace corvel::net::detail
