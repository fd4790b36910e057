/*
 * Finds, downloads and installs newer releases of the program. Check reads the update
 * configuration from a given address or from the service URL in the game settings. It decides
 * whether the configuration offers a version newer than the installed one, and if so gathers the
 * release, the package address and a note into an offer. Install downloads that package in up to
 * three attempts, checks its size, CRC and signature, reads it, installs it into the install place
 * and records the new version in place_. Every part runs under Run, which keeps the program busy,
 * clears the status and turns any exception into a reported false.
 */
#include "app/UpdateService.h"

#include <algorithm>
#include <chrono>

#include "app/Language.h"
#include "app/UserOperation.h"
#include "app/Version.h"
#include "i18n/Texts.h"
#include "model/Cp1251.h"
#include "model/Crc32.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/GameConstants.h"
#include "model/GameSettingsFile.h"
#include "model/TextUtil.h"
#include "net/HttpClient.h"
#include "update/UpdatePackage.h"

namespace corvel::app {
namespace {

constexpr int kDownloadAttempts = 3;
// The configuration and each note are passed to the fetch with a limit of 1 << 20 bytes.
constexpr std::uint64_t kMaxConfigBytes = 1u << 20;
constexpr std::uint64_t kMaxNoteBytes = 1u << 20;
// The gauge of the installation: preparation, ten tenths of the download,
// the signature, the new version's files, the switch.
constexpr int kInstallSteps = 14;
// The install gauge adds 1 step for preparation, these 10 for the download, 1 for the signature
// and 2 at the end, which gives kInstallSteps.
constexpr int kDownloadSteps = 10;

// Runs one part of the self-update: an error is reported with the operation's
// text (none when silent) and ends it with false.
template <typename Body>
bool Run(UiHooks& hooks, const i18n::TextId& failure, bool silent, Body&& body) {
    // The busy guard covers both the body and the error report, and the status is cleared on both
    // paths so no stale text remains.
    BusyGuard busy(hooks);
    try {
        body();
        hooks.ShowStatus("");
        return true;
    } catch (const std::exception& e) {
        hooks.ShowStatus("");
        if (!silent) hooks.Error(Format(failure, {ExceptionText(e)}));
        return false;
    }
}

}  // namespace

// Fills place_ by inspecting the folder the running program was started from.
UpdateService::UpdateService(const DataFiles& files, UiHooks& hooks)
    : UpdateService(files, hooks, update::InspectInstall(update::RunningProgramFolder())) {}

UpdateService::UpdateService(const DataFiles& files, UiHooks& hooks, update::TInstallPlace place)
    : files_(files), hooks_(hooks), place_(std::move(place)) {}

std::string UpdateService::CurrentVersion() const {
    // Prefers the running version read from the install place. Otherwise it uses the built-in
    // version, normalised through ParseVersion when it parses and given as raw text when it does
    // not.
    if (place_.Running) return place_.Running->Text();
    const auto built = update::ParseVersion(ProgramVersion());
    return built ? built->Text() : std::string(ProgramVersion());
}

update::TVersion UpdateService::InstalledVersion() const {
    // The version "current" names is the one the next start runs; the
    // running one may be older when another copy installed meanwhile.
    if (place_.Current) return *place_.Current;
    if (place_.Running) return *place_.Running;
    return update::ParseVersion(ProgramVersion()).value_or(update::TVersion{});
}

std::string UpdateService::Fetch(const std::string& address, bool web, const std::string& caFile, std::uint64_t limit,
                                 const std::function<void(std::uint64_t)>& received) {
    if (!web) {
        // A local address is read as a file capped at `limit` bytes, and the progress callback is
        // told the size once, at the end.
        std::string bytes = ReadFileBytes(address, limit);
        if (received) received(bytes.size());
        return bytes;
    }
    net::THttpOptions options;
    // The check runs at start-up too: a service that does not answer must
    // not hold the program up for long.
    options.ConnectTimeout = std::chrono::seconds(5);
    options.IdleTimeout = std::chrono::seconds(15);
    options.CAFile = caFile;
    options.MaxBytes = limit;
    options.Received = received;
    // Events are processed before the stop request is checked, so a stop asked for during a long
    // transfer is seen.
    options.StopRequested = [this] {
        hooks_.ProcessEvents();
        return hooks_.StopRequested();
    };
    return net::HttpGetText(address, true, options);
}

TUpdateCheck UpdateService::Check(const TUpdateSource& source, bool silent) {
    TUpdateCheck check;
    const bool ok = Run(hooks_, texts::kUpdateCheckFailed, silent, [&] {
        // Five gauge steps: the address, the configuration, the version test, and two for the
        // offer.
        const ProgressWindow progress(hooks_, texts::kUpdateSearching, 5);
        const TServiceSettings service = LoadServiceSettings(files_.GameSettings());
        std::string address(Trim(source.Address));
        // Without an explicit address, the service URL must be non-empty and use HTTPS. Trailing
        // slashes are stripped before the configuration path is added, so a URL ending in two
        // slashes loses both.
        if (address.empty()) {
            std::string url(Trim(service.Url));
            if (url.empty()) throw ECorvelError(texts::kServiceUrlMissing);
            if (!net::IsHttpsUrl(url)) throw ECorvelError(Format(texts::kServiceUrlNotHttps, {url}));
            while (!url.empty() && url.back() == '/') url.pop_back();
            address = url + std::string(update::kUpdateConfigPath);
        }
        // A CA file given with the source overrides the service's one, even when it is empty.
        const std::string caFile = source.CAFile ? *source.CAFile : service.CAFile;
        const bool web = update::IsWebAddress(address).ValueOrThrow();
        hooks_.StepProgress(1);

        const std::string config = Fetch(address, web, caFile, kMaxConfigBytes);
        hooks_.StepProgress(1);
        const update::TUpdateVerData data = update::ReadUpdateVerData(config, kProgramStem, CurrentVersion());
        // Returning here leaves check.Offer empty, which becomes the NoUpdate result.
        if (!update::OffersNewer(data, InstalledVersion()).ValueOrThrow()) return;
        hooks_.StepProgress(1);

        TUpdateOffer offer;
        offer.Release = update::CheckRelease(data).ValueOrThrow();
        offer.PackageAddress = update::PackageAddress(address, offer.Release.DownloadUrl).ValueOrThrow();
        offer.CAFile = caFile;
        offer.CurrentVersion = CurrentVersion();
        offer.Note = texts::kUpdateNoteMissing.Str();
        // The first note that can be fetched; a missing one is no error.
        for (const std::string& note : update::NoteAddresses(address, offer.Release.VerId, CurrentLanguage().Lcid,
                                                             CurrentLanguage().Abbreviation)) {
            // A network failure other than a stop, or an ECorvelError, moves on to the next
            // address. A stop is rethrown and fails the whole check. When no address succeeds, the
            // missing-note text stays.
            try {
                const bool noteWeb = update::IsWebAddress(note).ValueOrThrow();
                // Notes are read as CP1251 text and stored as UTF-8.
                offer.Note = Cp1251ToUtf8(Fetch(note, noteWeb, caFile, kMaxNoteBytes));
                break;
            } catch (const net::ENetworkError& e) {
                if (e.Kind() == net::ENetworkError::EKind::Stopped) throw;
            } catch (const ECorvelError&) {
            }
        }
        hooks_.StepProgress(2);
        check.Offer = std::move(offer);
    });
    // A failed run gives Failed even if an offer was already built; otherwise the presence of an
    // offer decides between Found and NoUpdate.
    check.Result = !ok ? EUpdateCheck::Failed : check.Offer ? EUpdateCheck::Found : EUpdateCheck::NoUpdate;
    if (!ok) check.Offer.reset();
    return check;
}

std::string UpdateService::DownloadPackage(const TUpdateOffer& offer) {
    const std::uint64_t size = offer.Release.Size;
    const bool web = update::IsWebAddress(offer.PackageAddress).ValueOrThrow();
    // Network errors other than a stop, and ECorvelError failures such as a short package or a bad
    // checksum, start another attempt. The error of the third attempt goes out to Install.
    for (int attempt = 1;; ++attempt) {
        hooks_.ShowStatus(Format(texts::kUpdateDownloading, {attempt, kDownloadAttempts}));
        int stepsShown = 0;
        const auto received = [&](std::uint64_t bytes) {
            // Received bytes are clamped to the size, then scaled to tenths. With size 1000 and
            // 350 bytes received, 350 * 10 / 1000 = 3, so three steps are added when none were
            // shown yet.
            const int tenths = static_cast<int>(std::min<std::uint64_t>(bytes, size) * kDownloadSteps / size);
            if (tenths > stepsShown) hooks_.StepProgress(tenths - stepsShown);
            stepsShown = std::max(stepsShown, tenths);
        };
        try {
            std::string bytes;
            try {
                // One byte more than announced is already refused.
                bytes = Fetch(offer.PackageAddress, web, offer.CAFile, size, received);
            } catch (const net::ENetworkError& e) {
                // A package that is too large, whether from the network or from a file, is
                // reported with the announced size.
                if (e.Kind() != net::ENetworkError::EKind::TooLarge) throw;
                throw ECorvelError(Format(texts::kUpdateTooLarge, {ByteSizeText(size)}));
            } catch (const EFileTooLarge&) {
                throw ECorvelError(Format(texts::kUpdateTooLarge, {ByteSizeText(size)}));
            }
            // A shorter package fails here with both sizes shown; a longer one was already stopped
            // by the limit.
            if (bytes.size() != size)
                throw ECorvelError(Format(texts::kUpdateTruncated, {Format(texts::kSizeBytes, {bytes.size()}),
                                                                    Format(texts::kSizeBytes, {size})}));
            // The cheap test first; the signature below is what proves the package.
            if (offer.Release.Crc32 && Crc32(bytes) != *offer.Release.Crc32)
                throw ECorvelError(texts::kUpdateBadChecksum);
            // Tops the gauge up to all ten download steps when the callbacks reported fewer.
            if (stepsShown < kDownloadSteps) hooks_.StepProgress(kDownloadSteps - stepsShown);
            return bytes;
        } catch (const net::ENetworkError& e) {
            if (e.Kind() == net::ENetworkError::EKind::Stopped || attempt == kDownloadAttempts) throw;
        } catch (const ECorvelError&) {
            // Apart from the last attempt, a pending stop request also ends the retries here.
            if (attempt == kDownloadAttempts || hooks_.StopRequested()) throw;
        }
    }
}

bool UpdateService::Install(const TUpdateOffer& offer, const std::function<void()>& progressShown,
                            const std::function<void()>& interruptionPoint) {
    const update::TRelease& release = offer.Release;
    const bool installed = Run(hooks_, texts::kUpdateInstallFailed, false, [&] {
        const ProgressWindow progress(hooks_, Format(texts::kUpdateInstalling, {release.VerId}), kInstallSteps);
        // progressShown is called once the progress window exists, before any check is made.
        if (progressShown) progressShown();
        // When CanInstall is false, the install fails before anything is downloaded.
        if (!CanInstall()) throw ECorvelError(CannotInstallText());
        hooks_.StepProgress(1);

        const std::string bytes = DownloadPackage(offer);
        hooks_.ShowStatus(texts::kUpdateVerifying);
        // The raw bytes must match the signature under the trusted update keys; a mismatch ends
        // the install before any parsing.
        if (!update::VerifySignature(bytes, release.Signature, update::TrustedUpdateKeys()))
            throw ECorvelError(texts::kUpdateSignatureInvalid);
        // Only now is the package read: its bytes are the release's own.
        const update::TPackage package = update::ReadPackage(bytes).ValueOrThrow();
        // The package's own version must equal the release's and be newer than the installed one,
        // so a version that another copy installed meanwhile is not replaced by an equal or older
        // one.
        if (package.Version != release.Version)
            throw ECorvelError(Format(texts::kUpdateVersionMismatch, {package.Version.Text(), release.Version.Text()}));
        if (package.Version <= InstalledVersion())
            throw ECorvelError(Format(texts::kUpdateNotNewer, {package.Version.Text(), InstalledVersion().Text()}));
        hooks_.StepProgress(1);

        hooks_.ShowStatus(texts::kUpdateStaging);
        update::InstallVersion(place_.Root, package, release.DeleteBefore, release.DeleteAfter, hooks_,
                               interruptionPoint);
        // Recording the new version makes InstalledVersion report it, so a later install of the
        // same release is refused as not newer.
        place_.Current = package.Version;
        hooks_.StepProgress(2);
    });
    // Success is announced only after Run returns true; failures were already reported inside Run.
    if (installed) hooks_.Warning(Format(texts::kUpdateInstalled, {release.Description}));
    return installed;
}

void ReportGoodStart() { update::ReportGoodStart(update::RunningProgramFolder()); }

}  // namespace corvel::app
