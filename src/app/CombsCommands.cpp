/*
 * Wraps each combination-list command (file read or write, open, paste, generation, the scenario
 * buffer and the archive search) in RunOperation, giving it a status text and a failure text built
 * beforehand so that the message can name the file or parameters involved. The generation-mode
 * helpers all go through ToGenerateMode, so an unknown mode number behaves everywhere as the
 * every-combination mode.
 */
#include "app/CombsCommands.h"

#include <string>

#include "app/UserOperation.h"
#include "combs/CombsClipboard.h"
#include "combs/CombsFile.h"
#include "combs/CombsGeneration.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::app {

bool LoadCombsFile(TCombsArray& list, const std::filesystem::path& path, UiHooks& hooks) {
    // The failure text is formatted before the call so that an error box names the path the person
    // chose.
    const std::string failure = Format(texts::kCombsFileReadError, {path.string()});
    return RunOperation(hooks, {.Failure = failure}, [&] { ReadCombsFile(path, list); });
}

bool SaveCombsFile(const TCombsArray& list, const std::filesystem::path& path, UiHooks& hooks) {
    const std::string failure = Format(texts::kCombsFileWriteError, {path.string()});
    return RunOperation(hooks, {.Failure = failure}, [&] { WriteCombsFile(path, list); });
}

bool OpenCombsFile(TCombsList& list, const std::filesystem::path& path, UiHooks& hooks) {
    const std::string status = Format(texts::kCombsFileLoading, {path.string()});
    const std::string failure = Format(texts::kCombsFileReadError, {path.string()});
    // The qualified name reaches the list-level function of the combs library rather than
    // recursing into this wrapper of the same name.
    return RunOperation(hooks, {status, failure}, [&] { corvel::OpenCombsFile(list, path); });
}

bool PasteCombs(TCombsList& list, std::string_view text, UiHooks& hooks) {
    // The refusal names the faulty line itself.
    return RunOperation(hooks, {}, [&] { corvel::PasteCombs(list, text); });
}

// Round trip through the enum: a listed mode such as 4 comes back unchanged, while an unlisted one
// such as 99 comes back as 0.
int KnownGenerateMode(int mode) { return static_cast<int>(ToGenerateMode(mode)); }

bool GenerateModeTakesParameters(int mode) { return ToGenerateMode(mode) != ECombsGenerateMode::All; }

bool GenerateModeReadsFile(int mode) { return ToGenerateMode(mode) == ECombsGenerateMode::File; }

bool GenerateCombs(TCombsArray& list, int mode, std::string_view parameters, UiHooks& hooks, bool showProgress) {
    const bool file = ToGenerateMode(mode) == ECombsGenerateMode::File;
    // In file mode the parameters are the file name, so the error reads as a file read error
    // naming them; every other mode gets the general generation error.
    const std::string failure =
        file ? Format(texts::kCombsFileReadError, {std::string(parameters)}) : std::string(texts::kCombsGenerateError);
    // An empty status text is passed when no progress is wanted.
    const std::string_view status = showProgress ? std::string_view(texts::kCombsGenerating) : std::string_view();
    return RunOperation(hooks, {status, failure}, [&] { corvel::GenerateCombs(list, mode, parameters); });
}

bool SaveCombsBuffer(TCombsBuffer& buffer, const TCombsArray& list, TCombsBufferKey key, UiHooks& hooks) {
    return RunOperation(hooks, {.Failure = texts::kCombsBufferSaveError}, [&] { buffer.Save(list, key, hooks); });
}

bool LoadCombsBuffer(TCombsBuffer& buffer, TCombsArray& list, TCombsBufferKey key, UiHooks& hooks) {
    // Checked before RunOperation, so a buffer without the key gives false with no error box and
    // leaves the list untouched.
    if (!buffer.Holds(key)) return false;
    return RunOperation(hooks, {.Failure = texts::kCombsBufferLoadError},
                        [&] { return buffer.Load(list, key, hooks); });
}

void ShowCombinationInArchive(const TCombination& c, const TDrawsArray& draws, UiHooks& hooks) {
    std::string text;
    RunOperation(hooks, {.Status = texts::kCombsSearchingArchive}, [&] { text = CombinationInArchiveText(c, draws); });
    hooks.Info(text);
}

}  // namespace corvel::app
