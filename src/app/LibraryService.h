#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataFolder.h"
#include "app/ScenarioService.h"
#include "app/UiHooks.h"
#include "model/GameSettingsFile.h"
#include "net/ScenarioLibrary.h"
#include "net/SystemsLibrary.h"

// The online catalogues of systems and scenarios on the service named by the
// settings (section SERVICE): listing, downloading into the data folder or the
// current scenario, publishing, replacing, deleting one's own entries, rating
// and hiding. Every operation reports its own error and returns nothing (or
// false); a reply that cannot be read whole changes no local file.
namespace corvel::app {

// A catalogue system and what the data folder holds of it.
struct TCatalogueSystem {
    net::TSystemInfo Info;
    bool Downloaded = false;  // its file is in the folder Systems
    bool Mine = false;        // published with the caller's e-mail
};

class LibraryService {
  public:
    LibraryService(const DataFiles& files, UiHooks& hooks, ScenarioService& scenario);

    // The identity sent to the service: this program, the installation and
    // the person named by the settings.
    net::TServiceIdentity Identity() const;

    // The service settings of the data folder, and storing them (a URL must
    // be https, texts must fit the settings file); false after an error.
    TServiceSettings Settings() const;
    bool SaveSettings(const TServiceSettings& settings);

    // --- systems
    // The catalogue; a system whose local file no longer carries the
    // catalogue's creation time is downloaded again. Nothing after an error.
    std::optional<std::vector<TCatalogueSystem>> ListSystems();
    // Downloads one system into the folder Systems: exactly CSize lines, each
    // of six different indices within 1..Nums, written through a temporary
    // file with the creation time as its time; the other downloaded systems
    // for the same count of numbers are removed.
    bool DownloadSystem(const net::TSystemInfo& system);
    // The text of a catalogue system (for its properties); nothing after an error.
    std::optional<std::string> SystemText(const net::TSystemInfo& system);
    // Checks a system as the properties dialog does: the first failed check's
    // text, or empty when it may be stored.
    static std::string CheckSystem(const net::TSystemData& system);
    // Stores a new system (Id 0) or a change of one's own; the stored Id.
    std::optional<int> StoreSystem(net::TSystemData system);
    // Deletes one's own system from the catalogue (after asking) and its file.
    bool DeleteSystem(const net::TSystemInfo& system, bool ask = true);

    // --- scenarios
    std::optional<std::vector<net::TScriptInfo>> ListScripts(int filter);
    // The entry's text replaces the current scenario (after asking when the
    // current scenario is not empty and `ask` is set).
    bool DownloadScript(const net::TScriptInfo& entry, bool ask = true);
    // Checks an entry as the properties dialog does (title, its uniqueness on
    // the service, author): the first failed check's text, empty when it
    // passes; nothing when the title check itself failed (reported).
    std::optional<std::string> CheckScript(const net::TScriptData& data);
    // Publishes the current scenario (Id -1) or replaces one's own entry
    // with it; the stored Id.
    std::optional<int> PublishScript(const net::TScriptData& data);
    bool DeleteScript(const net::TScriptInfo& entry, bool ask = true);
    // 1..5 rates with the comment, 0 removes the caller's rating, -1 hides.
    bool RateScript(const net::TScriptInfo& entry, int value, std::string_view comment);
    std::optional<std::vector<net::TScriptRating>> ScriptRatings(const net::TScriptInfo& entry);

    // The local file of a catalogue system.
    std::filesystem::path SystemFile(const net::TSystemInfo& system) const;

  private:
    static net::TServiceIdentity IdentityOf(const TServiceSettings& settings);
    net::TServiceClient Client() const;
    void Download(const net::TServiceClient& client, const net::TSystemInfo& system);

    const DataFiles& files_;
    UiHooks& hooks_;
    ScenarioService& scenario_;
};

// The text of a system file to publish (at most the size of a system file).
std::string ReadSystemTextFile(const std::filesystem::path& file);
// The count of numbers of a system: from a file name of the form
// 6-NN-B_IIII.dat, else the largest index of its lines (0 when none).
int SystemNumbersOf(const std::filesystem::path& file, std::string_view text);

// The non-empty lines of a text (any line ends), trimmed.
std::vector<std::string> TextLines(std::string_view text);

}  // namespace corvel::app
