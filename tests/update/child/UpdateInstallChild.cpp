// The installation of an update as `corvel update --install` runs it, in a
// process of its own that kills itself (SIGKILL, nothing flushed, no
// destructor run) at the n-th moment the installation could be interrupted.
// With n = 0 it runs to its end and prints how many such moments there were.
//
// Usage: corvel_update_child INSTALL_FOLDER CONFIGURATION_FILE N
// Exit: 0 installed, 1 refused (the message on stderr), 2 usage, 3 nothing offered.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FakeUiHooks.h"
#include "app/UpdateService.h"
#include "update/PortableInstall.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: corvel_update_child INSTALL_FOLDER CONFIGURATION_FILE N\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const int killAt = std::atoi(argv[3]);
    corvel::test::FakeUiHooks hooks;
    const corvel::app::DataFiles files{root};
    // The place of a program of the version "current" names, as that
    // program finds it for itself.
    corvel::app::UpdateService service(files, hooks,
                                       corvel::update::InspectInstall(std::filesystem::canonical(root / "current")));
    const auto found = service.Check({argv[2], std::string()}, false);
    for (const std::string& e : hooks.Errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (found.Result != corvel::app::EUpdateCheck::Found) return 3;
    int points = 0;
    const bool installed = service.Install(*found.Offer, {}, [&] {
        if (++points == killAt) std::raise(SIGKILL);
    });
    for (const std::string& e : hooks.Errors) std::fprintf(stderr, "%s\n", e.c_str());
    std::printf("%d\n", points);
    return installed ? 0 : 1;
}
