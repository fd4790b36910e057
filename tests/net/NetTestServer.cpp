/*
 * Builds one HTTPS test server per test program and hands out its addresses, options and logs. On
 * first use the constructor has openssl write two CAs and three leaf certificates into a temporary
 * folder, then starts the Python server script on that folder. It blocks until the script prints
 * its first line, which lists the ports, and parses that line. Each later line of the script's
 * output is a log line: LogLines skips the port line and NewLogLines filters from an index.
 * Trusting builds client options around the server's CA file, and NetTest clears proxy variables
 * before each test.
 */
#include "NetTestServer.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace corvel::nettest {
namespace {

using namespace std::chrono_literals;

// Makes the certificates in the folder given as $1: EC keys, valid for two days.
constexpr const char* kMakeCertificates = R"sh(
set -e
cd "$1"
key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:prime256v1 -out "$1" 2>/dev/null; }
ca() {
  key "$1.key"
  openssl req -x509 -new -key "$1.key" -out "$1.crt" -days 2 -subj "/CN=$2" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
}
leaf() {
  key "$1.key"
  openssl req -new -key "$1.key" -out "$1.csr" -subj "/CN=$3"
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n' \
    "$4" > "$1.ext"
  openssl x509 -req -in "$1.csr" -CA "$2.crt" -CAkey "$2.key" -CAcreateserial -out "$1.crt" -days 2 \
    -extfile "$1.ext" 2>/dev/null
}
ca ca "Corvel Test CA"
ca otherca "Unrelated Test CA"
leaf server ca 127.0.0.1 "IP:127.0.0.1,DNS:localhost"
leaf wrong otherca 127.0.0.1 "IP:127.0.0.1,DNS:localhost"
leaf othername ca other.example "DNS:other.example"
)sh";

// With CORVEL_GOLDEN_DIR defined, the script is looked up in a "net" folder beside the golden
// folder; otherwise it is looked up beside this source file.
std::filesystem::path ServerScript() {
#ifdef CORVEL_GOLDEN_DIR
    return std::filesystem::path(CORVEL_GOLDEN_DIR).parent_path() / "net" / "https_server.py";
#else
    return std::filesystem::path(__FILE__).parent_path() / "https_server.py";
#endif
}

// The value of "name=..." on the line of ports.
std::string ValueOf(const std::string& line, const std::string& name) {
    // The "=" is part of the match, so asking for "http" does not take the "https=..." word:
    // "https=4431 http=8080" gives "8080". A missing name throws.
    std::istringstream words(line);
    for (std::string word; words >> word;)
        if (word.rfind(name + "=", 0) == 0) return word.substr(name.size() + 1);
    throw std::runtime_error("the test server names no port " + name + ": " + line);
}

}  // namespace

// Each byte value 0 to 255 in order, repeated 1000 times, gives 256000 bytes.
std::string BinaryBody() {
    std::string body;
    for (int i = 0; i < 1000; ++i)
        for (int b = 0; b < 256; ++b) body += static_cast<char>(b);
    return body;
}

TTestServer& TTestServer::Get() {
    // A function-local static: built on the first call and shared afterwards. If the constructor
    // throws, the next call tries again.
    static TTestServer server;
    return server;
}

TTestServer::TTestServer() {
    // "sh" fills $0, so the folder arrives as $1. Any result other than 0 within 30 seconds is a
    // failure.
    corvel::test::ChildProcess openssl("/bin/sh", {"-c", kMakeCertificates, "sh", dir_.path().string()});
    if (openssl.Wait(30s) != 0) throw std::runtime_error("openssl failed: " + openssl.Err());

    process_ = std::make_unique<corvel::test::ChildProcess>(
        "/usr/bin/env", std::vector<std::string>{"python3", "-u", ServerScript().string(), dir_.path().string()});
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    std::string out;
    // Polls every 20 ms until a whole line has arrived. It gives up if Wait reports an exit code
    // or if 15 seconds pass.
    while ((out = process_->Out()).find('\n') == std::string::npos) {
        if (process_->Wait(0ms) >= 0 || std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the test server did not start: " + process_->Err());
        std::this_thread::sleep_for(20ms);
    }
    const std::string line = out.substr(0, out.find('\n'));
    ports_.Https = std::stoi(ValueOf(line, "https"));
    ports_.Http = std::stoi(ValueOf(line, "http"));
    ports_.WrongCa = std::stoi(ValueOf(line, "wrongca"));
    ports_.OtherName = std::stoi(ValueOf(line, "othername"));
    ports_.Proxy = std::stoi(ValueOf(line, "proxy"));
    ports_.OpenProxy = std::stoi(ValueOf(line, "openproxy"));
    // The dead ports come as a comma list: "dead=5001,5002" gives {5001, 5002}.
    std::istringstream dead(ValueOf(line, "dead"));
    for (std::string port; std::getline(dead, port, ',');) ports_.Dead.push_back(std::stoi(port));
}

std::string TTestServer::Url(std::string_view scheme, int port, std::string_view path) {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + std::string(path);
}

std::vector<std::string> TTestServer::LogLines() const {
    std::istringstream out(process_->Out());
    std::vector<std::string> lines;
    std::string line;
    // Discarding the port line makes index 0 the first log line, which is the numbering
    // NewLogLines' "from" uses.
    std::getline(out, line);  // the ports
    while (std::getline(out, line)) lines.push_back(line);
    return lines;
}

// "from" is normally an earlier LogLines().size(), so only lines logged since then are kept, and
// only those beginning with prefix.
std::vector<std::string> NewLogLines(std::size_t from, std::string_view prefix) {
    const std::vector<std::string> all = TTestServer::Get().LogLines();
    std::vector<std::string> lines;
    for (std::size_t i = from; i < all.size(); ++i)
        if (all[i].rfind(prefix, 0) == 0) lines.push_back(all[i]);
    return lines;
}

THttpOptions Trusting() {
    THttpOptions options;
    options.CAFile = TTestServer::Get().CAFile();
    return options;
}

const char* KindName(ENetworkError::EKind kind) {
    using EKind = ENetworkError::EKind;
    switch (kind) {
        case EKind::BadAddress:
            return "BadAddress";
        case EKind::Connect:
            return "Connect";
        case EKind::Proxy:
            return "Proxy";
        case EKind::Timeout:
            return "Timeout";
        case EKind::Tls:
            return "Tls";
        case EKind::HttpStatus:
            return "HttpStatus";
        case EKind::Redirect:
            return "Redirect";
        case EKind::TooLarge:
            return "TooLarge";
        case EKind::Broken:
            return "Broken";
        case EKind::BadReply:
            return "BadReply";
        case EKind::NoProxies:
            return "NoProxies";
        case EKind::Stopped:
            return "Stopped";
        case EKind::Other:
            return "Other";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

void NetTest::SetUp() { ClearProxyVariables(); }

// Both spellings of each name are unset, so every test starts without any of these variables,
// whatever the environment exported.
void NetTest::ClearProxyVariables() {
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        ::unsetenv(name);
}

}  // namespace corvel::nettest
