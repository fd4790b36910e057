#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "NetTestServer.h"
#include "TestSupport.h"

// The project's own library service (service/corvel_service.py) for a test:
// started on 127.0.0.1 on a free port with an empty catalogue and the server
// certificate of the network tests' CA (nettest::TTestServer::Get().CAFile()
// is the CA file a client trusts), stopped with the object. Usable from every
// test program that builds NetTestServer.cpp and defines CORVEL_SAMPLE_DIR.
namespace corvel::test {

inline std::filesystem::path LibraryServiceScript() {
    // CORVEL_SAMPLE_DIR is <project>/data/sample.
    return std::filesystem::path(CORVEL_SAMPLE_DIR).parent_path().parent_path() / "service" / "corvel_service.py";
}

class TLibraryServer {
  public:
    TLibraryServer() {
        using namespace std::chrono_literals;
        const std::filesystem::path certs = std::filesystem::path(nettest::TTestServer::Get().CAFile()).parent_path();
        std::filesystem::create_directories(dir_ / "files");
        process_ = std::make_unique<ChildProcess>(
            "/usr/bin/env",
            std::vector<std::string>{"python3", "-u", LibraryServiceScript().string(), "--db",
                                     (dir_ / "lib.sqlite").string(), "--files", (dir_ / "files").string(), "--cert",
                                     (certs / "server.crt").string(), "--key", (certs / "server.key").string(),
                                     "--host", "127.0.0.1", "--port", "0", "--test-hooks"});
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        std::string out;
        while ((out = process_->Out()).find('\n') == std::string::npos) {
            if (process_->Wait(0ms) >= 0 || std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("the library service did not start: " + process_->Err());
            std::this_thread::sleep_for(20ms);
        }
        port_ = std::stoi(out.substr(out.find("port=") + 5));
    }
    // The service's address; with a hook, the address of that test hook.
    std::string Url(std::string_view hook = {}) const {
        std::string url = "https://127.0.0.1:" + std::to_string(port_);
        if (!hook.empty()) url += "/hook/" + std::string(hook);
        return url;
    }
    static std::string CAFile() { return nettest::TTestServer::Get().CAFile(); }
    // The folder the service sends as /files/.
    std::filesystem::path FilesFolder() const { return dir_ / "files"; }

  private:
    TempDir dir_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};

}  // namespace corvel::test
