#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/Changes.h"
#include "app/DataFolder.h"
#include "app/StatisticsService.h"
#include "app/UiHooks.h"
#include "model/Expected.h"
#include "model/IniFile.h"

namespace corvel::app {

class Workspace;

// One method as the filters manager shows it: its caption is the user's own,
// else the standard one (for a shredding method the template, before the
// formula is put in).
struct TFavoriteMethod {
    int Index = 0;  // in the registry
    std::string Code;
    std::string Caption;
    std::string StandardCaption;
    bool Favorite = true;
};

// The methods of one group, in registration order.
struct TFavoriteGroup {
    int Group = 0;
    std::string Heading;  // GroupHeading of the group: its code in braces, then its caption
    std::vector<TFavoriteMethod> Methods;
};

// How the method lists show the methods.
struct TListOptions {
    bool Ordered = false;
    bool ShowGroupName = true;
    bool ShowMethodFlags = true;
    friend bool operator==(const TListOptions&, const TListOptions&) = default;
};

// What the filters manager edits: every method by group (groups in the order
// they first occur in the registry) and the list options. Taken over only as
// a whole.
struct TFavoritesDraft {
    std::vector<TFavoriteGroup> Groups;
    TListOptions Options;
    int MethodCount() const;
};

// The user's choice of favourite methods, their own captions and the options
// of the method lists, kept in the filter-names file (.flt) of the data folder.
// Every change is written to that file at once; when it cannot be written the
// registry keeps what it had (the error is reported) and the operation says
// false. A change tells the views through the Settings notification, after
// which the method lists are filled again and the views recomputed.
class FavoritesService {
  public:
    FavoritesService(const DataFiles& files, UiHooks& hooks, ChangeNotifier& changes, StatisticsService& statistics);
    explicit FavoritesService(Workspace& ws);

    // The registry as the manager shows it.
    TFavoritesDraft Draft() const;
    TListOptions Options() const;

    // OK of the manager: the check marks become the favourites (none or all
    // checked: every method is offered), each caption that differs from the
    // standard one (ignoring case and the spaces around it) becomes the
    // method's own and any other is dropped, then the options.
    bool Apply(const TFavoritesDraft& draft);
    // Every method becomes a favourite; the captions stay.
    bool ResetFavorites();
    // The favourites become exactly these registry entries (none: all).
    bool SetFavorites(const std::vector<int>& indexes);
    // These entries are added to the favourites, or taken out of them.
    bool ChangeFavorites(const std::vector<int>& indexes, bool favorite);
    bool SetOptions(const TListOptions& options);

    // The method's own caption; a text equal to the standard caption, or
    // empty, gives the standard one. Refused (reported) when the text cannot
    // be stored (see CheckCaption).
    bool SetCaption(int index, std::string_view caption);
    // The standard captions back for these entries.
    bool ResetCaptions(const std::vector<int>& indexes);

    // Reads the captions of a names file as a whole and makes them the
    // methods' own (a caption equal to the standard one is dropped; a method
    // the file does not name gets its standard caption); favourites and
    // options stay. A damaged file (see ReadNamesFile) changes nothing.
    bool ImportNames(const std::filesystem::path& file);
    // Writes the caption of every method, also the standard ones, to a names
    // file; with a draft, the draft's captions, else the registry's. The
    // registry is not touched.
    bool ExportNames(const std::filesystem::path& file) const;
    bool ExportNames(const std::filesystem::path& file, const TFavoritesDraft& draft) const;

  private:
    struct Snapshot;
    Snapshot Take() const;
    void Restore(const Snapshot& snapshot);
    // Writes the program's names file with the options and the own captions;
    // on failure the snapshot is put back. Notifies a change on success.
    bool Save(const Snapshot& before);

    const DataFiles& files_;
    UiHooks& hooks_;
    ChangeNotifier& changes_;
    StatisticsService& statistics_;
};

// A caption as it is stored: trimmed; empty when it equals the standard caption
// (case ignored, Russian letters too).
std::string OwnCaption(std::string_view caption, std::string_view standard);

// Whether the text can be a method's caption in the names file: one line, no
// control characters, characters of code page 1251, at most kMaxCaption
// characters.
inline constexpr int kMaxCaption = 255;
TCheck CheckCaption(std::string_view caption);

// Reads a names file whole and checks it is one: a text file of at most 1 MiB
// of sections, comments and "key=value" lines, with the captions' section of
// the language. Throws ECorvelError naming the file and what is wrong.
IniFile ReadNamesFile(const std::filesystem::path& file, std::string_view language = kNamesLanguage);

}  // namespace corvel::app
