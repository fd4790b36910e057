/*
 * Forwards the app layer's scenario-line parsing and checks, unchanged, to the corvel functions of
 * the same names.
 */
#include "app/ScriptInput.h"

namespace corvel::app {

TScriptItem ParseScriptItem(std::string_view line) { return corvel::ParseScriptItem(line); }

TExpected<std::string> CheckedScriptLine(const TScriptItem& item, const TStatList& list) {
    return corvel::CheckedScriptLine(item, list);
}

TCheck CheckScriptField(std::string_view text) { return corvel::CheckScriptField(text); }

}  // namespace corvel::app
