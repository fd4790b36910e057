/*
 * Keeps the statistics methods, their saved names and their prefetch caches in step with the
 * archive, and computes a method's table for the current window. The method registry reads the
 * archive's draws through the pointer set in the constructor. OpenPrefetch reads a method's cache
 * and builds it from a full histogram when reading yields nothing; BuildPrefetchFiles builds many
 * at once in batches. ComputeTable stores its inputs in tableKey_ and recomputes only when they
 * differ; registering or reloading methods clears that key.
 */
#include "app/StatisticsService.h"

#include <filesystem>
#include <map>
#include <string>

#include "app/UserOperation.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "stats/CustomStat.h"
#include "stats/StatCompute.h"

namespace corvel::app {

StatisticsService::StatisticsService(const DataFiles& files, UiHooks& hooks, const ChangeNotifier& changes,
                                     const ArchiveService& archive)
    : files_(files), hooks_(hooks), changes_(changes), archive_(archive) {
    stats_.SetDraws(&archive_.Draws());
}

void StatisticsService::RegisterMethods() {
    stats_.RegisterMethods();
    RunOperation(hooks_, {.Failure = texts::kFiltersLoadError}, [&] { stats_.LoadNames(files_.FilterNames(), true); });
    // Cleared so the next ComputeTable recomputes even when its inputs look unchanged.
    tableKey_.reset();
}

void StatisticsService::ReloadMethods() {
    // The captions, favorites and flags are taken before re-registering, to be restored if the
    // names file cannot be saved or read back.
    const auto file = files_.FilterNames();
    std::map<std::string, std::string> captions;
    for (int i = 0; i < stats_.Count(); ++i)
        if (!stats_.Item(i).UserCaption.empty()) captions[stats_.Item(i).Code()] = stats_.Item(i).UserCaption;
    const std::string favorites = stats_.GetFavoritesText();
    const bool ordered = stats_.Ordered;
    const bool showGroupName = stats_.ShowGroupName;
    const bool showMethodFlags = stats_.ShowMethodFlags;

    // Saving first writes the present state to the file, so a successful load afterwards puts it
    // onto the new registry.
    bool fromFile =
        RunOperation(hooks_, {.Failure = texts::kFiltersSaveError}, [&] { stats_.SaveNames(file, true, false); });
    stats_.RegisterMethods();
    stats_.SetAllFavorites();
    // Loading is tried only after a successful save; if either fails, the snapshot is restored
    // instead.
    if (fromFile)
        fromFile = RunOperation(hooks_, {.Failure = texts::kFiltersLoadError}, [&] { stats_.LoadNames(file, true); });
    if (!fromFile) {
        stats_.SetFavoritesText(favorites);
        stats_.Ordered = ordered;
        stats_.ShowGroupName = showGroupName;
        stats_.ShowMethodFlags = showMethodFlags;
        for (int i = 0; i < stats_.Count(); ++i) {
            auto it = captions.find(stats_.Item(i).Code());
            // Captions are matched by Code(); a method with no stored caption gets an empty one.
            stats_.Item(i).UserCaption = it != captions.end() ? it->second : std::string();
        }
    }
    tableKey_.reset();
}

void StatisticsService::ApplyFilterCoefficients(bool override, const TCdlCoefficients& cdl) {
    // No key reset is needed: CDL is part of the table key, so the next ComputeTable sees the
    // change.
    stats_.Settings.Config.CDL = override ? cdl : stats_.Settings.CDLDefault;
}

TStatDrawArray StatisticsService::WindowValues(TCustomStat& stat, int windowLength) const {
    // The window comes from the draw count, the offset and windowLength; the values are returned
    // sorted.
    TStatDrawArray values = ComputeWindowValues(
        stat, MakeStatWindow(archive_.Draws().size(), archive_.Offset(), windowLength), archive_.Sorted());
    SortStatValues(values);
    return values;
}

TStatGraph StatisticsService::MethodGraph(int index, int length, int offset, bool sorted) const {
    const auto stat = stats_.CreateStat(index);
    return ComputeStatGraph(*stat, archive_.Draws(), length, offset, sorted);
}

std::optional<TPrefetchData> StatisticsService::OpenPrefetch(int index) {
    // No cache when caches are disabled, the index is outside the registry or the method is not
    // prefetchable.
    if (!prefetchsEnabled_ || index < 0 || index >= stats_.Count()) return std::nullopt;
    if (!stats_.IsPrefetchable(index)) return std::nullopt;
    const auto path = PrefetchPath(files_.PrefetchFolder(), stats_.Item(index).Code());
    try {
        // A missing, empty, truncated or inconsistent file is built anew, and
        // so is one built from other settings.
        if (auto data = ReadCurrentPrefetch(stats_, index, files_.PrefetchFolder())) return data;
    } catch (const ECorvelError& e) {
        // A read error is rethrown with the cache path in front of its text, and no cache is built
        // then.
        throw ECorvelError(ErrorReport(Format(texts::kPrefetchOpenError, {path.string()}), e.what()));
    }
    // Reached only when reading gave no data; the newly built cache is returned.
    return CreatePrefetchFile(index);
}

TPrefetchData StatisticsService::CreatePrefetchFile(int index) {
    const auto path = PrefetchPath(files_.PrefetchFolder(), stats_.Item(index).Code());
    BusyGuard busy(hooks_);
    hooks_.ShowStatus(Format(texts::kPrefetchCreating, {path.filename().string()}));
    TPrefetchData data = WritePrefetchFile(index, FullHistogram(stats_, index));
    hooks_.ShowStatus("");
    return data;
}

TPrefetchData StatisticsService::WritePrefetchFile(int index, TStatDrawArray histogram) {
    const auto path = PrefetchPath(files_.PrefetchFolder(), stats_.Item(index).Code());
    try {
        return WritePrefetch(stats_, index, std::move(histogram), files_.PrefetchFolder());
    } catch (const ECorvelError& e) {
        // Write errors carry the cache path, so callers need no failure text of their own.
        throw ECorvelError(ErrorReport(Format(texts::kPrefetchCreateError, {path.string()}), e.what()));
    }
}

bool StatisticsService::RebuildPrefetch(int index) {
    // The error names the cache itself.
    return RunOperation(hooks_, {}, [&] { CreatePrefetchFile(index); });
}

bool StatisticsService::BuildPrefetchFiles(bool force, std::uint32_t groups) {
    // Without force, disabled caches make this a no-op that counts as success.
    if (!force && !prefetchsEnabled_) return true;
    BusyGuard busy(hooks_);
    bool ok = true;
    {
        ProgressWindow progress(hooks_, texts::kPrefetchBuilding, stats_.Count());
        std::vector<int> pending;
        for (int i = 0; i < stats_.Count() && !hooks_.StopRequested(); ++i) {
            const TStatMethod& m = stats_.Item(i);
            if (!stats_.IsPrefetchable(i)) {
                // A method of a rebuilt group that has no cache under the new
                // settings (a formula reading the draw before) loses the old one.
                if (m.StatClass->IsPrefetchable() && (groups & (1u << m.StatClass->Group))) {
                    std::error_code ec;
                    const auto cache = PrefetchPath(files_.PrefetchFolder(), m.Code());
                    std::filesystem::remove(cache, ec);
                    std::filesystem::remove(PrefetchBasisPath(cache), ec);
                }
                hooks_.StepProgress(1);
                continue;
            }
            bool present = false;
            try {
                present = ReadCurrentPrefetch(stats_, i, files_.PrefetchFolder()).has_value();
            } catch (const ECorvelError&) {
                present = false;  // unreadable: try to build it anew
            }
            // A current, readable cache outside the rebuilt groups is kept; missing, unreadable
            // and rebuilt ones are queued.
            if (present && !(groups & (1u << m.StatClass->Group)))
                hooks_.StepProgress(1);
            else
                pending.push_back(i);
        }
        hooks_.ProcessEvents();
        // A few methods per pass over the enumeration: one generation of the
        // combinations serves them all, and progress and a stop still come
        // between passes.
        constexpr std::size_t kMethodsPerPass = 8;
        // Example: 19 queued methods run as batches of 8, 8 and 3.
        for (std::size_t first = 0; first < pending.size() && !hooks_.StopRequested(); first += kMethodsPerPass) {
            const std::span<const int> batch =
                std::span<const int>(pending).subspan(first, std::min(kMethodsPerPass, pending.size() - first));
            std::vector<TStatDrawArray> histograms;
            // RunOperation stands before && ok so it always runs, while one failure keeps ok
            // false.
            ok = RunOperation(hooks_, {},
                              [&] {
                                  const auto path =
                                      PrefetchPath(files_.PrefetchFolder(), stats_.Item(batch.front()).Code());
                                  hooks_.ShowStatus(Format(texts::kPrefetchCreating, {path.filename().string()}));
                                  // If computing fails, histograms stays empty, so nothing of the
                                  // batch is written.
                                  histograms = FullHistograms(stats_, batch);
                              }) &&
                 ok;
            // A cache that cannot be written is reported; the others still are.
            for (std::size_t k = 0; k < histograms.size(); ++k)
                ok = RunOperation(hooks_, {}, [&] { WritePrefetchFile(batch[k], std::move(histograms[k])); }) && ok;
            hooks_.StepProgress(static_cast<int>(batch.size()));
            hooks_.ProcessEvents();
        }
    }
    hooks_.ShowStatus("");
    // A stop request makes the result false even when every cache written succeeded.
    return ok && !hooks_.StopRequested();
}

bool StatisticsService::ComputeTable(int index, int windowLength, bool force) {
    // The combination list is no input of the table.
    TRevisions revisions = changes_.Revisions();
    // Zeroing Combs keeps a change of the combination list from forcing a recompute.
    revisions.Combs = 0;
    const TableKey key{revisions, windowLength, index, stats_.Settings.Config.CDL};
    if (!force && tableKey_ && *tableKey_ == key) return true;
    // The key is stored before computing, so a second call with the same inputs returns true at
    // once, whatever the first call's outcome, unless force is set.
    tableKey_ = key;
    table_ = {};
    const TDrawsArray& draws = archive_.Draws();
    // An out-of-range index or an empty archive leaves an empty table and counts as success.
    if (index < 0 || index >= stats_.Count() || draws.empty()) return true;

    BusyGuard busy(hooks_);
    // Without its cache the table is still computed, with "-" in the columns
    // of the full set of combinations.
    std::optional<TPrefetchData> prefetch;
    // A cache error is reported, yet the table is still computed with a null prefetch pointer.
    bool ok = RunOperation(hooks_, {}, [&] { prefetch = OpenPrefetch(index); });
    ok = RunOperation(hooks_, {.Status = texts::kStatCalculating},
                      [&] {
                          auto stat = stats_.CreateStat(index);
                          TStatTableInput input{draws,
                                                archive_.Offset(),
                                                windowLength,
                                                archive_.Sorted(),
                                                stats_.Settings.Config.CDL,
                                                prefetch ? &*prefetch : nullptr};
                          table_ = corvel::ComputeStatTable(*stat, input);
                      }) &&
         ok;
    return ok;
}

}  // namespace corvel::app
