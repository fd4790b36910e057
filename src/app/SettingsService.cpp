/*
 * Applies the settings dialogs' changes as transactions over the game settings held in the
 * statistics registry, plus the proxy and view settings kept here. Each Save method writes its
 * group to the game settings file through RunOperation; the game settings are set in memory first
 * and restored on failure, while the proxy is stored only after success. When a config or
 * shredding save succeeds, the methods are registered again, the affected prefetch groups are
 * rebuilt and EChange::Settings is announced. SaveGenerate and SaveProxy write their group without
 * any of these steps.
 */
#include "app/SettingsService.h"

#include "app/UserOperation.h"
#include "i18n/Texts.h"

namespace corvel::app {

std::uint32_t ChangedPrefetchGroups(const TConfigData& before, const TConfigData& after) {
    std::uint32_t groups = 0;
    // Example: a change in channel size alone gives bit 3, which is 8; a change in both columns
    // and channel size gives 16 | 8 = 24.
    if (before.MatrixCols != after.MatrixCols) groups |= 1u << 4;
    if (before.ChannelSize != after.ChannelSize) groups |= 1u << 3;
    if (before.MatrixSegments != after.MatrixSegments) groups |= 1u << 5;
    return groups;
}

SettingsService::SettingsService(const DataFiles& files, UiHooks& hooks, ChangeNotifier& changes,
                                 StatisticsService& statistics)
    : files_(files), hooks_(hooks), changes_(changes), statistics_(statistics), view_(files.ViewSettings()) {}

void SettingsService::Load() {
    TGameSettings& settings = Stored();
    // Notes from reading the file are collected and shown only after the operation, as warnings
    // rather than failures.
    std::vector<std::string> notes;
    RunOperation(hooks_, {.Failure = texts::kConfigReadError}, [&] {
        LoadGameSettings(files_.GameSettings(), settings, &notes);
        LoadGenerateSettings(files_.GameSettings(), settings);
        LoadShreddingSettings(files_.GameSettings(), settings);
        proxy_ = LoadProxySettings(files_.GameSettings());
    });
    // This runs even when the read failed, so CDLDefault equals the coefficients in force after
    // start-up.
    settings.CDLDefault = settings.Config.CDL;
    for (const std::string& note : notes) hooks_.Warning(note);
}

bool SettingsService::LoadProxy() {
    // proxy_ is assigned only when the read finishes; after a failure the previous proxy stays.
    return RunOperation(hooks_, {texts::kConfigLoading, texts::kConfigReadError},
                        [&] { proxy_ = LoadProxySettings(files_.GameSettings()); });
}

void SettingsService::LoadView() {
    // After a read error, view_ keeps the store built from the view settings path in the
    // constructor.
    RunOperation(hooks_, {.Failure = texts::kViewSettingsLoadError},
                 [&] { view_ = ViewSettings::Load(files_.ViewSettings()); });
}

bool SettingsService::SaveView(bool force) {
    return RunOperation(hooks_, {.Failure = texts::kViewSettingsSaveError}, [&] {
        // force writes even when nothing is marked modified.
        if (force)
            view_.Save();
        else
            view_.SaveIfModified();
    });
}

bool SettingsService::SaveConfig(const TConfigData& edited) {
    TGameSettings& settings = Stored();
    // Both the config and its default coefficients are kept, so a failed write can put both back.
    const TConfigData before = settings.Config;
    const TCdlCoefficients beforeDefault = settings.CDLDefault;
    // The guard is held until return, across the write, the method reload and the prefetch
    // rebuild.
    BusyGuard busy(hooks_);
    settings.Config = edited;
    // Saving makes the edited coefficients the new defaults as well.
    settings.CDLDefault = edited.CDL;
    if (!RunOperation(hooks_, {texts::kConfigSaving, texts::kConfigWriteError},
                      [&] { SaveGameSettings(files_.GameSettings(), settings); })) {
        // Memory keeps what the file holds; the person may try again or cancel.
        settings.Config = before;
        settings.CDLDefault = beforeDefault;
        return false;
    }
    // The parameter ranges of several families follow the geometry.
    statistics_.ReloadMethods();
    // Only the groups whose inputs changed are rebuilt; an unchanged geometry gives 0 and no
    // rebuild.
    if (const std::uint32_t groups = ChangedPrefetchGroups(before, edited))
        statistics_.BuildPrefetchFiles(false, groups);
    changes_.Notify(EChange::Settings);
    return true;
}

bool SettingsService::SaveShredding(const std::array<std::string, 3>& formulas,
                                    const std::array<std::int32_t, 3>& digits) {
    TGameSettings& settings = Stored();
    const auto formulasBefore = settings.Formulas;
    const auto digitsBefore = settings.FormulaDigits;
    // This is compared before memory is overwritten; an identical save still registers the methods
    // again but skips the rebuild.
    const bool changed = formulas != formulasBefore || digits != digitsBefore;
    BusyGuard busy(hooks_);
    settings.Formulas = formulas;
    settings.FormulaDigits = digits;
    if (!RunOperation(hooks_, {texts::kConfigSaving, texts::kConfigWriteError},
                      [&] { SaveShreddingSettings(files_.GameSettings(), settings); })) {
        settings.Formulas = formulasBefore;
        settings.FormulaDigits = digitsBefore;
        return false;
    }
    // The methods take their formulas when they are registered, so the
    // caches are rebuilt after the registration.
    statistics_.ReloadMethods();
    if (changed) statistics_.BuildPrefetchFiles(false, kShreddingGroups);
    changes_.Notify(EChange::Settings);
    return true;
}

bool SettingsService::SaveGenerate(int mode, const std::string& parameters) {
    TGameSettings& settings = Stored();
    const std::uint8_t oldMode = settings.CombsGenerateMode;
    std::string oldParameters = settings.CombsGenerateParameters;
    settings.CombsGenerateMode = static_cast<std::uint8_t>(mode);
    settings.CombsGenerateParameters = parameters;
    // Returns straight after a successful write: the generation mode needs neither a reload nor an
    // announcement.
    if (RunOperation(hooks_, {texts::kConfigSaving, texts::kConfigWriteError},
                     [&] { SaveGenerateSettings(files_.GameSettings(), settings); }))
        return true;
    // After a failed write, the mode and parameters go back to the values the file still holds.
    settings.CombsGenerateMode = oldMode;
    settings.CombsGenerateParameters = std::move(oldParameters);
    return false;
}

bool SettingsService::SaveProxy(const TProxySettings& proxy) {
    // The proxy is written first and copied into proxy_ only on success, so memory never gets
    // ahead of the file.
    if (!RunOperation(hooks_, {texts::kConfigSaving, texts::kConfigWriteError},
                      [&] { SaveProxySettings(files_.GameSettings(), proxy); }))
        return false;
    proxy_ = proxy;
    return true;
}

}  // namespace corvel::app
