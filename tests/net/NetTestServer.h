#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "net/HttpClient.h"

// The real servers the HTTP layer's tests talk to: tests/net/https_server.py
// run as a child process, with certificates that openssl makes for it in a
// temporary folder (a test CA and a server certificate for 127.0.0.1 and
// localhost, a second unrelated CA with its own certificate for 127.0.0.1, and
// a certificate of the test CA for another name only). Started once for the
// whole test program, on first use, and killed at its end.
namespace corvel::nettest {

using net::ENetworkError;
using net::THttpOptions;

// What the script sends (the expected results of the tests come from here).
inline constexpr std::string_view kText = "Corvel Lotto 6x48: архив тиражей\n";
inline constexpr std::string_view kRedirectBody = "redirecting\n";
inline constexpr std::string_view kCookie = "corvel=42";
inline constexpr std::string_view kNoCookie = "no cookie";
inline constexpr std::string_view kProxyUser = "corvel";
inline constexpr std::string_view kProxyPassword = "s3cret word";
inline constexpr std::string_view kDirectoryQuery = "protocol=https&min_uptime=75";
std::string BinaryBody();  // bytes 0..255, 1000 times

struct TServerPorts {
    int Https = 0;
    int Http = 0;
    int WrongCa = 0;
    int OtherName = 0;
    int Proxy = 0;      // wants kProxyUser / kProxyPassword
    int OpenProxy = 0;  // wants nothing
    std::vector<int> Dead;
};

class TTestServer {
  public:
    static TTestServer& Get();

    const TServerPorts& Ports() const { return ports_; }
    // The test CA's certificate, which the https listener's certificate is signed by.
    std::string CAFile() const { return (dir_.path() / "ca.crt").string(); }
    std::string Https(std::string_view path) const { return Url("https", ports_.Https, path); }
    std::string Http(std::string_view path) const { return Url("http", ports_.Http, path); }
    std::string WrongCa(std::string_view path) const { return Url("https", ports_.WrongCa, path); }
    std::string OtherName(std::string_view path) const { return Url("https", ports_.OtherName, path); }
    std::string Host() const { return "127.0.0.1:" + std::to_string(ports_.Https); }

    // The log lines (after the line of ports) the server wrote so far; a
    // test takes the count before it acts and looks at what came after.
    std::vector<std::string> LogLines() const;

  private:
    TTestServer();
    static std::string Url(std::string_view scheme, int port, std::string_view path);

    corvel::test::TempDir dir_;
    std::unique_ptr<corvel::test::ChildProcess> process_;
    TServerPorts ports_;
};

// The log lines written since the count `from` that start with `prefix`.
std::vector<std::string> NewLogLines(std::size_t from, std::string_view prefix);

// Options that trust the test CA.
THttpOptions Trusting();

// The outcome of a call that should fail with ENetworkError.
struct TNetFailure {
    bool Thrown = false;
    ENetworkError::EKind Kind = ENetworkError::EKind::Other;
    std::string Message;
    int HttpStatus = 0;
    bool SearchFailed = false;
};

template <typename Call>
TNetFailure NetFailureOf(Call&& call) {
    try {
        call();
    } catch (const ENetworkError& e) {
        return {true, e.Kind(), e.what(), e.HttpStatus(), e.SearchFailed()};
    }
    return {};
}

const char* KindName(ENetworkError::EKind kind);

// Every test starts without the proxy variables of the environment, so none
// of the machine's settings changes what a request does.
class NetTest : public ::testing::Test {
  public:
    // Unsets http_proxy, https_proxy and the others, in either case.
    static void ClearProxyVariables();

  protected:
    void SetUp() override;
    TTestServer& Server() { return TTestServer::Get(); }
};

}  // namespace corvel::nettest
