#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/DataFolder.h"
#include "app/UiHooks.h"
#include "update/PortableInstall.h"
#include "update/UpdateConfig.h"

// The self-update against the project's service: the check reads the update
// configuration (by default from the service of section SERVICE, below
// update::kUpdateConfigPath) and the release note; the installation
// downloads the package, checks its size, CRC-32 and signature before
// anything is unpacked, and installs it into the portable install as a new
// version folder switched to in one step (update/PortableInstall.h). Nothing
// of the package is ever run. Errors are reported through the hooks with the
// operation's text; a refused update changes nothing.
namespace corvel::app {

// Where the configuration is read from.
struct TUpdateSource {
    // https:// or a file path; empty: the service address of the settings
    // with update::kUpdateConfigPath.
    std::string Address;
    // The certificate authorities for https; none: CAFile of section SERVICE.
    std::optional<std::string> CAFile;
};

// A newer release the check found.
struct TUpdateOffer {
    update::TRelease Release;
    std::string PackageAddress;
    std::string CAFile;
    std::string CurrentVersion;  // the running release
    std::string Note;            // the release note, or texts::kUpdateNoteMissing
};

enum class EUpdateCheck {
    NoUpdate,  // nothing newer is announced
    Found,     // the offer is filled
    Failed,    // reported, unless the check was silent
};

struct TUpdateCheck {
    EUpdateCheck Result = EUpdateCheck::NoUpdate;
    std::optional<TUpdateOffer> Offer;
};

class UpdateService {
  public:
    // The install of the running program.
    UpdateService(const DataFiles& files, UiHooks& hooks);
    // The install given (the tests' temporary installs).
    UpdateService(const DataFiles& files, UiHooks& hooks, update::TInstallPlace place);

    // Whether this install updates itself; if not, the text that says why
    // and what to do instead.
    bool CanInstall() const { return place_.Kind == update::EInstallKind::Portable; }
    std::string CannotInstallText() const { return update::NotUpdatableText(place_); }
    // The running release ("1.2.3.4").
    std::string CurrentVersion() const;

    // Reads the configuration and, when it announces a newer release than
    // the installed one, checks the announcement and fetches the release
    // note. Errors are shown as texts::kUpdateCheckFailed unless `silent`.
    // That nothing was found is left to the caller to say.
    TUpdateCheck Check(const TUpdateSource& source, bool silent);

    // Downloads the offered package (three attempts), checks it and installs
    // it; true when installed, after the success warning. The progress
    // window is open from the start to the end (`progressShown` runs once it
    // shows); a stop request is obeyed until the switch. `interruptionPoint`
    // is handed to update::InstallVersion.
    bool Install(const TUpdateOffer& offer, const std::function<void()>& progressShown = {},
                 const std::function<void()>& interruptionPoint = {});

    // The file that starts the program `name` again after an update.
    std::filesystem::path RestartProgram(const std::string& name) const { return update::RestartProgram(place_, name); }

  private:
    update::TVersion InstalledVersion() const;
    std::string Fetch(const std::string& address, bool web, const std::string& caFile, std::uint64_t limit,
                      const std::function<void(std::uint64_t)>& received = {});
    std::string DownloadPackage(const TUpdateOffer& offer);

    const DataFiles& files_;
    UiHooks& hooks_;
    update::TInstallPlace place_;
};

// Tells the portable install of the running program that this version came
// up, so that its launcher keeps it (update/PortableInstall.h); anywhere else
// nothing happens.
void ReportGoodStart();

}  // namespace corvel::app
