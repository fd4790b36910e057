#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Errors.h"
#include "model/Progress.h"

// HTTP requests of the engine on libcurl: single requests here, the draw
// download's long-lived session in net/HttpSession.h.
//
// Every request sends the Accept and User-Agent headers of a desktop browser
// (some sites answer anything else with an error page), inflates gzip and
// deflate bodies, speaks http and https only (redirects included, at most 10),
// verifies the server's certificate and host name against the system's
// certificate authorities (or the CA file given) with TLS 1.2 or newer, takes an
// HTTP status of 400 or more as an error, refuses a body over a size limit and
// stops within a tenth of a second once the stop test says so. Failures throw
// ENetworkError with a text that says what failed and where.
namespace corvel::net {

// A request failed. The message is the user-facing (Russian) text; Kind tells
// a caller what sort of failure it was (the proxy rotation of the session
// retries only those a different proxy can cure).
class ENetworkError : public ECorvelError {
  public:
    enum class EKind {
        BadAddress,  // not an http or https address
        Connect,     // the server is not found or refuses the connection
        Proxy,       // the proxy is not found, refuses, or wants other credentials
        Timeout,     // no connection, or no data for too long
        Tls,         // the secure connection failed or the certificate is not trusted
        HttpStatus,  // the server answered 400 or more
        Redirect,    // too many redirects, or one to another protocol
        TooLarge,    // the body is over the limit
        Broken,      // the connection broke before the whole reply came
        BadReply,    // the reply cannot be read (a damaged compressed body, a directory page)
        NoProxies,   // the automatic search found no proxy
        Stopped,     // the person stopped the operation
        Other,
    };

    ENetworkError(EKind kind, const std::string& message, int httpStatus = 0)
        : ECorvelError(message), kind_(kind), httpStatus_(httpStatus) {}
    EKind Kind() const { return kind_; }
    // The HTTP status of an HttpStatus error (or of a proxy's refusal), else 0.
    int HttpStatus() const { return httpStatus_; }
    // The automatic proxy search failed, so the request itself was never
    // sent: asking to try again would only repeat the search.
    bool SearchFailed() const { return searchFailed_; }
    void SetSearchFailed() { searchFailed_ = true; }

  private:
    EKind kind_;
    int httpStatus_;
    bool searchFailed_ = false;
};

// Body limits of the single requests: a text is held in memory, a file goes to
// the disk piece by piece.
inline constexpr std::uint64_t kMaxTextBytes = 16u << 20;
inline constexpr std::uint64_t kMaxFileBytes = 64u << 20;

// The settings of one request.
struct THttpOptions {
    // A PEM file of certificate authorities used in place of the system's CA
    // bundle (the system's certificate folder, where libcurl has one, stays
    // trusted); empty: the system's store alone.
    std::string CAFile;
    // Asked while the request runs; true cancels it at once (ENetworkError
    // Stopped, message texts::kOperationStopped).
    std::function<bool()> StopRequested;
    std::chrono::milliseconds ConnectTimeout{10'000};
    // A request that receives no byte for this long is given up (libcurl's
    // low-speed limit, one byte a second over this time in whole seconds, is
    // set too).
    std::chrono::milliseconds IdleTimeout{30'000};
    // The body limit; 0: kMaxTextBytes for a text, kMaxFileBytes for a file.
    std::uint64_t MaxBytes = 0;
    // Told the bytes of the body received so far after each piece (for a
    // progress gauge); none: nobody is told.
    std::function<void(std::uint64_t)> Received;
};

// The stop test of an engine progress, for THttpOptions::StopRequested. The
// progress must outlive the requests that use the test.
std::function<bool()> StopTestOf(const TProgress& progress);

// Whether the address starts with "https://" in any letter case.
bool IsHttpsUrl(std::string_view url);
// The address up to and including its last "/" before any query or fragment
// ("https://host/a/b.html?x=/y" gives "https://host/a/"); an address with no
// path gets one ("https://host" gives "https://host/").
std::string UrlBase(std::string_view url);
// The query items joined by "&"; an empty one adds nothing.
std::string JoinQuery(std::string_view query, std::string_view item);
// Fields as an application/x-www-form-urlencoded body: names and values
// percent-encoded (all but letters, digits and "-._~"), a space as "+".
std::string FormUrlEncode(const std::vector<std::pair<std::string, std::string>>& fields);

// The single requests. Each runs on its own fresh connection: no proxy (the
// proxy variables of the environment are ignored), and the cookies the server
// sets live only as long as the request's own redirects.

// Downloads the body (following redirects) into the file: it goes to a
// temporary file beside the target, which is flushed to the disk and renamed
// over the target only when the whole body came. A failed or stopped download
// leaves the old file as it was and no temporary file behind. File errors
// throw EFileError.
void HttpGetToFile(std::string_view url, const std::filesystem::path& path, const THttpOptions& options = {});
// The body as it came (bytes, no character conversion). Without
// followRedirects a redirect's own reply body is returned.
std::string HttpGetText(std::string_view url, bool followRedirects, const THttpOptions& options = {});
// Posts the fields as a form and returns the reply body. A redirect after the
// post is followed with a GET, as browsers do.
std::string HttpPostForm(std::string_view url, const std::vector<std::pair<std::string, std::string>>& fields,
                         bool followRedirects, const THttpOptions& options = {});

}  // namespace corvel::net
